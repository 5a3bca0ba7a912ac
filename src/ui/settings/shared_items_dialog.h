#pragma once
// The item sharing screen of a building, opened from the feature menu: one
// tab lists the items shared into the building and starts receiving
// (ShareItemAddDialog), the other lists the building's items shared out and
// its open offer with the offer's code, or the card that makes one
// (ShareItemItemSelectorDialog). It follows ItemShareController and the
// user's buildings: a withdrawn or new offer and a synchronisation show at
// once. The building is held by id (a synchronisation replaces the tree);
// when it is gone the dialog closes.
//
//     openDialog<SharedItemsDialog>(owner, ctx, controller, building.id);
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/settings/share_parts.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QFrame;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace mahal {

class Building;
class Item;
class ItemShareController;
class ItemViewRegistry;
class Session;
struct SharedItem;
struct ShellContext;
class UserMessages;

namespace share_ui {
// Opens the feature menu's sharing entry on SharedItemsDialog, for the
// controller while it lives.
void installSharedItemsOpener(ShellContext& ctx, ItemShareController& controller);
}  // namespace share_ui

class SharedItemsDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kTileSide = share_ui::kTileSide;

    SharedItemsDialog(ShellContext& ctx, ItemShareController& controller, std::int64_t buildingId);

    QTabBar* tabs() const { return tabs_; }
    QStackedWidget* pages() const { return pages_; }
    std::int64_t buildingId() const { return buildingId_; }

    // Builds both tabs again from the building and the offers.
    void rebuild();

private:
    QWidget* receivedWidget(Building& building, QWidget* parent);
    QWidget* sharedWidget(Building& building, QWidget* parent);
    QWidget* sharedItemView(Building& building, const SharedItem& shared, QWidget* parent);
    QWidget* pendingShareItemView(const std::shared_ptr<Item>& item, QWidget* parent);

    const Session& session_;
    UserMessages& messages_;
    ItemViewRegistry& views_;
    QPointer<ItemShareController> controller_;
    std::int64_t buildingId_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QScrollArea* receivedScroll_ = nullptr;
    QScrollArea* sharedScroll_ = nullptr;
};

}  // namespace mahal
