#pragma once
// Gives a region its own colour, or takes it away: sixteen colour buttons
// and a reset button. Each press changes the building's display settings
// (the colour stored under the region's id, or the entry removed), calls
// onChanged and closes the selector.
#include "ui/dialogs/base_dialog_structure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;

namespace mahal {

class Building;
class Region;
class Session;

// Stores colour (ARGB) as the region's colour in the building's display
// settings; none removes the region's entry. Saves the settings.
void storeRegionColor(Building& building, std::int64_t regionId, std::optional<std::uint32_t> colour);

class RegionColorSelector : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static QSize dialogSize(QSize window);  // 400 × 500

    // The building is found again in session's user when a colour is chosen.
    RegionColorSelector(const Session& session, const std::shared_ptr<Region>& region, Building& building,
                        std::function<void()> onChanged);

    // The colour buttons, in the palette's order, and the reset button.
    const QList<QPushButton*>& colorButtons() const { return colors_; }
    QPushButton* resetButton() const { return reset_; }

    void choose(std::optional<std::uint32_t> colour);

private:
    const Session& session_;
    std::weak_ptr<Region> region_;
    std::int64_t regionId_;
    std::int64_t buildingId_;
    std::function<void()> onChanged_;
    QList<QPushButton*> colors_;
    QPushButton* reset_ = nullptr;
};

}  // namespace mahal
