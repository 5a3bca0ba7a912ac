// Transitional: the model's old process-wide ways in, for code outside the
// model that has not been handed the engine's parts yet (model/transitional.h).
// Each answers with the engine's part (the first one made); a program that
// makes no engine gets the model's parts made on first use, for the process.
#include "model/transitional.h"

#include "model/items/family_registry.h"
#include "model/knx_device.h"
#include "model/reply_routes.h"
#include "model/session.h"

namespace mahal {

namespace {

void makeProcessModel() {
    Session* session = TransitionalCurrent<Session>::made();
    if (!session) session = new Session;
    ReplyRoutes* routes = TransitionalCurrent<ReplyRoutes>::made();
    if (!routes) routes = new ReplyRoutes;
    if (!TransitionalCurrent<KnxDeviceController>::made()) new KnxDeviceController(*routes, *session);
    if (!TransitionalCurrent<FamilyRegistry>::made()) new FamilyRegistry(*session, *routes);
}

template <typename T>
T& engines() {
    if (!TransitionalCurrent<T>::made()) makeProcessModel();
    return *TransitionalCurrent<T>::made();
}

}  // namespace

Session& Session::current() { return engines<Session>(); }
ReplyRoutes& ReplyRoutes::instance() { return engines<ReplyRoutes>(); }
KnxDeviceController& KnxDeviceController::instance() { return engines<KnxDeviceController>(); }
FamilyRegistry& FamilyRegistry::instance() { return engines<FamilyRegistry>(); }

}  // namespace mahal
