#include "app/engine.h"

#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "app/sleep_inhibitor.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "comm/local_udp.h"
#include "core/settings.h"
#include "model/knx_device.h"
#include "model/items/family_registry.h"
#include "model/items/security/security.h"
#include "model/items/music_player/music_player.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/reply_routes.h"
#include "model/session.h"
#include "services/auth.h"
#include "services/main_service.h"
#include "services/service_manager.h"
#include "services/snackbar.h"
#include "services/user_messages.h"
#include "services/users_service.h"
#include "services/update_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTimer>

#include <stdexcept>

namespace mahal {

namespace {
Engine*& currentEngine() {
    static Engine* engine = nullptr;
    return engine;
}
}  // namespace

Engine::Engine()
    : services_(ServiceManager::instance()), auth_(Auth::instance()), communication_(CommunicationManager::instance()),
      mainService_(MainService::instance()), broker_(BrokerRoad::instance()) {
    if (currentEngine()) throw std::logic_error("a second engine in one process");
    currentEngine() = this;
}

void Engine::installMusicPlayerRoads() {
    auto& roads = musicPlayerRoads();
    wiring::installSongTransfer(roads);
    roads.keepAwake = [] { return acquireSleepInhibitor(); };
    roads.panelUnsynchronised = [this] { return auth_.isTouchPanel() && !auth_.adminSynced(); };
    roads.showMessage = [](const QString& title, const QString& text) { UserMessages::instance().show(title, text); };
}

EngineParts Engine::parts() {
    EngineParts p;
    p.settings = &Settings::instance();
    p.session = &session_;
    p.routes = &routes_;
    p.knx = &knx_;
    p.families = &families_;
    p.messages = &UserMessages::instance();
    p.services = &services_;
    p.auth = &auth_;
    p.communication = &communication_;
    p.transfers = &FtpDataList::instance();
    p.mainService = &mainService_;
    p.users = &UsersService::instance();
    return p;
}

Engine& Engine::current() {
    if (!currentEngine()) throw std::logic_error("no engine has been made");
    return *currentEngine();
}

void Engine::wire() {
    if (wired_) return;
    wired_ = true;
    auth_.hooks.stopTransports = [this] { communication_.localUDP().stopListening(); };
    // Touch-panel items answer their panels' finds on the local road.
    touchPanelRoads().sendToAddress = [this](const Command& command, const QString& address) {
        communication_.localUDP().sendCommandToIp(command, QHostAddress(address));
    };
    installMusicPlayerRoads();
    auth_.hooks.dropPendingTransfers = [] { FtpDataList::instance().dropAllButMusic(); };
    // The alarm panels' messages are snackbars.
    setSecurityMessageSink([](const QString& title, const QString& message) { displaySnackbar(title, message); });
    // The broker road joins the routing and the login hooks (prepareMqtt,
    // and stopping its clients at logout).
    broker_.install();
    // File transfers over both roads, and the board-database upload.
    wiring::installFileTransfer(&communication_, &broker_);
    mainService_.checkConnectedToInternet = [](std::function<void(bool)> done) {
        InternetCheck::checkConnectedToInternet(std::move(done));
    };
    QCoreApplication* app = QCoreApplication::instance();
    // A start with a stored user: server status, the server settings 1 s
    // later, and whether this is the first run of a new version.
    auth_.hooks.afterStart = [this, app] {
        mainService_.getStatus();
        QTimer::singleShot(1000, app, [this] { mainService_.loadServerSettings(); });
        mainService_.checkIfAppUpdated();
    };
    // A completed login: the same, without the status poll.
    auth_.hooks.afterLogin = [this, app] {
        mainService_.checkIfAppUpdated();
        QTimer::singleShot(1000, app, [this] { mainService_.loadServerSettings(); });
    };
    auth_.hooks.getCrmInfo = [this] { mainService_.getCrmInfo(); };
}

}  // namespace mahal
