#pragma once
// The two per-building stores every user of a building shares:
//
// - BuildingSetting: display choices (an item's picture, a region's colour),
//   kept as plain JSON in the key-value store ("Settings_<id>") and as a file
//   in the building's "Settings" folder on the account server, stamped with
//   a time so that the newest copy wins;
// - BuildingRemotes: the universal remotes the users built, cached in the
//   key-value store enciphered with the building's cipher ("Remotes_<id>",
//   "Remotes_<id>_version") and kept on the account server as one enciphered
//   file with a version number.
//
// Both are made with their building and live as long as it does. The
// building page loads them the first time it opens the building:
//
//     building.onRemotesChanged = [page] { page->rebuild(); };
//     building.setting->onChanged = [page] { page->rebuild(); };
//     building.remotes->loadRemotes();
//     building.setting->loadSettings();
//
// The account server is reached through BuildingStoreServer (below), which
// the services layer sets in the session's roads (ModelRoads::stores);
// without one the stores keep to the local copy. Every answer arrives on the event loop; one that comes back after
// the building has gone is dropped.
//
// Neither store ever uploads a copy that may be short of the server's: the
// remotes list is uploaded only once it was read whole (from the cache, or
// from the server), and remotes the program cannot read are kept as they
// were stored, hidden from the list, and written back with it.

#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/settings.h"
#include "model/item_types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Building;
class URRemote;
struct UploadChain;

// The account server's side of both stores, by building id. Every done runs
// later on the event loop.
class BuildingStoreServer {
public:
    using TextDone = std::function<void(const std::optional<QString>&)>;
    using BytesDone = std::function<void(const std::optional<QByteArray>&)>;
    using Done = std::function<void(bool ok)>;
    // Whoever sets one in a session's roads takes it out before it goes.
    virtual ~BuildingStoreServer() = default;

    // The remotes: the server copy's version (the reply text), its file, and
    // the upload of a new file. None / false on failure.
    virtual void remotesVersion(std::int64_t buildingId, TextDone done) = 0;
    virtual void downloadRemotes(std::int64_t buildingId, std::int64_t version, BytesDone done) = 0;
    virtual void uploadRemotes(std::int64_t buildingId, const QByteArray& file, Done done) = 0;
    // The settings file in the building's "Settings" folder: the folder's
    // listing (the reply text), the file, and its upload.
    virtual void settingsListing(std::int64_t buildingId, TextDone done) = 0;
    virtual void downloadSettings(std::int64_t buildingId, BytesDone done) = 0;
    virtual void uploadSettings(std::int64_t buildingId, const QByteArray& file, Done done) = 0;
    // A short message to the user (the snackbar).
    virtual void showMessage(const QString& title, const QString& message) = 0;
};

// How long after loading the stores look at the server copies.
inline const Setting<int> kRemotesCheckDelayMs{"stores.remotesCheckDelayMs", 5000, 0, kDayMs};
inline const Setting<int> kSettingsReadDelayMs{"stores.settingsReadDelayMs", 1000, 0, kDayMs};
inline const Setting<int> kSettingsCheckDelayMs{"stores.settingsCheckDelayMs", 2000, 0, kDayMs};

class BuildingSetting {
public:
    explicit BuildingSetting(Building& building);
    ~BuildingSetting();
    BuildingSetting(const BuildingSetting&) = delete;
    BuildingSetting& operator=(const BuildingSetting&) = delete;

    Building* building;
    std::map<QString, std::int64_t> itemViews;      // item id -> ItemViews position
    std::map<QString, std::uint32_t> regionColors;  // region id -> ARGB
    std::optional<QDateTime> version;               // local time of the last write or fetch
    std::function<void()> onChanged;                // after settings were read

    // Each changes the map, writes the local copy and uploads it.
    void addItemView(std::int64_t itemId, ItemViews view);
    void removeItemView(std::int64_t itemId);
    void addRegionColor(std::int64_t regionId, std::uint32_t argb);
    void removeRegionColor(std::int64_t regionId);

    // Stamps version with now, writes "Settings_<id>" and, unless justInSD,
    // uploads the same text. The upload is held back (the local copy is
    // written) while neither the local copy nor the server's has been read,
    // so that a copy short of the server's never replaces it.
    void saveSettings(bool justInSD = false, std::function<void()> done = nullptr);
    // The local read after kSettingsReadDelayMs, checkVersion after
    // kSettingsCheckDelayMs.
    void loadSettings();
    // The local read: true when "Settings_<id>" was there and read (then
    // onChanged runs). A copy that does not read is logged and told to the
    // user; the maps stay as they were.
    bool readLocal();
    // Downloads the server file when it is newer than version (or version is
    // none). done runs at the end, whatever happened.
    void checkVersion(std::function<void()> done = nullptr);
    void download(std::function<void()> done = nullptr);

    Json toJson() const;  // "itemViews", "regionColors", "version"
    // Sets the maps and version from a JSON object; throws JsonTypeError
    // (nothing changed) when it is no object or a map holds a non-integer.
    void readJson(const Json& j);
    // True once the local copy or the server's has been read.
    bool loaded() const { return loaded_; }

    // "2024-03-01 10:20:30.123" (and three more digits when the
    // microseconds are not 0), local time.
    static QString versionText(const QDateTime& t);
    static std::optional<QDateTime> parseVersion(const QString& text);
    // The time stamp of a stored file's name ("2024-03-01_10-20-30.data"
    // gives 2024-03-01 10:20:30); none when it does not parse.
    static std::optional<QDateTime> stampFromFileName(const QString& name);

private:
    void changed();
    // Applies a change; until a copy was read it is also kept to be put on
    // the copy that arrives.
    void applyChange(std::function<void()> change);
    // A copy was read: the kept changes go on it and up with it (true when
    // there were any).
    bool settled(bool fromServer);
    bool loaded_ = false;
    std::vector<std::function<void()>> pending_;
    // One upload at a time, so that copies reach the server in the order
    // they were made; one waiting upload sends whatever is newest.
    std::unique_ptr<UploadChain> uploads_;
    bool uploadWaiting_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

class BuildingRemotes {
public:
    explicit BuildingRemotes(Building& building);
    ~BuildingRemotes();
    BuildingRemotes(const BuildingRemotes&) = delete;
    BuildingRemotes& operator=(const BuildingRemotes&) = delete;

    Building* building;
    // The remotes the program can read, in their stored order.
    std::vector<std::shared_ptr<URRemote>> remotes;
    std::int64_t version = 0;  // of the server copy the cache holds

    // The remotes of one region, in stored order.
    std::vector<std::shared_ptr<URRemote>> remotesOfRegion(std::int64_t regionId) const;
    URRemote* findRemote(const QString& id) const;

    // Reads the cache, repairs missing ids (uploading the list once when any
    // was repaired) and schedules the server check after
    // kRemotesCheckDelayMs. A cache that cannot be read is logged and told
    // to the user; the list stays empty and the check fetches the server's.
    void loadRemotes();
    // What the scheduled check does: checkRemotesVersion when the building
    // holds a universal IR or RF remote item.
    void runScheduledCheck();
    // Fetches the server copy when its version is greater than version, and
    // caches it; nothing for a guest. done runs at the end, whatever
    // happened.
    void checkRemotesVersion(std::function<void()> done = nullptr);
    // Writes version and the enciphered list; the result of the last write.
    bool saveRemotesToStorage();
    // Replaces the remote with the same id in place, or appends it, and
    // uploads the whole list. done(true) once the server took it. A failed
    // upload keeps the list in memory changed, leaves the cache and the
    // server's copy as they were, and says so. A guest's save (or
    // deletion) changes nothing: done(false), logged.
    void saveRemote(std::shared_ptr<URRemote> remote, std::function<void(bool)> done = nullptr);
    // Removes every remote with the id of one given, and uploads the list.
    void deleteRemotes(const std::vector<std::shared_ptr<URRemote>>& list, std::function<void(bool)> done = nullptr);

    // Stored entries that do not read as remotes, kept as they were.
    const std::vector<Json>& unreadable() const { return unreadable_; }
    // True once the list was read whole (from the cache or the server): only
    // then is it uploaded.
    bool listKnown() const { return known_; }
    bool hasUniversalRemoteItems() const;
    // The JSON array that is cached and uploaded: every remote, then the
    // unreadable entries as they were.
    Json listJson() const;

private:
    // Fills remotes and unreadable_ from a JSON array.
    void takeList(const Json& list, const char* where);
    // The remote's building id, and new ids where they are missing; true
    // when an id was given.
    bool repair(URRemote& remote);
    // Applies a change and uploads the list, after reading the server's list
    // first when the list here is not known whole.
    void change(std::function<void()> apply, const Tr& success, std::function<void(bool)> done);
    // Uploads the list; announce: tell the user how it went (success text).
    void upload(std::function<void(bool)> done, const Tr& success, bool announce);
    void uploadNow(std::function<void(bool)> done, const Tr& success, bool announce);

    std::vector<Json> unreadable_;
    bool known_ = false;
    std::unique_ptr<UploadChain> uploads_;  // one upload at a time
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace mahal
