/*
 * Keeps one process-wide BuildingServices pointer, not owned and null until install; a destroyed
 * service clears it only if it is the installed one.
 */
#include "model/building_services.h"

namespace mahal {
namespace {
BuildingServices*& installed() {
    static BuildingServices* services = nullptr;
    return services;
}
}  // namespace

BuildingServices::~BuildingServices() {
    if (installed() == this) installed() = nullptr;
}

void BuildingServices::install(BuildingServices* services) { installed() = services; }

BuildingServices* BuildingServices::current() { return installed(); }

}  // namespace mahal
