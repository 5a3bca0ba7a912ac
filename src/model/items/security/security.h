#pragma once
// The alarm panel: the state its board reports (armed or not, delays, the
// zones with their faults, the voice message, the learned remotes), the
// configuration the account server keeps in the item options (the zones,
// the panel users with their enciphered security passwords, the contact
// numbers), and the one telegram that carries the whole state back to the
// board.
//
// A report is applied in a fixed order: the arming snackbars are decided
// before any field changes; a non-text "voice" is skipped; a malformed zone
// ends the zone list; "faults" flag the zones whose sensor has a faulted
// output, and the flags stay until a new zone list arrives; a wrong-typed
// value ends the report without the update callback and the redraw.
//
// Arming, disarming and zone switches are requests: the panel changes when
// the board reports (a switched zone's status is set at once and replaced
// by the next report).

#include "model/items/device_item.h"
#include "model/model_error.h"

#include <functional>
#include <optional>
#include <vector>

namespace mahal {

class Session;

class Building;
class PirSensor;
class User;

// One zone: a motion sensor of the building.
struct SecurityZone {
    std::int64_t id = 0;      // the sensor's item id
    std::int64_t status = 0;  // 1 guarded, 0 off
    bool fault = false;

    // An options entry: "sensor_id", "status" (absent or null: 0). Throws
    // JsonTypeError.
    static SecurityZone fromJson(const Json& j);
    // {"id", "status"}; the fault flag is not sent.
    Json toJson() const;
    // {"id", "port"}: the sensor's output number, 0 without such a sensor.
    Json toDBJson(const Building& building) const;
    // The building's item of this id when it is a motion sensor, else null.
    PirSensor* getSensor(const Building& building) const;
};

// A panel user; user_id names the building user linked to it.
struct SecurityUser {
    std::int64_t user_id = 0;
    std::int64_t is_admin = 0;
    QString password;  // enciphered as stored
    std::int64_t call = 0;

    // "user_id", "is_admin", "password", "call" (absent or null: 0). Throws
    // JsonTypeError.
    static SecurityUser fromJson(const Json& j);
    // The building's user of user_id, or null.
    const User* getUser(const Building& building) const;
    // The plain security password, deciphered under a key made from the
    // building user's mobile number; none when there is no such user or the
    // text does not decipher. The caller compares or writes it and lets it
    // go: it is never logged or kept.
    std::optional<QString> decryptedPassword(const Building& building) const;
};

// A contact number of the panel.
struct SecurityNumber {
    std::int64_t id = 0;
    std::int64_t call = 0;
    QString mobile;
    QString name;
    static SecurityNumber fromJson(const Json& j);  // throws JsonTypeError
};

// A learned remote.
struct SecurityRemote {
    QString name;
    std::int64_t code = 0;
    std::int64_t enableKey = 0;
    std::int64_t disableKey = 0;
};

// The board database cannot carry the panel (it has no admin user): the
// database is not written at all, so the board keeps the panel it has.
class SecurityOptionsError : public OptionsRefused {
public:
    using OptionsRefused::OptionsRefused;
};

// Where the panels' messages to the user go (the snackbar): a table of the
// session (ModelRoads::table) the wiring sets. Without a sink they are only
// logged.
using SecurityMessageSink = std::function<void(const QString& title, const QString& message)>;
struct SecurityMessages {
    SecurityMessageSink sink;
};
// Sets the session's sink (ModelRoads::table).
void setSecurityMessageSink(Session& session, SecurityMessageSink sink);

class Security : public DeviceItem {
public:
    // The board's answer to an arming it refuses.
    static constexpr std::int64_t kRefusedCom = 17;

    explicit Security(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Security; }

    // Parses "sensors", "users" and "contacts" of the options: a present key
    // replaces its list; any failure ends the parsing, the lists replaced
    // before it keep their new contents. Never throws.
    Security& fillOptions();

    // Asks the board for the whole state (not while the building records a
    // scene).
    void stateRequest() const;
    // Sends the whole state as it stands.
    void set() const;
    // 1 arms, 0 disarms; arming with no zone of the board's list on is
    // refused here with a warning and sends nothing.
    void setActivation(std::int64_t requested) const;
    // Switches a zone (the option zones stand in while the board has
    // reported none) and sends the whole state.
    void setSecurityRegionState(std::int64_t zoneId, std::int64_t newStatus);

    // The board database's options. A panel user who is no building user,
    // or whose password does not decipher, is left out with a warning added
    // to warnings; a panel without an admin user throws SecurityOptionsError.
    std::optional<Json> databaseOptions(std::vector<QString>& warnings) override;
    std::optional<Json> generateOptions() override;

    // The learned remotes: asks the board for its list, forgets one, stores
    // one (then leaves learning), enters (1) or leaves (0) learning. Nothing
    // changes here until the board reports its list.
    void getRemotes() const;
    void removeRemote(const SecurityRemote& remote) const;
    void setRemote(const SecurityRemote& remote) const;
    void enableLearn(std::int64_t learn) const;
    // Ends learning by the system frame to the building's main board (the
    // learning dialog's Cancel, and every other way it closes).
    void cancelLearn() const;

    // The building's voice recorder on its main board, which keeps the
    // panel's voice messages; null when there is none.
    Item* getRecorder() const;
    bool hasVoiceRecorder() const { return getRecorder() != nullptr; }

    // Whether the logged-in user sees the panel (users as last parsed): an
    // employee of the building when the panel has an admin user, anyone
    // else when they are one of its users.
    bool hasAccess() const;

    // The state the board reports.
    std::int64_t status = -1;  // -1 no report yet, 0 not armed, 1 armed
    std::int64_t enableDelay = 0;
    std::int64_t alarmOff = 0;
    std::int64_t guardTime = 0;
    bool alarm = false;
    std::int64_t delayCounter = 0;
    QString voice;
    std::vector<SecurityZone> zones;
    std::vector<std::int64_t> faults;
    std::vector<SecurityRemote> remotes;

    // The configuration in the options (empty until fillOptions).
    std::vector<SecurityZone> sensors;
    std::vector<SecurityUser> users;
    std::vector<SecurityNumber> contacts;

    // Called with the panel after every applied report, before the redraw;
    // one slot, the open security dialog's.
    std::function<void(Security&)> updateCallback;

protected:
    void applyReport(const Json& packet) override;

private:
    void sendState(std::int64_t statusToSend) const;
};

}  // namespace mahal
