#pragma once
// The picture of a remote or of a device kind of the brand database, by its
// icon number (a remote's "viewType"): 1 TV to 19 RFRemote, any other
// number the plain remote.
#include "ui/images/images_list.h"

#include <QString>

#include <cstdint>

namespace mahal {

class RemoteIcon {
public:
    explicit RemoteIcon(std::int64_t number) : number_(number) {}
    ImagesList image() const;
    // "assets/images/<name>.png"
    QString getImage() const { return imagePath(image()); }

private:
    std::int64_t number_;
};

inline ImagesList RemoteIcon::image() const {
    using I = ImagesList;
    static constexpr I kTable[] = {I::TV,         I::TVBox,     I::Projector,  I::DVDPlayer,      I::DiscPlayer,
                                   I::Remote,     I::HomeTheater, I::SoundBar, I::AirConditioner, I::TableLamp,
                                   I::DeskLamp,   I::Chandelier, I::Socket,    I::Switch,         I::FanStand,
                                   I::Garage,     I::Curtain_H_5, I::Curtain_V_4, I::RFRemote};
    return number_ >= 1 && number_ <= 19 ? kTable[number_ - 1] : I::Remote;
}

}  // namespace mahal
