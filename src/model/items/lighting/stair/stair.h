#pragma once
// The lighting of a staircase on pixel outputs of a board. Its options name
// the start and end sensors, the first output, the number of steps and the
// pixel devices; the board lights the steps from the sensors (smart
// control, with presence and absence values, the timings and one of the
// board's built-in effects) or switches the output like a plain light.
//
// It talks to the board with the pixel strip's two output telegrams and
// has no programs: the configuration telegram always carries empty program
// ids and program mode off. The fields change only when the board reports.
//
// Reports are guarded: a value of the wrong type among the state keys
// drops the rest of the packet, without a redraw. An effect outside the
// twenty and a non-integer effect count are skipped on their own.

#include "model/items/device_item.h"
#include "model/items/pixel/pixel_output_state.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {

// In the board's order; the option "type" names one by its name.
enum class StairType { rgb, dim, relay, single };

inline constexpr StairType kStairTypes[] = {StairType::rgb, StairType::dim, StairType::relay, StairType::single};
// "rgb", "dim", "relay", "single".
QString stairTypeName(StairType type);
// "RGB", "دیمر", "رله ای", "تک رنگ".
QString stairTypeTitle(StairType type);
std::optional<StairType> stairTypeNamed(const QString& name);

inline constexpr int kStairEffects = 20;
// "افکت 1" .. "افکت 20" for the positions 0..19.
QString stairEffectTitle(int position);

// What a configuration telegram changes; the values not given keep the
// item's. Colours are 32-bit ARGB; the effect is its position 0..19.
struct StairConfigChange {
    std::optional<std::int64_t> sensorState{}, stepDelay{}, timeout{}, deactive{}, onBr{}, offBr{};
    std::optional<std::uint32_t> onColor{}, offColor{};
    std::optional<int> effect{};
};

// The output's state and settings (st, br, colour, the smart-control
// values, effect and effectsCount) come from PixelOutputState.
class Stair : public DeviceItem, public PixelOutputState {
public:
    // Throws ModelError when the options' "type" names no stair type.
    explicit Stair(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::STAIR; }

    // "start", "end", "type", "on", "count", "color_sequence" ("rgb" when
    // missing) and "devices" (compact, empty without a list); none without
    // an options map.
    std::optional<Json> generateOptions() override;

    // PIXEL_UPDATE_OUTPUT; a given brightness or colour switches on.
    void sendOnOffCommand(std::optional<std::int64_t> st = std::nullopt, std::optional<std::int64_t> br = std::nullopt,
                          std::optional<std::uint32_t> color = std::nullopt) const;
    // PIXEL_CONFIG_OUTPUT with the whole configuration and the current state.
    void sendConfigOutputCommand(const StairConfigChange& change = {}) const;

    // The effects the dialog offers: the board's count, at most the twenty.
    int offeredEffects() const;

    void onClick(QObject* context) override;
    // Asks the whole state (the view then opens the dialog).
    void onLongClick(QObject* context) override;

    StairType type = StairType::dim;

protected:
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
