#include "model/items/music_player/music_player.h"

#include "core/json.h"

namespace mahal {

MusicPlayer::MusicPlayer(const Item& item) : DeviceItem(item) {
    if (const Json c = option("channels"); c.is_array())
        for (const Json& v : c)
            if (v.is_number_integer()) channels.push_back(v.get<std::int64_t>());
    if (const Json in = option("inputs"); in.is_array()) inputs.assign(in.begin(), in.end());
}

}  // namespace mahal
