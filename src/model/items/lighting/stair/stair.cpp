/*
 * Handles a staircase item from its options to its telegrams. The constructor turns the type name
 * into a StairType, generateOptions rewrites the options under the shorter keys of the board
 * database, and applyReport feeds the shared pixel output state. The senders build their telegrams
 * from that state plus the requested changes and store nothing themselves.
 */
#include "model/items/lighting/stair/stair.h"

#include "core/json.h"
#include "model/model_error.h"
#include "protocol/telegrams/pixel_telegrams.h"

#include <algorithm>

namespace mahal {

QString stairTypeName(StairType type) {
    switch (type) {
    case StairType::rgb: return QStringLiteral("rgb");
    case StairType::dim: return QStringLiteral("dim");
    case StairType::relay: return QStringLiteral("relay");
    case StairType::single: return QStringLiteral("single");
    }
    // Reached only by a value outside the four enumerators; the result is then a null string. With
    // no default label, compilers can warn when a new type lacks its case.
    return {};
}

QString stairTypeTitle(StairType type) {
    switch (type) {
    case StairType::rgb: return QStringLiteral("RGB");
    case StairType::dim: return QStringLiteral("دیمر");
    case StairType::relay: return QStringLiteral("رله ای");
    case StairType::single: return QStringLiteral("تک رنگ");
    }
    return {};
}

// Searches through stairTypeName, so the names stand in one place. The match is exact: "rgb" is
// found, "RGB" is not. A new type must also be added to kStairTypes to be found here.
std::optional<StairType> stairTypeNamed(const QString& name) {
    for (StairType t : kStairTypes)
        if (stairTypeName(t) == name) return t;
    return std::nullopt;
}

QString stairEffectTitle(int position) { return QStringLiteral("افکت ") + QString::number(position + 1); }

Stair::Stair(const Item& item) : DeviceItem(item, Reports::Guarded) {
    const Json t = option("type");
    // A null type is accepted and keeps the member's default, dim.
    if (t.is_null()) return;
    // dump() gives a non-string value a text, so it ends in the ModelError below rather than in a
    // JSON type error from get.
    const std::string name = t.is_string() ? t.get<std::string>() : t.dump();
    const auto named = stairTypeNamed(QString::fromStdString(name));
    if (!named) throw ModelError("stair " + std::to_string(id) + ": unknown type " + name);
    type = *named;
}

std::optional<Json> Stair::generateOptions() {
    if (!options || !options->is_object()) return std::nullopt;
    Json j = Json::object();
    j["start"] = option("start_sensor_id");
    j["end"] = option("end_sensor_id");
    j["type"] = option("type");
    j["on"] = option("start_on");
    j["count"] = option("stair_count");
    const Json sequence = option("color_sequence");
    // Only a null sequence gets the default; any other value is passed on unchecked.
    j["color_sequence"] = sequence.is_null() ? Json("rgb") : sequence;
    Json rows = Json::array();
    const Json list = option("devices");
    if (list.is_array())
        for (const Json& d : list) {
            // An entry that is no object still yields a row, with null in all five fields, so the
            // rows keep the positions of the option's list. A key missing from an object becomes
            // null too.
            const bool entry = d.is_object();
            Json r = Json::object();
            r["id"] = entry ? d.value("id", Json()) : Json();
            r["dId"] = entry ? d.value("device_id", Json()) : Json();
            r["ps"] = entry ? d.value("pixel_start", Json()) : Json();
            r["pc"] = entry ? d.value("pixel_count", Json()) : Json();
            r["b"] = entry ? d.value("is_backward", Json()) : Json();
            rows.push_back(std::move(r));
        }
    j["devices"] = std::move(rows);
    return j;
}

void Stair::applyReport(const Json& packet) {
    // A packet with "users" is dropped whole, even if it also carries output or effect keys.
    if (packet.contains("users")) return;
    // The output keys come first, so if one of them throws, the effect keys are not read.
    readOutputKeys(packet);
    readEffectKeys(packet, kStairEffects);
}

void Stair::sendOnOffCommand(std::optional<std::int64_t> s, std::optional<std::int64_t> b,
                             std::optional<std::uint32_t> c) const {
    sendTelegram(onOffTelegram(id, s, b, c));
}

void Stair::sendConfigOutputCommand(const StairConfigChange& c) const {
    // configValues joins the requested changes with the item's present values; program mode is
    // then set on this copy before it is moved into the telegram.
    PIXEL_CONFIG_OUTPUT::Values v = configValues(c);
    // A stair has no programs: none named, program mode off.
    v.programMode = false;
    sendTelegram(PIXEL_CONFIG_OUTPUT(id, std::move(v)));
}

// The clamp runs in 64 bits before the cast, so a huge count cannot overflow int: -3 gives 0, 35
// gives 20.
int Stair::offeredEffects() const { return int(std::clamp<std::int64_t>(effectsCount, 0, kStairEffects)); }

// The target state is passed outright, from the last reported st; brightness and colour are left
// open.
void Stair::onClick(QObject*) { sendOnOffCommand(st == 0 ? 1 : 0); }

void Stair::onLongClick(QObject*) { fullStateRequest(); }

}  // namespace mahal
