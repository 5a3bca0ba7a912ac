// Each trigger, condition and action kind names a picture of the program's
// picture set, the one of its kind.
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "ui/images/images_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace mahal;

namespace {

// Checks the icon that each condition and action reports against two tables keyed by type number,
// and checks that the icon is a name in the compiled image list. The helper compares the name with
// the list's entries from 0 up to kImageCount, so only an exact, case-sensitive match counts. The
// tabled records come from the make functions; the last two go through fromJson with 99, a number
// in neither table.
bool isPicture(const char* name) {
    for (int i = 0; i < kImageCount; ++i)
        if (imageName(static_cast<ImagesList>(i)) == QLatin1String(name)) return true;
    return false;
}

}  // namespace

TEST(ProgramPictures, EveryKindShowsThePictureOfItsKind) {
    const std::map<int, std::string> conditions = {
        {1, "Clock"},     {2, "Clock"},        {3, "MotionOn"},        {4, "MotionOn"},     {5, "Key"},
        {6, "RedShield"}, {7, "LampOff"},      {8, "UniversalRemote"}, {9, "Input"},        {10, "Temperature"},
        {11, "Humidity"}, {12, "LuxMeterIcon"}, {13, "MultiMeter"},    {14, "FireDetector"}, {15, "LevelMeter"}};
    for (const auto& [type, picture] : conditions) {
        const auto c = SmartScenarioCondition::make(type);
        // ASSERT stops the test here because the next lines dereference the pointer; a wrong icon
        // fails only its EXPECT and the loop goes on.
        ASSERT_TRUE(c) << type;
        EXPECT_EQ(c->getIcon(), picture) << type;
        EXPECT_TRUE(isPicture(c->getIcon())) << type;
    }
    const std::map<int, std::string> actions = {{1, "Scenario"}, {2, "Sms"},   {3, "RedShield"},
                                                {4, "LampOff"},  {5, "Call"},  {6, "Music"},
                                                {7, "UniversalRemote"}, {8, "AmplifierOn"}, {9, "Signal"}};
    for (const auto& [type, picture] : actions) {
        const auto t = Then::make(type);
        ASSERT_TRUE(t) << type;
        EXPECT_EQ(t->getIcon(), picture) << type;
        EXPECT_TRUE(isPicture(t->getIcon())) << type;
    }
    // The kinds only carried show the programs' own picture.
    EXPECT_TRUE(isPicture(SmartScenarioCondition::fromJson(Json{{"type", 99}})->getIcon()));
    EXPECT_TRUE(isPicture(Then::fromJson(Json{{"type", 99}})->getIcon()));
}
