#pragma once
// The account server's IR brand database's requests: device kinds, the
// brands of a kind, a brand's frames and a frame's buttons, and their
// upkeep; what their answers hold is read by ir_brand_records.h.
//
// Names travel as query parameters, a frame's buttons as a JSON body.
// A load counts as done when the reply is a JSON map whose "msg" is "ok";
// a change when the reply is not empty. Every request carries the user's
// token of the account client it is sent with and is answered once, later,
// on the event loop.

#include "core/json.h"
#include "model/items/universal_remote/ir_brand_records.h"
#include "services/account_client.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

namespace ir_brand_requests {
// The reply map of a load; none when it failed or was refused.
using Loaded = std::function<void(std::optional<Json>)>;
// Whether a change was taken (a reply that is not empty).
using Changed = std::function<void(bool)>;

void devices(const AccountClient& account, Loaded done);
void brands(const AccountClient& account, std::int64_t deviceId, Loaded done);
// A new brand (no id) or a brand's new name.
void setBrand(const AccountClient& account, const QString& name, std::optional<std::int64_t> brandId, Changed done);
void frames(const AccountClient& account, std::int64_t brandId, bool isAC, Loaded done);
// A new frame of the brand (no frame id) or a frame's new name.
void setFrame(const AccountClient& account, const QString& name, std::int64_t brandId,
              std::optional<std::int64_t> frameId, Changed done);
void buttons(const AccountClient& account, std::int64_t frameId, Loaded done);
// Grants (active) or ends the frame's editing access.
void editingAccess(const AccountClient& account, std::int64_t frameId, bool active, Changed done);
void setButtons(const AccountClient& account, std::int64_t frameId, const Json& body, Changed done);
}  // namespace ir_brand_requests

}  // namespace mahal
