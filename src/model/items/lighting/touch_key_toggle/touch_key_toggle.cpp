/*
 * Builds a panel's key list from the user's panel type and the item's options, keeps it current
 * from board reports, and sends lighting, lock and scene changes. The list is filled by
 * fillOptions, called from the start timer or from generateOptions, and is the shared state that
 * reports look up by key number. Lighting edits pass through sendOptionsCommand, which updates the
 * fields before it sends them, while lock and scene commands leave the keys as they are until
 * applyReport runs.
 */
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/telegrams/touch_key_telegrams.h"

#include <QTimer>

#include <stdexcept>
#include <typeinfo>

namespace mahal {

namespace {

using json_read::requiredInteger;

// r 255, g 128, b 0 give 0xFFFF8000, and a channel of 256 wraps to 0. A missing or non-integer
// channel throws, which ends the report being read.
std::uint32_t panelColour(const Json& j) {
    json_read::requireObject(j, "colour");
    // Each channel modulo 256, opaque.
    auto channel = [&j](const char* k) { return std::uint32_t(requiredInteger(j, k) & 0xFF); };
    return 0xFF000000u | channel("r") << 16 | channel("g") << 8 | channel("b");
}

// Accepts 12 as well as the text " 12 "; text such as "1.5" or "12a" gives none, so callers can
// refuse it before sending.
std::optional<std::int64_t> decimalId(const Json& id) {
    if (id.is_number_integer()) return id.get<std::int64_t>();
    if (id.is_string()) {
        bool ok = false;
        const qlonglong v = QString::fromStdString(id.get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (ok) return v;
    }
    return std::nullopt;
}

}  // namespace

TouchKeyToggle::TouchKeyToggle(const Item& item)
    : DeviceItem(item, Reports::Guarded), startTimer_(std::make_unique<QTimer>()), madeAtMs_(Clock::nowMs()) {
    startTimer_->setSingleShot(true);
    // Qt's default coarse timer may fire some percent early, which would cost startTick another
    // round.
    startTimer_->setTimerType(Qt::PreciseTimer);
    startTimer_->setInterval(int(kBuildDelayMs));
    QObject::connect(startTimer_.get(), &QTimer::timeout, startTimer_.get(), [this] { startTick(); });
    startTimer_->start();
}

TouchKeyToggle::~TouchKeyToggle() = default;

void TouchKeyToggle::startTick() {
    // The clock decides, not the timer: made at 5000 and ticking at 5700, the panel waits 300 ms
    // more.
    const qint64 left = madeAtMs_ + kBuildDelayMs - Clock::nowMs();
    if (left > 0) {
        startTimer_->start(int(left));
        return;
    }
    startTimer_->stop();
    // Notes whether the list was empty before the call, so a redraw follows only when this tick
    // made the keys and not when an earlier use already had.
    const bool built = keys.empty();
    fillOptions();
    if (built && !keys.empty()) updateViews();
}

const TouchKeyType* TouchKeyToggle::getTouchKeyType() const {
    const Json value = option("touch_key_type_id");
    const User* user = userOf(session);
    if (!user || !value.is_number_integer()) return nullptr;
    return user->findTouchKeyType(value.get<std::int64_t>());
}

// The pointer goes into the keys vector, so it must not be held across a change of that list.
TouchKey* TouchKeyToggle::findKey(std::int64_t number) {
    for (TouchKey& k : keys)
        if (k.key == number) return &k;
    return nullptr;
}

// Shares the search above, which modifies nothing; the result is const again for the caller.
const TouchKey* TouchKeyToggle::findKey(std::int64_t number) const {
    return const_cast<TouchKeyToggle*>(this)->findKey(number);
}

// The raw number stays in typeIndex even where the function differs: number 1 without an item
// gives type Scene with typeIndex 1, and 99 gives NoFunction with typeIndex 99. generateOptions
// writes typeIndex, so the board is sent the panel type's own number.
TouchKey TouchKeyToggle::makeKey(int number, std::int64_t f, std::optional<std::int64_t> itemId) const {
    TouchKey k;
    k.key = number;
    k.typeIndex = f;
    if (f == 0) return k;
    if (f == 1 && !itemId) {  // a toggle key without an item works as a scene key
        k.type = TouchKeyFunction::Scene;
        return k;
    }
    k.id = itemId.value_or(0);
    k.type = f >= 0 && f < kTouchKeyFunctionCount ? TouchKeyFunction(f) : TouchKeyFunction::NoFunction;
    if (!itemId) return k;
    const Building* building = getBuilding();
    const Item* driven = building ? building->findItem(*itemId) : nullptr;
    // The key keeps the item's id although the item is not found; only the values copied from the
    // item stay unset.
    if (!driven) {
        qCInfo(lcModelItemsLightingTouchKeyToggle) << "panel" << id << "key" << number << ": no item" << *itemId;
        return k;
    }
    try {
        const ItemType& type = driven->itemType();
        k.dt = type.dt;
        k.ot = type.ot;
        const KnxDevice* board = driven->getDevice();
        // dt and ot are already stored here, so an item without a board keeps those two and lacks
        // add and on.
        if (!board) throw std::runtime_error("the item has no board");
        k.add = board->address;
        k.on = driven->on;
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsLightingTouchKeyToggle) << "panel" << id << "key" << number << ":" << e.what();
    }
    return k;
}

TouchKeyToggle& TouchKeyToggle::fillOptions() {
    // Only an empty list is filled, so repeated calls neither duplicate keys nor undo scenes and
    // locks that reports have set.
    if (!keys.empty()) return *this;
    try {
        const Json typeId = option("touch_key_type_id");
        if (!typeId.is_number_integer()) throw std::runtime_error("no integer \"touch_key_type_id\"");
        for (int n = 1; n <= kKeys; ++n) {
            const TouchKeyType* type = getTouchKeyType();
            if (!type) throw std::runtime_error("no touch key type " + std::to_string(typeId.get<std::int64_t>()));
            const std::string key = "key_" + std::to_string(n) + "_item_id";
            const Json itemId = option(key.c_str());
            // An absent item id is allowed and makes a key without an item; a value of another
            // type stops the building.
            if (!itemId.is_null() && !itemId.is_number_integer()) throw std::runtime_error("\"" + key + "\" is no integer");
            // Keys count from 1 and the type's array from 0, so key 1 takes keys[0].
            keys.push_back(makeKey(n, type->keys[n - 1],
                                   itemId.is_null() ? std::nullopt : std::optional(itemId.get<std::int64_t>())));
        }
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsLightingTouchKeyToggle) << "panel" << id << "keys not built:" << e.what();
    }
    return *this;
}

// Fields are applied in the order below, so when one throws, those before it stay changed and
// those after it are not read.
void TouchKeyToggle::applyReport(const Json& packet) {
    if (packet.contains("onColor")) onColor = panelColour(packet.at("onColor"));
    if (packet.contains("offColor")) offColor = panelColour(packet.at("offColor"));
    if (packet.contains("logoColor")) logoColor = panelColour(packet.at("logoColor"));
    if (packet.contains("keyBrightness")) keyBrightness = requiredInteger(packet, "keyBrightness");
    if (packet.contains("lockTimeout")) lockTimeout = requiredInteger(packet, "lockTimeout");
    if (packet.contains("lockable")) {
        const Json& v = packet.at("lockable");
        // Only a number equal to 1 counts; true or a text turns the flag off without an exception.
        lockable = v.is_number() && v == 1;
    }
    if (packet.contains("logoBrightness")) logoBrightness = requiredInteger(packet, "logoBrightness");
    if (packet.contains("scenes")) {
        const Json& scenes = packet.at("scenes");
        if (!scenes.is_array()) throw JsonTypeError("\"scenes\" is no list");
        for (const Json& e : scenes) {
            // A malformed entry is skipped and the others still apply, unlike a "scenes" value
            // that is no list, which throws. An entry for a key number not in the list is skipped
            // too.
            if (!e.is_object() || !e.contains("key") || !e["key"].is_number_integer()) continue;
            if (!e.contains("scene") || !e["scene"].is_number_integer()) continue;
            const Json longScene = e.value("longScene", Json());
            if (!longScene.is_null() && !longScene.is_number_integer()) continue;
            TouchKey* k = findKey(e["key"].get<std::int64_t>());
            if (!k) continue;
            k->id = e["scene"].get<std::int64_t>();
            // Absent and null are treated alike, so an entry without "longScene" removes an
            // earlier long-press scenario.
            k->longScene = longScene.is_null() ? 0 : longScene.get<std::int64_t>();
        }
    }
    if (packet.contains("lockStatus")) {
        const Json& locked = packet.at("lockStatus");
        if (!locked.is_array()) throw JsonTypeError("\"lockStatus\" is no list");
        // The report lists every locked key, so the rest must be unlocked first: after [2, 5] only
        // keys 2 and 5 are locked.
        for (TouchKey& k : keys) k.isLocked = false;
        for (const Json& n : locked)
            if (n.is_number_integer())
                if (TouchKey* k = findKey(n.get<std::int64_t>())) k->isLocked = true;
    }
}

std::optional<Json> TouchKeyToggle::generateOptions() {
    // Makes the keys if the start timer has not yet done so; otherwise the list below would be
    // written empty.
    fillOptions();
    const KnxDevice* board = getDevice();
    const Version* version = board ? board->getVersion() : nullptr;
    if (!version) throw std::runtime_error("the panel's board or its version is missing");
    const TouchKeyType* type = getTouchKeyType();
    if (!type) throw std::runtime_error("the panel's type is missing");
    Json list = Json::array();
    // Below version id 33 each key is written, with the driven item's values; from 33 on, keys
    // with function number 0 are left out and those values are not written.
    const bool everyKey = version->id < 33;
    for (const TouchKey& k : keys) {
        if (!everyKey && k.typeIndex == 0) continue;
        Json e = Json::object();
        e["id"] = k.id;
        e["key"] = k.key;
        e["type"] = k.typeIndex;
        if (everyKey) {
            // A key that drives no item has none of these to write.
            if (k.dt) e["dt"] = *k.dt;
            if (k.ot) e["ot"] = *k.ot;
            if (k.add) e["add"] = *k.add;
            if (k.on) e["on"] = *k.on;
        }
        list.push_back(e);
    }
    Json out = Json::object();
    out["keys"] = list;
    out["group"] = Json{{"id", type->touch_key_group_id}};
    return out;
}

// The telegram carries the complete set of values whichever one changed, and type tells which
// setting is meant. Storing the changes first lets the fields below supply both the new and the
// unchanged values.
void TouchKeyToggle::sendOptionsCommand(SendOptionsType type, const OptionsChange& c) {
    if (c.keyBrightness) keyBrightness = *c.keyBrightness;
    if (c.logoBrightness) logoBrightness = *c.logoBrightness;
    if (c.onColor) onColor = *c.onColor;
    if (c.offColor) offColor = *c.offColor;
    if (c.logoColor) logoColor = *c.logoColor;
    updateViews();
    TOUCH_KEY_UPDATE_OPTIONS::Values v;
    v.config = std::int64_t(type);
    v.lockTimeout = lockTimeout;
    v.onColor = onColor;
    v.offColor = offColor;
    v.logoColor = logoColor;
    v.keyBrightness = keyBrightness;
    v.logoBrightness = logoBrightness;
    v.all = c.all;
    sendTelegram(TOUCH_KEY_UPDATE_OPTIONS(id, v));
}

void TouchKeyToggle::applyTo(bool all) {
    if (all) {
        // One telegram for this panel only; no values are passed, so its present ones are sent
        // with the all flag.
        sendOptionsCommand(SendOptionsType::All, {.all = true});
        return;
    }
    const Building* building = getBuilding();
    if (!building) return;
    // Taken before the loop, so each panel gets the same values. The lock timeout is not among
    // them, and each panel sends its own.
    const OptionsChange mine{.keyBrightness = keyBrightness, .logoBrightness = logoBrightness,
                             .logoColor = logoColor, .offColor = offColor, .onColor = onColor};
    // A copy: a panel's redraw may not change the list walked.
    const auto items = building->items;
    for (const auto& item : items) {
        if (!item) continue;
        const Item& each = *item;
        // The exact type test is what allows the static_cast below; a class derived from
        // TouchKeyToggle would be passed over.
        if (typeid(each) != typeid(TouchKeyToggle) || item->region_id != region_id) continue;
        auto& panel = static_cast<TouchKeyToggle&>(*item);
        try {
            panel.sendOptionsCommand(SendOptionsType::All, mine);
        } catch (const std::exception& e) {
            // A failure at one panel is logged and the remaining panels still get their values.
            qCWarning(lcModelItemsLightingTouchKeyToggle) << "panel" << panel.id << ":" << e.what();
        }
    }
}

// Keys marked false and keys that cannot be locked are both left out: 1 true, 2 false, 3 none
// sends [1].
void TouchKeyToggle::sendLockButtons(const LockMap& lockMap, std::int64_t lockTimeoutMs) const {
    Json locked = Json::array();
    for (const auto& [key, state] : lockMap)
        if (state.value_or(false)) locked.push_back(key);
    Json packet = Json::object();
    packet["id"] = id;
    packet["com"] = 5;
    packet["lockStatus"] = locked;
    packet["lockTimeout"] = lockTimeoutMs;
    sendTelegram(packet);
}

void TouchKeyToggle::sendScenarioCommand(int key, const Json& scenarioId) const {
    const auto scene = decimalId(scenarioId);
    if (!scene) {
        qCWarning(lcModelItemsLightingTouchKeyToggle) << "panel" << id << ": scenario id is no number";
        return;
    }
    // The key's own id stays as it was; the "scenes" part of a later report sets it.
    sendTelegram(TOUCH_KEY_UPDATE_SCENE(id, key, *scene));
}

// Differs from sendScenarioCommand only in the telegram, whose result comes back as "longScene".
void TouchKeyToggle::sendLongScenarioCommand(int key, const Json& scenarioId) const {
    const auto scene = decimalId(scenarioId);
    if (!scene) {
        qCWarning(lcModelItemsLightingTouchKeyToggle) << "panel" << id << ": scenario id is no number";
        return;
    }
    sendTelegram(TOUCH_KEY_UPDATE_LONG_SCENE(id, key, *scene));
}

void TouchKeyToggle::onClick(QObject*) {
    fullStateRequest();
    const Building* building = getBuilding();
    KnxDevice* main = building ? building->getDevice() : nullptr;
    // The scenario request goes through the building's own device, not the panel's board, and is
    // skipped once scenarios are loaded or when there is no such device.
    if (building && building->scenarios.empty() && main) sendThrough(session, *main, COMM_BR_GET_SCENE());
}

void TouchKeyToggle::onLongClick(QObject* context) { onClick(context); }

}  // namespace mahal
