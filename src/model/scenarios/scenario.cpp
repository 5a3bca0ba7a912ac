/*
 * Holds a scene's recorded telegrams and music steps, and moves them between JSON, the building's
 * items and the board. Recording goes through handlePackets or syncMusic; the removal methods undo
 * it and clear the item's preview, and loadPacketsToItems shows the recorded state again.
 * Telegrams are matched to items by their "id" number, music steps by id and port together.
 * hasMusic is derived from the music list, so code that changes that list here rebuilds it
 * afterwards. Run and delete commands go out only when the scene id passes isSceneId.
 */
#include "model/scenarios/scenario.h"

#include "core/json_lists.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_model.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/item_types.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario_music.h"
#include "core/clock.h"
#include "model/session.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/ftp/file_system_commands.h"

#include <QDateTime>

#include <algorithm>

namespace mahal {

// Every language other than Fa gets the English name.
Scenario::Scenario()
    : name(AppLocalizations::current().language() == Language::Fa ? QString::fromUtf8(texts::newScenario.fa)
                                                                  : QString::fromUtf8(texts::newScenario.en)) {}

// One to twelve ASCII digits. Persian digits fail, as does any separator, so an accepted id is
// always a single plain file name in the scenes folder.
bool isSceneId(const QString& id) {
    if (id.isEmpty() || id.size() > 12) return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Scenario::filePath() const {
    return isSceneId(id) ? QStringLiteral("/0:/Scenes/") + id : QString();
}

namespace {

// A list key: missing or null gives nothing, another type than a list fails.
const Json* listAt(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (!it->is_array()) json_read::typeError(key, "a list", *it);
    return &*it;
}

// Accepts the id as a number or as text, so 42 becomes "42"; missing or null gives an empty id,
// which isSceneId refuses.
QString idText(const Json& j) {
    const auto it = j.find("id");
    if (it == j.end() || it->is_null()) return {};
    if (it->is_number_integer()) return QString::number(it->get<std::int64_t>());
    return json_read::text(j, "id");
}

}  // namespace

std::shared_ptr<Scenario> Scenario::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "scenario");
    auto s = std::make_shared<Scenario>();
    s->id = idText(j);
    s->name = text(j, "name");
    // The title is taken from the name; a "title" key in the JSON is not read.
    s->title = s->name;
    s->size = integer(j, "size", 0);
    s->index = integer(j, "index", 0);
    if (const Json* list = listAt(j, "hasMusic")) s->hasMusic = json_list::integers(*list, "hasMusic");
    if (const Json* list = listAt(j, "packets"))
        for (const Json& e : *list) {
            // Null entries are let through and kept, which is why later loops test a packet for
            // being an object before looking inside it.
            if (!e.is_null() && !e.is_object()) typeError("packets", "a list of objects", e);
            s->packets.push_back(e);
        }
    // A null step is kept as a null pointer so that it is written back as null in the same
    // position. Code that walks music must therefore test each pointer.
    if (const Json* list = listAt(j, "music"))
        for (const Json& e : *list)
            s->music.push_back(e.is_null() ? nullptr : std::make_shared<ScenarioMusic>(ScenarioMusic::fromJson(e)));
    return s;
}

Json Scenario::toJson() const {
    Json music_ = Json::array();
    for (const auto& m : music) music_.push_back(m ? m->toJson(id) : Json(nullptr));
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["title"] = toStd(title);
    j["size"] = size;
    j["index"] = index;
    j["hasMusic"] = hasMusic;
    j["packets"] = packets.toJson();
    j["music"] = std::move(music_);
    return j;
}

std::string Scenario::toCompactText() const {
    std::string out;
    appendCompactText(out);
    return out;
}

// Appends to whatever out already holds. The telegrams are written one by one instead of first
// being gathered through packets.toJson(). With telegrams p and q the result has the form {head
// fields,"packets":[p,q],"music":[...]}. A field added to toJson must be added to the head here
// too, or the two outputs will differ.
void Scenario::appendCompactText(std::string& out) const {
    Json music_ = Json::array();
    for (const auto& m : music) music_.push_back(m ? m->toJson(id) : Json(nullptr));
    Json head = Json::object();
    head["id"] = toStd(id);
    head["name"] = toStd(name);
    head["title"] = toStd(title);
    head["size"] = size;
    head["index"] = index;
    head["hasMusic"] = hasMusic;
    appendCompact(out, head);
    // Relies on appendCompact ending the object with "}" and no trailing blank; the head is never
    // empty, so the comma that follows is valid.
    out.pop_back();  // the head's "}": the packets and the steps follow
    out += R"(,"packets":[)";
    bool first = true;
    for (const Json& p : packets) {
        if (!first) out += ',';
        first = false;
        appendCompact(out, p);
    }
    out += R"(],"music":)";
    appendCompact(out, music_);
    out += '}';
}

Json Scenario::toDbJson() const {
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["title"] = toStd(title);
    return j;
}

// Copying music copies shared pointers, so both scenarios then refer to the same step objects:
// changing a step shows in both, while adding or removing one does not.
void Scenario::fillFromScenario(const Scenario& other) {
    id = other.id;
    name = other.name;
    title = other.title;
    size = other.size;
    index = other.index;
    hasMusic = other.hasMusic;
    packets = other.packets;
    music = other.music;
    loaded = true;
}

void Scenario::handlePackets(const Json& list, KnxDevice& board) {
    if (!list.is_array()) {
        qCWarning(lcModelScenarios) << "telegrams to record are not a list";
        return;
    }
    for (const Json& packet : list) {
        if (!packet.is_object()) {
            qCWarning(lcModelScenarios) << "a telegram to record is not an object";
            continue;
        }
        // Recorded before the id is looked at: a telegram without an item id, such as one that
        // cannot be previewed, still belongs to the scene.
        packets.record(packet);
        const auto id = json_read::optionalInteger(packet, "id");
        if (!id) {
            qCWarning(lcModelScenarios) << "unable load to item: the telegram has no item id";
            continue;
        }
        // Without a building the telegram stays recorded and just the preview is skipped.
        if (board.building) updateItem(*id, packet, *board.building);
    }
}

void Scenario::updateItem(std::int64_t itemId, const Json& packet, Building& building) {
    Item* item = building.findItem(itemId);
    if (!item) return;
    // A failing item is logged and swallowed here so that the callers' loops go on to the
    // remaining telegrams.
    try {
        item->onUpdateItem(packet);
    } catch (const std::exception& e) {
        qCWarning(lcModelScenarios) << "unable load to item" << itemId << ":" << e.what();
    }
}

namespace {
// Compares as JSON numbers, so 7.0 matches 7 but the string "7" does not. The object test comes
// first because kept null telegrams reach this too.
bool numberIs(const Json& j, const char* key, std::int64_t value) {
    if (!j.is_object()) return false;
    const auto it = j.find(key);
    return it != j.end() && it->is_number() && *it == Json(value);
}
}  // namespace

void Scenario::syncMusic(std::shared_ptr<ScenarioMusic> step) {
    if (!step) return;
    // Replaces an earlier step for the same player and port. The new one goes to the end: syncing
    // id 5 again on its port turns the order 5, 6 into 6, 5.
    std::erase_if(music, [&](const auto& m) { return m && m->id == step->id && m->port == step->port; });
    music.push_back(std::move(step));
    rebuildHasMusic();
}

// Gives one entry per step, in step order, so a player recorded on two ports appears twice.
void Scenario::rebuildHasMusic() {
    hasMusic.clear();
    for (const auto& m : music)
        if (m) hasMusic.push_back(m->id);
}

void Scenario::removeRemotePackets(const URRemote& remote, Item& universalRemote) {
    bool ok = false;
    const qlonglong remoteId = remote.id.trimmed().toLongLong(&ok, 10);
    // A failed parse yields 0, so without this test an unreadable id would remove the telegrams
    // whose remoteId is 0. The preview below is cleared in either case.
    if (ok) packets.removeIf([&](const Json& p) { return numberIs(p, "remoteId", remoteId); });
    else qCWarning(lcModelScenarios) << "remote" << remote.id << "has no numeric id; its presses stay";
    try {
        universalRemote.onUpdateItem(Json::object());
    } catch (const std::exception& e) {
        qCWarning(lcModelScenarios) << "preview of remote" << remote.id << "not cleared:" << e.what();
    }
}

// Music players are looked up among the steps, by id and by port against the item's "on"; other
// items are looked up among the telegrams, by id alone.
bool Scenario::holds(const Item& item) const {
    if (item.kind() == ItemTypes::MUSIC_PLAYER)
        return std::any_of(music.begin(), music.end(),
                           [&](const auto& m) { return m && m->id == item.id && m->port == item.on; });
    return std::any_of(packets.begin(), packets.end(), [&](const Json& p) { return numberIs(p, "id", item.id); });
}

namespace {
// Hands the item an empty object in place of a telegram. A failure is only logged, since the
// recorded data has already been removed by then.
void clearPreview(Item& item) {
    try {
        item.onUpdateItem(Json::object());
    } catch (const std::exception& e) {
        qCWarning(lcModelScenarios) << "preview of item" << item.id << "not cleared:" << e.what();
    }
}
}  // namespace

void Scenario::removePackets(Item& item) {
    packets.removeIf([&](const Json& p) { return numberIs(p, "id", item.id); });
    clearPreview(item);
}

// Removes the step for this port alone; steps of the same player on other ports stay.
void Scenario::removeMusic(Item& player) {
    std::erase_if(music, [&](const auto& m) { return m && m->id == player.id && m->port == player.on; });
    rebuildHasMusic();
    clearPreview(player);
    // A player shows no recorded state, only the recording's mark.
    player.updateViews();
}

void Scenario::removeItem(Item& item) {
    if (item.kind() == ItemTypes::MUSIC_PLAYER) removeMusic(item);
    else removePackets(item);
}

// Replays telegrams in stored order, so when several name one item the last is applied last.
// Nothing is recorded. Entries without an integer id are passed over silently, as are ids the
// building does not know.
void Scenario::loadPacketsToItems(Building& building) {
    for (const Json& packet : packets) {
        if (!packet.is_object()) continue;
        const auto it = packet.find("id");
        if (it == packet.end() || !it->is_number_integer()) continue;
        updateItem(it->get<std::int64_t>(), packet, building);
    }
}

namespace {
// False means the id was refused and nothing was sent. True means the id was accepted, not that
// the command arrived: an exception while sending is logged and still gives true. The id check
// keeps an empty id from going out in a run or delete command.
bool sendScene(const Scenario& s, KnxDevice& board, const Command& command, const char* what) {
    if (!isSceneId(s.id)) {
        qCWarning(lcModelScenarios) << "scene" << s.id << what << "refused: its id is no scene id";
        return false;
    }
    try {
        sendThrough(board.session(), board, command);
    } catch (const std::exception& e) {
        qCWarning(lcModelScenarios) << "scene" << s.id << what << "not sent:" << e.what();
    }
    return true;
}
}  // namespace

bool Scenario::run(KnxDevice& board) const { return sendScene(*this, board, COMM_BR_RUN_SCENE(id), "run"); }

bool Scenario::remove(KnxDevice& board) const {
    return sendScene(*this, board, COMM_FTP_DELETE_FILES(QStringLiteral("/0:/Scenes/"), {id}), "deletion");
}

// Joins the weekday digit (1 Monday to 7 Sunday) and the seconds since local midnight, without
// padding: Wednesday 01:02:03 is "3" and "3723", giving 33723. If a scenario of the building has
// that id, the number is raised until one is free, here 33724. The time part alone repeats every
// week, so uniqueness rests on that search.
QString Scenario::createNewUniqueID(const Building* building) {
    const QDateTime now = Clock::now().toLocalTime();
    const QTime t = now.time();
    const int seconds = t.hour() * 3600 + t.minute() * 60 + t.second();
    std::int64_t id = (QString::number(now.date().dayOfWeek()) + QString::number(seconds)).toLongLong();
    const auto taken = [&](std::int64_t v) {
        // With no building there is nothing to compare against, and the first number is used as it
        // is.
        if (!building) return false;
        const QString text = QString::number(v);
        return std::any_of(building->scenarios.begin(), building->scenarios.end(),
                           [&](const auto& s) { return s && s->id == text; });
    };
    while (taken(id)) ++id;
    return QString::number(id);
}

}  // namespace mahal
