#pragma once
// The device families of the model. A family registers, beside its item
// class, the item kinds it serves, how its item class is made from a generic
// item, and the board replies it takes; nothing central names a family.
//
// A family's registration lives in "<family>_family.cpp" beside its class
// and is one function, written with MAHAL_FAMILY:
//
//     MAHAL_FAMILY(dimmer) {
//         registry.add({.name = "dimmer", .kinds = {ItemTypes::DIM_LIGHT}, .make = makeItem<Dimmer>});
//     }
//
// The build finds every "*_family.cpp" under src/model/items/ and calls each
// registration once, when the registry is made.

#include "model/item_types.h"
#include "model/reply_routes.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Item;
class Session;

class FamilyRegistry {
public:
    // The family's item made from the generic item; null drops the item
    // without a word (a deprecated kind). A throw drops it with a log line.
    using Factory = std::function<std::shared_ptr<Item>(const Item&)>;

    // A board reply the family takes, routed through the reply table.
    struct ReplyRoute {
        std::vector<CommandTypes> types;
        ReplyRoutes::Handler handler;
        ReplyRoutes::From from = ReplyRoutes::From::AnyBoard;
    };

    struct Family {
        QString name;
        std::vector<ItemTypes> kinds;
        Factory make;
        std::vector<ReplyRoute> replies = {};
    };

    // Every family of the build, their replies routed through routes; the
    // items made belong to session.
    FamilyRegistry(Session& session, ReplyRoutes& routes);


    Session& session() const { return session_; }
    FamilyRegistry(const FamilyRegistry&) = delete;
    FamilyRegistry& operator=(const FamilyRegistry&) = delete;

    // Throws std::logic_error for a kind another family serves already or
    // a name already taken.
    void add(Family family);
    // Takes a family out with its reply routes (tests).
    void remove(const QString& name);

    // The family of kind, or null.
    const Family* familyOf(ItemTypes kind) const;
    std::vector<QString> names() const;

    // The family's item for kind, of the registry's session; null when the
    // family drops it or no family serves the kind (logged). Throws where
    // the family's class refuses the item.
    std::shared_ptr<Item> make(ItemTypes kind, const Item& item) const;

private:
    struct Entry {
        Family family;
        std::vector<ReplyRoutes::Subscription> routes;
    };
    void index();

    Session& session_;
    ReplyRoutes& routes_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::array<const Family*, kItemTypesCount> byKind_{};  // every item made looks here
};

// The usual factory: T made from the generic item.
template <typename T>
std::shared_ptr<Item> makeItem(const Item& item) {
    return std::make_shared<T>(item);
}

// Called once for every family of the build (see above).
void registerBuiltInFamilies(FamilyRegistry& registry);

}  // namespace mahal

// Written at file scope; the body sees namespace mahal and the registry as
// "registry".
#define MAHAL_FAMILY(name) \
    namespace mahal::families { \
    void name(FamilyRegistry& registry); \
    } \
    void mahal::families::name(FamilyRegistry& registry)
