// A live announcement's chunk to its datagram, against a bare QUdpSocket
// send of the same chunk to the same address in the same round: the stream
// socket's send alone, and the controller's whole chunk path (the chunk
// written to the recording file, then sent to the selected player's board).
// 64 chunks of the recorder's 8192 bytes a round.
#include "core_bench_main.h"
#include "bench_rounds.h"
#include "comm/stream_udp.h"
#include "core/settings.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/audio/pcm_player.h"
#include "services/audio/voice_input.h"
#include "services/auth.h"
#include "services/music/microphone_streaming_controller.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QUdpSocket>

#include <chrono>

using namespace mahal;

namespace {

constexpr int kChunks = 64;
const QHostAddress kBoard(QStringLiteral("127.0.0.2"));

// The clock is the monotonic one, so a change of the system time during a run can't bend a
// measurement.
template <typename F>
double secondsOf(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ChunkToDatagramVsBareSend(benchmark::State& state) {
    QUdpSocket probe;
    // Port 0 lets the system pick a free port. The number is read before the close, then used for
    // the setting, for the receiving socket and for the bare sends.
    probe.bind(kBoard, 0);
    const quint16 port = probe.localPort();
    probe.close();
    Engine& engine = bench::engine();
    // Set before the controller and the stream are made: sendTo below is given an address but no
    // port, whereas the bare send names its port itself.
    engine.settings().set("udp.microphonePort", int(port));
    QUdpSocket board;
    // A bound receiver gives the datagrams somewhere to land. Without one, sends to a closed local
    // port could come back as errors and change what is timed.
    board.bind(kBoard, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);

    auto user = std::make_shared<User>();
    user->id = 12;
    auto building = std::make_unique<Building>(QStringLiteral("Bench"), 5);
    auto dev = std::make_unique<KnxDevice>(4353, 31, QStringLiteral("a1b2c3d4e5f6a7b8c9d0e1f2"));
    // A plain pointer, still good after the moves below: moving a unique_ptr hands over ownership
    // and leaves the Building where it is.
    dev->building = building.get();
    dev->setIp(kBoard);
    dev->setNetworkConnected(true);
    building->devices.push_back(std::move(dev));
    Item generic;
    generic.id = 131;
    generic.building_id = 5;
    generic.device_id = 31;
    auto player = std::make_shared<MusicPlayer>(generic);
    player->on = 1;
    building->items.push_back(player);
    // Taken before the move empties building. The local user keeps the Building alive, and being
    // declared before the controller it is also destroyed after it.
    Building* b = building.get();
    user->buildings.push_back(std::move(building));
    engine.auth().setUser(user);

    // Not owned here. It stays null until the factory is first called, and feed needs it set, so
    // recording is toggled on before the timed sends.
    ToneVoiceInput* tone = nullptr;
    setVoiceInputFactory([&tone] {
        auto in = std::make_unique<ToneVoiceInput>();
        tone = in.get();
        return in;
    });
    setPcmPlayerFactory([] { return std::make_unique<SilentPcmPlayer>(); });
    MicrophoneStreamingController controller(engine.accountClient(), *b);
    controller.liveModeChange(true);

    QUdpSocket bare;
    bare.bind(QHostAddress::AnyIPv4, 0);
    StreamUDP stream(engine.settings());
    stream.asyncInit();
    const QByteArray chunk = ToneVoiceInput::toneBytes(kVoiceChunkBytes / 2);
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        controller.toggleRecording();  // a fresh recording file each round
        // The order turns with the round: round 0 runs bare, stream, chunk path; round 1 runs
        // stream, chunk path, bare. After each turn the board's queue is emptied outside the
        // timing, so one turn's datagrams don't crowd the next.
        for (int k = 0; k < 3; ++k) {
            switch ((k + round) % 3) {
            case 0:
                rounds.add("bare send", secondsOf([&] {
                    for (int i = 0; i < kChunks; ++i) bare.writeDatagram(chunk, kBoard, port);
                }));
                break;
            case 1:
                rounds.add("stream send", secondsOf([&] {
                    for (int i = 0; i < kChunks; ++i) stream.sendTo(chunk, kBoard);
                }));
                break;
            default:
                rounds.add("chunk path", secondsOf([&] {
                    for (int i = 0; i < kChunks; ++i) tone->feed(chunk);
                }));
                break;
            }
            while (board.hasPendingDatagrams()) board.readDatagram(nullptr, 0);
        }
        // Both toggles lie outside secondsOf, so starting and ending a recording isn't counted in
        // the chunk path.
        controller.toggleRecording();
        ++round;
    }
    controller.close();
    rounds.report(state, "announcement", "stream send", "bare send", "stream_ratio");
    rounds.report(state, "announcement", "chunk path", "bare send", "chunk_ratio");
    // The factory holds a reference to the local tone, so it must be gone before this function
    // returns.
    setVoiceInputFactory({});
    setPcmPlayerFactory({});
    engine.auth().setUser(nullptr);
}

}  // namespace

// The fixed count gives 200 rounds, so each of the three ways sends 200 x 64 = 12,800 chunks.
BENCHMARK(BM_ChunkToDatagramVsBareSend)->UseRealTime()->Iterations(200);

MAHAL_CORE_BENCHMARK_MAIN("mahal.*=false")
