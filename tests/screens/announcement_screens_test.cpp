// Renders of the live announcement dialog in Persian, English and Arabic at
// a desktop and a phone window: idle, recording live (the time running),
// a stopped recording with its actions, saving it on the card, and without
// a microphone.
#include "comm/ftp/ftp.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "services/audio/pcm_player.h"
#include "services/audio/voice_input.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/music_player/microphone_streaming_dialog.h"

#include <QProgressBar>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// The dialog runs on a generated tone and a silent player instead of real audio devices, both
// supplied through factories installed before any dialog opens. A render logs in with two music
// players, opens the dialog and then drives its controller directly, ticking the recording clock
// by hand instead of waiting. The fixture keeps a pointer to the latest tone input so that sound
// can be fed into it. The factories are global, so they are cleared again after the test.
class AnnouncementScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // The factories are set after the base fixture and before the first dialog, so no picture
    // reaches for real sound hardware.
    void SetUp() override {
        test::ScreenRenders::SetUp();
        setPcmPlayerFactory([] { return std::make_unique<SilentPcmPlayer>(); });
        useTone();
    }
    // With no argument the microphone starts normally; with an error each input made from then on
    // is built to fail with it. The error is captured by value because the factory outlives this
    // call.
    void useTone(std::optional<VoiceStartError> fail = std::nullopt) {
        setVoiceInputFactory([this, fail] {
            auto in = std::make_unique<ToneVoiceInput>(fail, true);
            // The raw pointer is taken before ownership passes to the caller. It is valid only as
            // long as that owner keeps the input, and each new input overwrites it.
            tone = in.get();
            return in;
        });
    }
    // Returns null when the top dialog is of another type, so callers check the result. With local
    // false the board is not marked as connected.
    MicrophoneStreamingDialog* open(MyApp& window, bool local = true) {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 1}, {"id": 62, "item_type_id": 12, "on": 2}])")));
        nameItems({inLanguage("پذیرایی", "Living room", "غرفة المعيشة"), inLanguage("آشپزخانه", "Kitchen", "المطبخ")});
        // Only the first player's device is marked, and a player without a device is skipped.
        if (KnxDevice* board = building->items.front()->getDevice(); board && local) board->setNetworkConnected(true);
        openMicrophoneStreaming(window.context(), test::engine().accountClient(), *building,
                                window.router().currentPage());
        test::settle();
        return dynamic_cast<MicrophoneStreamingDialog*>(window.dialogs().top());
    }
    // The dialog with a second's recording stopped.
    MicrophoneStreamingDialog* recordedSecond(MyApp& window) {
        MicrophoneStreamingDialog* d = open(window);
        if (!d) return nullptr;
        // The order is fixed: recording has to be on before the tone is fed, the tick then moves
        // the clock on by hand, and the second toggle stops the recording with that sound in it.
        d->controller().toggleRecording();
        tone->feedTone(16000);
        d->controller().recordTick();
        d->controller().toggleRecording();
        test::settle();
        return d;
    }
    // The voice factory captures this, so it is removed before the fixture goes away; otherwise a
    // later dialog would write into a destroyed object.
    void TearDown() override {
        setVoiceInputFactory({});
        setPcmPlayerFactory({});
        test::ScreenRenders::TearDown();
        logOut();
    }
    // Not owned; null until the factory has made its first input.
    ToneVoiceInput* tone = nullptr;
};

TEST_F(AnnouncementScreens, IdleLiveRecordedSavingAndWithoutAMicrophone) {
    renderAll("announcement", "idle", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        ASSERT_NE(open(window), nullptr);
    });
    renderAll("announcement", "live", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        MicrophoneStreamingDialog* d = open(window);
        ASSERT_NE(d, nullptr);
        // Live mode is switched on before recording starts, so the recording begins as a live one.
        d->controller().liveModeChange(true);
        d->controller().toggleRecording();
        ASSERT_TRUE(d->controller().isRecording());
        // Seven ticks in a row move the displayed time on without seven waits, which gives the
        // same picture on each run.
        for (int i = 0; i < 7; ++i) d->controller().recordTick();
        test::settle();
    });
    renderAll("announcement", "recorded", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        MicrophoneStreamingDialog* d = recordedSecond(window);
        ASSERT_NE(d, nullptr);
        // Visibility is asked relative to the dialog, so the answer does not depend on whether the
        // window itself is on screen.
        ASSERT_TRUE(d->actions()->isVisibleTo(d));
    });
    // Saving on the card: the save button off, the transfer's bar at 45 %.
    renderAll("announcement", "saving", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        MicrophoneStreamingDialog* d = recordedSecond(window);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->controller().uploadFileToSdCard(false, QStringLiteral("hall")));
        FtpDataPtr transfer;
        // The transfer is found by its path, since the upload call returns only success: the name
        // "hall" ends up as "/hall.wav". If several match, the last one wins.
        for (const FtpDataPtr& t : test::engine().transfers().items())
            if (t->path.endsWith(QStringLiteral("/hall.wav"))) transfer = t;
        ASSERT_NE(transfer, nullptr);
        transfer->setPercent(45);  // as the board's progress sets it
        test::settle();
        ASSERT_TRUE(d->controller().isSavingToSd());
        ASSERT_TRUE(d->sdProgressBar()->isVisibleTo(d));
        // The transfer list belongs to the shared engine, so an entry left behind would still be
        // there for the next picture's search.
        test::engine().transfers().remove(transfer.get());
    });
    // Has to come after the other renders, because from here on each new input fails with
    // NoDevice.
    useTone(VoiceStartError{VoiceStartFailure::NoDevice, QStringLiteral("none")});
    renderAll("announcement", "nomic", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        ASSERT_NE(open(window, false), nullptr);
    });
}

}  // namespace
