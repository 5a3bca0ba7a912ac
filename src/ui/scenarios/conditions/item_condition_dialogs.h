#pragma once
// The editors of a trigger or condition on the on/off state of one item:
// any switchable item (ItemConditionDialog), a key (KeyConditionDialog) or
// a digital input (InputConditionDialog). A drop-down of regions over the
// tiles of the selected region's items; ticking a tile chooses its item
// (a chosen item is replaced, never unchosen) and its switch sets the
// state. The item editor's Done shows once an item is chosen; the key and
// input editors' always.
#include "ui/scenarios/conditions/condition_dialog.h"

#include <QList>

class QComboBox;

namespace mahal {

class Region;

class OnOffConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    enum class Kind { Item, Key, Input };

    // min(0.5 × window width, 400) × min(0.8 × window height, 800).
    static QSize dialogSize(QSize window);

    Kind kind() const { return kind_; }
    const std::vector<std::shared_ptr<Region>>& regions() const { return regions_; }
    std::shared_ptr<Region> selectedRegion() const { return selected_.lock(); }
    QComboBox* regionBox() const { return box_; }
    // The selected region's tiles, in the building's order, and their items.
    const QList<ConditionTile>& tiles() const { return tiles_; }
    std::vector<std::int64_t> tileItems() const { return tileItems_; }
    NotChangeInCertainTimeWidget* notChangeRow() const { return notChange_; }

    void selectRegion(int index);

protected:
    OnOffConditionDialog(ShellContext& ctx, Kind kind, const Tr& title, std::shared_ptr<SmartScenarioCondition> record,
                         OnSave onSave, Building& building, bool trigger);

private:
    bool offered(const Item& item) const;
    std::int64_t chosenId() const;
    void setChosenId(std::int64_t id);
    bool stateOn() const;
    void setStateOn(bool on);
    void rebuild();

    Kind kind_;
    std::vector<std::shared_ptr<Region>> regions_;
    std::weak_ptr<Region> selected_;
    QComboBox* box_ = nullptr;
    QList<ConditionTile> tiles_;
    std::vector<std::int64_t> tileItems_;
    NotChangeInCertainTimeWidget* notChange_ = nullptr;
};

class ItemConditionDialog : public OnOffConditionDialog {
    Q_OBJECT
public:
    ItemConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                        Building& building, bool trigger);
};

class KeyConditionDialog : public OnOffConditionDialog {
    Q_OBJECT
public:
    KeyConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                       Building& building, bool trigger = false);
};

class InputConditionDialog : public OnOffConditionDialog {
    Q_OBJECT
public:
    InputConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                         Building& building, bool trigger = false);
};

}  // namespace mahal
