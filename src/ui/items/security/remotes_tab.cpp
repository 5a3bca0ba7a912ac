/*
 * Lists the panel's remotes as cards and runs the dialog that learns a new one. The page rebuilds
 * its cards from the panel in refresh() and sends its requests through logged(). The dialog is a
 * small state machine: its constructor starts the learning and subscribes to captured presses,
 * captured() checks each press and moves step_ forward while filling remote_, and store() names
 * the result and sends it. Whatever closes the dialog leads to endLearning(), where ended_ decides
 * whether the learning still has to be cancelled. Handlers find the panel again by its ids, since
 * time passes between them.
 */
#include "ui/items/security/remotes_tab.h"

#include "core/clock.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_security.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "services/managers/remote_management.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/security/security_pages.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTransform>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {

// How long one key press keeps its indicator rocking, in the milliseconds of Clock::nowMs().
constexpr qint64 kTestMs = 1000;
constexpr int kTurnMs = 600;

// A panel without a building counts as not recording.
bool recording(const Security& panel) {
    const Building* b = panel.getBuilding();
    return b && b->scenarioMode;
}

// Runs send at once and turns a std::exception into a warning with the panel's id and the words in
// what. The callers are mostly Qt slots, and an exception must not travel out of a slot through
// Qt's event handling.
template <typename F>
void logged(const char* what, const Security& panel, F&& send) {
    try {
        send();
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsSecurity) << "panel" << panel.id << what << "not sent:" << e.what();
    }
}

}  // namespace

// ---- the page ----

RemotesTab::RemotesTab(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId, QWidget* parent)
    : SecurityPage(parent), ctx_(ctx), buildingId_(buildingId), panelId_(panelId) {
    setObjectName(QStringLiteral("securityRemotesTab"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.gap, QMargins());
    auto* card = new SecurityCard(QStringLiteral("securityRemotesCard"), this);
    auto* row = securityHeaderRow(card);
    refresh_ = page::barButton(lineIcon(LineIcon::sync, t.textColor, m.iconButton), QString(),
                               QStringLiteral("securityRemotesRefresh"), card);
    row->addWidget(refresh_);
    row->addWidget(page::plainLabel(say(texts::securityRemotes), card,
                                    {.points = m.subtitlePt, .color = t.textColor, .align = Qt::AlignCenter}),
                   1);
    add_ = securityAddButton(QStringLiteral("securityAddRemote"), card);
    row->addWidget(add_);
    col->addWidget(card);
    listBody_ = page::scrollBody(col, QStringLiteral("securityRemotesList"));
    list_ = page::column(listBody_, m.gap / 2, QMargins());
    // Cards are inserted ahead of this stretch, so they stay at the top of the list.
    list_->addStretch(1);
    // The cards' height follows from this widget's width, so its resizes are watched in
    // eventFilter().
    listBody_->installEventFilter(this);

    // One full turn of the icon per refresh.
    turning_ = new QVariantAnimation(this);
    turning_->setStartValue(0);
    turning_->setEndValue(360);
    turning_->setDuration(kTurnMs);
    connect(turning_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The end value 360 becomes 0, so the last frame shows the icon upright; 270 stays 270.
        turn_ = v.toInt() % 360;
        // Each frame starts from a fresh icon and not from the last turned one, so the blur of
        // repeated rotation does not add up.
        const QPixmap icon = lineIcon(LineIcon::sync, DialogOverlay::theme().textColor, m.iconButton).pixmap(m.iconButton);
        QPixmap turned(icon.size());
        turned.fill(Qt::transparent);
        QPainter p(&turned);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Rotation is about the origin: the origin is moved to the icon's centre, turned, and
        // moved back before drawing.
        p.translate(icon.width() / 2.0, icon.height() / 2.0);
        p.rotate(turn_);
        p.translate(-icon.width() / 2.0, -icon.height() / 2.0);
        p.drawPixmap(0, 0, icon);
        // The painter has to finish before the pixmap it paints on is handed to the icon.
        p.end();
        refresh_->setIcon(QIcon(turned));
    });
    connect(turning_, &QVariantAnimation::finished, this, [this] { turn_ = 0; });

    connect(refresh_, &QPushButton::clicked, this, [this] {
        auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
        // The button is hidden while a scene is recorded, but only as of the last refresh(), so
        // the state is asked again at the click.
        if (!panel || recording(*panel)) return;
        // start() does nothing on a running animation; stopping first lets a second click begin
        // the turn again from 0.
        turning_->stop();
        turning_->start();
        logged("remotes request", *panel, [&] { panel->getRemotes(); });
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
        if (!panel || recording(*panel)) return;
        openDialog<RemoteAddDialog>(this, ctx_, buildingId_, panelId_);
    });
    refresh();
}

void RemotesTab::refresh() {
    // The old cards are hidden now and deleted from the event loop, as the refresh may have been
    // set off by a signal from one of them.
    for (Card& c : cards_) {
        list_->removeWidget(c.card);
        c.card->hide();
        c.card->deleteLater();
    }
    cards_.clear();
    auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    if (!panel) return;
    // Decided once per refresh for the two header buttons and every delete button, so they appear
    // and vanish together.
    const bool offered = !recording(*panel);
    refresh_->setVisible(offered);
    add_->setVisible(offered);
    const ThemeManager& t = DialogOverlay::theme();
    int at = 0;
    for (const SecurityRemote& r : panel->remotes) {
        Card c;
        c.card = new SecurityCard(QStringLiteral("securityRemote%1").arg(at), listBody_);
        auto* line = securityHeaderRow(c.card);
        c.remove = page::barButton(lineIcon(LineIcon::trash, t.errorColor, m.iconButton), QString(),
                                   QStringLiteral("securityRemoteDelete%1").arg(at), c.card);
        c.remove->setVisible(offered);
        line->addWidget(c.remove);
        c.name = new FitLabel(r.name, 20, c.card);
        c.name->setObjectName(QStringLiteral("securityRemoteName%1").arg(at));
        line->addWidget(c.name, 1);
        // A copy, because the panel's list may be replaced while the question is open, and a
        // reference into it would dangle.
        const SecurityRemote remote = r;
        connect(c.remove, &QPushButton::clicked, this, [this, remote] {
            // The answer comes later, when this page may be gone; the guarded pointer then reads
            // null and nothing is sent.
            QPointer<RemotesTab> self(this);
            openDialog<ConfirmationDialog>(this, say(texts::securityDeleteRemote), [self, remote](bool ok) {
                if (!ok || !self) return;
                // Looked up at the time of the answer, since the panel found when the card was
                // built may have been replaced by then.
                auto panel = findSecurityPanel(*self->ctx_.engine.session, self->buildingId_, self->panelId_);
                if (panel) logged("remote deletion", *panel, [&] { panel->removeRemote(remote); });
            });
        });
        list_->insertWidget(at++, c.card);
        cards_.push_back(c);
    }
    // New cards get their height here, because a resize event comes only when the list's size
    // changes.
    fitCardHeights();
}

bool RemotesTab::eventFilter(QObject* watched, QEvent* e) {
    // The event is only observed: it goes on to the base class, and the list still handles its own
    // resize.
    if (watched == listBody_ && e->type() == QEvent::Resize) fitCardHeights();
    return SecurityPage::eventFilter(watched, e);
}

void RemotesTab::fitCardHeights() {
    // A list 400 wide gives cards 80 high; one 200 wide would give 40 and gets the minimum of 44.
    const int height = std::max(44, listBody_->width() / 5);
    for (const Card& c : cards_) c.card->setFixedHeight(height);
}

// ---- the test's indicators ----

RockingIndicator::RockingIndicator(const QString& name, ImagesList picture, const QString& text, QWidget* parent)
    : QPushButton(text, parent), picture_(picture) {
    setObjectName(name);
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    swing_.setInterval(100);
    connect(&swing_, &QTimer::timeout, this, [this] {
        // Swaps between the two tilts; only setRocking() brings the angle back to 0.
        angle_ = angle_ > 0 ? -2 : 2;
        update();
    });
}

QSize RockingIndicator::sizeHint() const { return {160, 50}; }

void RockingIndicator::setRocking(bool rocking) {
    // Needed for the swing to work at all: tick() calls this every 50 ms, and restarting the 100
    // ms timer each time would keep it from ever firing.
    if (rocking == rocking_) return;
    rocking_ = rocking;
    if (rocking) {
        // Tilted from the first frame: 2 degrees at once, -2 after 100 ms, 2 again after 200 ms.
        angle_ = 2;
        swing_.start();
    } else {
        swing_.stop();
        angle_ = 0;
    }
    update();
}

// Draws the whole button itself, without the base class, so that box, picture and text tilt
// together about the centre.
void RockingIndicator::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle_);
    p.translate(-width() / 2.0, -height() / 2.0);
    // The margin leaves room for the tilt. At 160 × 50 a corner of the box lies 76 across and 21
    // down from the centre; 2 degrees bring it to about 23.6 down, within the 25 available.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(t.flowMenuColor);
    p.drawRoundedRect(box, m.gap, m.gap);
    const int side = 35;
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    const int whole = side + m.gap + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Picture, gap and text are centred as one block. With a width of 160, a gap of 8 and a text
    // 57 wide the block is 100 and starts at 30: picture at 30 and words at 73, or, from right to
    // left, words at 30 and picture at 95.
    int x = int((width() - whole) / 2.0);
    const QRect picture(rtl ? x + textWidth + m.gap : x, (height() - side) / 2, side, side);
    p.drawPixmap(picture, imagePixmap(picture_, QSize(side, side)));
    const QRect words(rtl ? x : x + side + m.gap, 0, textWidth, height());
    p.setPen(t.textColor);
    p.drawText(words, Qt::AlignCenter, text());
}

// ---- the learning ----

QSize RemoteAddDialog::dialogSize(QSize window) {
    return {std::min(window.width(), 250), std::min(window.height(), 350)};
}

RemoteAddDialog::RemoteAddDialog(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId)
    : BaseDialogStructure(
          {.title = say(texts::securityAddRemote), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx), buildingId_(buildingId), panelId_(panelId) {
    setObjectName(QStringLiteral("remoteAddDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    activation_ = new RockingIndicator(QStringLiteral("remoteActivation"), ImagesList::GreenShield,
                                       say(texts::securityActivation), content());
    deactivation_ = new RockingIndicator(QStringLiteral("remoteDeactivation"), ImagesList::RedShield,
                                         say(texts::securityDeactivation), content());
    col->addWidget(activation_);
    col->addWidget(deactivation_);
    instruction_ = page::plainLabel(QString(), content(), {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    instruction_->setObjectName(QStringLiteral("remoteInstruction"));
    col->addWidget(instruction_, 1);
    auto* buttons = new QHBoxLayout;
    ok_ = page::primaryButton(t, say(texts::securityRemoteOk), content());
    ok_->setObjectName(QStringLiteral("remoteOk"));
    cancel_ = page::button(t, say(texts::securityRemoteCancel), content());
    cancel_->setObjectName(QStringLiteral("remoteCancel"));
    buttons->addWidget(ok_, 1);
    buttons->addWidget(cancel_, 1);
    col->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &RemoteAddDialog::store);
    connect(cancel_, &QPushButton::clicked, this, [this] { closeThen({}); });
    // However the dialog closes, learning ends unless the remote was stored.
    connect(this, &DialogOverlay::closed, this, &RemoteAddDialog::endLearning);

    // A test's end is noticed at the first tick after it, so the rocking may last up to about 50
    // ms longer than the second.
    testTimer_.setInterval(50);
    connect(&testTimer_, &QTimer::timeout, this, &RemoteAddDialog::tick);

    if (auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_))
        logged("learning", *panel, [&] { panel->enableLearn(1); });
    // The handler holds a plain this, so it must not outlive the dialog; endLearning() clears it
    // on closing.
    ctx_.engine.services->remoteManagement.onRemoteCaptured.set(
        this, [this](const KnxDevice& board, const Json& press) { captured(board, press); });
    showStep();
}

void RemoteAddDialog::showStep() {
    // Indexed by step_, so the order must stay that of the enum: Enable, Disable, Finish.
    static constexpr const Tr* instructions[] = {&texts::securityPressEnable, &texts::securityPressDisable,
                                                 &texts::securityConfirmRemote};
    instruction_->setText(say(*instructions[int(step_)]));
    const bool finish = step_ == Step::Finish;
    activation_->setVisible(finish);
    deactivation_->setVisible(finish);
    ok_->setVisible(finish);
    // Before the last step both test flags are 0, so these calls leave the hidden indicators at
    // rest.
    activation_->setRocking(enableTest());
    deactivation_->setRocking(disableTest());
}

void RemoteAddDialog::captured(const KnxDevice& board, const Json& press) {
    auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    if (!panel || !isOpen()) return;
    // The panel's own board does the learning; other boards' presses are not its.
    const KnxDevice* own = panel->getDevice();
    if (!own || own->id != board.id) return;
    if (!press.is_object()) return;
    const auto code = press.find("code");
    const auto key = press.find("key");
    // A press without both integers is dropped without a message, and so is a zero code or key
    // below; get() is reached only with the type already checked.
    if (code == press.end() || key == press.end() || !code->is_number_integer() || !key->is_number_integer()) return;
    const std::int64_t c = code->get<std::int64_t>();
    const std::int64_t k = key->get<std::int64_t>();
    if (c == 0 || k == 0) return;
    // Gives back nothing, so "return warn(...)" shows the message and leaves captured() with the
    // step unchanged.
    auto warn = [this](const Tr& text) { ctx_.engine.messages->display(say(texts::warning), say(text)); };
    // The code is compared before the keys, so a press from a remote already stored is reported as
    // a known remote and not as a known key.
    for (const SecurityRemote& r : panel->remotes)
        if (r.code == c) return warn(texts::securityRemoteKnown);
    for (const SecurityRemote& r : panel->remotes)
        if (r.enableKey == k || r.disableKey == k) return warn(texts::securityKeyKnown);
    switch (step_) {
    case Step::Enable:
        remote_.code = c;
        remote_.enableKey = k;
        step_ = Step::Disable;
        break;
    case Step::Disable:
        // After code 7 with key 3, a press of 7 and 3 is refused as a known key, 9 and 4 as
        // another remote, and 7 and 4 completes the pair. The key is tested first, so 9 and 3 also
        // counts as a known key.
        if (k == remote_.enableKey) return warn(texts::securityKeyKnown);
        if (c != remote_.code) return warn(texts::securitySameRemote);
        remote_.disableKey = k;
        step_ = Step::Finish;
        break;
    case Step::Finish:
        // In the test, presses from another remote or of a third key are passed over silently.
        if (c != remote_.code) return;
        // A second press within the second does not lengthen it.
        if (k == remote_.enableKey) {
            // A press at 10000 sets the end to 11000; one at 10400 leaves it there, and one after
            // the flag is cleared starts a new second.
            if (!enableTest()) enableTestUntil_ = Clock::nowMs() + kTestMs;
        } else if (k == remote_.disableKey) {
            if (!disableTest()) disableTestUntil_ = Clock::nowMs() + kTestMs;
        } else {
            return;
        }
        testTimer_.start();
        break;
    }
    showStep();
}

void RemoteAddDialog::tick() {
    const qint64 now = Clock::nowMs();
    // Zero means that no test is running, which is what enableTest() and disableTest() read. The
    // two ends are independent, so both indicators can rock at once.
    if (enableTestUntil_ > 0 && now >= enableTestUntil_) enableTestUntil_ = 0;
    if (disableTestUntil_ > 0 && now >= disableTestUntil_) disableTestUntil_ = 0;
    // The timer runs only while a test does; the next accepted test press starts it again.
    if (!enableTest() && !disableTest()) testTimer_.stop();
    activation_->setRocking(enableTest());
    deactivation_->setRocking(disableTest());
}

void RemoteAddDialog::store() {
    if (step_ != Step::Finish) return;
    auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    if (!panel) return;
    // The suggested name counts on from the list: with 2 remotes stored it ends in 3.
    const QString proposal = say(texts::securityRemotePrefix) + QString::number(panel->remotes.size() + 1);
    QPointer<RemoteAddDialog> self(this);
    // The name arrives after store() has returned, so the callback checks that the dialog still
    // exists and looks the panel up again.
    auto* name = openDialog<RenameDialog>(this, proposal, say(texts::securityRemoteName), 0, [self](const QString& text) {
        if (!self) return;
        auto panel = findSecurityPanel(*self->ctx_.engine.session, self->buildingId_, self->panelId_);
        if (!panel) return;
        self->remote_.name = text;
        logged("remote", *panel, [&] { panel->setRemote(self->remote_); });
        self->ended_ = true;  // storing ended the learning
        // Closing leads to endLearning(), so ended_ has to be set before this call, or the
        // learning would be cancelled after the remote was sent.
        self->closeThen({});
    });
    if (name) name->setDismissible(false);
}

void RemoteAddDialog::endLearning() {
    // Cleared before the test of ended_, so the subscription goes in either case, stored or not.
    ctx_.engine.services->remoteManagement.onRemoteCaptured.clear();
    testTimer_.stop();
    if (ended_) return;
    // Set before the cancel request, so a second call sends nothing more.
    ended_ = true;
    if (auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_))
        logged("end of learning", *panel, [&] { panel->cancelLearn(); });
}

}  // namespace mahal
