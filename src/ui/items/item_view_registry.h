#pragma once
// The screens of the device families: for each item kind, its family's
// view and dialog. A family registers, beside its views, in
// "<family>_views.cpp" under src/ui/items/, with MAHAL_ITEM_VIEWS:
//
//     MAHAL_ITEM_VIEWS(dimmer) {
//         registry.add({.family = "dimmer", .kinds = {ItemTypes::DIM_LIGHT}, .view = childOf<DimmerView, Dimmer>()});
//     }
//
// The table wraps a new family view in the item's frames: its tile
// (ItemThumbnailView) and its main view (ItemMainView, whose gestures call
// the item and then open the family's dialog where it has one). The shell
// owns the table and fills it once, when it is made: the build finds every
// "*_views.cpp" under src/ui/items/ and registerBuiltInItemViews calls each
// registration on the table it is handed. The table holds the shell's
// context it was made with and hands it to every view and dialog it makes.
// The model knows nothing of this table: an item only says its kind.

#include "model/item_types.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QWidget;

namespace mahal {

class Item;
class ItemGroup;
class ItemViewChild;
struct ShellContext;

class ItemViewRegistry {
public:
    // A new family view of item; null when the item is not of the family.
    using ChildFactory = std::function<ItemViewChild*(ShellContext& ctx, const std::shared_ptr<Item>& item)>;
    // Opens the family's dialog for item, for owner (openDialog).
    using DialogOpener = std::function<void(ShellContext& ctx, const std::shared_ptr<Item>& item, QWidget* owner)>;
    // Opens the family's dialog for a whole group (ItemGroup::dialogKind).
    using GroupDialogOpener =
        std::function<void(ShellContext& ctx, const std::shared_ptr<ItemGroup>& group, QWidget* owner)>;

    struct Views {
        QString family{};
        std::vector<ItemTypes> kinds{};
        ChildFactory view{};
        bool mainView = true;      // false: a tile only; where main views are shown, the empty box
        DialogOpener dialog = {};  // none while the family has no dialog
        bool dialogOnTap = false;  // opened after a tap rather than a long press
        GroupDialogOpener groupDialog = {};  // the family's dialog for a group led by its kind
        bool dialogOnBoth = false;  // opened after a tap and after a long press alike
        ChildFactory tileView = {};  // the tile's own view, where it differs from the main view's
    };

    // Empty; the views and dialogs it makes are handed context, which
    // outlives the table.
    explicit ItemViewRegistry(ShellContext& context) : context_(context) {}
    ItemViewRegistry(const ItemViewRegistry&) = delete;
    ItemViewRegistry& operator=(const ItemViewRegistry&) = delete;

    ShellContext& context() const { return context_; }

    // Throws std::logic_error for a kind that has views already.
    void add(Views views);
    void remove(const QString& family);
    const Views* viewsOf(ItemTypes kind) const;

    // The item's main view: an ItemMainView, the empty box for a family
    // without one, or null when no family has views for the item's kind.
    QWidget* makeView(const std::shared_ptr<Item>& item, QWidget* parent) const;
    // Its tile (ItemThumbnailView), or null.
    QWidget* makeThumbnail(const std::shared_ptr<Item>& item, QWidget* parent) const;
    // Opens the family's dialog; false when it has none.
    bool openDialog(const std::shared_ptr<Item>& item, QWidget* owner) const;
    // Opens the dialog of the group's kind (its first member's); false when
    // that family has no group dialog or the group has no members.
    bool openGroupDialog(const std::shared_ptr<ItemGroup>& group, QWidget* owner) const;

private:
    const Views* viewsOf(const std::shared_ptr<Item>& item) const;
    ShellContext& context_;
    std::vector<Views> entries_;
};

// The usual view factory: V made on the item when it is a T, with the
// shell's context first where V takes it.
template <typename V, typename T>
ItemViewRegistry::ChildFactory childOf() {
    return [](ShellContext& ctx, const std::shared_ptr<Item>& item) -> ItemViewChild* {
        auto typed = std::dynamic_pointer_cast<T>(item);
        if (!typed) return nullptr;
        if constexpr (std::is_constructible_v<V, ShellContext&, const std::shared_ptr<T>&>)
            return new V(ctx, typed);
        else
            return new V(typed);
    };
}

// The usual dialog opener: open on the item as a T (null when it is not
// one), with the shell's context first where open takes it.
template <typename T, auto open>
ItemViewRegistry::DialogOpener dialogOf() {
    return [](ShellContext& ctx, const std::shared_ptr<Item>& item, QWidget* owner) {
        if constexpr (std::is_invocable_v<decltype(open), ShellContext&, QWidget*, std::shared_ptr<T>>)
            open(ctx, owner, std::dynamic_pointer_cast<T>(item));
        else
            open(owner, std::dynamic_pointer_cast<T>(item));
    };
}

// Fills registry with every family's views in the build (see above); the
// shell calls it once on the table it makes.
void registerBuiltInItemViews(ItemViewRegistry& registry);

}  // namespace mahal

// Written at file scope; the body sees namespace mahal and the table as
// "registry" (its context: registry.context()).
#define MAHAL_ITEM_VIEWS(name) \
    namespace mahal::item_views { \
    void name(ItemViewRegistry& registry); \
    } \
    void mahal::item_views::name(ItemViewRegistry& registry)
