#include "app/engine.h"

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
#include "model/user.h"
#include "protocol/command.h"
#include "services/update_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTimer>

#include <stdexcept>

namespace mahal {

Engine::SettingsFile::SettingsFile(Settings& settings, const QString& path) {
    if (!path.isEmpty()) settings.loadFile(path);
}

Engine::Engine(const QString& settingsFile)
    : settingsFile_(settings_, settingsFile),
      locale_(store_),
      messages_(),
      auth_(session_, messages_, store_, settings_),
      services_(routes_, auth_),
      communication_(settings_, session_, routes_, &services_.authenticationManagement),
      transfers_(communication_, session_),
      mainService_(auth_, messages_, store_),
      users_(auth_, messages_),
      scenarioSaving_(auth_, messages_),
      tickets_(auth_, mainService_, messages_),
      guestCodes_(),
      broker_(settings_, auth_, messages_, services_, routes_, communication_, mainService_, tickets_,
              guestCodes_),
      shares_(auth_, messages_),
      touchPanel_(kTouchPanelFindAddress.get(settings_), auth_) {
    // The model reads the settings and keeps its state in the store; its
    // commands leave through the communication manager.
    session_.roads().settings = &settings_;
    session_.roads().store = &store_;
    session_.roads().routes = &routes_;
    session_.roads().families = &families_;
    session_.roads().sender = &communication_;
    // Every new command carries the logged-in user's id (0 when none).
    Command::setUserIdSource([this] {
        const User* user = auth_.user();
        return user ? user->id : std::int64_t{0};
    });
}

Engine::~Engine() {
    Command::setUserIdSource({});
    // The session outlives the communication manager and the reply table.
    session_.roads().sender = nullptr;
    session_.roads().routes = nullptr;
    session_.roads().families = nullptr;
}

void Engine::installMusicPlayerRoads() {
    auto& roads = musicPlayerRoads(session_);
    wiring::installSongTransfer(roads, transfers_);
    roads.keepAwake = [] { return acquireSleepInhibitor(); };
    roads.panelUnsynchronised = [this] { return auth_.isTouchPanel() && !auth_.adminSynced(); };
    roads.showMessage = [this](const QString& title, const QString& text) { messages_.show(title, text); };
}

EngineParts Engine::parts() {
    EngineParts p;
    p.settings = &settings_;
    p.store = &store_;
    p.locale = &locale_;
    p.serverVersion = &serverVersion_;
    p.session = &session_;
    p.routes = &routes_;
    p.knx = &knx_;
    p.families = &families_;
    p.messages = &messages_;
    p.services = &services_;
    p.auth = &auth_;
    p.communication = &communication_;
    p.transfers = &transfers_;
    p.mainService = &mainService_;
    p.users = &users_;
    p.scenarioSaving = &scenarioSaving_;
    p.tickets = &tickets_;
    p.guestCodes = &guestCodes_;
    p.shares = &shares_;
    p.touchPanel = &touchPanel_;
    return p;
}

void Engine::installFileTransfer(CommunicationManager& manager, BrokerRoad* broker) {
    wiring::installFileTransfer(
        {fileTransferJoints_, transfers_, session_, auth_, services_, routes_, messages_, scenarioSaving_}, manager,
        broker);
}

void Engine::wire() {
    if (wired_) return;
    wired_ = true;
    auth_.hooks.stopTransports = [this] { communication_.localUDP().stopListening(); };
    // Touch-panel items answer their panels' finds on the local road.
    touchPanelRoads(session_).sendToAddress = [this](const Command& command, const QString& address) {
        communication_.localUDP().sendCommandToIp(command, QHostAddress(address));
    };
    installMusicPlayerRoads();
    auth_.hooks.dropPendingTransfers = [this] { transfers_.dropAllButMusic(); };
    // The alarm panels' messages are snackbars.
    setSecurityMessageSink(session_, [this](const QString& title, const QString& message) { messages_.display(title, message); });
    // The broker road joins the routing and the login hooks (prepareMqtt,
    // and stopping its clients at logout).
    broker_.install();
    // File transfers over both roads, and the board-database upload.
    installFileTransfer(communication_, &broker_);
    // Item sharing on the broker road.
    shares_.setServer(&broker_.server());
    mainService_.checkConnectedToInternet = [this](std::function<void(bool)> done) {
        InternetCheck::checkConnectedToInternet(settings_, std::move(done));
    };
    QObject* app = &timers_;
    // A start with a stored user: server status, the server settings 1 s
    // later, and whether this is the first run of a new version (Auth asks
    // for them once the screen's first frame is drawn).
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
