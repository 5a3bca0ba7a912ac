/*
 * Keeps the SD-card listings of a board's music players up to date. handleCommand applies a reply
 * to each MusicPlayer among the board's items: scan pages go to scanPath, while folder and rename
 * replies make the player send a new scan, whose answer returns by the same subscription. The
 * pages of a listing gather in the player's sdFiles, so they have to arrive in order, the
 * restarting page first.
 */
#include "services/managers/service_file_explorer.h"

#include "core/drop_log.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "protocol/commands/ftp/file_system_commands.h"

#include <algorithm>

namespace mahal {

ServiceFileExplorer::ServiceFileExplorer(ReplyRoutes& routes) {
    route_ = routes.subscribe(
        {CommandTypes::COMM_FTP_SCAN_PATH, CommandTypes::COMM_FTP_NEW_FOLDER, CommandTypes::COMM_FTP_DELETE_FOLDER,
         CommandTypes::COMM_FTP_RENAME},
        QStringLiteral("SD-card file explorer"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.type(), reply.requireObject()); });
}

void ServiceFileExplorer::handleCommand(KnxDevice& board, CommandTypes type, const Json& json) {
    for (Item* item : board.items()) {
        // Items of other kinds give null here and are passed over.
        auto* player = dynamic_cast<MusicPlayer*>(item);
        if (!player) continue;
        try {
            switch (type) {
            case CommandTypes::COMM_FTP_SCAN_PATH: scanPath(json, *player); break;
            case CommandTypes::COMM_FTP_NEW_FOLDER:
            case CommandTypes::COMM_FTP_DELETE_FOLDER:
                player->sendCommand(COMM_FTP_SCAN_PATH(Song::parentPath(json_read::text(json, "path"))));
                break;
            case CommandTypes::COMM_FTP_RENAME: {
                // The folder the rename was in, listed without its closing
                // slash, so that paths made from the listing hold no "//".
                QString path = json_read::text(json, "path");
                while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
                // "/1:/Music//" is asked for as "/1:/Music"; a lone "/" is kept, since the loop
                // stops at one character.
                player->sendCommand(COMM_FTP_SCAN_PATH(path));
                break;
            }
            // Leaves the whole loop, since the type is the same for every player.
            default: return;
            }
        } catch (const std::exception& e) {
            // Caught inside the loop, so one player's failure does not keep the next from its
            // turn.
            if (drop_log::allow(lcServicesManagers(), QtInfoMsg))
                qCInfo(lcServicesManagers) << "folder listing for player" << player->id << "not asked for:" << e.what();
        }
    }
}

void ServiceFileExplorer::scanPath(const Json& scan, MusicPlayer& player) {
    COMM_FTP_SCAN_PATH reply;
    std::vector<Song> page;
    try {
        // Both steps fill locals, so a throw in either leaves the player's gathered pages
        // untouched.
        reply = COMM_FTP_SCAN_PATH::fromJson(scan);
        page = cardListingEntries(reply);
    } catch (const std::exception& e) {
        if (drop_log::allow(lcServicesManagers(), QtWarningMsg))
            qCWarning(lcServicesManagers) << "SD-card listing of player" << player.id << "not read:" << e.what();
        return;
    }
    if (reply.append != 1) {
        player.sdFiles.clear();
        // sdListPath names the folder being gathered; sdPath keeps the one shown before until the
        // last page is in.
        player.sdListPath = reply.path;
    }
    player.sdFiles.insert(player.sdFiles.end(), std::make_move_iterator(page.begin()),
                          std::make_move_iterator(page.end()));
    const bool complete = reply.done == 1 || reply.done == -1;
    // The listing is sorted once, when its last page is in: the pages before
    // it are only gathered (nothing shows a listing that is not complete),
    // so a long listing of many pages is not sorted again for each.
    if (complete)
        std::stable_sort(player.sdFiles.begin(), player.sdFiles.end(), [](const Song& a, const Song& b) {
            const bool af = a.fileType == FileType::folder_sd;
            const bool bf = b.fileType == FileType::folder_sd;
            // Folders win before the index is looked at: a folder with index 5 stands ahead of a
            // file with index 1. Entries equal in kind, index and name keep their order of
            // arrival.
            if (af != bf) return af;
            if (a.index != b.index) return a.index < b.index;
            return a.name < b.name;
        });
    if (complete) {
        // Set before the signal and the view update, so that both find the new folder in place.
        player.sdPath = reply.path;
        Q_EMIT player.cardListed();
        player.updateViews();
    }
}

}  // namespace mahal
