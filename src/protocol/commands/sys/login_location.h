#pragma once
// The building's location as a board keeps it (valid 1: set).

#include "core/json_fwd.h"

#include <cstdint>

namespace mahal {

struct LoginLocation {
    std::int64_t valid = 0;
    double latitude = 0.0;
    double longitude = 0.0;

    // Absent or null keys give 0 / 0.0; numbers of either kind are taken.
    static LoginLocation fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace mahal
