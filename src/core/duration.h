#pragma once
// A duration held both as parts (days, hours, minutes, seconds,
// milliseconds) and as a total in milliseconds, with its localised phrase.

#include "core/l10n/localization.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mahal {

class Time {
public:
    static constexpr std::int64_t kSecond = 1000;
    static constexpr std::int64_t kMinute = 60000;
    static constexpr std::int64_t kHour = 3600000;
    static constexpr std::int64_t kDay = 86400000;

    struct Parts {
        std::int64_t day = 0, h = 0, m = 0, milliseconds = 0, ms = 0, s = 0;
    };

    Time() = default;
    // A non-zero total wins over the parts; otherwise the total is computed
    // from the parts.
    explicit Time(const Parts& parts);
    static Time fromMilliseconds(std::int64_t total);

    void convertFromMilliseconds();
    std::int64_t convertToMilliseconds();

    // In the current localisation (or the given language).
    QString getTimeString(const std::optional<QString>& before = std::nullopt,
                          const std::optional<QString>& zero = std::nullopt) const;
    QString getTimeString(Language language, const std::optional<QString>& before = std::nullopt,
                          const std::optional<QString>& zero = std::nullopt) const;

    std::int64_t ms = 0;
    std::int64_t s = 0;
    std::int64_t m = 0;
    std::int64_t h = 0;
    std::int64_t day = 0;
    std::int64_t milliseconds = 0;
};

}  // namespace mahal
