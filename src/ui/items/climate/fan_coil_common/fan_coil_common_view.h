#pragma once
// The tile and main view of every fan-coil unit: at the leading side the
// mode (a blue snowflake when cooling, else a yellow sun) over the fan,
// which turns while the unit runs; at the other side, three times as wide,
// the band's upper end with a degree sign in seven segments.
#include "ui/items/climate/climate_marks.h"
#include "ui/items/item_view_child.h"

namespace mahal {

class FanCoilCommonInterface;

class FanCoilCommonView : public ItemViewChild {
    Q_OBJECT
public:
    explicit FanCoilCommonView(const std::shared_ptr<FanCoilCommonInterface>& unit, QWidget* parent = nullptr);
    void refresh() override;
    const TurningFan& fan() const { return fan_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<FanCoilCommonInterface> unit_;
    TurningFan fan_;
};

}  // namespace mahal
