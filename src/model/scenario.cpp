/*
 * Reads scenes from JSON, records telegrams into them, and finds or removes the commands of one
 * item. Packets and music steps stay raw JSON and are not checked when read, so the later searches
 * test the shape of each entry themselves. handlePackets() also updates an item, reached through
 * the building of the given board.
 */
#include "model/scenario.h"

#include "core/json.h"
#include "core/json_lists.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_model.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"

#include <algorithm>

namespace mahal {

// Languages other than Fa get the English name. The choice is made once, so a later change of
// language does not rename the scene.
Scenario::Scenario()
    : name(AppLocalizations::current().language() == Language::Fa ? QString::fromUtf8(texts::newScenario.fa)
                                                                  : QString::fromUtf8(texts::newScenario.en)) {
    title = name;
}

namespace {
// A missing key or null leaves the list as it is; any other value that is no list is a type error.
template <typename F>
void readEach(const Json& j, const char* key, F&& f) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) json_read::typeError(key, "a list", *it);
    for (const Json& e : *it) f(e);
}
}  // namespace

std::shared_ptr<Scenario> Scenario::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "scenario");
    auto s = std::make_shared<Scenario>();
    auto id = j.find("id");
    s->id = id == j.end() ? Json(nullptr) : *id;
    s->name = text(j, "name");
    // The name has to be read first, being the title's fallback.
    s->title = text(j, "title", s->name);
    s->size = integer(j, "size", 0);
    s->index = integer(j, "index", 0);
    if (presence(j, "hasMusic") == Presence::Present) s->hasMusic = json_list::integers(j.at("hasMusic"), "hasMusic");
    readEach(j, "packets", [&](const Json& e) { s->packets.push_back(e); });
    readEach(j, "music", [&](const Json& e) { s->music.push_back(e); });
    return s;
}

Json Scenario::toDbJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["title"] = toStd(title);
    return j;
}

void Scenario::handlePackets(const Json& telegram, KnxDevice& board) {
    if (!telegram.is_object()) {
        qCWarning(lcModel) << "telegram to record is not an object";
        return;
    }
    if (!telegram.contains("remoteId")) {
        // A missing key counts as null, so two telegrams without "com" match when their ids do.
        // Recording {"id": 12, "com": 7} twice leaves one packet, at the end of the list.
        const Json id = telegram.value("id", Json(nullptr));
        const Json com = telegram.value("com", Json(nullptr));
        std::erase_if(packets, [&](const Json& p) {
            return p.is_object() && p.value("id", Json(nullptr)) == id && p.value("com", Json(nullptr)) == com;
        });
    }
    // Stored before it is applied, so a failure below still leaves the packet in the scene.
    packets.push_back(telegram);
    try {
        if (!board.building) throw std::runtime_error("board has no building");
        Item* item = board.building->findItem(json_read::requiredInteger(telegram, "id"));
        if (!item) throw std::runtime_error("no item with the telegram's id");
        item->onUpdateItem(telegram);
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "unable load to item:" << e.what();
    }
}

std::shared_ptr<SmartScenario> SmartScenario::fromJson(const Json& j) {
    json_read::requireObject(j, "smart scenario");
    auto s = std::make_shared<SmartScenario>();
    // The number 42 becomes the text "42" through dump(); a text is taken directly, as dump()
    // would put quotes around it.
    if (auto it = j.find("id"); it != j.end())
        s->id = it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
    s->active = json_read::integer(j, "active", 1);
    s->record = j;
    return s;
}

namespace {
// Compared as doubles, so 5 and 5.0 both match 5, while the text "5" does not.
bool numberIs(const Json& j, const char* key, std::int64_t value) {
    const auto it = j.find(key);
    return j.is_object() && it != j.end() && it->is_number() && it->get<double>() == double(value);
}
}  // namespace

bool Scenario::holds(const Item& item) const {
    // A player whose "on" is 2 matches a step with "port" 2.
    if (item.kind() == ItemTypes::MUSIC_PLAYER)
        return std::any_of(music.begin(), music.end(), [&](const Json& m) { return numberIs(m, "port", item.on); });
    return std::any_of(packets.begin(), packets.end(), [&](const Json& p) { return numberIs(p, "id", item.id); });
}

void Scenario::removeItem(const Item& item) {
    if (item.kind() == ItemTypes::MUSIC_PLAYER)
        std::erase_if(music, [&](const Json& m) { return numberIs(m, "id", item.id) && numberIs(m, "port", item.on); });
    else
        std::erase_if(packets, [&](const Json& p) { return numberIs(p, "id", item.id); });
}

}  // namespace mahal
