// The run state's line of a program (program_common.h).
#include "ui/scenarios/program_common.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_scenarios.h"
#include "model/scenarios/smart_scenario.h"

namespace mahal {

namespace {
using l10n_short::say;
}  // namespace

// Any value other than the three named states takes the default and reads as inactive, so a number
// this switch does not list still gets a line instead of falling out of the function.
QString programStatusLine(std::int64_t active) {
    switch (active) {
    case SmartScenario::kReady: return say(texts::scenarios::programReady);
    case SmartScenario::kRanWaiting: return say(texts::scenarios::programRanWaiting);
    case SmartScenario::kNotToday: return say(texts::scenarios::programNotToday);
    default: return say(texts::scenarios::programInactive);
    }
}

}  // namespace mahal
