/*
 * Keeps the registered families and makes items through them. The constructor registers the
 * built-in families; add and remove change the entries and then rebuild the table by kind that
 * familyOf and make read.
 */
#include "model/items/family_registry.h"

#include "core/log/categories.h"
#include "model/item.h"

#include <stdexcept>

namespace mahal {

FamilyRegistry::FamilyRegistry(Session& session, ReplyRoutes& routes) : session_(session), routes_(routes) {
    registerBuiltInFamilies(*this);
}

void FamilyRegistry::add(Family family) {
    // Both clashes are checked before anything changes, so a throw leaves the registry as it was.
    for (const auto& e : entries_) {
        if (e->family.name == family.name)
            throw std::logic_error("family \"" + family.name.toStdString() + "\" is registered twice");
        for (ItemTypes k : family.kinds)
            if (std::find(e->family.kinds.begin(), e->family.kinds.end(), k) != e->family.kinds.end())
                throw std::logic_error(std::string("kind ") + itemTypesName(k) + " has two families: " +
                                       e->family.name.toStdString() + " and " + family.name.toStdString());
    }
    auto entry = std::make_unique<Entry>();
    // Must run before the move below, which empties the family's replies and name.
    for (const ReplyRoute& r : family.replies)
        entry->routes.push_back(routes_.subscribe(r.types, QStringLiteral("family ") + family.name, r.handler, r.from));
    entry->family = std::move(family);
    // Entries sit behind unique_ptr, so the table's pointers into them survive growth of the
    // vector.
    entries_.push_back(std::move(entry));
    index();
}

void FamilyRegistry::remove(const QString& name) {
    std::erase_if(entries_, [&](const auto& e) { return e->family.name == name; });
    // Until this runs, the table still points into the erased entry.
    index();
}

void FamilyRegistry::index() {
    byKind_.fill(nullptr);
    for (const auto& e : entries_)
        for (ItemTypes k : e->family.kinds) byKind_[static_cast<std::size_t>(k)] = &e->family;
}

const FamilyRegistry::Family* FamilyRegistry::familyOf(ItemTypes kind) const {
    const auto i = static_cast<std::size_t>(kind);
    return i < byKind_.size() ? byKind_[i] : nullptr;
}

std::vector<QString> FamilyRegistry::names() const {
    std::vector<QString> out;
    for (const auto& e : entries_) out.push_back(e->family.name);
    return out;
}

std::shared_ptr<Item> FamilyRegistry::make(ItemTypes kind, const Item& item) const {
    const Family* family = familyOf(kind);
    if (!family) {
        qCWarning(lcModelItems) << "item" << item.id << "dropped: no family serves" << itemTypesName(kind);
        return nullptr;
    }
    // A null from the factory, or no factory, drops the item without a log line.
    std::shared_ptr<Item> made = family->make ? family->make(item) : nullptr;
    if (made) made->session = &session_;
    return made;
}

}  // namespace mahal
