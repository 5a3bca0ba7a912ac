#pragma once
// The clock (type 1; 2 is read the same and never made here): a time of
// day or a solar or prayer time with an offset, or the range between two.
#include "core/l10n/localization.h"
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class TimeCondition : public SmartScenarioCondition {
public:
    static constexpr std::int64_t kClockTime = 1;    // type1/type2: minutes since midnight
    static constexpr std::int64_t kSpecialTime = 2;  // minutes after (before, negative) sp1/sp2

    TimeCondition() { type = 1; }
    Json toJson() const override;
    const char* getIcon() const override { return "Clock"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;
    // One section (1 or 2) as text: a clock time as a clock reads it (its
    // hours, " : " and its minutes in two digits, kept left to right in a
    // line of either direction); a special time as its offset phrase and its name. The
    // offset words follow the current language, the names the language the
    // record was made or read in; an index outside the five reads "?".
    QString sectionString(int section) const;

    std::int64_t min1 = 0;
    std::int64_t sp1 = 0;  // 0 dawn prayer, 1 sunrise, 2 noon prayer, 3 sunset, 4 evening prayer
    std::int64_t min2 = 0;
    std::int64_t sp2 = 0;
    std::int64_t type1 = kClockTime;
    std::int64_t type2 = kClockTime;
    bool range = false;  // "ut" and "between": from the first time to the second
    // The language the special times' names are kept in.
    Language namesLanguage = AppLocalizations::current().language();

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
