#pragma once
// The tile and main view of a temperature/humidity controller: at the
// leading side the quantity's picture over the fan, which turns while the
// output is on; at the other side, three times as wide, the measured value
// with one decimal and its unit in seven segments, in the status colour.
#include "ui/items/climate/climate_marks.h"
#include "ui/items/item_view_child.h"

namespace mahal {

class THControl;

class THControlView : public ItemViewChild {
    Q_OBJECT
public:
    explicit THControlView(const std::shared_ptr<THControl>& control, QWidget* parent = nullptr);
    void refresh() override;
    const TurningFan& fan() const { return fan_; }
    QString valueText() const;
    QColor valueColor() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<THControl> control_;
    TurningFan fan_;
};

}  // namespace mahal
