#pragma once
// A touch-key panel; its options are read a second after it is made.

#include "model/items/device_item.h"

#include <memory>

class QTimer;

namespace mahal {

struct TouchKeyType;

// The functions of a touch key; a TouchKeyType's key_1 ... key_8 index it.
enum class TouchKeyFunction { NoFunction, Toggle, Scene, DimInc, DimDec, RedInc, RedDec, GreenInc, GreenDec,
                              BlueInc, BlueDec, Pump, Speed, Close, Stop, Open };
inline constexpr int kTouchKeyFunctionCount = 16;

class TouchKeyToggle : public DeviceItem {
public:
    explicit TouchKeyToggle(const Item& item);
    ~TouchKeyToggle() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::TouchKeyToggle; }

    // Reads "touch_key_type_id" from the options.
    void fillOptions();
    // The logged-in user's type named by the option; none on failure.
    const TouchKeyType* getTouchKeyType() const;

    std::int64_t touchKeyTypeId = 0;
    bool optionsFilled = false;

private:
    std::unique_ptr<QTimer> fillTimer_;
};

}  // namespace mahal
