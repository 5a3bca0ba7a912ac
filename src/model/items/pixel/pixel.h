#pragma once
// An addressable LED strip with its rows and program folder on the board.

#include "model/items/device_item.h"

#include <vector>

namespace mahal {

enum class PixelType { rgb, dim, relay, singleColor };

class Pixel : public DeviceItem {
public:
    // Throws ModelError when "type" names no pixel type or "devices" is not
    // a list.
    explicit Pixel(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::Pixel; }

    QString programFolder;  // "/0:/Pixel_<id>/"
    bool single = false;    // "type" "single"
    PixelType pixelType = PixelType::rgb;
    std::vector<Json> rows;
};

}  // namespace mahal
