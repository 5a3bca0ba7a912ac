// The demo's road, as a newcomer takes it with scripts/run --demo: the
// demo's peers (the demo_peers program the script starts) and the settings
// file they write; a login through the check-phone page with key events on
// the program's window, landing on the dashboard; then, as a second
// scripts/run --demo, the peers started again on the demo's folder and the
// program itself as a new process on that settings file and store, still
// logged in 10 s later. And the demo's boards: each is reached on its road,
// a switched light reports its new state back, and a live announcement is
// written to a WAV file in the demo's folder; what the boards were told is
// kept across a restart of the peers. And what the built screens ask the
// demo's account server: each is answered, and its screen shows the answer.
#include "app/broker_road.h"
#include "support/world.h"
#include "app/engine.h"
#include "comm/communication_manager.h"
#include "comm/local_udp.h"
#include "comm/mqtt/mqtt_server.h"
#include "core/l10n/localization.h"
#include "core/settings.h"
#include "core/storage_manager.h"
#include "protocol/commands/audio/audio_commands.h"
#include "model/building.h"
#include "model/connection_mode.h"
#include "model/item.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/auth_login_port.h"
#include "services/audio/pcm_player.h"
#include "services/audio/voice_input.h"
#include "services/main_service.h"
#include "services/music/microphone_streaming_controller.h"
#include "support/state_guards.h"
#include "support/temp_store.h"
#include "support/wait.h"
#include "ui/pages/building_page.h"
#include "ui/pages/building_view.h"
#include "ui/pages/check_phone_page.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/ticket_conversation_page.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/settings/package_database_uploader_dialog.h"
#include "ui/settings/package_manager_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/lighting/swl/swl_dialog.h"
#include "ui/items/touch_panel/touch_panel_page.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/ticket_bubble.h"
#include "model/command_sender.h"
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/swl/swl.h"
#include "model/scenarios/smart_scenario.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/help_manager.h"
#include "ui/items/lighting/dimmer/dimmer_dialog.h"
#include "ui/items/lighting/light_face.h"
#include "ui/widgets/arc_slider.h"
#include "model/items/touch_panel/touch_panel.h"
#include "services/user_messages.h"
#include "services/ticket_conversation.h"
#include "program_road.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/widgets/otp_field.h"
#include "support/test_paths.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace mahal;
using namespace mahal::test;

namespace {

constexpr int kPeersStartMs = 60000;
constexpr int kRoadMs = 30000;

// A child process that goes with the test process, however that ends.
void tieToThisProcess(QProcess& p) {
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

QString describe(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
}

class DemoRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        startPeers();
        if (HasFatalFailure()) return;
        settings.reset();
        ASSERT_TRUE(test::parts().settings->loadFile(settingsFile)) << settingsFile.toStdString();
        // The store where the program, started with XDG_DATA_HOME = data,
        // keeps its own (<data>/<organisation>/<application>/store.sqlite).
        storeFile = dir.filePath(QStringLiteral("data/mahal/mahal/store.sqlite"));
        ASSERT_TRUE(openStore());
        // A fresh login state; the engine's wiring stays as the program made it.
        const Auth::Hooks hooks = test::engine().auth().hooks;
        test::engine().auth().resetForTest();
        test::engine().auth().hooks = hooks;
        test::engine().wire();
    }

    void TearDown() override {
        app.reset();
        test::engine().auth().setUser(nullptr);
        test::engine().communication().localUDP().stopListening();
        test::engine().broker().server().stopListening();
        test::engine().mainService().serverSettings.reset();
        test::engine().mainService().serverSettingsText.reset();
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        stopPeers();
        test::engine().store().close();
        openProcessStore();
    }

    // ---- the peers program -------------------------------------------------

    void startPeers() {
        program_road::startDemoPeers(peers, dir.filePath(QStringLiteral("demo")), peersOut, peersLog, kPeersStartMs);
        if (HasFatalFailure()) return;
        // What a person reads from it: the login, and where the settings are.
        const auto login =
            QRegularExpression(QStringLiteral("mobile number (\\d+) and the code (\\d+)")).match(peersOut);
        ASSERT_TRUE(login.hasMatch()) << peersOut.toStdString();
        mobile = login.captured(1);
        code = login.captured(2);
        EXPECT_EQ(code.size(), 5) << "the code page has five cells";
        const auto file = QRegularExpression(QStringLiteral("settings written to (\\S+)")).match(peersOut);
        ASSERT_TRUE(file.hasMatch()) << peersOut.toStdString();
        settingsFile = file.captured(1);
        const auto brokers =
            QRegularExpression(
                QStringLiteral("127\\.0\\.0\\.1:(\\d+) \\(main\\) and 127\\.0\\.0\\.1:(\\d+) \\(backup\\)"))
                .match(peersOut);
        ASSERT_TRUE(brokers.hasMatch()) << peersOut.toStdString();
        brokerPorts = {brokers.captured(1).toUShort(), brokers.captured(2).toUShort()};
    }

    void stopPeers() {
        if (peers.state() == QProcess::NotRunning) return;
        peers.closeWriteChannel();
        if (!peers.waitForFinished(15000)) {
            ADD_FAILURE() << "the demo's peers did not stop when their input closed";
            peers.kill();
            peers.waitForFinished(5000);
        }
    }

    // Lines the account server logged since a point of its log.
    QStringList requestsSince(qsizetype from) const {
        QStringList out;
        for (const QString& line : peersLog.mid(from).split(u'\n'))
            if (line.startsWith(QStringLiteral("demo_peers: account server: "))) out << line.mid(28);
        return out;
    }

    // ---- the program, in process ---------------------------------------------

    bool openStore() {
        StoreOptions o;
        o.path = storeFile;
        o.useKeychain = false;
        return test::engine().store().open(o);
    }

    // The program's window as the program's start-up makes it.
    void launch() { program_road::launch(app, port); }

    bool waitForRoute(const QString& route, int ms = 20000) {
        return waitFor([&] { return app->router().currentRoute() == route; }, ms);
    }

    // Keys typed as a person types them: into the window, to whichever
    // widget has the keyboard.
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(app->windowHandle(), c.toLatin1());
    }

    // The demo's login through the check-phone page; shot(step) after each
    // step a person sees.
    void logInThroughThePage(const std::function<void(const char*)>& shot = {}) {
        auto picture = [&](const char* step) {
            if (shot) shot(step);
        };
        ASSERT_TRUE(waitForRoute(QStringLiteral("/checkPhone")));
        auto* page = qobject_cast<CheckPhonePage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page->mobileField(); }))
            << "the number field should have the keyboard when the page opens; it is on "
            << describe(QApplication::focusWidget()).toStdString();
        picture("1_checkphone");
        type(mobile);
        ASSERT_EQ(page->mobileField()->text(), mobile);
        ASSERT_TRUE(page->continueButton()->isVisible());
        picture("2_number");
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->loginState() == LoginStates::authenticate && !page->isLoading(); }));
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page->codeField(); }))
            << "the code cells should have the keyboard after continue; it is on "
            << describe(QApplication::focusWidget()).toStdString();
        picture("3_code");
        type(code);
        ASSERT_TRUE(waitForRoute(QStringLiteral("/dashboard")))
            << "on " << app->router().currentRoute().toStdString() << "; code field holds "
            << page->codeField()->code().toStdString();
        ASSERT_NE(test::engine().auth().user(), nullptr);
    }

    KnxDevice* board(const char* uid) const {
        const User* u = test::engine().auth().user();
        if (!u) return nullptr;
        for (KnxDevice* d : u->devices())
            if (d && d->uid == QLatin1String(uid)) return d;
        return nullptr;
    }

    Item* item(std::int64_t buildingId, std::int64_t id) const {
        const User* u = test::engine().auth().user();
        const Building* b = u ? u->findBuilding(buildingId) : nullptr;
        return b ? b->findItem(id) : nullptr;
    }

    SettingsGuard settings;  // first, so that it goes last
    QTemporaryDir dir;
    QProcess peers;
    QString peersOut;
    QString peersLog;
    QString mobile, code, settingsFile, storeFile;
    std::vector<quint16> brokerPorts;
    AuthLoginPort port{test::engine().auth()};
    std::unique_ptr<MyApp> app;
    QProcess program;
};

TEST_F(DemoRoad, TheLoginThroughTheCheckPhonePageHoldsAcrossARestart) {
    // Every address in the settings file is on loopback.
    for (const char* key :
         {"udp.fallbackFirstAddress", "udp.accessPointAddress", "udp.broadcastAddress", "udp.fallbackLastAddress",
          "touchpanel.findAddress", "mqtt.defaultHost", "update.internetCheckHost"}) {
        const QString value = Setting<QString>{key, QString()}.get(test::engine().settings());
        EXPECT_TRUE(QHostAddress(value).isLoopback()) << key << " = " << value.toStdString();
    }
    for (const char* key : {"account.mainHost", "account.crmHost"}) {
        const QString value = Setting<QString>{key, QString()}.get(test::engine().settings());
        EXPECT_TRUE(QHostAddress(value.section(u':', 0, 0)).isLoopback()) << key << " = " << value.toStdString();
    }
    const Setting<QString> group{"udp.multicastGroup", QStringLiteral("unset")};
    EXPECT_EQ(group.get(test::engine().settings()), QString()) << "no multicast group is joined";

    launch();
    logInThroughThePage();
    if (HasFatalFailure()) return;
    // The broker settings come a second after the login, and are stored.
    ASSERT_TRUE(waitFor([] { return test::engine().mainService().serverSettings.has_value(); }));
    ASSERT_TRUE(StorageManager(test::engine().store()).containsKey(store_keys::kServerConfigs));

    // The program ends; the next start is the program itself, on the same
    // settings file and store.
    app.reset();
    test::engine().auth().setUser(nullptr);
    test::engine().communication().localUDP().stopListening();
    test::engine().broker().server().stopListening();
    test::engine().store().close();
    // As a second scripts/run --demo: the peers end with the first run and
    // start again on the demo's folder, its ports and records as they were.
    stopPeers();
    const QString firstSettings = settingsFile;
    peersOut.clear();
    startPeers();
    if (HasFatalFailure()) return;
    EXPECT_EQ(settingsFile, firstSettings);

    tieToThisProcess(program);
    program.setProgram(test::binaryPath(QStringLiteral("src/mahal")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // <config>/mahal/settings.json
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QFileInfo(QFileInfo(settingsFile).absolutePath()).absolutePath());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QString programLog;
    QObject::connect(&program, &QProcess::readyRead, &program,
                     [&] { programLog += QString::fromUtf8(program.readAll()); });
    const qsizetype logFrom = peersLog.size();
    QElapsedTimer running;
    program.start();
    ASSERT_TRUE(program.waitForStarted(5000)) << program.errorString().toStdString();
    running.start();

    // It starts with the stored user: the status, with the user's token; and
    // the update check 5 s later, without any token, answered.
    ASSERT_TRUE(waitFor(
        [&] {
            return requestsSince(logFrom).contains(QStringLiteral("POST /api/getStatus 200, with the user's token"));
        },
        kRoadMs))
        << requestsSince(logFrom).join(u'\n').toStdString() << "\n"
        << programLog.toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            return requestsSince(logFrom).contains(QStringLiteral("POST /api/checkVersion 200"));
        },
        kRoadMs))
        << requestsSince(logFrom).join(u'\n').toStdString() << "\n"
        << programLog.toStdString();
    // Still running, and logged in, 10 s after the start.
    QTest::qWait(int(std::max<qint64>(0, 10500 - running.elapsed())));
    ASSERT_EQ(program.state(), QProcess::Running) << programLog.toStdString();
    for (const QString& r : requestsSince(logFrom)) EXPECT_FALSE(r.contains(QStringLiteral(" 401"))) << r.toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));

    // A logout would have emptied the store.
    ASSERT_TRUE(openStore());
    EXPECT_TRUE(StorageManager(test::engine().store()).containsKey(store_keys::kUser)) << programLog.toStdString();
    EXPECT_EQ(StorageManager(test::engine().store()).readString(store_keys::kMobile), mobile);
}

TEST_F(DemoRoad, EachBoardIsReachedOnItsRoadAndASwitchedLightReportsBack) {
    launch();
    logInThroughThePage();
    if (HasFatalFailure()) return;

    struct Road {
        const char* uid;
        ConnectionMode mode;
    };
    // The home's gateway and the villa's on the local network (their peers
    // also on the broker, where the local road wins), the pool house on the
    // broker only.
    for (const Road& r : {Road{"de3001a2b3c4d5e6f7a8b9c0", ConnectionMode::Local},
                          Road{"de3002a2b3c4d5e6f7a8b9c0", ConnectionMode::Local},
                          Road{"de3003a2b3c4d5e6f7a8b9c0", ConnectionMode::Internet}}) {
        KnxDevice* b = board(r.uid);
        ASSERT_NE(b, nullptr) << r.uid;
        EXPECT_TRUE(waitFor([&] { return b->connectionMode() == r.mode; }, kRoadMs))
            << r.uid << " is " << toString(b->connectionMode()).toStdString();
    }

    struct Switch {
        std::int64_t building, id;
        std::int64_t reported;  // the state the board reports at login
        const char* road;
    };
    for (const Switch& s :
         {Switch{101, 1001, 1, "local"}, Switch{102, 1101, 0, "local"}, Switch{102, 1103, 0, "broker"}}) {
        SCOPED_TRACE(std::to_string(s.id) + " on the " + s.road + " road");
        Item* light = item(s.building, s.id);
        ASSERT_NE(light, nullptr);
        auto* onOff = dynamic_cast<OnOffItem*>(light);
        ASSERT_NE(onOff, nullptr) << "item " << s.id << " is no switchable family";
        if (s.reported == 1) {
            // The board's state came with the login's state request.
            EXPECT_TRUE(waitFor([&] { return onOff->st() == 1; }, kRoadMs));
        }
        const bool on = s.reported == 0;
        onOff->sendOnOff(on);
        EXPECT_TRUE(waitFor([&] { return onOff->st() == (on ? 1 : 0); }, kRoadMs)) << "st " << onOff->st();
    }

    // The pool house's player, on the broker only: its board holds a player,
    // so the program speaks to it on the board's music topic, where it still
    // answers its light (above) and its player's full report.
    auto* pool = dynamic_cast<MusicPlayer*>(item(102, 4804));
    ASSERT_NE(pool, nullptr);
    bool reported = false;
    QObject::connect(pool, &MusicPlayer::playingInfoChanged, pool, [&] { reported = true; });
    pool->volume.master = 0;  // the board's record says 31
    pool->sendCommand(COMM_AUDIO_GET_INFO(pool->on));
    EXPECT_TRUE(waitFor([&] { return reported; }, kRoadMs));
    EXPECT_EQ(pool->volume.master, 31);

    // A live announcement to the home's player: its board writes what it
    // hears to a WAV file in the demo's folder, for a person to play.
    ToneVoiceInput* tone = nullptr;
    setVoiceInputFactory([&tone] {
        auto in = std::make_unique<ToneVoiceInput>();
        tone = in.get();
        return in;
    });
    setPcmPlayerFactory([] { return std::make_unique<SilentPcmPlayer>(); });
    {
        User* u = test::engine().auth().user();
        Building* home = u ? u->findBuilding(101) : nullptr;
        ASSERT_NE(home, nullptr);
        MicrophoneStreamingController c(test::engine().accountClient(), *home);
        ASSERT_EQ(c.selectedMusicPlayer()->id, 4801);
        ASSERT_TRUE(c.selectedIsLocal());
        c.liveModeChange(true);
        c.toggleRecording();
        ASSERT_NE(tone, nullptr);
        const QByteArray samples = ToneVoiceInput::toneBytes(8000);
        tone->feed(samples);
        const QString heard = dir.filePath(QStringLiteral("demo/announcement_de3001a2b3c4d5e6f7a8b9c0.wav"));
        EXPECT_TRUE(waitFor([&] { return QFileInfo(heard).size() == 44 + samples.size(); }, kRoadMs))
            << heard.toStdString() << " has " << QFileInfo(heard).size();
        c.toggleRecording();
        QFile wave(heard);
        ASSERT_TRUE(wave.open(QIODevice::ReadOnly));
        EXPECT_EQ(wave.readAll(), wav::header(samples.size()) + samples);
    }
    setVoiceInputFactory({});
    setPcmPlayerFactory({});

    // The peers stop when their input closes, the brokers with them.
    app.reset();
    peers.closeWriteChannel();
    ASSERT_TRUE(peers.waitForFinished(15000)) << peersLog.toStdString();
    EXPECT_EQ(peers.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peers.exitCode(), 0);
    for (quint16 p : brokerPorts) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, p);
        EXPECT_FALSE(probe.waitForConnected(1000)) << "a broker still listens on " << p;
    }
}

TEST_F(DemoRoad, TheRoadFromTheLoginToABuildingInEachLanguageAndWindow) {
    // With MAHAL_ROAD_SHOTS set (scripts/road), a picture of every step goes
    // there as <step>_<lang>_<width>x<height>.png.
    const QString shots = qEnvironmentVariable("MAHAL_ROAD_SHOTS");
    launch();
    struct Lang {
        const char* code;
        Language language;
        const char* dashboard;
    };
    const Lang langs[] = {{"fa", Language::Fa, "داشبورد"}, {"en", Language::En, "Dashboard"},
                          {"ar", Language::Ar, "لوحة القيادة"}};
    for (const Lang& l : langs)
        for (QSize size : {QSize(1024, 700), QSize(480, 800)}) {
            SCOPED_TRACE(std::string(l.code) + " " + std::to_string(size.width()));
            app->applyLanguage(l.language);
            app->resize(size);
            // A new user's road: the check-phone page from its start.
            app->router().offAllNamed(QStringLiteral("/checkPhone"));
            QApplication::processEvents();
            auto shot = [&](const char* step) {
                if (shots.isEmpty()) return;
                for (int i = 0; i < 3; ++i) QApplication::processEvents();
                const QString name = QStringLiteral("%1/%2_%3_%4x%5.png")
                                         .arg(shots, QLatin1String(step), QLatin1String(l.code))
                                         .arg(size.width())
                                         .arg(size.height());
                EXPECT_TRUE(app->grab().save(name)) << name.toStdString();
            };
            logInThroughThePage(shot);
            if (HasFatalFailure()) return;

            // The dashboard with the demo's two buildings, in the user's order.
            auto* dashboard = qobject_cast<DashboardPage*>(app->router().currentPage());
            ASSERT_NE(dashboard, nullptr);
            EXPECT_EQ(dashboard->title()->text(), QString::fromUtf8(l.dashboard));
            EXPECT_EQ(app->layoutDirection(), l.language == Language::En ? Qt::LeftToRight : Qt::RightToLeft);
            QStringList names;
            for (BuildingView* c : dashboard->cards()->cards()) names << c->nameLabel()->text();
            ASSERT_EQ(names, (QStringList{QStringLiteral("خانه"), QStringLiteral("ویلا")}));
            EXPECT_EQ(dashboard->cards()->columns(), dashboardColumns(size.width()));
            // The home's gateway answers on the local road: its card shows it.
            KnxDevice* home = board("de3001a2b3c4d5e6f7a8b9c0");
            ASSERT_NE(home, nullptr);
            EXPECT_TRUE(waitFor([&] { return home->connectionMode() == ConnectionMode::Local; }, kRoadMs));
            dashboard->cards()->refreshCards();
            EXPECT_TRUE(dashboard->cards()->cards()[0]->connectionMark()->isVisible());
            shot("4_dashboard");
            if (dashboard->cards()->cards().size() < 2) return;

            // Open the villa with a press on its card.
            BuildingView* villa = dashboard->cards()->cards()[1];
            QTest::mouseClick(villa, Qt::LeftButton, {}, villa->nameLabel()->geometry().center());
            ASSERT_TRUE(waitForRoute(QStringLiteral("/building"), 5000));
            auto* building = qobject_cast<BuildingPage*>(app->router().currentPage());
            ASSERT_NE(building, nullptr);
            EXPECT_EQ(building->buildingId(), 102);
            EXPECT_EQ(building->title()->text(), QStringLiteral("ویلا"));
            shot("5_building");
        }
    app->applyLanguage(Language::Fa);
}


// What the built screens ask the demo's account server, each answered and
// shown: "?" lists the help topics, an item renamed from its dialog ends its
// wait and shows its new name, the support server's unread count marks the
// home and its ticket opens with its messages, a touch panel's access is
// saved, and a package is looked up, saved, and its default database made.
TEST_F(DemoRoad, TheScreensRequestsAreAnsweredAndShown) {
    launch();
    logInThroughThePage();
    if (HasFatalFailure()) return;
    auto served = [&](qsizetype from, const QString& request) {
        return waitFor([&] { return requestsSince(from).filter(request).size() > 0; }, 15000);
    };
    DialogStack& dialogs = app->dialogs();

    // "?" on the dashboard: the help topics.
    auto* dashboard = qobject_cast<DashboardPage*>(app->router().currentPage());
    ASSERT_NE(dashboard, nullptr);
    QTest::mouseClick(dashboard->helpButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<HelpDialog*>(dialogs.top()) != nullptr; }, 15000));
    auto* help = qobject_cast<HelpDialog*>(dialogs.top());
    ASSERT_EQ(help->entryButtons().size(), 2);
    EXPECT_EQ(help->entryButtons()[0]->text(), QStringLiteral("شروع به کار"));
    dialogs.closeAll();
    QApplication::processEvents();
    // Every help tag a screen asks for has its entries.
    for (const char* tag : {"dashboard", "general", "pixel", "security", "simTab", "scenario", "program", "music",
                            "generalTab", "clockTab", "locationTab", "userTab", "wifiTab", "cameraTab"}) {
        std::optional<std::optional<std::vector<Json>>> answer;
        HelpManager::fetchEntries(test::engine().accountClient(), QString::fromLatin1(tag), [&](std::optional<std::vector<Json>> e) { answer = e; });
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }, 15000)) << tag;
        ASSERT_TRUE(answer->has_value()) << tag;
        EXPECT_FALSE((*answer)->empty()) << tag << " has no help entry";
    }

    // The support server's count: the home is marked.
    Building* home = test::engine().auth().user()->findBuilding(101);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(waitFor([&] { return home->hasNewTicket; }, 15000)) << "no unread mark from /api/initData";

    // A light renamed from its dialog.
    std::shared_ptr<Swl> light;
    for (const auto& i : home->items)
        if (i && i->id == 1001) light = std::dynamic_pointer_cast<Swl>(i);
    ASSERT_NE(light, nullptr);
    ItemDialog* dialog = openSwlDialog(app->context(), app.get(), light);
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    QTest::mouseClick(dialog->renameButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<RenameDialog*>(dialogs.top()) != nullptr; }));
    auto* rename = qobject_cast<RenameDialog*>(dialogs.top());
    rename->nameController()->selectAll();
    QTest::keyClicks(rename->nameController(), QStringLiteral("Porch light"));
    qsizetype from = peersLog.size();
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(served(from, QStringLiteral("POST /api/building/items/update 200")));
    SnackbarHost& snackbars = app->snackbars();
    EXPECT_TRUE(waitFor([&] { return !snackbars.current() || snackbars.current()->title().isEmpty(); }, 15000))
        << "the wait outlived its request";
    EXPECT_TRUE(waitFor([&] { return dialog->titleLabel()->text() == QStringLiteral("Porch light"); }))
        << dialog->titleLabel()->text().toStdString();
    dialogs.closeAll();
    QApplication::processEvents();

    // The ticket, with the messages the server holds.
    from = peersLog.size();
    openTicketConversation(app->context(), *home);
    auto* tickets = qobject_cast<TicketConversationPage*>(app->router().currentPage());
    ASSERT_NE(tickets, nullptr);
    ASSERT_TRUE(waitFor([&] { return tickets->bubbles().size() == 2; }, 15000));
    EXPECT_TRUE(tickets->bubbles()[1]->textLabel()->text().contains(QStringLiteral("www.example.com")));
    EXPECT_TRUE(waitFor([&] { return !home->hasNewTicket; }, 15000));
    app->router().back();
    QApplication::processEvents();

    // The living room's touch panel: its access saved.
    std::shared_ptr<TouchPanel> panel;
    for (const auto& i : home->items)
        if (i && i->id == 2201) panel = std::dynamic_pointer_cast<TouchPanel>(i);
    ASSERT_NE(panel, nullptr);
    auto* panelPage = new TouchPanelPage(app->context(), panel);
    app->router().push(TouchPanelPage::kName, panelPage);
    QApplication::processEvents();
    panelPage->tabs()->setCurrentIndex(panelPage->regionsTab());
    QApplication::processEvents();
    auto* region = panelPage->findChild<QCheckBox*>(QStringLiteral("region403"));
    ASSERT_NE(region, nullptr);
    ASSERT_TRUE(region->isVisible());
    // A check box takes a press on its box, at the start edge.
    QTest::mouseClick(region, Qt::LeftButton, {},
                      QPoint(region->isRightToLeft() ? region->width() - 12 : 12, region->height() / 2));
    EXPECT_TRUE(panelPage->changed());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();  // the tab is made again
    QPushButton* save = nullptr;
    for (QPushButton* b : panelPage->tabs()->currentWidget()->findChildren<QPushButton*>(QStringLiteral("actionButton")))
        if (b->isVisible() && !save) save = b;
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    from = peersLog.size();
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(served(from, QStringLiteral("POST /api/building/items/touchPanel/update/2201 200")));
    ASSERT_TRUE(served(from, QStringLiteral("POST /api/synchronization 200")));
    EXPECT_TRUE(waitFor([&] { return app->router().currentRoute() != TouchPanelPage::kName; }, 20000))
        << "the page stays after an accepted save";

    // A package: looked up, a relay added and saved, its database made.
    auto* packages = openDialog<PackageManagerDialog>(app.get(), app->context());
    ASSERT_NE(packages, nullptr);
    QApplication::processEvents();
    packages->uidField()->setFocus();
    QTest::keyClicks(packages->uidField(), QStringLiteral("PKG_1-00a1b2c3"));
    QTest::mouseClick(packages->findChild<QPushButton*>(QStringLiteral("packageInquiry")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return packages->deviceFound() && !packages->checking(); }, 15000));
    ASSERT_EQ(packages->reservedDevices().size(), 1u);
    EXPECT_TRUE(packages->savedOnServer());
    QTest::mouseClick(packages->findChild<QPushButton*>(QStringLiteral("packageAdd")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<RenameDialog*>(dialogs.top()) != nullptr; }));
    auto* prompt = qobject_cast<RenameDialog*>(dialogs.top());
    QTest::keyClicks(prompt->nameController(), QStringLiteral("RLY_8-00e7f8a9"));
    QTest::mouseClick(prompt->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return packages->reservedDevices().size() == 2u && packages->saveButton(); }));
    QTest::mouseClick(packages->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return packages->savedOnServer() && !packages->checking(); }, 15000));
    for (const auto& entry : packages->reservedDevices()) EXPECT_TRUE(entry.value("saved", false)) << entry.dump();
    ASSERT_NE(packages->sendButton(), nullptr);
    ASSERT_TRUE(packages->sendButton()->isEnabled());
    from = peersLog.size();
    QTest::mouseClick(packages->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(served(from, QStringLiteral("POST /api/device/getVersionDefaultItemTypes 200")));
    EXPECT_TRUE(waitFor([&] { return !test::engine().auth().user()->extraDevices.empty(); }, 15000))
        << "no package board from the default item types";
    dialogs.closeAll();
    QApplication::processEvents();
}

// What the demo's boards were told, kept across a restart of the peers (a
// second scripts/run --demo): a dimmer that was off, its dialog's arc
// released at 86 %, is on at 86 % and reports so again; the fan coil set to
// 27 answers 27, and the pool house's light (on the broker road) on; a
// program saved to the home's board is in its list. A
// saved state cut short is left aside with a line in the log, and the
// board starts from the demo's own.
TEST_F(DemoRoad, TheBoardsKeepWhatTheyWereToldAcrossARestartOfThePeers) {
    launch();
    logInThroughThePage();
    if (HasFatalFailure()) return;
    KnxDevice* main = board("de3001a2b3c4d5e6f7a8b9c0");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitFor([&] { return main->connectionMode() == ConnectionMode::Local; }, kRoadMs));
    Building* home = test::engine().auth().user()->findBuilding(101);
    ASSERT_NE(home, nullptr);
    std::shared_ptr<Dimmer> dimmer;
    std::shared_ptr<FanCoilCommonInterface> fanCoil;
    for (const auto& i : home->items) {
        if (i && i->id == 1002) dimmer = std::dynamic_pointer_cast<Dimmer>(i);
        if (i && i->id == 2501) fanCoil = std::dynamic_pointer_cast<FanCoilCommonInterface>(i);
    }
    ASSERT_NE(dimmer, nullptr);
    ASSERT_NE(fanCoil, nullptr);
    ASSERT_TRUE(waitFor([&] { return dimmer->st() == 1 && dimmer->br == 60; }, kRoadMs)) << "the login's states";

    // The light off, then the dialog's arc released at 86 %.
    dimmer->sendOnOff(false);
    ASSERT_TRUE(waitFor([&] { return dimmer->st() == 0; }, kRoadMs));
    ItemDialog* dialog = openDimmerDialog(app->context(), app.get(), dimmer);
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    ArcSlider* arc = dialog->findChild<LightFace*>()->slider();
    const QPoint end = arc->pointFor(86).toPoint();
    QTest::mousePress(arc, Qt::LeftButton, {}, arc->pointFor(40).toPoint());
    QTest::mouseMove(arc, end);
    QTest::mouseRelease(arc, Qt::LeftButton, {}, end);
    const auto br = roundedValue(arc->valueAt(end));
    ASSERT_NEAR(double(br), 86.0, 1.0);
    EXPECT_TRUE(waitFor([&] { return dimmer->st() == 1 && dimmer->br == br; }, kRoadMs))
        << "st " << dimmer->st() << " br " << dimmer->br;
    app->dialogs().closeAll();
    QApplication::processEvents();

    // The fan coil's upper temperature, the pool house's light (its board
    // on the broker only), and a program saved to the board.
    fanCoil->sendUpdateCommand({.maxTemp = 27});
    ASSERT_TRUE(waitFor([&] { return fanCoil->maxTemp == 27; }, kRoadMs));
    Item* poolLight = item(102, 1103);
    auto* poolOnOff = dynamic_cast<OnOffItem*>(poolLight);
    ASSERT_NE(poolOnOff, nullptr);
    poolOnOff->sendOnOff(true);
    ASSERT_TRUE(waitFor([&] { return poolOnOff->st() == 1; }, kRoadMs));
    auto program = std::make_shared<SmartScenario>();
    program->name = QStringLiteral("برنامه ماندگار");
    std::optional<bool> written;
    ASSERT_TRUE(program->saveReporting(*main, [&](bool ok) { written = ok; }));
    ASSERT_TRUE(waitFor([&] { return written.has_value(); }, kRoadMs));
    ASSERT_TRUE(*written);

    // What the program holds is forgotten, then asked of the board again.
    auto askAgain = [&] {
        dimmer->onUpdateItem(Json{{"id", 1002}, {"st", 0}, {"br", 5}});
        fanCoil->onUpdateItem(Json{{"id", 2501}, {"maxTemp", 30}});
        poolLight->onUpdateItem(Json{{"id", 1103}, {"st", 0}});
        home->smartScenarios.clear();
        dimmer->fullStateRequest();
        fanCoil->fullStateRequest();
        poolLight->fullStateRequest();
        CommandSender::dispatch(*main, COMM_BR_GET_SMART_SCENE());
    };
    auto listed = [&] {
        return std::any_of(home->smartScenarios.begin(), home->smartScenarios.end(),
                           [&](const auto& p) { return p && p->id == program->id; });
    };
    auto restartPeers = [&] {
        stopPeers();
        peersOut.clear();
        startPeers();
    };
    restartPeers();
    if (HasFatalFailure()) return;
    // Asked until the restarted board answers (its road comes back first).
    askAgain();
    auto kept = [&] {
        return dimmer->st() == 1 && dimmer->br == br && fanCoil->maxTemp == 27 && poolOnOff->st() == 1 && listed();
    };
    EXPECT_TRUE(waitFor(
        [&] {
            if (!kept()) askAgain();
            QTest::qWait(300);
            return kept();
        },
        kRoadMs))
        << "dimmer st " << dimmer->st() << " br " << dimmer->br << ", fan coil " << fanCoil->maxTemp
        << ", pool light " << poolOnOff->st() << ", program " << (listed() ? "listed" : "not listed");

    // A saved state cut short: the peers start all the same, say so, and
    // that board answers with the demo's own state.
    stopPeers();
    const QString saved = dir.filePath(QStringLiteral("demo/boards/de3001a2b3c4d5e6f7a8b9c0.json"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << saved.toStdString();
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    const qsizetype logFrom = peersLog.size();
    peersOut.clear();
    startPeers();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(peersLog.mid(logFrom).contains(QStringLiteral("is damaged"))) << peersLog.mid(logFrom).toStdString();
    askAgain();
    EXPECT_TRUE(waitFor(
        [&] {
            if (!(dimmer->br == 60)) askAgain();
            QTest::qWait(300);
            return dimmer->st() == 1 && dimmer->br == 60 && fanCoil->maxTemp == 23;
        },
        kRoadMs))
        << "dimmer st " << dimmer->st() << " br " << dimmer->br << ", fan coil " << fanCoil->maxTemp;
}

// A guest's link: the demo's guest enters the home through the guest login
// and its synchronisation, and lands in it.
TEST_F(DemoRoad, AGuestLinkLogsInAndSynchronises) {
    launch();
    ASSERT_TRUE(waitForRoute(QStringLiteral("/checkPhone")));
    const qsizetype from = peersLog.size();
    test::engine().auth().authGuest(QStringLiteral("demo-guest-link"));
    ASSERT_TRUE(waitFor([&] { return requestsSince(from).filter(QStringLiteral("/api/guest/synchronization 200")).size() > 0; },
                        15000))
        << requestsSince(from).join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return app->router().currentRoute() == QStringLiteral("/building"); }, 20000))
        << app->router().currentRoute().toStdString();
    const User* guest = test::engine().auth().user();
    ASSERT_NE(guest, nullptr);
    EXPECT_TRUE(guest->guest);
    ASSERT_EQ(guest->buildings.size(), 1u);
    EXPECT_EQ(guest->buildings[0]->id, 101);
    // A link the server no longer holds: the guest's page for it.
    test::engine().auth().authGuest(QStringLiteral("no-such-link"));
    EXPECT_TRUE(waitFor([&] { return app->router().currentRoute() == QStringLiteral("/guestExpired"); }, 20000))
        << app->router().currentRoute().toStdString();
}

}  // namespace
