/*
 * Finds the family registered for an item's kind and builds its framed views or opens its dialogs.
 * Lookup walks entries_ in order, and add refuses a kind another entry holds, so one family at
 * most answers for a kind. The building and opening calls give null or false when the family lacks
 * what was asked for, and callers must expect that. Dialogs are opened for
 * DialogStack::lastingOwner of the widget passed in, not for the widget itself.
 */
#include "ui/items/item_view_registry.h"

#include "core/log/categories.h"
#include "model/item.h"
#include "model/item_group.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"

#include <algorithm>
#include <stdexcept>

namespace mahal {

void ItemViewRegistry::add(Views views) {
    // The kinds are compared with the entries before anything is stored, so a throw leaves the
    // table as it was.
    for (const Views& e : entries_)
        for (ItemTypes k : views.kinds)
            if (std::find(e.kinds.begin(), e.kinds.end(), k) != e.kinds.end())
                throw std::logic_error(std::string("kind ") + itemTypesName(k) + " has two view families: " +
                                       e.family.toStdString() + " and " + views.family.toStdString());
    entries_.push_back(std::move(views));
}

void ItemViewRegistry::remove(const QString& family) {
    std::erase_if(entries_, [&](const Views& v) { return v.family == family; });
}

// The pointer goes into entries_, so it must not be kept across an add or remove.
const ItemViewRegistry::Views* ItemViewRegistry::viewsOf(ItemTypes kind) const {
    for (const Views& e : entries_)
        if (std::find(e.kinds.begin(), e.kinds.end(), kind) != e.kinds.end()) return &e;
    return nullptr;
}

const ItemViewRegistry::Views* ItemViewRegistry::viewsOf(const std::shared_ptr<Item>& item) const {
    if (!item) return nullptr;
    const auto kind = item->kind();
    return kind ? viewsOf(*kind) : nullptr;
}

QWidget* ItemViewRegistry::makeView(const std::shared_ptr<Item>& item, QWidget* parent) const {
    const Views* views = viewsOf(item);
    if (!views || !views->view) return nullptr;
    if (!views->mainView) {
        auto* empty = new QWidget(parent);  // no action, nothing drawn
        empty->setObjectName(QStringLiteral("emptyItemView"));
        return empty;
    }
    ItemViewChild* child = views->view(context_, item);
    // A factory gives null for an item that is not of its type; no frame is made around nothing.
    if (!child) return nullptr;
    ItemMainView::Gestures gestures;
    if (views->dialog) {
        // A view is built again with its tile or pop-up at the building's
        // reports: the dialog it opens belongs to what holds the view.
        auto open = [ctx = &context_, opener = views->dialog, weak = std::weak_ptr<Item>(item)](QWidget* view) {
            // The item is held weakly, so a gesture after it has gone opens no dialog. The opener
            // is a copy, because views points into a table that may change while the view lives.
            if (auto it = weak.lock()) opener(*ctx, it, DialogStack::lastingOwner(view));
        };
        (views->dialogOnTap ? gestures.afterTap : gestures.afterLongPress) = open;
        // Overrides the choice above: with dialogOnBoth set, dialogOnTap no longer matters.
        if (views->dialogOnBoth) gestures.afterTap = gestures.afterLongPress = open;
    }
    return new ItemMainView(item, child, std::move(gestures), parent);
}

QWidget* ItemViewRegistry::makeThumbnail(const std::shared_ptr<Item>& item, QWidget* parent) const {
    const Views* views = viewsOf(item);
    if (!views || !views->view) return nullptr;
    ItemViewChild* child = views->tileView ? views->tileView(context_, item) : views->view(context_, item);
    return child ? new ItemThumbnailView(item, child, parent) : nullptr;
}

bool ItemViewRegistry::openDialog(const std::shared_ptr<Item>& item, QWidget* owner) const {
    const Views* views = viewsOf(item);
    if (!views || !views->dialog) return false;
    views->dialog(context_, item, DialogStack::lastingOwner(owner));
    return true;
}

bool ItemViewRegistry::openGroupDialog(const std::shared_ptr<ItemGroup>& group, QWidget* owner) const {
    if (!group) return false;
    std::optional<ItemTypes> kind;
    try {
        // A throw while the group works out its kind is logged and answered like a family without
        // a group dialog.
        kind = group->dialogKind();
    } catch (const std::exception& e) {
        qCWarning(lcUiItems) << "group" << group->id << ":" << e.what();
        return false;
    }
    const Views* views = kind ? viewsOf(*kind) : nullptr;
    if (!views || !views->groupDialog) return false;
    views->groupDialog(context_, group, DialogStack::lastingOwner(owner));
    return true;
}

}  // namespace mahal
