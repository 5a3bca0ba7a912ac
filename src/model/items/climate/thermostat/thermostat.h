#pragma once
// A temperature and humidity sensor on a board output. The board reports
// the readings (kept rounded to one decimal), whether the measurement is
// valid and the calibration offsets it applies. Which quantities the
// sensor has lives in the options ("has_temp", "has_humidity", only ever
// set to 1 by the reports), so it reaches the board database with them; a
// thermostat made without options gets {"type": "AM2301", "has_temp": 1}.
// A tap asks for the full state (the screens then open the thermostat's
// dialog with its chart).
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw.

#include "model/item_log.h"
#include "model/items/device_item.h"

#include <optional>
#include <vector>

namespace mahal {

class Thermostat : public DeviceItem {
public:
    explicit Thermostat(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::Thermostat; }

    // An option counts only when it is the number 1 (1.0 too, not "1").
    bool hasTemp() const;
    bool hasHumidity() const;
    bool hasAtLeastOne() const { return hasHumidity() || hasTemp(); }

    // {"id", "com": 1 when tempCal is given else 3, "tempCal", "humCal"},
    // the offset not given as null; the item's offsets are left alone.
    void sendCalibration(std::optional<double> tempCal, std::optional<double> humCal) const;

    void onClick(QObject* context) override;
    // {"type": "AM2301"} without options, else {"temp", "hum", "type"} from
    // "has_temp", "has_humidity" and "type" (null when missing).
    std::optional<Json> generateOptions() override;

    // Multiplies by ten, rounds half away from zero, divides by ten.
    static double roundToTenth(double value);

    double temp = 0.0;
    double tempCal = 0.0;
    double hum = 0.0;  // 0 when the report was out of range
    double humCal = 0.0;
    bool valid = false;

protected:
    // "temp" (sets "has_temp"), "hum" (0 unless strictly between 0 and 100;
    // inside that sets "has_humidity"), "valid", "tempCal", "humCal".
    void applyReport(const Json& packet) override;

private:
    void setFlag(const char* key);
};

// The log records a chart keeps: starting from the references 0 and 0, a
// record is kept when its humidity is 5 or more away from the reference
// humidity or its temperature 1 or more away from the reference
// temperature; a kept record becomes the new reference. A record without a
// number under "temp" or "hum" is left out.
std::vector<ItemLogRecord> thermostatChartRecords(const std::vector<ItemLogRecord>& logs);

}  // namespace mahal
