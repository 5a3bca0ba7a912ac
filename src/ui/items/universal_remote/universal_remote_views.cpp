#include "model/items/universal_remote/universal_remote.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/universal_remote/universal_remote_view.h"

// A tap runs the transmitter's own action: its state, its remotes list and
// the list screen (installRemoteListScreens, at the shell's start); no
// long-press dialog.
MAHAL_ITEM_VIEWS(universal_remote) {
    registry.add({.family = QStringLiteral("universal remote"),
                  .kinds = {ItemTypes::UniversalIRRemote, ItemTypes::UniversalRFRemote},
                  .view = childOf<UniversalRemoteView, UniversalRemote>()});
}
