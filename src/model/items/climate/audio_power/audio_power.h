#pragma once
// The power output of an audio amplifier: on or off as the board reports
// it. A tap toggles with the switch telegram; there is no dialog. Not an
// on/off item: groups and region switches leave it alone.
//
// Reports are guarded: a wrong-typed "st" drops the rest of the packet
// without a redraw ("reset" before it stays applied).

#include "model/items/device_item.h"

namespace mahal {

class AudioPower : public DeviceItem {
public:
    explicit AudioPower(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::AUDIO_POWER; }

    std::int64_t st() const { return st_; }
    // "st" 0 while the state is 1, else 1.
    void sendOnOffCommand() const;
    void onClick(QObject* context) override;

protected:
    // "reset" (any value: off), then "st".
    void applyReport(const Json& packet) override;

private:
    std::int64_t st_ = 0;
};

}  // namespace mahal
