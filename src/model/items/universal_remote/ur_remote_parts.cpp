// A remote's parts: its keys, key groups and rows (with the row layout
// rule), and the air-conditioner presets and codes.
#include "model/items/universal_remote/ur_remote.h"

#include "core/clock.h"
#include "model/items/universal_remote/ur_remote_internal.h"

#include <algorithm>
#include <string_view>

namespace mahal {

// ---- URKey ----

URKey::URKey(URKeyType kind) : tag(kind) { createId(); }

// Without a remote the loop ends after one draw and nothing is checked. With one, the id is
// assigned before the check, so the key passes itself as the exception; otherwise a key already in
// the remote would clash with its own new id on every draw. After kMaxDraws clashes the last id
// stays.
void URKey::createId(const URRemote* remote) {
    int draws = 0;
    do id = remote_ids::draw();
    while (remote && remote->keyIdTaken(id, this) && ++draws < kMaxDraws);
}

URKey URKey::fromJson(const Json& j) {
    requireObject(j, "remote key");
    URKey k;
    k.tag = requiredName<URKeyType>(j, "tag", kKeyNames);
    k.layId = requiredInteger(j, "layId");
    k.id = integer(j, "id", 0);
    k.v = integer(j, "v", 0);
    k.data = integers(j, "data");
    // Must list exactly the keys that toJson writes: a name listed here but not written there
    // would be lost on the next save.
    k.extra = unmodelled(j, {"id", "layId", "v", "tag", "data"});
    return k;
}

Json URKey::toJson() const {
    Json j = Json::object();
    j.emplace("id", id);
    j.emplace("layId", layId);
    j.emplace("v", v);
    j.emplace("tag", toStd(name(tag)));
    j.emplace("data", integerList(data));
    // Has to come last: emplace leaves an existing key alone, so extras added earlier could
    // displace a modelled value and would change the key order.
    appendExtra(j, extra);
    return j;
}

// ---- URLayout ----

QString URLayout::clockId() {
    // Wednesday 14:05:09 gives "3" followed by 14*3600 + 5*60 + 9 = 50709, so "350709". The
    // seconds are not padded, so the length varies: Monday 00:00:05 gives "15".
    const QDateTime now = Clock::now().toLocalTime();
    const QTime t = now.time();
    return QString::number(now.date().dayOfWeek()) + QString::number(t.hour() * 3600 + t.minute() * 60 + t.second());
}

URLayout URLayout::fromType(URLayouts kind) {
    URLayout l;
    l.id = clockId();
    l.kind = kind;
    l.type = name(kind);
    l.flex = layoutFlex(kind);
    // Each new key draws its own id; its layId and version stay 0 and its code empty.
    for (URKeyType k : layoutKeys(kind)) l.keys.emplace_back(k);
    return l;
}

URLayout URLayout::fromJson(const Json& j) {
    requireObject(j, "key group");
    const URLayouts kind = requiredName<URLayouts>(j, "type", kLayoutNames);
    URLayout l;
    l.kind = kind;
    l.type = name(kind);
    l.flex = layoutFlex(kind);
    l.id = requiredText(j, "id");
    // The stored width replaces the kind's usual one, so a group saved with another flex keeps it.
    l.flex = requiredInteger(j, "flex");
    l.buttonText = requiredText(j, "buttonText");
    // One key that cannot be read throws out of the whole group, and from there out of its row.
    l.keys = records<URKey>(j, "keys", URKey::fromJson);
    l.extra = unmodelled(j, {"id", "type", "keys", "flex", "buttonText"});
    return l;
}

Json URLayout::toJson() const {
    Json keyList = Json::array();
    for (const auto& k : keys) keyList.push_back(k.toJson());
    Json j = Json::object();
    j.emplace("id", toStd(id));
    // Written from the text, not from kind. Code that changes one must change the other, or the
    // group reads back as its old kind.
    j.emplace("type", toStd(type));
    j.emplace("keys", std::move(keyList));
    j.emplace("flex", flex);
    j.emplace("buttonText", toStd(buttonText));
    appendExtra(j, extra);
    return j;
}

// ---- URRow ----

URRow URRow::fromJson(const Json& j) {
    requireObject(j, "remote row");
    URRow r;
    r.align = requiredName<RowAlign>(j, "align", kAlignNames);
    r.layouts = records<URLayout>(j, "layouts", URLayout::fromJson);
    r.extra = unmodelled(j, {"align", "layouts"});
    return r;
}

Json URRow::toJson() const {
    Json list = Json::array();
    for (const auto& l : layouts) list.push_back(l.toJson());
    Json j = Json::object();
    j.emplace("align", toStd(name(align)));
    j.emplace("layouts", std::move(list));
    appendExtra(j, extra);
    return j;
}

// Example: groups of 3 and 4 units with spaceBetween leave 5 free, so each spacer gets 2 and the
// cells are 3, 2, 2, 4; the odd unit is not handed out.
std::vector<RowCell> rowCells(const URRow& row) {
    std::vector<RowCell> cells;
    std::int64_t used = 0;
    for (std::size_t i = 0; i < row.layouts.size(); ++i) {
        cells.push_back({int(i), row.layouts[i].flex});
        used += row.layouts[i].flex;
    }
    const std::int64_t free = kRowUnits - used;
    // A full or overfull row gets no spacers, and its groups keep their widths unscaled.
    if (free <= 0) return cells;
    const RowAlign a = row.align;
    // With one unit free, halving gives 0, and the two spacers are still inserted with no width.
    const RowCell spacer{-1, a == RowAlign::start || a == RowAlign::end ? free : free / 2};
    auto insertAt = [&](std::ptrdiff_t at) {
        // An empty spaceBetween row asks for position 1 of an empty list; the clamp makes it 0,
        // where an insert past the end would be undefined behaviour.
        at = std::clamp<std::ptrdiff_t>(at, 0, std::ptrdiff_t(cells.size()));
        cells.insert(cells.begin() + at, spacer);
    };
    if (a != RowAlign::start) insertAt(a == RowAlign::spaceBetween ? 1 : 0);
    // Counts the spacer just inserted, so the order of the two inserts matters. A single
    // spaceBetween group ends up first, with both spacers after it.
    if (a != RowAlign::end) insertAt(a == RowAlign::spaceBetween ? std::ptrdiff_t(cells.size()) - 1 : std::ptrdiff_t(cells.size()));
    return cells;
}

// ---- ACButton, ACCode ----

ACButton ACButton::fromJson(const Json& j) {
    requireObject(j, "air-conditioner preset");
    ACButton b;
    b.data = integers(j, "data");
    b.id = integer(j, "id", 0);
    b.mode = integer(j, "mode", 0);
    b.temp = integer(j, "temp", 0);
    b.fan = integer(j, "fan", 0);
    b.extra = unmodelled(j, {"data", "id", "mode", "temp", "fan"});
    return b;
}

Json ACButton::toJson() const {
    Json j = Json::object();
    j.emplace("data", integerList(data));
    j.emplace("id", id);
    j.emplace("mode", mode);
    j.emplace("temp", temp);
    j.emplace("fan", fan);
    appendExtra(j, extra);
    return j;
}

namespace {
std::vector<std::vector<std::int64_t>> codeLists(const Json& j, std::string_view key) {
    std::vector<std::vector<std::int64_t>> out;
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) typeError(key, "list", *it);
    // Each code is wrapped under the same key so that integers() checks it and names that key in
    // its error. A null code becomes an empty list rather than being skipped, which keeps
    // positions: in temp, index 2 still means 18 degrees.
    for (const Json& code : *it) {
        Json holder = Json::object();
        holder[std::string(key)] = code;
        out.push_back(integers(holder, key));
    }
    return out;
}
Json codeListsJson(const std::vector<std::vector<std::int64_t>>& lists) {
    Json out = Json::array();
    // An empty code is written as an empty list, so the codes after it keep their index.
    for (const auto& l : lists) out.push_back(integerList(l));
    return out;
}
}  // namespace

ACCode ACCode::fromJson(const Json& j) {
    requireObject(j, "air-conditioner codes");
    ACCode c;
    c.power = codeLists(j, "power");
    c.temp = codeLists(j, "temp");
    c.buttons = records<ACButton>(j, "buttons", ACButton::fromJson);
    c.mode = integer(j, "mode", 0);
    c.fan = integer(j, "fan", 0);
    c.extra = unmodelled(j, {"power", "temp", "buttons", "mode", "fan"});
    return c;
}

Json ACCode::toJson() const {
    Json list = Json::array();
    for (const auto& b : buttons) list.push_back(b.toJson());
    Json j = Json::object();
    j.emplace("power", codeListsJson(power));
    j.emplace("temp", codeListsJson(temp));
    j.emplace("buttons", std::move(list));
    j.emplace("mode", mode);
    j.emplace("fan", fan);
    appendExtra(j, extra);
    return j;
}
}  // namespace mahal
