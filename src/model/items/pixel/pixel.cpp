#include "model/items/pixel/pixel.h"

#include "core/json.h"
#include "model/model_error.h"

namespace mahal {

Pixel::Pixel(const Item& item) : DeviceItem(item) {
    programFolder = QStringLiteral("/0:/Pixel_") + QString::number(id) + QLatin1Char('/');
    const Json type = option("type");
    if (!type.is_null()) {
        const std::string name = type.is_string() ? type.get<std::string>() : type.dump();
        if (name == "single") single = true;
        else if (name == "rgb") pixelType = PixelType::rgb;
        else if (name == "dim") pixelType = PixelType::dim;
        else if (name == "relay") pixelType = PixelType::relay;
        else if (name == "singleColor") pixelType = PixelType::singleColor;
        else throw ModelError("pixel " + std::to_string(id) + ": unknown type " + name);
    }
    const Json devices = option("devices");
    if (!devices.is_null()) {
        if (!devices.is_array()) throw ModelError("pixel " + std::to_string(id) + ": \"devices\" is not a list");
        rows.assign(devices.begin(), devices.end());
    }
}

}  // namespace mahal
