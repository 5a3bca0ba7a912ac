// The broker road's round trip through a real mosquitto on loopback (TLS,
// MQTT 3.1): a command framed, enciphered and published, and the board's
// reply dispatched back into the board record. Two ways, in interleaved
// rounds:
// - to a stand-in board that answers every message with one ready reply
//   frame (none of a board's work), against the fair floor of the same work:
//   a bare libmosquitto round trip through the same broker whose requester
//   runs on the calling thread as the program's client does, publishes the
//   program's ready frame and, subscribed to its own topic as the program
//   is, takes its echo too; its responder, on a library thread as the
//   stand-in's, answers with the same ready reply frame;
//   The floor does the program's necessary work on both messages: for each
//   publish it makes the command's and the header's JSON, frames and
//   enciphers them (one kept AES context, as the program keeps its own),
//   and it deciphers and parses the reply (bare_frames.h: nlohmann and
//   OpenSSL only). The former floor, which published the program's frame
//   enciphered once and never read the reply, is timed beside it;
// - to a board peer, against the same floor, and against the old baseline,
//   where both bare clients run library threads, echo 96 bytes and hand the
//   reply over through a condition variable.
// Every side's threads and the broker run on one processor (see main).
#include "comm/mqtt/mqtt_client.h"
#include "comm/mqtt/mqtt_frame.h"
#include "core/json.h"
#include "comm/mqtt/mqtt_server.h"
#include "peers/board_logic.h"
#include "peers/board_peer.h"
#include "peers/broker_board_peer.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"
#include "support/state_guards.h"
#include "unit/comm/mqtt/mqtt_test_model.h"

#include "bare_frames.h"
#include "bench_engine.h"
#include "bench_rounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <mosquitto.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <mutex>
#include <thread>

using namespace mahal;
using namespace mahal::test;

namespace {

const QString kUid = QStringLiteral("B0001");
const QString kKey = QStringLiteral("0123456789abcdef");
// The board that the stand-in plays.
const QString kStandInUid = QStringLiteral("B0002");
const QString kStandInKey = QStringLiteral("fedcba9876543210");
constexpr std::int64_t kUserId = 41;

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

// A responder on a library thread that answers every message on one topic
// with one ready frame on another: the stand-in board, and the floor's far
// side. It keeps the last message it took.
struct ReadyResponder {
    mosquitto* client = nullptr;
    std::string listen, replyTopic;
    QByteArray reply;
    std::mutex m;
    QByteArray lastRequest;
    std::atomic<bool> subscribed{false};

    bool start(const MosquittoBroker& broker, std::string listenTopic, std::string toTopic, QByteArray replyFrame)
    {
        listen = std::move(listenTopic);
        replyTopic = std::move(toTopic);
        reply = std::move(replyFrame);
        const std::string ca = broker.caFile().toStdString();
        client = mosquitto_new(nullptr, true, this);
        mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
        mosquitto_tls_set(client, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
        mosquitto_subscribe_callback_set(client, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<ReadyResponder*>(self)->subscribed = true;
        });
        mosquitto_message_callback_set(client, [](mosquitto* c, void* self, const mosquitto_message* msg) {
            auto* r = static_cast<ReadyResponder*>(self);
            mosquitto_publish(c, nullptr, r->replyTopic.c_str(), int(r->reply.size()), r->reply.constData(), 0,
                              false);
            std::lock_guard<std::mutex> l(r->m);
            r->lastRequest = QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen);
        });
        if (mosquitto_connect(client, "127.0.0.1", broker.port(), 60) != MOSQ_ERR_SUCCESS)
            return false;
        mosquitto_loop_start(client);
        mosquitto_subscribe(client, nullptr, listen.c_str(), 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!subscribed && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return subscribed;
    }
    QByteArray last()
    {
        std::lock_guard<std::mutex> l(m);
        return lastRequest;
    }
    ~ReadyResponder()
    {
        if (client) {
            mosquitto_disconnect(client);
            mosquitto_loop_stop(client, false);
            mosquitto_destroy(client);
        }
    }
};

// The bare form of the program's side of one command over the broker: the
// command's JSON and the header's, the board frame (flag 0, group, command,
// text) after the header, zero-padded to whole blocks and enciphered, with
// the header's length in front; the reply's board frame deciphered, parsed
// and its "tick" read.
struct BareBrokerWork {
    bench::BareAes requestAes, replyAes;
    nlohmann::ordered_json command, header;
    std::uint8_t group, type;
    std::int64_t tick = -1;
    BareBrokerWork(const QByteArray& key, const QByteArray& replyKey, nlohmann::ordered_json commandJson,
                   nlohmann::ordered_json headerJson, std::uint8_t g, std::uint8_t t)
        : requestAes(key), replyAes(replyKey), command(std::move(commandJson)), header(std::move(headerJson)),
          group(g), type(t) {}
    QByteArray payload() {
        const std::string h = header.dump();
        const std::string c = command.dump();
        std::string plain;
        const std::size_t n = h.size() + 3 + c.size();
        plain.reserve(n + 16);
        plain += h;
        plain += char(0);
        plain += char(group);
        plain += char(type);
        plain += c;
        plain.append(16 - n % 16, '\0');
        QByteArray out;
        out.reserve(qsizetype(plain.size()) + 18);
        out.append(char(h.size() & 0xFF));
        out.append(char((h.size() >> 8) & 0xFF));
        requestAes.encrypt(plain.data(), int(plain.size()), out);
        return out;
    }
    void read(const char* frame, int size) {
        const auto j = bench::bareRead(replyAes, frame, size);
        if (j.is_object()) tick = j.value("tick", std::int64_t(0));
    }
};

// The fair floor: the requester is driven on this thread (no library
// thread, no hand-off), subscribed to the topic it publishes on and to the
// reply topic, as the program's client is; a ready responder answers. With
// work it makes each request and reads each reply; without (the former
// floor), it publishes the ready request and only counts the reply.
struct CallingThreadRoundTrip {
    mosquitto* requester = nullptr;
    ReadyResponder responder;
    BareBrokerWork* work = nullptr;
    std::string requestTopic, replyTopic;
    int replies = 0;
    int subscribed = 0;

    bool start(const MosquittoBroker& broker, const QByteArray& replyFrame, const std::string& prefix,
               BareBrokerWork* bareWork)
    {
        work = bareWork;
        requestTopic = prefix + "/Building";
        replyTopic = prefix + "/Users/41";
        if (!responder.start(broker, requestTopic, replyTopic, replyFrame))
            return false;
        const std::string ca = broker.caFile().toStdString();
        requester = mosquitto_new(nullptr, true, this);
        mosquitto_int_option(requester, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
        mosquitto_int_option(requester, MOSQ_OPT_TCP_NODELAY, 1);  // as the program's client
        mosquitto_tls_set(requester, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
        mosquitto_subscribe_callback_set(requester, [](mosquitto*, void* self, int, int, const int*) {
            ++static_cast<CallingThreadRoundTrip*>(self)->subscribed;
        });
        mosquitto_message_callback_set(requester, [](mosquitto*, void* self, const mosquitto_message* msg) {
            auto* me = static_cast<CallingThreadRoundTrip*>(self);
            if (me->replyTopic != msg->topic)
                return;
            if (me->work)
                me->work->read(static_cast<const char*>(msg->payload), msg->payloadlen);
            ++me->replies;
        });
        if (mosquitto_connect(requester, "127.0.0.1", broker.port(), 60) != MOSQ_ERR_SUCCESS)
            return false;
        mosquitto_subscribe(requester, nullptr, replyTopic.c_str(), 0);
        mosquitto_subscribe(requester, nullptr, requestTopic.c_str(), 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (subscribed < 2 && std::chrono::steady_clock::now() < until)
            mosquitto_loop(requester, 10, 1);
        return subscribed == 2;
    }
    bool roundTrip(const QByteArray& ready)
    {
        const int before = replies;
        const QByteArray payload = work ? work->payload() : ready;
        mosquitto_publish(requester, nullptr, requestTopic.c_str(), int(payload.size()), payload.constData(), 0,
                          false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (replies == before && std::chrono::steady_clock::now() < until)
            if (mosquitto_loop(requester, 1000, 1) != MOSQ_ERR_SUCCESS)
                return false;
        return replies > before;
    }
    ~CallingThreadRoundTrip()
    {
        if (requester) {
            mosquitto_disconnect(requester);
            mosquitto_destroy(requester);
        }
    }
};

void BM_CommandAndReplyOverTheBroker(benchmark::State& state)
{
    SettingsGuard overrides(bench::engine().settings());
    MosquittoBroker broker;
    if (!broker.start()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    useLoopbackAddresses(overrides);
    overrides.set("mqtt.caFile", toStd(broker.caFile()));
    Command::setUserIdSource([] { return kUserId; });

    MQTTServer server(bench::engine().settings());
    TestDirectory directory;
    directory.buildings = std::vector<std::int64_t>{12};
    server.setDirectory(&directory);
    TestBoard& board = directory.addBoard(&server, kUid, kKey);
    board.mainBoard = false;  // no automatic logins in the way
    TestBoard& standInBoard = directory.addBoard(&server, kStandInUid, kStandInKey);
    standInBoard.mainBoard = false;

    BrokerBoardPeer::Options po;
    po.port = broker.port();
    po.caFile = broker.caFile();
    po.uid = kUid;
    po.keyText = kKey;
    BrokerBoardPeer peer(po);
    // The stand-in's one reply: the login answer of a board of the peer's
    // code, framed once.
    BoardIdentity identity;
    identity.uid = kStandInUid.toStdString();
    const auto answers = BoardLogic(identity).answer(5, 3, nlohmann::ordered_json{{"id", kUserId}});
    const QByteArray readyReply =
        board_frame::encode(5, 3, answers.at(0).body.dump(), board_frame::keyBytes(kStandInKey));
    ReadyResponder standIn;
    QString error;
    BareEcho bare;
    CallingThreadRoundTrip floor, readyFloor;
    // The floor's request: the program's login command and header for the
    // stand-in, as their JSON.
    const auto pair = groupIDcommandID(CommandTypes::COMM_MQTT_LOGIN);
    MqttHeader header;
    header.id = kUserId;
    header.tick = standInBoard.tick;
    header.uv = standInBoard.uv;
    header.dv = standInBoard.dvValue;
    BareBrokerWork work(board_frame::keyBytes(kStandInKey), board_frame::keyBytes(kStandInKey),
                        nlohmann::ordered_json::parse(dumpCompact(TestMqttLogin(9, kUserId, 4).toJson())),
                        nlohmann::ordered_json::parse(dumpCompact(header.toJson())), std::uint8_t(pair[0]),
                        std::uint8_t(pair[1]));
    if (!peer.start(&error) || !bare.start(broker) || !floor.start(broker, readyReply, "bench/floor", &work) ||
        !readyFloor.start(broker, readyReply, "bench/ready", nullptr) ||
        !standIn.start(broker, (kStandInUid + standInBoard.suffix).toStdString(),
                       (kStandInUid + QStringLiteral("/Users/") + QString::number(kUserId)).toStdString(),
                       readyReply)) {
        state.SkipWithError("peer did not start");
        return;
    }
    Json settings = {{"mqtt", {{"url", "127.0.0.1"}, {"port", broker.port()}}}, {"wss", {{"url", ""}, {"port", 1}}}};
    server.initialize(settings);
    if (!pumpUntil([&] { return server.anyConnected(); })) {
        state.SkipWithError("client did not connect");
        return;
    }
    // Their reply topics are subscribed now; make sure of it.
    board.mainBoard = true;
    standInBoard.mainBoard = true;
    server.initialize(settings);
    pumpUntil([&] { return server.anyConnected() && board.loginReplies > 0 && standInBoard.loginReplies > 0; });
    board.broker = QString::fromLatin1(MQTTServer::kMainName);
    standInBoard.broker = QString::fromLatin1(MQTTServer::kMainName);

    // Many short rounds, each taking the four in a turning order, after a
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
    auto programRoundTrip = [&](TestBoard& to) {
        const int before = to.loginReplies;
        server.send(TestMqttLogin(9, kUserId, 4), to);
        if (!pumpUntil([&] { return to.loginReplies > before; })) failed = true;
    };
    // The floor publishes the very frame the program publishes to the
    // stand-in (the program frames afresh each time; same size, same key).
    programRoundTrip(standInBoard);
    const QByteArray readyRequest = standIn.last();
    // The floor makes the very bytes the program publishes.
    header.tick = standInBoard.tick;
    work.header = nlohmann::ordered_json::parse(dumpCompact(header.toJson()));
    if (work.payload() != readyRequest) {
        state.SkipWithError("the floor's request differs from the program's");
        return;
    }
    const QByteArray bareSize(96, 'x');
    const std::pair<const char*, std::function<void()>> sides[] = {
        {"path to the stand-in", [&] { programRoundTrip(standInBoard); }},
        {"calling-thread round trip", [&] { failed |= !floor.roundTrip(readyRequest); }},
        {"path to a peer", [&] { programRoundTrip(board); }},
        {"threaded round trip", [&] { failed |= !bare.roundTrip(bareSize); }},
        {"ready-frame round trip", [&] { failed |= !readyFloor.roundTrip(readyRequest); }},
    };
    constexpr int kSides = 5;
    for (const auto& side : sides) nsPer(kWarmUp, side.second);
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < kSides; ++k) {
            const auto& side = sides[(k + round) % kSides];
            rounds.add(side.first, nsPer(kPerRound, side.second));
        }
        ++round;
        if (failed) {
            state.SkipWithError("no reply");
            break;
        }
    }
    state.counters["path_stand_in_us"] = rounds.median("path to the stand-in") / 1000.0;
    state.counters["path_peer_us"] = rounds.median("path to a peer") / 1000.0;
    state.counters["floor_round_trip_us"] = rounds.median("calling-thread round trip") / 1000.0;
    state.counters["threaded_round_trip_us"] = rounds.median("threaded round trip") / 1000.0;
    rounds.report(state, "broker", "path to the stand-in", "calling-thread round trip", "ratio_vs_fair_floor");
    rounds.report(state, "broker", "path to a peer", "calling-thread round trip", "ratio_peer_vs_floor");
    rounds.report(state, "broker", "path to a peer", "threaded round trip", "ratio_vs_threaded_round_trip");
    rounds.report(state, "broker", "path to the stand-in", "ready-frame round trip", "ratio_vs_former_floor");
    rounds.report(state, "broker", "calling-thread round trip", "ready-frame round trip", "floor_vs_former_floor");
    server.stopListening();
    Command::setUserIdSource({});
}
BENCHMARK(BM_CommandAndReplyOverTheBroker)->Unit(benchmark::kMillisecond)->Iterations(151);

// A round trip wakes four parties (this thread, the broker, the responder's
// thread, the broker again); spread over processors on a loaded machine,
// every wake-up waits for a processor and crosses between them, which made
// single round trips swing from a tenth to ten times their median and the
// ratio from one run to the next. On one processor each side's time is its
// own work and its context switches, and the runs agree. Before any thread
// or the broker is started, so that all of them inherit it;
// MAHAL_BENCH_SPREAD=1 leaves the process where the system puts it.
void keepToOneProcessor()
{
    if (qEnvironmentVariableIntValue("MAHAL_BENCH_SPREAD") == 1) {
        std::printf("broker: sides spread over the processors (MAHAL_BENCH_SPREAD)\n");
        return;
    }
    const int cpu = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu < 0 ? 0 : cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) == 0)
        std::printf("broker: every side and the broker on processor %d\n", cpu < 0 ? 0 : cpu);
    else
        std::printf("broker: could not keep to one processor; the figures swing more\n");
}

}  // namespace

int main(int argc, char** argv)
{
    keepToOneProcessor();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("mahal.*=false"));
    return bench::runBenchmarks(argc, argv);
}
