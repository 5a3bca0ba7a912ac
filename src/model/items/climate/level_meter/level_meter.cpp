/*
 * Builds the tank's sensors from the options when the item is made, writes them back in a shorter
 * form, and keeps the reported level. applyReport() sets level and valid, and statusText() turns
 * the two into one line.
 */
#include "model/items/climate/level_meter/level_meter.h"

#include "core/json.h"
#include "core/l10n/texts_meters.h"
#include "core/log/categories.h"

namespace mahal {

Json LevelMeterSensor::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["percentage"] = percentage;
    return j;
}

LevelMeter::LevelMeter(const Item& item) : DeviceItem(item, Reports::Guarded) {
    qCDebug(lcModelItemsClimateLevelMeter).noquote()
        << "LevelMeter:" << QString::fromStdString(options ? dumpCompact(*options) : "{}");
    buildSensors();
}

void LevelMeter::buildSensors() {
    sensors.clear();
    if (!options || !options->is_object() || options->empty()) return;
    // Errors end here, so bad options cost some sensors but do not stop the item from being made.
    try {
        const std::int64_t first = json_read::integer(*options, "first_input", 1);
        const Json list = option("sensors");
        if (list.is_array()) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Json& entry = json_read::requireObject(list[i], "sensors entry");
                // The id follows the position: "first_input" 5 with three entries gives 5, 6 and
                // 7.
                sensors.push_back({first + std::int64_t(i), json_read::requiredReal(entry, "percent")});
            }
        }
        qCDebug(lcModelItemsClimateLevelMeter).noquote()
            << QStringLiteral("✅ %1 سنسور از options ساخته شد").arg(sensors.size());
    } catch (const std::exception& e) {
        qCWarning(lcModelItemsClimateLevelMeter).noquote()
            << QStringLiteral("❌ خطا در ساخت سنسورها: ") + QString::fromUtf8(e.what());
    }
}

std::optional<Json> LevelMeter::generateOptions() {
    if (!options || !options->is_object()) return std::nullopt;
    Json j = Json::object();
    j["first_input"] = options->contains("first_input") ? options->at("first_input") : Json(1);
    Json list = Json::array();
    // Reading takes objects with "percent", but writing gives bare numbers, such as [25.0, 75.0].
    // The ids are left out, since they follow from "first_input" and the position.
    for (const auto& s : sensors) list.push_back(s.percentage);
    j["sensors"] = list;
    return j;
}

void LevelMeter::onClick(QObject*) { fullStateRequest(); }

QString LevelMeter::statusText() const {
    using l10n_short::say;
    // Checked first, so an invalid reading hides a level that is already known.
    if (!valid) return say(texts::meters::levelInvalid);
    // Tests whether a level was ever reported, not its value; a level of 0 shows as 0%.
    if (!level) return say(texts::meters::levelUnknown);
    return say(texts::meters::levelPrefix) + QString::number(*level) + QLatin1Char('%');
}

void LevelMeter::applyReport(const Json& packet) {
    // A real number such as 42.0 is not an integer here, so the old level stays.
    if (auto it = packet.find("level"); it != packet.end() && it->is_number_integer()) level = it->get<std::int64_t>();
    if (auto it = packet.find("valid"); it != packet.end() && it->is_boolean()) valid = it->get<bool>();
}

}  // namespace mahal
