#pragma once
// Item sharing between two buildings over the broker. A source building
// offers some of its items under a share code: the offer's topic,
// "ShareItem/<code>", is subscribed on every broker connection, and a
// "requested" heard on it is answered with the items as a JSON array (texts
// travel as Base64 at QoS 2, see MQTTServer::sendString). A destination
// building receives them in three steps:
//
//     step1  the share code is typed; submit publishes "requested" and waits
//     step2  the list came back; every entry is given a destination region
//     step3  the account server sent a verification code to the source
//            building's manager; submit saves the shares with that code
//
// The offering and the receiving application may be the same one (the user
// manages both buildings) or two different ones on the same broker.
//
// The item list is taken only while this application waits for it at step1,
// once: the same list reaches us once per broker connection and once per
// "requested" that was answered, and a later copy must not throw away the
// regions the user has chosen meanwhile. A share code is decimal digits only,
// so a typed code can never become a wildcard or another topic.
//
// The code is the only secret of an offer (anyone on the broker may ask on
// any topic), so it is drawn from the system's secure random source, and an
// offer answers one ask: the first "requested" on its topic gets the list
// and ends the offer. A few texts on its topic that are neither an ask nor a
// list end it too.
//
// The engine makes the program's one; every change is announced by
// changed().
#include "core/json_fwd.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Auth;
class Building;
class Item;
class MQTTServer;
class Region;
class UserMessages;

enum class AddSharedItemStep { step1, step2, step3 };
// "AddSharedItemStep.step1" and so on.
QString addSharedItemStepText(AddSharedItemStep step);

struct ShareOffer {
    QString shareCode;
    std::int64_t sourceBuildingId = 0;
    std::vector<std::shared_ptr<Item>> items;  // the source building's own items
    int wrongTexts = 0;                        // texts on its topic that were no ask
};

struct ReceivedShareEntry {
    std::shared_ptr<Item> item;  // read from the received element
    QString name;                // the name the share is saved under
    std::int64_t regionId = 0;   // 0: no destination region chosen
};

class ItemShareController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTopicPrefix = "ShareItem/";

    // auth: the login the account server's requests go with, synchronised
    // after a save; messages: the warnings to the user.
    ItemShareController(Auth& auth, UserMessages& messages, MQTTServer* server = nullptr, QObject* parent = nullptr);
    ~ItemShareController() override;

    // The broker road the topics live on (none: nothing is sent).
    void setServer(MQTTServer* server);
    MQTTServer* server() const { return serverGuard_ ? server_ : nullptr; }

    static QString topicOf(const QString& shareCode) { return QString::fromLatin1(kTopicPrefix) + shareCode; }
    // A new share code: ten decimal digits, the first not 0, from the
    // system's secure random source.
    static QString newShareCode();
    // The texts on an offer's topic that are neither "requested" nor a list
    // it takes before the offer ends.
    static constexpr int kWrongTextsLimit = 3;
    // Decimal digits only, at least one.
    static bool isValidShareCode(const QString& code);

    // Offers.
    const std::vector<ShareOffer>& offers() const { return offers_; }
    const ShareOffer* offerOf(std::int64_t sourceBuildingId) const;
    // Replaces the building's offer (its topic is left first), then
    // subscribes the new one's topic. A code that is not digits is refused
    // with a log line.
    void insertItems(ShareOffer offer);
    // Withdraws the building's offer and leaves its topic; none: nothing.
    void removeItems(std::int64_t sourceBuildingId);

    // One text heard on a share topic (decoded already).
    void listenToMqtt(const QString& topic, const QString& text);

    // The receive flow.
    AddSharedItemStep step() const { return step_; }
    bool busy() const { return busy_; }
    void setBusy(bool busy);
    // Absent until the first reset; then replaced whole when a list arrives.
    const std::optional<std::vector<ReceivedShareEntry>>& receivedItems() const { return received_; }
    // The two text fields of the receive dialog (typing does not notify).
    QString shareCode;
    QString verifyCode;
    // The code whose list this application waits for (empty: none).
    QString awaitedCode() const { return awaited_; }

    // Runs the current step for the destination building.
    void submit(Building& destination);
    // Subscribes the code's topic on every connection, then publishes
    // "requested" on it, and waits for its list.
    void sendRequest(const QString& code);
    void sendConfirmation();
    void sendSaveRequest(Building& destination);
    // Changes the entry of the item's id: its name and region (none: 0);
    // with applyToAll every other entry takes the region too.
    void editItem(const Item& item, const QString& name, const Region* region, bool applyToAll);
    // Removes a share on the server; synchronises when it says "ok".
    void sendRemoveRequest(std::int64_t sharedItemId);
    // Back to step1 with an empty list and empty fields; no notify. An answer
    // of the account server to the flow that was reset is dropped.
    void reset();

Q_SIGNALS:
    void changed();
    // A save went through (the buildings are synchronised): the receive
    // dialog closes on it.
    void saved();

private:
    void notify() { Q_EMIT changed(); }
    void warn(const QString& title, const QString& text);
    void takeList(const QString& code, const QString& text);
    std::int64_t sourceBuildingId() const;
    // Stops waiting and leaves the topic the receive flow joined, unless an
    // offer of ours uses it.
    void leaveJoined();

    Auth& auth_;
    UserMessages& messages_;
    MQTTServer* server_ = nullptr;
    QPointer<QObject> serverGuard_;  // server_ while it lives
    std::vector<ShareOffer> offers_;
    std::optional<std::vector<ReceivedShareEntry>> received_;
    AddSharedItemStep step_ = AddSharedItemStep::step1;
    bool busy_ = false;
    QString awaited_;
    QString joined_;  // the code whose topic the receive flow subscribed
    std::int64_t awaitedFor_ = 0;  // the destination building of the awaited list
    std::uint64_t flow_ = 0;       // raised by reset
};

}  // namespace mahal
