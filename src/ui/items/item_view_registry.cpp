#include "ui/items/item_view_registry.h"

#include "model/item.h"

#include <algorithm>
#include <stdexcept>

namespace mahal {

ItemViewRegistry& ItemViewRegistry::instance() {
    static ItemViewRegistry* registry = [] {
        auto* r = new ItemViewRegistry();  // lives for the process
        registerBuiltInItemViews(*r);
        return r;
    }();
    return *registry;
}

void ItemViewRegistry::add(Views views) {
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

const ItemViewRegistry::Views* ItemViewRegistry::viewsOf(ItemTypes kind) const {
    for (const Views& e : entries_)
        if (std::find(e.kinds.begin(), e.kinds.end(), kind) != e.kinds.end()) return &e;
    return nullptr;
}

QWidget* ItemViewRegistry::make(Factory Views::*which, const std::shared_ptr<Item>& item, QWidget* parent) const {
    if (!item) return nullptr;
    const auto kind = item->kind();
    if (!kind) return nullptr;
    const Views* views = viewsOf(*kind);
    if (!views || !(views->*which)) return nullptr;
    return (views->*which)(item, parent);
}

QWidget* ItemViewRegistry::makeView(const std::shared_ptr<Item>& item, QWidget* parent) const {
    return make(&Views::view, item, parent);
}

QWidget* ItemViewRegistry::makeThumbnail(const std::shared_ptr<Item>& item, QWidget* parent) const {
    return make(&Views::thumbnail, item, parent);
}

QWidget* ItemViewRegistry::makeDialog(const std::shared_ptr<Item>& item, QWidget* parent) const {
    return make(&Views::dialog, item, parent);
}

}  // namespace mahal
