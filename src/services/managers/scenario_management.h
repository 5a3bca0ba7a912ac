#pragma once
// A building's scene and smart-scene lists as its boards send them, page by
// page, and the smart scenes' on/off states. The first page of a list (append
// 0) replaces the building's list, later pages (append 1) add to it; the last
// page (done 1) stores the user's tree and tells the screen that waits.
// When the main board answers a deletion of scene files, its scene list is
// asked again, so that a deleted scene leaves the list.
#include "core/json_fwd.h"
#include "model/reply_routes.h"
#include "services/managers/callback_slot.h"

#include <QString>

#include <cstdint>

namespace mahal {

class Auth;
class KnxDevice;

class ScenarioManagement {
public:
    // Takes its replies from routes; the lists are stored with auth.
    ScenarioManagement(ReplyRoutes& routes, Auth& auth);

    // Set by the scenario and smart-scenario dialogs.
    CallbackSlot<> onScenesLoaded;
    CallbackSlot<> onSmartScenesLoaded;
    CallbackSlot<> onSmartScenesLoadedForView;
    CallbackSlot<const QString& /*id*/, std::int64_t /*active*/> onSmartSceneState;
    CallbackSlot<const QString& /*id*/, std::int64_t /*active*/> onSmartSceneStateForView;

    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

private:
    void handleGetSceneCommand(const Json& json, KnxDevice& board);
    void handleGetSmartSceneCommand(const Json& json, KnxDevice& board);
    void handleChangeSmartSceneStateCommand(const Json& json, KnxDevice& board);
    // A deletion the board answered: the scene list is asked again.
    void handleDeleteFilesCommand(const Json& json, KnxDevice& board);

    Auth& auth_;
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
