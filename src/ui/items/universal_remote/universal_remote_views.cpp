#include "core/l10n/localization.h"
#include "core/l10n/texts_dashboard.h"
#include "model/items/universal_remote/universal_remote.h"
#include "services/snackbar.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/universal_remote/universal_remote_view.h"

namespace {

// The remotes' list screen comes with the remote list and editor; until
// then a tap says it is not there yet (after the item's requests went).
void installRemoteScreens() {
    auto& roads = mahal::universalRemoteRoads();
    if (!roads.openRemoteList)
        roads.openRemoteList = [](mahal::UniversalRemote&, QObject*) {
            mahal::displaySnackbar(QString(), mahal::AppLocalizations::current().text(mahal::texts::notAvailableYet));
        };
}

}  // namespace

// A tap runs the transmitter's own action: its state, its remotes list and
// the list screen; no long-press dialog.
MAHAL_ITEM_VIEWS(universal_remote) {
    installRemoteScreens();
    registry.add({.family = QStringLiteral("universal remote"),
                  .kinds = {ItemTypes::UniversalIRRemote, ItemTypes::UniversalRFRemote},
                  .view = childOf<UniversalRemoteView, UniversalRemote>()});
}
