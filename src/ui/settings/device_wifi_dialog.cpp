/*
 * Shows one board's Wi-Fi state and sends it the commands for it. The constructor displays a
 * starting state and asks the board; replies come in through WifiModuleManager to onInfo, which
 * merges them into state_ and displays it again. The dialog holds ids, not board pointers, and
 * board() and mainBoard() look the objects up at each use, because the model may change while the
 * dialog is open. The commands do nothing once their board can no longer be found.
 */
#include "ui/settings/device_wifi_dialog.h"

#include "core/l10n/texts_settings.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/managers/wifi_module_manager.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/turning_icon.h"

#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kDeviceWifiIcon = 26;
constexpr int kDeviceWifiTurnMs = 2000;

// Null when no user is signed in, which the callers pass on as "no board".
Building* deviceWifiBuilding(const Auth& auth, std::int64_t id) {
    User* u = auth.user();
    return u ? u->findBuilding(id) : nullptr;
}
}  // namespace

DeviceWifiDialog::DeviceWifiDialog(Auth& auth, UserMessages& messages, WifiModuleManager& wifi, KnxDevice& board,
                                   KnxDevice* mainBoard)
    : BaseDialogStructure({.title = say(texts::settingsWifiTitle)}),
      auth_(auth),
      messages_(messages),
      wifi_(wifi),
      buildingId_(board.building ? board.building->id : 0),
      boardId_(board.id),
      state_(WifiState::starting(say(texts::wifiSsidHint))) {
    setObjectName(QStringLiteral("deviceWifiDialog"));
    // The flag, not the id, tells whether there is a main board, so an id of 0 needs no special
    // meaning.
    if (mainBoard) {
        hasMain_ = true;
        mainId_ = mainBoard->id;
    }
    const ThemeManager& t = theme();
    disconnect_ = new QPushButton(say(texts::wifiDisconnect), surface());
    disconnect_->setObjectName(QStringLiteral("deviceWifiDisconnect"));
    disconnect_->setFlat(true);
    disconnect_->setCursor(Qt::PointingHandCursor);
    disconnect_->setIcon(iconIcon(Icon::close, t.textColor, 20));
    disconnect_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;padding:2px 6px;}")
                                   .arg(ThemeManager::css(t.textColor)));
    refresh_ = new QPushButton(surface());
    refresh_->setObjectName(QStringLiteral("deviceWifiRefresh"));
    refresh_->setFlat(true);
    refresh_->setCursor(Qt::PointingHandCursor);
    refresh_->setToolTip(say(texts::wifiRefresh));
    refresh_->setFixedSize(kDeviceWifiIcon + 6, kDeviceWifiIcon + 6);
    refresh_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0.0);
    turn_->setEndValue(1.0);
    // No loop count is set, so one press gives one run of 2000 ms that ends by itself.
    turn_->setDuration(kDeviceWifiTurnMs);
    turnIconWith(refresh_, iconIcon(Icon::autorenew, t.textColor, kDeviceWifiIcon), kDeviceWifiIcon, turn_);
    leftBar()->addWidget(disconnect_, 0, Qt::AlignVCenter);
    leftBar()->addWidget(refresh_, 0, Qt::AlignVCenter);

    auto* col = page::column(content(), 0, QMargins(m.tight, m.tight, m.tight, m.tight));
    QPointer<DeviceWifiDialog> self(this);
    // The page calls back through a guarded pointer, so a late call after the dialog is gone does
    // nothing.
    page_ = new WifiStatePage(messages_, [self] {
        if (self) self->editDefault();
    }, content());
    col->addWidget(page_, 1);

    connect(disconnect_, &QPushButton::clicked, this, &DeviceWifiDialog::disconnectBoard);
    connect(refresh_, &QPushButton::clicked, this, &DeviceWifiDialog::refresh);
    // Connected before query sends its request, so the answer finds a listener.
    connect(&wifi_, &WifiModuleManager::wifiInfoReceived, this,
            &DeviceWifiDialog::onInfo);
    // The page gets a function that finds the board, not a pointer to it, so each call sees the
    // board as it is then, or null.
    page_->display(state_, [self] { return self ? self->board() : nullptr; });
    query();
}

KnxDevice* DeviceWifiDialog::board() const {
    Building* b = deviceWifiBuilding(auth_, buildingId_);
    return b ? b->findDevice(boardId_) : nullptr;
}

KnxDevice* DeviceWifiDialog::mainBoard() const {
    Building* b = hasMain_ ? deviceWifiBuilding(auth_, buildingId_) : nullptr;
    return b ? b->findDevice(mainId_) : nullptr;
}

void DeviceWifiDialog::query() {
    if (KnxDevice* b = board()) sendOnBothRoads(*b, COMM_SYS_WIFI_INFO());
}

void DeviceWifiDialog::refresh() {
    // The stop makes the icon turn from the start when refresh is pressed during a turn.
    turn_->stop();
    turn_->start();
    query();
}

void DeviceWifiDialog::onInfo(KnxDevice* from, const COMM_SYS_WIFI_INFO& info) {
    // The signal can bring answers of other boards. Both the board id and the building id must
    // match, and the building pointer is tested before it is read.
    if (!from || from->id != boardId_ || !from->building || from->building->id != buildingId_) return;
    // The reply is merged into state_, which lives as long as the dialog, so an appended reply can
    // build on the earlier ones.
    state_.apply(info);
    QPointer<DeviceWifiDialog> self(this);
    page_->display(state_, [self] { return self ? self->board() : nullptr; });
}

void DeviceWifiDialog::disconnectBoard() {
    QPointer<DeviceWifiDialog> self(this);
    openDialog<ConfirmationDialog>(this, say(texts::wifiDisconnectQuestion), [self](bool ok) {
        // The answer comes later, when the dialog or the board may be gone; both are checked only
        // now.
        if (!ok || !self) return;
        KnxDevice* b = self->board();
        if (!b) return;
        // The command names the board by uid, so the same command can go to the main board and
        // still mean this one.
        const COMM_SYS_WIFI_DISCONNECT command(b->uid);
        sendOnBothRoads(*b, command);
        // The main board hears it too, for a board it passes commands to;
        // a board that is its own main board gets it once.
        if (KnxDevice* main = self->mainBoard(); main && main->id != b->id) sendOnBothRoads(*main, command);
    });
}

void DeviceWifiDialog::editDefault() {
    KnxDevice* b = board();
    if (!b) return;
    // The form starts from the default network in state_ as it stands at the press, so before the
    // first reply it gets the starting values. mainBoard() may be null here.
    openDialog<ManualConnectionDialog>(this, auth_, messages_, wifi_, state_.defaultName, state_.defaultPass, *b,
                                       mainBoard());
}

}  // namespace mahal
