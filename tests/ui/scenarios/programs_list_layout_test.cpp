// The programs list's rows laid out from the language's start edge: a row's
// name and status stand at its right in Persian and Arabic and at its left
// in English, read from what the rows paint.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/scenarios/smart_scenario.h"
#include "support/family_world.h"
#include "ui/scenarios/smart_scenario_dialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListView>

#include <algorithm>
#include <climits>

using namespace mahal;
using test::DialogHost;

namespace {

class ProgramsListLayout : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override { logIn(test::familyUser(Json::array(), Json::array())); }
    void TearDown() override { logOut(); }
};

TEST_F(ProgramsListLayout, ANamesInkStandsAtTheRowsStartEdge) {
    for (const Language language : {Language::Fa, Language::Ar, Language::En}) {
        SCOPED_TRACE(int(language));
        const bool rtl = language != Language::En;
        auto program = std::make_shared<SmartScenario>();
        program->id = QStringLiteral("1765000100");
        program->active = 1;
        program->name = rtl ? QStringLiteral("شب") : QStringLiteral("Night");
        building->smartScenarios = {program};
        DialogHost host({1024, 700}, language);
        auto* d = host.open<SmartScenarioDialog>(test::shell(), *building);
        ASSERT_NE(d, nullptr);
        DialogHost::settle();
        QListView* list = d->list();
        ASSERT_EQ(list->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const QRect row = list->visualRect(d->model()->index(0));
        const QRect toggle = d->switchRect(0);
        ASSERT_FALSE(row.isEmpty());
        // The texts' room: between the timer sign at the start edge (40
        // pixels) and the switch at the end.
        const int roomLeft = rtl ? toggle.right() + 3 : row.left() + 40;
        const int roomRight = rtl ? row.right() - 40 : toggle.left() - 3;
        const QImage image = list->viewport()->grab().toImage();
        int inkLeft = INT_MAX, inkRight = INT_MIN;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = roomLeft; x <= roomRight; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {  // the name's colour, not the caption's
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        ASSERT_LE(inkLeft, inkRight) << "the name is painted";
        const int middle = (roomLeft + roomRight) / 2;
        if (rtl) {
            EXPECT_GE(inkRight, roomRight - 10);
            EXPECT_GT(inkLeft, middle);
        } else {
            EXPECT_LE(inkLeft, roomLeft + 10);
            EXPECT_LT(inkRight, middle);
        }
    }
}

}  // namespace
