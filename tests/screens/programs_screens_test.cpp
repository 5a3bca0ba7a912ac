// Renders of the programs dialog in Persian, English and Arabic at a desktop
// and a phone window: a list of every run state (a long name and the long
// status lines wrapping), the delete question over it, and a building
// without its main board.
#include "model/building.h"
#include "model/scenarios/smart_scenario.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/scenarios/smart_scenario_dialog.h"

#include <gtest/gtest.h>

#include <QListView>

using namespace mahal;

namespace {

// Fills a building with four programs, one for each active value from 0 to 3, and renders their
// list. enter() must run before openList(), which opens the dialog on that building and settles it
// so that row positions can be used for clicks. The other two renders start from the same list:
// one clicks a row's delete area, the other takes the main board away first.
class ProgramsRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void enter() {
        logIn(test::familyUser(Json::array(), Json::array()));
        // The ids are deliberately not in rising order, and the third name is long enough to wrap.
        const struct {
            const char* id;
            std::int64_t active;
            const char *fa, *en, *ar;
        } programs[] = {
            {"1765000300", 3, "آبیاری باغ", "Garden watering", "ري الحديقة"},
            {"1765000100", 1, "چراغ های شب", "Night lights", "أضواء الليل"},
            {"1765000200", 2, "روشن شدن چراغ های راهرو هنگام ورود به ساختمان در شب",
             "Hall lights on when someone comes into the building at night",
             "إضاءة الممر عند دخول أحد إلى المبنى ليلاً"},
            {"1765000400", 0, "گرمایش صبح", "Morning heating", "تدفئة الصباح"},
        };
        // The loop below appends, so the list has to be empty first to end up with exactly four
        // programs.
        building->smartScenarios.clear();
        for (const auto& p : programs) {
            auto s = std::make_shared<SmartScenario>();
            s->id = QString::fromLatin1(p.id);
            s->active = p.active;
            s->name = inLanguage(p.fa, p.en, p.ar);
            building->smartScenarios.push_back(s);
        }
    }
    SmartScenarioDialog* openList(MyApp& window) {
        auto* d = openDialog<SmartScenarioDialog>(window.router().currentPage(), test::shell(), *building);
        test::settle();
        return d;
    }
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(ProgramsRenders, ListQuestionAndNoMainBoard) {
    renderAll("programs", "list", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ASSERT_NE(openList(window), nullptr);
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("programs", "delete_question", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        SmartScenarioDialog* d = openList(window);
        ASSERT_NE(d, nullptr);
        // Mouse events of a list view arrive at its viewport, so the click goes there. Row 1 is
        // the second row, and deleteRect() gives its delete area.
        QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, d->deleteRect(1).center());
        test::settle();
        // The list and the question over it.
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
    renderAll("programs", "no_main_board", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // A device id of -1 stands for having no main board. It is set before the dialog opens, so
        // the list is built in that state.
        building->device_id = -1;
        ASSERT_NE(openList(window), nullptr);
    });
}

}  // namespace
