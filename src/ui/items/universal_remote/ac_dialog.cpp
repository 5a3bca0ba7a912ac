/*
 * Builds an air conditioner page and turns its controls into codes for the transmitter. The
 * constructor settles the mode, takes a starting state, builds the widgets, and then hooks the
 * transmitter's replies and asks for the current state. From then on the state fields are the one
 * source: controls and applyState change them, and redraw copies them to the display. In multi
 * mode a control searches through codeFor and sends through sendMulti; in single mode it takes a
 * code from the remote's record and goes through sendSingle, which starts the busy time. The
 * transmitter pointer can be null, so the sending paths check it first.
 */
#include "ui/items/universal_remote/ac_dialog.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/texts_ac_remote.h"
#include "core/l10n/texts_remotes.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "services/user_messages.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/universal_remote/ac_remote_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_progress_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/context/openers.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {
namespace {

using theme_metrics::m;
using l10n_short::say;

constexpr int kAcDisplaySide = 250;
constexpr int kAcRoundButton = 60;
constexpr int kAcPresetButton = 50;
constexpr int kAcButtonTextPx = 20;

// In single mode the board's numbers are stored unchecked, so drawing needs a fallback: an index
// outside the table shows as an unknown mode or as automatic fan speed.
ACMode acModeOf(std::int64_t index) { return acModeAt(index).value_or(ACMode::unknown); }
ACFan acFanOf(std::int64_t index) { return acFanAt(index).value_or(ACFan::auto_); }

}  // namespace

void openACPage(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building, QWidget* owner) {
    if (!owner || !remote || !ctx.router) return;
    // The transmitter may be missing from the building; the page still opens then and shows a
    // message instead of its controls.
    UniversalRemote* item = remote->getRemote(building);
    // Pages lie under the dialogs: the region pop-up the tile was in goes.
    DialogStack::of(owner)->closeAll();
    ctx.router->push(ACDialog::kName, new ACDialog(ctx, item, remote, building, ctx.router));
}

// An acButtons value that is missing, not an array, or empty means single mode.
bool ACDialog::isMultiMode(const URRemote& remote) { return remote.acButtons.is_array() && !remote.acButtons.empty(); }

// The remote must not be null. Its mode is read from remote_, not from the parameter, which has
// already been moved from; this relies on remote_ being declared before multi_.
ACDialog::ACDialog(ShellContext& ctx, UniversalRemote* item, std::shared_ptr<URRemote> remote, Building& building,
                   QWidget* parent)
    : QWidget(parent), ctx_(ctx), item_(item), remote_(std::move(remote)), building_(&building),
      multi_(isMultiMode(*remote_)) {
    busyTimer_.setSingleShot(true);
    connect(&busyTimer_, &QTimer::timeout, this, [this] { busyTick(); });
    if (multi_) {
        // Multi mode starts from the state named by one of the remote's own buttons, so that the
        // controls begin at a combination the remote knows. Without a readable name formatOk_
        // turns false, which has to happen before build() chooses between controls and message.
        const auto reference = acReferenceButton(remote_->acButtons);
        const auto state = reference ? decodeACButtonName(*reference) : std::nullopt;
        if (state) {
            swing_ = state->swing;
            mode_ = static_cast<std::int64_t>(state->mode);
            fan_ = static_cast<std::int64_t>(state->fan);
            temp_ = state->temp;
        } else {
            formatOk_ = false;
            qCInfo(lcUiItems) << "air conditioner" << remote_->id << "has no button named by state";
        }
    } else if (remote_->code) {
        mode_ = remote_->code->mode;
        fan_ = remote_->code->fan;
    }
    // The widgets must exist before the handlers are set, because both handlers end in redraw().
    build();
    if (item_) {
        item_->onReply.set(this, [this] { redraw(); });
        item_->sendURRemoteStateRequest(remote_->numericId());
        item_->onAcState.set(this, [this](const Json& ac) { applyState(ac); });
    }
    redraw();
}

ACDialog::~ACDialog() = default;

// Fills the bar and the body. On the message path it returns early and leaves display_,
// bodyLayout_ and the control pointers null, which redraw(), layOut() and presetButton() allow
// for.
void ACDialog::build() {
    const ThemeManager& t = page::theme(ctx_);
    page::setUp(this, QStringLiteral("acPage"), t);
    auto* root = page::column(this, 0, QMargins());
    const auto [bar, row] = page::appBar(this, t, *ctx_.engine.auth);
    row->addWidget(page::backButton(ctx_, bar));
    title_ = page::plainLabel(remote_->name, bar, {.points = m.subtitlePt, .color = t.textColor});
    title_->setObjectName(QStringLiteral("acTitle"));
    row->addWidget(title_, 1);
    progress_ = new URProgressView(item_.data(), bar);
    row->addWidget(progress_);
    root->addWidget(bar);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("acBody"));
    // The body turns with the window rather than holding it wide.
    body_->setMinimumSize(1, 1);
    root->addWidget(body_, 1);
    if (!item_ || (multi_ && !formatOk_)) {
        auto* col = page::column(body_, 0, QMargins(m.blockGap, m.blockGap, m.blockGap, m.blockGap));
        // A missing transmitter takes precedence over an unreadable button format when both apply.
        message_ = page::plainLabel(say(item_ ? texts::acBadFormat : texts::remoteNoItem), body_,
                                    {.points = m.titlePt, .color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
        message_->setObjectName(QStringLiteral("acMessage"));
        col->addWidget(message_, 1);
        return;
    }
    bodyLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, body_);
    bodyLayout_->setContentsMargins(m.blockGap, m.blockGap, m.blockGap, m.blockGap);
    bodyLayout_->setSpacing(m.blockGap);
    display_ = new ACLCDView(ACLCDView::State(), body_);
    display_->setFixedSize(kAcDisplaySide, kAcDisplaySide);
    bodyLayout_->addStretch(1);
    bodyLayout_->addWidget(display_, 0, Qt::AlignCenter);

    auto* controls = new QWidget(body_);
    controls->setObjectName(QStringLiteral("acControls"));
    auto* col = page::column(controls, m.blockGap, QMargins());
    // Makes one fixed-size round key, owned by the controls widget. It captures locals by
    // reference, so it may only be used inside build().
    auto round = [&](const char* name, const QColor& colour, int side) {
        auto* b = new RemoteKeyButton(0, true, colour, controls);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(side, side);
        return b;
    };
    auto* first = new QHBoxLayout();
    first->setSpacing(m.gap);
    minus_ = round("acMinus", t.flowMenuColor, kAcRoundButton);
    minus_->setGlyph(Icon::remove);
    plus_ = round("acPlus", t.flowMenuColor, kAcRoundButton);
    plus_->setGlyph(Icon::add);
    power_ = round("acPower", t.remotePower, kAcRoundButton);
    power_->setGlyph(Icon::power_settings_new);
    auto* tempWord = page::plainLabel(say(texts::acTemp), controls,
                                      {.points = m.titlePt, .color = t.textColor, .align = Qt::AlignCenter});
    tempWord->setObjectName(QStringLiteral("acTempWord"));
    first->addStretch(1);
    first->addWidget(minus_);
    first->addWidget(tempWord);
    first->addWidget(plus_);
    first->addSpacing(m.blockGap);
    first->addWidget(power_);
    first->addStretch(1);
    col->addLayout(first);
    // The flag of keyPressed tells a long press; these three keys ignore it, so a long press acts
    // like a short one.
    connect(minus_, &RemoteKeyButton::keyPressed, this, [this](bool) { temperatureDown(); });
    connect(plus_, &RemoteKeyButton::keyPressed, this, [this](bool) { temperatureUp(); });
    connect(power_, &RemoteKeyButton::keyPressed, this, [this](bool) { powerSwitch(); });

    if (multi_) {
        auto* second = new QHBoxLayout();
        second->setSpacing(m.gap);
        auto text = [&](const Tr& label, const char* name) {
            auto* b = new QPushButton(say(label), controls);
            b->setObjectName(QString::fromLatin1(name));
            t.applyButton(b, ButtonStyle{t.flowMenuColor, t.textColor, m.gap, kAcPresetButton / 2});
            b->setMinimumHeight(kAcPresetButton);
            second->addWidget(b, 1);
            return b;
        };
        modeButton_ = text(texts::acModeButton, "acModeButton");
        swingButton_ = text(texts::acSwingButton, "acSwingButton");
        fanButton_ = text(texts::acFanButton, "acFanButton");
        col->addLayout(second);
        connect(modeButton_, &QPushButton::clicked, this, [this] { modeChange(); });
        connect(swingButton_, &QPushButton::clicked, this, [this] { swingChange(); });
        connect(fanButton_, &QPushButton::clicked, this, [this] { fanChange(); });
    } else {
        // The list gets its full size first because the loops below fill it out of order, starting
        // with number 4 at index 3.
        presets_.assign(8, nullptr);
        // Children 4, 3, 2, 1 and 8, 7, 6, 5 in the text direction.
        for (int line = 0; line < 2; ++line) {
            auto* r = new QHBoxLayout();
            r->setSpacing(m.gap);
            r->addStretch(1);
            for (int k = 4; k >= 1; --k) {
                // The second line with k = 3 gives preset 7, kept at index 6.
                const int n = line * 4 + k;
                auto* b = round("acPreset", t.flowMenuColor, kAcPresetButton);
                b->setProperty("preset", n);
                b->setLabel(QString::number(n), kAcButtonTextPx);
                presets_[std::size_t(n - 1)] = b;
                r->addWidget(b);
                // The number is captured by value, since n is gone once the loop moves on.
                connect(b, &RemoteKeyButton::keyPressed, this, [this, n](bool longPress) {
                    if (longPress) presetLongPress(n);
                    else presetPress(n);
                });
            }
            r->addStretch(1);
            col->addLayout(r);
        }
    }
    bodyLayout_->addWidget(controls, 0, Qt::AlignCenter);
    bodyLayout_->addStretch(1);
    layOut();
}

RemoteKeyButton* ACDialog::presetButton(int n) const {
    // Gives null for a number outside 1 to 8, and for every number in multi mode or on the message
    // page, where presets_ stays empty.
    if (n < 1 || n > int(presets_.size())) return nullptr;
    return presets_[std::size_t(n - 1)];
}

bool ACDialog::sideBySide() const {
    return bodyLayout_ && bodyLayout_->direction() == QBoxLayout::LeftToRight;
}

void ACDialog::layOut() {
    if (!bodyLayout_) return;
    // The window's shape decides, not the page's own, which the bar and layout may distort; a page
    // that is itself the window uses its own size. 800 by 600 puts display and controls side by
    // side, while a square window stacks them.
    const QSize s = window() && window() != this ? window()->size() : size();
    bodyLayout_->setDirection(s.width() > s.height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ACDialog::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layOut();
}

void ACDialog::redraw() {
    // Follows the busy flag even when there is no display, so a long press is refused from the
    // start of a send until the redraw that ends it.
    longPressAllowed_ = !busy_;
    if (!display_) return;
    ACLCDView::State s;
    s.fan = acFanOf(fan_);
    s.mode = acModeOf(mode_);
    s.temp = temp_;
    s.off = off_;
    // Single mode has no swing control, so the mark stays dark there.
    s.swing = multi_ && swing_;
    if (item_) s.realTemp = item_->temperature;
    display_->setState(s);
}

// ---- the board's state ----

void ACDialog::applyState(const Json& ac) {
    using namespace json_read;
    try {
        if (!ac.is_object()) return;
        const auto valid = ac.find("valid");
        // A report counts only with a boolean "valid" that is true; otherwise the page keeps its
        // state and is not even redrawn.
        if (valid == ac.end() || !valid->is_boolean() || !valid->get<bool>()) return;
        temp_ = requiredInteger(ac, "temp");
        const std::int64_t mode = requiredInteger(ac, "mode");
        const std::int64_t fan = requiredInteger(ac, "fan");
        if (multi_) {
            // Multi mode needs indexes inside the tables, since codeFor() builds a button name
            // from them and finds nothing for others. The throw ends up in the log line below.
            if (!acModeAt(mode)) throw JsonTypeError("mode: no mode " + std::to_string(mode));
            mode_ = mode;
            if (!acFanAt(fan)) throw JsonTypeError("fan: no fan speed " + std::to_string(fan));
            fan_ = fan;
        } else {
            // In single mode these two only feed the display; sendSingle() takes mode and fan
            // speed from the code record or the preset.
            mode_ = mode;
            fan_ = fan;
        }
        if (presence(ac, "st") == Presence::Present) off_ = !requiredBoolean(ac, "st");
        if (multi_ && presence(ac, "swing") == Presence::Present) swing_ = requiredBoolean(ac, "swing");
        // Read after "st" so that it wins when both are present: "st" true with "on" false leaves
        // the page off.
        if (presence(ac, "on") == Presence::Present) off_ = !requiredBoolean(ac, "on");
    } catch (const std::exception& e) {
        qCInfo(lcUiItems).noquote() << "error remote" << e.what();
    }
    redraw();
}

// ---- multi mode ----

std::optional<std::vector<std::int64_t>> ACDialog::codeFor(bool swing, std::int64_t mode, std::int64_t fan,
                                                           std::int64_t temp) const {
    // No value means that the combination cannot be sent, either because an index is outside its
    // table or because no button carries that name. The multi-mode controls use this as their test
    // before they change any state.
    const auto m = acModeAt(mode);
    const auto f = acFanAt(fan);
    if (!m || !f) return std::nullopt;
    return acButtonCode(remote_->acButtons, acButtonName({swing, *m, *f, temp}));
}

void ACDialog::sendMulti(bool isOff, std::int64_t temp) {
    if (!item_) return;
    std::optional<std::vector<std::int64_t>> code;
    // Switching off prefers the remote's own power button; without one, the code of the current
    // combination is sent, with the state still marked as off.
    if (isOff) code = acButtonCode(remote_->acButtons, QString::fromLatin1(kACPowerButton));
    if (!code) code = codeFor(swing_, mode_, fan_, temp);
    if (!code) return;
    // The whole state travels with the code, not just the value that changed.
    item_->sendCode(*remote_, *code, remote_->isRaw,
                    {.test = false, .ac = true, .remoteId = remote_->numericId(), .fan = fan_, .mode = mode_,
                     .temp = temp, .swing = swing_, .st = isOff ? 0 : 1, .callback = [] {}});
}

void ACDialog::modeChange() {
    if (!multi_) return;
    // Tries the following modes in turn, wrapping past the last. The count is inclusive, so the
    // final candidate is the current mode: if no other has a code, the current one is sent again.
    for (int k = 1; k <= kACModeCount; ++k) {
        const std::int64_t candidate = (mode_ + k) % kACModeCount;
        if (codeFor(swing_, candidate, fan_, temp_)) {
            // Stored at once although the display waits for a report, so a second quick press goes
            // on from the new mode.
            mode_ = candidate;
            sendMulti(off_, temp_);
            return;
        }
    }
}

void ACDialog::fanChange() {
    if (!multi_) return;
    // Stops one short of a full round, unlike modeChange(), so nothing is sent when no other speed
    // has a code. With four speeds and fan_ at 2 the candidates are 3, 0 and 1.
    for (int k = 1; k < kACFanCount; ++k) {
        const std::int64_t candidate = (fan_ + k) % kACFanCount;
        if (codeFor(swing_, mode_, candidate, temp_)) {
            fan_ = candidate;
            sendMulti(off_, temp_);
            return;
        }
    }
}

void ACDialog::swingChange() {
    // The swing flips only if the opposite setting has a code with the same mode, fan speed and
    // temperature.
    if (!multi_ || !codeFor(!swing_, mode_, fan_, temp_)) return;
    swing_ = !swing_;
    sendMulti(off_, temp_);
}

// ---- single mode ----

void ACDialog::setBusy(bool busy) {
    busy_ = busy;
    redraw();
}

void ACDialog::busyTick() {
    // Zero means that no busy time is pending.
    if (busyUntil_ == 0) return;
    const qint64 now = Clock::nowMs();
    if (now < busyUntil_) {
        // The timer and the program's clock can disagree, so an early tick waits for the rest: due
        // at 10000 and woken at 9400, it starts again for 600 ms. The cap keeps one wait within
        // kBusyMs.
        busyTimer_.start(int(std::min<qint64>(busyUntil_ - now, kBusyMs)));
        return;
    }
    busyUntil_ = 0;
    setBusy(false);
}

// Sends one learned code and holds the page busy until the callback or the timeout, whichever
// comes first. Options left empty fall back to the record's fan speed and mode and to the page's
// temperature and power state.
void ACDialog::sendSingle(const std::vector<std::int64_t>& code, SingleSend o) {
    if (!item_) return;
    // Set before sendCode(), so that a callback coming straight from that call still ends the busy
    // state.
    setBusy(true);
    busyTimer_.stop();
    busyUntil_ = Clock::nowMs() + kBusyMs;
    busyTimer_.start(int(kBusyMs));
    // Stands in when the remote has no code record; it must outlive the reference below.
    const ACCode none;
    const ACCode& c = remote_->code ? *remote_->code : none;
    const bool isOff = o.isOff.value_or(off_);
    // The page may be closed before the code has gone, so the callback holds a guarded pointer
    // instead of this.
    QPointer<ACDialog> self(this);
    item_->sendCode(*remote_, code, remote_->isRaw,
                    {.test = o.test, .ac = true, .remoteId = remote_->numericId(), .fan = o.fan.value_or(c.fan),
                     .mode = o.mode.value_or(c.mode), .temp = o.temperature.value_or(temp_), .swing = false,
                     .st = isOff ? 0 : 1, .callback = [self] {
                         if (self) self->setBusy(false);
                     }});
}

void ACDialog::powerSwitch() {
    if (!item_) return;
    if (multi_) {
        off_ = !off_;
        sendMulti(off_, temp_);
        return;
    }
    if (busy_) return;
    off_ = !off_;
    redraw();
    // The power list holds the code for off at 0 and for on at 1. A tap on a running unit makes
    // off_ true and so sends entry 0.
    const std::size_t entry = off_ ? 0 : 1;
    if (remote_->code && remote_->code->power.size() > entry) sendSingle(remote_->code->power[entry], {});
}

void ACDialog::temperatureUp() { stepTemperature(1); }
void ACDialog::temperatureDown() { stepTemperature(-1); }

// Moves the temperature by delta, which must not be 0, or the multi-mode search would not advance.
void ACDialog::stepTemperature(int delta) {
    if (multi_) {
        // The next temperature that has a code, if any.
        for (std::int64_t t = temp_ + delta; t >= kACMinTemp && t <= kACMaxTemp; t += delta)
            if (codeFor(swing_, mode_, fan_, t)) {
                // With codes at 20 and 24 degrees only, a step up from 20 passes 21, 22 and 23 and
                // sends 24. If the range ends first, nothing changes.
                temp_ = t;
                sendMulti(off_, t);
                return;
            }
        return;
    }
    if (busy_ || off_) return;
    // At either end the value stays put and its code is sent again.
    temp_ = std::clamp<std::int64_t>(temp_ + delta, kACMinTemp, kACMaxTemp);
    redraw();
    // The list starts at the lowest temperature: with a minimum of 16, 24 degrees is entry 8.
    const auto index = std::size_t(temp_ - kACMinTemp);
    if (remote_->code && remote_->code->temp.size() > index) sendSingle(remote_->code->temp[index], {});
    else qCInfo(lcUiItems) << "air conditioner" << remote_->id << "has no code for" << temp_ << "degrees";
}

void ACDialog::presetPress(int n) {
    if (multi_ || !item_) return;
    if (remote_->code)
        for (const ACButton& b : remote_->code->buttons)
            if (b.id == n) {
                // A preset brings its own fan speed, mode and temperature and is sent as switched
                // on, whatever off_ says. The busy flag is not checked here.
                sendSingle(b.data, {.fan = b.fan, .mode = b.mode, .temperature = b.temp, .isOff = false, .test = true});
                return;
            }
    // Guests use the presets but do not teach them.
    if (remoteUserIsGuest(*ctx_.engine.session)) {
        ctx_.engine.messages->display(QString(), say(texts::learnNoCode));
        return;
    }
    openPreset(n);
}

void ACDialog::presetLongPress(int n) {
    // Unlike a short press, this opens the dialog for a taught preset too, which is how it can be
    // taught again.
    if (multi_ || !item_ || !longPressAllowed_ || remoteUserIsGuest(*ctx_.engine.session)) return;
    openPreset(n);
}

void ACDialog::openPreset(int n) {
    // Callers must have checked item_, which is dereferenced below. The guarded pointer covers a
    // page that closes before the dialog reports.
    QPointer<ACDialog> self(this);
    openDialog<AddACRemoteButtonDialog>(this, *ctx_.engine.messages, n, *item_, remote_, *building_,
                                        [self](std::shared_ptr<URRemote> saved) {
                                            if (!self || !saved) return;
                                            // Later sends look up their codes in the saved remote,
                                            // so the new preset works without reopening the page.
                                            self->remote_ = std::move(saved);
                                            self->redraw();
                                        });
}

// ---- the shell's table ----

void installAcRemoteScreens(ShellContext& ctx) {
    // The entries capture nothing and get their context with each call, so the table keeps no
    // reference to this function's argument.
    RemoteScreens& screens = ctx.openers.remotes;
    screens.openAcPage = [](ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building,
                            QWidget* owner) { openACPage(ctx, remote, building, owner); };
    screens.openAcEditor = [](ShellContext&, const std::shared_ptr<URRemote>& remote, Building& building,
                              QWidget* owner) {
        if (remote && owner) openDialog<ACEditDialog>(owner, remote->getRemote(building), remote, building);
    };
    screens.createAc = [](ShellContext& ctx, UniversalRemote& transmitter, Building& building, QWidget* owner,
                          std::function<void(std::shared_ptr<URRemote>)> done) {
        createACRemote(ctx, transmitter, building, owner, std::move(done));
    };
}

}  // namespace mahal
