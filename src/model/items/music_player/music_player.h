#pragma once
// The multi-room music player. Its commands always go to its own board; its
// title is its name.

#include "model/items/device_item.h"
#include "model/items/music_player/song.h"

#include <QHostAddress>

#include <optional>
#include <vector>

namespace mahal {

class MusicPlayer : public DeviceItem {
public:
    // Reads channels and inputs from the options, ignoring what it cannot.
    explicit MusicPlayer(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::MUSIC_PLAYER; }
    QString title() const override { return name(); }

    std::vector<std::int64_t> channels;
    std::vector<Json> inputs;
    std::optional<QHostAddress> address;

    // The SD-card browser: the entries of the folder being listed (folders
    // first), the folder being listed and the folder last listed in full.
    std::vector<Song> sdFiles;
    QString sdListPath;
    QString sdPath;
};

}  // namespace mahal
