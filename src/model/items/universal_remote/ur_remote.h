#pragma once
// The remotes the users build on a universal remote item (URRemote): rows
// of key groups, each group a fixed set of keys with their codes, or an
// air-conditioner remote with its learned codes (ACCode) or the brand
// database's buttons. The building's remotes store (model/building_setting.h)
// keeps one list of them; this is the one definition of their JSON form.
//
// Writing puts every modelled key in its fixed order, then the keys a
// record was read with that it does not model, as they were, so a remote
// written by a newer program loses nothing here. Reading is strict: a
// required key missing, a value of another type or a kind, tag,
// arrangement or remote type that does not exist throws JsonTypeError
// (the store keeps such an entry as it was stored).
//
// Ids: a remote's is the decimal text of 1000000 plus a random number below
// 8999999, drawn again while another remote of its building holds it; a
// key's is a number of the same range, drawn again while another key of its
// remote holds it; a key group's is the weekday (1 Monday to 7 Sunday)
// followed by the seconds since local midnight on the program's clock.

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Building;
class BuildingRemotes;
class Item;
class Session;
class UniversalRemote;

// The transmitter kind a remote is for; sent to the board as index + 1.
enum class RemoteType { IR, RF, Both };
// The 15 key-group kinds.
enum class URLayouts {
    Power, Input, Volume, Page, Navigator, Keypad, KeypadFour, Alphabet, Mute,
    UpDownDoorWithPause, LeftRightWithPause, OpenCloseWithPause, OpenClose, EnableDisable, OnOff
};
// The 36 key kinds.
enum class URKeyType {
    Unknown, Simple, Power, VolumeUp, VolumeDown, Input, PageUp, PageDown, Mute, Up, Down, Left, Right, OK,
    Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine, Ten, A, B, C, D, Pause, Open, Close,
    Enable, Disable, On, Off
};
// A row's horizontal arrangement.
enum class RowAlign { start, end, center, spaceBetween, spaceAround, spaceEvenly };
// The steps of the air-conditioner learning wizard and of its preset wizard.
enum class LearnSteps { ModeSelect, FanSelect, PowerOff, PowerOn, TempSet, Save };
enum class ButtonLearnSteps { ModeSelect, FanSelect, TempSelect, PowerOff, PowerOn, Save };

// Value names ("IR", "Power", "spaceBetween"), and the printed form with the
// type name ("URKeyType.Power").
QString name(RemoteType v);
QString name(URLayouts v);
QString name(URKeyType v);
QString name(RowAlign v);
QString name(LearnSteps v);
QString name(ButtonLearnSteps v);
QString printed(RemoteType v);
QString printed(URLayouts v);
QString printed(URKeyType v);
QString printed(RowAlign v);
QString printed(LearnSteps v);
QString printed(ButtonLearnSteps v);
// By value name; none for a name that is no value.
std::optional<RemoteType> remoteTypeNamed(const QString& n);
std::optional<URLayouts> layoutKindNamed(const QString& n);
std::optional<URKeyType> keyTypeNamed(const QString& n);
std::optional<RowAlign> rowAlignNamed(const QString& n);
inline constexpr int kLayoutKindCount = 15;
inline constexpr int kKeyTypeCount = 36;

// The board's number of a remote type: IR 1, RF 2, Both 3.
inline std::int64_t boardNumber(RemoteType t) { return static_cast<std::int64_t>(t) + 1; }

// The brand database's button names that stand for a key kind.
QStringList tags(URKeyType kind);

// A key group kind's keys in order, its flex, and its class name
// ("MuteLayout").
std::vector<URKeyType> layoutKeys(URLayouts kind);
std::int64_t layoutFlex(URLayouts kind);
QString layoutClassName(URLayouts kind);

// A code given as text of comma-separated integers ("9000, 4500,560"):
// blanks around each number are allowed, nothing else (no brackets, no
// empty element, no fraction). None when the text is anything else.
std::optional<std::vector<std::int64_t>> parseCodeText(const QString& text);

struct URLayout;
// Fills the keys of group from a brand frame's buttons ({"name", "data"}):
// each key takes the code of the first button, in the given order, named by
// one of its kind's tags; a key without one, or whose button's "data" is not
// comma-separated integers (logged), keeps its code. Versions stay.
void fillFromFrame(URLayout& group, const Json& buttons);

namespace remote_ids {
// One id value: 1000000 plus a random number below 8999999, from the
// system's generator, or from a seeded one while a test has set it.
std::int64_t draw();
void seedForTest(quint32 seed);
void useSystemGenerator();
}  // namespace remote_ids

struct URKey {
    URKey() = default;
    // A new key of that kind with a new random id.
    explicit URKey(URKeyType kind);

    std::int64_t id = 0;
    std::int64_t layId = 0;
    std::int64_t v = 0;  // the learn version
    URKeyType tag = URKeyType::Unknown;
    std::vector<std::int64_t> data;  // the code; empty while not learned
    Json extra = Json::object();     // stored keys not modelled here

    static URKey fromJson(const Json& j);  // throws JsonTypeError
    Json toJson() const;
    // A new id, drawn again while another key of remote holds it (when given).
    void createId(const class URRemote* remote = nullptr);
};

struct URLayout {
    URLayout() = default;
    // A new group of that kind with its default keys (new ids), its flex and
    // an id from the clock.
    static URLayout fromType(URLayouts kind);
    // Throws JsonTypeError. The group's class is its "type" alone; its keys
    // are the stored ones (none when "keys" is missing).
    static URLayout fromJson(const Json& j);
    Json toJson() const;

    QString id;
    URLayouts kind = URLayouts::Power;
    QString type = QStringLiteral("Power");
    std::vector<URKey> keys;
    std::int64_t flex = 2;
    QString buttonText;
    Json extra = Json::object();

    QString className() const { return layoutClassName(kind); }
    // The key-group id of a group made now on the program's clock.
    static QString clockId();
};

struct URRow {
    RowAlign align = RowAlign::center;
    std::vector<URLayout> layouts;
    Json extra = Json::object();

    static URRow fromJson(const Json& j);  // throws JsonTypeError
    Json toJson() const;
};

// The row layout rule: a row is 12 units wide; each key group takes a cell
// of its flex units, and spacers fill what is left by the row's alignment
// (start or end: one spacer of all the free units after or before the
// groups; otherwise spacers of half the free units, rounded down, before
// and after, or for spaceBetween after the first group and before the
// last). Every insert position is kept within the list, so a row without
// groups gets its spacers too.
struct RowCell {
    int layout = -1;  // the group's index in the row; -1 for a spacer
    std::int64_t units = 0;
    bool operator==(const RowCell&) const = default;
};
inline constexpr std::int64_t kRowUnits = 12;
std::vector<RowCell> rowCells(const URRow& row);

// One learned preset of a single-mode air-conditioner remote.
struct ACButton {
    std::vector<std::int64_t> data;
    std::int64_t id = 0;
    std::int64_t mode = 0;
    std::int64_t temp = 0;
    std::int64_t fan = 0;
    Json extra = Json::object();

    static ACButton fromJson(const Json& j);
    Json toJson() const;
};

// The learned codes of a single-mode air-conditioner remote: power[0] off,
// power[1] on; temp[i] the code for 16 + i degrees.
struct ACCode {
    std::vector<std::vector<std::int64_t>> power;
    std::vector<std::vector<std::int64_t>> temp;
    std::vector<ACButton> buttons;
    std::int64_t mode = 0;
    std::int64_t fan = 0;
    Json extra = Json::object();

    static ACCode fromJson(const Json& j);
    Json toJson() const;
};

class URRemote {
public:
    // A new record of building, its session's, with a new random id free in
    // the building's store.
    explicit URRemote(const Building& building, std::int64_t itemId = 0, QString name = {}, std::int64_t regionId = 0);
    // A new record of session (none: a freestanding one), with a new random
    // id (free in the building with buildingId, when the session's user
    // holds it).
    explicit URRemote(Session* session, std::int64_t buildingId = 0, std::int64_t itemId = 0, QString name = {},
                      std::int64_t regionId = 0);
    // Throws JsonTypeError. A missing "id" reads as the text "null", a
    // number as its digits (the loaders replace "null" and empty ids).
    static std::shared_ptr<URRemote> fromJson(const Json& j);
    // Every key in its fixed order, then the unmodelled keys read.
    Json toJson() const;

    // A new id, drawn again while another remote of store holds it; without
    // a store, of the store of the session's user's building with buildingId.
    void createId();
    void createId(const BuildingRemotes& store);
    static QString newId() { return QString::number(remote_ids::draw()); }
    // An id the loaders replace: empty, or the "null" a missing id reads as.
    bool hasId() const { return !id.isEmpty() && id != QLatin1String("null"); }
    // The id as the boards' integer; 0 when it is no decimal number.
    std::int64_t numericId() const;
    // Whether another key of this remote than `except` has that id.
    bool keyIdTaken(std::int64_t keyId, const URKey* except = nullptr) const;
    // Every key of every row, in order.
    std::vector<URKey*> allKeys();

    // The session's user's building with buildingId; throws ModelError when
    // there is none.
    Building& getBuilding() const;
    // The universal remote item of the building with itemId, or none; never
    // fails (no user, no building, no such item: none).
    UniversalRemote* getRemote() const;
    UniversalRemote* getRemote(const Building& building) const;
    // A new one-row remote of this one's transmitter, region, building, type,
    // deepLearn and isRaw: a centred row holding a new group of that kind
    // (new keys, none learned), with its own new id.
    std::shared_ptr<URRemote> generateSigleRowRemote(std::int64_t viewType, const QString& name,
                                                     URLayouts kind) const;
    // A copy made from the stored form (keys, versions and codes kept) under
    // a new id free in store, named name, on the target transmitter and in
    // its region.
    std::shared_ptr<URRemote> copyOnto(const Item& target, const QString& name, const BuildingRemotes& store) const;
    bool isvalid() const { return getRemote() != nullptr; }
    bool isvalid(const Building& building) const { return getRemote(building) != nullptr; }
    bool isAc() const { return viewType == 9; }

    QString id;
    std::int64_t itemId = 0;
    std::int64_t viewType = 1;
    QString typeName;
    QString brand;
    std::int64_t brandId = 0;
    std::int64_t frameId = 0;
    QString frameName;
    QString name;
    std::int64_t regionId = 0;
    std::int64_t buildingId = 0;
    std::int64_t freq = 0;
    std::int64_t opt = 0;
    std::int64_t version = 0;
    bool learn = false;
    bool loaded = false;
    std::int64_t bits = 0;
    bool hasFooter = false;
    std::vector<std::int64_t> header;
    std::vector<std::int64_t> one;
    std::vector<std::int64_t> zero;
    std::vector<std::int64_t> footer;
    RemoteType type = RemoteType::IR;
    bool ac = false;
    bool isRaw = false;
    bool deepLearn = false;
    Json acButtons = Json::array();  // kept exactly as received
    std::optional<ACCode> code = ACCode{};
    std::vector<URRow> rows;
    Json extra = Json::object();

    // Not stored: set by the first capture that fixes isRaw while the record
    // lives.
    bool formatFixed = false;
    // Not stored: the session whose user's building the remote is of (its
    // building's, given as the building's store reads or saves it, or as it
    // is made for the building); none for a record on its own.
    Session* session = nullptr;

private:
    struct Reading {};
    explicit URRemote(Reading) {}
};

}  // namespace mahal
