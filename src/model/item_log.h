#pragma once
// An item's state log, as Item::getLogs and Item::logsByMonth give it.

#include "core/json.h"

#include <QDateTime>

#include <cstdint>

namespace mahal {

// One state-log record as the main board reports it; t is seconds since the
// epoch, date its local date-time.
struct ItemLogRecord {
    Json json;
    std::int64_t t = 0;
    QDateTime date;
};

}  // namespace mahal
