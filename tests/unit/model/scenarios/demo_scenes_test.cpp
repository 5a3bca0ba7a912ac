// The demo's scenes and programs: each is kept by its building's main board,
// reads as this program reads it, and names only items its building has
// (a remote press: a stored remote of its transmitter, and one of its keys).
#include "core/json.h"
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/actions/then_messages.h"
#include "model/scenarios/actions/then_music.h"
#include "model/scenarios/actions/then_remote.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/conditions/item_condition.h"
#include "model/scenarios/conditions/sensor_condition.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"
#include "model/scenarios/smart_scenario.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <set>

using namespace mahal;

namespace demo_scenes_test {

Json readDemo(const QString& name) {
    QFile f(QDir(test::demoDataDir()).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return Json::parse(f.readAll().toStdString());
}

// What one building offers for scenes and programs to name. The items are kept twice: the set
// answers lookups, and the list keeps repeats, so ids 5, 5, 7 give sizes 2 and 3 and reveal the
// duplicate.
struct DemoBuilding {
    // Stays empty when none of the building's devices has the id in device_id.
    std::string mainUid;
    std::set<std::int64_t> items;
    std::vector<std::int64_t> itemsListed;  // with any id listed twice
    // The stored remotes' keys: (remote id, transmitter item id) -> key ids.
    std::map<std::pair<std::int64_t, std::int64_t>, std::set<std::int64_t>> remoteKeys;
};

// The demo buildings by their main board's uid, with the items of the
// user record and of every family file.
std::map<std::string, DemoBuilding> buildingsByMainBoard() {
    const Json user = readDemo(QStringLiteral("user.json"));
    // Keyed by building id, which the user record and the family files have in common; the parts
    // found in different files meet in one entry.
    std::map<std::int64_t, DemoBuilding> byId;
    for (const Json& b : user["buildings"]) {
        DemoBuilding& d = byId[b["id"].get<std::int64_t>()];
        for (const Json& dev : b["devices"])
            if (dev["id"] == b["device_id"]) d.mainUid = dev["uid"].get<std::string>();
        for (const Json& i : b["items"]) {
            d.items.insert(i["id"].get<std::int64_t>());
            d.itemsListed.push_back(i["id"].get<std::int64_t>());
        }
    }
    const QDir families(QDir(test::demoDataDir()).filePath(QStringLiteral("families")));
    for (const QString& name : families.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const Json extra = readDemo(QStringLiteral("families/") + name);
        // Held here: a loop over value()'s temporary would read a value gone.
        const Json buildings = extra.value("buildings", Json::object());
        for (const auto& [id, parts] : buildings.items()) {
            const Json list = parts.value("items", Json::array());
            for (const Json& i : list) {
                // JSON object keys are text, so the building's id is converted to find the entry
                // made from the user record.
                byId[std::stoll(id)].items.insert(i["id"].get<std::int64_t>());
                byId[std::stoll(id)].itemsListed.push_back(i["id"].get<std::int64_t>());
            }
        }
        const Json remotes = extra.value("remotes", Json::object());
        for (const auto& [id, list] : remotes.items())
            for (const Json& r : list) {
                // The remote's own id is stored as text and its transmitter's as a number; both
                // become integers here to match the numbers in a scene's press. This has to be a
                // reference: keys added to a copy would be lost.
                auto& keys = byId[std::stoll(id)].remoteKeys[{std::stoll(r["id"].get<std::string>()),
                                                              r["itemId"].get<std::int64_t>()}];
                // A key's place in its row and layout does not matter here, so the nesting is
                // flattened into one set of key ids.
                for (const Json& row : r["rows"])
                    for (const Json& layout : row["layouts"])
                        for (const Json& key : layout["keys"]) keys.insert(key["id"].get<std::int64_t>());
            }
    }
    std::map<std::string, DemoBuilding> out;
    // Each building needs a main uid of its own: of two with the same uid, only the one with the
    // higher id would remain.
    for (const auto& [id, d] : byId) out[d.mainUid] = d;
    return out;
}

}  // namespace demo_scenes_test

using namespace demo_scenes_test;

// Follows each board from its raw JSON to the ids named by the parsed objects. An EXPECT lets the
// walk go on to report further entries, while an ASSERT stands where the next steps need the
// value.
TEST(DemoScenes, ScenesAndProgramsLieOnMainBoardsAndNameTheirBuildingsItems) {
    const auto buildings = buildingsByMainBoard();
    // An id names one item of its building, across the user record and the
    // family files.
    for (const auto& [uid, b] : buildings) EXPECT_EQ(b.items.size(), b.itemsListed.size()) << uid;
    // These totals guard against a demo that passes only because it has nothing to check.
    std::set<std::int64_t> actionKinds;
    int scenes = 0, programs = 0, switchedOff = 0, remotePresses = 0;
    const Json peers = readDemo(QStringLiteral("peers.json"));
    for (const Json& board : peers["boards"]) {
        const std::string uid = board["uid"].get<std::string>();
        const bool keeps = board.contains("scenes") || board.contains("programs");
        if (!keeps) continue;
        // Ends the test here, since buildings.at(uid) below would throw for an unknown uid.
        ASSERT_TRUE(buildings.count(uid)) << uid << " keeps scenes or programs but is no main board";
        const std::set<std::int64_t>& items = buildings.at(uid).items;
        const auto& remoteKeys = buildings.at(uid).remoteKeys;
        // A board may keep only scenes or only programs; the other list is then empty and its loop
        // does nothing.
        const Json sceneList = board.value("scenes", Json::array());
        const Json programList = board.value("programs", Json::array());
        for (const Json& s : sceneList) {
            const auto scene = Scenario::fromJson(s);
            ++scenes;
            for (const Json& p : scene->packets) {
                EXPECT_TRUE(items.count(p["id"].get<std::int64_t>())) << p;
                if (!p.contains("remoteId")) continue;
                // A press names a stored remote of its transmitter, and one of its keys.
                ++remotePresses;
                // In a press the packet's id is the transmitter, so remote and transmitter
                // together form the key; a remote stored under another transmitter does not count.
                const auto remote = remoteKeys.find({p["remoteId"].get<std::int64_t>(), p["id"].get<std::int64_t>()});
                ASSERT_NE(remote, remoteKeys.end()) << p;
                EXPECT_TRUE(remote->second.count(p["keyId"].get<std::int64_t>())) << p;
            }
            // A null entry fails the check and is not dereferenced, because m is tested first.
            for (const auto& m : scene->music) EXPECT_TRUE(m && items.count(m->id)) << toStd(scene->name);
        }
        for (const Json& p : programList) {
            const auto program = SmartScenario::fromJson(p);
            ++programs;
            // Adds 1 for a program that is off and 0 otherwise.
            switchedOff += program->active == SmartScenario::kOff;
            EXPECT_TRUE(program->loaded && isProgramId(program->id)) << toStd(program->name);
            Json file = p;
            // "active" is not among the fields that toJson writes back, so it is taken out of a
            // copy before the comparison; everything else must come back as it was read.
            file.erase("active");
            EXPECT_EQ(dumpCompact(program->toJson()), dumpCompact(file)) << toStd(program->name);
            // Gathers the ids from triggers, conditions and actions, so that one loop at the end
            // applies one rule to them all.
            std::vector<std::int64_t> named;
            // Only sensor conditions are followed among the triggers, and only item conditions
            // among the conditions. A demo program that uses another kind needs its own branch for
            // its ids to be checked.
            for (const auto& c : program->triggers)
                if (const auto* s = dynamic_cast<const SensorCondition*>(c.get()))
                    for (const auto& sensor : s->sensors) named.push_back(sensor.id);
            for (const auto& c : program->conditions)
                if (const auto* i = dynamic_cast<const ItemCondition*>(c.get())) named.push_back(i->id);
            for (const auto& t : program->thenList) {
                if (!t) continue;
                actionKinds.insert(t->type);
                if (const auto* i = dynamic_cast<const ThenItems*>(t.get()))
                    for (const auto& item : i->items) named.push_back(item.id);
                if (const auto* c = dynamic_cast<const ThenCall*>(t.get()))
                    named.insert(named.end(), {c->itemId, c->recorderId});
                if (const auto* m = dynamic_cast<const ThenSms*>(t.get())) named.push_back(m->itemId);
                if (const auto* m = dynamic_cast<const MusicStepThen*>(t.get())) named.push_back(m->music.id);
                if (const auto* a = dynamic_cast<const ThenSecurity*>(t.get())) named.push_back(a->id);
                if (const auto* r = dynamic_cast<const ThenRemote*>(t.get())) {
                    // The lines below read the command, so an action without one must stop the
                    // test.
                    ASSERT_TRUE(r->command.has_value()) << toStd(program->name);
                    named.push_back(r->command->id);
                    // The remote's id is text in an action; toLongLong turns "5" into 5 to match
                    // the stored pair. Only remote and transmitter are compared here, not the key.
                    EXPECT_TRUE(remoteKeys.count({r->remoteId.toLongLong(), r->command->id})) << toStd(r->remoteId);
                }
            }
            for (std::int64_t id : named)  // 0: none chosen
                EXPECT_TRUE(id == 0 || items.count(id)) << toStd(program->name) << " names " << id;
        }
    }
    // Lower bounds, so scenes and programs can be added to the demo without a change here.
    EXPECT_GE(scenes, 2);
    EXPECT_GE(remotePresses, 2);
    EXPECT_GE(programs, 3);
    // Equality of sets works both ways: a kind that no program uses fails, and so does a kind
    // outside 1 to 9.
    EXPECT_EQ(actionKinds, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "a program of every action kind";
    EXPECT_GE(switchedOff, 1);
}
