#pragma once
// The common ground of the device classes: the copy of the generic item,
// the last state the board reported, and options answered as the family's
// options object.
//
// A family reads a report packet in applyReport (the keys present, in its
// own order; a value of the wrong type throws JsonTypeError, and the keys
// read before it stay applied). What follows a throw is the family's
// choice, made once in its constructor:
//   - Guarded: the rest of the packet is dropped with a log line, without
//     a redraw; the other packets of the report are handled as usual.
//   - Unguarded: the error goes to the report router, which logs it and
//     goes on with the next packet (each packet is handled on its own).
// Either way a packet that applied cleanly ends with one updateViews.
//
// Every action leaves as one telegram in one bridge command through the
// item's own sendCommand (sendTelegram); the fields change only when the
// board reports, unless the family says otherwise.

#include "core/json.h"
#include "model/item.h"

namespace mahal {

class TelegramCommand;

// The item classes that region tiles and the region pop-up list. Every
// device family is one; the generic (unclassified) item is not.
class ShowInRegion {
public:
    virtual ~ShowInRegion() = default;
};

inline bool showsInRegion(const Item& item) { return dynamic_cast<const ShowInRegion*>(&item) != nullptr; }

class DeviceItem : public Item, public ShowInRegion {
public:
    enum class Reports { Guarded, Unguarded };

    explicit DeviceItem(const Item& item, Reports reports = Reports::Guarded) : Item(item), reports_(reports) {}

    // One report packet (command null). Whole frames, which the router
    // offers every item of the sending board with their command, are for
    // the families that read frames; the device classes ignore them.
    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;
    // The options object, or an empty object when the item has none.
    std::optional<Json> generateOptions() override;

    // The option value at key, or null.
    Json option(const char* key) const;
    Reports reports() const { return reports_; }

    // Sends the telegram alone in a bridge command through sendCommand.
    void sendTelegram(const TelegramCommand& telegram) const;
    void sendTelegram(const Json& packet) const;

    Json lastState = Json::object();

protected:
    // Reads the keys of one packet that the family knows; the base reads
    // none.
    virtual void applyReport(const Json& packet);
    // The key link of an output: "keySt" (checked to be an integer),
    // "keyId" and, unless withByKey is false, "byKey".
    void applyKeyLink(const Json& packet, bool withByKey = true);

private:
    Reports reports_;
};

}  // namespace mahal
