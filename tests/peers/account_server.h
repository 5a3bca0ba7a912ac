#pragma once
// A stand-in for the account servers: HTTPS on loopback (cpp-httplib, on a
// thread of its own) with a certificate authority and server certificate made
// when it starts. It answers check-phone, login, synchronisation, the
// employee-access time, shared-item boards, the update check, the broker
// settings (when it is given some) and the touch-panel wrapper, the guests,
// the profile, packages and the support server's requests, and records
// every request it receives for the tests to look at.

#include <nlohmann/json.hpp>

#include "peers/account_server_music.h"
#include "peers/test_certificates.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace mahal::test {

struct RecordedPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;       // as sent, still percent-encoded
    std::string rawQuery;   // as sent, without "?"
    std::vector<std::pair<std::string, std::string>> query;  // decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<RecordedPart> parts;
    // Touch-panel requests: the deciphered inner JSON text of "data".
    std::string innerJson;

    std::optional<std::string> header(const std::string& name) const;
    std::optional<std::string> queryValue(const std::string& key) const;
};

class AccountServer {
public:
    struct Account {
        std::string mobile = "09121234567";
        std::string code = "48215";  // five digits, as the code page takes them
        std::string token = "plain-token-0123456789";  // as the client is to send it
        std::string email = "abcdef@example.com";
    };

    // folder: where the certificates go (must exist).
    explicit AccountServer(const std::string& folder);
    ~AccountServer();
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

    // Binds 127.0.0.1 on a free port (or the given one) and serves.
    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    QString hostSetting() const;  // "127.0.0.1:<port>"
    QString caFile() const { return certs_.caFile; }
    // Its authority and certificates, for the other HTTPS peers (the tiles).
    const TestCertificates& certificates() const { return certs_; }

    Account account;
    // The "user" of the synchronisation reply.
    nlohmann::ordered_json syncUser;
    // A copy of syncUser taken under the server's lock (while it serves).
    nlohmann::ordered_json userRecord() const;
    // Touch-panel mode: the uid and the pk the wrapped requests are
    // enciphered with.
    std::string panelUid;
    std::string panelPk;
    // Minutes of employee access the server grants.
    int employeeMinutes = 30;
    // The broker settings the program downloads ("/api/downloadConfig");
    // null: not served (404).
    nlohmann::ordered_json serverSettings;
    // The support ticket ("/api/tickets/..."): the "tickets" reply of the
    // index (null: 404), its messages newest first, served in pages of
    // ticketPageSize; an answer is added at the front (with its files kept
    // under the addresses it gives them) and the download serves them back.
    nlohmann::ordered_json tickets;
    std::vector<nlohmann::ordered_json> ticketMessages;
    int ticketPageSize = 20;
    std::int64_t ticketCrmUserId = 501;  // the writer of the answers
    std::int64_t newTicketId = 900;      // given to the first answer without a ticket
    std::map<std::string, std::string> ticketFiles;  // address -> bytes
    // Item sharing: the verification code the manager of the source building
    // is "sent"; a confirmation with it creates the shares in syncUser (the
    // destination building's "sharedItems", the source's "sharedOutItems",
    // ids from nextSharedItemId) and answers "totalRows"; destroy removes a
    // share and answers "ok".
    std::string shareVerifyCode = "24680";
    std::int64_t nextSharedItemId = 9001;
    // Called on the server's thread after each answer, with the answer's
    // status (for a log of what the program asked). Set before start().
    std::function<void(const RecordedRequest&, int status)> onServed;
    // The first id a new region may get (one above the largest in its
    // building when that is more).
    std::int64_t nextRegionId = 500;
    // The floor plans uploaded with a floor's store ("image[0]"), by
    // "<floor id>/<name>"; each is served back as the floor's plan picture.
    std::map<std::string, std::string> floorPlans;
    // The help entries of each help tag ("/api/Helps/tagSearch"), as the
    // list the support server answers; a tag not held gets an empty list.
    std::map<std::string, nlohmann::ordered_json> helpEntries;

    // Guest profiles by building id, as the guest list gets them; addUser
    // with the role "guest" adds one (ids from nextGuestId, building-user ids
    // 100 above) or, with a "user_id", saves it again, and removeUser drops
    // it. Their codes by building-user id (a new one on "newQrCode" "1" or
    // when none is held) and their active sessions ("id", "name").
    std::map<std::int64_t, std::vector<nlohmann::ordered_json>> guests;
    std::map<std::int64_t, std::string> guestCodes;
    std::map<std::int64_t, std::vector<nlohmann::ordered_json>> guestSessions;
    std::int64_t nextGuestId = 800;
    int guestCodesMade = 0;

    // The building settings (account_server_settings.cpp). "/api/information"
    // answers informationTime ("YYYY-MM-DD HH:MM:SS"; empty: the machine's
    // local clock). Support access is granted with supportCode, after a first
    // request that "sends" it, and read back as employeeMinutes. A check of a
    // number of newPeople, or of a person listed in a building, answers as
    // for a new user ("content" without "user_id") or a known one; a user is
    // added with userCode (ids from nextUserId), edited, removed and listed in
    // the building's "users" of syncUser. The admin change takes
    // newAdminCode and oldAdminCode and makes the new person the building's
    // owner. A rename changes the building's "name".
    std::string informationTime;
    // A location edit ("lat", "lng") is kept but answered "refused".
    bool refuseLocation = false;
    std::string supportCode = "13579";
    std::string userCode = "24681";
    std::string newAdminCode = "11111";
    std::string oldAdminCode = "22222";
    std::vector<std::string> newPeople = {"09351112233", "09361112233"};
    std::int64_t nextUserId = 700;
    // The alarm panels (account_server_security.cpp): the verification code
    // a change of the security password takes (after it was asked for),
    // and the id the next contact number gets.
    std::string securityVerifyCode = "13579";
    bool securityCodeSent = false;
    std::int64_t nextContactId = 40;
    // The cameras (account_server_cameras.cpp): a new camera or link takes
    // the next id; each answer carries the building's whole new list.
    std::int64_t nextCameraId = 60;
    std::int64_t nextCameraRegionId = 90;
    // Guest links by uuid ("/api/guest/login", no token): the building a
    // guest of the link enters, the token it is given (sealed as a login's,
    // under "09000000000"), and, when the admin must first let it in, the
    // waiting id answered as "login". A link not held answers null (no
    // longer valid). The guest's synchronisation, with that token, answers
    // the link's building alone.
    struct GuestLink {
        std::int64_t buildingId = 0;
        std::string token;
        std::string waitingId;
    };
    std::map<std::string, GuestLink> guestLinks;
    // The profile: a new name or e-mail is kept in syncUser; an e-mail
    // "sends" a code (counted), and verifyEmail with emailCode marks the
    // e-mail verified.
    std::string emailCode = "13579";
    int emailCodesSent = 0;
    // Packages by their main board's uid: the details answer
    // ("device", "subVersions", "reservedDevices"); a reservation reserves
    // every named board of a known type (ids from nextReservedId) and keeps
    // them as the package's "reservedDevices".
    std::map<std::string, nlohmann::ordered_json> packages;
    std::int64_t nextReservedId = 7100;
    // The default item types of the board types ("version_default_id",
    // "item_type_id", "default_add_count"), answered for the ids asked.
    std::vector<nlohmann::ordered_json> versionDefaultItemTypes;
    // The support server's unread-ticket counts by building id
    // ("/api/initData").
    std::map<std::int64_t, int> ticketBadges;
    // The music library ("/api/musicManager/", account_server_music.h),
    // generated from the seed on first use, and the media host's "/music/"
    // files (no token asked). Set before the first music request.
    std::uint32_t musicSeed = 49;
    int musicSongCount = 3000;
    // A hostile library: this many entries in every songs, artists and
    // albums page, whatever page size was asked (0: as asked).
    int musicServedPage = 0;
    // Music endpoints ("albums/getAlbums") that answer a server error (500).
    std::set<std::string> musicFailing;
    // A copy of the catalogue as it stands, taken under the server's lock.
    MusicCatalogue musicCatalogue();

    // The buildings' shared stores: the remotes file with its version, and
    // the files of the buildings' storage folders. An upload raises the
    // remotes' version by one; a saved file is named after the time it
    // arrived ("2024-03-01_10-20-30.data"), one kept per folder.
    struct RemotesCopy {
        std::int64_t version = 0;
        std::string file;
    };
    struct StoredFile {
        std::string name;
        std::string content;
    };
    void setRemotes(std::int64_t buildingId, std::int64_t version, std::string file);
    // The IR brand database (account_server_remotes.cpp). The frames'
    // buttons ("id", "name", "data" as comma-separated integers,
    // "frequency") served by "/api/remotes/getButtons" for a "frame_id"; an
    // unknown frame gets "msg" "not found". Frame 301 is a small television
    // frame (its "Mute" code unreadable).
    std::map<std::int64_t, nlohmann::ordered_json> irFrameButtons = fixtureFrames();
    static std::map<std::int64_t, nlohmann::ordered_json> fixtureFrames();
    // The device kinds ("id", "name"), the brands ("id", "name",
    // "device_id"), and the frames of each brand ("id", "name",
    // "edit_access_exp_at"), in the order served. A frame's test buttons are
    // its buttons named by the request's "power_off" or "power_on", each with
    // its "frame_id". A new brand takes the device kind asked for last; new
    // brands, frames and buttons take the next ids. Editing access is granted
    // for irAccessMinutes from irAccessFrom ("YYYY-MM-DD HH:MM:SS", local;
    // empty: the machine's clock) and written in that form; setButtons is
    // refused (403) for a frame whose access is not active then.
    nlohmann::ordered_json irDevices = fixtureIRDevices();
    nlohmann::ordered_json irBrands = fixtureIRBrands();
    std::map<std::int64_t, nlohmann::ordered_json> irFrames = fixtureIRFrames();
    static nlohmann::ordered_json fixtureIRDevices();
    static nlohmann::ordered_json fixtureIRBrands();
    static std::map<std::int64_t, nlohmann::ordered_json> fixtureIRFrames();
    int irAccessMinutes = 60;
    std::string irAccessFrom;
    std::int64_t nextIRBrandId = 60;
    std::int64_t nextIRFrameId = 900;
    std::int64_t nextIRButtonId = 9000;
    std::int64_t lastIRDeviceAsked = 1;
    std::optional<RemotesCopy> remotesOf(std::int64_t buildingId) const;
    void setStoredFile(std::int64_t buildingId, const std::string& folder, StoredFile file);
    std::optional<StoredFile> storedFile(std::int64_t buildingId, const std::string& folder) const;
    // The scenes' and programs' backup folders ("Scenario", "Program", each
    // also with "Emp"): several files each, named after the time they
    // arrived as six dash-separated numbers ("2024-03-01-10-20-30.data",
    // a second later for a name already there), the oldest dropped past
    // the upload's "history_file_count"; a deletion answers the names left.
    std::vector<StoredFile> backups(std::int64_t buildingId, const std::string& folder) const;
    void setBackups(std::int64_t buildingId, const std::string& folder, std::vector<StoredFile> files);

    // A fixed reply for a path (status, body, content type), instead of the
    // served one.
    void setReply(const std::string& path, int status, std::string body,
                  std::string contentType = "application/json");
    // A reply for the path that breaks off after part of its body.
    void setTruncated(const std::string& path);
    void clearReplies();

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;

    // The token as the server hands it out: Base64 of AES-ECB over the token
    // and zero bytes, keyed by the Base64 text of the mobile number. The
    // alarm panels' security passwords are enciphered the same way, under
    // their users' mobile numbers: a panel user of syncUser written with
    // "plainPassword" is served with that "password".
    static std::string sealToken(const std::string& token, const std::string& mobile);
    // Deciphers Base64 AES-ECB text (zero padding stripped) under a key text
    // taken as its UTF-8 bytes; nullopt on failure.
    static std::optional<std::string> openText(const std::string& base64, const std::string& key);

private:
    struct Fixed {
        int status = 200;
        std::string body;
        std::string contentType;
        bool truncated = false;
    };
    void handle(const httplib::Request& req, httplib::Response& res);
    void serveSharing(const std::string& path, const RecordedRequest& rec, httplib::Response& res);
    void serve(const std::string& path, const nlohmann::ordered_json& params, const RecordedRequest& rec,
               httplib::Response& res);
    // The building settings' requests; false: not one of them. authorised:
    // the request carries the user's token.
    bool serveSettings(const std::string& path, const nlohmann::ordered_json& params, bool authorised,
                       httplib::Response& res);
    // The guest profiles' requests; false: not one of them.
    bool serveGuests(const std::string& path, const nlohmann::ordered_json& params, httplib::Response& res);
    bool serveGsm(const std::string& path, const nlohmann::ordered_json& params, httplib::Response& res);
    bool serveBackups(const std::string& path, const nlohmann::ordered_json& params, const RecordedRequest& rec,
                      httplib::Response& res);
    // The building's cameras and their links (account_server_cameras.cpp).
    bool serveCameras(const std::string& path, const nlohmann::ordered_json& params, httplib::Response& res);
    // The alarm panels' requests; false: not one of them.
    bool serveSecurity(const std::string& path, const nlohmann::ordered_json& params, httplib::Response& res);
    // The guest login and synchronisation (before the user's token is
    // checked), and the account's other requests; false: not one of them.
    bool serveGuestLogin(const std::string& path, const nlohmann::ordered_json& params, const RecordedRequest& rec,
                         httplib::Response& res);
    bool serveAccount(const std::string& path, const nlohmann::ordered_json& query, const RecordedRequest& rec,
                      httplib::Response& res);
    // The IR brand database's requests; false: not one of them.
    bool serveIRDatabase(const std::string& path, const nlohmann::ordered_json& params, const RecordedRequest& rec,
                         httplib::Response& res);
    bool serveMusic(const std::string& path, const nlohmann::ordered_json& params, httplib::Response& res);
    bool serveMedia(const std::string& path, httplib::Response& res);
    MusicCatalogue& musicLocked();
    std::optional<nlohmann::ordered_json> editStructure(const std::string& path, const nlohmann::ordered_json& params,
                                                        const RecordedRequest& rec);

    TestCertificates certs_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, Fixed> fixed_;
    std::map<std::int64_t, RemotesCopy> remotes_;
    std::map<std::string, StoredFile> storedFiles_;  // "<building id>/<folder>"
    std::map<std::string, std::vector<StoredFile>> backupFiles_;  // "<building id>/<folder>", oldest first
    std::shared_ptr<MusicCatalogue> music_;
};

}  // namespace mahal::test
