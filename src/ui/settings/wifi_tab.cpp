/*
 * Ties the settings dialog to the Wi-Fi of one building's main board. The constructor subscribes
 * to the Wi-Fi replies and asks for the state; onInfo() merges a reply of this board into state_
 * and has the dialog rebuild, and refreshPage() hands state_ to the page. The board is looked up
 * again at each use instead of being kept, so the commands first check that there still is one.
 */
#include "ui/settings/wifi_tab.h"

#include "core/l10n/texts_settings.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/settings/settings_parts.h"
#include "ui/context/shell_context.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/turning_icon.h"
#include "ui/widgets/dialog_stack.h"

#include <QPushButton>
#include <QVariantAnimation>

namespace mahal {

namespace {
using l10n_short::say;
constexpr int kWifiBarIcon = 30;
}  // namespace

WifiTab::WifiTab(std::int64_t buildingId, SettingsTabHost& dialog)
    : SettingsTab(buildingId, dialog), state_(WifiState::starting(say(texts::wifiNameStart))) {
    // The connection handle is kept so that listening can end when the overlay closes, which may
    // be before the tab is destroyed.
    listening_ = connect(&dialog.context().engine.services->wifiModuleManager, &WifiModuleManager::wifiInfoReceived,
                         this, &WifiTab::onInfo);
    connect(dialog.overlay(), &DialogOverlay::closed, this, &WifiTab::stopListening);
    // Asked only after connecting, so that onInfo() is already listening when the reply comes.
    query();
}

WifiTab::~WifiTab() { stopListening(); }

// Runs when the overlay closes and again from the destructor; disconnecting a connection that is
// already cut does nothing.
void WifiTab::stopListening() { disconnect(listening_); }

QString WifiTab::title() const { return say(texts::settingsWifiTitle); }

KnxDevice* WifiTab::mainBoard() const {
    Building* b = building();
    return b ? b->getDevice() : nullptr;
}

void WifiTab::query() {
    if (KnxDevice* main = mainBoard()) sendOnBothRoads(*main, COMM_SYS_WIFI_INFO());
}

void WifiTab::onInfo(KnxDevice* board, const COMM_SYS_WIFI_INFO& info) {
    KnxDevice* main = mainBoard();
    // Boards are compared by id and not by address, so a reply still matches when the board's
    // record has been replaced by another object.
    if (!board || !main || board->id != main->id) return;
    state_.apply(info);
    dialog().rebuild();
}

QList<QWidget*> WifiTab::barControls(QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    QList<QWidget*> out;
    auto* refresh = settingsIconButton(Icon::autorenew, t.textColor, kWifiBarIcon, QStringLiteral("wifiRefresh"),
                                       say(texts::wifiRefresh), parent);
    turnIconWith(refresh, iconIcon(Icon::autorenew, t.textColor, kWifiBarIcon), kWifiBarIcon,
                 dialog().rotationController());
    connect(refresh, &QPushButton::clicked, this, &WifiTab::refresh);
    out << refresh;
    KnxDevice* main = mainBoard();
    if (state_.connected && main && main->connectionMode() == ConnectionMode::Local) {
        auto* off = settingsIconButton(Icon::wifi_off, t.textColor, kWifiBarIcon, QStringLiteral("wifiDisconnect"),
                                       say(texts::wifiDisconnect), parent);
        connect(off, &QPushButton::clicked, this, &WifiTab::disconnectBoard);
        out << off;
    }
    return out;
}

QWidget* WifiTab::mainPage(QWidget* parent) {
    // The page belongs to parent and may outlive the tab, so its edit callback goes through a
    // guarded pointer.
    QPointer<WifiTab> self(this);
    page_ = new WifiStatePage(*context().engine.messages, [self] {
        if (self) self->editDefault();
    }, parent);
    page_->setObjectName(QStringLiteral("wifiTabMain"));
    return page_;
}

void WifiTab::refreshPage() {
    // page_ is null before mainPage() has run and again once the page is deleted.
    if (!page_) return;
    const std::int64_t id = buildingId();
    // Captures the building id and the auth service, not the tab: the list entries copy this
    // lookup into their dialogs, which may be answered after the tab is gone. Each call walks from
    // the user to the board anew.
    page_->display(state_, [id, auth = &auth()]() -> KnxDevice* {
        User* u = auth->user();
        Building* b = u ? u->findBuilding(id) : nullptr;
        return b ? b->getDevice() : nullptr;
    });
}

void WifiTab::refresh() {
    if (QVariantAnimation* turn = dialog().rotationController()) {
        // start() has no effect on a running animation, so it is stopped first to make each press
        // begin a new turn.
        turn->stop();
        turn->start();
    }
    query();
}

void WifiTab::disconnectBoard() {
    QPointer<WifiTab> self(this);
    openDialog<ConfirmationDialog>(dialog().overlay(), say(texts::wifiDisconnectQuestion), [self](bool ok) {
        if (!ok || !self) return;
        // The board is looked up once the question is answered, since it may have changed or gone
        // while the dialog was open.
        if (KnxDevice* main = self->mainBoard()) sendOnBothRoads(*main, COMM_SYS_WIFI_DISCONNECT(main->uid));
    });
}

void WifiTab::editDefault() {
    KnxDevice* main = mainBoard();
    if (!main) return;
    openDialog<ManualConnectionDialog>(dialog().overlay(), auth(), *context().engine.messages,
                                       context().engine.services->wifiModuleManager, state_.defaultName,
                                       state_.defaultPass, *main, nullptr);
}

}  // namespace mahal
