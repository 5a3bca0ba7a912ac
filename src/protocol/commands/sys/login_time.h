#pragma once
// The board's clock as its login answer reports it.

#include "core/json_fwd.h"

#include <cstdint>

namespace mahal {

struct LoginTime {
    std::int64_t sync = 0, valid = 0, year = 0, month = 0, date = 0, day = 0, hour = 0, minutes = 0,
                 seconds = 0;

    // Each absent or null key gives 0.
    static LoginTime fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace mahal
