// Renders of the GSM dialog and the voice recorder in Persian, English and
// Arabic at a desktop and a phone window: the settings tab (a number, a
// typed code, the module's answer), the operator row, and the recorder's
// tab idle with the board's two recordings, recording, with a recording
// ready, and uploading.
#include "core/clock.h"
#include "model/building.h"
#include "model/items/security/gsm.h"
#include "model/items/security/voice_recorder.h"
#include "model/knx_device.h"
#include "services/audio/voice_input.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "support/world.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/security/gsm_dialog.h"
#include "ui/items/security/voice_recorder_view.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

using namespace mahal;

namespace {

// Draws the GSM dialog and its recorder tab as they look at chosen moments, driving the real
// widgets by clicks while everything that would reach hardware is faked. open() logs in a home
// with one GSM item and one recorder, feeds both an answer as the board would send it, and opens
// the dialog on the window's current page. It runs inside the render callbacks, since the names it
// sets depend on the language being drawn. The sender and the voice input are shared beyond the
// fixture, so SetUp swaps them and TearDown puts them back or clears them.
class GsmRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings.set("voice.recordingsFolder", (dir.path() + "/voice").toStdString());
        setVoiceInputFactory([] { return std::make_unique<ToneVoiceInput>(); });
        saved = recordingTransfer(mahal::test::engine().session());
        // Accepts a recording but runs neither callback, so no progress or end is reported and the
        // page stays uploading. The last picture of the recorder test depends on this.
        recordingTransfer(mahal::test::engine().session()).send = [](KnxDevice&, const QString&, const QByteArray&, std::function<void(int)>,
                                      std::function<void(int)>) { return true; };
    }
    void TearDown() override {
        // The screens go first, then the login whose items they show.
        test::ScreenRenders::TearDown();
        logOut();
        recordingTransfer(mahal::test::engine().session()) = saved;
        setVoiceInputFactory({});
    }
    GsmDialog* open(MyApp& window) {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 20, "name": "GSM", "persian_name": "g", "dt": 20, "ot": 20, "log": 0},
                            {"id": 43, "name": "Recorder", "persian_name": "r", "dt": 43, "ot": 43, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 20, "options": {"mobile": "09120000009"}},
                            {"id": 63, "item_type_id": 43}])")));
        building->items[0]->storedName = inLanguage("سیم کارت خانه", "Home SIM", "شريحة المنزل");
        auto gsm = item<Gsm>(61);
        gsm->onUpdateItem(Json::parse(
            R"({"signal":20,"operator":"Operator A","enableInternet":1,"hexResult":"0645064806CC064806CC"})"));
        item<VoiceRecorder>(63)->onUpdateItem(
            Json::parse(R"({"files":[{"name":"خوش آمدید.mp3"},{"name":"هشدار.mp3"}]})"));
        auto* dialog = openDialog<GsmDialog>(window.router().currentPage(), window.context(), gsm);
        // Set on the controller and not typed into the field, so redraw() is needed to bring it
        // into the dialog.
        dialog->controller().ussdCommand = QStringLiteral("*141#");
        dialog->redraw();
        test::settle();
        return dialog;
    }
    VoiceRecorderGsmWidgetRecord* recorderTab(GsmDialog* dialog) {
        dialog->tabBar()->setCurrentIndex(1);
        test::settle();
        return dialog->recorderPage();
    }

    QTemporaryDir dir;
    test::SettingsGuard settings;
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    // The session's own sender, kept from SetUp until TearDown puts it back.
    RecordingTransfer saved;
};

TEST_F(GsmRenders, SettingsTabAndOperatorRow) {
    renderAll("gsm", "settings", QStringLiteral("/checkPhone"), [&](MyApp& window) { open(window); });
    renderAll("gsm", "operators", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        auto* dialog = open(window);
        dialog->chargeButton()->click();
        test::settle();
    });
}

TEST_F(GsmRenders, RecorderIdleRecordingReadyAndUploading) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        auto* page = recorderTab(open(*app));
        save("gsm", "recorder_idle");
        page->recordButton()->click();
        // tick() is called by hand after each step of the test clock, so the recording's length
        // comes from the clock and not from waiting: seven steps of 1000 move it on by 7000.
        for (int i = 0; i < 7; ++i) {
            clock.advance(1000);
            page->tick();
        }
        save("gsm", "recorder_recording");
        page->recordButton()->click();
        // The second press of the same button ends the recording, but the result may come later,
        // so the ready picture has to wait for it.
        ASSERT_TRUE(test::waitFor([&] { return page->lastRecording().has_value(); }));
        save("gsm", "recorder_ready");
        page->uploadButton()->click();
        test::settle();
        // Upload first asks for a name. The cast gives null if another dialog, or none, is on top,
        // and the assert then leaves this window's lambda before the click.
        auto* name = dynamic_cast<RenameDialog*>(app->dialogs().top());
        ASSERT_NE(name, nullptr);
        name->confirmButton()->click();
        test::settle();
        ASSERT_TRUE(page->isUploading());
        save("gsm", "recorder_uploading");
    });
}

}  // namespace
