// The broker road's round trip through a real mosquitto on loopback (TLS,
// MQTT 3.1): a command framed, enciphered and published to the board peer,
// and the peer's reply dispatched back into the board record; reported as a
// ratio against a bare libmosquitto publish/subscribe round trip through the
// same broker in the same run (the limit this path is bounded by).
#include "comm/mqtt/mqtt_client.h"
#include "core/json.h"
#include "comm/mqtt/mqtt_server.h"
#include "peers/broker_board_peer.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"
#include "support/state_guards.h"
#include "unit/comm/mqtt/mqtt_test_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>
#include <mosquitto.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace mahal;
using namespace mahal::test;

namespace {

const QString kUid = QStringLiteral("B0001");
const QString kKey = QStringLiteral("0123456789abcdef");

bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (t.elapsed() > timeoutMs)
            return false;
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
    if (!peer.start(&error) || !bare.start(broker)) {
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

    // A payload of the size the path publishes, for the bare round trip.
    const QByteArray bareSize(96, 'x');
    constexpr int kRounds = 200;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i)
        bare.roundTrip(bareSize);
    const double bareNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;

    std::int64_t done = 0;
    start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int before = board.loginReplies;
        server.send(TestMqttLogin(9, 41, 4), board);
        if (!pumpUntil([&] { return board.loginReplies > before; })) {
            state.SkipWithError("no reply");
            break;
        }
        ++done;
    }
    const double pathNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                          double(std::max<std::int64_t>(done, 1));
    state.counters["bare_round_trip_us"] = bareNs / 1000.0;
    state.counters["path_round_trip_us"] = pathNs / 1000.0;
    state.counters["ratio_vs_bare_round_trip"] = pathNs / bareNs;
    server.stopListening();
    Command::setUserIdSource({});
}
BENCHMARK(BM_CommandAndReplyOverTheBroker)->Unit(benchmark::kMicrosecond)->Iterations(300);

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
