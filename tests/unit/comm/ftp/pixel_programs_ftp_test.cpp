// Pixel programs on a board peer through the real file transfer, over UDP
// and over the broker: the file the board holds is the program's JSON text
// and one zero byte, it reads back into the same program, and a board that
// refuses the file leaves the save unconfirmed.
#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "comm/ftp/ftp_roads.h"
#include "core/json.h"
#include "model/items/pixel/pixel.h"
#include "model/items/pixel/pixel_files.h"
#include "peers/board_logic.h"
#include "peers/board_peer_ftp.h"
#include "support/wait.h"
#include "unit/comm/ftp/ftp_udp_fixture.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace mahal;
using namespace mahal::test;

namespace {

// Saves and loads one sample pixel program on a board peer, lets the board refuse it once, and
// then asks a BoardLogic directly for its list, play and delete answers. The item and the program
// both carry id 2701, which is also the folder in /0:/Pixel_2701/136000. Saving and loading start
// a transfer and return at once, so the transfer tests wait for a callback or a message before the
// next step. The last test involves no transfer: it hands files to the logic and compares the
// answer packets as text.
std::shared_ptr<Pixel> stripOn(const Building& building, const KnxDevice& board) {
    Item base;
    base.id = 2701;
    base.building_id = building.id;
    base.device_id = board.id;
    base.session = building.session;
    base.options = std::make_shared<Json>(Json::parse(R"({"type":"rgb","devices":[{"id":1,"device_id":2,"pixel_start":0,"pixel_count":90,"is_backward":0}]})"));
    return std::make_shared<Pixel>(base);
}

// Sets some of the fields and leaves the rest at their defaults, which the expected file text
// below spells out, such as "dur":1000.
PixelProgram sampleProgram() {
    PixelProgram p(2701, QStringLiteral("راه‌پله"), QStringLiteral("136000"));
    PixelRowProgram row;
    row.deviceId = 2;
    row.rowId = 1;
    row.max = 90;
    row.onColor = 0xFF00AA55u;
    p.rows.push_back(row);
    p.repeat = true;
    p.rc = 4;
    return p;
}

// Collects the texts shown to the user. The handler captures this, so the destructor removes it
// before the object is gone. It clears the slot and does not restore an earlier handler, so one
// instance at a time.
struct PixelMessages {
    PixelMessages() {
        pixelFileTransfer(mahal::test::engine().session()).message = [this](const QString&, const QString& text) { shown.push_back(text); };
    }
    ~PixelMessages() { pixelFileTransfer(mahal::test::engine().session()).message = {}; }
    std::vector<QString> shown;
};


// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PixelProgramsOverUdp : public FtpOverUdp {};

TEST_F(PixelProgramsOverUdp, AProgramIsStoredByteExactAndReadBack) {
    PixelMessages messages;
    auto strip = stripOn(*home, *main);
    const PixelProgram program = sampleProgram();
    int saved = 0;
    ASSERT_TRUE(strip->saveProgram(program, [&] { ++saved; }));
    // The refused call must not run its callback either, or saved could pass 1.
    EXPECT_FALSE(strip->saveProgram(program, [&] { ++saved; })) << "the same file is still on its way";
    ASSERT_TRUE(runUntil([&] { return saved == 1; }));
    // Written out in full to pin key order and number form. endColor is a number while the row
    // colours are decimal strings: 0xFF00AA55 becomes "4278233685".
    const QByteArray expected = QByteArray(
        R"({"id":"136000","item":2701,"name":"راه‌پله","repeat":true,"rc":4,"delay":0,"endBr":0,)"
        R"("endColor":4278190080,"rows":[{"dId":2,"rId":1,"dOn":0,"dur":1000,"dir":0,"tr":0,"rc":1,"rd":0,)"
        R"("dOff":0,"min":0,"max":90,"offColor":"4278190080","onColor":"4278233685"}]})");
    EXPECT_EQ(ftpMain->board().files["/0:/Pixel_2701/136000"], expected + QByteArray(1, '\0'));
    ASSERT_FALSE(messages.shown.empty());

    std::vector<PixelProgram> loaded;
    ASSERT_TRUE(strip->loadProgram(QStringLiteral("136000"), [&](PixelProgram p) { loaded.push_back(p); }));
    ASSERT_TRUE(runUntil([&] { return !loaded.empty(); }));
    EXPECT_EQ(loaded[0].fileText(), expected);
    EXPECT_EQ(loaded[0].rows.at(0).onColor, 0xFF00AA55u);

    // A board that refuses the file: no confirmation, and the user hears of it.
    ftpMain->board().config().refuse = {{"/0:/Pixel_2701/136000", 5}};
    // The successful save has already shown a message, so the wait below looks for growth and not
    // for a list that is not empty.
    const std::size_t before = messages.shown.size();
    // True means that the transfer was started. The refusal arrives later, as a message, and the
    // callback stays silent.
    ASSERT_TRUE(strip->saveProgram(program, [&] { ++saved; }));
    ASSERT_TRUE(runUntil([&] { return messages.shown.size() > before; }, 10));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(messages.shown.back().contains(QStringLiteral("ناموفق")));
}

using PixelProgramsOverBroker = BoardFilesOverBroker;

TEST_F(PixelProgramsOverBroker, AProgramIsStoredAndReadBackThroughTheBroker) {
    PixelMessages messages;
    auto strip = stripOn(*building, *device);
    const PixelProgram program = sampleProgram();
    int saved = 0;
    ASSERT_TRUE(strip->saveProgram(program, [&] { ++saved; }));
    ASSERT_TRUE(waitFor([&] { return saved == 1; }));
    // The board's objects are reached inside the callback; results needed outside are copied out,
    // as dones is below.
    withBoard([&](FtpBoard& ftpBoard, BoardLogic&) {
        EXPECT_EQ(ftpBoard.files["/0:/Pixel_2701/136000"], program.fileText() + QByteArray(1, '\0'));
    });
    std::vector<PixelProgram> loaded;
    ASSERT_TRUE(strip->loadProgram(QStringLiteral("136000"), [&](PixelProgram p) { loaded.push_back(p); }));
    ASSERT_TRUE(waitFor([&] { return !loaded.empty(); }));
    EXPECT_EQ(loaded[0].fileText(), program.fileText());
    // The program can be loaded before the board has counted the end of the read, so the counter
    // is polled.
    ASSERT_TRUE(waitFor([&] {
        int dones = 0;
        withBoard([&](FtpBoard& ftpBoard, BoardLogic&) { dones = ftpBoard.donesSeen; });
        return dones == 1;
    }));
}

TEST(PixelBoardPeer, ListsPlaysAndDeletesTheProgramsItWasSent) {
    BoardLogic logic;
    logic.setItemState(2701, Json::parse(R"({"st":0,"programs":[]})"));
    logic.storePixelProgramFile("/0:/Pixel_2701/136000", sampleProgram().fileText() + QByteArray(1, '\0'));
    // This file has neither an id nor a closing zero byte. It is still listed, with the id 77
    // taken from its path.
    logic.storePixelProgramFile("/0:/Pixel_2701/77", QByteArray(R"({"name":"B"})"));
    // Lies outside the Pixel_2701 folder, so it must not turn up in the lists below.
    logic.storePixelProgramFile("/0:/Scenes/1", QByteArray(R"({"name":"not a program"})"));
    // Wraps one packet the way a telegram carries it and returns the first packet of the answer.
    // No answer gives an empty string, which fails the comparison without throwing.
    auto telegram = [&](const char* packet) {
        const auto out = logic.answer(2, 1, Json::parse(std::string(R"({"packets":[)") + packet + "]}"));
        return out.empty() ? std::string() : dumpCompact(out.at(0).body["packets"][0]);
    };
    EXPECT_EQ(telegram(R"({"id":2701,"com":4})"),
              R"({"st":0,"programs":[{"id":"136000","name":"راه‌پله"},{"id":"77","name":"B"}],"id":2701,"done":1})");
    // Playing echoes the command and the program id and leaves the list as it was.
    EXPECT_EQ(telegram(R"({"id":2701,"pId":"77","com":22})"),
              R"({"st":0,"programs":[{"id":"136000","name":"راه‌پله"},{"id":"77","name":"B"}],"id":2701,"com":22,"pId":"77"})");
    // The answer to a delete already carries the shortened list.
    EXPECT_EQ(telegram(R"({"id":2701,"pId":"136000","com":23})"), R"({"st":0,"programs":[{"id":"77","name":"B"}],"id":2701})");
    // The state is kept between telegrams: st goes from 0 to 1 while the list still lacks the
    // deleted program.
    EXPECT_EQ(telegram(R"({"id":2701,"com":2,"st":1,"br":40,"r":1,"g":2,"b":3})"),
              R"({"st":1,"programs":[{"id":"77","name":"B"}],"id":2701,"br":40,"r":1,"g":2,"b":3})");
}

}  // namespace
