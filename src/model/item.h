#pragma once
// One controllable or reporting device of a building. The account server
// delivers every item as the same generic record; classification replaces
// each by an instance of its device class, which derives from Item and
// starts from the copy constructor below.
//
// The model is UI-free: an item says which kind it is (kind()); the UI keeps
// the table from kind to view and dialog factories.

#include "core/json_fwd.h"
#include "model/item_types.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace mahal {

class Building;
class Command;
class KnxDevice;
class ReceivedCommand;
class Region;
class Session;
struct SharedItem;

// The source board of an item shared into a building.
struct SharedItemDevice {
    std::int64_t id = 0;
    QString uid;
    QString pk;
};

struct ItemLogRecord;  // model/item_log.h

class Item {
public:
    Item();  // the values of a new item
    // The copy every device class starts from: fields, options (shared by
    // reference), the name (as shown), the title and the session; not the
    // logs, the view callbacks or keyId.
    Item(const Item& item);
    Item& operator=(const Item&) = delete;
    virtual ~Item();

    // Never fails: a bad record is logged and gives a new item.
    static std::shared_ptr<Item> fromJson(const Json& j);
    static std::shared_ptr<Item> fromSharedItem(const SharedItem& shared);
    // Writes the stored name, never the address form shown while addresses
    // are on (so saving never loses a name). Gives {} on failure.
    Json toJson() const;

    // The kind of this instance; none for a generic (unclassified) item.
    virtual std::optional<ItemTypes> kind() const { return std::nullopt; }

    // Family behaviour; the base does nothing.
    virtual void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr);
    // Options for the board database and option telegrams; none in the base.
    // May throw where a family says its options are unusable.
    virtual std::optional<Json> generateOptions();
    // The options the board database carries: generateOptions, unless the
    // family leaves parts out, saying so in warnings (never a secret). An
    // OptionsRefused stops the whole database.
    virtual std::optional<Json> databaseOptions(std::vector<QString>& warnings);
    virtual void onClick(QObject* context);
    virtual void onLongClick(QObject* context);
    virtual void initItem();
    virtual QString title() const { return titleText; }

    // Lookups through the buildings of the session's user (none without a
    // session).
    Building* getBuilding() const;        // none when missing
    KnxDevice* getDevice() const;         // none when missing
    Region& getRegion() const;            // throws ModelError
    const ItemType& itemType() const;     // throws ModelError
    QString name() const;                 // "1-3" while addresses are shown
    bool visible() const;                 // throws ModelError without building

    // The board this item's commands go to; throws ModelError when it cannot
    // be chosen (nothing is then sent).
    KnxDevice& selectDevice() const;
    // Through the session's roads, routed by the board's mode.
    void sendCommand(const Command& command) const;
    // Asks the board for the item's whole state (skipped in scenario mode).
    void fullStateRequest() const;

    // Views register a refresh callback with their owner; a callback whose
    // owner is gone is removed without being called.
    using ViewCallback = std::function<void()>;
    int addViewCallback(const QObject* owner, ViewCallback callback);
    int addViewCallback(std::weak_ptr<const void> ownerToken, ViewCallback callback);
    void removeViewCallback(int handle);
    std::size_t viewCallbackCount() const { return viewCallbacks_.size(); }
    // Runs the callbacks in order; one that throws is removed and the pass
    // starts again with the shortened list.
    void updateViews();

    // State log by Jalali month ("140301"). setLog throws JsonTypeError when
    // the record has no integer "t".
    void setLog(const Json& record);
    std::vector<ItemLogRecord> getLogs() const;
    const std::map<QString, std::vector<ItemLogRecord>>& logsByMonth() const { return logsByMonth_; }
    static QString jalaliMonthKey(const QDateTime& date);

    // The record.
    bool hasSchedule = true;
    std::int64_t id = 0;
    std::int64_t building_id = 0;
    std::int64_t region_id = 0;
    std::int64_t item_type_id = 0;
    std::int64_t v = 0;
    std::int64_t device_id = 0;
    std::int64_t on = 0;
    bool log = false;
    QString storedName;
    QString titleText;
    bool shared = false;
    QString debugName;
    std::shared_ptr<Json> options;  // none, or an object shared with copies
    bool byKey = false;
    std::int64_t keyId = 0;
    std::optional<SharedItemDevice> sharedItemDevice;
    // The session whose user's buildings hold this item: the family registry
    // gives it to the items it makes, the session to the items of the user
    // it is given, and copies keep it. None for an item made on its own,
    // which then finds no building and sends nothing.
    Session* session = nullptr;

private:
    struct ViewEntry {
        int handle = 0;
        bool hasQtOwner = false;
        QPointer<const QObject> qtOwner;
        bool hasToken = false;
        std::weak_ptr<const void> token;
        ViewCallback callback;
        bool ownerGone() const;
    };
    std::vector<ViewEntry> viewCallbacks_;
    int nextHandle_ = 1;
    std::map<QString, std::vector<ItemLogRecord>> logsByMonth_;
};

// The switchable families: Swl, Fan, Dimmer, NewLight, Rgb.
class OnOffItem {
public:
    virtual ~OnOffItem();
    virtual std::int64_t st() const = 0;
    // The family's output telegram (its JSON) switching on or off.
    virtual Json getOnOffCommand(bool on) const = 0;
    // Sends getOnOffCommand(on) as the one packet of a bridge telegram
    // command through the item's sendCommand.
    void sendOnOff(bool on) const;
};

}  // namespace mahal
