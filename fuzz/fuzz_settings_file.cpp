// Any bytes as the settings file: it is read or refused with a log line,
// and every kind of setting then reads its override or its default. Nothing
// may crash or leak.
#include "fuzz_app.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QString& filePath() {
    static QString path;
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    filePath() = dir.filePath(QStringLiteral("settings.json"));
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile f(filePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    mahal::Settings& settings = mahal::fuzz::settings();
    settings.reset();
    (void)settings.loadFile(filePath());
    const mahal::Setting<int> port{"udp.localPort", 50123, mahal::kPortLowest, mahal::kPortHighest};
    const mahal::Setting<int> delay{"account.requestDeadlineMs", 300000, 100, mahal::kDayMs};
    const mahal::Setting<bool> flag{"flag", false};
    const mahal::Setting<QString> host{"account.mainHost", QStringLiteral("account.example")};
    const int p = port.get(settings);
    const int d = delay.get(settings);
    if (p < 1 || p > 65535 || d < 100) __builtin_trap();  // a range let through
    (void)flag.get(settings);
    (void)host.get(settings);
    return 0;
}
