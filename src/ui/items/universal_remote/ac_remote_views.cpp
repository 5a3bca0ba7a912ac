#include "model/building.h"
#include "model/items/universal_remote/ur_remote.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/universal_remote/ac_dialog.h"
#include "ui/items/universal_remote/ac_remote_dialogs.h"
#include "ui/items/universal_remote/remote_screens.h"

// The air conditioners' screens: a tile opens the page, Edit the edit
// dialog, and a new air conditioner goes through its name and the wizard.
MAHAL_ITEM_VIEWS(ac_remote) {
    (void)registry;
    RemoteScreens& screens = remoteScreens();
    screens.openAcPage = [](ShellContext&, const std::shared_ptr<URRemote>& remote, Building& building,
                            QWidget* owner) { openACPage(remote, building, owner); };
    screens.openAcEditor = [](ShellContext&, const std::shared_ptr<URRemote>& remote, Building& building,
                              QWidget* owner) {
        if (remote && owner) openDialog<ACEditDialog>(owner, remote->getRemote(building), remote, building);
    };
    screens.createAc = [](ShellContext& ctx, UniversalRemote& transmitter, Building& building, QWidget* owner,
                          std::function<void(std::shared_ptr<URRemote>)> done) {
        createACRemote(ctx, transmitter, building, owner, std::move(done));
    };
}
