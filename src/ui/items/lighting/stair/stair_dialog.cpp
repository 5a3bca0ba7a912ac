/*
 * Builds two dialogs for a stair light. The control dialog pairs a face, whose sliders depend on
 * the stair's type, with rows that open pickers; a pick is sent straight away as a change of one
 * setting, and the watch on the stair redraws face and rows from it. The configuration dialog
 * works the other way: picks only alter a draft in its own fields, redraw shows that draft, and
 * save sends it whole, then closes the dialog if the server accepted it.
 */
#include "ui/items/lighting/stair/stair_dialog.h"

#include "core/duration.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_lights.h"
#include "core/l10n/texts_stair.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "services/mobile_input.h"
#include "services/user_messages.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/lighting/stair/stair_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/color_swatch.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/step_slider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

constexpr int kStairCardWidth = 80;
constexpr int kStairCardHeight = 30;
constexpr int kStairSaveGap = 10;
constexpr ThemeMetrics::Busy kStairSaveBusy{20, 2};

// Rounds to the nearest whole number, halves away from zero: 49.5 becomes 50.
std::int64_t stairRounded(double v) { return std::int64_t(std::lround(v)); }

// The picker writes the units it shows and leaves the total as it was: the
// total is made again from every unit, also those without a wheel.
std::int64_t stairTotalMilliseconds(Time t) { return t.convertToMilliseconds(); }

// Failures are logged here and go no further. The callers are Qt slots and picker callbacks, and
// an exception must not travel from those through Qt's event loop.
void stairSendConfig(const std::shared_ptr<Stair>& stair, const StairConfigChange& change) {
    try {
        stair->sendConfigOutputCommand(change);
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsLightingStair) << "stair" << stair->id << ":" << e.what();
    }
}

// The callers fill in only what they mean to set: the brightness slider passes br alone, a colour
// slider passes st 1 with the colour. Exceptions are kept in, as in stairSendConfig.
void stairSendOnOff(const std::shared_ptr<Stair>& stair, std::optional<std::int64_t> st, std::optional<std::int64_t> br,
                    std::optional<std::uint32_t> colour) {
    try {
        stair->sendOnOffCommand(st, br, colour);
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsLightingStair) << "stair" << stair->id << ":" << e.what();
    }
}

// An entry of the status page whose press opens a dialog over it.
ItemDialogButton* stairEntry(ImagesList icon, const QString& name, std::function<void(QWidget* owner)> open,
                             QWidget* trailing = nullptr) {
    // The label stays empty here; the refresh in openStairDialog writes it from the stair's
    // current value.
    auto* entry = new ItemDialogButton({.icon = icon, .label = {}, .trailing = trailing});
    entry->setObjectName(name);
    entry->button()->setEnabled(true);
    // The entry serves as owner of the dialog that its press opens. The guarded pointer turns null
    // if the entry is destroyed, so open is never called with a dangling owner.
    QPointer<QWidget> owner(entry);
    QObject::connect(entry->button(), &QAbstractButton::clicked, entry, [owner, open] {
        if (owner) open(owner);
    });
    return entry;
}

// Opens the time wheels at the current duration in milliseconds and hands the picked one back in
// the same unit. Which wheels are shown is up to the caller; the total counts all units either
// way.
void stairOpenDuration(QWidget* owner, std::int64_t current, PersianTimePickerDialog::Options wheels,
                       std::function<void(std::int64_t)> chosen) {
    openDialog<PersianTimePickerDialog>(
        owner, [chosen](Time& picked) { chosen(stairTotalMilliseconds(picked)); },
        std::make_shared<Time>(Time::fromMilliseconds(current)), wheels);
}

}  // namespace

// ---- face -----------------------------------------------------------------------

StairFace::StairFace(const std::shared_ptr<Stair>& stair, QWidget* parent) : QWidget(parent), stair_(stair) {
    // The face shows the picture on top and, below it, the sliders that fit the stair's type. The
    // type is read once, here, so the set of sliders stays fixed for as long as this face lives.
    setObjectName(QStringLiteral("stairFace"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.gap, QMargins());
    picture_ = new QPushButton(this);
    picture_->setObjectName(QStringLiteral("stairPicture"));
    picture_->setFlat(true);
    // The margin is added on both sides, so the view inside the button's layout still gets the
    // full kPicture square.
    picture_->setFixedSize(kPicture + 2 * kPictureMargin, kPicture + 2 * kPictureMargin);
    picture_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    auto* box = new QVBoxLayout(picture_);
    box->setContentsMargins(kPictureMargin, kPictureMargin, kPictureMargin, kPictureMargin);
    view_ = new StairView(stair_, picture_);
    // The view covers the button's inner area and would swallow the clicks; with this attribute
    // they fall through to the button.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->addWidget(view_);
    col->addWidget(picture_, 0, Qt::AlignHCenter);
    connect(picture_, &QPushButton::clicked, this, [this] {
        try {
            // onClick may throw, and this slot is the last place to catch it before Qt's event
            // loop.
            stair_->onClick(this);
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsLightingStair) << "stair" << stair_->id << ":" << e.what();
        }
    });

    // The sliders run left to right in every language.
    auto* sliders = new QWidget(this);
    sliders->setObjectName(QStringLiteral("stairSliders"));
    sliders->setLayoutDirection(Qt::LeftToRight);
    auto* rows = page::column(sliders, m.gap, QMargins(m.gap, 0, m.gap, 0));
    // Dim and single stairs get one brightness slider, RGB stairs three channel sliders. For other
    // types neither pointer is set, and the empty container is deleted below.
    if (stair_->type == StairType::dim || stair_->type == StairType::single) {
        brightness_ = new StepSlider(0, 100, 100, t, sliders);
        brightness_->setObjectName(QStringLiteral("brightnessSlider"));
        // The filter tells the face when the user lets go of the slider, which is when the value
        // is sent.
        brightness_->installEventFilter(this);
        rows->addWidget(brightness_);
        // While it is dragged the item shows the value; it goes out when let go.
        connect(brightness_, &StepSlider::valueChanged, this, [this](double v) {
            // The value is written into the stair itself, so the picture and the label follow the
            // drag without a command for each step.
            stair_->br = stairRounded(v);
            showBrightness();
            view_->refresh();
        });
    } else if (stair_->type == StairType::rgb) {
        using Channel = ColorChannelSlider::Channel;
        const Channel kinds[] = {Channel::Red, Channel::Green, Channel::Blue};
        const int shifts[] = {16, 8, 0};
        for (int i = 0; i < 3; ++i) {
            auto* s = new ColorChannelSlider(kinds[i], 0, t, sliders);
            s->setObjectName(QStringLiteral("channelSlider%1").arg(i));
            channels_[std::size_t(i)] = s;
            rows->addWidget(s);
            // A moving slider only records its value; nothing is sent before it is released.
            connect(s, &ColorChannelSlider::moved, this, [this, i](double v) { values_[std::size_t(i)] = v; });
            connect(s, &ColorChannelSlider::released, this, [this, i, shift = shifts[i]](double v) {
                values_[std::size_t(i)] = v;
                const auto channel = std::uint32_t(stairRounded(v)) & 0xFFu;
                // Replaces one byte of the 0xAARRGGBB colour and keeps the rest. With 0xFF004020,
                // red (shift 16) released at 254.6 is rounded to 255 and gives 0xFFFF4020.
                const std::uint32_t colour = (stair_->color & ~(0xFFu << shift)) | channel << shift;
                // The colour is sent with st 1, so choosing one also turns the stair on; the
                // brightness is left unset.
                stairSendOnOff(stair_, 1, std::nullopt, colour);
            });
        }
    }
    // The three channel sliders are made together, so the first one stands for all of them.
    if (brightness_ || channels_[0])
        col->addWidget(sliders);
    else
        delete sliders;
    col->addStretch(1);
}

// Watches the brightness slider for the end of a change: a released mouse button, or a released
// key of those that move a slider. The event itself is passed on, since the slider still has to
// handle it.
bool StairFace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == brightness_) {
        const bool released = event->type() == QEvent::MouseButtonRelease;
        bool keyed = false;
        if (event->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // A key held down produces repeated release events; those are marked as auto-repeat
            // and skipped, so holding an arrow key sends one command at the end and not one per
            // step.
            keyed = !k->isAutoRepeat() &&
                    (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up ||
                     k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown ||
                     k->key() == Qt::Key_Home || k->key() == Qt::Key_End);
        }
        if (released || keyed) {
            // Let the slider take the release first, then send where it rests.
            QPointer<StairFace> guard(this);
            // A filter runs before the watched widget gets the event, so the slider may not have
            // its final value yet. The queued call runs from the event loop after the event is
            // handled; the guard covers a face deleted in between.
            QMetaObject::invokeMethod(
                this,
                [guard] {
                    if (guard) guard->sendBrightness();
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StairFace::sendBrightness() {
    if (!brightness_) return;
    // Only the brightness is set. The value comes from the slider and not from the stair, because
    // a report arriving meanwhile may have changed the stair's copy.
    stairSendOnOff(stair_, std::nullopt, stairRounded(brightness_->value()), std::nullopt);
}

void StairFace::showBrightness() {
    if (!brightness_) return;
    brightness_->setLabel(QString::number(stair_->br));
}

// Copies the stair's state into the sliders that exist, the recorded channel values and the
// picture. The control dialog calls it first when it opens and again whenever the watch on the
// stair fires.
void StairFace::refresh() {
    const QColor c = QColor::fromRgba(stair_->color);
    values_ = {double(c.red()), double(c.green()), double(c.blue())};
    for (int i = 0; i < 3; ++i)
        if (channels_[std::size_t(i)]) channels_[std::size_t(i)]->setValue(values_[std::size_t(i)]);
    if (brightness_) {
        // The slider ends at 100, so a larger brightness is capped for it: 120 is set as 100, 40
        // stays 40.
        brightness_->setValue(double(std::min<std::int64_t>(stair_->br, 100)));
        showBrightness();
    }
    view_->refresh();
}

// ---- the control dialog -----------------------------------------------------------

ItemDialog* openStairDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Stair>& stair) {
    // Returns null for a null stair, or when no dialog can be opened. The widgets are built before
    // the dialog, so they have no owner until openDialog succeeds.
    if (!stair) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();
    auto* face = new StairFace(stair);

    // The icon given here is just a start; the refresh shows Checked while sensorState is 1. A
    // press sends the opposite: 0 when the state is 1, and 1 for any other value.
    auto* smart = new ItemDialogButton(
        {.icon = ImagesList::Cancel, .label = say(texts::stair::smartControl), .onPressed = [stair] {
             stairSendConfig(stair, {.sensorState = stair->sensorState == 1 ? 0 : 1});
         }});
    smart->setObjectName(QStringLiteral("smartControlEntry"));

    auto* effect = stairEntry(ImagesList::Effect, QStringLiteral("effectEntry"), [stair](QWidget* from) {
        std::vector<int> effects;
        // Effects are plain indexes from 0: a stair that offers 3 lists 0, 1 and 2, and the picked
        // index is sent as it is. With none offered, the refresh hides the whole entry.
        for (int i = 0; i < stair->offeredEffects(); ++i) effects.push_back(i);
        openDialog<PickerDialog<int>>(
            from, say(texts::stair::selectEffect), effects, [](const int& e) { return stairEffectTitle(e); },
            [stair](const int& e) { stairSendConfig(stair, {.effect = e}); });
    });

    auto* stepDelay = stairEntry(ImagesList::StairSpeed, QStringLiteral("stepDelayEntry"), [stair](QWidget* from) {
        PersianTimePickerDialog::Options wheels;
        // A step delay is short, so the hours wheel is left out and a milliseconds wheel is added.
        wheels.hasHour = false;
        wheels.hasMilliSecond = true;
        stairOpenDuration(from, stair->stepDelay, wheels,
                          [stair](std::int64_t ms) { stairSendConfig(stair, {.stepDelay = ms}); });
    });
    auto* timeout = stairEntry(ImagesList::Clock, QStringLiteral("timeoutEntry"), [stair](QWidget* from) {
        stairOpenDuration(from, stair->timeout, {}, [stair](std::int64_t ms) {
            // The timeout has a floor of one second: picking zero on all wheels sends
            // Time::kSecond, and anything longer goes out unchanged.
            stairSendConfig(stair, {.timeout = std::max<std::int64_t>(ms, Time::kSecond)});
        });
    });
    auto* deactive = stairEntry(ImagesList::Invisible, QStringLiteral("deactiveEntry"), [stair](QWidget* from) {
        PersianTimePickerDialog::Options wheels;
        // Hours and minutes are both hidden. Unlike the timeout, this value has no floor here, so
        // zero is sent as zero.
        wheels.hasHour = false;
        wheels.hasMinutes = false;
        stairOpenDuration(from, stair->deactiveTime, wheels,
                          [stair](std::int64_t ms) { stairSendConfig(stair, {.deactive = ms}); });
    });
    std::vector<QWidget*> rows{smart, effect, stepDelay, timeout, deactive};

    // The absence and presence values: percentages, or colour cards.
    ItemDialogButton* absence = nullptr;
    ItemDialogButton* presence = nullptr;
    ColorSwatch* absenceCard = nullptr;
    ColorSwatch* presenceCard = nullptr;
    // An RGB stair keeps a colour for absence and one for presence, picked from colour cards. A
    // relay stair gets neither entry, as it has no level to set. The remaining types get
    // percentages from 0 to 100.
    if (stair->type == StairType::rgb) {
        absenceCard = (new ColorSwatch(QColor::fromRgba(stair->offColor), m.cardRadius, t))->showOnly();
        presenceCard = (new ColorSwatch(QColor::fromRgba(stair->onColor), m.cardRadius, t))->showOnly();
        for (ColorSwatch* c : {absenceCard, presenceCard}) c->setFixedSize(kStairCardWidth, kStairCardHeight);
        absence = stairEntry(
            ImagesList::MotionOff, QStringLiteral("absenceEntry"),
            [stair](QWidget* from) {
                openDialog<ColorPickerDialog>(from, QColor::fromRgba(stair->offColor), [stair](const QColor& c) {
                    stairSendConfig(stair, {.offColor = c.rgba()});
                });
            },
            absenceCard);
        presence = stairEntry(
            ImagesList::MotionOn, QStringLiteral("presenceEntry"),
            [stair](QWidget* from) {
                openDialog<ColorPickerDialog>(from, QColor::fromRgba(stair->onColor), [stair](const QColor& c) {
                    stairSendConfig(stair, {.onColor = c.rgba()});
                });
            },
            presenceCard);
    } else if (stair->type != StairType::relay) {
        absence = stairEntry(ImagesList::MotionOff, QStringLiteral("absenceEntry"), [stair](QWidget* from) {
            openDialog<SliderPickerDialog>(from, say(texts::absenceIntensity), int(stair->offBr), 0, 100,
                                           [stair](int v) { stairSendConfig(stair, {.offBr = v}); });
        });
        presence = stairEntry(ImagesList::MotionOn, QStringLiteral("presenceEntry"), [stair](QWidget* from) {
            openDialog<SliderPickerDialog>(from, say(texts::presenceIntensity), int(stair->onBr), 0, 100,
                                           [stair](int v) { stairSendConfig(stair, {.onBr = v}); });
        });
    }
    // The order of the rows is the order on the page, so these two come last. Entries that were
    // not made for this type are left out.
    if (absence) rows.push_back(absence);
    if (presence) rows.push_back(presence);
    auto* status = new ItemDialogPage(say(texts::stair::statusPage), rows);

    // The header: the configuration and the help.
    auto* settings = page::barButton(lineIcon(LineIcon::settings, t.textColor, m.iconButton), say(texts::settingsTip),
                                     QStringLiteral("stairSettingsButton"), nullptr);
    auto* help = page::barButton(lineIcon(LineIcon::help, t.textColor, m.iconButton), say(texts::helpTip),
                                 QStringLiteral("stairHelpButton"), nullptr);
    QPointer<QWidget> settingsOwner(settings), helpOwner(help);
    // A small client object on the stack, copied into the lambda below so that it is still there
    // when the button is pressed.
    const AccountClient account(*ctx.engine.auth, *ctx.engine.messages);
    QObject::connect(settings, &QPushButton::clicked, settings, [settingsOwner, stair, account] {
        // The building is looked up at the press and not when the dialog opens, so the sensors
        // offered come from the building as it is then. Without a building nothing opens.
        Building* building = stair->getBuilding();
        if (!settingsOwner || !building) return;
        openDialog<StairConfigDialog>(settingsOwner, account, stair, *building);
    });
    // The context is captured by address, so it must outlive this button.
    QObject::connect(help, &QPushButton::clicked, help, [helpOwner, c = &ctx] {
        if (helpOwner) showHelp(*c, helpOwner, QStringLiteral("pixel"));
    });

    auto* dialog = openDialog<ItemDialog>(
        owner, ctx,
        ItemDialog::Options{.item = stair, .face = face, .pages = {status}, .extraHeader = {settings, help}});
    // Nothing has taken ownership in this case. The rows go with the status page, while the face
    // and the two header buttons must be deleted one by one.
    if (!dialog) {  // no window to open it in
        delete face;
        delete status;
        delete settings;
        delete help;
        return nullptr;
    }
    const QString percent = say(texts::percentSuffix);
    // Holds plain pointers to the face and the entries, which belong to the dialog. It is handed
    // to the dialog's own watch, so it should not be stored anywhere that outlives the dialog.
    auto refresh = [=] {
        face->refresh();
        smart->setIcon(stair->sensorState == 1 ? ImagesList::Checked : ImagesList::Cancel);
        effect->setVisible(stair->offeredEffects() > 0);
        effect->setLabel(stairEffectTitle(stair->effect));
        stepDelay->setLabel(Time::fromMilliseconds(stair->stepDelay).getTimeString());
        timeout->setLabel(Time::fromMilliseconds(stair->timeout).getTimeString());
        deactive->setLabel(Time::fromMilliseconds(stair->deactiveTime).getTimeString());
        // The cards and the entries are made in pairs, so testing one is enough for both. With
        // cards the colours are refreshed, with entries alone the percentages, and a relay stair
        // skips both branches.
        if (absenceCard) {
            absenceCard->setColour(QColor::fromRgba(stair->offColor));
            presenceCard->setColour(QColor::fromRgba(stair->onColor));
        } else if (absence) {
            absence->setLabel(QString::number(stair->offBr) + percent);
            presence->setLabel(QString::number(stair->onBr) + percent);
        }
    };
    // Called once by hand, because the labels are empty until then and the watch reacts only to
    // later changes.
    refresh();
    dialog->watch(*stair, refresh);
    return dialog;
}

// ---- the configuration ------------------------------------------------------------

QSize StairConfigDialog::dialogSize(QSize window) {
    // Shrinks to the window when that is smaller: a window of 320 by 800 gives 320 by 400.
    return {std::min(window.width(), 350), std::min(window.height(), 400)};
}

// Picks the items that can start or end the stair: range meters, PIR sensors and QzInput items,
// including classes derived from them. They keep the building's order, and an empty list is
// possible.
std::vector<std::shared_ptr<Item>> StairConfigDialog::sensorsOf(const Building& building) {
    std::vector<std::shared_ptr<Item>> out;
    for (const auto& item : building.items) {
        const Item* i = item.get();
        if (dynamic_cast<const RangeMeter*>(i) || dynamic_cast<const PirSensor*>(i) || dynamic_cast<const QzInput*>(i))
            out.push_back(item);
    }
    return out;
}

namespace {

std::int64_t stairIntegerOption(const Stair& stair, const char* key) {
    const Json v = stair.option(key);
    // A missing option, a string or a fraction all read as 0, so the configuration opens with 0 in
    // that row instead of failing.
    return v.is_number_integer() ? v.get<std::int64_t>() : 0;
}

}  // namespace

StairConfigDialog::StairConfigDialog(const AccountClient& account, std::shared_ptr<Stair> stair, Building& building)
    : BaseDialogStructure({.title = say(texts::stair::editPrefix) + (stair ? stair->name() : QString()),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      account_(account), stair_(std::move(stair)), buildingId_(building.id), sensors_(sensorsOf(building)),
      type_(stair_ ? stair_->type : StairType::dim) {
    // The draft starts from the stair passed in. A null stair is tolerated: the title has no name,
    // the type is dim, the rest keeps its defaults, and save refuses to run. The title can still
    // read the stair parameter because the base class is built before the parameter is moved into
    // stair_.
    setObjectName(QStringLiteral("stairConfigDialog"));
    const ThemeManager& t = theme();
    if (stair_) {
        startOn_ = stairIntegerOption(*stair_, "start_on");
        stairCount_ = stairIntegerOption(*stair_, "stair_count");
        // Turns a stored sensor id into one of the building's current candidates. An id that is
        // not an integer or matches none of them gives null, which the row shows as no sensor.
        auto sensorNamed = [this](const char* key) -> std::shared_ptr<Item> {
            const Json v = stair_->option(key);
            if (!v.is_number_integer()) return nullptr;
            for (const auto& s : sensors_)
                if (s->id == v.get<std::int64_t>()) return s;
            return nullptr;
        };
        startSensor_ = sensorNamed("start_sensor_id");
        endSensor_ = sensorNamed("end_sensor_id");
    }

    // The Save button and the busy indicator share one place in the bar; redraw shows one of them
    // at a time, or neither while the settings are incomplete.
    save_ = new QPushButton(say(texts::stair::save), surface());
    save_->setObjectName(QStringLiteral("saveButton"));
    t.applyButton(save_, t.simpleButtonStyle);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    auto* busy = new BusyIndicator(kStairSaveBusy, t.busyColor, surface());
    busy->setObjectName(QStringLiteral("saveBusy"));
    busy->setFixedSize(kStairSaveBusy.size, kStairSaveBusy.size);
    busy_ = busy;
    leftBar()->addWidget(save_, 0, Qt::AlignVCenter);
    leftBar()->addWidget(busy_, 0, Qt::AlignVCenter);
    leftBar()->addSpacing(kStairSaveGap);

    QWidget* body = page::scrollBody(page::column(content(), 0, QMargins()), QStringLiteral("stairConfigBody"));
    auto* col = page::column(body, 0, QMargins(m.gap, 0, m.gap, m.gap));
    // The labels and names must stay in the order of the Row values, since r picks the label here,
    // the action in the switch below and the text that redraw writes. A new row needs an entry in
    // each of them.
    const Tr* labels[] = {&texts::stair::startSensorRow, &texts::stair::endSensorRow, &texts::stair::typeRow,
                          &texts::stair::firstOutputRow, &texts::stair::stepCountRow};
    const char* names[] = {"startSensorRow", "endSensorRow", "typeRow", "firstOutputRow", "stepCountRow"};
    for (int r = 0; r < 5; ++r) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(m.gap, 0, m.gap, 0);
        row->addWidget(page::plainLabel(say(*labels[r]), line, {.color = t.textColor}));
        row->addStretch(1);
        values_[std::size_t(r)] = page::plainLabel(QString(), line, {.color = t.textColor});
        values_[std::size_t(r)]->setObjectName(QStringLiteral("rowValue"));
        row->addWidget(values_[std::size_t(r)]);
        auto* entry = new ItemDialogButton({.content = line}, body);
        entry->setObjectName(QString::fromLatin1(names[r]));
        entry->button()->setEnabled(true);
        rows_[std::size_t(r)] = entry;
        col->addWidget(entry);
        connect(entry->button(), &QAbstractButton::clicked, this, [this, r] {
            // While a save is running the rows do nothing, so the draft can't drift from what was
            // sent.
            if (busyNow_) return;
            switch (r) {
            case StartSensor: return pickSensor(true);
            case EndSensor: return pickSensor(false);
            case Type:
                openDialog<PickerDialog<StairType>>(
                    this, QString(), std::vector<StairType>(std::begin(kStairTypes), std::end(kStairTypes)),
                    [](const StairType& s) { return stairTypeTitle(s); },
                    [guard = QPointer<StairConfigDialog>(this)](const StairType& s) {
                        // The picker's callback may come after this dialog has been closed, so it
                        // goes through a guarded pointer. Only the draft changes; the stair keeps
                        // its type until the draft is saved.
                        if (!guard) return;
                        guard->type_ = s;
                        guard->redraw();
                    });
                return;
            case FirstOutput: return typeNumber(true);
            case StepCount: return typeNumber(false);
            }
        });
    }
    col->addStretch(1);
    // Fills in the values and sets the visibility of Save and the busy indicator for the first
    // time.
    redraw();
}

QString StairConfigDialog::value(Row r) const { return values_[std::size_t(r)]->text(); }

// Bundles the draft for the completeness check and for saving. A sensor that is not chosen is
// given as id 0.
StairSettings StairConfigDialog::settings() const {
    return {.startSensorId = startSensor_ ? startSensor_->id : 0,
            .endSensorId = endSensor_ ? endSensor_->id : 0,
            .type = type_,
            .stairCount = stairCount_,
            .startOn = startOn_};
}

// One picker serves both ends; start tells which of the two draft fields takes the choice. It sets
// no rule against using the same sensor for both.
void StairConfigDialog::pickSensor(bool start) {
    openDialog<PickerDialog<std::shared_ptr<Item>>>(
        this, say(texts::stair::selectSensor), sensors_, [](const std::shared_ptr<Item>& s) { return s->name(); },
        [guard = QPointer<StairConfigDialog>(this), start](const std::shared_ptr<Item>& s) {
            if (!guard) return;
            (start ? guard->startSensor_ : guard->endSensor_) = s;
            guard->redraw();
        });
}

void StairConfigDialog::typeNumber(bool firstOutput) {
    // The current number is offered as the text to edit, from the same field that the callback
    // writes.
    const std::int64_t current = firstOutput ? startOn_ : stairCount_;
    openDialog<RenameDialog>(
        this, account_.messages(), QString::number(current),
        say(firstOutput ? texts::stair::firstOutputTitle : texts::stair::stepCountTitle), 0,
        [guard = QPointer<StairConfigDialog>(this), firstOutput](const QString& text) {
            if (!guard) return;
            // Persian and Arabic digits count as digits; anything else is 1.
            bool ok = false;
            // The text is trimmed and its digits made ASCII before parsing: " 12 " gives 12. Empty
            // text, letters or a number too large for 64 bits make the parse fail, and the draft
            // gets 1.
            const std::int64_t n = asciiDigits(text.trimmed()).toLongLong(&ok);
            (firstOutput ? guard->startOn_ : guard->stairCount_) = ok ? n : 1;
            guard->redraw();
        },
        RenameDialog::Options{.textDirection = Qt::LeftToRight});
}

// Writes the whole draft to the rows, so it must be called after each change of the draft or of
// busyNow_.
void StairConfigDialog::redraw() {
    const QString none = say(texts::stair::noSensor);
    values_[StartSensor]->setText(startSensor_ ? startSensor_->name() : none);
    values_[EndSensor]->setText(endSensor_ ? endSensor_->name() : none);
    values_[Type]->setText(stairTypeTitle(type_));
    values_[FirstOutput]->setText(QString::number(startOn_));
    values_[StepCount]->setText(QString::number(stairCount_));
    const bool complete = settings().complete();
    // Save is offered only for a complete draft with no save running; during a save the indicator
    // takes its place. An incomplete draft hides both.
    save_->setVisible(complete && !busyNow_);
    busy_->setVisible(complete && busyNow_);
}

void StairConfigDialog::save() {
    // Checked again here, so a call that doesn't come through the visible button can't start a
    // second save or send an incomplete draft.
    if (busyNow_ || !stair_ || !settings().complete()) return;
    // Set before the request starts, so that a further press or an edit is refused until the
    // answer comes.
    busyNow_ = true;
    redraw();
    // The answer can come after the dialog has closed. The dialog is therefore held by a guarded
    // pointer, while the message service is held by plain address and must outlive the request.
    stair_settings::save(
        account_, buildingId_, stair_->id, settings(),
        [guard = QPointer<StairConfigDialog>(this), messages = &account_.messages()](StairSaveOutcome o) {
            // The server holds it: say so, even when the dialog has gone meanwhile.
            if (o == StairSaveOutcome::Saved) messages->display(QString(), say(texts::stair::saved));
            if (!guard) return;
            // Cleared for any outcome. After a failure the dialog stays open with the draft
            // untouched, and the redraw brings Save back for another try.
            guard->busyNow_ = false;
            if (o == StairSaveOutcome::Saved) {
                guard->closeThen({});
                return;
            }
            guard->redraw();
        });
}

}  // namespace mahal
