/*
 * Stores a sensor's rounded readings, sends calibration offsets and thins its log for a chart. A
 * usable reading also sets a flag in the options through setFlag, and hasTemp, hasHumidity and
 * generateOptions read those flags back, so the reports decide which quantities the sensor shows.
 * The chart function works on log records alone.
 */
#include "model/items/climate/thermostat/thermostat.h"

#include "core/json.h"
#include "protocol/telegrams/telegram_command.h"

#include <cmath>

namespace mahal {

Thermostat::Thermostat(const Item& item) : DeviceItem(item, Reports::Guarded) {
    // Only absent options get the default; an empty object stays empty.
    if (!options) options = std::make_shared<Json>(Json{{"type", "AM2301"}, {"has_temp", 1}});
}

namespace {

bool thermostatOptionIsOne(const Json& value) { return value.is_number() && value.get<double>() == 1.0; }

}  // namespace

bool Thermostat::hasTemp() const { return thermostatOptionIsOne(option("has_temp")); }

bool Thermostat::hasHumidity() const { return thermostatOptionIsOne(option("has_humidity")); }

// For example 21.37 becomes 213.7, then 214, then 21.4.
double Thermostat::roundToTenth(double value) { return std::round(value * 10.0) / 10.0; }

void Thermostat::setFlag(const char* key) {
    if (!options) options = std::make_shared<Json>(Json::object());
    // Options that are not an object stay untouched, since indexing them by key would fail.
    if (options->is_object()) (*options)[key] = 1;
}

void Thermostat::sendCalibration(std::optional<double> newTempCal, std::optional<double> newHumCal) const {
    Json j = Json::object();
    j["id"] = id;
    // The temperature offset decides: with both given the code is 1, with humidity alone or
    // neither it is 3.
    j["com"] = newTempCal ? 1 : 3;
    j["tempCal"] = newTempCal ? Json(*newTempCal) : Json(nullptr);
    j["humCal"] = newHumCal ? Json(*newHumCal) : Json(nullptr);
    sendTelegram(j);
}

void Thermostat::onClick(QObject*) { fullStateRequest(); }

std::optional<Json> Thermostat::generateOptions() {
    if (!options) return Json{{"type", "AM2301"}};
    Json out = Json::object();
    // The keys are renamed on the way out: {"type": "AM2301", "has_temp": 1} gives "temp" 1, "hum"
    // null and "type" "AM2301".
    out["temp"] = option("has_temp");
    out["hum"] = option("has_humidity");
    out["type"] = option("type");
    return out;
}

void Thermostat::applyReport(const Json& packet) {
    using namespace json_read;
    if (packet.contains("temp")) {
        temp = roundToTenth(requiredReal(packet, "temp"));
        setFlag("has_temp");
    }
    if (packet.contains("hum")) {
        const double h = roundToTenth(requiredReal(packet, "hum"));
        // The check sees the rounded value, so 99.96 becomes 100.0 and is stored as 0. An earlier
        // "has_humidity" stays set.
        if (std::isnan(h) || h >= 100.0 || h <= 0.0) {
            hum = 0.0;
        } else {
            hum = h;
            setFlag("has_humidity");
        }
    }
    if (packet.contains("valid")) valid = requiredBoolean(packet, "valid");
    // The offsets are whole, but a board that writes them as 2.0 still
    // means 2.
    if (packet.contains("tempCal")) tempCal = requiredReal(packet, "tempCal");
    if (packet.contains("humCal")) humCal = requiredReal(packet, "humCal");
}

std::vector<ItemLogRecord> thermostatChartRecords(const std::vector<ItemLogRecord>& logs) {
    std::vector<ItemLogRecord> kept;
    double refHum = 0.0, refTemp = 0.0;
    for (const auto& record : logs) {
        if (!record.json.is_object()) continue;
        const auto t = record.json.find("temp");
        const auto h = record.json.find("hum");
        if (t == record.json.end() || h == record.json.end() || !t->is_number() || !h->is_number()) continue;
        const double temp = t->get<double>(), hum = h->get<double>();
        // The distance is taken from the last kept record, so slow drift adds up. After a kept
        // 22.0 and 40, a record of 22.6 and 43 is dropped, but 22.9 and 45 is kept because
        // humidity moved by 5.
        if (std::abs(hum - refHum) >= 5.0 || std::abs(temp - refTemp) >= 1.0) {
            kept.push_back(record);
            refHum = hum;
            refTemp = temp;
        }
    }
    return kept;
}

}  // namespace mahal
