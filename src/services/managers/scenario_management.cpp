/*
 * Keeps a building's scene and smart-scene lists in step with what its boards send. handleCommand
 * sorts the subscribed replies by type; a list page is parsed, cleared of unusable ids by
 * dropUnusableIds and joined to the building's list by merge. A state reply changes one listed
 * smart scene, and a deletion makes the main board send its scenes again, which come back through
 * the same subscription. The lists live in the building, so the pages of one list must arrive with
 * the replacing page first.
 */
#include "services/managers/scenario_management.h"

#include "core/drop_log.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/session.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/auth.h"

#include <algorithm>

namespace mahal {

namespace {
// Adds a page to the list, or lets it take the list's place. A page may
// come twice (both broker clients deliver it): an appended entry whose id is
// listed already takes that entry's place.
template <class T>
void merge(std::vector<std::shared_ptr<T>>& into, std::vector<std::shared_ptr<T>> page, bool append) {
    // Replacing takes the page as it is: entries missing from it are gone, and an id that stands
    // twice in it is not looked for.
    if (!append) {
        into = std::move(page);
        return;
    }
    for (auto& entry : page) {
        // The search runs over the growing list, so an id repeated within the page is caught too.
        // A null entry matches nothing and is appended, which is why readers of the list test for
        // null.
        const auto same = entry ? std::find_if(into.begin(), into.end(),
                                               [&](const auto& listed) { return listed && listed->id == entry->id; })
                                : into.end();
        // The newer entry takes over the old one's position, so the order of the list does not
        // change when a page is delivered again.
        if (same != into.end()) *same = std::move(entry);
        else into.push_back(std::move(entry));
    }
}

// A page's entries whose id names no board file (not 1 to 12 decimal
// digits) are not listed: they could be neither run, read nor backed up.
template <class T>
void dropUnusableIds(std::vector<std::shared_ptr<T>>& page, const char* what, const KnxDevice& board) {
    std::erase_if(page, [&](const std::shared_ptr<T>& entry) {
        // Null entries pass this filter; only entries with an id can be judged by it.
        if (!entry || isSceneId(entry->id)) return false;
        if (drop_log::allow(lcServicesManagers(), QtInfoMsg))
            qCInfo(lcServicesManagers) << what << entry->id.left(40) << "of board" << board.uid
                                       << "not listed: its id names no board file";
        return true;
    });
}

// The text of an id as a board may send it (text or number).
QString idText(const Json& id) { return id.is_string() ? toQString(id.get<std::string>()) : toQString(id.dump()); }
}  // namespace

ScenarioManagement::ScenarioManagement(ReplyRoutes& routes, Auth& auth) : auth_(auth) {
    route_ = routes.subscribe(
        {CommandTypes::COMM_BR_GET_SCENES, CommandTypes::COMM_BR_GET_SMART_SCENES,
         CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE, CommandTypes::COMM_FTP_DELETE_FILES},
        QStringLiteral("scenario lists"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.type(), reply.requireObject()); });
}

void ScenarioManagement::handleCommand(KnxDevice& board, CommandTypes type, const Json& json) {
    switch (type) {
    case CommandTypes::COMM_BR_GET_SCENES: return handleGetSceneCommand(json, board);
    case CommandTypes::COMM_BR_GET_SMART_SCENES: return handleGetSmartSceneCommand(json, board);
    case CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE: return handleChangeSmartSceneStateCommand(json, board);
    case CommandTypes::COMM_FTP_DELETE_FILES: return handleDeleteFilesCommand(json, board);
    default: return;
    }
}

void ScenarioManagement::handleGetSceneCommand(const Json& json, KnxDevice& board) {
    Building* building = board.building;
    if (!building) return;
    // The whole page is read before the list is touched: a page that cannot
    // be read changes nothing.
    std::vector<std::shared_ptr<Scenario>> page;
    COMM_BR_GET_SCENE reply;
    try {
        reply = COMM_BR_GET_SCENE::fromJson(json);
        for (const auto& entry : reply.list) page.push_back(entry ? Scenario::fromJson(*entry) : nullptr);
    } catch (const std::exception& e) {
        if (drop_log::allow(lcServicesManagers(), QtInfoMsg))
            qCInfo(lcServicesManagers) << "scene page of board" << board.uid << "dropped:" << e.what();
        return;
    }
    // Has to come before merge, which would otherwise put the unusable ids into the building's
    // list.
    dropUnusableIds(page, "scene", board);
    merge(building->scenarios, std::move(page), reply.append == 1);
    // Saving hangs on the listener as well: with none set, the list is changed in memory but not
    // saved here. The save is called first, so the listener runs after it.
    if (reply.done == 1 && onScenesLoaded.isSet()) {
        auth_.save();
        onScenesLoaded.notify("the scene list's screen");
    }
}

void ScenarioManagement::handleDeleteFilesCommand(const Json& json, KnxDevice& board) {
    // The board took a deletion: a deleted scene leaves the list the board
    // sends next. Deletions in other folders (a recorder's files) that name
    // their folder are not the scenes'.
    const auto path = json.find("path");
    // A reply without a path, or with one that is not text, goes on as a scene deletion. The
    // comparison is exact, closing slash included.
    if (path != json.end() && path->is_string() && path->get<std::string>() != "/0:/Scenes/") return;
    // Only the building's main board is asked again; a deletion answered by another of its boards
    // ends here.
    if (!board.building || board.building->getDevice() != &board) return;
    try {
        // A request that throws is only logged, and the list stays as it was until another page
        // comes.
        CommandSender::dispatch(board, COMM_BR_GET_SCENE());
    } catch (const std::exception& e) {
        qCInfo(lcServicesManagers) << "scenes not asked for after a deletion:" << e.what();
    }
}

void ScenarioManagement::handleGetSmartSceneCommand(const Json& json, KnxDevice& board) {
    Building* building = board.building;
    if (!building) return;
    std::vector<std::shared_ptr<SmartScenario>> page;
    COMM_BR_GET_SMART_SCENE reply;
    // A building without a session has no settings to offer; its page is still parsed, with a null
    // pointer passed instead.
    const Settings* settings = building->session ? building->session->roads().settings : nullptr;
    try {
        reply = COMM_BR_GET_SMART_SCENE::fromJson(json);
        for (const auto& entry : reply.list)
            page.push_back(entry ? SmartScenario::fromJson(*entry, settings) : nullptr);
    } catch (const std::exception& e) {
        if (drop_log::allow(lcServicesManagers(), QtInfoMsg))
            qCInfo(lcServicesManagers) << "smart-scene page of board" << board.uid << "dropped:" << e.what();
        return;
    }
    dropUnusableIds(page, "program", board);
    merge(building->smartScenarios, std::move(page), reply.append == 1);
    // One test guards the save and both notices; the dialog's listener is told before the view's.
    if (reply.done == 1 && onSmartScenesLoaded.isSet()) {
        auth_.save();
        onSmartScenesLoaded.notify("the smart-scene list's screen");
        onSmartScenesLoadedForView.notify("the smart-scene view");
    }
}

void ScenarioManagement::handleChangeSmartSceneStateCommand(const Json& json, KnxDevice& board) {
    Building* building = board.building;
    if (!building) return;
    const auto r = json.find("r");
    const auto id = json.find("id");
    if (r == json.end() || r->is_null() || id == json.end() || id->is_null()) return;
    const auto activeIt = json.find("active");
    if (activeIt == json.end() || !activeIt->is_number_integer()) {
        if (drop_log::allow(lcServicesManagers(), QtInfoMsg))
            qCInfo(lcServicesManagers) << "smart-scene state of board" << board.uid
                                       << "without an integer active value";
        return;
    }
    // Brings both forms of an id to one text: the number 12 and the text "12" both give the key
    // 12, which is then compared with the listed ids.
    const QString key = idText(*id);
    const std::int64_t active = activeIt->get<std::int64_t>();
    bool found = false;
    for (const auto& s : building->smartScenarios)
        if (s && s->id == key) {
            // Changed in memory only; this method does not save the user's tree.
            s->active = active;
            found = true;
            break;
        }
    // An id that is not in the list changes nothing and tells nobody.
    if (!found || !onSmartSceneState.isSet()) return;
    onSmartSceneState.notify("the smart-scene dialog", key, active);
    if (!onSmartSceneStateForView.isSet()) return;
    onSmartSceneStateForView.notify("the smart-scene view", key, active);
}

}  // namespace mahal
