#pragma once
// Two small choosers of the lighting dialogs.
//
// ItemSelectorDialog: one item of a building out of candidates, region by
// region: a drop-down of the regions that hold a candidate (the first of
// them selected), over the list of that region's candidates. A press closes
// the selector, then calls onSelect with the item. With no candidate in any
// region of the building the drop-down and the list are empty.
//
// ItemViewSelectorDialog: the picture an outlet is drawn with, stored per
// building in the display settings under the item's id; reset removes the
// entry. Each press stores, closes, then calls onChanged.
#include "model/item_types.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace mahal {

class Building;
class Item;
class Region;
class Session;

// Stores view as the item's picture in the building's display settings; none
// removes the item's entry. Saves the settings.
void storeItemView(Building& building, std::int64_t itemId, std::optional<ItemViews> view);
// An item picture: the artwork when it is there, else a drawn stand-in.
QPixmap itemViewPixmap(ItemViews view, bool on, int side);

class ItemSelectorDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kChoiceHeight = 50;
    // min(0.5 × window width, 400) × min(0.8 × window height, 800).
    static QSize dialogSize(QSize window);

    ItemSelectorDialog(Building& building, const QString& title, std::function<void(Item&)> onSelect,
                       std::vector<std::shared_ptr<Item>> candidates);

    // The regions offered, in the building's order, and the one selected.
    const std::vector<std::shared_ptr<Region>>& regions() const { return regions_; }
    std::shared_ptr<Region> selectedRegion() const { return selected_.lock(); }
    QComboBox* regionBox() const { return box_; }
    // The selected region's candidates, in the candidates' order.
    const QList<QPushButton*>& choices() const { return choices_; }

    void selectRegion(int index);

private:
    void fill();

    std::function<void(Item&)> onSelect_;
    std::vector<std::weak_ptr<Item>> candidates_;
    std::vector<std::shared_ptr<Region>> regions_;
    std::weak_ptr<Region> selected_;
    QComboBox* box_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<QPushButton*> choices_;
};

class ItemViewSelectorDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static QSize dialogSize(QSize window);  // 400 × 500

    // The item's building is found again in session's user when a picture is chosen.
    ItemViewSelectorDialog(const Session& session, const std::shared_ptr<Item>& item, std::function<void()> onChanged);

    // One button per picture, in the pictures' order, and the reset button.
    const QList<QPushButton*>& pictures() const { return pictures_; }
    QPushButton* resetButton() const { return reset_; }

    void choose(std::optional<ItemViews> view);

private:
    const Session& session_;
    std::int64_t itemId_;
    std::int64_t buildingId_;
    std::function<void()> onChanged_;
    QList<QPushButton*> pictures_;
    QPushButton* reset_ = nullptr;
};

}  // namespace mahal
