/*
 * Builds the control dialog of one RGB light or a group of them. Both entry points end in openFor,
 * which gets a master and a list of lights: what is shown is read from the master, while commands
 * go to each light in the list through sendToEach. The shared closure refreshAll redraws the
 * widgets from the master; it is empty while they are built, filled once the dialog exists and
 * emptied when the dialog is destroyed. A colour from the ring waits on a timer that has no
 * parent, so it still goes out after the face is deleted.
 */
#include "ui/items/lighting/rgb/rgb_dialog.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_rgb.h"
#include "core/log/categories.h"
#include "model/items/lighting/rgb/rgb.h"
#include "services/user_messages.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_group_members.h"
#include "ui/items/item_link_pages.h"
#include "ui/context/shell_context.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/circle_color_picker.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/color_swatch.h"
#include "ui/images/line_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using theme_metrics::m;
using l10n_short::say;
using RgbLights = std::vector<std::shared_ptr<Rgb>>;

constexpr int kPickerInset = 50;  // the ring's square: the face's smaller side less this
constexpr int kSlotCard = 56;
constexpr int kSlotRadius = 15;
constexpr int kSlotColumns = 4;
constexpr int kPresenceHeight = 60;

// The result is packed as 0xAARRGGBB, the layout QColor::fromRgba takes back, so colours pass
// between the pickers and the model without a conversion of channel order.
std::uint32_t argbOf(const QColor& c) { return c.rgba(); }

// Each light takes the setting and sends it; then every light's views
// show what it took, before any report.
template <class Change>
void setEach(const RgbLights& lights, Change&& change) {
    // The sending loop finishes before the first view is updated, so the views of a group change
    // together rather than one after each command.
    sendToEach(lcUiItemsLightingRgb, lights, change);
    for (const auto& l : lights) l->updateViews();
}

void sendColour(const RgbLights& lights, std::uint32_t colour) {
    // A plain colour also sets st to 1 and multiColor to false: picking one on the ring or the
    // sliders turns the lights on and takes them out of multi-colour mode.
    setEach(lights, [colour](Rgb& l) { l.sendOnOffCommand({.st = 1, .color = colour, .multiColor = false}); });
}

SensorColor sensorColour(const QColor& c) { return {c.red(), c.green(), c.blue()}; }
// QColor accepts channels from 0 to 255 only and turns invalid otherwise, so each one is cut to
// its low eight bits: 255 stays 255, while 256 becomes 0 and 300 becomes 44.
QColor fromSensor(const SensorColor& c) { return QColor(c.r & 0xFF, c.g & 0xFF, c.b & 0xFF); }

}  // namespace

// The face may be built without a parent, as openFor does, and it keeps its own copy of the lights
// list. The ring's send path captures that list and not the face, because it may run after the
// face is gone; the sliders' path may use the face, since it ends with it.
RgbFace::RgbFace(const std::shared_ptr<Rgb>& master, RgbLights lights, QWidget* parent)
    : QWidget(parent), master_(master), lights_(std::move(lights)) {
    setObjectName(QStringLiteral("rgbFace"));
    const ThemeManager& t = DialogOverlay::theme();
    pickers_ = new QStackedWidget(this);

    // The ring: a colour goes out once it has rested.
    rest_ = new QTimer;
    // Single shot with a restart on each change makes this a debounce: with changes at 0, 100 and
    // 200 ms and kRestMs at 250, one command goes out at about 450 ms, with the last colour.
    rest_->setSingleShot(true);
    rest_->setInterval(kRestMs);
    // The colour waiting to be sent is shared by the ring's callback, which writes it, and the
    // timer's slot, which reads it. Kept as a member of the face it would be gone when the timer
    // fires after the face's destruction.
    auto pending = std::make_shared<std::uint32_t>(master_->color);
    // The timer is its own context object, so this connection lasts as long as the timer and not
    // as long as the face. Using the face as context would drop a colour still resting when the
    // dialog closes.
    QObject::connect(rest_, &QTimer::timeout, rest_, [lights = lights_, pending] { sendColour(lights, *pending); });
    auto* ringPage = new QWidget;
    auto* ringBox = new QVBoxLayout(ringPage);
    ringBox->setContentsMargins(0, 0, 0, 0);
    circle_ = new CircleColorPicker(QColor::fromRgba(master_->color), t,
                                    [timer = rest_, pending](const QColor& c) {
                                        *pending = argbOf(c);
                                        timer->start();  // a pending one starts again
                                    },
                                    ringPage);
    ringBox->addWidget(circle_, 0, Qt::AlignCenter);
    // The ring must be added first: showingCircle and showCircle take index 0 as the ring and
    // index 1 as the sliders.
    pickers_->addWidget(ringPage);

    // The sliders, left to right in every language.
    auto* sliderPage = new QWidget;
    sliderPage->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(sliderPage);
    row->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    row->setSpacing(m.gap);
    swatch_ = (new ColorSwatch(QColor::fromRgba(master_->color), -1, t, sliderPage))->showOnly();
    swatch_->setFixedSize(80, 80);
    row->addWidget(swatch_, 0, Qt::AlignVCenter);
    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(m.gap);
    using Channel = ColorChannelSlider::Channel;
    const Channel channels[] = {Channel::Red, Channel::Green, Channel::Blue};
    // Bit positions of red, green and blue in 0xAARRGGBB, in the same order as the channels above.
    const int shifts[] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
        // The sliders start at 0 and get the master's real channels from refresh at the end of the
        // constructor.
        auto* s = new ColorChannelSlider(channels[i], 0, t, sliderPage);
        sliders_[std::size_t(i)] = s;
        sliders->addWidget(s);
        const int shift = shifts[i];
        QObject::connect(s, &ColorChannelSlider::released, this, [this, shift](double v) {
            const auto value = std::uint32_t(std::lround(v)) & 0xFFu;
            // Clears one channel's byte and puts the new value there; the others, alpha included,
            // come from the master's colour at the moment of release. With 0xFF102030, the green
            // slider (shift 8) let go at 200, which is 0xC8, gives 0xFF10C830.
            const std::uint32_t colour = (master_->color & ~(0xFFu << shift)) | value << shift;
            sendColour(lights_, colour);
        });
    }
    row->addLayout(sliders, 1);
    pickers_->addWidget(sliderPage);

    switch_ = new QToolButton(this);
    switch_->setObjectName(QStringLiteral("pickerSwitch"));
    switch_->setAutoRaise(true);
    switch_->setIcon(lineIcon(LineIcon::sync, t.textColor, m.iconButton));
    switch_->setIconSize(QSize(m.iconButton - 8, m.iconButton - 8));
    switch_->setFixedSize(m.iconButton, m.iconButton);
    QObject::connect(switch_, &QToolButton::clicked, this, [this] { showCircle(!showingCircle()); });
    // This has to come after the swatch and all three sliders exist, because refresh uses them
    // without a check.
    refresh();
}

// The timer has no parent, so the face must see to its end. While it runs, deleteLater is
// connected to the same timeout as the send; slots run in the order they were connected, so the
// colour goes out first. The slot's own copies of the lights and the colour keep it valid until
// then.
RgbFace::~RgbFace() {
    // A colour still resting goes out when its time comes; the timer then goes.
    if (rest_->isActive())
        QObject::connect(rest_, &QTimer::timeout, rest_, &QObject::deleteLater);
    else
        delete rest_;
}

bool RgbFace::showingCircle() const { return pickers_->currentIndex() == 0; }

void RgbFace::showCircle(bool circle) { pickers_->setCurrentIndex(circle ? 0 : 1); }

// Takes the swatch and sliders from the master alone, so a group whose lights differ shows the
// master's colour. The ring is left where the user put it.
void RgbFace::refresh() {
    const QColor c = QColor::fromRgba(master_->color);
    swatch_->setColour(c);
    const int channels[] = {c.red(), c.green(), c.blue()};
    for (int i = 0; i < 3; ++i) sliders_[std::size_t(i)]->setValue(channels[i]);
}

// There is no layout on the face, so the stack and the switch button are placed by hand here, on
// each change of size.
void RgbFace::resizeEvent(QResizeEvent*) {
    pickers_->setGeometry(rect());
    // The ring is a square from the smaller side: a face of 300 by 400 gives 300 - 50 = 250, if
    // that is above the lower bound. The bound keeps 40 pixels beyond kExtraHeight, so that a tiny
    // or not yet laid out face never gives a negative size.
    const int side = qMax(CircleColorPicker::kExtraHeight + 40, qMin(width(), height()) - kPickerInset);
    circle_->setFixedSize(side, side);
    switch_->move(0, 0);  // the top left, in every language
    // The stack covers the whole face, so the button must be lifted over it to be seen and
    // pressed.
    switch_->raise();
}

namespace {

// Builds the face and the pages first and opens the dialog last. Until it is open the widgets
// belong to nobody, so the path without a dialog has to delete them. Labels are left empty on the
// way, because refreshAll fills them. The lambdas hold the master and the lights by shared
// pointer, which keeps these alive while the dialog can still act on them.
ItemDialog* openFor(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Rgb>& master, const RgbLights& lights,
                    const std::shared_ptr<ItemGroup>& group) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* face = new RgbFace(master, lights);

    // The status page.
    auto* stateEntry = new ItemDialogButton({.icon = ImagesList::LampOff, .label = {}, .onPressed = [master, lights] {
        // The target is worked out once, from the master, and then sent to each light. A master
        // that is on with another light off therefore turns both off, instead of swapping them.
        const std::int64_t st = master->st() == 0 ? 1 : 0;
        sendToEach(lcUiItemsLightingRgb, lights, [st](Rgb& l) { l.sendOnOffCommand({.st = st}); });
    }});
    stateEntry->setObjectName(QStringLiteral("stateEntry"));
    auto* modeEntry = new ItemDialogButton(
        {.icon = ImagesList::Circle, .label = {}, .onPressed = [master, lights, messages = ctx.engine.messages] {
             // Multi-colour mode needs at least one colour to show, so with a count of zero the
             // press only tells the user to set the count first and sends nothing.
             if (master->colors.count <= 0) {
                 messages->display(say(texts::warning), say(texts::rgbSetCountFirst));
                 return;
             }
             setEach(lights, [](Rgb& l) { l.sendOnOffCommand({.multiColor = !l.multiColor}); });
         }});
    modeEntry->setObjectName(QStringLiteral("modeEntry"));
    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(m.gap);
    pairRow->addWidget(stateEntry, 1);
    pairRow->addWidget(modeEntry, 1);

    auto* timeEntry = new ItemDialogButton({.icon = ImagesList::Clock, .label = {}});
    timeEntry->setObjectName(QStringLiteral("changeTimeEntry"));
    timeEntry->button()->setEnabled(true);
    QPointer<QWidget> timeOwner(timeEntry);
    QObject::connect(timeEntry->button(), &QAbstractButton::clicked, timeEntry, [timeOwner, lights] {
        if (!timeOwner) return;
        PersianTimePickerDialog::Options wheels;
        wheels.hasMilliSecond = true;
        openDialog<PersianTimePickerDialog>(
            timeOwner,
            [lights](Time& picked) {
                // The picker sets the units it shows; the total is theirs.
                const Time chosen = Time::fromMilliseconds(picked.convertToMilliseconds());
                setEach(lights, [&chosen](Rgb& l) {
                    // The command below is called without arguments, so the new time can reach it
                    // only through the light: the field must be written before the send.
                    l.colors.colorChangeTime = chosen;
                    l.sendOnOffCommand();
                });
            },
            std::make_shared<Time>(Time::fromMilliseconds(0)), wheels);
    });

    auto* countEntry = new ItemDialogButton({.icon = ImagesList::ColorWheel, .label = {}});
    countEntry->setObjectName(QStringLiteral("colorCountEntry"));
    countEntry->button()->setEnabled(true);
    QPointer<QWidget> countOwner(countEntry);
    QObject::connect(countEntry->button(), &QAbstractButton::clicked, countEntry, [countOwner, master, lights] {
        if (!countOwner) return;
        // The slider starts at the master's count and runs from 0 to 12. Zero is a valid choice,
        // after which the mode entry answers with its warning until a count is set again.
        openDialog<SliderPickerDialog>(countOwner, say(texts::rgbColorCountTitle), int(master->colors.count), 0, 12,
                                       [lights](int n) {
                                           setEach(lights, [n](Rgb& l) {
                                               // Written before the send for the same reason as the
                                               // change time: the command gets no arguments.
                                               l.colors.count = n;
                                               l.sendOnOffCommand();
                                           });
                                       });
    });

    auto* slots = new QWidget;
    slots->setObjectName(QStringLiteral("colorSlots"));
    auto* grid = new QGridLayout(slots);
    grid->setContentsMargins(0, m.gap, 0, 0);
    grid->setSpacing(m.gap);
    std::vector<ColorSwatch*> cards;
    // The card callbacks below need the refresh before it can be written, since it uses widgets
    // not made yet. They capture this pointer to an empty function instead, and the body is put in
    // after the dialog has opened.
    auto refreshAll = std::make_shared<std::function<void()>>();
    // A card is made for each possible slot, whatever the current count; refreshAll then shows the
    // first ones and hides the rest, so a change of count needs no rebuilding.
    for (int i = 0; i < RgbColors::kSlots; ++i) {
        auto* card = new ColorSwatch(QColor::fromRgba(master->colors.colors[std::size_t(i)]), kSlotRadius, t, slots);
        card->setObjectName(QStringLiteral("colorSlot%1").arg(i));
        card->setFixedSize(kSlotCard, kSlotCard);
        // Rows fill from the start with kSlotColumns cards each: slot 5 goes to row 5 / 4 = 1 and
        // column 5 % 4 = 1.
        grid->addWidget(card, i / kSlotColumns, i % kSlotColumns, Qt::AlignCenter);
        cards.push_back(card);
        QPointer<QWidget> cardOwner(card);
        QObject::connect(card, &QAbstractButton::clicked, card, [cardOwner, i, master, lights, refreshAll] {
            if (!cardOwner) return;
            openDialog<ColorPickerDialog>(cardOwner, QColor::fromRgba(master->colors.colors[std::size_t(i)]),
                                          [i, master, lights, refreshAll](const QColor& c) {
                                              const std::uint32_t colour = argbOf(c);
                                              sendToEach(lcUiItemsLightingRgb, lights,
                                                         [i, colour](Rgb& l) { l.sendColorSlot(i, colour); });
                                              // The master's own copy is written as well, because
                                              // the redraw below reads the card's colour from it.
                                              master->colors.colors[std::size_t(i)] = colour;
                                              // The picker's callback can hold refreshAll after
                                              // the dialog has gone; the function is empty by
                                              // then, and this check keeps it from being called.
                                              if (*refreshAll) (*refreshAll)();
                                          });
        });
    }
    auto* status = new ItemDialogPage(say(texts::rgbStatusPage), {pair, timeEntry, countEntry, slots});

    // The sensor page's colours.
    Building* building = master->getBuilding();
    // A SensorChange is filled with just the field the caller wants to change, such as .offColor
    // or .status. The same change goes to each light.
    auto sendSensor = [lights](const SensorChange& c) {
        sendToEach(lcUiItemsLightingRgb, lights, [&c](Rgb& l) { l.sendSetSensorCommand(c); });
    };
    // The two swatches start without a colour and get theirs from the first refreshAll.
    auto* absenceSwatch = (new ColorSwatch(QColor(), m.cardRadius, t))->showOnly();
    auto* presenceSwatch = (new ColorSwatch(QColor(), m.cardRadius, t))->showOnly();
    for (ColorSwatch* s : {absenceSwatch, presenceSwatch}) s->setFixedSize(2 * kSlotCard, kPresenceHeight - 2 * m.itemViewPadding - 4);
    auto* absence = new ItemDialogButton({.icon = ImagesList::MotionOff, .label = {}, .trailing = absenceSwatch});
    auto* presence = new ItemDialogButton({.icon = ImagesList::MotionOn, .label = {}, .trailing = presenceSwatch});
    absence->setObjectName(QStringLiteral("absenceEntry"));
    presence->setObjectName(QStringLiteral("presenceEntry"));
    for (ItemDialogButton* b : {absence, presence}) {
        b->button()->setEnabled(true);
        b->button()->setMinimumHeight(kPresenceHeight);
    }
    QPointer<QWidget> absenceOwner(absence), presenceOwner(presence);
    QObject::connect(absence->button(), &QAbstractButton::clicked, absence, [=] {
        if (!absenceOwner) return;
        openDialog<ColorPickerDialog>(absenceOwner, fromSensor(master->sensor.offColor),
                                      [sendSensor](const QColor& c) { sendSensor({.offColor = sensorColour(c)}); });
    });
    QObject::connect(presence->button(), &QAbstractButton::clicked, presence, [=] {
        if (!presenceOwner) return;
        openDialog<ColorPickerDialog>(presenceOwner, fromSensor(master->sensor.onColor),
                                      [sendSensor](const QColor& c) { sendSensor({.onColor = sensorColour(c)}); });
    });
    // The absence and presence entries are handed over here, but they are used only if a page
    // comes back. The status toggle reads the master's state once per press, so all lights get the
    // same new status.
    LinkPage sensor = sensorLinkPage(
        *ctx.engine.messages,
        {.building = building,
         .sensor = [master] { return Sensor(master->sensor); },
         .sendToEach = sendSensor,
         // Every light toggles from the master's link.
         .toggleStatus = [master, sendSensor] { sendSensor({.status = master->sensor.st == 0}); },
         .presenceEntries = {absence, presence}},
        nullptr);
    LinkPage key = keyLinkPage({.building = building,
                                .keyId = [master] { return master->keyId; },
                                .sendToEach =
                                    [lights](std::int64_t id) {
                                        sendToEach(lcUiItemsLightingRgb, lights, [id](Rgb& l) { l.sendSetKey(id); });
                                    }},
                               nullptr);
    // Without a sensor page nobody took the two entries, so they are deleted here. The swatches
    // sit inside them as trailing widgets, so their pointers are cleared too; refreshAll tests
    // these before it uses them.
    if (!sensor.page) {
        delete absence;
        delete presence;
        absence = presence = nullptr;
        absenceSwatch = presenceSwatch = nullptr;
    }
    std::vector<ItemDialogPage*> pages{status};
    if (sensor.page) pages.push_back(sensor.page);
    if (key.page) pages.push_back(key.page);

    auto* dialog = openDialog<ItemDialog>(
        owner, ctx, ItemDialog::Options{.item = master, .group = group, .face = face, .pages = pages});
    // The pages take their rows with them when deleted, so the face and the pages are all there is
    // to free. refreshAll is still empty at this point and holds no pointer to them.
    if (!dialog) {  // no window to open it in
        delete face;
        for (ItemDialogPage* p : pages) delete p;
        return nullptr;
    }
    *refreshAll = [=] {
        face->refresh();
        const bool on = master->st() != 0;
        stateEntry->setIcon(on ? ImagesList::LampOn : ImagesList::LampOff);
        stateEntry->setLabel(say(on ? texts::rgbLightOn : texts::rgbLightOff));
        modeEntry->setIcon(master->multiColor ? ImagesList::ColorCircle : ImagesList::Circle);
        modeEntry->setLabel(say(master->multiColor ? texts::rgbMultiColor : texts::rgbSingleColor));
        timeEntry->setLabel(master->colors.colorChangeTime.getTimeString());
        countEntry->setLabel(say(texts::rgbColorCount) + u' ' + QString::number(master->colors.count));
        // Cards from index shown onward are hidden: with 3 shown, slots 0 to 2 are visible. Hidden
        // ones are recoloured as well, so they are right as soon as the count grows.
        const int shown = master->colors.shownSlots();
        slots->setVisible(shown > 0);
        for (int i = 0; i < RgbColors::kSlots; ++i) {
            cards[std::size_t(i)]->setVisible(i < shown);
            cards[std::size_t(i)]->setColour(QColor::fromRgba(master->colors.colors[std::size_t(i)]));
        }
        // The page helpers may give no refresh function, and calling an empty std::function
        // throws, hence the checks.
        if (sensor.refresh) sensor.refresh();
        if (key.refresh) key.refresh();
        if (absenceSwatch) absenceSwatch->setColour(fromSensor(master->sensor.offColor));
        if (presenceSwatch) presenceSwatch->setColour(fromSensor(master->sensor.onColor));
    };
    (*refreshAll)();
    // The dialog owns the pages: the closure may not outlive it through the cards.
    std::weak_ptr<std::function<void()>> weakRefresh = refreshAll;
    // This connection holds refreshAll strongly, which keeps it alive for the weak pointers used
    // by the watchers. Emptying the function drops the captured widget pointers, and a late caller
    // finds nothing to call.
    QObject::connect(dialog, &QObject::destroyed, [refreshAll] { *refreshAll = nullptr; });
    for (const auto& l : lights) {
        // A failure is caught per light and logged, so one light that can't be asked doesn't stop
        // the others from being asked and watched.
        try {
            l->fullStateRequest();
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsLightingRgb) << "item" << l->id << ":" << e.what();
        }
        // Each light is watched, not just the master, and a report from any of them redraws the
        // whole dialog from the master.
        dialog->watch(*l, [weakRefresh] {
            if (auto r = weakRefresh.lock(); r && *r) (*r)();
        });
    }
    return dialog;
}

}  // namespace

// A single light is its own master and the only entry in the list, with no group.
ItemDialog* openRgbDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Rgb>& rgb) {
    if (!rgb) return nullptr;
    return openFor(ctx, owner, rgb, {rgb}, nullptr);
}

// Returns null when there is no group or when groupMembers finds no RGB light in it. The master
// comes from groupMembers too, so this code doesn't choose it.
ItemDialog* openRgbGroupDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ItemGroup>& group) {
    if (!group) return nullptr;
    auto members = groupMembers<Rgb>(*ctx.engine.session, *group);
    if (!members) return nullptr;
    return openFor(ctx, owner, members->master, members->items, group);
}

}  // namespace mahal
