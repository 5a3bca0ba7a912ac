#pragma once
// The multi-room music player: one audio zone of a gateway board, told apart
// from the board's other zones by its output number ("on"), which every
// audio command and report carries as "port". Its commands always go to its
// own board; its title is its name.
//
// The player holds only what its board reported (what plays, how, at which
// volume), the user's local choices (library shown, local play queue) and
// its speaker outputs and input titles from the options. Open screens follow
// it through its Qt signals, which end with the screen.
//
// Every frame of the board reaches onUpdateItem with its command; the frame
// is for this player when its "port" (1 when absent or 0) equals the output
// number. Each such frame redraws the player's views once, except a
// PROGRESS, NEXT or PLAY_MODE whose values cannot be read.

#include "core/json.h"
#include "model/items/device_item.h"
#include "model/music/song.h"
#include "model/items/music_player/volume.h"
#include "model/scenarios/scenario_music.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Session;

class Building;
class MusicPlayer;

// One speaker output of a player.
struct MusicChannel {
    std::int64_t volume = 0;    // cap in percent
    std::int64_t channel = 1;   // 1 to 4
    std::int64_t regionId = 0;  // 0: unassigned

    // The name of the building's region with regionId, else "Unknown" in the
    // current language.
    QString getRegName(const Building& building) const;
};

// Which library the music player page shows for a player.
enum class UsingStorage { server = 0, local = 1, sd = 2 };
QString usingStorageTitle(UsingStorage s);
// Whether the mode needs the player's board on the local network.
bool usingStorageNeedsLocal(UsingStorage s);

// The board's play modes, by the number the board uses.
enum class PlayModeType { repeat_all = 0, repeat_one = 1, list = 2, shuffle = 3 };
enum class ShuffleType { disable = 0, enable = 1 };

// The play mode of a board's ("playMode", "shuffle") pair: shuffle 1 is
// shuffle whatever the mode says. Throws JsonTypeError for a mode number
// that names no mode.
PlayModeType playModeFromPair(std::int64_t playMode, std::int64_t shuffle);
// The pair the application sends for a mode: shuffle as (0, 1), any other
// mode as (its number, 0).
std::pair<std::int64_t, std::int64_t> playModePair(PlayModeType mode);

// One entry of the local play queue; song.index is its place, from 0.
struct PlayingSong {
    Song song;
    bool played = false;
};

// What the player's picture shows: the disc, the Bluetooth picture or a
// server song's cover (an http or https address only).
// A local song shows its own picture (Song).
struct PlayingImage {
    enum class Kind { Disc, Bluetooth, Cover, Song };
    Kind kind = Kind::Disc;
    QString coverUrl;
    MusicPicture song{};
    bool operator==(const PlayingImage&) const = default;
};

// A held request that keeps the computer from sleeping; released when
// destroyed.
class WakeLock {
public:
    virtual ~WakeLock() = default;
};

// What the player needs from outside the model: a table of the session
// (ModelRoads::table), filled at start-up.
struct MusicPlayerRoads {
    // Registers a transfer of song's data to the player's board and gives
    // its key (0 when it cannot), as the file transfer's playSong does.
    std::function<std::int64_t(MusicPlayer& player, const Song& song)> playSong;
    // The player's PLAY answer for a local song: every running transfer with
    // key restarts its idle count and takes the window and tag.
    std::function<void(std::int64_t key, std::int64_t buff, std::int64_t tag)> feedSong;
    // A sleep inhibitor; null (or a null lock) when there is none.
    std::function<std::unique_ptr<WakeLock>()> keepAwake;
    // Whether the program is a wall panel not yet synchronised with an
    // administrator's account.
    std::function<bool()> panelUnsynchronised;
    // A message to the user (title, text).
    std::function<void(const QString&, const QString&)> showMessage;
    // The scenario step editor for the player's music step, full form.
    std::function<void(MusicPlayer& player, Json& step, QObject* context)> openStepEditor;
    // Pushes the music player page of the player's building.
    std::function<void(MusicPlayer& player, QObject* context)> openPage;
};
// The session's (ModelRoads::table).
MusicPlayerRoads& musicPlayerRoads(Session& session);

class MusicPlayer : public QObject, public DeviceItem {
    Q_OBJECT
public:
    static constexpr int kAwakeTicks = 10;
    static constexpr qint64 kAwakeTickMs = 1000;

    // Reads the speaker outputs and input titles from the options.
    explicit MusicPlayer(const Item& item);
    ~MusicPlayer() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::MUSIC_PLAYER; }
    QString title() const override { return name(); }

    // A board frame (with its command) for any of the board's players.
    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;
    // Refused on an unsynchronised panel; while a scenario is recorded opens
    // the player's music step; else makes the player the building's active
    // one, asks its full state and opens the music player page.
    void onClick(QObject* context) override;

    // The address a board reply names; nothing is kept (the board's own is).
    void setIp(const QString& text);
    // COMM_AUDIO_SET_OPTIONS from volume and the output number.
    void sendSetOptionCommand() const;
    // Sends a local song: a transfer by the file transfer, then its PLAY.
    // The song becomes currentSong. False when nothing could be sent.
    bool playLocalSong(const Song& song);
    // Builds the local queue afresh (indexes from 0, nothing played).
    void setPlayingSongs(const std::vector<Song>& songs);

    // The scenario step for this player in the recording scenario, made
    // from the player when there is none.
    Json musicStep() const;
    // A new step of this player's present state: its output, a copy of its
    // volume, its card folder and its play mode.
    ScenarioMusic newMusicStep() const;

    // The keep-awake tick: takes the whole seconds gone on the clock.
    void awakeTick();
    bool keepingAwake() const { return wakeLock_ != nullptr || awakeTimer_.isActive(); }
    const QTimer& awakeTimer() const { return awakeTimer_; }

    UsingStorage usingStorage = UsingStorage::server;
    int awakeTicks = kAwakeTicks;
    PlayingImage playingImage;
    QString sdPath = QStringLiteral("/1:");
    QString sdListPath;
    std::vector<Song> sdFiles;
    std::int64_t playingId = 0;
    std::int64_t onlineSongId = 0;
    std::optional<Song> currentSong;
    std::vector<PlayingSong> playingSongs;
    PlayModeType playMode = PlayModeType::repeat_all;
    bool isPlaying = false;
    QString songName;
    std::int64_t position = 0;  // thousandths
    std::int64_t source = 0;
    bool hasBT = true;
    Volume volume;
    std::vector<MusicChannel> channels;
    std::vector<std::int64_t> syncSupportItems;
    std::vector<std::int64_t> syncedPlayers;
    std::int64_t syncedItem = -1;

    // The input titles of the options, put on every record the board sends.
    QString input1Title;
    QString input2Title;

Q_SIGNALS:
    // A Bluetooth report for the Bluetooth dialog.
    void bluetoothReport(const mahal::Json& report);
    // After a GET_INFO or PLAY report.
    void playingInfoChanged();
    // GET_INFO reported a server song.
    void playingDialogChanged();
    // The now-playing dialog should look its song up again; with an online
    // song id when the report named one.
    void nowPlayingLookup(std::optional<std::int64_t> onlineSongId);
    // A download's progress.
    void downloadProgress(std::int64_t id, std::int64_t progress);
    // A listing of the card is complete: sdPath names the listed folder.
    void cardListed();

private:
    void update(const Json& j, CommandTypes type);
    void handleGetInfoCommand(const Json& j);
    void handlePlayCommand(const Json& j);
    void handleNextCommand(const Json& j);
    void handleProgress(const Json& j);
    void updatePlayingDialog(std::optional<std::int64_t> value);
    void setPicture(std::int64_t source, const Json& j);
    void applyTitles(Volume& v) const;
    void startKeepAwake();
    void stopKeepAwake();

    std::unique_ptr<WakeLock> wakeLock_;
    QTimer awakeTimer_;
    qint64 lastAwakeTickMs_ = 0;
};

}  // namespace mahal
