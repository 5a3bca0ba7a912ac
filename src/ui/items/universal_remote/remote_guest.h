#pragma once
// Who changes remotes: everyone but a guest, who uses them only. The tiles,
// the key dialog, the air conditioner's page and the remote lists ask this
// before they offer a change.
#include "model/session.h"

namespace mahal {

// Whether session's user is a guest, who uses remotes but does not change
// them.
inline bool remoteUserIsGuest(const Session& session) { return session.isGuest(); }

}  // namespace mahal
