#pragma once
// The editor of an items action: the building's regions in a drop-down
// (the first chosen), and for the region's switchable items that are not
// shared into the building a tile each: a tick that adds the item switched
// off (and, cleared, removes it), and its three states off, on and toggle,
// which answer only while it is ticked. Entries of other regions stay.
// Done shows while the action holds an entry.
#include "model/scenarios/actions/then_items.h"
#include "ui/scenarios/actions/action_dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QScrollArea;

namespace mahal {

class Item;

class ItemsThenTile : public QWidget {
    Q_OBJECT
public:
    // sideBySide: the tick and name beside the states, else above them.
    ItemsThenTile(const Item& item, bool sideBySide, QWidget* parent);
    std::int64_t itemId() const { return itemId_; }
    QCheckBox* tick() const { return tick_; }
    QLabel* name() const { return name_; }
    // Off, on, toggle.
    QPushButton* state(int st) const { return states_.at(std::size_t(st)); }
    bool sideBySide() const { return sideBySide_; }
    // Shows the entry (none: unticked).
    void show(const ThenItem* entry);

Q_SIGNALS:
    void ticked(bool on);
    void stateChosen(std::int64_t st);

private:
    std::int64_t itemId_;
    bool sideBySide_;
    QCheckBox* tick_;
    QLabel* name_;
    std::array<QPushButton*, 3> states_{};
};

class ItemsThenDialog : public ActionDialog {
    Q_OBJECT
public:
    ItemsThenDialog(ShellContext& ctx, std::shared_ptr<ThenItems> action, const Building& building, ActionSaved done);

    // min(width, 500) × min(0.8 × height, 800).
    static QSize dialogSize(QSize window);
    // From this window width the tiles lay their parts side by side.
    static constexpr int kSideBySideFrom = 800;

    const ThenItems& working() const { return work_; }
    std::int64_t selectedRegion() const { return region_; }
    QComboBox* regions() const { return regions_; }
    // The listed items' tiles, in the building's order.
    const std::vector<ItemsThenTile*>& tiles() const { return tiles_; }
    // Shown in place of the list when there is nothing to list.
    QLabel* emptyText() const { return empty_; }
    QPushButton* doneButton() const { return done_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void listItems();
    void refresh();
    ThenItem* entry(std::int64_t itemId);

    std::shared_ptr<ThenItems> action_;
    ThenItems work_;
    ActionSaved saved_;
    std::int64_t region_ = 0;
    bool sideBySide_ = false;
    QComboBox* regions_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* empty_ = nullptr;
    std::vector<ItemsThenTile*> tiles_;
    QPushButton* done_ = nullptr;
};

// The items an items action may switch in a region: switchable, not shared
// into the building, in the building's order.
std::vector<Item*> switchableItems(const Building& building, std::int64_t regionId);

}  // namespace mahal
