// The voice recorder's recordings on its board through the real file
// transfer, over UDP and over the broker: an upload lands in
// "/0:/recorders/" (replacing a file of that name, CRC on) and shows in the
// list the board reports on the state request that follows it; a delete
// leaves the list at the next report; a board that never answers ends the
// upload false 20 s after its last progress on the program's clock.
#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "comm/ftp/ftp_roads.h"
#include "core/json.h"
#include "model/command_sender.h"
#include "model/items/family_registry.h"
#include "model/items/security/voice_recorder.h"
#include "peers/board_logic.h"
#include "peers/board_peer_ftp.h"
#include "support/wait.h"
#include "support/world.h"
#include "unit/comm/ftp/ftp_udp_fixture.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace mahal;
using namespace mahal::test;

namespace voice_recordings_test {

// The building's item and the state seeded on the board both carry this id, so a report from the
// board finds the recorder under test.
constexpr std::int64_t kRecorderId = 2952;

// The building's list and the caller share ownership of the item. Its device_id ties it to the
// given board, the one whose files and item state the tests then inspect.
std::shared_ptr<VoiceRecorder> addRecorder(Building& building, const KnxDevice& board) {
    Item generic;
    generic.id = kRecorderId;
    generic.building_id = building.id;
    generic.device_id = board.id;
    generic.storedName = QStringLiteral("Voices");
    auto item =
        std::dynamic_pointer_cast<VoiceRecorder>(test::engine().families().make(ItemTypes::VoiceRecorder, generic));
    building.items.push_back(item);
    return item;
}

std::vector<QString> names(const VoiceRecorder& r) { return r.recordingNames(); }

// The checks common to both roads. It holds a reference to the recorder and callables that capture
// the fixture, so it must not outlive the test body that asked for it.
struct RecorderRoad {
    VoiceRecorder& recorder;
    // Lends the board's file side and logic for the length of one call; what a check needs later
    // is copied out into a local, as with the start count below.
    std::function<void(const std::function<void(FtpBoard&, BoardLogic&)>&)> withBoard;
    std::function<bool(const std::function<bool()>&)> waitUntil;
    std::function<void(qint64)> advanceClock;

    void uploadsListsReplacesAndDeletes() {
        withBoard([](FtpBoard&, BoardLogic& logic) {
            logic.setItemState(kRecorderId, Json{{"id", kRecorderId}, {"files", Json::array({Json{{"name", "a.mp3"}}})}});
        });
        // The list has to stand at one entry before the upload, so that the later step from 1 to 2
        // can only come from the new file.
        recorder.fullStateRequest();
        ASSERT_TRUE(waitUntil([&] { return recorder.files.size() == 1; }));

        const QByteArray first = QByteArray("ID3") + QByteArray(5000, 'x');
        std::vector<bool> outcomes;
        recorder.saveRecording(QStringLiteral("صدا 2.mp3"), first, [&](bool ok) { outcomes.push_back(ok); });
        ASSERT_TRUE(waitUntil([&] { return !outcomes.empty(); }));
        EXPECT_EQ(outcomes, std::vector<bool>{true});
        // The test sends no state request of its own here: the list must grow through the one the
        // finished upload brings about. The outcome and the list arrive separately, hence two
        // waits.
        ASSERT_TRUE(waitUntil([&] { return recorder.files.size() == 2; }));
        EXPECT_EQ(names(recorder), (std::vector<QString>{QStringLiteral("a.mp3"), QStringLiteral("صدا 2.mp3")}));
        withBoard([&](FtpBoard& ftp, BoardLogic&) {
            // The stored file is the content and one closing zero byte: 3 + 5000 bytes sent, 5004
            // held.
            EXPECT_EQ(ftp.files["/0:/recorders/صدا 2.mp3"], first + QByteArray(1, '\0'));
            EXPECT_EQ(ftp.badCrc, 0);
        });

        // The same name again: the board's file is replaced.
        const QByteArray second = QByteArray("ID3") + QByteArray(300, 'y');
        recorder.saveRecording(QStringLiteral("a.mp3"), second, [&](bool ok) { outcomes.push_back(ok); });
        ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
        EXPECT_TRUE(outcomes[1]);
        // The size stays 2 across a replacement and cannot show that the new report has come. The
        // order can: the replaced name moves to the end, so a.mp3 gives up the front to the other
        // recording.
        ASSERT_TRUE(waitUntil([&] { return names(recorder).front() == QStringLiteral("صدا 2.mp3"); }));
        EXPECT_EQ(recorder.files.size(), 2u);
        withBoard([&](FtpBoard& ftp, BoardLogic&) { EXPECT_EQ(ftp.files["/0:/recorders/a.mp3"], second + QByteArray(1, '\0')); });

        // A delete: the list changes at the next report.
        recorder.deleteRecording(QStringLiteral("a.mp3"));
        // Checked before any waiting: asking for a delete does not itself shorten the program's
        // list.
        EXPECT_EQ(recorder.files.size(), 2u);
        // The board must have dropped the entry before its state is requested, or the report could
        // still carry both names.
        ASSERT_TRUE(waitUntil([&] {
            bool gone = false;
            withBoard([&](FtpBoard&, BoardLogic& logic) { gone = logic.itemState(kRecorderId)->at("files").size() == 1; });
            return gone;
        }));
        recorder.fullStateRequest();
        ASSERT_TRUE(waitUntil([&] { return recorder.files.size() == 1; }));
        EXPECT_EQ(names(recorder), std::vector<QString>{QStringLiteral("صدا 2.mp3")});
    }

    void aSilentBoardEndsFalseAfterTwentySeconds() {
        withBoard([](FtpBoard& ftp, BoardLogic&) { ftp.config().answerStart = false; });
        std::vector<bool> outcomes;
        recorder.saveRecording(QStringLiteral("x.mp3"), QByteArray(100, 'z'), [&](bool ok) { outcomes.push_back(ok); });
        int starts = 0;
        // Waiting for the board to see the start proves the request arrived, so that the upload
        // ends through the board's silence and not through a lost start.
        ASSERT_TRUE(waitUntil([&] {
            withBoard([&](FtpBoard& ftp, BoardLogic&) { starts = ftp.startsSeen; });
            return starts >= 1;
        }));
        // Tests the limit from both sides: one millisecond short of it a tick reports nothing, and
        // at exactly the limit the next tick reports a single false. The clock is moved by hand,
        // so no real time has to pass.
        advanceClock(VoiceRecorder::kUploadIdleMs - 1);
        recorder.tickUpload();
        EXPECT_TRUE(outcomes.empty());
        advanceClock(1);
        recorder.tickUpload();
        EXPECT_EQ(outcomes, std::vector<bool>{false});
        withBoard([](FtpBoard& ftp, BoardLogic&) { ftp.config().answerStart = true; });
    }
};

}  // namespace voice_recordings_test

using namespace voice_recordings_test;

class RecordingsOverUdp : public FtpOverUdp {
protected:
    void SetUp() override {
        FtpOverUdp::SetUp();
        // A fatal failure in the base SetUp only leaves that function; without this check the
        // lines below would use peers that may not have been set up.
        if (HasFatalFailure()) return;
        auto logic = peerMain->logic();
        // Joins the two halves of the board: a file the transfer side has stored is handed to the
        // logic, which reports the list. Without it an upload would reach ftp.files but never show
        // in the recorder's list.
        ftpMain->board().onStored = [logic](const std::string& path, const QByteArray& bytes) {
            logic->storeFile(path, bytes);
        };
        recorder = addRecorder(*home, *main);
    }
    void TearDown() override {
        // Gives up the fixture's share before the base takes its world down.
        recorder.reset();
        FtpOverUdp::TearDown();
    }
    RecorderRoad road() {
        return {*recorder, [this](const auto& f) { f(ftpMain->board(), *peerMain->logic()); },
                [this](const std::function<bool()>& done) { return runUntil(done, 30); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
    std::shared_ptr<VoiceRecorder> recorder;
};

TEST_F(RecordingsOverUdp, UploadsAreListedReplacedAndDeleted) { road().uploadsListsReplacesAndDeletes(); }
TEST_F(RecordingsOverUdp, ASilentBoardEndsTheUploadFalse) { road().aSilentBoardEndsFalseAfterTwentySeconds(); }

class RecordingsOverBroker : public BoardFilesOverBroker {
protected:
    void SetUp() override {
        BoardFilesOverBroker::SetUp();
        if (HasFatalFailure()) return;
        recorder = addRecorder(*building, *device);
    }
    void TearDown() override {
        recorder.reset();
        BoardFilesOverBroker::TearDown();
    }
    // Differs from the UDP road in how the board is reached and how waiting is done; the clock is
    // advanced the same way, so both roads run identical checks.
    RecorderRoad road() {
        return {*recorder, [this](const auto& f) { withBoard(f); },
                [](const std::function<bool()>& done) { return waitFor(done); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
    std::shared_ptr<VoiceRecorder> recorder;
};

TEST_F(RecordingsOverBroker, UploadsAreListedReplacedAndDeleted) { road().uploadsListsReplacesAndDeletes(); }
TEST_F(RecordingsOverBroker, ASilentBoardEndsTheUploadFalse) { road().aSilentBoardEndsFalseAfterTwentySeconds(); }
