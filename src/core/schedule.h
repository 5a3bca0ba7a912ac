#pragma once
// A switch output's schedule kept on its board: week days and up to two
// switching points, each a clock time or an offset from a solar or
// prayer-time event.

#include "core/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace mahal {

struct ScheduleProgram {
    std::int64_t sen = 0;
    std::int64_t type = 0;
    std::int64_t sign = 0;
    std::int64_t minutes = 0;
    std::int64_t key = 0;
    std::int64_t st = 0;

    static ScheduleProgram fromJson(const Json& j);  // every key required
    Json toJson() const;  // "sen", "type", "sign", "minutes", "key", "st"
    // The Persian card text; a negative "minutes" is made positive in place.
    QString getText();
};

class Schedule {
public:
    // Without a name: a generated name (local time) and enabled; with one:
    // that name and disabled.
    explicit Schedule(std::optional<QString> name = std::nullopt);

    static Schedule fromJson(const Json& j);  // throws JsonTypeError
    // "name", "isOn", "first", "next", "days", "hasNext"
    Json toJson() const;

    // Days since 1 January of the current year followed by the seconds
    // since midnight; sets isOn.
    void generateName();
    static QString nameFor(const QDateTime& localTime);

    QString name;
    bool isOn = true;
    std::int64_t days = 0;
    bool hasNext = false;
    ScheduleProgram first;
    ScheduleProgram next;
};

}  // namespace mahal
