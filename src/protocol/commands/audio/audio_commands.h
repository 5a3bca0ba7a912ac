#pragma once
// The music player's commands besides play: pause, resume, seek, progress,
// tone and volumes, state, skip, repeat mode, synchronised players, download
// and stopping a stream. "port" is always the player's output number on its
// board.

#include "core/json.h"
#include "protocol/command.h"

#include <QString>

#include <vector>

namespace mahal {

class COMM_AUDIO_PAUSE : public Command {
public:
    explicit COMM_AUDIO_PAUSE(std::int64_t port) : port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_PAUSE; }
    Json toJson() const override;

    std::int64_t port;
};

// id is always sent as 0.
class COMM_AUDIO_RESUME : public Command {
public:
    COMM_AUDIO_RESUME(std::int64_t id, std::int64_t port) : id(id), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_RESUME; }
    Json toJson() const override;

    std::int64_t id;
    std::int64_t port;
};

class COMM_AUDIO_SEEK : public Command {
public:
    COMM_AUDIO_SEEK(std::int64_t position, std::int64_t port) : position(position), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_SEEK; }
    Json toJson() const override;

    std::int64_t position;
    std::int64_t port;
};

// id is the player item's id, source the player's current source.
class COMM_AUDIO_PROGRESS : public Command {
public:
    COMM_AUDIO_PROGRESS(std::int64_t id, std::int64_t port, std::int64_t source,
                        std::int64_t position = 1, QString path = {})
        : source(source), position(position), path(std::move(path)), id(id), port(port) {}
    // Missing or null: integers 0, path empty, r -1 and tick -1.
    static COMM_AUDIO_PROGRESS fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_PROGRESS; }
    Json toJson() const override;

    std::int64_t source;
    std::int64_t position;
    QString path;
    std::int64_t id;
    std::int64_t port;
};

// The tone and volume values of a player, copied from its sound settings.
struct VolumeLevels {
    std::int64_t input = 0;
    std::int64_t master = 30;
    std::int64_t bass = 7;
    std::int64_t treble = 7;
    std::int64_t ch1 = 50, ch2 = 50, ch3 = 50, ch4 = 50;
};

class COMM_AUDIO_SET_OPTIONS : public Command {
public:
    COMM_AUDIO_SET_OPTIONS(std::int64_t port, const VolumeLevels& volume)
        : volume(volume), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_SET_OPTIONS; }
    Json toJson() const override;

    VolumeLevels volume;
    std::int64_t port;
};

// Asks (with the port) and reads the player's state.
class COMM_AUDIO_GET_INFO : public Command {
public:
    explicit COMM_AUDIO_GET_INFO(std::int64_t port = 1) : port(port) {}
    // Missing or null keys take the defaults below ("name" with every "%20" a
    // space); a present key of another type fails the read. "volume" is kept
    // as its JSON object for the sound-settings reader.
    static COMM_AUDIO_GET_INFO fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_GET_INFO; }
    Json toJson() const override;

    std::int64_t source = 1;
    std::int64_t position = 1;
    QString path;
    QString name;
    QString cover;
    std::int64_t id = 0;
    std::int64_t onlineSongId = 0;
    std::int64_t playState = 0;
    std::int64_t playMode = 1;
    std::int64_t shuffle = 0;
    std::optional<Json> volume;
    std::int64_t port;
    bool hasBT = true;
    bool sync = false;
    std::int64_t ssp = 0;
    std::vector<std::int64_t> syncSupportItems;
    std::vector<std::int64_t> syncedPlayers;
    std::int64_t syncedItem = -1;
};

// next 1: the next song, 0: the previous one.
class COMM_AUDIO_NEXT : public Command {
public:
    COMM_AUDIO_NEXT(std::int64_t next, std::int64_t port) : next(next), port(port) {}
    // "next" and "port" required.
    static COMM_AUDIO_NEXT fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_NEXT; }
    Json toJson() const override;

    std::int64_t next;
    std::int64_t port;
};

class COMM_AUDIO_PLAY_MODE : public Command {
public:
    COMM_AUDIO_PLAY_MODE(std::int64_t playMode, std::int64_t port, std::int64_t shuffle)
        : playMode(playMode), shuffle(shuffle), port(port) {}
    // "playMode", "shuffle" and "port" required.
    static COMM_AUDIO_PLAY_MODE fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_PLAY_MODE; }
    Json toJson() const override;

    std::int64_t playMode;
    std::int64_t shuffle;
    std::int64_t port;
};

// The players (item ids) to play in step with this one; sync is true when
// there are any.
class COMM_AUDIO_SYNC : public Command {
public:
    COMM_AUDIO_SYNC(std::int64_t port, std::vector<std::int64_t> syncedPlayers)
        : port(port), sync(!syncedPlayers.empty()), syncedPlayers(std::move(syncedPlayers)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_SYNC; }
    Json toJson() const override;

    std::int64_t port;
    bool sync;
    std::vector<std::int64_t> syncedPlayers;
};

// Downloads a song of the online library onto the player; made with r 0 and
// tick 0.
class COMM_AUDIO_DOWNLOAD : public Command {
public:
    COMM_AUDIO_DOWNLOAD(std::int64_t id, QString url, QString name, std::int64_t port)
        : Command(0, 0), id(id), url(std::move(url)), name(std::move(name)), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_DOWNLOAD; }
    Json toJson() const override;

    std::int64_t id;
    QString url;
    QString name;
    std::int64_t port;
};

// id is the player item's id.
class COMM_AUDIO_STOP_STREAM : public Command {
public:
    COMM_AUDIO_STOP_STREAM(std::int64_t id, std::int64_t port) : id(id), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_STOP_STREAM; }
    Json toJson() const override;

    std::int64_t id;
    std::int64_t port;
};

}  // namespace mahal
