#include "ui/shell/screens.h"

#include "ui/settings/shared_items_dialog.h"
#include "ui/items/music_player/microphone_streaming_dialog.h"
#include "ui/items/pixel/pixel_dialog.h"
#include "ui/items/security/security_opener.h"
#include "ui/items/universal_remote/ac_dialog.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/music/music_player_page.h"
#include "ui/pages/management/building_manager_page.h"
#include "ui/pages/ticket_conversation_page.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/scenario_music_dialogs.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/context/external_links.h"
#include "ui/context/shell_context.h"

namespace mahal {

void installScreens(ShellContext& ctx) {
    // The desktop's browser and the platform's file picker.
    installDesktopLauncher(ctx);
    installTicketFilePicker(ctx);
    // The air conditioners' page, editor and wizard, and the pixel strips'
    // program editor and help.
    installAcRemoteScreens(ctx);
    installPixelScreens(ctx);
    // Item sharing is the engine's.
    if (ctx.engine.shares) share_ui::installSharedItemsOpener(ctx, *ctx.engine.shares);
    // The alarm panels open through their security password.
    installSecurityOpener(ctx);
    // The building's programs.
    installProgramsOpener(ctx);
    // The building's scenes, and the music step editor of scenes and programs.
    installScenariosOpener(ctx);
    installMusicStepEditor(ctx);
    // The universal remotes' list, from the feature menu and the transmitters.
    installRemoteListScreens(ctx);
    // The music player page and the players' volume sheet.
    installMusicPage(ctx);
    // Live announcements over the music players.
    installAnnouncementScreens(ctx);
    // The building manager's page, from the building settings.
    ctx.openers.buildingManager = openBuildingManager;
}

}  // namespace mahal
