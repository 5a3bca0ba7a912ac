// Transfers against a scripted board: the main paths, the board's answers,
// the timers on the test clock, and a lossy link.
#include "ftp_harness.h"

#include "core/json.h"
#include "protocol/commands/ftp/transfer_commands.h"
#include "comm/ftp/ftp_chunk.h"
#include "core/cipher.h"
#include "support/log_capture.h"
#include "support/world.h"

#include <QRandomGenerator>

#include <set>

using namespace mahal;
using namespace mahal::test;

namespace {

// Each callback appends instead of overwriting, so a test can tell no call, one call and a
// repeated call apart. The callbacks refer to this struct, so it must stay in place while its
// transfer can still report.
struct WriteResult {
    std::vector<int> done;
    std::vector<int> progress;
};
// A read ends in one of the two lists; calls() adds them, so 1 means that it ended once, whichever
// way.
struct ReadResult {
    std::vector<QByteArray> received;
    std::vector<int> failed;
    int calls() const { return static_cast<int>(received.size() + failed.size()); }
};

// The FTP object ends on return, while the transfer goes on as a record in the engine's list.
// False means that nothing was started, as for a busy path, and then out stays empty.
bool write(ScriptedBoard& s, const QString& path, const QByteArray& data, WriteResult& out, bool crc = true,
           bool encrypt = true) {
    FTP ftp(test::engine().transfers(), s.device);
    return ftp.send(true, path, data, [&out](int r) { out.done.push_back(r); },
                    [&out](int p) { out.progress.push_back(p); }, crc, encrypt);
}

bool read(ScriptedBoard& s, const QString& path, ReadResult& out) {
    FTP ftp(test::engine().transfers(), s.device);
    return ftp.receive(path, [&out](QByteArray b) { out.received.push_back(b); },
                       [&out](int r) { out.failed.push_back(r); });
}

// A fixed seed gives the same bytes on each run. With noZero the values run from 1 to 255 (1 +
// 0..254), which a read needs to come back whole, because it is cut at its first zero byte.
QByteArray randomBytes(int n, quint32 seed, bool noZero = false) {
    QRandomGenerator rng(seed);
    QByteArray b(n, '\0');
    for (auto& c : b) c = static_cast<char>(noZero ? 1 + rng.bounded(255) : rng.bounded(256));
    return b;
}

// The data frames a road carried, deciphered under key.
std::vector<ftp_chunk::Parsed> chunks(const ScriptedRoad& road, const QString& key) {
    std::vector<ftp_chunk::Parsed> out;
    for (const auto& f : road.frames) {
        auto p = ftp_chunk::parse(f, key);
        if (p.header.rw == 1) out.push_back(p);
    }
    return out;
}

}  // namespace

TEST_F(ScriptedFtp, WritingAnnouncesTheSizeWithItsZeroByteAndSendsPaddedChunks) {
    struct Row {
        int bytes;
        std::int64_t size;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> chunks;  // offset, padded length
    };
    // The zero byte counts in the size, and the last chunk is padded to a multiple of four: 2050
    // bytes become 2051 = 1024 + 1024 + 3, and the 3 go out as 4. With 1024 bytes the zero byte
    // alone needs a second chunk.
    for (const Row& row : {Row{0, 1, {{0, 4}}}, Row{1024, 1025, {{0, 1024}, {1024, 4}}},
                           Row{2050, 2051, {{0, 1024}, {1024, 1024}, {2048, 4}}}}) {
        SCOPED_TRACE(row.bytes);
        a->road.frames.clear();
        a->commandsSeen.clear();
        const QByteArray data = randomBytes(row.bytes, 3, true);
        WriteResult w;
        ASSERT_TRUE(write(*a, "/0:/f.bin", data, w));
        ASSERT_EQ(a->commandsSeen.size(), 1u);
        const Json start = a->commandsSeen[0];
        // Comparing the whole text also fails on an unexpected field. The key is not known
        // beforehand, so it is taken from the message and checked by its range below.
        EXPECT_EQ(dumpCompact(start), dumpCompact(Json{{"buff", 0}, {"size", row.size}, {"tag", 0}, {"rw", 1},
                                                       {"key", start["key"]}, {"replace", true},
                                                       {"path", "/0:/f.bin"}, {"crc", true}, {"r", -1},
                                                       {"tick", 0}, {"user", 0}}));
        EXPECT_GE(start["key"].get<int>(), 1000);
        EXPECT_LE(start["key"].get<int>(), 9998);
        runToEnd();
        EXPECT_EQ(w.done, std::vector<int>{0});
        EXPECT_EQ(a->board.files["/0:/f.bin"], data + QByteArray(1, '\0'));
        const auto sent = chunks(a->road, QString::fromLatin1(kPkA));
        ASSERT_EQ(sent.size(), row.chunks.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_TRUE(sent[i].header.encrypted);
            EXPECT_EQ(sent[i].header.offset, row.chunks[i].first);
            EXPECT_EQ(sent[i].header.word, row.chunks[i].second);
        }
        EXPECT_TRUE(transfers.items().empty());
    }
}

TEST_F(ScriptedFtp, AWriteWithWindowZeroSendsNothingUntilAsked) {
    a->board.config().window = 0;
    WriteResult w;
    ASSERT_TRUE(write(*a, "/0:/x", "abc", w));
    pump();
    EXPECT_TRUE(a->road.frames.empty());
    ASSERT_EQ(transfers.items().size(), 1u);
    // The start went out with tag 0, so 100 can only come from the board's answer: the transfer
    // was accepted and is waiting, not unanswered.
    EXPECT_EQ(transfers.items()[0]->tag, 100);
}

TEST_F(ScriptedFtp, ChunksGoInClearOnlyInsideTheBrokerFrame) {
    struct Row {
        bool broker;
        ConnectionMode mode;
        bool encrypt;
        bool enciphered;
    };
    // Chunks go in clear when a broker road and internet mode come together; rows three and four
    // show that one of the two is not enough. The last row is in clear because the caller asked
    // for no encryption.
    for (const Row& r : {Row{false, ConnectionMode::Local, true, true}, Row{true, ConnectionMode::Internet, true, false},
                         Row{false, ConnectionMode::Internet, true, true}, Row{true, ConnectionMode::Local, true, true},
                         Row{false, ConnectionMode::Local, false, false}}) {
        SCOPED_TRACE(std::to_string(r.broker) + " " + std::to_string(int(r.mode)));
        // This board is neither a nor b. boardOf() would take it for b and pump() would not see
        // it, so the row has its own command sink and moves the frames by hand.
        ScriptedBoard s(40, QStringLiteral("uid-c"), QString::fromLatin1(kPkA), r.broker);
        if (r.mode == ConnectionMode::Local) s.device.setNetworkConnected(true);
        else s.device.setServerConnected(true);
        ASSERT_EQ(s.device.connectionMode(), r.mode);
        transfers.setCommandSink([&s](KnxDevice& d, const Command& c) {
            s.road.toBoard.push_back(Communication::prepareMessage(c, d.generateEncryptionKey(), true));
        });
        WriteResult w;
        ASSERT_TRUE(write(s, "/p", "hello", w, true, r.encrypt));
        // Nothing here calls sendWindowStep(), so the data must fit into what goes out while the
        // board's frames are delivered: "hello" and its zero byte are 6 bytes, a single chunk.
        for (int i = 0; i < 10; ++i) {
            while (!s.road.toBoard.empty()) {
                s.board.receive(s.road.toBoard.front());
                s.road.toBoard.pop_front();
            }
            while (!s.toApp.empty()) {
                deliver(s, s.toApp.front());
                s.toApp.pop_front();
            }
        }
        ASSERT_FALSE(s.road.frames.empty());
        for (const auto& f : s.road.frames) {
            // Byte 0 is 1 on an enciphered frame and 0 on a clear one. A clear frame with 0 in
            // byte 3 counts as a request, not as a chunk, and says nothing about the choice tested
            // here.
            const bool request = static_cast<std::uint8_t>(f[3]) == 0 && f[0] == 0;
            if (!request) {
                EXPECT_EQ(f[0] == 1, r.enciphered);
            }
        }
        EXPECT_EQ(w.done, std::vector<int>{0});
        // The sink refers to s, which ends with this row, so no transfer may stay behind that
        // could still send through it.
        transfers.clear();
    }
}

TEST_F(ScriptedFtp, AReadIsCutAtItsFirstZeroByte) {
    QByteArray file = randomBytes(3000, 5, true);
    // The zero at index 10 leaves bytes 0 to 9 as the result, although the board holds 3000.
    file[10] = '\0';
    a->board.files["/0:/r"] = file;
    a->board.files["/0:/whole"] = randomBytes(2500, 6, true);
    ReadResult r, whole;
    ASSERT_TRUE(read(*a, "/0:/r", r));
    ASSERT_TRUE(read(*a, "/0:/whole", whole));
    runToEnd();
    ASSERT_EQ(r.received.size(), 1u);
    EXPECT_EQ(r.received[0], file.left(10));
    ASSERT_EQ(whole.received.size(), 1u);
    EXPECT_EQ(whole.received[0], a->board.files["/0:/whole"]);
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(a->board.donesSeen, 2);
    // The start of a read: everything but the size.
    EXPECT_EQ(a->commandsSeen[0]["rw"], 0);
    EXPECT_EQ(a->commandsSeen[0]["size"], 0);
    EXPECT_EQ(a->commandsSeen[0]["replace"], false);
}

// Each read keeps its board's cipher from its start: chunks of two boards
// with their own keys, interleaved, are each read under their own.
TEST_F(ScriptedFtp, ReadsFromTwoBoardsAtOnceAreEachReadUnderTheirOwnKey) {
    a->board.files["/0:/f"] = randomBytes(5000, 11, true);
    b->board.files["/0:/f"] = randomBytes(4000, 12, true);
    ReadResult fromA, fromB;
    ASSERT_TRUE(read(*a, "/0:/f", fromA));
    ASSERT_TRUE(read(*b, "/0:/f", fromB));
    runToEnd();
    ASSERT_EQ(fromA.received.size(), 1u);
    EXPECT_EQ(fromA.received[0], a->board.files["/0:/f"]);
    ASSERT_EQ(fromB.received.size(), 1u);
    EXPECT_EQ(fromB.received[0], b->board.files["/0:/f"]);
    EXPECT_TRUE(fromA.failed.empty());
    EXPECT_TRUE(fromB.failed.empty());
}

TEST_F(ScriptedFtp, AReadWithWindowZeroFinishesThroughReRequests) {
    a->board.config().window = 0;  // the board still sends one chunk per request
    // The 3172 bytes make four chunks. The first follows the start, and each second() lets
    // retryTick() ask for one more, so offset goes 1024, 2048, 3072, 3172 and three seconds are
    // enough.
    const QByteArray file = randomBytes(3 * 1024 + 100, 8, true);
    a->board.files["/f"] = file;
    ReadResult r;
    ASSERT_TRUE(read(*a, "/f", r));
    pump();
    // Only the first chunk has come: the window never fills, so no request.
    EXPECT_EQ(transfers.items().at(0)->offset, 1024);
    int seconds = 0;
    while (r.calls() == 0 && seconds < 30) {
        second();
        pump();
        ++seconds;
    }
    ASSERT_EQ(r.received.size(), 1u);
    EXPECT_EQ(r.received[0], file);
    EXPECT_EQ(seconds, 3);  // one re-request per remaining chunk
}

TEST_F(ScriptedFtp, AnEndOfReadBeforeTheLastChunkDeliversNothingYet) {
    const QByteArray file = randomBytes(5000, 12, true);
    a->board.files["/f"] = file;
    a->board.config().window = 0;  // one chunk per request, the rest through re-requests
    ReadResult r;
    ASSERT_TRUE(read(*a, "/f", r));
    pump();
    const FtpDataPtr rec = transfers.items().at(0);
    // The board's start answer once more (a repeated datagram) changes nothing.
    transfers.startFtp(QString::fromStdString(dumpCompact(Json{{"buff", 4}, {"size", 5000}, {"tag", rec->tag},
                                                                    {"rw", 0}, {"key", rec->key}, {"replace", false},
                                                                    {"path", "/f"}, {"crc", true}, {"r", 0}})),
                           a->device.uid, a->road);
    EXPECT_EQ(rec->offset, 1024);
    // The repeated answer offers buff 4, but the record keeps the 0 of the first answer, and
    // offset does not go back to 0.
    EXPECT_EQ(rec->buff, 0);
    transfers.dispatch(
        CommandTypes::COMM_FTP_DONE,
        QString::fromStdString(dumpCompact(Json{{"tag", rec->tag}, {"key", rec->key}, {"r", 0}})));
    // The end report comes with 1024 of 5000 bytes there. Taking it as success would hand over a
    // truncated file, so the read stays open and the re-requests fetch the rest.
    EXPECT_EQ(r.calls(), 0);
    runToEnd();
    ASSERT_EQ(r.received.size(), 1u);
    EXPECT_EQ(r.received[0], file);
}

TEST_F(ScriptedFtp, AReadKeepsOnlyTheAnnouncedSize) {
    ReadResult r;
    ASSERT_TRUE(read(*a, "/short", r));
    const auto key = transfers.items().at(0)->key;
    // The board must not see this start: the test plays its answer itself, with its own size and
    // tag.
    a->road.toBoard.clear();
    transfers.startFtp(QString::fromStdString(dumpCompact(Json{{"buff", 4}, {"size", 5}, {"tag", 3}, {"rw", 0},
                                                                    {"key", key}, {"replace", false},
                                                                    {"path", "/short"}, {"crc", true}, {"r", 0}})),
                           a->device.uid, a->road);
    // The request header doubles as the head of a clear chunk at offset 0. Eight bytes follow
    // where 5 were announced, so "abcde" is kept and "fgh" dropped.
    QByteArray chunk = ftp_chunk::request(3, static_cast<std::uint32_t>(key), 0) + QByteArray("abcdefgh");
    transfers.readFtpData(chunk, a->device, a->road);
    ASSERT_EQ(r.received.size(), 1u);
    EXPECT_EQ(r.received[0], QByteArray("abcde"));
    // The end report goes through the road's send(), not the command sink, so it is looked for in
    // road.commands; it carries the board's tag 3 and key 0.
    ASSERT_FALSE(a->road.commands.empty());
    EXPECT_EQ(a->road.commands.back()["tag"], 3);
    EXPECT_EQ(a->road.commands.back()["key"], 0);
    EXPECT_EQ(a->road.commands.back()["r"], 0);
}

TEST_F(ScriptedFtp, ABusyPathIsRefusedOnItsBoardButAllowedOnAnother) {
    WriteResult first, second, other;
    ASSERT_TRUE(write(*a, "/0:/db.json", "one", first));
    EXPECT_TRUE(transfers.hasTransfer("/0:/db.json", a->device));
    EXPECT_FALSE(transfers.hasTransfer("/0:/db.json", b->device));
    // A refusal is told by the return value alone: no callback runs and, as the count below shows,
    // no start reaches the board.
    EXPECT_FALSE(write(*a, "/0:/db.json", "two", second));
    ReadResult readBusy;
    EXPECT_FALSE(read(*a, "/0:/db.json", readBusy));
    EXPECT_TRUE(write(*b, "/0:/db.json", "three", other));
    EXPECT_EQ(a->commandsSeen.size(), 1u);
    runToEnd();
    EXPECT_EQ(first.done, std::vector<int>{0});
    EXPECT_TRUE(second.done.empty());
    EXPECT_EQ(readBusy.calls(), 0);
    EXPECT_EQ(other.done, std::vector<int>{0});
    // The length 4 takes in the literal's own terminator, which stands for the zero byte that a
    // write appends.
    EXPECT_EQ(a->board.files["/0:/db.json"], QByteArray("one", 4));
    EXPECT_EQ(b->board.files["/0:/db.json"], QByteArray("three", 6));
    // The path is free again.
    WriteResult again;
    EXPECT_TRUE(write(*a, "/0:/db.json", "four", again));
}

TEST_F(ScriptedFtp, KeysAreNotSharedByRunningTransfersAndEndingOneLeavesTheOthers) {
    a->board.config().answerStart = false;
    b->board.config().answerStart = false;
    std::set<std::int64_t> keys;
    // Sized before the first write, because the callbacks keep references to the elements and a
    // growing vector would move them.
    std::vector<WriteResult> results(400);
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(write(i % 2 ? *a : *b, QStringLiteral("/f%1").arg(i), "x", results[static_cast<std::size_t>(i)]));
    for (const auto& d : transfers.items()) keys.insert(d->key);
    // With keys from 1000 to 9998, 400 independent random draws would hold about nine equal pairs
    // (400 * 399 / 2 / 8999), so without a check against the running transfers this count would
    // hardly be reached.
    EXPECT_EQ(keys.size(), 400u);

    // The board of one transfer confirms it: only that record goes.
    const FtpDataPtr victim = transfers.items()[7];
    const auto key = victim->key;
    EXPECT_TRUE(transfers.dispatch(
        CommandTypes::COMM_FTP_DONE, QString::fromStdString(dumpCompact(Json{{"tag", 1}, {"key", key}, {"r", 0}}))));
    EXPECT_EQ(transfers.items().size(), 399u);
    EXPECT_FALSE(transfers.keyInUse(key));
    EXPECT_EQ(results[7].done, std::vector<int>{0});
    // The same answer again reaches nobody.
    EXPECT_FALSE(transfers.dispatch(
        CommandTypes::COMM_FTP_DONE, QString::fromStdString(dumpCompact(Json{{"tag", 1}, {"key", key}, {"r", 0}}))));
    EXPECT_EQ(results[7].done.size(), 1u);
}

TEST_F(ScriptedFtp, TheBoardsRefusalsReachTheCallerOnce) {
    struct Row {
        const char* what;
        int answer;  // group-3 command the board sends instead of taking the write
        int code;
        bool cancelSent;
    };
    // After a failure report the application sends a cancel of its own; when the file exists
    // already or the board itself cancelled, it sends none.
    const std::vector<Row> rows = {
        {"failed", 5, 9, true},
        {"already exists", 7, kFtpAlreadyExists, false},
        {"cancelled by the board", 4, kFtpCancelledByBoard, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        a->board.config().refuse = {{"/refused", row.answer}};
        a->commandsSeen.clear();
        WriteResult w;
        ASSERT_TRUE(write(*a, "/refused", "data", w));
        runToEnd(40);
        EXPECT_EQ(w.done, std::vector<int>{row.code});
        // The start of a write has a path and a cancel has none, which tells them apart among the
        // recorded commands.
        const bool cancel = std::any_of(a->commandsSeen.begin(), a->commandsSeen.end(),
                                        [](const Json& j) { return !j.contains("path"); });
        EXPECT_EQ(cancel, row.cancelSent);
        EXPECT_TRUE(transfers.items().empty());
    }
    // A read of a file the board does not have: the failure callback, once.
    ReadResult r;
    ASSERT_TRUE(read(*a, "/missing", r));
    runToEnd(40);
    EXPECT_EQ(r.failed, std::vector<int>{2});
    EXPECT_TRUE(r.received.empty());

    // A failure report that says 0 is still a failure.
    a->board.config().answerStart = false;
    WriteResult zero;
    ASSERT_TRUE(write(*a, "/z", "d", zero));
    const auto key = transfers.items().at(0)->key;
    transfers.dispatch(CommandTypes::COMM_FTP_FAILED,
                                     QString::fromStdString(dumpCompact(Json{{"tag", 0}, {"key", key}, {"r", 0}})));
    // 0 is what a successful write reports, so passing it on would look like success; kFtpFailed
    // takes its place.
    EXPECT_EQ(zero.done, std::vector<int>{kFtpFailed});
}

TEST_F(ScriptedFtp, ASynchronisationDropsEveryTransferButTheMusicUpload) {
    a->board.config().answerStart = false;
    WriteResult w;
    ReadResult r;
    ASSERT_TRUE(write(*a, "/w", "data", w));
    ASSERT_TRUE(read(*a, "/r", r));
    FTP song(transfers, a->device);
    int songDone = 0;
    song.playSong(randomBytes(5000, 1), [&](int) { ++songDone; });
    pump();
    transfers.dropAllButMusic();
    EXPECT_EQ(w.done, std::vector<int>{kFtpCancelled});
    EXPECT_EQ(r.failed, std::vector<int>{kFtpCancelled});
    EXPECT_EQ(songDone, 0);
    ASSERT_EQ(transfers.items().size(), 1u);
    EXPECT_TRUE(transfers.items()[0]->isMusic);
    // Dropping the transfers queues the cancels; pumping carries them to the board, one for the
    // write and one for the read.
    pump();
    EXPECT_EQ(a->board.cancelsSeen, 2);
    // The song's callback refers to songDone, so the song is dropped while that local still
    // exists.
    transfers.clear();
}

TEST_F(ScriptedFtp, AnIdleTransferIsGivenUpAfterTwentySecondsAndSaysSo) {
    a->board.config().answerStart = false;
    WriteResult w;
    ReadResult r;
    ASSERT_TRUE(write(*a, "/w", "data", w));
    ASSERT_TRUE(read(*a, "/r", r));
    FTP song(transfers, a->device);
    int songDone = 0;
    const auto songKey = song.playSong(randomBytes(5000, 1), [&](int) { ++songDone; });
    EXPECT_GE(songKey, 1000);
    pump();
    // After nineteen seconds all three must still run; the next one makes twenty. There is no
    // pump() between the ticks, so nothing the boards send can reach the transfers.
    for (int s = 0; s < 19; ++s) second();
    EXPECT_EQ(transfers.items().size(), 3u);
    EXPECT_TRUE(w.done.empty());
    second();
    EXPECT_EQ(w.done, std::vector<int>{kFtpTimedOut});
    EXPECT_EQ(r.failed, std::vector<int>{kFtpTimedOut});
    ASSERT_EQ(transfers.items().size(), 1u);  // the song never times out
    EXPECT_TRUE(transfers.items()[0]->isMusic);
    pump();
    EXPECT_EQ(a->board.cancelsSeen, 2);
    for (int s = 0; s < 100; ++s) second();
    EXPECT_EQ(w.done.size(), 1u);
    EXPECT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(songDone, 0);
}

TEST_F(ScriptedFtp, ASongIsPulledByTheBoardAfterThePlayersAnswer) {
    const QByteArray song = randomBytes(3000, 2);
    FTP ftp(transfers, a->device);
    std::vector<int> done;
    const auto key = ftp.playSong(song, [&](int r) { done.push_back(r); });
    FtpDataPtr rec = transfers.find(key);
    ASSERT_TRUE(rec);
    // Stands for the player's answer: windows of two chunks, and tag 77, which the requests below
    // carry.
    rec->acceptSong(2, 77);
    // The board asks for each window; its chunks carry no CRC, in clear.
    for (std::uint32_t off : {0u, 2048u}) {
        // The first request brings the chunks at 0 and 1024, the second the one at 2048 with the
        // last 952 bytes, which makes the three frames counted below.
        QByteArray req = ftp_chunk::request(77, static_cast<std::uint32_t>(key), off);
        // Byte 3 tells the direction: with 1 the board asks the application to send, not the other
        // way round.
        req[3] = 1;
        transfers.readFtpData(req, a->device, a->road);
        while (rec->sendWindowStep()) {
        }
    }
    QByteArray got(3000, '\0');
    for (const auto& f : a->road.frames) {
        ASSERT_EQ(f[0], 0);
        const auto p = ftp_chunk::parse(f, {});
        const int n = std::min<int>(static_cast<int>(p.header.word), 3000 - static_cast<int>(p.header.offset));
        got.replace(p.header.offset, n, p.frame.mid(16, n));
        EXPECT_EQ(p.frame.size(), 16 + static_cast<int>(p.header.word));
    }
    EXPECT_EQ(a->road.frames.size(), 3u);
    EXPECT_EQ(got, song);
    transfers.dispatch(CommandTypes::COMM_FTP_DONE,
                                     QString::fromStdString(dumpCompact(Json{{"tag", 77}, {"key", key}, {"r", 0}})));
    EXPECT_EQ(done, std::vector<int>{0});
}

TEST_F(ScriptedFtp, ProgressIsReportedAsTheBoardAsks) {
    a->board.config().window = 2;
    WriteResult w;
    ASSERT_TRUE(write(*a, "/big", randomBytes(8 * 1024, 4), w));
    runToEnd();
    EXPECT_EQ(w.done, std::vector<int>{0});
    // The 8193 bytes make nine chunks, two per window. Each full window brings a report: 2048 of
    // 8193 is 24.997 percent, told as 25. The ninth chunk, which holds the zero byte, brings none.
    EXPECT_EQ(w.progress, (std::vector<int>{25, 50, 75, 100}));  // 8192 of 8193 rounds up
}

TEST_F(ScriptedFtp, UnreadableFramesAreDroppedWithALine) {
    LogCapture log;
    // Three bytes are less than the 16-byte header. The second frame is longer but marked as
    // enciphered, and its filler is no cipher text. Each must give a log line, not an exception.
    transfers.readFtpData(QByteArray::fromHex("000302"), a->device, a->road);
    transfers.readFtpData(QByteArray::fromHex("010302") + QByteArray(20, 'q'), a->device, a->road);
    EXPECT_EQ(log.lines().filter(QStringLiteral("FTP Receive Error : ")).size(), 2);
}

TEST_F(ScriptedFtp, AnImplausibleReadSizeIsRefused) {
    ReadResult r;
    ASSERT_TRUE(read(*a, "/huge", r));
    const auto key = transfers.items().at(0)->key;
    // One byte over the limit. pump() has not run, so the board's own answer about the missing
    // file cannot interfere, and the refusal comes from the size alone.
    transfers.startFtp(QString::fromStdString(dumpCompact(Json{{"buff", 4}, {"size", kFtpMaxReadSize + 1},
                                                                    {"tag", 3}, {"rw", 0}, {"key", key},
                                                                    {"replace", false}, {"path", "/huge"},
                                                                    {"crc", true}, {"r", 0}})),
                           a->device.uid, a->road);
    EXPECT_EQ(r.failed, std::vector<int>{kFtpFailed});
    EXPECT_TRUE(transfers.items().empty());
}

TEST_F(ScriptedFtp, AnAnswerFromAnotherBoardIsNotTaken) {
    a->board.config().answerStart = false;
    WriteResult w;
    ASSERT_TRUE(write(*a, "/w", "data", w));
    const auto key = transfers.items().at(0)->key;
    // Key and path match the running write; what differs is the board that answers. Taking it
    // would send one board's data to another.
    transfers.startFtp(QString::fromStdString(dumpCompact(Json{{"buff", 4}, {"size", 5}, {"tag", 3}, {"rw", 1},
                                                                    {"key", key}, {"replace", true}, {"path", "/w"},
                                                                    {"crc", true}, {"r", 0}})),
                           b->device.uid, b->road);
    EXPECT_TRUE(b->road.frames.empty());
    EXPECT_FALSE(transfers.items().at(0)->accepted);
}

TEST_F(ScriptedFtp, AFailingLinkEndsTheWindowAndTheBoardsNextRequestTakesOver) {
    // The start still reaches the board, because it goes through the command sink; failSends stops
    // the frames of sendDirectly().
    a->road.failSends = true;
    const QByteArray data = randomBytes(5000, 9);
    WriteResult w;
    LogCapture log;
    ASSERT_TRUE(write(*a, "/w", data, w));
    pump();
    EXPECT_TRUE(log.contains(QStringLiteral("link down")));
    ASSERT_EQ(transfers.items().size(), 1u);
    // The window is given up but the record stays, which leaves the transfer able to serve the
    // board's next request once the link is back.
    EXPECT_FALSE(transfers.items()[0]->windowsPending());
    a->road.failSends = false;
    runToEnd(30);
    EXPECT_EQ(w.done, std::vector<int>{0});
    EXPECT_EQ(a->board.files["/w"], data + QByteArray(1, '\0'));
}

// A lossy link: a share of the data frames in both directions is dropped,
// duplicated or held back behind the next one. Whatever happens, a transfer
// ends exactly once, and it reports success only with the exact bytes.
TEST_F(ScriptedFtp, ALossyLinkNeverYieldsWrongBytesAsSuccess) {
    int completed = 0, failed = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        FtpFaults faults{0.15, 0.1, 0.15, seed};
        a->board.setFaults(faults);
        faults.seed += 1000;
        b->board.setFaults(faults);
        // Windows run from 1 to 5 chunks: seed 4 gives 5, seed 5 gives 1.
        a->board.config().window = 1 + seed % 5;
        b->board.config().window = 3;

        std::vector<QByteArray> writes, reads;
        std::vector<WriteResult> wr(4);
        std::vector<ReadResult> rr(4);
        for (int i = 0; i < 4; ++i) {
            ScriptedBoard& s = i % 2 ? *a : *b;
            writes.push_back(randomBytes(static_cast<int>(seed * 700 + i * 1500), seed * 10 + i));
            ASSERT_TRUE(write(s, QStringLiteral("/w%1").arg(i), writes.back(), wr[i]));
            // Reads need bytes without a zero, or the cut at the first one would shorten a correct
            // result. Writes may hold any byte.
            reads.push_back(randomBytes(static_cast<int>(seed * 900 + i * 1100), seed * 20 + i, true));
            s.board.files[QStringLiteral("/r%1").arg(i).toStdString()] = reads.back();
            ASSERT_TRUE(read(s, QStringLiteral("/r%1").arg(i), rr[i]));
        }
        runToEnd(200);
        EXPECT_TRUE(transfers.items().empty());
        for (int i = 0; i < 4; ++i) {
            ScriptedBoard& s = i % 2 ? *a : *b;
            ASSERT_EQ(wr[i].done.size(), 1u) << "write " << i;
            if (wr[i].done[0] == 0) {
                ++completed;
                EXPECT_EQ(s.board.files[QStringLiteral("/w%1").arg(i).toStdString()], writes[i] + QByteArray(1, '\0'));
            } else {
                ++failed;
                // After a timeout the board's file is not compared: it may be partial or left from
                // an earlier seed. Timing out is the one failure accepted here.
                EXPECT_EQ(wr[i].done[0], kFtpTimedOut);
            }
            ASSERT_EQ(rr[i].calls(), 1) << "read " << i;
            if (!rr[i].received.empty()) {
                ++completed;
                EXPECT_EQ(rr[i].received[0], reads[i]);
            } else {
                ++failed;
                EXPECT_EQ(rr[i].failed[0], kFtpTimedOut);
            }
        }
    }
    // The link loses a share, not everything: most transfers get through.
    EXPECT_GT(completed, failed);
}
