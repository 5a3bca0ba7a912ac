#pragma once
// An RGB light output: one colour, or a cycle through a list of up to
// twelve colours, each held for the colour change time.
//
// State: the on/off state, the colour, the mode (single or multi-colour),
// the colour list, the key link and the presence-sensor link, as the board
// last reported them. Colours are 32-bit ARGB values and always opaque.
// Unlike most families, the sending operations write the colour, the mode,
// the number of colours, the change time and the master's slot colours into
// the item before they send, so that the dialog shows them at once; the
// state and the sensor record change only by reports.
//
// Reports are unguarded: a value of the wrong type ends the packet with the
// keys before it applied and no redraw (the router logs it).

#include "core/duration.h"
#include "model/items/item_sensor.h"
#include "model/items/lighting/on_off_device.h"

#include <array>
#include <cstdint>
#include <optional>

namespace mahal {

inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// An opaque colour from three channels (each cut to its low 8 bits).
constexpr std::uint32_t opaqueRgb(std::int64_t r, std::int64_t g, std::int64_t b) {
    return 0xFF000000u | std::uint32_t(r & 0xFF) << 16 | std::uint32_t(g & 0xFF) << 8 | std::uint32_t(b & 0xFF);
}

struct RgbColors {
    static constexpr int kSlots = 12;
    std::int64_t count = 1;  // "cn": how many slots the board cycles through
    Time colorChangeTime = Time::fromMilliseconds(1000);  // "swt"
    std::array<std::uint32_t, kSlots> colors = filled(kOpaqueBlack);

    static constexpr std::array<std::uint32_t, kSlots> filled(std::uint32_t c) {
        std::array<std::uint32_t, kSlots> a{};
        a.fill(c);
        return a;
    }
    // The slots shown: the count, within 0 and the twelve slots.
    int shownSlots() const { return int(count < 0 ? 0 : count > kSlots ? kSlots : count); }
};

// What an output telegram changes; the values not given keep the light's.
struct RgbOutputChange {
    std::optional<std::int64_t> st{};  // none: the light's reported state
    std::optional<std::uint32_t> color{};
    std::optional<bool> multiColor{};
};

class Rgb : public OnOffDevice {
public:
    explicit Rgb(const Item& item) : OnOffDevice(item, Reports::Unguarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::RGB_LIGHT; }

    // RGB_UPDATE_OUTPUT with "st" 1 or 0 and the item's colour, mode, change
    // time and count; changes nothing.
    Json getOnOffCommand(bool on) const override;

    using OutputChange = RgbOutputChange;
    // Takes the colour and the mode given into the item, then sends an
    // RGB_UPDATE_OUTPUT from the item's fields.
    void sendOnOffCommand(const OutputChange& change = {});
    // RGB_UPDATE_COLOR for one slot (0 to 11) with the item's count. The
    // item's own slot is not changed here: the dialog changes its master's.
    void sendColorSlot(int index, std::uint32_t color) const;
    // SET_SENSOR: choosing a sensor activates the link and keeps the timeout.
    void sendSetSensorCommand(const SensorChange& change) const;
    void sendSetKey(std::int64_t keyId) const;

    // A tap toggles with the colour and mode kept; a long press sends
    // nothing (the dialog asks for the state when it opens).
    void onClick(QObject* context) override;

    std::uint32_t color = kOpaqueWhite;
    bool multiColor = false;
    RgbColors colors;
    RgbSensor sensor;

protected:
    // "st", "r", "g", "b", "keyId", "byKey", "swt", "cn", "colors", "mode",
    // "sen", in that order.
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
