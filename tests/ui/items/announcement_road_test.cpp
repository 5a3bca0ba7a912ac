// Live announcements against the board peer on the local road and through
// the broker: what the board hears of each command sequence (the table),
// the datagrams its microphone socket records (the same bytes, in order,
// only while live, on the local road only), the recording played on the
// player (by file transfer on the local road, from the account server's
// storage through the broker, uploaded once), and the save on the card
// with "exists" asking to replace.
#include "ui/items/items_on_both_roads.h"

#include "app/file_transfer_wiring.h"
#include "comm/stream_udp.h"
#include "model/items/music_player/music_player.h"
#include "peers/account_server.h"
#include "peers/board_microphone.h"
#include "peers/board_music.h"
#include "peers/board_peer_ftp.h"
#include "core/l10n/texts_dialogs.h"
#include "services/audio/pcm_player.h"
#include "services/audio/voice_input.h"
#include "services/music/microphone_streaming_controller.h"
#include "services/user_messages.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/music_player/microphone_streaming_dialog.h"
#include "support/account_settings.h"
#include "support/world.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <QSignalSpy>
#include <QTemporaryDir>

namespace mahal::test {
namespace {

// Adds one to the referenced count for as long as the lock lives and takes it back on destruction,
// so a test can read whether a lock is held. It keeps a reference, so the counter has to outlive
// every lock; here it is the fixture's own locks member.
struct CountedLock : WakeLock {
    explicit CountedLock(int& held) : held_(held) { ++held_; }
    ~CountedLock() override { --held_; }
    int& held_;
};

class AnnouncementsOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        // Copied before keepAwake is replaced further down, so that TearDown can put the session's
        // own roads back.
        saved = musicPlayerRoads(mahal::test::engine().session());
        if (GetParam() == Road::Broker) boardA->deviceMode = DeviceMode::Independent;
        living = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 131, QStringLiteral("Living"));
        kitchen = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 132, QStringLiteral("Kitchen"));
        // A fatal check, because the lines below and most sequences dereference both players.
        ASSERT_TRUE(living && kitchen);
        // The output number ends up in what the board hears: Living gives "stop 131 @1", Kitchen
        // "stop 132 @2".
        living->on = 1;
        kitchen->on = 2;
        // The same free port goes into the settings, from which the app takes it, and to the
        // listener. If the two differed, no chunk would arrive.
        const quint16 port = freeUdpPort(QHostAddress(QStringLiteral("127.0.0.2")));
        settings.set("udp.microphonePort", int(port));
        microphone = std::make_unique<MicrophoneListener>(*peerA->logic(), QHostAddress(QStringLiteral("127.0.0.2")), port);
        ASSERT_TRUE(microphone->bound());
        // The caller owns the input and the fixture keeps only a plain pointer to the newest one.
        // It is null until something asks for an input, and must not be used after its owner is
        // gone.
        setVoiceInputFactory([this] {
            auto in = std::make_unique<ToneVoiceInput>();
            input = in.get();
            return in;
        });
        // As with the input: speakerOut points at the newest player made, which belongs to the
        // caller.
        setPcmPlayerFactory([this] {
            auto p = std::make_unique<SilentPcmPlayer>();
            speakerOut = p.get();
            return p;
        });
        musicPlayerRoads(mahal::test::engine().session()).keepAwake = [this] { return std::make_unique<CountedLock>(locks); };
    }
    // The factories and keepAwake capture this fixture, so they are taken out before it dies. The
    // listener was built on the peer's logic and is dropped before the base class takes its own
    // parts down.
    void TearDown() override {
        setVoiceInputFactory({});
        setPcmPlayerFactory({});
        microphone.reset();
        living.reset();
        kitchen.reset();
        musicPlayerRoads(mahal::test::engine().session()) = saved;
        if (server) server->stop();
        ItemsOnBothRoads::TearDown();
    }
    // Returns a copy taken inside the callback, so each call is a new snapshot. Two calls in one
    // condition may see different lists; as lines are only added between resets, the conditions
    // below still hold.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        peerA->logic()->withMicrophone([&](BoardMicrophone& m) { out = m.heard; });
        return out;
    }
    // The full command bodies, for the fields that the short lines of heard() leave out.
    std::vector<nlohmann::ordered_json> bodies() {
        std::vector<nlohmann::ordered_json> out;
        peerA->logic()->withMicrophone([&](BoardMicrophone& m) { out = m.bodies; });
        return out;
    }
    bool local() const { return GetParam() == Road::Local; }
    // Makes the server's account and the logged-in user agree: both carry the same mobile, and the
    // user's token is sealed from the server's own token and that mobile. An ASSERT in here leaves
    // only this helper, so callers check HasFatalFailure() afterwards.
    void startServer() {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        server->account.mobile = mahal::test::engine().auth().user()->mobile.toStdString();
        mahal::test::engine().auth().mobile = mahal::test::engine().auth().user()->mobile;
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
        mahal::test::engine().auth().user()->token =
            QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
    }

    MusicPlayerRoads saved;
    std::shared_ptr<MusicPlayer> living, kitchen;
    std::unique_ptr<MicrophoneListener> microphone;
    // Not owned; set by the factory each time an input is made.
    ToneVoiceInput* input = nullptr;
    SilentPcmPlayer* speakerOut = nullptr;
    // The number of keep-awake locks alive now: 1 while a controller or dialog is open, 0 after it
    // is gone.
    int locks = 0;
    // Declared before the server, so it is destroyed after it and the certificate directory
    // outlasts its user.
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
};

// One step of a sequence, with the lines the board hears from it on each
// road; a feed is one recorder chunk.
enum class Do { LiveOn, LiveOff, Record, Stop, Feed, ToKitchen, Close };
// The lists hold only the lines this step adds, not everything heard so far. An empty list means
// that the step must stay silent on that road.
struct Step {
    Do what;
    std::vector<std::string> local, broker;
};
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    // Counts the feeds made while both live and recording, not all feeds of the sequence.
    int datagrams;  // on the local road; none through the broker
};

// Runs each sequence with a new controller and an emptied board record, and compares the board's
// whole history after each step, so a line too many or in the wrong order shows at the step that
// caused it.
TEST_P(AnnouncementsOnBothRoads, TheBoardHearsEachSequenceAndTheChunksOnlyWhileLive) {
    logIn();
    if (HasFatalFailure()) return;
    // The number after "play" is the source, 6 being the live stream; a stop names the player's id
    // instead. The part after @ is the output.
    const std::string stop1 = "stop 131 @1", stop2 = "stop 132 @2", play1 = "play 6 @1", play2 = "play 6 @2";
    // In the second sequence four chunks are fed, but the first comes before live is on and the
    // last after it is off, so 2 datagrams are due. In the third, one chunk goes out for each
    // player, again 2. Through the broker no step yields "play 6", and recording while live is
    // heard as a stop.
    const std::vector<Sequence> table = {
        {"live switched on before recording",
         {{Do::LiveOn, {stop1}, {stop1}}, {Do::Record, {play1}, {stop1}}, {Do::Feed, {}, {}}, {Do::Feed, {}, {}},
          {Do::Stop, {stop1}, {stop1}}},
         2},
        {"live switched on and off while recording",
         {{Do::Record, {stop1}, {stop1}}, {Do::Feed, {}, {}}, {Do::LiveOn, {play1}, {stop1}}, {Do::Feed, {}, {}},
          {Do::Feed, {}, {}}, {Do::LiveOff, {stop1}, {stop1}}, {Do::Feed, {}, {}}, {Do::Stop, {stop1}, {stop1}}},
         2},
        {"the player changed while live",
         {{Do::LiveOn, {stop1}, {stop1}}, {Do::Record, {play1}, {stop1}}, {Do::Feed, {}, {}},
          {Do::ToKitchen, {stop1, play2}, {}}, {Do::Feed, {}, {}}, {Do::Stop, {stop2}, {stop2}}},
         2},
        {"closed while live", {{Do::LiveOn, {stop1}, {stop1}}, {Do::Record, {play1}, {stop1}}, {Do::Feed, {}, {}},
                               {Do::Close, {stop1}, {}}},
         1},
    };
    for (const Sequence& s : table) {
        SCOPED_TRACE(s.name);
        // All sequences share one board and one listener. Both are emptied here, since the
        // expected lines and chunks are counted from zero.
        peerA->logic()->withMicrophone([](BoardMicrophone& m) { m = BoardMicrophone(); });
        microphone->datagrams.clear();
        // The demo's file of what the board heard live.
        QTemporaryDir waves;
        MicrophoneWave wave(waves.filePath(QStringLiteral("heard.wav")));
        // Holds a reference to this round's wave, so it is cleared again below before the wave
        // goes out of scope.
        microphone->onDatagram = [&wave](const MicrophoneListener::Datagram& d) { wave.add(d); };
        auto c = std::make_unique<MicrophoneStreamingController>(test::engine().accountClient(), *building);
        EXPECT_EQ(locks, 1) << "awake while open";
        ASSERT_EQ(c->selectedMusicPlayer(), living) << "the building's first player";
        // Grows by each step's lines and is always compared as a whole.
        std::vector<std::string> expected;
        std::vector<QByteArray> sent;
        int chunk = 0;
        for (const Step& step : s.steps) {
            switch (step.what) {
            case Do::LiveOn: c->liveModeChange(true); break;
            case Do::LiveOff: c->liveModeChange(false); break;
            case Do::Record: c->toggleRecording(); break;
            // The same call as for Record: the controller toggles, and the two names only make the
            // table readable.
            case Do::Stop: c->toggleRecording(); break;
            case Do::ToKitchen: c->musicPlayerChanged(kitchen); break;
            case Do::Close: c->close(); break;
            case Do::Feed: {
                ASSERT_NE(input, nullptr);
                // toneBytes counts samples of two bytes, so half of kVoiceChunkBytes gives exactly
                // one full chunk.
                QByteArray bytes = ToneVoiceInput::toneBytes(kVoiceChunkBytes / 2);
                bytes[0] = char(++chunk);  // each chunk told apart
                // Worked out before the feed from the controller's state at that moment; it
                // decides whether this chunk is due at the listener.
                const bool streams = local() && c->isLive() && c->isRecording();
                input->feed(bytes);
                if (streams) {
                    sent.push_back(bytes);
                    // Waiting for each datagram before the next step keeps one in flight at a
                    // time. UDP promises no order, and a following stop could otherwise reach the
                    // board first and make the chunk look as if it came while not live.
                    ASSERT_TRUE(waitFor([&] { return microphone->datagrams.size() == sent.size(); }, 15000));
                }
                break;
            }
            }
            for (const std::string& line : local() ? step.local : step.broker) expected.push_back(line);
            // Waits for at least the expected number, so that a surplus line fails the comparison
            // below with both lists shown instead of running into the timeout.
            ASSERT_TRUE(waitFor([&] { return heard().size() >= expected.size(); }, 15000))
                << ::testing::PrintToString(heard());
            EXPECT_EQ(heard(), expected);
        }
        // Ties the chunks the controller's state called for to the table's own number, so a
        // controller that wrongly reports not live cannot pass with nothing sent.
        EXPECT_EQ(int(sent.size()), local() ? s.datagrams : 0);
        // Fatal because the loop indexes both lists. It also fails if a chunk fed while not live
        // was sent after all.
        ASSERT_EQ(microphone->datagrams.size(), sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(microphone->datagrams[i].bytes, sent[i]) << "chunk " << i << ": the same bytes, in order";
            EXPECT_TRUE(microphone->datagrams[i].live) << "chunk " << i << " came while the board was live";
        }
        QByteArray streamed;
        for (const QByteArray& b : sent) streamed += b;
        // Ends the file before it is read back; the header compared below carries the final
        // length.
        wave.streamEnded();
        QFile heardFile(wave.path());
        if (sent.empty()) {
            // With no datagram, as on the broker road, no file is made at all.
            EXPECT_FALSE(heardFile.exists());
        } else {
            ASSERT_TRUE(heardFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(heardFile.readAll(), wav::header(streamed.size()) + streamed) << "a WAV file of what came live";
        }
        microphone->onDatagram = {};
        // A body without a source counts as 0 and is passed over, so only live plays are checked.
        // Through the broker there are none and the loop checks nothing.
        for (const auto& b : bodies())
            if (b.value("source", 0) == 6) {
                // The board is told the very port the listener is bound to, since both come from
                // the setting written in SetUp.
                EXPECT_EQ(b["udpPort"], kMicrophonePort.get(test::engine().settings()));
                EXPECT_EQ(b["sampleRate"], 16000);
                EXPECT_EQ(b["channels"], 1);
                EXPECT_EQ(b["bitPerSample"], 16);
                EXPECT_EQ(b["path"], "");
                EXPECT_EQ(b["dir"], "");
            }
        // The controller has to be destroyed first, because the count is read right after.
        c.reset();
        EXPECT_EQ(locks, 0) << "the lock goes with the dialog";
    }
}

// Both roads start from the same recording and part at local(): there the raw samples go to the
// board as a file and are played as source 2, while through the broker the WAV copy goes to the
// account server and is played as source 7.
TEST_P(AnnouncementsOnBothRoads, PlaysTheRecordingOnThePlayerByTransferOrFromTheServersStorage) {
    auto* ftp = new BoardPeerFtp(*peerA);  // owned by the peer
    (void)ftp;
    // Comes before the song transfer, which is handed the engine's transfers.
    test::engine().installFileTransfer(*manager);
    wiring::installSongTransfer(musicPlayerRoads(test::engine().session()), test::engine().transfers());
    startServer();
    if (HasFatalFailure()) return;
    logIn();
    if (HasFatalFailure()) return;
    MicrophoneStreamingController c(test::engine().accountClient(), *building);
    c.toggleRecording();
    // 48000 samples of two bytes, so 96000 bytes.
    const QByteArray samples = ToneVoiceInput::toneBytes(3 * 16000);
    input->feed(samples);
    c.toggleRecording();
    ASSERT_TRUE(c.hasRecording());
    ASSERT_TRUE(c.recordingExists());
    EXPECT_EQ(QFileInfo(c.recordedFilePath()).size(), 96000) << "3 s of samples, no header";
    EXPECT_EQ(QFile(c.recordedFilePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions()) << "the owner's alone";
    const QByteArray wave = c.waveFile();
    // The 96000 bytes of samples plus a 44-byte WAV header.
    ASSERT_EQ(wave.size(), 96044);

    c.playBackOnDevice();
    if (local()) {
        ASSERT_TRUE(waitFor([&] { return !heard().empty() && heard().back() == "play 2 @1"; }, 15000))
            << ::testing::PrintToString(heard());
        // The key of the song on output 1, which also names its file on the board; 0 means none
        // yet.
        const auto key = [&] { return peerA->logic()->withMusic([](BoardMusic& m) { return m.output(1).key; }); };
        // The play command can be heard before the file has arrived, so both are waited for. The
        // test for 0 comes first, so no path is looked up without a key.
        ASSERT_TRUE(waitFor([&] { return key() != 0 && ftp->board().files.count(FtpBoard::songPath(key())); }, 15000));
        EXPECT_EQ(ftp->board().files[FtpBoard::songPath(key())], samples) << "the file as recorded";
        EXPECT_TRUE(server->requestsTo("/api/building/apiStorage/saveFile").empty());
        return;
    }
    // Checked before any waiting: the upload is under way when the call returns, and the play
    // command follows once it has ended.
    EXPECT_TRUE(c.isUploadingToServer());
    ASSERT_TRUE(waitFor([&] { return !heard().empty() && heard().back() == "play 7 @1"; }, 15000))
        << ::testing::PrintToString(heard());
    EXPECT_FALSE(c.isUploadingToServer());
    EXPECT_TRUE(c.isOnServer());
    const auto stored = server->storedFile(building->id, "Recorder");
    ASSERT_TRUE(stored.has_value());
    // The server holds the copy with the header, unlike the board's file on the local road.
    EXPECT_EQ(QByteArray::fromStdString(stored->content), wave);
    EXPECT_EQ(bodies().back()["serverFolder"], "Recorder");
    EXPECT_EQ(server->requestsTo("/api/building/apiStorage/saveFile").size(), 1u);

    // Again: played from the storage without a second upload.
    c.playBackOnDevice();
    // The first play left "play 7 @1" as the last line. Finding it second to last means that the
    // second call has been heard too, so the upload count below is read after it took effect.
    ASSERT_TRUE(waitFor([&] { return heard().size() >= 2 && heard()[heard().size() - 2] == "play 7 @1"; }, 15000));
    EXPECT_EQ(server->requestsTo("/api/building/apiStorage/saveFile").size(), 1u);

    // A new recording uploads again; a refused upload says so and plays nothing.
    c.toggleRecording();
    // 3200 bytes are 1600 samples, a tenth of a second.
    input->feed(samples.left(3200));
    c.toggleRecording();
    // The stored file belongs to the earlier recording, so a new one clears the mark; otherwise
    // the old sound would be played.
    EXPECT_FALSE(c.isOnServer());
    server->stop();
    // Set up before the call, so that a failure reported at once is caught as well.
    QSignalSpy failures(&c, &MicrophoneStreamingController::failed);
    const std::size_t before = heard().size();
    c.playBackOnDevice();
    // Safe to wait on directly, since the flag is already set when playBackOnDevice() returns, as
    // seen above.
    ASSERT_TRUE(waitFor([&] { return !c.isUploadingToServer(); }, 15000));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].value<AnnouncementFailure>(), AnnouncementFailure::UploadFailed);
    // What the recording told the player may still be arriving (the broker
    // road delivers later): nothing heard since is a play.
    const auto after = heard();
    ASSERT_GE(after.size(), before);
    // Looks only at lines added since the call. rfind with position 0 tests the start of the line:
    // it returns 0 just when the line begins with "play ".
    for (std::size_t i = before; i < after.size(); ++i)
        EXPECT_NE(after[i].rfind("play ", 0), 0u) << ::testing::PrintToString(after);
}

// The card is written through the file transfer of the local road.
class AnnouncementSavedOnTheCard : public AnnouncementsOnBothRoads {};

// Saves one recording under a new name, then a second under the same name. The file sizes, 32045
// and 16045 bytes, tell which of them the card holds.
TEST_P(AnnouncementSavedOnTheCard, SavesTheWaveCopyAndAsksBeforeReplacing) {
    auto* ftp = new BoardPeerFtp(*peerA);  // owned by the peer
    test::engine().installFileTransfer(*manager);
    logIn();
    if (HasFatalFailure()) return;
    MicrophoneStreamingController c(test::engine().accountClient(), *building);
    c.toggleRecording();
    input->feedTone(16000);
    c.toggleRecording();
    const QByteArray wave = c.waveFile();
    // 16000 samples make 32000 bytes, and the header adds 44.
    ASSERT_EQ(wave.size(), 32044);

    // Besides proposing a name, this has the board make the folder, which is the line waited for
    // below.
    const std::optional<QString> proposed = c.prepareSdSave();
    ASSERT_TRUE(proposed.has_value());
    // Four digits and five groups of an underscore and two digits: 4 + 5 * 3 = 19 characters, the
    // length the dialog test expects.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d$")).match(*proposed).hasMatch())
        << proposed->toStdString();
    ASSERT_TRUE(waitFor([&] { return !heard().empty() && heard().back() == "folder /1:/Liriva/"; }, 15000));

    // The name becomes part of the path /1:/Liriva/<name>.wav, so an empty name, a separator of
    // either kind, ".." and a line break are refused at once by the return value.
    for (const QString& bad : {QString(), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral(".."),
                              QStringLiteral("x\ny")})
        EXPECT_FALSE(c.uploadFileToSdCard(false, bad)) << bad.toStdString();
    // Watches from before the first save, so the single question counted later also shows that the
    // first save asked nothing.
    QSignalSpy asks(&c, &MicrophoneStreamingController::askReplace);
    ASSERT_TRUE(c.uploadFileToSdCard(false, QStringLiteral("hall")));
    // A progress of -1 means no save is running, which is also true before one starts, so the file
    // itself is required too.
    ASSERT_TRUE(waitFor([&] { return ftp->board().files.count("/1:/Liriva/hall.wav") && c.sdProgress() == -1; }, 15000));
    // The file on the card ends with one zero byte after the wave.
    EXPECT_EQ(ftp->board().files["/1:/Liriva/hall.wav"], wave + QByteArray(1, '\0'));
    EXPECT_TRUE(c.isSavingToSd()) << "save stays off until the next recording";

    // The next recording under the same name: the card has it.
    c.toggleRecording();
    input->feedTone(8000);
    c.toggleRecording();
    EXPECT_FALSE(c.isSavingToSd());
    // True says only that the name was accepted. That the card already has the file is learned
    // later and comes through askReplace.
    ASSERT_TRUE(c.uploadFileToSdCard(false, QStringLiteral("hall")));
    ASSERT_TRUE(waitFor([&] { return asks.size() == 1; }, 15000));
    EXPECT_EQ(asks[0][0].toString(), QStringLiteral("hall"));
    ASSERT_TRUE(c.uploadFileToSdCard(true, QStringLiteral("hall")));
    // 8000 samples give 16000 bytes, plus 44 for the header and 1 for the closing zero. The name
    // exists before and after, so only the size shows the replacement.
    ASSERT_TRUE(waitFor([&] { return ftp->board().files["/1:/Liriva/hall.wav"].size() == 16045; }, 15000));
}

// The dialog on a player reached on the local road, driven by clicks and keys.
class AnnouncementDialog : public AnnouncementsOnBothRoads {
protected:
    static void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    template <class D>
    static D* top(DialogHost& host) {
        // Lets pending opening and closing finish first. The result is null when the top dialog is
        // of another type, which the callers use as a check.
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
};

// One long pass in which later steps lean on earlier ones: live stays on from the first tap to the
// end, and the snackbar list is counted only at the close, so any unexpected message on the way
// fails there.
TEST_P(AnnouncementDialog, RecordsLiveShowsTheTimeAndSavesUnderAName) {
    auto* ftp = new BoardPeerFtp(*peerA);  // owned by the peer
    test::engine().installFileTransfer(*manager);
    logIn();
    if (HasFatalFailure()) return;
    std::vector<QString> snacks;
    DialogHost host({480, 800}, Language::En);
    // The sink refers to the local list, so it is removed at the end of the test before the list
    // goes.
    mahal::test::engine().messages().setSnackbarSink([&](const QString& title, const QString& text) {
        snacks.push_back(title + u'|' + text);
        return true;
    });
    // Needed before openFeature, which reaches the dialog through the installed screens.
    installAnnouncementScreens(host.app->context());
    openFeature(host.app->context(), BuildingFeature::Microphone, *building, host.page());
    auto* d = top<MicrophoneStreamingDialog>(host);
    ASSERT_NE(d, nullptr) << "the flow menu's entry opens the dialog";
    EXPECT_EQ(locks, 1);
    // isVisibleTo(d) asks whether the widget would show if the dialog did, so the answer doesn't
    // depend on the window itself being on screen.
    EXPECT_TRUE(d->liveSwitch()->isVisibleTo(d)) << "the player's board is on the local network";
    EXPECT_TRUE(d->recordButton()->isEnabled());
    EXPECT_FALSE(d->timeLabel()->isVisibleTo(d));
    EXPECT_FALSE(d->actions()->isVisibleTo(d));
    EXPECT_FALSE(d->noMicrophoneLabel()->isVisibleTo(d));
    EXPECT_EQ(d->playerBox()->currentText(), QStringLiteral("Living"));

    tap(d->liveOnButton());
    EXPECT_TRUE(d->controller().isLive());
    tap(d->recordButton());
    EXPECT_TRUE(d->controller().isRecording());
    EXPECT_TRUE(d->timeLabel()->isVisibleTo(d));
    EXPECT_TRUE(d->timeLabel()->text().contains(QStringLiteral("00:00")));
    // Drives the clock by hand instead of waiting: 65 ticks of one second read 01:05.
    for (int i = 0; i < 65; ++i) d->controller().recordTick();
    EXPECT_TRUE(d->timeLabel()->text().contains(QStringLiteral("01:05"))) << d->timeLabel()->text().toStdString();
    // The board has to be playing the stream before the chunk is fed.
    ASSERT_TRUE(waitFor([&] { return heard() == std::vector<std::string>{"stop 131 @1", "play 6 @1"}; }, 15000));
    input->feedTone(4096);
    ASSERT_TRUE(waitFor([&] { return microphone->datagrams.size() == 1; }, 15000));
    tap(d->recordButton());
    EXPECT_FALSE(d->controller().isRecording());
    EXPECT_TRUE(d->actions()->isVisibleTo(d));
    EXPECT_TRUE(d->saveButton()->isEnabled());

    // Local play holds the record button off until it ends.
    tap(d->playButton());
    ASSERT_TRUE(speakerOut->playing());
    EXPECT_EQ(speakerOut->path(), d->controller().recordedFilePath());
    EXPECT_FALSE(d->recordButton()->isEnabled());
    // Stands for the sound reaching its end, which frees the record button.
    speakerOut->finish();
    EXPECT_TRUE(d->recordButton()->isEnabled());

    // Save: the proposed name; an empty or path-like name stays to be corrected.
    tap(d->saveButton());
    auto* name = top<RenameDialog>(host);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), QStringLiteral("نام فایل ضبط شده را وارد کنید"));
    // The length of the proposed date-like name, 19 characters as matched in the card test.
    EXPECT_EQ(name->nameController()->text().size(), 19);
    name->nameController()->clear();
    EXPECT_FALSE(name->confirmButton()->isEnabled()) << "no empty name";
    // Not empty, so it can be confirmed, but refused for its path. The same dialog must stay on
    // top, and this refusal is the one message counted at the end.
    typeText(name->nameController(), QStringLiteral("../x"));
    QTest::keyClick(name->nameController(), Qt::Key_Return);
    EXPECT_EQ(top<RenameDialog>(host), name);
    name->nameController()->clear();
    typeText(name->nameController(), QStringLiteral("lobby"));
    QTest::keyClick(name->nameController(), Qt::Key_Return);
    EXPECT_EQ(top<MicrophoneStreamingDialog>(host), d);
    ASSERT_TRUE(waitFor([&] { return ftp->board().files.count("/1:/Liriva/lobby.wav") && d->controller().sdProgress() == -1; },
                        15000));
    EXPECT_FALSE(d->saveButton()->isEnabled());
    EXPECT_FALSE(d->sdProgressBar()->isVisibleTo(d));

    // Another player, by the keyboard; then recording live and closing.
    d->playerBox()->setFocus();
    // Down moves the box from Living, the first entry, to Kitchen.
    QTest::keyClick(d->playerBox(), Qt::Key_Down);
    ASSERT_EQ(d->controller().selectedMusicPlayer(), kitchen);
    // Live is still on, so recording starts the stream at once, now on output 2.
    tap(d->recordButton());
    ASSERT_TRUE(waitFor([&] { return !heard().empty() && heard().back() == "play 6 @2"; }, 15000))
        << ::testing::PrintToString(heard());
    // Copied while the dialog exists; after the close neither it nor its controller may be used.
    const QString file = d->controller().recordedFilePath();
    EXPECT_TRUE(QFileInfo::exists(file));
    tap(d->closeButton());
    DialogHost::settle();
    ASSERT_TRUE(waitFor([&] { return heard().back() == "stop 132 @2"; }, 15000)) << "closing ends the stream";
    EXPECT_EQ(locks, 0) << "the keep-awake lock is released";
    EXPECT_FALSE(QFileInfo::exists(file)) << "the recording file is deleted";
    ASSERT_EQ(snacks.size(), 1u) << "the refused name only";
    EXPECT_TRUE(snacks[0].startsWith(l10n_short::say(texts::inputErrorTitle))) << snacks[0].toStdString();
    mahal::test::engine().messages().setSnackbarSink({});
}

// The factory is replaced before the dialog opens, because the missing device already shows on
// opening. There is no login here, so the board isn't yet known on the local network and the live
// switch stays hidden.
TEST_P(AnnouncementDialog, WithoutAMicrophoneTheRecordButtonStaysOffAndSaysWhy) {
    setVoiceInputFactory([] {
        return std::make_unique<ToneVoiceInput>(VoiceStartError{VoiceStartFailure::NoDevice, QStringLiteral("none")}, true);
    });
    DialogHost host({1024, 700}, Language::En);
    openMicrophoneStreaming(host.app->context(), test::engine().accountClient(), *building, host.page());
    auto* d = top<MicrophoneStreamingDialog>(host);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->recordButton()->isEnabled());
    EXPECT_TRUE(d->noMicrophoneLabel()->isVisibleTo(d));
    EXPECT_EQ(d->noMicrophoneLabel()->text(), QStringLiteral("No microphone was found; recording is not possible"));
    // Qt passes no click to a disabled button, so nothing may start.
    tap(d->recordButton());
    EXPECT_FALSE(d->controller().isRecording());
    EXPECT_FALSE(d->liveSwitch()->isVisibleTo(d)) << "the board is not on the local network yet";
}

TEST_P(AnnouncementDialog, ARecordingThatCannotStartSaysSoAndTheNextPressRecords) {
    // This input fails on its first start only. The failed press must leave neither a file nor a
    // running clock, so that the next press can begin afresh.
    setVoiceInputFactory([this] {
        auto in = std::make_unique<ToneVoiceInput>(VoiceStartError{VoiceStartFailure::Other, QStringLiteral("busy")});
        input = in.get();
        return in;
    });
    std::vector<QString> snacks;
    DialogHost host({1024, 700}, Language::En);
    mahal::test::engine().messages().setSnackbarSink([&](const QString& title, const QString& text) {
        snacks.push_back(title + u'|' + text);
        return true;
    });
    openMicrophoneStreaming(host.app->context(), test::engine().accountClient(), *building, host.page());
    auto* d = top<MicrophoneStreamingDialog>(host);
    ASSERT_NE(d, nullptr);
    tap(d->recordButton());
    EXPECT_FALSE(d->controller().isRecording());
    EXPECT_FALSE(d->timeLabel()->isVisibleTo(d));
    EXPECT_TRUE(d->controller().recordedFilePath().isEmpty()) << "no file left behind";
    ASSERT_EQ(snacks.size(), 1u);
    // The sink joins title and text with a bar, so both are checked at once.
    EXPECT_EQ(snacks[0], QStringLiteral("Error|The recording could not start"));
    tap(d->recordButton());
    EXPECT_TRUE(d->controller().isRecording()) << "the input failed only once";
    mahal::test::engine().messages().setSnackbarSink({});
}

// Local only: the live switch and the save to the card, both used here, need the board on the
// local network.
INSTANTIATE_TEST_SUITE_P(Roads, AnnouncementDialog, ::testing::Values(Road::Local), roadName);
INSTANTIATE_TEST_SUITE_P(Roads, AnnouncementsOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);
// Local only, as the card is reached by the file transfer of that road.
INSTANTIATE_TEST_SUITE_P(Roads, AnnouncementSavedOnTheCard, ::testing::Values(Road::Local), roadName);

}  // namespace
}  // namespace mahal::test
