#pragma once
// The amplifier's view, on its tile and in its main view: on for every
// state but 0.
#include "ui/items/item_view_child.h"

namespace mahal {

class AudioPower;

class AudioPowerView : public ItemViewChild {
    Q_OBJECT
public:
    explicit AudioPowerView(const std::shared_ptr<AudioPower>& item, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;

private:
    std::weak_ptr<AudioPower> item_;
};

}  // namespace mahal
