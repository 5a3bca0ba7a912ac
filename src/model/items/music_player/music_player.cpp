/*
 * Keeps the state of one audio player port and drives playback, including songs sent from this
 * device. Reports enter at onUpdateItem, which filters by port, and update hands each type to its
 * handler, then signals listeners and redraws. A local song goes out through playLocalSong; the
 * player's matching play report then starts the feed and the wake lock, progress reports keep that
 * lock alive, and a next report picks another song from playingSongs. Links to the file transfer
 * and the screens come from the session's MusicPlayerRoads table, which is looked up at each use
 * and may be absent.
 */
#include "model/items/music_player/music_player.h"

#include "core/clock.h"
#include "core/l10n/localization.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"
#include "model/session.h"
#include "protocol/command.h"
#include "protocol/commands/audio/audio_commands.h"
#include "protocol/commands/audio/audio_play.h"

#include <QRandomGenerator>
#include <QUrl>

namespace mahal {

namespace {

constexpr Tr kUnknownRegion{"نامشخص", "Unknown", "مجهول"};
constexpr Tr kPanelErrorTitle = tr2("خطا", "Error");
// Persian in every language, as the panel's own messages are.
constexpr Tr kPanelNotSynced = tr2("تاچ پنل با حساب مدیر همگام نیست", "تاچ پنل با حساب مدیر همگام نیست");

// A list of integers, empty when absent or null; any other element type
// throws.
std::vector<std::int64_t> integers(const Json& j, std::string_view key) {
    std::vector<std::int64_t> out;
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) json_read::typeError(key, "array", *it);
    for (const Json& v : *it) {
        // One wrong element rejects the whole list, so a caller's field keeps its old value and is
        // never half filled.
        if (!v.is_number_integer()) json_read::typeError(key, "integer list", v);
        out.push_back(v.get<std::int64_t>());
    }
    return out;
}

// The name to show: "name" when given, else the last part of the path.
QString shownName(const Json& j) {
    const QString name = audioNameFromWire(json_read::text(j, "name"));
    if (!name.isEmpty()) return name;
    const QString path = json_read::text(j, "path");
    // A slash takes precedence over a backslash: "a\b/c.mp3" gives "c.mp3".
    if (path.contains(u'/')) return path.mid(path.lastIndexOf(u'/') + 1);
    // With no separator lastIndexOf gives -1, so the cut starts at 0 and the whole path is shown.
    return path.mid(path.lastIndexOf(u'\\') + 1);
}

// Only a web picture is ever loaded for a cover.
QString webCover(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" ? text : QString();
}

}  // namespace

QString MusicChannel::getRegName(const Building& building) const {
    // The first region with the id wins; null entries are stepped over, and an id without a region
    // gives the translated word for unknown.
    for (const auto& r : building.regions)
        if (r && r->id == regionId) return r->name;
    return AppLocalizations::current().text(kUnknownRegion);
}

QString usingStorageTitle(UsingStorage s) {
    // Indexed by the enum's number, so the rows must stay in the order of UsingStorage.
    static constexpr Tr titles[] = {{"سرور", "Server", "سرور"},
                                    {"حافظه من", "My Storage", "مساحة التخزين الخاصة بي"},
                                    {"کارت حافظه", "SD Card", "بطاقة الذاكرة"}};
    return AppLocalizations::current().text(titles[static_cast<int>(s)]);
}

bool usingStorageNeedsLocal(UsingStorage s) { return s == UsingStorage::local; }

// Shuffle is tested before the range, so the pair 9 and 1 is shuffle while 9 and 0 throws. The
// range check keeps the cast from making a value that no switch handles.
PlayModeType playModeFromPair(std::int64_t playMode, std::int64_t shuffle) {
    if (shuffle == 1) return PlayModeType::shuffle;
    if (playMode < 0 || playMode > 3) throw JsonTypeError("playMode " + std::to_string(playMode) + " names no mode");
    return static_cast<PlayModeType>(playMode);
}

// The counterpart of playModeFromPair: shuffle becomes 0 and 1, which reads back as shuffle; the
// other modes go out as their number with 0.
std::pair<std::int64_t, std::int64_t> playModePair(PlayModeType mode) {
    if (mode == PlayModeType::shuffle) return {0, 1};
    return {static_cast<std::int64_t>(mode), 0};
}

MusicPlayer::MusicPlayer(const Item& item) : DeviceItem(item) {
    // Only prepared here; startKeepAwake starts the timer when a song is being fed.
    awakeTimer_.setInterval(static_cast<int>(kAwakeTickMs));
    QObject::connect(&awakeTimer_, &QTimer::timeout, this, [this] { awakeTick(); });
    if (!options || !options->is_object()) return;
    // A channel value that is not an integer ends the reading there: the
    // outputs before it stay, the later ones and the titles are not read.
    try {
        for (int n = 1; n <= 4; ++n) {
            const std::string prefix = "spk" + std::to_string(n);
            MusicChannel c;
            // An absent volume or region counts as 0, so options without these keys still give
            // four outputs.
            c.volume = json_read::integer(*options, prefix + "_volume", 0);
            c.channel = n;
            c.regionId = json_read::integer(*options, prefix + "_region_id", 0);
            channels.push_back(c);
        }
    } catch (const JsonTypeError& e) {
        qCInfo(lcModelItemsMusicPlayer) << "music player" << id << "options:" << e.what();
        return;
    }
    for (auto [key, title] : {std::pair{"input1_title", &input1Title}, std::pair{"input2_title", &input2Title}}) {
        const Json v = option(key);
        if (v.is_string()) *title = toQString(v.get<std::string>());
    }
    // Needed here for the volume the player starts with, and again after each info report, which
    // brings a new Volume.
    applyTitles(volume);
}

MusicPlayer::~MusicPlayer() { stopKeepAwake(); }

void MusicPlayer::applyTitles(Volume& v) const {
    // An empty title means none was configured, and the volume's own title is left alone.
    if (!input1Title.isEmpty()) v.setInputTitle(1, input1Title);
    if (!input2Title.isEmpty()) v.setInputTitle(2, input2Title);
}

void MusicPlayer::setIp(const QString& text) { (void)QHostAddress(text); }

void MusicPlayer::sendSetOptionCommand() const { sendCommand(COMM_AUDIO_SET_OPTIONS(on, volume.levels())); }

// A missing port and port 0 both mean 1, so such a report reaches only the player whose on is 1. A
// port that is no integer drops the report, as does a missing command, since its type chooses the
// handler.
void MusicPlayer::onUpdateItem(const Json& j, const ReceivedCommand* command) {
    if (!command || !j.is_object()) return;
    std::int64_t port = 1;
    if (const auto it = j.find("port"); it != j.end()) {
        if (!it->is_number_integer()) return;
        port = it->get<std::int64_t>();
        if (port == 0) port = 1;
    }
    if (port != on) return;
    update(j, command->commandType());
}

// A type without a case of its own changes nothing but still redraws. An exception that reaches
// the outer catch skips the redraw.
void MusicPlayer::update(const Json& j, CommandTypes type) {
    using T = CommandTypes;
    // GET_INFO and PLAY keep what they applied before a bad value, and still
    // tell their listeners and redraw; the small reports redraw only when
    // they could be read.
    const auto applied = [&](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            qCWarning(lcModelItemsMusicPlayer) << "music player" << id << commandTypeName(type) << "report:" << e.what();
        }
    };
    try {
        switch (type) {
        case T::COMM_AUDIO_BT_CONFIG_RESPONSE:
            if (json_read::integer(j, "r", -1) == 0) Q_EMIT bluetoothReport(j);
            break;
        case T::COMM_AUDIO_BT_CHANGE_PIN:
        case T::COMM_AUDIO_BT_CHANGE_NAME:
        case T::COMM_AUDIO_BT_REMOVE_DEVICE:
        case T::COMM_AUDIO_BT_MODIFY_DEVICE:
            Q_EMIT bluetoothReport(j);
            break;
        case T::COMM_AUDIO_GET_INFO:
            applied([&] {
                // Must run before the handler, which overwrites onlineSongId; afterwards the new
                // id would equal the stored one and no lookup would be signalled.
                updatePlayingDialog(json_read::optionalInteger(j, "onlineSongId"));
                handleGetInfoCommand(j);
            });
            Q_EMIT playingInfoChanged();
            break;
        case T::COMM_AUDIO_PLAY:
            applied([&] {
                updatePlayingDialog(json_read::optionalInteger(j, "onlineSongId"));
                handlePlayCommand(j);
            });
            Q_EMIT playingInfoChanged();
            break;
        case T::COMM_AUDIO_PAUSE:
            isPlaying = false;
            break;
        case T::COMM_AUDIO_RESUME:
            // A resume that failed or carries no result leaves isPlaying as it was.
            if (json_read::integer(j, "r", -1) == 0) isPlaying = true;
            break;
        case T::COMM_AUDIO_PLAY_MODE:
            playMode = playModeFromPair(json_read::requiredInteger(j, "playMode"),
                                        json_read::requiredInteger(j, "shuffle"));
            // The value is not used; the call throws when it is missing or no integer, and the two
            // steps below are then skipped.
            json_read::requiredInteger(j, "port");
            // Asks for a lookup of 0 unless onlineSongId is 0 already.
            updatePlayingDialog(0);
            break;
        case T::COMM_AUDIO_PROGRESS:
            handleProgress(j);
            break;
        case T::COMM_AUDIO_NEXT:
            handleNextCommand(j);
            break;
        case T::COMM_AUDIO_DOWNLOAD_PROGRESS:
            if (j.contains("id") && j.contains("progress"))
                Q_EMIT downloadProgress(json_read::requiredInteger(j, "id"), json_read::requiredInteger(j, "progress"));
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        qCDebug(lcModelItemsMusicPlayer) << "music player" << id << commandTypeName(type) << "not read:" << e.what();
        return;
    }
    updateViews();
}

void MusicPlayer::setPicture(std::int64_t src, const Json& j) {
    switch (src) {
    // For a transferred song the picture already shown stays; the report is not asked for one.
    case COMM_AUDIO_PLAY::kSourceTransfer:
        break;
    case 3:
        playingImage = {PlayingImage::Kind::Bluetooth, {}};
        break;
    case COMM_AUDIO_PLAY::kSourceOnline: {
        const QString cover = webCover(json_read::text(j, "cover"));
        // An online song whose cover is missing or no web address falls back to the default
        // picture.
        playingImage = cover.isEmpty() ? PlayingImage{} : PlayingImage{PlayingImage::Kind::Cover, cover};
        break;
    }
    default:
        playingImage = {};
    }
}

// Applies values in order, so a bad one leaves those before it changed. A report without "volume"
// ends early: play state, sync lists and mode are taken, while source, picture and song name stay.
void MusicPlayer::handleGetInfoCommand(const Json& j) {
    using namespace json_read;
    playingId = integer(j, "id", 0);
    isPlaying = integer(j, "playState", 0) == 2;
    syncSupportItems = integers(j, "syncSupportItems");
    syncedPlayers = integers(j, "syncedPlayers");
    syncedItem = integer(j, "syncedItem", -1);
    playMode = playModeFromPair(integer(j, "playMode", 1), integer(j, "shuffle", 0));
    const auto vol = j.find("volume");
    if (vol == j.end() || vol->is_null()) return;
    // Built aside and moved in once complete, so an unreadable volume leaves the old one whole.
    Volume v = Volume::fromJson(*vol);
    applyTitles(v);
    volume = std::move(v);
    source = integer(j, "source", 1);
    setPicture(source, j);
    if (source == COMM_AUDIO_PLAY::kSourceOnline) {
        onlineSongId = integer(j, "onlineSongId", 0);
        Q_EMIT playingDialogChanged();
    }
    hasBT = boolean(j, "hasBT", true);
    songName = shownName(j);
}

void MusicPlayer::handlePlayCommand(const Json& j) {
    using namespace json_read;
    // Set before anything is read, so the player counts as playing even when a later value of the
    // report is bad.
    isPlaying = true;
    source = integer(j, "source", 1);
    setPicture(source, j);
    if (source == COMM_AUDIO_PLAY::kSourceOnline) onlineSongId = integer(j, "onlineSongId", 0);
    playMode = playModeFromPair(integer(j, "playMode", 0), integer(j, "shuffle", 0));
    songName = shownName(j);
    // The feed starts only for the song this player itself sent, recognised by its path; a
    // transfer begun elsewhere changes the display and nothing more.
    if (source != COMM_AUDIO_PLAY::kSourceTransfer || !currentSong || text(j, "path") != currentSong->path) return;
    const std::int64_t key = integer(j, "key", 0);
    const std::int64_t buff = integer(j, "buff", 0);
    const std::int64_t tag = integer(j, "tag", 0);
    // Hands the report's key, buff and tag to the file transfer. Without that road the wake lock
    // is still taken below.
    if (const auto* roads = tableOf<MusicPlayerRoads>(session); roads && roads->feedSong)
        roads->feedSong(key, buff, tag);
    startKeepAwake();
}

void MusicPlayer::handleProgress(const Json& j) {
    using namespace json_read;
    const std::int64_t pos = integer(j, "position", 0);
    const std::int64_t src = integer(j, "source", 0);
    const std::int64_t playing = integer(j, "id", 0);
    // A position outside 0 to 1000 is ignored and the last one kept.
    if (pos >= 0 && pos <= 1000) position = pos;
    // Each report of a transferred song refills the allowance. Any other source empties it, so the
    // next due tick of a running timer releases the lock.
    awakeTicks = src == COMM_AUDIO_PLAY::kSourceTransfer ? kAwakeTicks : 0;
    // Another id means the player has moved on; handleGetInfoCommand takes the new id and details
    // from the answer.
    if (playing != playingId) sendCommand(COMM_AUDIO_GET_INFO(on));
}

// Chooses the song to follow the current one and plays it, or does nothing when the mode offers
// none. The current song is found by path, since currentSong is a separate copy from the entries
// of playingSongs.
void MusicPlayer::handleNextCommand(const Json& j) {
    const std::int64_t next = json_read::requiredInteger(j, "next");
    json_read::requiredInteger(j, "port");
    if (!currentSong) return;
    const QString path = currentSong->path;
    const auto current =
        std::find_if(playingSongs.begin(), playingSongs.end(), [&](const PlayingSong& p) { return p.song.path == path; });
    if (current == playingSongs.end()) return;
    const std::int64_t index = current->song.index;
    // Marked before the choice, so shuffle cannot pick the song that just ended; entries with the
    // same path are marked together.
    for (PlayingSong& p : playingSongs)
        if (p.song.path == path) p.played = true;

    std::optional<Song> chosen;
    const auto byIndex = [&](std::int64_t target) -> std::optional<Song> {
        // Compares the stored index, which setPlayingSongs numbers from 0, not the place in the
        // vector. An index past either end gives none.
        for (const PlayingSong& p : playingSongs)
            if (p.song.index == target) return p.song;
        return std::nullopt;
    };
    const auto count = static_cast<std::int64_t>(playingSongs.size());
    switch (playMode) {
    case PlayModeType::repeat_one:
        chosen = current->song;
        break;
    case PlayModeType::list:
    case PlayModeType::repeat_all: {
        // A next of 1 goes forward and any other value goes back. With three songs and index 2,
        // forward gives 3: repeat_all wraps to 0, while list finds no song and stops. Back from
        // index 0 gives -1, which repeat_all turns into 2.
        std::int64_t target = next == 1 ? index + 1 : index - 1;
        if (playMode == PlayModeType::repeat_all) {
            if (target == count) target = 0;
            if (target == -1) target = count - 1;
        }
        chosen = byIndex(target);
        break;
    }
    case PlayModeType::shuffle: {
        // Draws only from songs not yet played, whichever direction was asked for; once all are
        // marked, nothing is chosen.
        std::vector<const PlayingSong*> left;
        for (const PlayingSong& p : playingSongs)
            if (!p.played) left.push_back(&p);
        std::sort(left.begin(), left.end(),
                  [](const PlayingSong* a, const PlayingSong* b) { return a->song.index < b->song.index; });
        if (!left.empty())
            chosen = left[QRandomGenerator::global()->bounded(static_cast<quint32>(left.size()))]->song;
        break;
    }
    }
    if (chosen) playLocalSong(*chosen);
}

// A lookup is signalled for a new id and also when the report names none, so listeners must handle
// an empty value.
void MusicPlayer::updatePlayingDialog(std::optional<std::int64_t> value) {
    if (value && *value == onlineSongId) return;
    Q_EMIT nowPlayingLookup(value);
}

// Starts a new round: the played marks are cleared and each index is rewritten to the position, 0
// to count - 1, which the wrap-around in handleNextCommand relies on.
void MusicPlayer::setPlayingSongs(const std::vector<Song>& songs) {
    playingSongs.clear();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        PlayingSong p{songs[i], false};
        p.song.index = static_cast<std::int64_t>(i);
        playingSongs.push_back(std::move(p));
    }
}

// Registers the song with the file transfer first, because the play command must carry the key
// this returns. True means that the command was handed over, not that the player has begun; its
// play report tells that.
bool MusicPlayer::playLocalSong(const Song& song) {
    const auto* roads = tableOf<MusicPlayerRoads>(session);
    if (!roads || !roads->playSong) {
        qCWarning(lcModelItemsMusicPlayer) << "music player" << id << "cannot send a local song: no file transfer";
        return false;
    }
    const std::int64_t key = roads->playSong(*this, song);
    // A key of 0 means that the transfer did not take the song, so currentSong stays and nothing
    // is sent.
    if (key == 0) return false;
    // Set before the command goes out, so that the play report can be matched by path in
    // handlePlayCommand.
    currentSong = song;
    COMM_AUDIO_PLAY play(on);
    play.initWithSongFile(song.source());
    play.source = COMM_AUDIO_PLAY::kSourceTransfer;
    play.key = key;
    const auto [mode, shuffle] = playModePair(playMode);
    play.playMode = mode;
    play.shuffle = shuffle;
    sendCommand(play);
    return true;
}

// Prefers the step the recorded scenario already has for this id and port, so that editing resumes
// from it; otherwise a step is made from the player's present state.
Json MusicPlayer::musicStep() const {
    const Building* b = getBuilding();
    const QString owner = b && b->recordingScenario ? b->recordingScenario->id : QString();
    if (b && b->recordingScenario)
        for (const auto& step : b->recordingScenario->music)
            if (step && step->id == id && step->port == on) {
                if (step->volume) return step->toJson(owner);
                ScenarioMusic withVolume = *step;  // a step read without one gets the player's
                // Filled in on a copy, so opening the editor does not alter the recorded scenario.
                withVolume.volume = volume;
                return withVolume.toJson(owner);
            }
    return newMusicStep().toJson(owner);
}

// The mode is split as in a play command, so shuffle is stored as mode 0 with the flag true.
ScenarioMusic MusicPlayer::newMusicStep() const {
    const auto [mode, shuffle] = playModePair(playMode);
    return ScenarioMusic(id, on, volume, sdPath, mode, shuffle != 0);
}

// Three outcomes, tested in this order: an unsynchronised panel shows a message and stops, a
// building recording a scenario opens the step editor, and otherwise the player becomes the
// building's current one and its page opens.
void MusicPlayer::onClick(QObject* context) {
    // An empty table stands in when the session has none, so each road below needs only its own
    // test.
    const MusicPlayerRoads none;
    const MusicPlayerRoads* table = tableOf<MusicPlayerRoads>(session);
    const MusicPlayerRoads& roads = table ? *table : none;
    if (roads.panelUnsynchronised && roads.panelUnsynchronised()) {
        if (roads.showMessage)
            roads.showMessage(AppLocalizations::current().text(kPanelErrorTitle),
                              AppLocalizations::current().text(kPanelNotSynced));
        return;
    }
    Building* b = getBuilding();
    if (b && b->scenarioMode) {
        Json step = musicStep();
        if (roads.openStepEditor) roads.openStepEditor(*this, step, context);
        return;
    }
    if (b)
        for (const auto& item : b->items)
            if (item.get() == this) b->musicPlayer = item;
    // Requested before the page opens, so fresh values are already on their way.
    fullStateRequest();
    if (roads.openPage) roads.openPage(*this, context);
}

// May be called again during a feed: a lock already held is kept, and a running timer is neither
// restarted nor given a new allowance here.
void MusicPlayer::startKeepAwake() {
    if (!wakeLock_) {
        const auto* roads = tableOf<MusicPlayerRoads>(session);
        wakeLock_ = roads && roads->keepAwake ? roads->keepAwake() : nullptr;
        if (!wakeLock_) wakeLock_ = std::make_unique<WakeLock>();  // nothing to hold; the timer still runs
    }
    if (!awakeTimer_.isActive()) {
        // A new feed starts with the whole allowance, whatever an earlier
        // song's last report left.
        awakeTicks = kAwakeTicks;
        lastAwakeTickMs_ = Clock::nowMs();
        awakeTimer_.start();
    }
}

// Has no effect when nothing is held, so the destructor can call it whether or not a song was fed.
void MusicPlayer::stopKeepAwake() {
    awakeTimer_.stop();
    wakeLock_.reset();
}

void MusicPlayer::awakeTick() {
    // Covers a call made while the timer is stopped, when there is no allowance to count down.
    if (!awakeTimer_.isActive()) return;
    const qint64 now = Clock::nowMs();
    // Counts by the clock, since timer events can come late: after two and a half intervals, two
    // ticks are due.
    qint64 due = (now - lastAwakeTickMs_) / kAwakeTickMs;
    if (due <= 0) return;
    // Advances by whole intervals rather than to now, so the remaining half interval counts
    // towards the next tick.
    lastAwakeTickMs_ += due * kAwakeTickMs;
    while (due-- > 0) {
        if (awakeTicks > 0) {
            --awakeTicks;
        } else {
            // Reached on the tick after the allowance hit 0, so an allowance of 3 ends at the
            // fourth tick unless a progress report refills it.
            stopKeepAwake();
            return;
        }
    }
}

// The session's own table, returned for writing, so that the transfer and the screens can put in
// the functions called above.
MusicPlayerRoads& musicPlayerRoads(Session& session) { return session.roads().table<MusicPlayerRoads>(); }

}  // namespace mahal
