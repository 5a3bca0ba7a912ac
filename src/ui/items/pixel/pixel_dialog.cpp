/*
 * Builds a pixel strip's dialog once, then repaints the same widgets from the shared Pixel. The
 * constructor fills three empty hosts made before the dialog exists, draws, and then watches the
 * strip. User actions go out as commands on the Pixel, and a change in the strip comes back
 * through updateDialog into redraw. Program rows are rebuilt there when the listed ids or names
 * differ. Editing, copying and adding a program all end in openEditor, which uses whatever editor
 * installPixelScreens put in the context's table.
 */
#include "ui/items/pixel/pixel_dialog.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_pixels.h"
#include "core/log/categories.h"
#include "model/items/pixel/pixel.h"
#include "services/user_messages.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/pixel/pixel_program_editor.h"
#include "ui/items/pixel/pixel_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/gradient_slider.h"
#include "ui/images/line_icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace mahal {

namespace {

using theme_metrics::m;
using l10n_short::say;
namespace tx = texts::pixels;

// The button around the strip takes the margin on both sides: 150 + 2 * 30 makes it 210 pixels
// square, and the layout margins leave 150 for the view.
constexpr int kStripSide = 150;
constexpr int kStripMargin = 30;
constexpr int kLevelCardWidth = 100;
constexpr int kLevelCardHeight = 36;


// Runs one of the strip's actions; one whose telegram cannot go is logged.
template <class Action>
void pixelAct(const Pixel& pixel, Action&& action) {
    // The action runs before pixelAct returns, so lambdas given to it may capture locals by
    // reference. It also keeps a std::exception from leaving a Qt slot, which Qt does not support.
    // An exception thrown later, by a callback the action merely stored, is not caught here.
    try {
        action();
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsPixel) << "strip" << pixel.id << ":" << e.what();
    }
}

// All the units of a picked duration, the hidden ones too.
std::int64_t pixelTotalMs(const Time& t) {
    // Units are summed without looking at which wheels were shown, so hours held in the Time count
    // even where the hour wheel is off. A Time of 2 s and 500 ms gives 2 * Time::kSecond + 500.
    return t.ms + Time::kSecond * t.s + Time::kMinute * t.m + Time::kHour * t.h + Time::kDay * t.day;
}

QString pixelDuration(std::int64_t ms) { return Time::fromMilliseconds(ms).getTimeString(); }

// Returns a reference to one of its two arguments' strings, so the caller must keep both alive
// while using it. A temporary passed as none would dangle if the result were stored.
const QString& pixelProgramName(const PixelProgramPtr& program, const QString& none) {
    return program ? program->name : none;
}

// Runs while the base class is being constructed, before any PixelDialog member exists, so the
// hosts can't be stored in members. Their object names are the link instead: the constructor looks
// up the same four strings with findChild, and a name changed on one side only would yield null
// there.
ItemDialog::Options pixelOptions(const std::shared_ptr<Pixel>& pixel) {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("pixelFace"));
    auto* status = new QWidget;
    status->setObjectName(QStringLiteral("pixelStatus"));
    auto* programs = new QWidget;
    programs->setObjectName(QStringLiteral("pixelPrograms"));
    const ThemeManager& t = DialogOverlay::theme();
    QPushButton* help = page::barButton(lineIcon(LineIcon::help, t.textColor, m.iconButton), say(texts::helpTip),
                                        QStringLiteral("helpButton"), nullptr);
    return {.item = pixel,
            .face = face,
            .pages = {new ItemDialogPage(say(tx::statusPage), {status}),
                      new ItemDialogPage(say(tx::programsPage), {programs})},
            .extraHeader = {help}};
}

// A button of an icon and a text side by side in the middle, in the
// layout's direction.
QPushButton* pixelTextButton(const ThemeManager& t, LineIcon icon, const QString& text, const QString& name) {
    // The button itself gets no text, because the icon and the text are laid out inside it; the
    // accessible name therefore has to carry the text for screen readers.
    auto* b = page::button(t, QString(), nullptr);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setMinimumHeight(m.fieldHeight);
    page::iconAndText(b, t, icon, m.smallIcon, text, m.tight)->setObjectName(QStringLiteral("buttonText"));
    return b;
}

QPushButton* pixelIconButton(const ThemeManager& t, LineIcon icon, const QString& name) {
    auto* b = new QPushButton;
    b->setObjectName(name);
    t.applyButton(b, t.simpleButtonStyle);
    b->setIcon(lineIcon(icon, t.textColor, m.smallIcon));
    b->setIconSize(QSize(m.smallIcon, m.smallIcon));
    b->setFixedWidth(m.fieldHeight);
    return b;
}

}  // namespace

// The openers keep the address of ctx, so ctx must stay in place for as long as they can be
// called. Install them before a dialog is built: the help button's visibility is decided once, in
// the constructor, whereas the editor is looked up at each opening.
void installPixelScreens(ShellContext& ctx) {
    ctx.openers.pixelEditor = [c = &ctx](QWidget* owner, Pixel& pixel, PixelProgram program,
                                         std::function<void()> onSaved) {
        openPixelProgramEditor(*c, owner, pixel, std::move(program), std::move(onSaved));
    };
    ctx.openers.pixelHelp = [c = &ctx](QWidget* owner, const QString& tag) { showHelp(*c, owner, tag); };
}

// The base is initialised before pixel_, so pixelOptions still sees the full pointer and the move
// comes after it. Swapping the roles, with a move into the options, would leave pixel_ empty.
PixelDialog::PixelDialog(ShellContext& ctx, std::shared_ptr<Pixel> pixel)
    : ItemDialog(ctx, pixelOptions(pixel)), pixel_(std::move(pixel)) {
    setObjectName(QStringLiteral("pixelDialog"));
    help_ = findChild<QPushButton*>(QStringLiteral("helpButton"));
    // The table is read again at each click, so an opener replaced after construction is the one
    // used, and one removed since then makes the click do nothing.
    connect(help_, &QPushButton::clicked, this, [this] {
        if (const auto& open = context().openers.pixelHelp) open(this, QStringLiteral("pixel"));
    });
    // None: the button is hidden.
    if (!context().openers.pixelHelp) help_->hide();
    // The three build steps must come before redraw, which dereferences widgets from each of them
    // without checks. Watching starts last, so that a change in the strip finds a finished dialog.
    buildFace(findChild<QWidget*>(QStringLiteral("pixelFace")));
    buildStatus(findChild<QWidget*>(QStringLiteral("pixelStatus")));
    buildPrograms(findChild<QWidget*>(QStringLiteral("pixelPrograms")));
    redraw();
    watch(*pixel_, [this] { updateDialog(); });
}

// The one place that copies the strip's colour into rgb_. Calls that go straight to redraw, such
// as a mode press or a brightness drag, leave rgb_ alone and so keep a colour slider where the
// user has dragged it.
void PixelDialog::updateDialog() {
    const QColor c = QColor::fromRgba(pixel_->color);
    rgb_ = {double(c.red()), double(c.green()), double(c.blue())};
    redraw();
}

// A linear search over the names given in buildStatus, null for an unknown one. redraw uses the
// result unchecked, so a name it asks for must have been added there, whatever the strip's type.
ItemDialogButton* PixelDialog::entry(const QString& name) const {
    for (const auto& [n, e] : entries_)
        if (n == name) return e;
    return nullptr;
}

// ----- the face

void PixelDialog::buildFace(QWidget* face) {
    // Creates the controls for both dim and colour strips, whatever this strip is; redraw then
    // shows the ones that fit the type and mode. That way redraw can set values on any of them
    // without testing for null.
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(face, m.gap, QMargins());
    stripButton_ = new QPushButton(face);
    stripButton_->setObjectName(QStringLiteral("stripButton"));
    stripButton_->setFlat(true);
    stripButton_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    stripButton_->setFixedSize(kStripSide + 2 * kStripMargin, kStripSide + 2 * kStripMargin);
    auto* inButton = new QVBoxLayout(stripButton_);
    inButton->setContentsMargins(kStripMargin, kStripMargin, kStripMargin, kStripMargin);
    view_ = new PixelView(pixel_, stripButton_);
    // The view lies on top of the button and would take the press itself; letting mouse events
    // through makes the whole picture clickable.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    inButton->addWidget(view_);
    col->addWidget(stripButton_, 0, Qt::AlignHCenter);
    connect(stripButton_, &QPushButton::clicked, this, [this] { pixelAct(*pixel_, [this] { pixel_->onClick(this); }); });

    message_ = page::plainLabel(say(tx::goToDefaultControl), face,
                                {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    message_->setObjectName(QStringLiteral("programModeMessage"));
    col->addWidget(message_);

    // The brightness, left to right in every language.
    brightnessBox_ = new QWidget(face);
    brightnessBox_->setLayoutDirection(Qt::LeftToRight);
    auto* bcol = page::column(brightnessBox_, m.tight, QMargins(m.gap, 0, m.gap, 0));
    brightnessLabel_ = page::plainLabel({}, brightnessBox_, {.bold = true, .color = t.textColor, .align = Qt::AlignCenter});
    brightnessLabel_->setObjectName(QStringLiteral("brightnessLabel"));
    bcol->addWidget(brightnessLabel_);
    brightness_ = new GradientSlider(0, 100, double(pixel_->br), t, brightnessBox_);
    brightness_->setObjectName(QStringLiteral("brightnessSlider"));
    bcol->addWidget(brightness_);
    col->addWidget(brightnessBox_);
    // Dragging writes into the shared Pixel, not into a copy in the dialog, so the strip's picture
    // and the number follow at once through redraw. No command is sent from here.
    connect(brightness_, &LineSlider::moved, this, [this](double v) {
        pixel_->br = std::lround(v);  // shown at once; sent when the finger lifts
        redraw();
    });
    connect(brightness_, &LineSlider::released, this, [this](double v) {
        const std::int64_t br = std::lround(v);
        // The first argument stays empty, so this command carries a brightness alone, unlike the
        // colour command below, which passes 1 with the colour.
        pixelAct(*pixel_, [this, br] { pixel_->sendOnOffCommand(std::nullopt, br); });
    });

    // Red, green and blue, left to right in every language.
    colourBox_ = new QWidget(face);
    colourBox_->setLayoutDirection(Qt::LeftToRight);
    auto* ccol = page::column(colourBox_, m.tight, QMargins(m.gap, 0, m.gap, 0));
    using Channel = ColorChannelSlider::Channel;
    const Channel channels[] = {Channel::Red, Channel::Green, Channel::Blue};
    for (int i = 0; i < 3; ++i) {
        auto* s = new ColorChannelSlider(channels[i], 0, t, colourBox_);
        channels_[std::size_t(i)] = s;
        ccol->addWidget(s);
        // Only the stored value follows the drag. redraw writes rgb_ back to the sliders, so
        // without this a redraw in mid-drag would make the slider jump to its old place.
        connect(s, &LineSlider::moved, this, [this, i](double v) { rgb_[std::size_t(i)] = v; });
        connect(s, &LineSlider::released, this, [this, i](double v) {
            rgb_[std::size_t(i)] = v;
            // Red, green and blue sit at bits 16, 8 and 0 for i = 0, 1 and 2. The channel's byte
            // is cleared and the new one put in, the rest kept: green moved to 200 (0xC8) on
            // 0xFF102030 gives 0xFF100030, then 0xFF10C830.
            const int shift = 16 - 8 * i;
            const auto value = std::uint32_t(std::lround(v)) & 0xFFu;
            // The other two channels come from the strip's current colour and not from rgb_, so
            // only the released slider's channel differs from what the strip holds.
            const std::uint32_t colour = (pixel_->color & ~(0xFFu << shift)) | value << shift;
            pixelAct(*pixel_, [this, colour] { pixel_->sendOnOffCommand(1, std::nullopt, colour); });
        });
    }
    col->addWidget(colourBox_);
    col->addStretch(1);
}

// ----- the status page

void PixelDialog::buildStatus(QWidget* box) {
    // The add calls below fix the order of the entries on the page. Each entry is created here
    // once, and redraw later decides visibility and text, so a new entry usually needs a line in
    // both places.
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(box, 0, QMargins());

    auto* modes = new QWidget(box);
    modes->setObjectName(QStringLiteral("controlMode"));
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, m.gap, 0, 0);
    modeRow->setSpacing(m.gap);
    const Tr* modeTexts[] = {&tx::defaultControl, &tx::controlWithProgram};
    for (int i = 0; i < 2; ++i) {
        auto* b = page::button(t, say(*modeTexts[i]), modes);
        b->setObjectName(i == 0 ? QStringLiteral("defaultControl") : QStringLiteral("programControl"));
        b->setCheckable(true);
        b->setMinimumHeight(m.fieldHeight);
        modes_[std::size_t(i)] = b;
        modeRow->addWidget(b, 1);
        // The position is the whole meaning of the button: 0 is default control, 1 is control with
        // program. chooseMode and redraw rely on the same numbering.
        connect(b, &QPushButton::clicked, this, [this, i] { chooseMode(i); });
    }
    col->addWidget(modes);

    // The entry is kept under its bare name, while the widget's object name gets a suffix: "smart"
    // is found by entry(), "smartEntry" by findChild.
    auto add = [&](const QString& name, ItemDialogButton* e) {
        e->setObjectName(name + QStringLiteral("Entry"));
        entries_.emplace_back(name, e);
        col->addWidget(e);
        return e;
    };
    // For entries that open another dialog, which are built without an onPressed. The press hands
    // over the entry itself as owner of the new dialog, which a handler set in the constructor's
    // options could not name yet. The connection ends with the entry.
    auto withOwner = [](ItemDialogButton* e, std::function<void(QWidget*)> open) {
        e->button()->setEnabled(true);
        QPointer<QWidget> owner(e);
        connect(e->button(), &QAbstractButton::clicked, e, [owner, open] {
            if (owner) open(owner);
        });
    };
    // Takes a change in which the caller has set one field, leaving the others at their defaults.
    // Capturing it by reference works because pixelAct runs the action before returning.
    auto config = [this](PixelConfigChange change) {
        pixelAct(*pixel_, [this, &change] { pixel_->sendConfigOutputCommand(change); });
    };

    add(QStringLiteral("smart"), new ItemDialogButton({.icon = ImagesList::Cancel,
                                                       .label = say(tx::smartControl),
                                                       .onPressed = [this, config] {
                                                           // The state is read at the press, not when the entry
                                                           // is built. 1 becomes 0, and any other value becomes
                                                           // 1.
                                                           config({.sensorState = pixel_->sensorState == 1 ? 0 : 1});
                                                       }}));

    withOwner(add(QStringLiteral("effect"), new ItemDialogButton({.icon = ImagesList::Effect, .label = {}})),
              [this, config](QWidget* owner) {
                  std::vector<int> effects;
                  // The smaller of the strip's count and kPixelEffects limits the list, so a strip
                  // reporting more effects than the program knows offers only the known ones. The
                  // number sent is the index in this list, starting at 0.
                  for (int i = 0; i < std::min<std::int64_t>(pixel_->effectsCount, kPixelEffects); ++i) effects.push_back(i);
                  openDialog<PickerDialog<int>>(owner, say(tx::selectEffect), effects, &pixelEffectTitle,
                                                [config](const int& e) { config({.effect = e}); });
              });

    // The three program choices: a caption and the chosen program's name.
    struct ProgramChoice {
        // One row per choice: value is the address of the member that will hold the name label,
        // and field selects which part of the change the pick fills in. This lets one loop build
        // three entries that differ only in data.
        const char* name;
        const Tr* caption;
        const Tr* title;
        QLabel** value;
        std::optional<QString> PixelConfigChange::*field;
    };
    const ProgramChoice choices[] = {
        {"defaultProgram", &tx::defaultProgram, &tx::selectDefaultProgram, &defaultName_, &PixelConfigChange::defaultProgram},
        {"startProgram", &tx::firstSensorProgram, &tx::selectFirstSensorProgram, &startName_, &PixelConfigChange::startProgram},
        {"endProgram", &tx::lastSensorProgram, &tx::selectLastSensorProgram, &endName_, &PixelConfigChange::endProgram}};
    for (const ProgramChoice& c : choices) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(m.gap, 0, m.gap, 0);
        row->addWidget(page::plainLabel(say(*c.caption) + QStringLiteral(" :"), content, {.color = t.textColor}));
        row->addStretch(1);
        *c.value = page::plainLabel({}, content, {.bold = true, .color = t.textColor});
        (*c.value)->setObjectName(QStringLiteral("programName"));
        row->addWidget(*c.value);
        auto* e = add(QString::fromLatin1(c.name), new ItemDialogButton({.content = content}));
        // Copied out of the table because the handlers outlive this function, while choices and c
        // do not; capturing c by reference would leave them dangling.
        const Tr* title = c.title;
        auto field = c.field;
        withOwner(e, [this, config, title, field](QWidget* owner) {
            openDialog<PickerDialog<PixelProgramPtr>>(
                owner, say(*title), pixel_->programs, [](const PixelProgramPtr& p) { return p ? p->title : QString(); },
                [config, field](const PixelProgramPtr& p) {
                    // A program is chosen by its id, so an empty entry or a program without one
                    // sends nothing.
                    if (!p || !p->id) return;
                    PixelConfigChange change;
                    change.*field = *p->id;
                    config(change);
                });
        });
    }

    withOwner(add(QStringLiteral("stepDelay"), new ItemDialogButton({.icon = ImagesList::StairSpeed, .label = {}})),
              [this, config](QWidget* owner) {
                  // Only the wheels change here; the value still travels in milliseconds, split
                  // into a Time for the picker and summed again by pixelTotalMs.
                  PersianTimePickerDialog::Options wheels;
                  wheels.hasHour = false;
                  wheels.hasMilliSecond = true;
                  openDialog<PersianTimePickerDialog>(
                      owner, [config](Time& picked) { config({.stepDelay = pixelTotalMs(picked)}); },
                      std::make_shared<Time>(Time::fromMilliseconds(pixel_->stepDelay)), wheels);
              });
    withOwner(add(QStringLiteral("timeout"), new ItemDialogButton({.icon = ImagesList::Clock, .label = {}})),
              [this, config](QWidget* owner) {
                  // The time-out has a floor of 1000 ms: a pick of zero is sent as 1000, and 5000
                  // stays 5000.
                  openDialog<PersianTimePickerDialog>(
                      owner, [config](Time& picked) { config({.timeout = std::max<std::int64_t>(1000, pixelTotalMs(picked))}); },
                      std::make_shared<Time>(Time::fromMilliseconds(pixel_->timeout)), PersianTimePickerDialog::Options{});
              });
    withOwner(add(QStringLiteral("inactive"), new ItemDialogButton({.icon = ImagesList::Invisible, .label = {}})),
              [this, config](QWidget* owner) {
                  PersianTimePickerDialog::Options wheels;
                  wheels.hasHour = false;
                  wheels.hasMinutes = false;
                  openDialog<PersianTimePickerDialog>(
                      owner, [config](Time& picked) { config({.deactive = pixelTotalMs(picked)}); },
                      std::make_shared<Time>(Time::fromMilliseconds(pixel_->deactiveTime)), wheels);
              });

    // Absence and presence: a brightness on a dim strip, a colour otherwise.
    const bool dim = pixel_->type == PixelType::dim;
    // The type is read once, at building, and picks both the widgets and the dialog each press
    // opens. Colour cards exist only on strips that are not dim, so redraw's use of the cards
    // depends on the strip not turning from dim to another type while the dialog lives.
    for (const bool presence : {false, true}) {
        ItemDialogButton* e = nullptr;
        if (dim) {
            e = new ItemDialogButton({.icon = presence ? ImagesList::MotionOn : ImagesList::MotionOff, .label = {}});
        } else {
            auto* card = (new ColorSwatch(QColor(), m.cardRadius, t))->showOnly();
            card->setObjectName(QStringLiteral("levelCard"));
            card->setFixedSize(kLevelCardWidth, kLevelCardHeight);
            (presence ? presenceCard_ : absenceCard_) = card;
            e = new ItemDialogButton(
                {.icon = presence ? ImagesList::MotionOn : ImagesList::MotionOff, .label = {}, .trailing = card});
        }
        add(presence ? QStringLiteral("presence") : QStringLiteral("absence"), e);
        withOwner(e, [this, config, dim, presence](QWidget* owner) {
            if (dim) {
                openDialog<SliderPickerDialog>(owner, say(presence ? tx::presenceIntensity : tx::absenceIntensity),
                                               int(presence ? pixel_->onBr : pixel_->offBr), 0, 100,
                                               [config, presence](int v) {
                                                   if (presence)
                                                       config({.onBr = v});
                                                   else
                                                       config({.offBr = v});
                                               });
            } else {
                openDialog<ColorPickerDialog>(owner, QColor::fromRgba(presence ? pixel_->onColor : pixel_->offColor),
                                              [config, presence](const QColor& c) {
                                                  // The level is sent fully opaque whatever alpha the
                                                  // picker returned: 0x80102030 becomes 0xFF102030.
                                                  const std::uint32_t argb = c.rgba() | 0xFF000000u;
                                                  if (presence)
                                                      config({.onColor = argb});
                                                  else
                                                      config({.offColor = argb});
                                              });
            }
        });
    }
    col->addStretch(1);
}

void PixelDialog::chooseMode(int position) {
    // A checkable button flips by itself when clicked. Redrawing first puts both buttons back to
    // the mode the strip really has, and the new one shows only after the strip's programMode
    // changes.
    redraw();
    // The warning does not end the method; the change of mode is requested after it too.
    if (position == 1 && pixel_->programs.empty())
        context().engine.messages->display(say(texts::warning), say(tx::createProgramFirst));
    pixelAct(*pixel_, [this, position] { pixel_->changeProgramMode(position == 1); });
}

// ----- the programs page

void PixelDialog::buildPrograms(QWidget* box) {
    // Only the two buttons and an empty layout are made here. The rows come from refreshPrograms,
    // reached through the constructor's redraw.
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(box, m.gap, QMargins(0, m.gap, 0, 0));
    auto* actions = new QWidget(box);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.gap);
    add_ = pixelTextButton(t, LineIcon::plus, say(tx::add), QStringLiteral("addProgram"));
    stop_ = pixelTextButton(t, LineIcon::pause, say(tx::stopPrograms), QStringLiteral("stopPrograms"));
    row->addWidget(add_, 1);
    row->addWidget(stop_, 1);
    col->addWidget(actions);
    programList_ = new QVBoxLayout;
    programList_->setSpacing(m.rowGap);
    col->addLayout(programList_);
    col->addStretch(1);

    QPointer<QWidget> addOwner(add_);
    connect(add_, &QPushButton::clicked, this, [this, addOwner] {
        if (!addOwner) return;
        // The name arrives after this handler has returned, by which time the dialog may be gone;
        // the guarded pointer then turns the answer into nothing.
        QPointer<PixelDialog> self(this);
        openDialog<RenameDialog>(addOwner, *context().engine.messages, QString(), say(tx::enterTheName), 0,
                                 [self](const QString& name) {
                                     if (self) self->openEditor(self->pixel_->newProgram(name));
                                 },
                                 RenameDialog::Options{.textDirection = QApplication::layoutDirection()});
    });
    connect(stop_, &QPushButton::clicked, this, [this] { pixelAct(*pixel_, [this] { pixel_->sendOnOffCommand(0); }); });
}

void PixelDialog::refreshPrograms() {
    // A snapshot of ids and names, in the strip's order, is the whole test for rebuilding. redraw
    // runs on each step of a brightness drag, and without the comparison it would replace the
    // buttons each time. A missing id is listed as an empty string, and null programs are skipped.
    std::vector<std::pair<QString, QString>> listed;
    for (const PixelProgramPtr& p : pixel_->programs)
        if (p) listed.emplace_back(p->id.value_or(QString()), p->name);
    if (listed == shownPrograms_) return;
    shownPrograms_ = listed;
    // The old rows go; a press on one of them may still be running.
    while (QLayoutItem* item = programList_->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, so the two are freed separately.
        // The widget is detached now and deleted from the event loop, since deleting a button
        // inside its own clicked signal would crash.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // The rows hold plain pointers to the widgets just dropped, so they must go too; for the same
    // reason a caller of programRows() should not keep pointers across a redraw.
    rows_.clear();
    const ThemeManager& t = DialogOverlay::theme();
    for (const auto& [id, name] : listed) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("programRow"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(m.tight);
        ProgramRow r{.id = id,
                     .play = pixelIconButton(t, LineIcon::play, QStringLiteral("playProgram")),
                     .open = page::button(t, name, nullptr),
                     .copy = pixelIconButton(t, LineIcon::copy, QStringLiteral("copyProgram")),
                     .remove = pixelIconButton(t, LineIcon::trash, QStringLiteral("deleteProgram"))};
        r.open->setObjectName(QStringLiteral("openProgram"));
        row->addWidget(r.play);
        row->addWidget(r.open, 1);
        row->addWidget(r.copy);
        row->addWidget(r.remove);
        // The handlers need their own copy, because listed ends with this call. They keep the id,
        // not an index, so a press still names the right program if the order on the strip has
        // changed.
        const QString programId = id;
        connect(r.play, &QPushButton::clicked, this,
                [this, programId] { pixelAct(*pixel_, [this, &programId] { pixel_->playProgram(programId); }); });
        connect(r.open, &QPushButton::clicked, this, [this, programId] { editProgram(programId, false); });
        connect(r.copy, &QPushButton::clicked, this, [this, programId] { editProgram(programId, true); });
        // The question belongs to the dialog: the rows are built again when
        // the board's list changes, the answer needs only the program's id.
        connect(r.remove, &QPushButton::clicked, this, [this, programId] {
            QPointer<PixelDialog> self(this);
            openDialog<ConfirmationDialog>(this, say(tx::sureToDelete), [self, programId](bool ok) {
                if (ok && self) pixelAct(*self->pixel_, [&] { self->pixel_->deleteProgram(programId); });
            });
        });
        programList_->addWidget(line);
        rows_.push_back(r);
    }
}

void PixelDialog::editProgram(const QString& id, bool asCopy) {
    QPointer<PixelDialog> self(this);
    // Loading answers through a callback, so the editor opens from there and not from this method.
    // If the request throws, pixelAct logs it and no editor opens.
    pixelAct(*pixel_, [&] {
        pixel_->loadProgram(id, [self, asCopy](PixelProgram program) {
            if (!self) return;  // read after the dialog closed: nothing opens
            if (asCopy) {
                // A copy needs its own id before the editor gets it; with the old one, it would
                // still be identified as the original program.
                self->pixel_->giveFreshId(program);
                program.name = program.name + QStringLiteral(" - ") + say(tx::copySuffix);
            }
            self->openEditor(std::move(program));
        });
    });
}

void PixelDialog::openEditor(PixelProgram program) {
    // The editor may report a save after this dialog has closed, hence the guarded pointer. While
    // the dialog lives, the redraw compares the program list again and so shows a new or renamed
    // program.
    QPointer<PixelDialog> self(this);
    auto onSaved = [self] {
        if (self) self->redraw();
    };
    if (const auto& open = context().openers.pixelEditor)
        open(this, *pixel_, std::move(program), onSaved);
    else
        qCInfo(lcUiItemsPixel) << "no pixel program editor in this shell";
}

// ----- drawing

void PixelDialog::redraw() {
    // Brings each part in line with the strip and can be called at any time after building. It
    // sends no command itself, and besides widgets it changes only the record of program rows, in
    // refreshPrograms.
    const Pixel& p = *pixel_;
    const bool programMode = p.programMode;
    view_->refresh();
    message_->setVisible(programMode);
    brightnessBox_->setVisible(!programMode && p.type == PixelType::dim);
    colourBox_->setVisible(!programMode && p.type == PixelType::rgb);
    // The slider ends at 100 but the label shows the raw number: a brightness of 120 puts the
    // slider at 100 and the text at 120.
    brightness_->setValue(double(std::min<std::int64_t>(p.br, 100)));
    brightnessLabel_->setText(QString::number(p.br));
    for (int i = 0; i < 3; ++i) channels_[std::size_t(i)]->setValue(rgb_[std::size_t(i)]);

    const ThemeManager& t = DialogOverlay::theme();
    for (int i = 0; i < 2; ++i) {
        // True for the button whose position matches the mode: in default control i = 0 compares
        // false with false and is chosen, while i = 1 compares true with false and is not.
        const bool chosen = (i == 1) == programMode;
        modes_[std::size_t(i)]->setChecked(chosen);
        t.applyButton(modes_[std::size_t(i)], chosen ? t.groupButtonStyle : t.simpleButtonStyle);
    }
    entry(QStringLiteral("smart"))->setIcon(p.sensorState == 1 ? ImagesList::Checked : ImagesList::Cancel);
    entry(QStringLiteral("effect"))->setVisible(p.effectsCount > 0);
    entry(QStringLiteral("effect"))->setLabel(pixelEffectTitle(p.effect));
    const QString none = say(tx::noProgram);
    defaultName_->setText(pixelProgramName(p.defaultProgram, none));
    startName_->setText(pixelProgramName(p.startProgram, none));
    endName_->setText(pixelProgramName(p.endProgram, none));
    // Program choices belong to program mode, the step delay and time-out to default control, so
    // the two groups swap places. Smart control and the inactive time are never hidden here.
    for (const char* name : {"defaultProgram", "startProgram", "endProgram"})
        entry(QString::fromLatin1(name))->setVisible(programMode);
    entry(QStringLiteral("stepDelay"))->setVisible(!programMode);
    entry(QStringLiteral("stepDelay"))->setLabel(pixelDuration(p.stepDelay));
    entry(QStringLiteral("timeout"))->setVisible(!programMode);
    entry(QStringLiteral("timeout"))->setLabel(pixelDuration(p.timeout));
    entry(QStringLiteral("inactive"))->setLabel(pixelDuration(p.deactiveTime));
    // A relay strip has neither brightness nor colour levels, so both entries stay hidden in
    // either mode. Its cards were still built, which is why the colour branch below can run for
    // it.
    const bool levels = !programMode && p.type != PixelType::relay;
    entry(QStringLiteral("absence"))->setVisible(levels);
    entry(QStringLiteral("presence"))->setVisible(levels);
    if (p.type == PixelType::dim) {
        entry(QStringLiteral("absence"))->setLabel(QString::number(p.offBr) + QStringLiteral(" %"));
        entry(QStringLiteral("presence"))->setLabel(QString::number(p.onBr) + QStringLiteral(" %"));
    } else {
        absenceCard_->setColour(QColor::fromRgba(p.offColor));
        presenceCard_->setColour(QColor::fromRgba(p.onColor));
    }
    refreshPrograms();
}

ItemDialog* openPixelDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Pixel>& pixel) {
    // A null strip has to stop here: the constructor dereferences the pointer while building the
    // face.
    if (!pixel) return nullptr;
    return openDialog<PixelDialog>(owner, ctx, pixel);
}

}  // namespace mahal
