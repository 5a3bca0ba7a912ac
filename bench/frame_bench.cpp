// Frame encode (command -> enciphered bytes) and decode (bytes -> JSON text ->
// parsed) of a typical bridge command carrying a few device telegrams, each
// against its floor: the same JSON work plus one bare OpenSSL AES-128-ECB
// pass on the same bytes through a context keyed once and kept, as the
// program keeps its own (bare_frames.h). The former floor, which keyed a
// context afresh on every call, is timed beside it ("Rekeyed"). The ratios
// are printed after the runs; on a shared machine run with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true so
// that both sides of a ratio see the same load (the medians are compared).
#include "protocol/communication.h"
#include "core/json.h"
#include "core/cipher.h"

#include "bare_frames.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace mahal;

namespace {

const QString kKeyText = QStringLiteral("00112233445566778899aabbccddeeff");

// The telegram-carrying board command: {"r", "tick", "packets", "user"}.
class TelegramBatch : public Command {
public:
    explicit TelegramBatch(Json packets) : packets_(std::move(packets)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_SEND_TELEGRAM; }
    Json toJson() const override {
        Json j = Json::object();
        j["r"] = r;
        j["tick"] = tick;
        j["packets"] = packets_;
        j["user"] = user;
        return j;
    }

private:
    Json packets_;
};

TelegramBatch typicalCommand() {
    Json packets = Json::array();
    packets.push_back(Json{{"id", 101}, {"com", 2}, {"value", 1}});
    packets.push_back(Json{{"id", 102}, {"com", 15}, {"r", 255}, {"g", 128}, {"b", 0}, {"w", 0}});
    packets.push_back(Json{{"id", 103}, {"com", 2}, {"value", 0}, {"delay", 30}});
    packets.push_back(Json{{"id", 104}, {"com", 7}});
    packets.push_back(Json{{"id", 105}, {"com", 3}, {"level", 0.5}, {"name", "چراغ سالن"}});
    TelegramBatch c(std::move(packets));
    c.user = 1234;
    return c;
}

// The former floor: a context keyed afresh on every call.
struct EvpCtx {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx{EVP_CIPHER_CTX_new(),
                                                                       &EVP_CIPHER_CTX_free};
    const QByteArray key = QByteArray::fromHex(kKeyText.toLatin1());

    // One keyed AES-128-ECB pass; pkcs7 padding on encipher only.
    int run(const char* in, int n, unsigned char* out, bool encrypt) {
        const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
        EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0);
        EVP_CIPHER_CTX_set_padding(ctx.get(), encrypt ? 1 : 0);
        int w = 0, t = 0;
        EVP_CipherUpdate(ctx.get(), out, &w, reinterpret_cast<const unsigned char*>(in), n);
        EVP_CipherFinal_ex(ctx.get(), out + w, &t);
        return w + t;
    }
};

void BM_FrameEncode(benchmark::State& state) {
    const TelegramBatch command = typicalCommand();
    for (auto _ : state) {
        QByteArray frame = Communication::prepareMessage(command, kKeyText, true);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            Communication::prepareMessage(command, kKeyText, true).size());
}
BENCHMARK(BM_FrameEncode);

void BM_FrameEncodeFloor(benchmark::State& state) {
    const TelegramBatch command = typicalCommand();
    bench::BareAes aes(QByteArray::fromHex(kKeyText.toLatin1()));
    const auto pair = groupIDcommandID(command.commandType());
    for (auto _ : state) {
        QByteArray frame = bench::bareFrame(aes, std::uint8_t(pair[0]), std::uint8_t(pair[1]),
                                            dumpCompact(command.toJson()));
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_FrameEncodeFloor);

void BM_FrameEncodeFloorRekeyed(benchmark::State& state) {
    const TelegramBatch command = typicalCommand();
    EvpCtx evp;
    unsigned char out[4096];
    for (auto _ : state) {
        const std::string text = dumpCompact(command.toJson());
        const int n = evp.run(text.data(), static_cast<int>(text.size()), out, true);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FrameEncodeFloorRekeyed);

QByteArray typicalFrame() { return Communication::prepareMessage(typicalCommand(), kKeyText, true); }

void BM_FrameDecode(benchmark::State& state) {
    const QByteArray frame = typicalFrame();
    for (auto _ : state) {
        const ReceivedCommand received = Communication::commandParser(frame);
        const CommandTypes type = received.commandType();
        benchmark::DoNotOptimize(type);
        const QString text = Communication::messageParser(received.bytes(), kKeyText);
        auto json = parseJson(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_FrameDecode);

void BM_FrameDecodeFloor(benchmark::State& state) {
    const QByteArray frame = typicalFrame();
    bench::BareAes aes(QByteArray::fromHex(kKeyText.toLatin1()));
    for (auto _ : state) {
        auto json = bench::bareRead(aes, frame.constData(), int(frame.size()));
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_FrameDecodeFloor);

void BM_FrameDecodeFloorRekeyed(benchmark::State& state) {
    const QByteArray frame = typicalFrame();
    const std::size_t textLength = dumpCompact(typicalCommand().toJson()).size();
    EvpCtx evp;
    unsigned char out[4096];
    for (auto _ : state) {
        const int n = evp.run(frame.constData() + 3, static_cast<int>(frame.size() - 3), out, false);
        benchmark::DoNotOptimize(n);
        const char* p = reinterpret_cast<const char*>(out);
        Json json = Json::parse(p, p + textLength);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_FrameDecodeFloorRekeyed);

// Keeps each run's CPU time per iteration so main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median when repeated (--benchmark_repetitions), else the one run.
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration)
                perIteration[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        if (auto m = medians.find(name); m != medians.end()) return m->second;
        auto i = perIteration.find(name);
        return i == perIteration.end() ? 0.0 : i->second;
    }
    std::map<std::string, double> perIteration, medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::string frameText = dumpCompact(typicalCommand().toJson());
    std::printf("\ntelegram batch: %zu bytes of JSON, %lld-byte frame\n", frameText.size(),
                static_cast<long long>(typicalFrame().size()));
    for (const char* name : {"BM_FrameEncode", "BM_FrameDecode"}) {
        const double a = reporter.time(name), b = reporter.time(std::string(name) + "Floor"),
                     old = reporter.time(std::string(name) + "FloorRekeyed");
        if (a <= 0 || b <= 0) continue;
        std::printf("ratio %-16s %.2fx its floor (%.0f ns vs %.0f ns, JSON + bare AES-128-ECB, one keyed context)\n",
                    name + 3, a / b, a, b);
        if (old > 0)
            std::printf("      %-16s %.2fx the former floor (%.0f ns, keyed afresh per call)\n", "", a / old, old);
    }
    return 0;
}
