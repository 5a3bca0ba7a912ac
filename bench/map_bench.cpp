// Dragging the location map over tiles it holds: each step pans the view by
// a few pixels and paints it into an image, against painting the same tiles
// at the same places with a bare QPainter, in interleaved rounds. The tiles
// are put in the map's memory cache first; nothing is asked of a server
// (the tile server setting points at a closed port on loopback).
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "core/json.h"
#include "core/settings.h"
#include "ui/widgets/tile_map_view.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace mahal;

namespace {

constexpr int kSteps = 60;
const QSize kMapSize(1024, 700);

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MapDragOverCachedTiles(benchmark::State& state) {
    bench::engine().settings().set("map.tileServer", "https://127.0.0.1:1");
    TileSource tiles(bench::engine().settings());
    TileMapView map(tiles);
    map.resize(kMapSize);
    map.moveTo({35.7, 51.4}, 12);
    // Every tile the drag passes, held in memory.
    const int n = 1 << 12;
    const QPointF c = web_mercator::project(map.centre(), 12);
    const int tx0 = int(std::floor((c.x() - 1200) / 256)), tx1 = int(std::floor((c.x() + 1200) / 256));
    const int ty0 = int(std::floor((c.y() - 900) / 256)), ty1 = int(std::floor((c.y() + 900) / 256));
    for (int y = ty0; y <= ty1; ++y)
        for (int x = tx0; x <= tx1; ++x) {
            QPixmap tile(256, 256);
            tile.fill(QColor(200 + (x + y) % 40, 220, 200));
            tiles.put({12, ((x % n) + n) % n, y}, tile);
        }
    QImage target(kMapSize, QImage::Format_ARGB32_Premultiplied);
    bench::Rounds rounds;
    for (auto _ : state) {
        const GeoPosition start = map.centre();
        {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kSteps; ++i) {
                map.panBy(QPointF(-7, 3));
                map.render(&target);
            }
            rounds.add("map drag", secondsSince(t0));
        }
        {
            // The same tiles at the same places, painted directly.
            const auto t0 = std::chrono::steady_clock::now();
            QPointF centre = web_mercator::project(start, 12);
            for (int i = 0; i < kSteps; ++i) {
                centre += QPointF(7, -3);
                QPainter p(&target);
                const double left = centre.x() - kMapSize.width() / 2.0, top = centre.y() - kMapSize.height() / 2.0;
                const int x0 = int(std::floor(left / 256)), y0 = int(std::floor(top / 256));
                for (int row = 0; (y0 + row) * 256 - top < kMapSize.height(); ++row)
                    for (int col = 0; (x0 + col) * 256 - left < kMapSize.width(); ++col) {
                        const auto tile = tiles.cached({12, ((x0 + col) % n + n) % n, y0 + row});
                        if (tile)
                            p.drawPixmap(QPointF((x0 + col) * 256 - left, (y0 + row) * 256 - top).toPoint(), *tile);
                    }
            }
            rounds.add("bare painter", secondsSince(t0));
        }
        map.moveTo(start, 12);
    }
    state.counters["map_ms"] = rounds.median("map drag") * 1e3;
    state.counters["bare_ms"] = rounds.median("bare painter") * 1e3;
    rounds.report(state, "map drag over cached tiles", "map drag", "bare painter", "drag_ratio");
}
BENCHMARK(BM_MapDragOverCachedTiles)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
