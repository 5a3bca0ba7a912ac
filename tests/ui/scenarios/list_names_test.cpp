// The scene and program lists work out their tiles' and rows' names only
// for the rows near the view and keep them: whatever they kept, a list
// scrolled far and back, renamed and rebuilt, switched or resized paints
// what the same list opened fresh paints.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "support/family_world.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListView>
#include <QScrollBar>

using namespace mahal;
using test::DialogHost;

namespace {

class ListNames : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override { logIn(test::familyUser(Json::array(), Json::array())); }
    void TearDown() override { logOut(); }

    static QImage shot(QListView* list, int value) {
        list->verticalScrollBar()->setValue(value);
        DialogHost::settle();
        return list->viewport()->grab().toImage();
    }
    static void scrollFarAndBack(QListView* list) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        DialogHost::settle();
        (void)list->viewport()->grab();
        list->verticalScrollBar()->setValue(0);
        DialogHost::settle();
        (void)list->viewport()->grab();
    }
};

TEST_F(ListNames, AScenesTileShowsItsNameAsAFreshListDoes) {
    for (int i = 0; i < 90; ++i) {
        auto s = std::make_shared<Scenario>();
        s->id = QString::number(200000 + i);
        s->name = QStringLiteral("Scene %1").arg(i);
        building->scenarios.push_back(s);
    }
    const auto changed = [&](ScenarioDialog* d) {
        QListView* grid = d->grid();
        return std::vector<QImage>{shot(grid, 0), shot(grid, grid->verticalScrollBar()->maximum())};
    };
    std::vector<QImage> kept;
    {
        DialogHost host({1024, 700}, Language::En);
        auto* d = host.open<ScenarioDialog>(test::shell(), *building);
        ASSERT_NE(d, nullptr);
        scrollFarAndBack(d->grid());
        // A name at the top (kept) and one at the end (dropped by now)
        // change; the list is rebuilt.
        building->scenarios.front()->name = QStringLiteral("A much longer name that has to shrink to fit");
        building->scenarios.back()->name = QStringLiteral("Last");
        ASSERT_TRUE(d->rebuildIfChanged());
        kept = changed(d);
        // Narrower: every name is fitted again.
        host.app->resize(480, 800);
        DialogHost::settle();
        kept.push_back(shot(d->grid(), 0));
    }
    DialogHost host({1024, 700}, Language::En);
    auto* fresh = host.open<ScenarioDialog>(test::shell(), *building);
    ASSERT_NE(fresh, nullptr);
    std::vector<QImage> expected = changed(fresh);
    host.app->resize(480, 800);
    DialogHost::settle();
    expected.push_back(shot(fresh->grid(), 0));
    ASSERT_EQ(kept.size(), expected.size());
    EXPECT_TRUE(kept[0] == expected[0]) << "the top";
    EXPECT_TRUE(kept[1] == expected[1]) << "the end";
    EXPECT_TRUE(kept[2] == expected[2]) << "narrower";
}

TEST_F(ListNames, AProgramsRowShowsItsNameAndStateAsAFreshListDoes) {
    building->smartScenarios.clear();
    for (int i = 0; i < 80; ++i) {
        auto p = std::make_shared<SmartScenario>();
        p->id = QString::number(1765000000 + i);
        p->name = QStringLiteral("Program %1").arg(i);
        p->active = i % 4;
        building->smartScenarios.push_back(p);
    }
    QImage keptEnd, keptTop;
    {
        DialogHost host({1024, 700}, Language::En);
        auto* d = host.open<SmartScenarioDialog>(test::shell(), *building);
        ASSERT_NE(d, nullptr);
        scrollFarAndBack(d->list());
        building->smartScenarios.front()->name =
            QStringLiteral("A program's name far too long for its row, which is cut at its end");
        building->smartScenarios.front()->active = SmartScenario::kOff;
        building->smartScenarios.back()->name = QStringLiteral("Last");
        building->smartScenarios.back()->active = 1;
        d->rebuild();
        keptEnd = shot(d->list(), d->list()->verticalScrollBar()->maximum());
        // A state that changes alone (a status line of another height): the
        // row is drawn again with it.
        building->smartScenarios[1]->active = 3;
        d->model()->changed(1);
        keptTop = shot(d->list(), 0);
    }
    DialogHost host({1024, 700}, Language::En);
    auto* fresh = host.open<SmartScenarioDialog>(test::shell(), *building);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(keptEnd == shot(fresh->list(), fresh->list()->verticalScrollBar()->maximum())) << "the end";
    EXPECT_TRUE(keptTop == shot(fresh->list(), 0)) << "the top";
}

}  // namespace
