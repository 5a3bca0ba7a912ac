// Whatever the broker delivers, on whatever topic: the inbound dispatch of
// the broker road must drop what it cannot read, never crash. The input's
// first byte picks the topic, the rest is the payload.
#include "fuzz_app.h"
#include "comm/mqtt/mqtt_client.h"
#include "comm/mqtt/mqtt_server.h"
#include "core/settings.h"

#include "../tests/unit/comm/mqtt/mqtt_test_model.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

using namespace mahal;

namespace {

// One World is built on the first input and kept for the whole run, so the directory, the board's
// state and whatever the server remembers carry over from one input to the next. What an input
// does can therefore depend on those before it.
struct World {
    World()
    {
        static int argc = 1;
        static char name[] = "fuzz_mqtt_inbound";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        directory.buildings = std::vector<std::int64_t>{12};
        directory.versions = {{12, 5}};
        directory.staff = true;
        directory.panelUid = QStringLiteral("QZ-TP1");
        board = &directory.addBoard(&server, QStringLiteral("B1"), QStringLiteral("0123456789abcdef"));
        server.setDirectory(&directory);
        // Calls back at once, so a message that asks for a synchronisation runs its follow-up
        // inside the same handleMessages call, with no network involved.
        server.synchronize = [](std::function<void()> done) { done(); };
        server.onTicketMessage = [](const QString&, const QString&) {};
        server.onNewQrCode = [](std::int64_t, const QString&) {};
    }
    QCoreApplication* app = nullptr;
    MQTTServer server{fuzz::settings()};
    test::TestDirectory directory;
    test::TestBoard* board = nullptr;
    std::uint64_t serial = 1;
};

// The names match the World above: B1 is its board, 12 its building and QZ-TP1 its panel, while 99
// and ZZ belong to nothing it holds. The last two entries have no second segment.
const char* const kTopics[] = {"B1/Users/41", "B1/Building", "server/user/41", "server/building/12",
                               "server/building/99", "notifications", "ShareItem/5", "QZ-TP1/TouchPanel",
                               "QZ-TP1/TouchPanelSync", "ZZ/Users", "", "server"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    if (size == 0)
        return 0;
    // The top bit takes part in the modulo too: 0x03 picks entry 3, but 0x83 is 131, and 131 % 12
    // picks entry 11, with the board local.
    const QString topic = QString::fromLatin1(kTopics[data[0] % (sizeof kTopics / sizeof *kTopics)]);
    const QByteArray payload(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    world.board->local = (data[0] & 0x80) != 0;
    world.server.handleMessages(MqttDelivery{topic, payload, nullptr, world.serial++});
    return 0;
}
