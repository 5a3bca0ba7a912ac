#pragma once
// Telegrams of climate, metering and actuator devices: fan coils and air
// conditioners, temperature/humidity controllers, WAC units and door locks,
// range meters and power monitors.

#include "protocol/telegrams/telegram_command.h"

#include <optional>

namespace mahal {

// Fan coils, air conditioners, multi-speed fans, thermostatic controllers.
// Every value the caller does not give is the item's current one; "com" is 2
// when the caller gives a new state, else 1.
class AIR_CONDITIONER_UPDATE_OUTPUT : public TelegramCommand {
public:
    struct Values {
        std::int64_t st = 0;
        std::int64_t mode = 0;
        std::int64_t speed = 0;
        std::int64_t minTemp = 0;
        std::int64_t maxTemp = 0;
        std::int64_t autoMode = 0;  // "auto"
        std::int64_t valveMode = 0;
    };
    struct Change {
        std::optional<std::int64_t> st{}, mode{}, speed{}, minTemp{}, maxTemp{}, autoMode{},
            valveMode{};
    };
    AIR_CONDITIONER_UPDATE_OUTPUT(std::int64_t id, const Values& current, const Change& change);
    AIR_CONDITIONER_UPDATE_OUTPUT(std::int64_t id, const Values& current);
    Json toJson() const override;

    Values values;
};

// Temperature/humidity controllers; "com" is always 1. Limits and tolerance
// are reals.
class THC_UPDATE_OUTPUT : public TelegramCommand {
public:
    struct Values {
        std::int64_t st = 0;
        std::int64_t isEnable = 0;
        double minValue = 0.0;
        double maxValue = 0.0;
        double tolerance = 0.0;
    };
    struct Change {
        std::optional<std::int64_t> st{}, isEnable{};
        std::optional<double> minValue{}, maxValue{}, tolerance{};
    };
    THC_UPDATE_OUTPUT(std::int64_t id, const Values& current, const Change& change);
    THC_UPDATE_OUTPUT(std::int64_t id, const Values& current);
    Json toJson() const override;

    Values values;
};

// WAC units: state, speed and pump.
class WAC_UPDATE_OUTPUT : public TelegramCommand {
public:
    WAC_UPDATE_OUTPUT(std::int64_t id, std::int64_t st, std::int64_t speed, std::int64_t pump)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT), st(st), speed(speed),
          pump(pump) {}
    Json toJson() const override;

    std::int64_t st, speed, pump;
};

// WAC units and door locks: the state now, the state after the timer, and the
// timer in milliseconds.
class WAC_UPDATE_OUTPUT_WITH_TIMER : public TelegramCommand {
public:
    WAC_UPDATE_OUTPUT_WITH_TIMER(std::int64_t id, std::int64_t status, std::int64_t nextStatus,
                                 std::int64_t timer)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT_WITH_TIMER), status(status),
          nextStatus(nextStatus), timer(timer) {}
    Json toJson() const override;

    std::int64_t status, nextStatus, timer;
};

// Range meters: the chosen range is sent as whole numbers (fractions dropped;
// a value that is not a finite number is sent as 0).
class RANGE_METER_UPDATE_OPTIONS : public TelegramCommand {
public:
    RANGE_METER_UPDATE_OPTIONS(std::int64_t id, double min, double max, bool autoMode, bool output,
                               std::int64_t timeout)
        : TelegramCommand(id, TelegramCommandTypes::CONFIG_OUTPUT), min(min), max(max),
          autoMode(autoMode), output(output), timeout(timeout) {}
    Json toJson() const override;

    double min, max;
    bool autoMode;  // "auto"
    bool output;
    std::int64_t timeout;
};

// Power monitors: the high and low voltage limits, and a reading request.
class SET_HIGH_VOLTAGE : public TelegramCommand {
public:
    SET_HIGH_VOLTAGE(std::int64_t id, std::int64_t volt)
        : TelegramCommand(id, TelegramCommandTypes::SET_HIGH_VOLTAGE), volt(volt) {}
    Json toJson() const override;

    std::int64_t volt;
};

class SET_LOW_VOLTAGE : public TelegramCommand {
public:
    SET_LOW_VOLTAGE(std::int64_t id, std::int64_t volt)
        : TelegramCommand(id, TelegramCommandTypes::SET_LOW_VOLTAGE), volt(volt) {}
    Json toJson() const override;

    std::int64_t volt;
};

class VOLTAGE_READ_REQUEST : public TelegramCommand {
public:
    explicit VOLTAGE_READ_REQUEST(std::int64_t id)
        : TelegramCommand(id, TelegramCommandTypes::VOLTAGE_READ_REQUEST) {}
};

}  // namespace mahal
