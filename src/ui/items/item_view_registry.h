#pragma once
// The screens of the device families: for each item kind, how its main
// view, its tile and its dialog are made. A family registers, beside its
// views, in "<family>_views.cpp" under src/ui/items/, with
// MAHAL_ITEM_VIEWS:
//
//     MAHAL_ITEM_VIEWS(dimmer) {
//         registry.add({.family = "dimmer", .kinds = {ItemTypes::DIM_LIGHT}, .view = ..., .thumbnail = ...});
//     }
//
// The build finds every "*_views.cpp" under src/ui/items/ and calls each
// registration once, when the table is first used. The model knows nothing
// of this table: an item only says its kind.

#include "model/item_types.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace mahal {

class Item;

class ItemViewRegistry {
public:
    // A view of item under parent. Views hold the item weakly: a view whose
    // item is gone (a synchronisation replaced the tree) shows nothing more
    // and sends nothing.
    using Factory = std::function<QWidget*(const std::shared_ptr<Item>& item, QWidget* parent)>;

    struct Views {
        QString family;
        std::vector<ItemTypes> kinds;
        Factory view;       // the item's main control
        Factory thumbnail;  // its tile
        Factory dialog;     // its settings; none while the family has no dialog
    };

    static ItemViewRegistry& instance();
    ItemViewRegistry() = default;
    ItemViewRegistry(const ItemViewRegistry&) = delete;
    ItemViewRegistry& operator=(const ItemViewRegistry&) = delete;

    // Throws std::logic_error for a kind that has views already.
    void add(Views views);
    void remove(const QString& family);
    const Views* viewsOf(ItemTypes kind) const;

    // Null when the item's kind has no such view (or the item none).
    QWidget* makeView(const std::shared_ptr<Item>& item, QWidget* parent) const;
    QWidget* makeThumbnail(const std::shared_ptr<Item>& item, QWidget* parent) const;
    QWidget* makeDialog(const std::shared_ptr<Item>& item, QWidget* parent) const;

private:
    QWidget* make(Factory Views::*which, const std::shared_ptr<Item>& item, QWidget* parent) const;
    std::vector<Views> entries_;
};

// Called once for every family's views in the build (see above).
void registerBuiltInItemViews(ItemViewRegistry& registry);

}  // namespace mahal

// Written at file scope; the body sees namespace mahal and the table as
// "registry".
#define MAHAL_ITEM_VIEWS(name) \
    namespace mahal::item_views { \
    void name(ItemViewRegistry& registry); \
    } \
    void mahal::item_views::name(ItemViewRegistry& registry)
