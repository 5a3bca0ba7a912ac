#pragma once
// An on/off light switch, with the schedules its board keeps.

#include "core/schedule.h"
#include "model/items/lighting/on_off_device.h"
#include "protocol/telegrams/lighting_telegrams.h"

#include <vector>

namespace mahal {

class Swl : public OnOffDevice {
public:
    explicit Swl(const Item& item) : OnOffDevice(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::SW_LIGHT; }
    Json getOnOffCommand(bool on) const override { return SWC_UPDATE_OUTPUT(id, on ? 1 : 0).toJson(); }

    std::vector<Schedule> schedules;          // one per name of the report's "list"
    std::optional<Schedule> currentSchedule;  // none when the report's schedule is unreadable

protected:
    void applyReport(const Json& state) override;
};

}  // namespace mahal
