/*
 * Turns a board's Wi-Fi replies into a state and draws that state as a page whose entries can join
 * a network. WifiState::apply() merges replies, and WifiStatePage::display() copies the state into
 * the labels and builds one WifiItemView for each network. A pressed entry asks its question in a
 * dialog, and the answer ends in joinWifi(), which looks the board up at that moment and sends the
 * connect command on both roads. Since entries are short-lived, what a dialog needs later is
 * copied into its callback.
 */
#include "ui/settings/wifi_views.h"

#include "core/l10n/texts_settings.h"
#include "core/log/categories.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/settings/settings_parts.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kWifiIcon = 24;
constexpr int kWifiCardIcon = 26;
constexpr int kWifiPasswordLength = 8;
constexpr std::int64_t kWifiWeakest = -100;

QFrame* wifiCard(QWidget* parent, const QString& name) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    // The style is bound to the card's object name, so the background and the rounded corners do
    // not spread to the widgets inside it.
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:10px;}")
                            .arg(name, ThemeManager::css(DialogOverlay::theme().flowMenuColor)));
    return card;
}

QLabel* wifiIconLabel(Icon icon, QWidget* parent, int side = kWifiCardIcon) {
    auto* l = new QLabel(parent);
    l->setPixmap(iconPixmap(icon, DialogOverlay::theme().textColor, side));
    l->setFixedSize(side, side);
    return l;
}
}  // namespace

void sendOnBothRoads(KnxDevice& board, const Command& command) {
    CommandSender::dispatch(board, command, ConnectionMode::Local);
    CommandSender::dispatch(board, command, ConnectionMode::Internet);
}

WifiState WifiState::starting(const QString& statusStart) {
    WifiState s;
    s.statusText = statusStart;
    s.connectedNetwork = say(texts::wifiNotConnected);
    return s;
}

// For example, with networks A and B held, an append reply listing C and a null entry gives A, B,
// C and leaves the connection fields as they were; a reply without append listing only C leaves
// just C. Names are not compared, so a network listed in two merged replies appears twice.
void WifiState::apply(const COMM_SYS_WIFI_INFO& info) {
    // A null entry of the list is no network.
    const auto add = [this, &info] {
        for (const auto& item : info.list)
            if (item) networks.push_back(*item);
    };
    if (info.append) return add();
    // Cleared only past the append return; otherwise a later part of a list would wipe out the
    // earlier ones.
    networks.clear();
    add();
    connected = info.connected;
    statusText = info.mac;
    connectedNetwork = info.ssid;
    // The reply carries a single ssid, which serves both as the connected network's name and as
    // the default one.
    defaultName = info.ssid;
    defaultPass = info.pass;
}

WifiSignalIndicator::WifiSignalIndicator(std::int64_t signal, QWidget* parent) : QWidget(parent), signal_(signal) {
    setFixedSize(sizeHint());
}

// Rounds up in steps of 25 above the weakest signal, so only -100 and below give 0: -99 gives (1 +
// 24) / 25 = 1, -75 still 1, -74 gives 50 / 25 = 2, and 0 gives 124 / 25 = 4. The clamp keeps the
// result within 0 to 4, the number of bands painted.
int WifiSignalIndicator::levelOf(std::int64_t signal) {
    const std::int64_t s = std::clamp<std::int64_t>(signal, kWifiWeakest, 0);
    return int((s - kWifiWeakest + 24) / 25);
}

void WifiSignalIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeManager& t = DialogOverlay::theme();
    const int lit = level();
    // Four bands of a quarter-circle fan opening upwards, from its point at
    // the bottom middle.
    const QPointF centre(width() / 2.0, height() - 2.0);
    // At the size hint's height of 24 a step is 21 / 4 = 5.25 pixels; the outermost arc then
    // reaches about 20.2 pixels above the centre at y = 22 and stays inside the widget.
    const double step = (height() - 3.0) / 4.0;
    for (int band = 0; band < 4; ++band) {
        const QColor c = band < lit ? t.textColor : t.textColor36;
        if (band == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            const double r = step;
            // Qt takes angles in sixteenths of a degree, counted anticlockwise from three o'clock:
            // the band starts at 45 degrees and spans 90, which centres it on the vertical.
            p.drawPie(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
            continue;
        }
        QPen pen(c, step * 0.6);
        // The default square cap would lengthen the arcs past the 90 degree fan.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The radius is the middle of the pen's stroke, which is 0.6 of a step wide: band 1 covers
        // 1.25 to 1.85 steps and band 2 covers 2.25 to 2.85, leaving a gap between the bands.
        const double r = step * (band + 0.55);
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
}

WifiItemView::WifiItemView(UserMessages& messages, WifiItem item, WifiBoardLookup board, QWidget* parent)
    : QPushButton(parent), messages_(messages), item_(std::move(item)), board_(std::move(board)) {
    item_.signal = std::max(item_.signal, kWifiWeakest);
    setObjectName(QStringLiteral("wifiItem"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    const ThemeManager& t = DialogOverlay::theme();
    setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;border-radius:8px;}")
                      .arg(ThemeManager::css(t.flowMenuColor)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    row->setSpacing(m.gap);
    indicator_ = new WifiSignalIndicator(item_.signal, this);
    // The indicator, name and lock let mouse events through, so a click on any of them presses the
    // button beneath.
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(indicator_);
    auto* name = page::plainLabel(item_.ssid, this);
    name->setObjectName(QStringLiteral("wifiItemName"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(name, 1);
    if (item_.isSecure) {
        auto* lock = wifiIconLabel(Icon::lock, this, kWifiIcon);
        lock->setObjectName(QStringLiteral("wifiItemLock"));
        lock->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(lock);
    }
    // Qualified because this class has its own connect(password), which hides QObject::connect by
    // name.
    QObject::connect(this, &QPushButton::clicked, this, &WifiItemView::pressed);
}

namespace {
// Sends nothing when the lookup is empty or finds no board. The board's uid is read from the
// record found now, not from the time the list was built.
void joinWifi(const WifiItem& item, const WifiBoardLookup& lookup, const QString& password) {
    KnxDevice* board = lookup ? lookup() : nullptr;
    if (!board) return;
    sendOnBothRoads(*board, COMM_SYS_WIFI_CONNECT(password, item.ssid, board->uid,
                                                  wifiSecurityCode(WifiSecurity::Auto), 0));
}
}  // namespace

void WifiItemView::pressed() {
    // The list is built again at each scan the board answers: the question
    // belongs to what holds the list, and its answer needs only the network
    // and the board.
    QWidget* owner = DialogStack::lastingOwner(this);
    // Copies the network and the lookup instead of capturing this: the entry may be deleted by a
    // rebuild of the list while its dialog is still open.
    const auto join = [item = item_, board = board_](const QString& pass) { joinWifi(item, board, pass); };
    if (item_.isSecure) {
        // The dialog passes the entered password to join; the text direction is fixed left to
        // right whatever the direction of the interface.
        openDialog<RenameDialog>(owner, messages_, QString(), say(texts::wifiEnterPassword), kWifiPasswordLength, join,
                                 RenameDialog::Options{.textDirection = Qt::LeftToRight});
        return;
    }
    openDialog<ConfirmationDialog>(owner, say(texts::wifiJoinQuestionStart) + item_.ssid + say(texts::wifiJoinQuestionEnd),
                                   [join](bool ok) {
                                       // An open network is joined with an empty password; a
                                       // refusal sends nothing.
                                       if (ok) join(QString());
                                   });
}

void WifiItemView::connect(const QString& password) { joinWifi(item_, board_, password); }

WifiStatePage::WifiStatePage(UserMessages& messages, std::function<void()> edit, QWidget* parent)
    : QWidget(parent), messages_(messages) {
    setObjectName(QStringLiteral("wifiStatePage"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* root = page::column(this, m.gap, QMargins(0, 0, 0, 0));

    auto* defaults = wifiCard(this, QStringLiteral("wifiDefaultCard"));
    auto* dcol = page::column(defaults, m.tight, QMargins(m.gap, m.tight, m.gap, m.gap));
    auto* head = new QHBoxLayout;
    head->addWidget(page::plainLabel(say(texts::wifiDefaultNetwork), defaults, {.bold = true}), 1);
    info_ = settingsIconButton(Icon::info, t.textColor, kWifiIcon, QStringLiteral("wifiDefaultInfo"),
                               say(texts::wifiDefaultNetwork), defaults);
    head->addWidget(info_);
    dcol->addLayout(head);
    auto* drow = new QHBoxLayout;
    drow->addWidget(wifiIconLabel(Icon::wifi, defaults));
    defaultName_ = page::plainLabel(QString(), defaults);
    defaultName_->setObjectName(QStringLiteral("wifiDefaultName"));
    drow->addWidget(defaultName_, 1);
    edit_ = settingsIconButton(Icon::edit, t.textColor, kWifiIcon, QStringLiteral("wifiDefaultEdit"),
                               say(texts::wifiEdit), defaults);
    drow->addWidget(edit_);
    dcol->addLayout(drow);
    root->addWidget(defaults);
    QObject::connect(info_, &QPushButton::clicked, this, [this] {
        openDialog<DetailsDialog>(this, say(texts::wifiDefaultNetwork), say(texts::wifiDefaultNetworkInfo));
    });
    // The callback may be an empty function, and calling one would throw, hence the test before
    // the call.
    QObject::connect(edit_, &QPushButton::clicked, this, [edit = std::move(edit)] {
        if (edit) edit();
    });

    auto* status = wifiCard(this, QStringLiteral("wifiStatusCard"));
    auto* srow = new QHBoxLayout(status);
    srow->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    srow->addWidget(wifiIconLabel(Icon::wifi_tethering, status));
    status_ = page::plainLabel(QString(), status);
    status_->setObjectName(QStringLiteral("wifiStatusText"));
    srow->addWidget(status_, 1);
    networkIcon_ = wifiIconLabel(Icon::wifi_off, status);
    networkIcon_->setObjectName(QStringLiteral("wifiConnectedIcon"));
    srow->addWidget(networkIcon_);
    network_ = page::plainLabel(QString(), status);
    network_->setObjectName(QStringLiteral("wifiConnectedNetwork"));
    srow->addWidget(network_, 1);
    root->addWidget(status);

    auto* caption = page::plainLabel(say(texts::wifiNetworksList), this, {.bold = true, .align = Qt::AlignHCenter});
    caption->setObjectName(QStringLiteral("wifiNetworksCaption"));
    root->addWidget(caption);
    // The entries go into a scrolling body, so a long list does not push the two cards out of
    // view.
    QWidget* body = page::scrollBody(root, QStringLiteral("wifiNetworks"));
    body->setStyleSheet(QStringLiteral("#wifiNetworks{background:transparent;}"));
    list_ = page::column(body, m.tight, QMargins());
}

// Can be called repeatedly: the labels are overwritten and the list is rebuilt from nothing, so
// pointers to entries obtained earlier must not be kept across a call.
void WifiStatePage::display(const WifiState& state, const WifiBoardLookup& board) {
    defaultName_->setText(state.defaultName);
    status_->setText(state.statusText);
    network_->setText(state.connectedNetwork);
    networkIcon_->setPixmap(
        iconPixmap(state.connected ? Icon::wifi : Icon::wifi_off, DialogOverlay::theme().textColor, kWifiCardIcon));
    networkIcon_->setProperty("connected", state.connected);
    // Without this, each call would add its entries and one more stretch after those of the call
    // before.
    emptyLayout(list_);
    for (const WifiItem& item : state.networks)
        list_->addWidget(new WifiItemView(messages_, item, board, list_->parentWidget()));
    // The stretch takes up the spare height below the entries, which keeps a short list at the
    // top.
    list_->addStretch(1);
}

// The closing stretch has no widget, so the cast yields null and it is skipped; hidden entries are
// left out as well.
std::vector<WifiItemView*> WifiStatePage::entries() const {
    std::vector<WifiItemView*> out;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* v = qobject_cast<WifiItemView*>(list_->itemAt(i)->widget()); v && !v->isHidden()) out.push_back(v);
    return out;
}

}  // namespace mahal
