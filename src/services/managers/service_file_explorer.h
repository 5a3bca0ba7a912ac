#pragma once
// The file explorer of the music players' SD cards: a folder listing comes
// page by page and becomes the player's card list (folders first); after a
// folder is made or deleted its parent is listed again, after a rename the
// folder it is in.
#include "core/json_fwd.h"
#include "model/reply_routes.h"

namespace mahal {

class KnxDevice;
class MusicPlayer;

class ServiceFileExplorer {
public:
    // Takes its replies from routes.
    explicit ServiceFileExplorer(ReplyRoutes& routes);

    // Handles the reply once for each music player of the board, in order.
    void handleCommand(KnxDevice& board, CommandTypes type, const Json& json);

    // One page of a folder listing for player: append 1 adds the page's
    // entries, any other value starts the list again for the reply's
    // folder; files of other types than MP3 and WAV are left out. The last
    // page (done 1, or -1 or absent) sorts the list (folders first, then by
    // index, then by name), makes the folder the shown one and refreshes the
    // player's views. A reply that cannot be read changes nothing.
    static void scanPath(const Json& scan, MusicPlayer& player);

private:
    ReplyRoutes::Subscription route_;
};

}  // namespace mahal
