// The call action's editor against the board peer, on the local road and
// through the broker: opening it chooses the first recorder beside the
// chosen module and asks every recorder for its state, and the recordings
// the board reports are offered once the recording picker opens.
#include "ui/items/items_on_both_roads.h"

#include "core/l10n/left_to_right_run.h"
#include "model/items/security/gsm.h"
#include "model/items/security/voice_recorder.h"
#include "model/scenarios/actions/then_messages.h"
#include "peers/board_logic.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/scenarios/actions/message_then_dialogs.h"
#include "ui/scenarios/program_editor_registry.h"
#include "support/wait.h"

#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

// The empty subclass gives the suite a name of its own, so the instantiation at the end applies to
// these tests alone. The peer, the building and the helpers for adding items and logging in are
// inherited.
class CallActionOnBothRoads : public ItemsOnBothRoads {};

TEST_P(CallActionOnBothRoads, TheRecordersListReachesTheRecordingPicker) {
    auto gsm = add<Gsm>(ItemTypes::GSM_Module, 2961, QStringLiteral("SIM"));
    auto recorder = add<VoiceRecorder>(ItemTypes::VoiceRecorder, 2962, QStringLiteral("Voices"));
    auto second = add<VoiceRecorder>(ItemTypes::VoiceRecorder, 2963, QStringLiteral("More voices"));
    ASSERT_TRUE(gsm && recorder && second);
    // The recorders get different numbers of files, two and one. A picker with exactly two choices
    // therefore shows the chosen recorder's list and not the three names of both.
    peerA->logic()->setItemState(2962, Json{{"id", 2962}, {"files", Json::array({Json{{"name", "welcome.mp3"}},
                                                                                  Json{{"name", "alarm.mp3"}}})}});
    peerA->logic()->setItemState(2963, Json{{"id", 2963}, {"files", Json::array({Json{{"name", "night.mp3"}}})}});
    logIn();
    DialogHost host({1024, 700}, Language::En);
    auto call = std::make_shared<ThenCall>();
    ASSERT_TRUE(test::shell().programEditors->openAction(
        {.building = building, .owner = host.page(), .record = call, .isNew = true, .done = {}}));
    DialogHost::settle();
    auto* d = dynamic_cast<CallThenDialog*>(host.stack().top());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->working().recorderId, 2962) << "the first recorder on the module's board";
    EXPECT_EQ(d->working().itemId, 2961);
    EXPECT_EQ(call->recorderId, 0) << "the action itself waits for Done";
    // The answers arrive asynchronously, so the test polls until both lists are in. Without the
    // wait the picker could open before the first recorder's names are known.
    ASSERT_TRUE(waitFor([&] { return recorder->files.size() == 2 && second->files.size() == 1; }))
        << "every recorder asked for its state";
    QTest::mouseClick(d->recordingRow().button, Qt::LeftButton);
    DialogHost::settle();
    auto* picker = dynamic_cast<PickerDialogBase*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->choices().size(), 2);
    EXPECT_EQ(picker->choices()[0]->text(), QStringLiteral("welcome.mp3"));
    // The second name is picked, not the first, so the text on the row must come from this click
    // and cannot be a default.
    QTest::mouseClick(picker->choices()[1], Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(d->recordingRow().button->text(), leftToRightRun(QStringLiteral("alarm.mp3")));
}

// Each test of the suite runs twice, once per road, and roadName supplies the suffix that tells
// the two runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Roads, CallActionOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
