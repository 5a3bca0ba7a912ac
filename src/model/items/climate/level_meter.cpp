/*
 * Copies the "sensors" list from the options entry by entry, without checking the entries. Null
 * leaves the list empty silently; any other type is logged as a warning and the item is still
 * made.
 */
#include "model/items/climate/level_meter.h"

#include "core/json.h"
#include "core/log/categories.h"

namespace mahal {

LevelMeter::LevelMeter(const Item& item) : DeviceItem(item) {
    qCDebug(lcModelItemsClimate).noquote() << "level meter" << id << "options"
                                           << QString::fromStdString(options ? dumpCompact(*options) : "null");
    const Json list = option("sensors");
    if (list.is_array())
        sensors.assign(list.begin(), list.end());
    else if (!list.is_null())
        qCWarning(lcModelItemsClimate) << "level meter" << id << ": \"sensors\" is not a list";
}

}  // namespace mahal
