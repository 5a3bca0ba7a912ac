// The broker road's round trip through a real mosquitto on loopback (TLS,
// MQTT 3.1): a command framed, enciphered and published to the board peer,
// and the peer's reply dispatched back into the board record. In interleaved
// rounds against its fair floor, a bare libmosquitto round trip through the
// same broker whose requester runs on the calling thread as the program's
// client does (a responder on a library thread, as the board peer), and
// against the old baseline, where both bare clients run library threads and
// the reply is handed over through a condition variable.
#include "comm/mqtt/mqtt_client.h"
#include "core/json.h"
#include "comm/mqtt/mqtt_server.h"
#include "peers/broker_board_peer.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"
#include "support/state_guards.h"
#include "unit/comm/mqtt/mqtt_test_model.h"

#include "bench_rounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <mosquitto.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

using namespace mahal;
using namespace mahal::test;

namespace {

const QString kUid = QStringLiteral("B0001");
const QString kKey = QStringLiteral("0123456789abcdef");

// Sleeps in the event loop until done() or the time-out, as the program's
// own loop waits for its client's socket: no polling in between, which on a
// busy machine took the processor from the broker and the peer and made the
// figure swing. A slow repeating timer wakes the loop to check the time-out.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    static QTimer* wake = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->start(50);
        return t;
    }();
    (void)wake;
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Two bare library clients on their own threads: one echoes "ping" as "pong".
struct BareEcho {
    mosquitto* requester = nullptr;
    mosquitto* responder = nullptr;
    std::mutex m;
    std::condition_variable cv;
    std::atomic<int> pongs{0};
    int subscribed = 0;

    bool start(const MosquittoBroker& broker)
    {
        const std::string ca = broker.caFile().toStdString();
        for (mosquitto** c : {&requester, &responder}) {
            *c = mosquitto_new(nullptr, true, this);
            mosquitto_int_option(*c, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
            mosquitto_tls_set(*c, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
            mosquitto_subscribe_callback_set(*c, [](mosquitto*, void* self, int, int, const int*) {
                auto* e = static_cast<BareEcho*>(self);
                std::lock_guard<std::mutex> l(e->m);
                ++e->subscribed;
                e->cv.notify_all();
            });
            if (mosquitto_connect(*c, "127.0.0.1", broker.port(), 60) != MOSQ_ERR_SUCCESS)
                return false;
            mosquitto_loop_start(*c);
        }
        mosquitto_message_callback_set(responder, [](mosquitto* c, void*, const mosquitto_message* msg) {
            mosquitto_publish(c, nullptr, "bench/pong", msg->payloadlen, msg->payload, 0, false);
        });
        mosquitto_message_callback_set(requester, [](mosquitto*, void* self, const mosquitto_message*) {
            auto* e = static_cast<BareEcho*>(self);
            std::lock_guard<std::mutex> l(e->m);
            ++e->pongs;
            e->cv.notify_all();
        });
        mosquitto_subscribe(responder, nullptr, "bench/ping", 0);
        mosquitto_subscribe(requester, nullptr, "bench/pong", 0);
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(10), [this] { return subscribed == 2; });
    }
    bool roundTrip(const QByteArray& payload)
    {
        const int before = pongs.load();
        mosquitto_publish(requester, nullptr, "bench/ping", int(payload.size()), payload.constData(), 0, false);
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(5), [&] { return pongs.load() > before; });
    }
    ~BareEcho()
    {
        for (mosquitto* c : {requester, responder})
            if (c) {
                mosquitto_disconnect(c);
                mosquitto_loop_stop(c, false);
                mosquitto_destroy(c);
            }
    }
};

// The fair floor: the requester is driven on this thread (no library
// thread, no hand-off), the responder echoes on a library thread.
struct CallingThreadEcho {
    mosquitto* requester = nullptr;
    mosquitto* responder = nullptr;
    int pongs = 0;
    std::atomic<int> subscribed{0};

    bool start(const MosquittoBroker& broker)
    {
        const std::string ca = broker.caFile().toStdString();
        for (mosquitto** c : {&requester, &responder}) {
            *c = mosquitto_new(nullptr, true, this);
            mosquitto_int_option(*c, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
            mosquitto_tls_set(*c, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
            mosquitto_subscribe_callback_set(*c, [](mosquitto*, void* self, int, int, const int*) {
                ++static_cast<CallingThreadEcho*>(self)->subscribed;
            });
            if (mosquitto_connect(*c, "127.0.0.1", broker.port(), 60) != MOSQ_ERR_SUCCESS)
                return false;
        }
        mosquitto_loop_start(responder);
        mosquitto_message_callback_set(responder, [](mosquitto* c, void*, const mosquitto_message* msg) {
            mosquitto_publish(c, nullptr, "bench/fpong", msg->payloadlen, msg->payload, 0, false);
        });
        mosquitto_message_callback_set(requester, [](mosquitto*, void* self, const mosquitto_message*) {
            ++static_cast<CallingThreadEcho*>(self)->pongs;
        });
        mosquitto_subscribe(responder, nullptr, "bench/fping", 0);
        mosquitto_subscribe(requester, nullptr, "bench/fpong", 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (subscribed.load() < 2 && std::chrono::steady_clock::now() < until)
            mosquitto_loop(requester, 10, 1);
        return subscribed.load() == 2;
    }
    bool roundTrip(const QByteArray& payload)
    {
        const int before = pongs;
        mosquitto_publish(requester, nullptr, "bench/fping", int(payload.size()), payload.constData(), 0, false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pongs == before && std::chrono::steady_clock::now() < until)
            if (mosquitto_loop(requester, 1000, 1) != MOSQ_ERR_SUCCESS)
                return false;
        return pongs > before;
    }
    ~CallingThreadEcho()
    {
        if (responder) {
            mosquitto_disconnect(responder);
            mosquitto_loop_stop(responder, false);
            mosquitto_destroy(responder);
        }
        if (requester) {
            mosquitto_disconnect(requester);
            mosquitto_destroy(requester);
        }
    }
};

void BM_CommandAndReplyOverTheBroker(benchmark::State& state)
{
    SettingsGuard overrides;
    MosquittoBroker broker;
    if (!broker.start()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    useLoopbackAddresses(overrides);
    overrides.set("mqtt.caFile", toStd(broker.caFile()));
    Command::setUserIdSource([] { return std::int64_t{41}; });

    MQTTServer server;
    TestDirectory directory;
    directory.buildings = std::vector<std::int64_t>{12};
    server.setDirectory(&directory);
    TestBoard& board = directory.addBoard(&server, kUid, kKey);
    board.mainBoard = false;  // no automatic logins in the way

    BrokerBoardPeer::Options po;
    po.port = broker.port();
    po.caFile = broker.caFile();
    po.uid = kUid;
    po.keyText = kKey;
    BrokerBoardPeer peer(po);
    QString error;
    BareEcho bare;
    CallingThreadEcho floor;
    if (!peer.start(&error) || !bare.start(broker) || !floor.start(broker)) {
        state.SkipWithError("peer did not start");
        return;
    }
    Json settings = {{"mqtt", {{"url", "127.0.0.1"}, {"port", broker.port()}}}, {"wss", {{"url", ""}, {"port", 1}}}};
    server.initialize(settings);
    if (!pumpUntil([&] { return server.anyConnected(); })) {
        state.SkipWithError("client did not connect");
        return;
    }
    board.mainBoard = true;  // its reply topic is subscribed now; make sure of it
    server.initialize(settings);
    pumpUntil([&] { return server.anyConnected() && board.loginReplies > 0; });
    board.broker = QString::fromLatin1(MQTTServer::kMainName);

    // A payload of the size the path publishes, for the bare round trips.
    const QByteArray bareSize(96, 'x');
    // Many short rounds, each taking the three in a turning order, after a
    // warm-up: on a shared machine a burst of load then spoils a few rounds
    // (which the median leaves out) instead of one side of a long one.
    constexpr int kPerRound = 8;
    constexpr int kWarmUp = 40;
    auto nsPer = [](int n, auto&& f) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) f();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
    };
    bool failed = false;
    const std::pair<const char*, std::function<void()>> sides[] = {
        {"path",
         [&] {
             const int before = board.loginReplies;
             server.send(TestMqttLogin(9, 41, 4), board);
             if (!pumpUntil([&] { return board.loginReplies > before; })) failed = true;
         }},
        {"calling-thread round trip", [&] { failed |= !floor.roundTrip(bareSize); }},
        {"threaded round trip", [&] { failed |= !bare.roundTrip(bareSize); }},
    };
    for (const auto& side : sides) nsPer(kWarmUp, side.second);
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const auto& side = sides[(k + round) % 3];
            rounds.add(side.first, nsPer(kPerRound, side.second));
        }
        ++round;
        if (failed) {
            state.SkipWithError("no reply");
            break;
        }
    }
    state.counters["path_round_trip_us"] = rounds.median("path") / 1000.0;
    state.counters["floor_round_trip_us"] = rounds.median("calling-thread round trip") / 1000.0;
    state.counters["threaded_round_trip_us"] = rounds.median("threaded round trip") / 1000.0;
    rounds.report(state, "broker", "path", "calling-thread round trip", "ratio_vs_fair_floor");
    rounds.report(state, "broker", "path", "threaded round trip", "ratio_vs_threaded_round_trip");
    server.stopListening();
    Command::setUserIdSource({});
}
BENCHMARK(BM_CommandAndReplyOverTheBroker)->Unit(benchmark::kMillisecond)->Iterations(151);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("mahal.*=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
