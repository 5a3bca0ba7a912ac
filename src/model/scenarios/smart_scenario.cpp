/*
 * Reads and writes a program (triggers, conditions and actions) as JSON, and gives it its id and
 * its path on the board. fillFromJson is the one reader: it fills a copy and replaces the record
 * once nothing has thrown. The lists, repeat and active keep their earlier value when their key is
 * missing, while id, name, index and delay are taken afresh each time, so a missing id empties the
 * held one.
 */
#include "model/scenarios/smart_scenario.h"

#include "core/clock.h"
#include "core/json_lists.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/scenarios/conditions/time_condition.h"
#include "model/scenarios/scenario.h"

#include <algorithm>

namespace mahal {

bool isProgramId(const QString& id) { return isSceneId(id); }

QString SmartScenario::filePath() const {
    // An id that isSceneId refuses gives the empty path, so no board file is named after it.
    return isProgramId(id) ? QStringLiteral("/0:/SmartScenes/") + id : QString();
}

std::shared_ptr<SmartScenario> SmartScenario::fromJson(const Json& entry, const Settings* settings) {
    auto s = std::make_shared<SmartScenario>();
    s->fillFromJson(entry, true, settings);
    return s;
}

namespace {

QString programIdText(const Json& j) {
    const auto it = j.find("id");
    if (it == j.end() || it->is_null()) return {};
    // An integer id becomes its decimal text, 42 giving "42".
    if (it->is_number_integer()) return QString::number(it->get<std::int64_t>());
    return json_read::text(j, "id");
}

// A list key: a present, non-null value must be a list of objects and
// nulls, each object read by read, up to the limit (what is past it is
// neither read nor checked); true when the key was read.
template <class Ptr, class Read>
bool readProgramList(const Json& j, const char* key, std::vector<Ptr>& into, Read read, const QString& id, bool& cut,
                     std::size_t limit) {
    if (json_read::presence(j, key) != json_read::Presence::Present) return false;
    const Json& list = j.at(key);
    if (!list.is_array()) json_read::typeError(key, "a list", list);
    // With 5 entries and a limit of 3, the first 3 are read, nulls counted among them, and cut is
    // set; a wrong type in the fourth goes unnoticed.
    const std::size_t taken = std::min(list.size(), limit);
    std::vector<Ptr> out;
    out.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i) {
        const Json& element = list[i];
        if (element.is_null()) {
            // Null entries keep their place as empty pointers, so code going over the lists must
            // test each one.
            out.emplace_back();
            continue;
        }
        if (!element.is_object()) json_read::typeError(key, "a list of objects or nulls", element);
        out.push_back(read(element));
    }
    if (list.size() > limit) {
        cut = true;
        qCWarning(lcModelScenarios).noquote() << QStringLiteral("program %1: %2 of %3 %4 read, the rest dropped")
                                                     .arg(id.left(40))
                                                     .arg(taken)
                                                     .arg(list.size())
                                                     .arg(QLatin1String(key));
    }
    into = std::move(out);
    return true;
}

}  // namespace

SmartScenario& SmartScenario::fillFromJson(const Json& j, bool takeActive, const Settings* settings) {
    using namespace json_read;
    requireObject(j, "program");
    // Read into a copy: a file that fails half-way changes nothing.
    SmartScenario next(*this);
    // The id is set before the lists are read because their log line names the program by it.
    next.id = programIdText(j);
    next.name = text(j, "name");
    next.index = integer(j, "index", 0);
    next.delay = integer(j, "delay", 0);
    bool cut = false;
    const std::size_t limit =
        std::size_t(settings ? kProgramListLimit.get(*settings) : kProgramListLimit.fallback);
    const bool triggers =
        readProgramList(j, "triggers", next.triggers, SmartScenarioCondition::fromJson, next.id, cut, limit);
    const bool conditions =
        readProgramList(j, "conditions", next.conditions, SmartScenarioCondition::fromJson, next.id, cut, limit);
    const bool actions = readProgramList(j, "thenList", next.thenList, Then::fromJson, next.id, cut, limit);
    const bool lists = triggers || conditions || actions;
    // All three read afresh say it alone; a part read keeps an earlier cut.
    next.cut = (triggers && conditions && actions) ? cut : (next.cut || cut);
    // One list key, even with an empty list, is enough for loaded; an entry with only id and name
    // leaves it as it was.
    if (lists) next.loaded = true;
    if (presence(j, "repeat") == Presence::Present) next.repeat = Repeat::fromJson(j.at("repeat"));
    // A null "active" counts as given and reads as 0; only a missing key keeps the held value.
    if (takeActive && presence(j, "active") != Presence::Absent) next.active = integer(j, "active", 0);
    *this = std::move(next);
    return *this;
}

Json SmartScenario::toJson() const {
    // active, loaded and cut are not written. After a cut read the lists hold only what was kept,
    // and only that goes out.
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["index"] = index;
    j["delay"] = delay;
    j["triggers"] = json_list::write(triggers, [](const SmartScenarioCondition& c) { return c.toJson(); });
    j["conditions"] = json_list::write(conditions, [](const SmartScenarioCondition& c) { return c.toJson(); });
    j["thenList"] = json_list::write(thenList, [this](const Then& t) { return t.toJson(id); });
    j["repeat"] = repeat.toJson();
    return j;
}

bool SmartScenario::hasRangeTimeCondition() const {
    const auto isRange = [](const auto& c) {
        // The cast gives null both for an empty entry and for another kind of condition, so one
        // test covers both.
        const auto* t = dynamic_cast<const TimeCondition*>(c.get());
        return t && t->range;
    };
    return std::any_of(triggers.begin(), triggers.end(), isRange) ||
           std::any_of(conditions.begin(), conditions.end(), isRange);
}

QString SmartScenario::createNewUniqueID(const Building* building) {
    // The id is the clock's whole seconds: 1700000000999 ms gives "1700000000", or "1700000001"
    // when the building already holds the first. Without a building nothing is checked.
    std::int64_t second = Clock::nowMs() / 1000;
    const auto taken = [&](const QString& id) {
        return building && std::any_of(building->smartScenarios.begin(), building->smartScenarios.end(),
                                       [&](const auto& s) { return s && s->id == id; });
    };
    while (taken(QString::number(second))) ++second;
    return QString::number(second);
}

}  // namespace mahal
