/*
 * Makes users, buildings, floors, regions and items in memory, and a plan source that answers
 * without a server. The add helpers put what they make into the building they are given and return
 * it, so a test can start from fixtureHome() and add to its first building. Floors, regions and
 * items are tied by plain ids, which nothing here checks: an id must be new, and a region's floor
 * must be given by the id it was added with.
 */
#pragma once
// A user whose building has floors, regions and items, for the building
// page's tests and renders.
#include "../ui/dashboard_support.h"

#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/scenarios/scenario.h"
#include "ui/files/building_background.h"

#include <QImage>

namespace mahal::test {

// Filled by position in the tests, so the order of the fields matters. {14, 2, name} is an allowed
// region at 0.1, 0.1; x and y are shares of the plan's width and height, not pixels.
struct RegionSpec {
    std::int64_t id;
    std::int64_t floor;
    QString name;
    bool allowed = true;
    double x = 0.1, y = 0.1;
};

inline std::shared_ptr<Floor> addFloor(Building& b, std::int64_t id, const QString& name, const QString& image = {}) {
    auto f = std::make_shared<Floor>();
    f->id = id;
    f->building_id = b.id;
    f->name = name;
    f->image = image;
    b.floors.push_back(f);
    return f;
}

inline std::shared_ptr<Region> addRegion(Building& b, const RegionSpec& s) {
    auto r = std::make_shared<Region>();
    r->id = s.id;
    r->floor_id = s.floor;
    r->name = s.name;
    r->allowed = s.allowed;
    r->x = s.x;
    r->y = s.y;
    b.regions.push_back(r);
    return r;
}

// An item of a family in a region, on the building's main board.
inline std::shared_ptr<Item> addItem(Building& b, ItemTypes kind, std::int64_t id, std::int64_t region,
                                     const QString& name, Json options = Json::object()) {
    // The plain item carries the common fields; the registry makes the family's own item from it.
    // When it makes none, the building stays as it was and null is returned.
    Item generic;
    generic.id = id;
    generic.building_id = b.id;
    generic.region_id = region;
    generic.device_id = b.device_id;
    generic.storedName = name;
    generic.options = std::make_shared<Json>(std::move(options));
    auto item = test::parts().families->make(kind, generic);
    if (item) b.items.push_back(item);
    return item;
}

// A plan picture of a size, without the account server.
class FixedPlan : public BuildingBackgroundIO {
public:
    // The size is what the tests reckon the points' places from, whatever size the page asks for.
    explicit FixedPlan(QSize size) : size_(size) {}
    // Calls done before returning, so a page has its plan while it is still opening and no test
    // needs to wait for it.
    void getImage(const QString& name, std::int64_t floorId, QSize, std::function<void(QImage)> done) override {
        // Kept as name|floor: "plan-1.png|1", or "|2" for a floor without a picture.
        asked << QStringLiteral("%1|%2").arg(name).arg(floorId);
        QImage img(size_, QImage::Format_ARGB32);
        img.fill(QColor(0x30, 0x40, 0x50));
        done(img);
    }
    QStringList asked;

private:
    QSize size_;
};

// The fixture building: "خانه" with two floors, four regions (one on the
// second floor) and dimmers and sensors, on a main board.
inline std::shared_ptr<User> fixtureHome() {
    auto u = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                        QStringLiteral("de3001a2b3c4d5e6f7a8b9c0"), QStringLiteral("رضا رضایی")},
                       {102, QStringLiteral("ویلا")}});
    // Tests reach the regions by index too: regions[1] is region 12 and regions[3] is region 14,
    // on the second floor. New ones belong after these.
    Building& b = *u->buildings[0];
    b.isAdmin = true;
    addFloor(b, 1, QStringLiteral("همکف"), QStringLiteral("plan-1.png"));
    addFloor(b, 2, QStringLiteral("طبقه اول"));
    addRegion(b, {11, 1, QStringLiteral("پذیرایی"), true, 0.15, 0.2});
    addRegion(b, {12, 1, QStringLiteral("آشپزخانه"), true, 0.6, 0.25});
    addRegion(b, {13, 1, QStringLiteral("اتاق خواب"), true, 0.35, 0.65});
    addRegion(b, {14, 2, QStringLiteral("اتاق کار")});
    addItem(b, ItemTypes::DIM_LIGHT, 201, 11, QStringLiteral("لوستر"));
    addItem(b, ItemTypes::DIM_LIGHT, 202, 11, QStringLiteral("هالوژن"));
    addItem(b, ItemTypes::PIR_SENSOR, 203, 11, QStringLiteral("حسگر حرکت"));
    addItem(b, ItemTypes::DIM_LIGHT, 204, 12, QStringLiteral("کابینت"));
    addItem(b, ItemTypes::FIRE_DETECTOR, 205, 12, QStringLiteral("حسگر دود"));
    addItem(b, ItemTypes::DIM_LIGHT, 206, 13, QStringLiteral("آباژور"));
    addItem(b, ItemTypes::DIM_LIGHT, 207, 14, QStringLiteral("میز کار"));
    return u;
}

}  // namespace mahal::test
