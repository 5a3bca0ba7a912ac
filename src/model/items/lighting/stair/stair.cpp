#include "model/items/lighting/stair/stair.h"

#include "core/json.h"
#include "model/model_error.h"
#include "protocol/telegrams/pixel_telegrams.h"

#include <algorithm>

namespace mahal {

namespace {
using json_read::requiredInteger;
}  // namespace

QString stairTypeName(StairType type) {
    switch (type) {
    case StairType::rgb: return QStringLiteral("rgb");
    case StairType::dim: return QStringLiteral("dim");
    case StairType::relay: return QStringLiteral("relay");
    case StairType::single: return QStringLiteral("single");
    }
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

std::optional<StairType> stairTypeNamed(const QString& name) {
    for (StairType t : kStairTypes)
        if (stairTypeName(t) == name) return t;
    return std::nullopt;
}

QString stairEffectTitle(int position) { return QStringLiteral("افکت ") + QString::number(position + 1); }

Stair::Stair(const Item& item) : DeviceItem(item, Reports::Guarded) {
    const Json t = option("type");
    if (t.is_null()) return;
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
    j["color_sequence"] = sequence.is_null() ? Json("rgb") : sequence;
    Json rows = Json::array();
    const Json list = option("devices");
    if (list.is_array())
        for (const Json& d : list) {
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
    if (packet.contains("users")) return;
    if (packet.contains("reset")) st = 0;
    if (packet.contains("st")) st = requiredInteger(packet, "st");
    if (packet.contains("g")) {
        color = 0xFF000000u | std::uint32_t(requiredInteger(packet, "r") & 0xFF) << 16 |
                std::uint32_t(requiredInteger(packet, "g") & 0xFF) << 8 |
                std::uint32_t(requiredInteger(packet, "b") & 0xFF);
    }
    if (packet.contains("sensorState")) sensorState = requiredInteger(packet, "sensorState");
    if (packet.contains("br")) br = requiredInteger(packet, "br");
    if (packet.contains("on_br")) onBr = requiredInteger(packet, "on_br");
    if (packet.contains("off_br")) offBr = requiredInteger(packet, "off_br");
    if (packet.contains("deactiveTime")) deactiveTime = requiredInteger(packet, "deactiveTime");
    if (packet.contains("on_color")) onColor = std::uint32_t(requiredInteger(packet, "on_color"));
    if (packet.contains("off_color")) offColor = std::uint32_t(requiredInteger(packet, "off_color"));
    if (packet.contains("stepDelay")) stepDelay = requiredInteger(packet, "stepDelay");
    if (packet.contains("timeout")) timeout = requiredInteger(packet, "timeout");
    if (packet.contains("effect") && packet.at("effect").is_number_integer()) {
        const auto e = packet.at("effect").get<std::int64_t>();
        if (e >= 0 && e < kStairEffects) effect = int(e);
    }
    if (packet.contains("effectsCount") && packet.at("effectsCount").is_number_integer())
        effectsCount = packet.at("effectsCount").get<std::int64_t>();
}

void Stair::sendOnOffCommand(std::optional<std::int64_t> s, std::optional<std::int64_t> b,
                             std::optional<std::uint32_t> c) const {
    const std::int64_t state = (b || c) ? 1 : s.value_or(st);
    sendTelegram(PIXEL_UPDATE_OUTPUT(id, state, b.value_or(br), c.value_or(color)));
}

void Stair::sendConfigOutputCommand(const StairConfigChange& c) const {
    PIXEL_CONFIG_OUTPUT::Values v;
    v.sensorState = c.sensorState.value_or(sensorState);
    v.stepDelay = c.stepDelay.value_or(stepDelay);
    v.timeout = c.timeout.value_or(timeout);
    v.deactiveTime = c.deactive.value_or(deactiveTime);
    v.onBr = c.onBr.value_or(onBr);
    v.offBr = c.offBr.value_or(offBr);
    v.onColor = c.onColor.value_or(onColor);
    v.offColor = c.offColor.value_or(offColor);
    // A stair has no programs: none named, program mode off.
    v.programMode = false;
    v.effect = c.effect.value_or(effect);
    v.st = st;
    v.color = color;
    v.br = br;
    sendTelegram(PIXEL_CONFIG_OUTPUT(id, std::move(v)));
}

int Stair::offeredEffects() const { return int(std::clamp<std::int64_t>(effectsCount, 0, kStairEffects)); }

void Stair::onClick(QObject*) { sendOnOffCommand(st == 0 ? 1 : 0); }

void Stair::onLongClick(QObject*) { fullStateRequest(); }

}  // namespace mahal
