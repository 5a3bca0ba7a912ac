/*
 * Holds the data side of a remote: its ids, its JSON form, its search for keys and for the
 * transmitter it belongs to, and the tables that describe key and layout kinds. A remote is either
 * built new, which draws an id, or read by fromJson(), which keeps the stored one; copyOnto()
 * combines the two by reading its own JSON and then drawing a new id. Links to the building and
 * the transmitter are not stored but looked up through the session's user at each call. The tag
 * lists and parseCodeText() come together in fillFromFrame(), which gives keys their codes from a
 * list of named buttons.
 */
#include "model/items/universal_remote/ur_remote.h"

#include "core/clock.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/item.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote_internal.h"
#include "model/model_error.h"
#include "model/session.h"
#include "model/user.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace mahal {
namespace {

using namespace json_read;

// The enum value is used as the index, so the name table must keep the order of the enum. A value
// outside the table gives an empty string; a negative one becomes a huge index and ends the same
// way.
template <class E, std::size_t N>
QString nameIn(E v, const std::array<const char*, N>& names) {
    const auto i = static_cast<std::size_t>(v);
    return i < N ? QString::fromLatin1(names[i]) : QString();
}

// Shared by the functions in remote_ids. While it is empty, draw() uses the global generator.
std::optional<QRandomGenerator>& seeded() {
    static std::optional<QRandomGenerator> g;
    return g;
}

}  // namespace

QString name(RemoteType v) { return nameIn(v, kRemoteTypeNames); }
QString name(URLayouts v) { return nameIn(v, kLayoutNames); }
QString name(URKeyType v) { return nameIn(v, kKeyNames); }
QString name(RowAlign v) { return nameIn(v, kAlignNames); }
QString name(LearnSteps v) { return nameIn(v, kLearnStepNames); }
QString name(ButtonLearnSteps v) { return nameIn(v, kButtonStepNames); }
QString printed(RemoteType v) { return QStringLiteral("RemoteType.") + name(v); }
QString printed(URLayouts v) { return QStringLiteral("URLayouts.") + name(v); }
QString printed(URKeyType v) { return QStringLiteral("URKeyType.") + name(v); }
QString printed(RowAlign v) { return QStringLiteral("RowAlign.") + name(v); }
QString printed(LearnSteps v) { return QStringLiteral("LearnSteps.") + name(v); }
QString printed(ButtonLearnSteps v) { return QStringLiteral("ButtonLearnSteps.") + name(v); }
std::optional<RemoteType> remoteTypeNamed(const QString& n) { return named<RemoteType>(n, kRemoteTypeNames); }
std::optional<URLayouts> layoutKindNamed(const QString& n) { return named<URLayouts>(n, kLayoutNames); }
std::optional<URKeyType> keyTypeNamed(const QString& n) { return named<URKeyType>(n, kKeyNames); }
std::optional<RowAlign> rowAlignNamed(const QString& n) { return named<RowAlign>(n, kAlignNames); }

// The button names under which a key's code may be found in a frame, with several spellings for
// some keys. fillFromFrame() compares them exactly, including case, which is why "OK" and "Ok" are
// both listed.
QStringList tags(URKeyType kind) {
    using K = URKeyType;
    switch (kind) {
    case K::Unknown: case K::Simple: case K::Ten: case K::Enable: case K::Disable: return {"Unknown"};
    case K::Power: return {"Power"};
    case K::VolumeUp: return {"Volume_Up"};
    case K::VolumeDown: return {"Volume_Down"};
    case K::Input: return {"Input"};
    case K::PageUp: return {"P+", "Page +", "Page_Up", "CH+", "Channel_Up"};
    case K::PageDown: return {"P-", "Page -", "Page_Down", "CH-", "Channel_Down"};
    case K::Mute: return {"Mute"};
    case K::Up: return {"Up", "Navigate_Up"};
    case K::Down: return {"Down", "Navigate_Down"};
    case K::Left: return {"Left", "Navigate_Left"};
    case K::Right: return {"Right", "Navigate_Right"};
    case K::OK: return {"OK", "Ok", "Enter"};
    case K::Zero: case K::One: case K::Two: case K::Three: case K::Four:
    case K::Five: case K::Six: case K::Seven: case K::Eight: case K::Nine:
        // The digit is the distance from Zero, so Four gives "4". This needs Zero to Nine to stay
        // consecutive and in order in the enum.
        return {QString::number(static_cast<int>(kind) - static_cast<int>(K::Zero))};
    case K::A: return {"A"};
    case K::B: return {"B"};
    case K::C: return {"C"};
    case K::D: return {"D"};
    case K::Pause: return {"Pause"};
    case K::Open: return {"Open"};
    case K::Close: return {"Close"};
    case K::On: return {"On"};
    case K::Off: return {"Off"};
    }
    return {"Unknown"};
}

// The keys that make up a layout, in a fixed order. The keypad has eleven: the ten digits and Ten,
// which has no button name of its own in tags(). A value outside the enum gives an empty list.
std::vector<URKeyType> layoutKeys(URLayouts kind) {
    using K = URKeyType;
    switch (kind) {
    case URLayouts::Power: return {K::Power};
    case URLayouts::Input: return {K::Input};
    case URLayouts::Volume: return {K::VolumeUp, K::VolumeDown};
    case URLayouts::Page: return {K::PageUp, K::PageDown};
    case URLayouts::Navigator: return {K::Up, K::Down, K::Left, K::Right, K::OK};
    case URLayouts::Keypad:
        return {K::Zero, K::One, K::Two, K::Three, K::Four, K::Five, K::Six, K::Seven, K::Eight, K::Nine, K::Ten};
    case URLayouts::KeypadFour: return {K::One, K::Two, K::Three, K::Four};
    case URLayouts::Alphabet: return {K::A, K::B, K::C, K::D};
    case URLayouts::Mute: return {K::Mute};
    case URLayouts::UpDownDoorWithPause: return {K::Up, K::Pause, K::Down};
    case URLayouts::LeftRightWithPause: return {K::Left, K::Pause, K::Right};
    case URLayouts::OpenCloseWithPause: return {K::Open, K::Pause, K::Close};
    case URLayouts::OpenClose: return {K::Open, K::Close};
    case URLayouts::EnableDisable: return {K::Enable, K::Disable};
    case URLayouts::OnOff: return {K::On, K::Off};
    }
    return {};
}

std::int64_t layoutFlex(URLayouts kind) {
    switch (kind) {
    case URLayouts::Power: case URLayouts::Input: case URLayouts::Mute: return 2;
    case URLayouts::Volume: case URLayouts::Page: return 3;
    case URLayouts::Navigator: return 6;
    case URLayouts::Keypad: return 10;
    // Layouts not named above share 12, so a newly added layout gets that width without any
    // compiler hint.
    default: return 12;
    }
}

// An unknown kind has an empty name and gives just "Layout".
QString layoutClassName(URLayouts kind) { return name(kind) + QStringLiteral("Layout"); }

// Either the whole text is valid or nothing is returned. "9000, -4500 ,560" gives 9000, -4500 and
// 560, while an empty text, a doubled comma or a trailing comma leaves an empty part and is
// refused.
std::optional<std::vector<std::int64_t>> parseCodeText(const QString& text) {
    std::vector<std::int64_t> out;
    const QStringList parts = text.split(QLatin1Char(','));
    out.reserve(parts.size());
    for (const QString& part : parts) {
        const QString t = part.trimmed();
        if (t.isEmpty()) return std::nullopt;
        // isDigit() also accepts digits of other scripts, hence the limit to codes below 128. A
        // minus is allowed only in first place, and a plus sign is refused.
        for (qsizetype i = 0; i < t.size(); ++i)
            if (!(t[i].isDigit() && t[i].unicode() < 128) && !(i == 0 && t[i] == QLatin1Char('-'))) return std::nullopt;
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok, 10);
        // Catches what the character check lets through: a lone minus, and numbers that do not fit
        // in 64 bits.
        if (!ok) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

namespace remote_ids {
std::int64_t draw() {
    auto& g = seeded();
    QRandomGenerator* gen = g ? &*g : QRandomGenerator::global();
    // The upper bound is exclusive, so ids run from 1000000 to 9999998 and have seven digits in
    // every case.
    return 1000000 + static_cast<std::int64_t>(gen->bounded(8999999));
}
// Seeding again restarts the sequence, so the same seed gives the same ids until
// useSystemGenerator() is called.
void seedForTest(quint32 seed) { seeded().emplace(seed); }
void useSystemGenerator() { seeded().reset(); }
}  // namespace remote_ids

// ---- URRemote ----

URRemote::URRemote(const Building& building, std::int64_t itemId_, QString name_, std::int64_t regionId_)
    : itemId(itemId_), name(std::move(name_)), regionId(regionId_), buildingId(building.id), session(building.session) {
    // With a remotes store at hand the new id is checked against it; otherwise the first draw is
    // taken as it is.
    if (building.remotes)
        createId(*building.remotes);
    else
        id = newId();
}

URRemote::URRemote(Session* session_, std::int64_t buildingId_, std::int64_t itemId_, QString name_,
                   std::int64_t regionId_)
    : itemId(itemId_), name(std::move(name_)), regionId(regionId_), buildingId(buildingId_), session(session_) {
    // Must run after session and buildingId are set, because the store to check against is found
    // through them.
    createId();
}

// The first group of fields has to be present, while later ones fall back to a default such as 0
// or false. The session is not part of the JSON, so the caller has to set it, as copyOnto() does.
std::shared_ptr<URRemote> URRemote::fromJson(const Json& j) {
    requireObject(j, "remote");
    auto r = std::shared_ptr<URRemote>(new URRemote(Reading{}));
    r->itemId = requiredInteger(j, "itemId");
    r->name = requiredText(j, "name");
    r->viewType = requiredInteger(j, "viewType");
    r->typeName = requiredText(j, "typeName");
    r->brand = requiredText(j, "brand");
    r->brandId = requiredInteger(j, "brandId");
    r->frameId = requiredInteger(j, "frameId");
    r->frameName = requiredText(j, "frameName");
    r->regionId = requiredInteger(j, "regionId");
    r->buildingId = requiredInteger(j, "buildingId");
    r->freq = requiredInteger(j, "freq");
    r->version = requiredInteger(j, "version");
    r->learn = requiredBoolean(j, "learn");
    r->loaded = requiredBoolean(j, "loaded");
    r->hasFooter = requiredBoolean(j, "hasFooter");
    // The id as the text of whatever it holds.
    const auto id = j.find("id");
    // A number is accepted too: 1234567 becomes the text "1234567". A missing or null id becomes
    // the text "null", which numericId() turns into 0.
    if (id == j.end() || id->is_null()) r->id = QStringLiteral("null");
    else if (id->is_string()) r->id = toQString(id->get<std::string>());
    else r->id = toQString(id->dump());
    r->opt = integer(j, "opt", 0);
    // Only an absent type keeps the default; a type that is present has to be a known name.
    if (presence(j, "type") != Presence::Absent) r->type = requiredName<RemoteType>(j, "type", kRemoteTypeNames);
    r->bits = integer(j, "bits", 0);
    r->header = integers(j, "header");
    r->one = integers(j, "one");
    r->zero = integers(j, "zero");
    r->footer = integers(j, "footer");
    r->rows = records<URRow>(j, "rows", URRow::fromJson);
    const auto code = j.find("code");
    if (code == j.end() || code->is_null()) r->code.reset();
    else r->code = ACCode::fromJson(*code);
    r->isRaw = boolean(j, "isRaw", false);
    r->deepLearn = boolean(j, "deepLearn", false);
    r->ac = boolean(j, "ac", false);
    if (const auto b = j.find("acButtons"); b != j.end() && !b->is_null()) {
        if (!b->is_array()) typeError("acButtons", "list", *b);
        r->acButtons = *b;
    }
    // Keys not listed here are kept in extra and written back by toJson(), so data this class does
    // not know survives a round trip. A field newly read above belongs in this list as well, or it
    // would also be kept as unknown.
    r->extra = unmodelled(j, {"id",      "itemId", "viewType", "typeName", "brand", "brandId",   "frameId",   "frameName",
                              "name",    "regionId", "buildingId", "freq", "opt",   "version",   "learn",     "loaded",
                              "bits",    "hasFooter", "header",  "one",    "zero",  "footer",    "type",      "ac",
                              "isRaw",   "deepLearn", "acButtons", "code", "rows"});
    return r;
}

// The counterpart of fromJson(): a field has to be handled in both, or it is lost on saving and in
// copyOnto(). The id is written as text even if it was read as a number.
Json URRemote::toJson() const {
    Json rowList = Json::array();
    for (const auto& row : rows) rowList.push_back(row.toJson());
    Json j = Json::object();
    j.emplace("id", toStd(id));
    j.emplace("itemId", itemId);
    j.emplace("viewType", viewType);
    j.emplace("typeName", toStd(typeName));
    j.emplace("brand", toStd(brand));
    j.emplace("brandId", brandId);
    j.emplace("frameId", frameId);
    j.emplace("frameName", toStd(frameName));
    j.emplace("name", toStd(name));
    j.emplace("regionId", regionId);
    j.emplace("buildingId", buildingId);
    j.emplace("freq", freq);
    j.emplace("opt", opt);
    j.emplace("version", version);
    j.emplace("learn", learn);
    j.emplace("loaded", loaded);
    j.emplace("bits", bits);
    j.emplace("hasFooter", hasFooter);
    j.emplace("header", integerList(header));
    j.emplace("one", integerList(one));
    j.emplace("zero", integerList(zero));
    j.emplace("footer", integerList(footer));
    // The qualified call is needed because the member called name hides the function inside this
    // class.
    j.emplace("type", toStd(mahal::name(type)));
    j.emplace("ac", ac);
    j.emplace("isRaw", isRaw);
    j.emplace("deepLearn", deepLearn);
    j.emplace("acButtons", acButtons.is_array() ? Json(acButtons) : Json::array());
    // A remote without a code writes null, which fromJson() reads back as no code.
    j.emplace("code", code ? code->toJson() : Json());
    j.emplace("rows", std::move(rowList));
    appendExtra(j, extra);
    return j;
}

// Finds the store through the session's user. If the user, the building or its store is missing,
// the id is drawn without a check for duplicates.
void URRemote::createId() {
    const User* user = userOf(session);
    Building* b = user ? user->findBuilding(buildingId) : nullptr;
    if (b && b->remotes) {
        createId(*b->remotes);
        return;
    }
    id = newId();
}

// Draws until no other remote in the store has the id, at most kMaxDraws times; after that the
// last draw stands, so the loop ends in any case. The remote itself is left out of the comparison,
// as it may already be in the store.
void URRemote::createId(const BuildingRemotes& store) {
    int draws = 0;
    do id = newId();
    while (std::any_of(store.remotes.begin(), store.remotes.end(),
                       [&](const std::shared_ptr<URRemote>& r) { return r && r.get() != this && r->id == id; }) &&
           ++draws < kMaxDraws);
}

// Spaces around the number are allowed. Text that is not a number, or one too large for 64 bits,
// gives 0, so 0 cannot be told apart from an unreadable id.
std::int64_t URRemote::numericId() const {
    bool ok = false;
    const qlonglong v = id.trimmed().toLongLong(&ok, 10);
    return ok ? v : 0;
}

// The exception is recognised by its address, so except must point to the key inside this remote;
// a copy of it would be reported as a clash with itself. Passing null checks against every key.
bool URRemote::keyIdTaken(std::int64_t keyId, const URKey* except) const {
    for (const auto& row : rows)
        for (const auto& l : row.layouts)
            for (const auto& k : l.keys)
                if (&k != except && k.id == keyId) return true;
    return false;
}

// The pointers lead into the remote's own rows and must not be kept across a change to its rows,
// layouts or keys, which can move the keys.
std::vector<URKey*> URRemote::allKeys() {
    std::vector<URKey*> out;
    for (auto& row : rows)
        for (auto& l : row.layouts)
            for (auto& k : l.keys) out.push_back(&k);
    return out;
}

// Throws instead of returning null, so callers can use the reference directly; getRemote() catches
// this for callers that would rather test a pointer.
Building& URRemote::getBuilding() const {
    const User* user = userOf(session);
    Building* b = user ? user->findBuilding(buildingId) : nullptr;
    if (!b) throw ModelError("no building " + std::to_string(buildingId) + " for remote " + toStd(id));
    return *b;
}

// Builds a new remote with one centred row holding a single layout, taking its item, region,
// building, session and code kind from this one. The result is not added to any store; that is
// left to the caller.
std::shared_ptr<URRemote> URRemote::generateSigleRowRemote(std::int64_t viewType_, const QString& name_,
                                                           URLayouts kind) const {
    auto r = std::shared_ptr<URRemote>(new URRemote(Reading{}));
    r->itemId = itemId;
    r->name = name_;
    r->regionId = regionId;
    r->buildingId = buildingId;
    r->session = session;
    // Comes after session and buildingId, since the check for duplicate ids needs both.
    r->createId();
    r->viewType = viewType_;
    r->deepLearn = deepLearn;
    r->isRaw = isRaw;
    r->type = type;
    URRow row;
    row.align = RowAlign::center;
    row.layouts.push_back(URLayout::fromType(kind));
    r->rows.push_back(std::move(row));
    return r;
}

std::shared_ptr<URRemote> URRemote::copyOnto(const Item& target, const QString& name_,
                                             const BuildingRemotes& store) const {
    // Going through JSON gives a copy that shares no rows, keys or code with the original and
    // keeps the unknown fields too.
    auto copy = fromJson(toJson());
    copy->name = name_;
    copy->session = target.session;
    // The copied id is replaced by one that is free in the given store. The copy itself is not
    // added there.
    copy->createId(store);
    copy->regionId = target.region_id;
    copy->itemId = target.id;
    copy->formatFixed = false;
    return copy;
}

// Keys without a matching button, or whose button has no readable code, keep the data they had. A
// PageUp key, for example, takes the code of a button called "CH+".
void fillFromFrame(URLayout& group, const Json& buttons) {
    if (!buttons.is_array()) return;
    for (URKey& key : group.keys) {
        const QStringList names = tags(key.tag);
        for (const Json& b : buttons) {
            // Buttons without a usable name are passed over, so one bad entry does not stop the
            // rest from being read.
            if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) continue;
            if (!names.contains(QString::fromStdString(b["name"].get<std::string>()))) continue;
            // The conditional yields a temporary, and binding it to the reference keeps it alive
            // for the block. Missing data becomes null and therefore counts as no code.
            const Json& data = b.contains("data") ? b["data"] : Json();
            const auto code = data.is_string() ? parseCodeText(QString::fromStdString(data.get<std::string>()))
                                               : std::nullopt;
            if (code) key.data = *code;
            else
                qCInfo(lcModelItemsUniversalRemote) << "the frame's button" << b["name"].get<std::string>().c_str()
                                                    << "has no readable code; the key keeps its own";
            // The first button with a matching name decides, even if its code was unreadable;
            // later ones with the same name are not tried.
            break;
        }
    }
}

// Null covers both a building that cannot be found and a building without the transmitter.
UniversalRemote* URRemote::getRemote() const {
    try {
        return getRemote(getBuilding());
    } catch (const std::exception&) {
        return nullptr;
    }
}

// An item with the right id that is not a transmitter is passed over by the cast. The pointer
// belongs to the building's item list and must not be deleted by the caller.
UniversalRemote* URRemote::getRemote(const Building& building) const {
    for (const auto& item : building.items)
        if (item && item->id == itemId)
            if (auto* r = dynamic_cast<UniversalRemote*>(item.get())) return r;
    return nullptr;
}

}  // namespace mahal
