/*
 * Keeps two time readings, one from the server and one from the building's main board, and sets
 * the board from the server's. fillClocks asks both: the server's reply comes back to its
 * callback, the board's comes in by signal to onBoardTime. Each stores its value in the tab and
 * asks the dialog to rebuild, and refreshPage hands the stored values to ClockTabMain::display.
 * synchronize reads the server again, sends that time to the board and queues a later question in
 * askAt_, which the timer-driven tick sends. stopListening cuts the signal and drops the queue.
 */
#include "ui/settings/clock_tab.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/texts_settings.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "protocol/commands/sys/system_commands.h"
#include "services/account_client.h"
#include "services/service_manager.h"
#include "ui/settings/settings_parts.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/analog_clock.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/turning_icon.h"
#include "ui/widgets/dialog_stack.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kClockSyncIcon = 30;
constexpr int kClockNotAvailablePx = 20;
constexpr int kClockSide = 170;

// Six integers of obj under the keys, or none.
std::optional<QDateTime> clockDateTimeOf(const Json& obj, const char* const (&keys)[6], int yearOffset) {
    // The keys stand in the order year, month, day, hour, minute, second. One missing key, or one
    // value that is not an integer (12.0 or a string), gives up the whole answer.
    if (!obj.is_object()) return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        const auto it = obj.find(keys[i]);
        if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
        const auto n = it->get<std::int64_t>();
        // Checked while the number is still 64 bits wide, so neither the cast to int nor the year
        // offset added below can overflow.
        if (n < -100000 || n > 100000) return std::nullopt;
        v[i] = int(n);
    }
    // A source that sends short years needs the offset: 24 with 2000 becomes 2024. The server's
    // year is taken as it comes, with an offset of 0.
    const QDateTime t(QDate(v[0] + yearOffset, v[1], v[2]), QTime(v[3], v[4], v[5]));
    if (!t.isValid()) return std::nullopt;
    return t;
}
}  // namespace

ClockTab::ClockTab(std::int64_t buildingId, SettingsTabHost& dialog)
    : SettingsTab(buildingId, dialog), serverClock_(Clock::now()), timer_(new QTimer(this)) {
    // The connection is kept so that stopListening can cut just this one. It is made before
    // fillClocks sends the first request, so the answer finds a listener.
    listening_ = connect(&dialog.context().engine.services->authenticationManagement,
                         &AuthenticationManagement::boardTimeReceived, this, &ClockTab::onBoardTime);
    connect(dialog.overlay(), &DialogOverlay::closed, this, &ClockTab::stopListening);
    // Only the interval is set here; the timer stays idle until synchronize has queued a request.
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &ClockTab::tick);
    fillClocks();
}

ClockTab::~ClockTab() { stopListening(); }

// Runs when the overlay closes and again from the destructor. The second run finds the connection
// cut, the queue empty and the timer stopped, and changes nothing.
void ClockTab::stopListening() {
    disconnect(listening_);
    askAt_.clear();
    timer_->stop();
}

QString ClockTab::title() const { return say(texts::settingsClockTitle); }

QList<QWidget*> ClockTab::barControls(QWidget* parent) {
    // Without a board time there is no button. The first good answer in onBoardTime sets
    // deviceClock_ and asks for the rebuild that can bring it in.
    if (!deviceClock_) return {};
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(say(texts::clockSynchronize), parent);
    b->setObjectName(QStringLiteral("clockSynchronize"));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;padding:2px %2px 2px 2px;}")
                         .arg(ThemeManager::css(t.textColor))
                         .arg(10));
    // The icon follows the dialog's rotation controller, the same animation that synchronize
    // restarts on a press.
    turnIconWith(b, iconIcon(Icon::autorenew, t.textColor, kClockSyncIcon), kClockSyncIcon, dialog().rotationController());
    connect(b, &QPushButton::clicked, this, &ClockTab::synchronize);
    return {b};
}

QWidget* ClockTab::mainPage(QWidget* parent) {
    // The parent owns the page. page_ is a QPointer, so it turns null when the page is deleted,
    // and refreshPage then does nothing.
    page_ = new ClockTabMain(parent);
    return page_;
}

void ClockTab::refreshPage() {
    if (page_) page_->display(serverClockUnknown_, serverClock_, deviceClock_);
}

void ClockTab::fillClocks(std::function<void()> done) {
    Building* b = building();
    // Nothing is waited for here: the board's answer reaches onBoardTime by itself, before or
    // after the server's. Without a main board only the server is asked.
    if (KnxDevice* main = b ? b->getDevice() : nullptr) CommandSender::dispatch(*main, COMM_SYS_GET_TIME());
    ApiManager api = account().request(Urls::information, /*withToken=*/false);
    QPointer<ClockTab> self(this);
    api.connect([self, done = std::move(done)](const QString& reply) {
        // The reply may come after the tab is gone; then done is not run either.
        if (!self) return;
        static const char* const keys[6] = {"year", "month", "day", "hour", "minute", "second"};
        std::optional<QDateTime> t;
        if (const auto j = parseJson(reply); j && j->is_object() && j->contains("time"))
            t = clockDateTimeOf((*j)["time"], keys, 0);
        self->serverClockUnknown_ = !t;
        // A failed or malformed reply falls back to the computer's clock, and serverClockUnknown_
        // records that. serverClock_ therefore holds a usable time in both cases, which
        // synchronize relies on.
        self->serverClock_ = t ? *t : Clock::now();
        self->dialog().rebuild();
        if (done) done();
    });
}

void ClockTab::synchronize() {
    if (QVariantAnimation* turn = dialog().rotationController()) {
        // Starting a running animation does nothing, so it is stopped first to make a second press
        // turn the icon from the beginning.
        turn->stop();
        turn->start();
    }
    QPointer<ClockTab> self(this);
    // The board is set inside the callback because serverClock_ is fresh only once fillClocks has
    // its reply.
    fillClocks([self] {
        if (!self) return;
        Building* b = self->building();
        KnxDevice* main = b ? b->getDevice() : nullptr;
        if (!main) return sayFailed(*self->context().engine.messages, texts::noMainBoard);
        CommandSender::dispatch(*main, COMM_SYS_SET_TIME(self->serverClock_));
        // The timer looks every 250 ms, so the question goes out at the first tick at or after
        // 2000 ms. Two quick presses queue two entries.
        self->askAt_.push_back(Clock::nowMs() + kAskAgainMs);
        self->timer_->start();
    });
    dialog().rebuild();
}

void ClockTab::tick() {
    const qint64 now = Clock::nowMs();
    // Entries still waiting move to the front and the due ones to the back, where they are counted
    // and cut off. With now at 5000, a queue of 4900 and 6000 keeps 6000 and sends one request.
    const auto due = std::partition(askAt_.begin(), askAt_.end(), [now](qint64 at) { return at > now; });
    const auto count = std::distance(due, askAt_.end());
    askAt_.erase(due, askAt_.end());
    if (askAt_.empty()) timer_->stop();
    Building* b = building();
    KnxDevice* main = b ? b->getDevice() : nullptr;
    // Due entries are already removed at this point, so without a main board they are dropped and
    // not tried again.
    for (std::ptrdiff_t i = 0; main && i < count; ++i) CommandSender::dispatch(*main, COMM_SYS_GET_TIME());
}

void ClockTab::onBoardTime(const QString& uid, const Json& reply) {
    Building* b = building();
    const KnxDevice* main = b ? b->getDevice() : nullptr;
    // Another board's clock is not this building's.
    if (!main || main->uid != uid) return;
    static const char* const keys[6] = {"year", "month", "date", "hour", "minutes", "seconds"};
    // The board names its fields differently from the server (date and minutes, not day and
    // minute) and counts its years from 2000.
    const auto t = reply.is_object() && reply.contains("time") ? clockDateTimeOf(reply["time"], keys, 2000) : std::nullopt;
    // A malformed answer leaves the last good deviceClock_ in place.
    if (!t) {
        qCInfo(lcUiDialogs) << "clock tab: a time answer without a whole time";
        return;
    }
    deviceClock_ = *t;
    dialog().rebuild();
}

ClockTabMain::ClockTabMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("clockTabMain"));
    panels_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    panels_->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    panels_->setSpacing(m.gap);
    // A panel: its title right over its clock, the pair in the panel's middle.
    auto panel = [this](const QString& title, QLabel*& titleLabel) {
        // The stretch added first and the one each caller adds after its clock share the spare
        // height, which centres the pair. The caller must add that closing stretch itself.
        auto* box = new QWidget(this);
        auto* col = page::column(box, m.tight, QMargins());
        col->addStretch(1);
        titleLabel = page::plainLabel(title, box, {.bold = true, .align = Qt::AlignCenter});
        col->addWidget(titleLabel);
        panels_->addWidget(box, 1);
        return col;
    };
    // Only the server's title is kept as a member, since display changes its text; this one stays
    // as it is set here.
    QLabel* deviceTitle = nullptr;
    QVBoxLayout* s = panel(say(texts::serverTime), serverTitle_);
    serverTitle_->setObjectName(QStringLiteral("serverClockTitle"));
    server_ = new AnalogClock(this);
    server_->setObjectName(QStringLiteral("serverClock"));
    server_->setFixedSize(kClockSide, kClockSide);
    s->addWidget(server_, 0, Qt::AlignHCenter);
    s->addStretch(1);
    QVBoxLayout* d = panel(say(texts::deviceTime), deviceTitle);
    deviceTitle->setObjectName(QStringLiteral("deviceClockTitle"));
    device_ = new AnalogClock(this);
    device_->setObjectName(QStringLiteral("deviceClock"));
    device_->setFixedSize(kClockSide, kClockSide);
    d->addWidget(device_, 0, Qt::AlignHCenter);
    notAvailable_ = page::plainLabel(say(texts::deviceNotAvailable), this, {.align = Qt::AlignCenter, .wrap = true});
    notAvailable_->setObjectName(QStringLiteral("deviceNotAvailable"));
    QFont f = notAvailable_->font();
    f.setPixelSize(kClockNotAvailablePx);
    notAvailable_->setFont(f);
    // As high as the clock it stands in for, so the panel does not jump when display swaps the
    // two.
    notAvailable_->setFixedHeight(kClockSide);
    d->addWidget(notAvailable_);
    d->addStretch(1);
    display(true, Clock::now(), std::nullopt);
}

void ClockTabMain::display(bool serverUnknown, const QDateTime& server, const std::optional<QDateTime>& device) {
    const ThemeManager& t = DialogOverlay::theme();
    // A space blanks the title without hiding the label, so it keeps its place above the clock.
    serverTitle_->setText(serverUnknown ? QStringLiteral(" ") : say(texts::serverTime));
    // A change from unknown to known also restarts the clock, even at an equal time, because the
    // colour is passed in start.
    if (shownServer_ != server || shownUnknown_ != serverUnknown)
        server_->start(server, serverUnknown ? t.clockServerUnknown : t.clockServerKnown);
    shownServer_ = server;
    shownUnknown_ = serverUnknown;
    device_->setVisible(device.has_value());
    notAvailable_->setVisible(!device.has_value());
    // Each start passes the time as it was read, not the time now, so a refresh with an unchanged
    // value must not start the clock again.
    if (device && shownDevice_ != device) device_->start(*device, t.clockDevice);
    shownDevice_ = device;
}

void ClockTabMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QWidget* w = window();
    // The shape of the whole window decides, not that of this page. A square window counts as
    // portrait.
    const bool landscape = w && w->width() > w->height();
    panels_->setDirection(landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

}  // namespace mahal
