// The light families' dialogs against the board peer, on the local road
// and through the broker: a slider released in the dimmer dialog reaches
// the board and the board's report moves the open dialog and the tile; an
// on/off light's schedules are listed, saved, read and deleted by the
// board, and the dialog shows each answer.
#include "ui/items/items_on_both_roads.h"

#include "core/l10n/localization.h"
#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/swl/swl.h"
#include "model/user.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/two_buttons_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer/dimmer_dialog.h"
#include "ui/items/lighting/light_face.h"
#include "ui/items/lighting/swl/schedule_dialogs.h"
#include "ui/items/lighting/swl/swl_dialog.h"
#include "ui/widgets/arc_slider.h"
#include "ui/widgets/week_view.h"
#include "support/world.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace mahal::test {
namespace {

// Runs each scenario once per Road value, so the same clicks must give the same result on both.
// The fixture adds one dimmer and one on/off light after the base setup; a test then logs in,
// opens the family's dialog in a DialogHost and drives it with mouse events. Checks mostly go in
// two stages: waitFor holds until the model shows the board's answer, then DialogHost::settle runs
// before the widgets are read. The shared model objects link the dialogs, the tile and the waits.
class LightsOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check items would be added to a world that failed to start.
        if (HasFatalFailure()) return;
        dimmer = add<Dimmer>(ItemTypes::DIM_LIGHT, 103, QStringLiteral("Hall"));
        swl = add<Swl>(ItemTypes::SW_LIGHT, 104, QStringLiteral("Lamp"));
        ASSERT_TRUE(dimmer && swl);
    }

    std::shared_ptr<Dimmer> dimmer;
    std::shared_ptr<Swl> swl;
};

TEST_P(LightsOnBothRoads, TheDimmerDialogAndTileFollowTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    // The test owns the tile. Declared after the host, it is destroyed before it.
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(dimmer, nullptr));
    ASSERT_NE(tile, nullptr);
    auto* dialog = openDimmerDialog(host.app->context(), host.page(), dimmer);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<LightFace*>();
    ASSERT_NE(face, nullptr);
    ArcSlider* arc = face->slider();
    const QPoint end = arc->pointFor(80).toPoint();
    QTest::mousePress(arc, Qt::LeftButton, {}, arc->pointFor(50).toPoint());
    QTest::mouseMove(arc, end);
    QTest::mouseRelease(arc, Qt::LeftButton, {}, end);
    // Rounding the point to whole pixels can shift the value slightly off 80, so the expected
    // brightness is worked out from the release point itself.
    const auto br = roundedValue(arc->valueAt(end));
    ASSERT_TRUE(waitFor([&] { return dimmer->st() == 1 && dimmer->br == br; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(face->valueLabel()->text(), QString::number(br) + QStringLiteral(" %"));
    // The cast is unchecked and relies on makeThumbnail returning an ItemThumbnailView.
    auto* tileView = static_cast<ItemThumbnailView*>(tile.get())->child();
    EXPECT_EQ(tileView->picture(), ImagesList::DimmerMax);
    // The picture: off, and the board's report shows it.
    QTest::mouseClick(face->pictureButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return dimmer->st() == 0; }, 15000));
    EXPECT_EQ(tileView->picture(), ImagesList::DimmerOff);
}

TEST_P(LightsOnBothRoads, SchedulesAreListedSavedReadAndDeletedByTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    swl->onLongClick(nullptr);  // the state, then the (empty) list
    auto* dialog = openSwlDialog(host.app->context(), host.page(), swl);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto entries = [&] {
        std::vector<ItemDialogButton*> out;
        // Hidden buttons are left out, so the count is what the dialog would show. The search runs
        // afresh on each call, because the entries change with the board's list.
        for (auto* b : dialog->findChildren<ItemDialogButton*>(QStringLiteral("programEntry")))
            if (b->isVisibleTo(dialog)) out.push_back(b);
        return out;
    };
    auto top = [&]() {
        // Settling first lets the dialog opened by the last click reach the stack before top() is
        // read.
        DialogHost::settle();
        return host.stack().top();
    };
    // Save two one-point schedules through the dialogs.
    for (int n = 1; n <= 2; ++n) {
        QTest::mouseClick(dialog->findChild<ItemDialogButton*>(QStringLiteral("addProgram"))->button(), Qt::LeftButton);
        auto* state = dynamic_cast<ScheduleStateDialog*>(top());
        ASSERT_NE(state, nullptr);
        QTest::mouseClick(state->position(0, 1), Qt::LeftButton);
        QTest::mouseClick(state->nextButton(), Qt::LeftButton);
        auto* time = dynamic_cast<ScheduleTimeDialog*>(top());
        ASSERT_NE(time, nullptr);
        QTest::mouseClick(time->weekView()->dayButton(n), Qt::LeftButton);
        QTest::mouseClick(time->nextButton(), Qt::LeftButton);
        auto* question = dynamic_cast<TwoButtonsDialog*>(top());
        ASSERT_NE(question, nullptr);
        QTest::mouseClick(question->firstButton(), Qt::LeftButton);
        // Each save must be listed before the next begins, otherwise the count could not tell
        // which one had arrived.
        ASSERT_TRUE(waitFor([&] { return swl->schedules.size() == std::size_t(n); }, 15000));
    }
    DialogHost::settle();
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_NE(swl->schedules[0].name, swl->schedules[1].name);

    // Read the second: the face shows it.
    QTest::mouseClick(entries()[1]->button(), Qt::LeftButton);
    // The optional is filled only once the schedule's content has been read, not by the listing.
    ASSERT_TRUE(waitFor([&] { return swl->currentSchedule.has_value(); }, 15000));
    DialogHost::settle();
    auto* face = dialog->findChild<SwlFace*>();
    ASSERT_NE(face->heading(), nullptr);
    EXPECT_EQ(face->heading()->text(), QStringLiteral("برنامه 2"));
    EXPECT_EQ(face->weekView()->mask(), 0x02);  // Monday, chosen for the second
    EXPECT_TRUE(face->firstCard()->text().contains(QStringLiteral("روشن")));

    // Delete the first, confirmed: the board lists one.
    QTest::mouseClick(entries()[0]->trailing(), Qt::LeftButton);
    auto* question = dynamic_cast<ConfirmationDialog*>(top());
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return swl->schedules.size() == 1; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Roads, LightsOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
