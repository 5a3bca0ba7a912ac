#pragma once
// What the building page's files share (building_page_floor_map.cpp and
// building_page_parts.cpp): the theme's sizes and the regions the page shows
// as tiles and points.

#include "model/building.h"
#include "ui/pages/region_view.h"
#include "ui/theme/theme_manager.h"

#include <memory>
#include <vector>

namespace mahal {

namespace {

using theme_metrics::m;

// The regions of the selected floor that are tiles and points.
std::vector<std::shared_ptr<Region>> shownRegions(const Building& b) {
    std::vector<std::shared_ptr<Region>> out;
    if (!b.selectedFloor) return out;
    for (const auto& r : b.regions)
        if (r && r->floor_id == b.selectedFloor->id && r->allowed && regionHoldsItems(*r, b)) out.push_back(r);
    return out;
}
}  // namespace

}  // namespace mahal
