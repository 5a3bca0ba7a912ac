// The 5,000-item building page left idle while its 20 boards live: board
// peers on loopback (tests/peers), on a thread of their own so that their
// work is not counted on the program's, each pinging every 5 s as a board
// does (their pings spread over the 5 s). Counted on the UI thread over
// rounds of 10 s: its event loop's wake-ups a second, its CPU share and its
// frames, and which timers fired; against the fair floor, a bare window of
// the page's size whose socket receives the same boards' pings (what the
// program cannot do without). Arg pinging:0 has boards that answer but never
// ping (the liveness timers alone), pinging:1 boards that ping.
// MAHAL_IDLE_ROUND_MS sets the round's length; MAHAL_IDLE_EVENTS=1 lists
// the UI thread's events by type and receiver (what a ping sets going);
// MAHAL_BENCH_LOG=1 keeps the program's and the peers' log.
#include "gui_bench_main.h"
#include "bench_rounds.h"
#include "building_world.h"

#include "peers/board_peer.h"
#include "services/shell_controllers.h"
#include "support/loopback.h"
#include "ui/pages/building_page.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QPropertyAnimation>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace mahal;
using test::BoardPeer;
using test::BoardPeerConfig;

namespace {

const QSize kDesk(1280, 800);
constexpr const char* kSuffix = "1a2b3c4d";
constexpr int kPingMs = 5000;
const int kRoundMs = qEnvironmentVariableIntValue("MAHAL_IDLE_ROUND_MS") > 0 ? qEnvironmentVariableIntValue("MAHAL_IDLE_ROUND_MS") : 10000;

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The UI thread's figures over a stretch of its event loop: wake-ups (each
// time it was about to block and did), the frames (the loop passes in which
// a widget painted), the timers that fired (a QTimer by its parent's class)
// and its CPU time. (getrusage counts the whole process: the peers' thread
// too, which is the same for both sides.)
class UiThreadCensus : public QObject {
public:
    UiThreadCensus() {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] {
            ++wakes;
            painted_ = false;
        });
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o->thread() != thread()) return false;
        if (qEnvironmentVariableIsSet("MAHAL_IDLE_EVENTS")) {
            QString who = QString::fromLatin1(o->metaObject()->className());
            if (auto* a = qobject_cast<QPropertyAnimation*>(o))
                who += QStringLiteral(" of %1 on %2.%3").arg(a->parent() ? a->parent()->metaObject()->className() : "-", a->targetObject() ? a->targetObject()->metaObject()->className() : "-", QString::fromLatin1(a->propertyName()));
            ++events[QStringLiteral("%1 to %2").arg(int(e->type())).arg(who)];
        }
        if (e->type() == QEvent::Paint && !painted_ && o->isWidgetType()) {
            ++frames;
            painted_ = true;
        } else if (e->type() == QEvent::Timer) {
            const auto* timer = qobject_cast<QTimer*>(o);
            const QObject* who = timer && o->parent() ? o->parent() : o;
            QString name = QString::fromLatin1(who->metaObject()->className());
            if (timer) name += QStringLiteral("(%1 ms)").arg(timer->interval());
            ++timers[name];
        }
        return false;
    }
    QString top() const {
        QList<std::pair<int, QString>> v;
        for (auto it = timers.begin(); it != timers.end(); ++it) v.push_back({it.value(), it.key()});
        std::sort(v.begin(), v.end(), std::greater<>());
        QStringList out;
        for (int i = 0; i < std::min<int>(6, int(v.size())); ++i) out << QStringLiteral("%1 %2").arg(v[i].second).arg(v[i].first);
        return out.join(QStringLiteral(", "));
    }
    int wakes = 0;
    int frames = 0;
    QMap<QString, int> timers;
    QMap<QString, int> events;

private:
    bool painted_ = false;
};

struct Idle {
    double wakesPerSecond = 0, framesPerSecond = 0, cpuPercent = 0;
    QString timers;
};

Idle idleFor(int ms) {
    UiThreadCensus census;
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    runFor(ms);
    const double s = msSince(t) / 1000;
    if (qEnvironmentVariableIsSet("MAHAL_IDLE_EVENTS")) {
        QList<std::pair<int, QString>> v;
        for (auto it = census.events.begin(); it != census.events.end(); ++it) v.push_back({it.value(), it.key()});
        std::sort(v.begin(), v.end(), std::greater<>());
        for (int i = 0; i < std::min<int>(25, int(v.size())); ++i) std::printf("   %5d %s\n", v[i].first, qPrintable(v[i].second));
    }
    return {census.wakes / s, census.frames / s, (cpuSeconds() - cpu0) / s * 100, census.top()};
}

// A free UDP port on an address.
quint16 freePort(const QHostAddress& at) {
    QUdpSocket s;
    s.bind(at, 0);
    return s.localPort();
}

QHostAddress boardAddress(int k) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(30 + k)); }

QString boardUid(int k) { return QStringLiteral("c0ffee00c0ffee00c0ffee%1").arg(k, 2, 10, QLatin1Char('0')); }

// The boards, on a thread of their own: each answers as a board does and
// pings every 5 s, the first after (k + 1) / 20 of the period.
class BoardPeers {
public:
    BoardPeers(int boards, quint16 boardPort, quint16 appPort, bool ping) : ping_(ping) {
        anchor_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &anchor_, [this, boards, boardPort, appPort] { make(boards, boardPort, appPort); },
            Qt::BlockingQueuedConnection);
    }
    ~BoardPeers() {
        QMetaObject::invokeMethod(&anchor_, [this] { peers_.clear(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    // Pings answered so far (the frames each board received).
    int started() const { return started_; }

private:
    void make(int boards, quint16 boardPort, quint16 appPort) {
        for (int k = 0; k < boards; ++k) {
            BoardPeerConfig c;
            c.uid = boardUid(k);
            c.keyText = c.uid + QLatin1String(kSuffix);
            c.bindAddress = boardAddress(k);
            c.port = boardPort;
            c.appPort = appPort;
            auto peer = std::make_unique<BoardPeer>(c);
            if (peer->start()) ++started_;
            BoardPeer* p = peer.get();
            if (!ping_) {
                peers_.push_back(std::move(peer));
                continue;
            }
            auto* ping = new QTimer(p);
            ping->setInterval(kPingMs);
            // Boards keep their own time: their pings are not drawn together.
            ping->setTimerType(Qt::PreciseTimer);
            QObject::connect(ping, &QTimer::timeout, p, [p] { p->sendPing(); });
            QTimer::singleShot(kPingMs * (k + 1) / boards, Qt::PreciseTimer, ping, [ping] { ping->start(); });
            peers_.push_back(std::move(peer));
        }
    }
    QThread thread_;
    QObject anchor_;
    std::vector<std::unique_ptr<BoardPeer>> peers_;
    int started_ = 0;
    bool ping_ = false;
};

// A plan that never comes: the page shows its grid.
class NoPlan : public BuildingBackgroundIO {
public:
    void getImage(const QString&, std::int64_t, QSize, std::function<void(QImage)>) override {}
};

void BM_IdleBuildingPageWithBoards(benchmark::State& state) {
    const bool pinging = state.range(0) != 0;
    if (!qEnvironmentVariableIsSet("MAHAL_BENCH_LOG")) QLoggingCategory::setFilterRules(QStringLiteral("mahal.*=false"));
    Engine& engine = bench::engine();
    test::SettingsGuard settings(engine.settings());
    test::useLoopbackAddresses(settings);
    const quint16 appPort = freePort(QHostAddress::AnyIPv4);
    const quint16 boardPort = freePort(boardAddress(0));
    settings.set("board.keySuffix", kSuffix);
    settings.set("udp.localPort", appPort);
    settings.set("udp.boardPort", boardPort);

    auto user = bench::generatedUser(bench::kFloors, 1);
    Building& b = *user->buildings[0];
    const int boards = int(b.devices.size());
    for (int k = 0; k < boards; ++k) {
        b.devices[k]->uid = boardUid(k);
        b.devices[k]->setIp(boardAddress(k));
        b.devices[k]->building = &b;  // as a synchronisation's tree has it
        b.devices[k]->dv = 5;         // the database the boards hold
    }

    // The floor first: the boards ping a bare window's socket.
    Idle bare;
    {
        QUdpSocket socket;
        socket.bind(QHostAddress::AnyIPv4, appPort);
        int pings = 0;
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [&] {
            while (socket.hasPendingDatagrams()) {
                socket.receiveDatagram();
                ++pings;
            }
        });
        bench::BareWindow window(kDesk, 12);
        window.window.show();
        BoardPeers peers(boards, boardPort, appPort, pinging);
        runFor(kPingMs + 500);
        std::vector<Idle> rounds;
        for (int i = 0; i < 3; ++i) rounds.push_back(idleFor(kRoundMs));
        std::sort(rounds.begin(), rounds.end(), [](const Idle& x, const Idle& y) { return x.wakesPerSecond < y.wakesPerSecond; });
        bare = rounds[1];
        std::printf("floor: %d boards pinging, %d pings received\n", peers.started(), pings);
    }

    BuildingPage::setBackgroundIO(std::make_shared<NoPlan>());
    auto window = std::make_unique<test::DashboardWindow>();
    engine.auth().setUser(user);
    engine.auth().selectedBuildingId = 101;
    engine.communication().initReceiver();
    BoardPeers peers(boards, boardPort, appPort, pinging);
    window->open(kDesk, Language::Fa, QStringLiteral("/dashboard"));
    if (!window->app->controllers().isRegistered<BuildingController>())
        window->app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
    window->app->router().offAllNamed(QStringLiteral("/building"));
    test::DashboardWindow::settle();
    // The logins, the first round of pings and what the opening started.
    runFor(2 * kPingMs);
    int connected = 0;
    for (const auto& d : b.devices)
        if (d->networkConnected()) ++connected;

    bench::Rounds rounds;
    QString timers;
    for (auto _ : state) {
        const Idle page = idleFor(kRoundMs);
        rounds.add("page_wakes", page.wakesPerSecond);
        rounds.add("page_frames", page.framesPerSecond);
        rounds.add("page_cpu", page.cpuPercent);
        timers = page.timers;
        state.SetIterationTime(0.001);
    }
    state.counters["wakeups_per_s"] = rounds.median("page_wakes");
    state.counters["frames_per_s"] = rounds.median("page_frames");
    state.counters["cpu_pct"] = rounds.median("page_cpu");
    state.counters["floor_wakeups_per_s"] = bare.wakesPerSecond;
    std::printf("idle building page, %d boards (%d connected locally): %.2f wake-ups/s, %.2f frames/s, %.2f%% CPU\n"
                "  the floor (a bare window receiving the same pings): %.2f wake-ups/s, %.2f%% CPU\n"
                "  timers that fired in the last round: %s\n"
                "  the floor's: %s\n",
                boards, connected, rounds.median("page_wakes"), rounds.median("page_frames"),
                rounds.median("page_cpu"), bare.wakesPerSecond, bare.cpuPercent, qPrintable(timers),
                qPrintable(bare.timers));
    std::fflush(stdout);
    window.reset();
    engine.communication().localUDP().stopListening();
    engine.auth().setUser(nullptr);
    BuildingPage::setBackgroundIO(nullptr);
}
BENCHMARK(BM_IdleBuildingPageWithBoards)->ArgName("pinging")->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
