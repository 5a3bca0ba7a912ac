// The remote list's painted cells: a long list holds no widget for each
// remote and a tap once scrolled reaches the remote shown; the keyboard
// goes from cell to cell (Tab, the arrows, into and out of the grid),
// Space taps and the context-menu key long-presses; a press held is a long
// press, one let go outside its cell nothing; a cut name is the cell's
// tooltip; accessibility reads each cell as a button that presses; a
// remote the recording holds has its live tile near the view,
// kept while it holds the keyboard; and a painted cell is, pixel for pixel,
// the tile it stands for, in every state a tile shows.
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/scenarios/scenario.h"
#include "support/family_world.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_frames.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/remote_cells.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "support/world.h"

#include <QAccessible>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

class RemoteCellsTest : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override { enter(Language::En, QSize(1024, 700)); }
    void enter(Language language, QSize window) {
        host.reset();
        host = std::make_unique<DialogHost>(window, language);
        if (entered_) return;
        entered_ = true;
        logIn(familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                         Json::parse(R"([{"id": 61, "item_type_id": 24, "region_id": 11, "name": "Hall IR"}])")));
        tv = remote("2000001", "TV");
        building->remotes->remotes = {tv};
        // The stores' requests find nothing listening.
        settings.set("account.mainHost", "127.0.0.1:9");
        settings.set("account.crmHost", "127.0.0.1:9");
    }
    void TearDown() override {
        host.reset();
        logOut();
    }
    std::shared_ptr<URRemote> remote(const char* id, const QString& name, std::int64_t icon = 1) {
        auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, name, 11);
        r->id = QString::fromLatin1(id);
        r->type = RemoteType::IR;
        r->viewType = icon;
        return r;
    }
    std::shared_ptr<URRemote> remote(const char* id, const char* name) { return remote(id, QString::fromUtf8(name)); }
    // 200 remotes more, of ids 3000000 to 3000199: a grid many screens tall.
    void addManyRemotes() {
        for (int i = 0; i < 200; ++i)
            building->remotes->remotes.push_back(remote(QString::number(3000000 + i).toLatin1().constData(), "Many"));
    }
    UniversalRemoteDialog* openList() { return host->open<UniversalRemoteDialog>(host->app->context(), *building); }
    template <class D>
    D* top() const {
        DialogHost::settle();
        return qobject_cast<D*>(host->stack().top());
    }
    void pressCell(UniversalRemoteDialog* list, int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list->grid(), button, {}, list->grid()->cellRect(index).center());
        DialogHost::settle();
    }
    QScrollBar* bar(UniversalRemoteDialog* list) const {
        return list->findChild<QScrollArea*>(QStringLiteral("remotesScroll"))->verticalScrollBar();
    }
    UniversalRemote* transmitter(std::int64_t id) { return item<UniversalRemote>(id).get(); }

    std::unique_ptr<DialogHost> host;
    std::shared_ptr<URRemote> tv;
    SettingsGuard settings;
    bool entered_ = false;
};

TEST_F(RemoteCellsTest, ALongListPaintsItsCellsWithoutAWidgetForEachAsItScrolls) {
    addManyRemotes();
    UniversalRemoteDialog* list = openList();
    ASSERT_EQ(list->cells()->count(), 201);
    EXPECT_LT(list->grid()->findChildren<QWidget*>().size(), 10) << "no widget for each remote";
    const int height = list->grid()->height();
    const int last = list->cells()->count() - 1;
    EXPECT_GT(list->grid()->cellRect(last).bottom(), bar(list)->pageStep() * 5) << "many screens tall";
    bar(list)->setValue(bar(list)->maximum());
    DialogHost::settle();
    EXPECT_EQ(list->grid()->height(), height) << "the grid keeps its height: the bar is the same";
    EXPECT_TRUE(list->grid()->visibleRegion().contains(list->grid()->cellRect(last)));
    EXPECT_EQ(list->grid()->cellAt(list->grid()->cellRect(last).center()), last);
    // A tap once scrolled reaches the remote shown there.
    pressCell(list, last);
    auto* keys = top<IRRemoteDialog>();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->remote(), building->remotes->remotes.back());
}

TEST_F(RemoteCellsTest, TheKeyboardGoesFromCellToCellPressesAndLongPresses) {
    addManyRemotes();
    UniversalRemoteDialog* list = openList();
    RemoteGrid* grid = list->grid();
    // Tab comes into the first cell, Tab and the arrows go on, back and
    // out at the ends, scrolling the cell into view.
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentCell(), 0);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentCell(), 1);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentCell(), 3);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(grid->currentCell(), 1);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_FALSE(grid->hasFocus()) << "out before the first";
    grid->setFocus(Qt::BacktabFocusReason);
    const int last = list->cells()->count() - 1;
    EXPECT_EQ(grid->currentCell(), last) << "Backtab comes into the last";
    EXPECT_EQ(bar(list)->value(), bar(list)->maximum()) << "scrolled to it";
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus()) << "out after the last";

    // Space taps the current cell; the context-menu key long-presses it.
    grid->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(grid->currentCell(), last) << "the current cell is kept";
    QTest::keyClick(grid, Qt::Key_Space);
    DialogHost::settle();
    auto* keys = top<IRRemoteDialog>();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->remote(), building->remotes->remotes.back());
    host->stack().closeTop();
    DialogHost::settle();
    grid->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(grid, Qt::Key_Menu);
    DialogHost::settle();
    ASSERT_NE(top<RemoteActionsDialog>(), nullptr);
    host->stack().closeTop();
    DialogHost::settle();

    // A press moves the keyboard to its cell; held, it is a long press and
    // no tap follows.
    bar(list)->setValue(0);
    DialogHost::settle();
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellRect(2).center());
    EXPECT_EQ(grid->currentCell(), 2);
    ASSERT_TRUE(waitFor([&] { return top<RemoteActionsDialog>() != nullptr; }));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellRect(2).center());
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 2) << "the actions only";
    host->stack().closeTop();
    DialogHost::settle();
    // A press let go outside its cell taps nothing.
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellRect(2).center());
    QTest::mouseMove(grid, grid->cellRect(3).center());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellRect(3).center());
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 1);

    // The list built again (a remote saved elsewhere) keeps the keyboard
    // in its cell.
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentCell(5);
    building->remotes->version = list->dialogVersion() + 1;
    list->tick();
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentCell(), 5);
}

TEST_F(RemoteCellsTest, ACutNameShowsWholeAsTheCellsTooltip) {
    building->remotes->remotes.push_back(
        remote("2000004", "The television of the far bedroom upstairs, by the window"));
    UniversalRemoteDialog* list = openList();
    ASSERT_EQ(list->cells()->count(), 2);
    const QString whole = list->cells()->name(1);
    const QRect cell = list->grid()->cellRect(1);
    const QString shown = list->cells()->shownName(1, cell.size());
    EXPECT_NE(shown, whole);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "cut at its end";
    const QRect name = list->grid()->cellRect(1).adjusted(0, cell.height() - 20, 0, -6);
    EXPECT_EQ(list->cells()->toolTip(1, cell, name.center()), whole);
    EXPECT_TRUE(list->cells()->toolTip(1, cell, cell.topLeft() + QPoint(4, 4)).isEmpty()) << "off the name";
    EXPECT_TRUE(list->cells()->toolTip(0, list->grid()->cellRect(0), list->grid()->cellRect(0).center()).isEmpty())
        << "a name shown whole";
}

TEST_F(RemoteCellsTest, ARemoteTheRecordingHoldsIsLiveNearTheViewAndPaintedAgainOnceLetGo) {
    addManyRemotes();
    UniversalRemoteDialog* list = openList();
    const int last = list->cells()->count() - 1;
    EXPECT_EQ(list->liveTile(0), nullptr) << "painted";
    auto scene = std::make_shared<Scenario>();
    // A press of the first cell's remote and of the last one's, far below.
    scene->packets = {Json{{"id", 61}, {"com", 7}, {"remoteId", tv->numericId()}},
                      Json{{"id", 61}, {"com", 7}, {"remoteId", 3000199}}};
    building->recordingScenario = scene;
    transmitter(61)->updateViews();
    URRemoteView* top = list->liveTile(0);
    ASSERT_NE(top, nullptr) << "a cell near the view follows the recording";
    EXPECT_EQ(top->remote(), tv);
    EXPECT_EQ(top->geometry(), list->grid()->cellRect(0));
    ASSERT_NE(top->cancelBadge(), nullptr);
    EXPECT_TRUE(top->cancelBadge()->isVisible());
    EXPECT_EQ(list->liveTile(last), nullptr) << "far below: not made";
    // The keyboard in a live tile keeps it however far the list scrolls.
    top->button()->setFocus();
    bar(list)->setValue(bar(list)->maximum());
    DialogHost::settle();
    EXPECT_EQ(list->liveTile(0), top) << "kept while it holds the keyboard";
    URRemoteView* below = list->liveTile(last);
    ASSERT_NE(below, nullptr) << "made once near the view, it shows the recording";
    EXPECT_EQ(below->remote(), building->remotes->remotes.back());
    ASSERT_NE(below->cancelBadge(), nullptr);
    EXPECT_TRUE(below->cancelBadge()->isVisible());
    EXPECT_TRUE(below->shake()->running());
    // Let go: the cell is painted again.
    building->recordingScenario.reset();
    transmitter(61)->updateViews();
    DialogHost::settle();
    EXPECT_EQ(list->liveTile(last), nullptr);
    EXPECT_EQ(list->grid()->findChildren<URRemoteView*>().size(), 1u) << "the tile holding the keyboard stays";
}

TEST_F(RemoteCellsTest, AccessibilityReadsEachCellAsAButtonThatPresses) {
    building->remotes->remotes.push_back(remote("2000002", ""));
    UniversalRemoteDialog* list = openList();
    RemoteGrid* grid = list->grid();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);
    ASSERT_EQ(view->childCount(), 2);
    QAccessibleInterface* first = view->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_EQ(first->text(QAccessible::Name), "TV");
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), list->cells()->name(1)) << "the no-name text";
    EXPECT_FALSE(view->child(1)->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(view->indexOfChild(first), 0);
    EXPECT_EQ(first->rect(), QRect(grid->mapToGlobal(grid->cellRect(0).topLeft()), grid->cellRect(0).size()));
    EXPECT_EQ(view->childAt(first->rect().center().x(), first->rect().center().y()), first);
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(first->state().focused);
    EXPECT_EQ(view->focusChild(), first);
    // Its press taps it; its menu long-presses it.
    ASSERT_NE(first->actionInterface(), nullptr);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_NE(top<IRRemoteDialog>(), nullptr);
    EXPECT_EQ(top<IRRemoteDialog>()->remote(), tv);
    host->stack().closeTop();
    DialogHost::settle();
    first->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_NE(top<RemoteActionsDialog>(), nullptr);
    host->stack().closeTop();
    DialogHost::settle();
    // Cells set anew: the old ones' interfaces are gone with them.
    building->remotes->version = list->dialogVersion() + 1;
    building->remotes->remotes.pop_back();
    list->tick();
    EXPECT_EQ(view->childCount(), 1);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), "TV");
}

// Each cell painted against the tile widget the list made for it before,
// in its place: short, cut, missing and other-script names, the pictures,
// both column counts and directions, with the keyboard in it and pressed.
TEST_F(RemoteCellsTest, APaintedCellIsTheTileItStandsForPixelForPixel) {
    struct Case {
        Language language;
        QSize window;
    };
    for (const Case& c : {Case{Language::En, {1024, 700}}, Case{Language::Fa, {480, 800}}}) {
        SCOPED_TRACE(c.window.width());
        enter(c.language, c.window);
        building->remotes->remotes = {
            remote("2000001", QStringLiteral("TV"), 1),
            remote("2000002", QStringLiteral("The television of the far bedroom upstairs, by the window"), 3),
            remote("2000003", QString(), 8),
            remote("2000004", QStringLiteral("\u0686\u0631\u0627\u063A \u0645\u0637\u0627\u0644\u0639\u0647"), 10),
            remote("2000005", QStringLiteral("Sound bar"), 42)};
        UniversalRemoteDialog* list = openList();
        ASSERT_NE(list, nullptr);
        RemoteGrid* grid = list->grid();
        const int n = list->cells()->count();
        ASSERT_EQ(n, 5);
        const auto shots = [&] {
            std::vector<QImage> out;
            for (int i = 0; i < n; ++i) out.push_back(grid->grab(grid->cellRect(i)).toImage());
            return out;
        };
        grid->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        const std::vector<QImage> painted = shots();
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentCell(1);
        const QImage paintedFocus = grid->grab(grid->cellRect(1)).toImage();
        QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellRect(3).center());
        const QImage paintedDown = grid->grab(grid->cellRect(3)).toImage();
        QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellRect(3).center() + QPoint(0, 10000));
        grid->clearFocus();
        DialogHost::settle();

        // The tiles, as the list made them.
        std::vector<std::shared_ptr<URRemote>> shown = building->remotes->remotes;
        grid->setTiles(n, [&](int i, QWidget* parent) -> QWidget* {
            return makeURRemoteView(host->app->context(), shown[std::size_t(i)], false, nullptr, parent);
        });
        DialogHost::settle();
        ASSERT_NE(grid->tiles()[1], nullptr);
        const std::vector<QImage> tiles = shots();
        for (int i = 0; i < n; ++i) EXPECT_TRUE(painted[std::size_t(i)] == tiles[std::size_t(i)]) << "cell " << i;
        auto* focused = static_cast<URRemoteView*>(grid->tiles()[1])->button();
        focused->setFocus(Qt::TabFocusReason);
        grid->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        EXPECT_TRUE(paintedFocus == grid->grab(grid->cellRect(1)).toImage()) << "the keyboard in it";
        EXPECT_FALSE(paintedFocus == painted[1]) << "the keyboard shows";
        QPushButton* pressed = static_cast<URRemoteView*>(grid->tiles()[3])->button();
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
        ASSERT_TRUE(pressed->isDown());
        EXPECT_TRUE(paintedDown == grid->grab(grid->cellRect(3)).toImage()) << "pressed";
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->rect().center() + QPoint(0, 10000));
        host.reset();
    }
}

}  // namespace
}  // namespace mahal::test
