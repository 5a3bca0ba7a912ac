#include "model/items/universal_remote/ur_remote.h"

#include "model/building.h"
#include "model/item.h"
#include "model/items/universal_remote/universal_remote.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <string_view>

namespace mahal {
namespace {

using namespace json_read;

constexpr std::array<std::string_view, 6> kAligns{"start", "end", "center", "spaceBetween", "spaceAround",
                                                  "spaceEvenly"};
constexpr std::array<std::string_view, 15> kLayoutKinds{
    "Power",     "Input",      "Volume",   "Page",     "Navigator",           "Keypad",
    "KeypadFour", "Alphabet",  "Mute",     "UpDownDoorWithPause", "LeftRightWithPause",
    "OpenCloseWithPause",      "OpenClose", "EnableDisable",       "OnOff"};
constexpr std::array<std::string_view, 36> kKeyKinds{
    "Unknown", "Simple", "Power", "VolumeUp", "VolumeDown", "Input", "PageUp", "PageDown", "Mute",
    "Up",      "Down",   "Left",  "Right",    "OK",         "Zero",  "One",    "Two",      "Three",
    "Four",    "Five",   "Six",   "Seven",    "Eight",      "Nine",  "Ten",    "A",        "B",
    "C",       "D",      "Pause", "Open",     "Close",      "Enable", "Disable", "On",     "Off"};
constexpr std::array<std::string_view, 3> kRemoteTypes{"IR", "RF", "Both"};

template <std::size_t N>
QString nameOf(const Json& j, std::string_view key, const std::array<std::string_view, N>& names) {
    const QString value = requiredText(j, key);
    const std::string s = toStd(value);
    if (std::find(names.begin(), names.end(), std::string_view(s)) == names.end())
        typeError(key, "a known name", j.at(std::string(key)));
    return value;
}

// A list key that may be missing; present, it must be a list.
const Json* optionalList(const Json& j, const char* key) {
    const auto p = presence(j, key);
    if (p != Presence::Present) return nullptr;
    const Json& v = j.at(key);
    if (!v.is_array()) typeError(key, "list", v);
    return &v;
}

void requireType(const Json& j, const char* key, bool (Json::*is)() const noexcept, const char* expected) {
    if (!j.contains(key) || !(j.at(key).*is)()) {
        static const Json missing;
        typeError(key, expected, j.contains(key) ? j.at(key) : missing);
    }
}

std::int64_t randomId() { return 1000000 + static_cast<std::int64_t>(QRandomGenerator::global()->bounded(8999999)); }

}  // namespace

// ---- URKey ----

URKey URKey::fromJson(const Json& j) {
    requireObject(j, "remote key");
    URKey k;
    k.tag = nameOf(j, "tag", kKeyKinds);
    requiredInteger(j, "layId");
    k.id = integer(j, "id", 0);
    integer(j, "v", 0);
    optionalList(j, "data");
    k.stored = j;
    return k;
}

Json URKey::toJson() const {
    Json j = stored.is_object() ? stored : Json::object();
    j["id"] = id;
    j["tag"] = toStd(tag);
    return j;
}

std::int64_t URKey::newId() { return randomId(); }

// ---- URLayout ----

URLayout URLayout::fromJson(const Json& j) {
    requireObject(j, "key group");
    URLayout l;
    l.type = nameOf(j, "type", kLayoutKinds);
    requireType(j, "id", &Json::is_string, "text");
    l.id = requiredText(j, "id");
    l.flex = requiredInteger(j, "flex");
    requiredText(j, "buttonText");
    if (const Json* keys = optionalList(j, "keys"))
        for (const auto& k : *keys) l.keys.push_back(URKey::fromJson(k));
    l.stored = j;
    return l;
}

Json URLayout::toJson() const {
    Json j = stored.is_object() ? stored : Json::object();
    j["id"] = toStd(id);
    j["type"] = toStd(type);
    Json keyList = Json::array();
    for (const auto& k : keys) keyList.push_back(k.toJson());
    j["keys"] = std::move(keyList);
    j["flex"] = flex;
    return j;
}

// ---- URRow ----

URRow URRow::fromJson(const Json& j) {
    requireObject(j, "remote row");
    URRow r;
    r.align = nameOf(j, "align", kAligns);
    if (const Json* layouts = optionalList(j, "layouts"))
        for (const auto& l : *layouts) r.layouts.push_back(URLayout::fromJson(l));
    r.stored = j;
    return r;
}

Json URRow::toJson() const {
    Json j = stored.is_object() ? stored : Json::object();
    j["align"] = toStd(align);
    Json list = Json::array();
    for (const auto& l : layouts) list.push_back(l.toJson());
    j["layouts"] = std::move(list);
    return j;
}

// ---- URRemote ----

URRemote::URRemote(std::int64_t buildingId_, std::int64_t itemId_, QString name_, std::int64_t regionId_)
    : id(newId()), itemId(itemId_), name(std::move(name_)), regionId(regionId_), buildingId(buildingId_) {}

std::shared_ptr<URRemote> URRemote::fromJson(const Json& j) {
    requireObject(j, "remote");
    auto r = std::make_shared<URRemote>();
    r->itemId = requiredInteger(j, "itemId");
    r->name = requiredText(j, "name");
    for (const char* key : {"viewType", "brandId", "frameId", "regionId", "buildingId", "freq", "version"})
        requiredInteger(j, key);
    for (const char* key : {"typeName", "brand", "frameName"}) requiredText(j, key);
    for (const char* key : {"learn", "loaded", "hasFooter"}) requiredBoolean(j, key);
    r->regionId = j.at("regionId").get<std::int64_t>();
    r->buildingId = j.at("buildingId").get<std::int64_t>();
    integer(j, "opt", 0);
    integer(j, "bits", 0);
    for (const char* key : {"isRaw", "deepLearn", "ac"}) boolean(j, key, false);
    for (const char* key : {"header", "one", "zero", "footer", "acButtons"}) optionalList(j, key);
    if (presence(j, "type") == Presence::Present) nameOf(j, "type", kRemoteTypes);
    if (presence(j, "code") == Presence::Present && !j.at("code").is_object())
        typeError("code", "object", j.at("code"));
    // The id as the text of whatever it holds.
    if (!j.contains("id") || j.at("id").is_null())
        r->id = QStringLiteral("null");
    else if (j.at("id").is_string())
        r->id = toQString(j.at("id").get<std::string>());
    else
        r->id = toQString(j.at("id").dump());
    if (const Json* rows = optionalList(j, "rows"))
        for (const auto& row : *rows) r->rows.push_back(URRow::fromJson(row));
    r->stored_ = j;
    return r;
}

Json URRemote::toJson() const {
    Json j = stored_.is_object() ? stored_ : Json::object();
    j["id"] = toStd(id);
    j["itemId"] = itemId;
    j["name"] = toStd(name);
    j["regionId"] = regionId;
    j["buildingId"] = buildingId;
    if (!stored_.contains("viewType")) {
        // A new record: the fields every reader requires.
        j["viewType"] = 1;
        j["typeName"] = "";
        j["brand"] = "";
        j["brandId"] = 0;
        j["frameId"] = 0;
        j["frameName"] = "";
        j["freq"] = 0;
        j["version"] = 0;
        j["learn"] = false;
        j["loaded"] = false;
        j["hasFooter"] = false;
        j["type"] = "IR";
    }
    Json list = Json::array();
    for (const auto& row : rows) list.push_back(row.toJson());
    j["rows"] = std::move(list);
    return j;
}

QString URRemote::newId() { return QString::number(randomId()); }

Item* URRemote::getRemote(const Building& building) const {
    for (const auto& item : building.items)
        if (item && item->id == itemId && dynamic_cast<const UniversalRemote*>(item.get())) return item.get();
    return nullptr;
}

}  // namespace mahal
