#pragma once
// The tile and main view of a thermostat: a row for each quantity the
// sensor has (temperature above humidity), sharing the height; each row the
// quantity's picture and the value with one decimal, left to right. A
// sensor with neither shows the combined picture alone.
#include "ui/items/item_view_child.h"

namespace mahal {

class Thermostat;

class ThermostatView : public ItemViewChild {
    Q_OBJECT
public:
    explicit ThermostatView(const std::shared_ptr<Thermostat>& thermostat, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;
    // The rows shown, top to bottom: the picture and the value text.
    std::vector<std::pair<ImagesList, QString>> rows() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<Thermostat> thermostat_;
};

}  // namespace mahal
