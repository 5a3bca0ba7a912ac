#pragma once
// A building at an installer's scale for the screen benchmarks: 5,000 items
// in 300 regions on 10 floors, on 20 boards, and the bare windows the pages
// are weighed against (a plain window with one label per text the page
// shows).
#include "ui/building_page_support.h"

#include "model/items/climate/simple_sensors/simple_sensors.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <optional>

namespace mahal::bench {

constexpr int kItems = 5000;
constexpr int kRegions = 300;
constexpr int kFloors = 10;
constexpr int kBoards = 20;

// The families a building of this size holds, in turn.
inline const ItemTypes kKinds[] = {ItemTypes::DIM_LIGHT, ItemTypes::SW_LIGHT, ItemTypes::PIR_SENSOR,
                                   ItemTypes::Curtain,   ItemTypes::OUTLET,   ItemTypes::FanCoil,
                                   ItemTypes::THControl, ItemTypes::DIM_LIGHT, ItemTypes::FIRE_DETECTOR};

// The generated building (id 101) of a user with `cards` buildings in all;
// `floors` floors share the 300 regions (1: one floor of 300 regions).
inline std::shared_ptr<User> generatedUser(int floors = kFloors, int cards = 1) {
    std::vector<test::BuildingSpec> specs;
    for (int i = 0; i < cards; ++i)
        specs.push_back({101 + i, QStringLiteral("ساختمان %1").arg(i + 1), true, false, QStringLiteral("active"),
                         QStringLiteral("de3001a2b3c4d5e6f7a8b9%1").arg(i, 2, 10, QLatin1Char('0')),
                         QStringLiteral("رضا رضایی")});
    auto u = test::userWith(specs);
    Building& b = *u->buildings[0];
    b.isAdmin = true;
    for (int k = 1; k < kBoards; ++k)
        b.devices.push_back(std::make_unique<KnxDevice>(k, b.device_id + k, QStringLiteral("b%1").arg(k)));
    for (int f = 0; f < floors; ++f) test::addFloor(b, f + 1, QStringLiteral("طبقه %1").arg(f + 1));
    for (int r = 0; r < kRegions; ++r)
        test::addRegion(b, {1000 + r, 1 + r % floors, QStringLiteral("اتاق %1").arg(r + 1), true,
                            (r % 17) / 17.0, ((r / 17) % 17) / 17.0});
    for (int i = 0; i < kItems; ++i) {
        Json options = Json::object();
        const ItemTypes kind = kKinds[i % std::size(kKinds)];
        if (kind == ItemTypes::Curtain) options["type"] = "horizontal_door";
        auto item = test::addItem(b, kind, 10000 + i, 1000 + i % kRegions, QStringLiteral("وسیله %1").arg(i), options);
        if (item) item->device_id = b.device_id + i % kBoards;
    }
    b.selectedFloor = b.floors.front();
    return u;
}

// The items of the generated building of a kind.
inline std::vector<std::shared_ptr<Item>> itemsOf(const Building& b, ItemTypes kind) {
    std::vector<std::shared_ptr<Item>> out;
    for (const auto& i : b.items)
        if (i && i->kind() == kind) out.push_back(i);
    return out;
}

// The bare floor: a window of the same size with a scroll area holding one
// label per text (a region's name and its first nine items' names), in a
// list, or laid out in tiles as the page lays out what it shows.
class BareWindow {
public:
    // Tiles of `perTile` labels (the first over the others, three to a
    // row), `columns` tiles to a row, each of `size` (empty: as laid out):
    // as many texts in view as the page draws in its tiles.
    struct Tiles {
        int perTile = 1;
        int columns = 1;
        QSize size;
    };

    BareWindow(QSize size, int labels, std::optional<Tiles> tiles = std::nullopt) {
        window.resize(size);
        auto* col = new QVBoxLayout(&window);
        auto* scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        col->addWidget(scroll);
        auto* inner = new QWidget;
        if (!tiles) {
            auto* list = new QVBoxLayout(inner);
            for (int i = 0; i < labels; ++i) list->addWidget(new QLabel(QStringLiteral("وسیله %1").arg(i), inner));
        } else {
            auto* grid = new QGridLayout(inner);
            const int per = std::max(1, tiles->perTile);
            for (int t = 0; t * per < labels; ++t) {
                auto* tile = new QWidget(inner);
                if (!tiles->size.isEmpty()) tile->setFixedSize(tiles->size);
                auto* cells = new QGridLayout(tile);
                for (int i = 0; i < per && t * per + i < labels; ++i) {
                    auto* label = new QLabel(QStringLiteral("وسیله %1").arg(t * per + i), tile);
                    if (i == 0)
                        cells->addWidget(label, 0, 0, 1, 3);
                    else
                        cells->addWidget(label, 1 + (i - 1) / 3, (i - 1) % 3);
                }
                grid->addWidget(tile, t / tiles->columns, t % tiles->columns, Qt::AlignTop);
            }
            grid->setRowStretch(grid->rowCount(), 1);
        }
        scroll->setWidget(inner);
    }
    QWidget window;
};

// The heap in use now, in bytes.
inline double heapInUse() {
    malloc_trim(0);
    return double(mallinfo2().uordblks);
}

// Widgets under a widget, itself included.
inline int widgetCount(const QWidget* w) { return 1 + int(w->findChildren<QWidget*>().size()); }

}  // namespace mahal::bench
