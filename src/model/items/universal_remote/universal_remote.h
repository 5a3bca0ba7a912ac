#pragma once
// The universal remote transmitter of a board: an infrared (item type 24)
// or 433 MHz radio (item type 22) output that sends the codes of the
// remotes built on it (ur_remote.h) and learns codes from a real remote.
//
// Every telegram goes as one packet of a bridge command through the item's
// sendCommand. A key press sends its code inline (com 3), except a raw
// infrared code of kByKeyFrom values or more, which names the code by key
// id and version (com 5): the board asks for a code it lacks (a store
// request, com 6), answered from the queue of the last six codes as the
// file "/0:/rawRemote". A test of a raw infrared code longer than
// kByKeyFrom values goes as that file at once. A radio item always sends
// inline.
//
// The board's reports: a captured code (com 2, possibly in pieces, joined
// once under its "capturedId"), the learn reply (com 4), an air
// conditioner's state (com 1), the store request (com 6), the code sent
// (com 12), and with any com the room "temperature".
//
// Screens listen through CallbackSlots held with their owner (the last to
// set one wins; a closed dialog gets nothing) and follow the send progress
// through progressChanged, any number of them. Progress: a send makes it 1
// and waits kWaitMs; com 12 makes it 2; without it, 3; kShowMs after 2 or
// 3 it is 0 again. The times are kept on the program's clock: the item's
// timer applies what is due, and progressTick() does it at once.
//
// While the building records a scenario, a press goes into the scenario
// (and still shows 3 after the wait), while the remotes list, learning and
// state requests are neither sent nor recorded.

#include "core/callback_slot.h"
#include "core/json.h"
#include "core/settings.h"
#include "model/board_files.h"
#include "model/items/device_item.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace mahal {

class Session;

class TelegramCommand;
class URRemote;
enum class RemoteType;

// The captured code that grows by "append" pieces is dropped past this
// many values (far above any real code).
inline const Setting<int> kRemoteCaptureLimit{"remotes.captureLimit", 65536, 1, 1 << 24};

// The transfer the transmitters' "/0:/rawRemote" files go by, a table of
// the session (ModelRoads::table) the wiring fills (empty: no file is sent).
struct RemoteFileTransfer : BoardFileTransfer {};
// The session's (ModelRoads::table).
BoardFileTransfer& remoteFileTransfer(Session& session);

class UniversalRemote;
// What a tap on a transmitter opens, set in the session's tables by its
// screens.
struct UniversalRemoteRoads {
    std::function<void(UniversalRemote& item, QObject* context)> openRemoteList;
};
// The session's (ModelRoads::table).
UniversalRemoteRoads& universalRemoteRoads(Session& session);

// The press's values of a code telegram, as sendCode's callers give them.
struct RemoteCodeOptions {
    bool test = false;
    bool ac = false;
    std::int64_t keyId = 0;
    std::int64_t v = 0;
    std::int64_t remoteId = 0;
    std::int64_t fan = 0;
    std::int64_t mode = 0;
    std::int64_t temp = 16;
    bool swing = false;
    std::int64_t st = 1;
    bool longClicked = false;
    std::function<void()> callback{};
};

class UniversalRemote : public QObject, public DeviceItem {
    Q_OBJECT
public:
    static constexpr qint64 kWaitMs = 4000;
    static constexpr qint64 kShowMs = 2000;
    static constexpr std::size_t kQueueSize = 6;
    static constexpr std::size_t kByKeyFrom = 100;
    static constexpr qint64 kStoreRetryMs = 250;
    static inline const QString kRawRemotePath = QStringLiteral("/0:/rawRemote");

    enum Progress { Idle = 0, Sent = 1, Confirmed = 2, Unconfirmed = 3 };

    explicit UniversalRemote(const Item& item);
    ~UniversalRemote() override;

    std::optional<Json> generateOptions() override { return Json::object(); }
    // Never throws: a report that cannot be read ends its handling with a
    // log line (the reply callback and the redraw still run).
    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;
    // The full-state request, the remotes list, then the remotes' list screen.
    void onClick(QObject* context) override;

    using CodeOptions = RemoteCodeOptions;
    // The code map of a press, without "data".
    Json codeMap(const URRemote& remote, bool isRaw, const CodeOptions& o) const;
    // Sends one code (see above); the callback runs once the code went (for
    // a file: once the board took it).
    void sendCode(const URRemote& remote, const std::vector<std::int64_t>& data, bool isRaw, CodeOptions options = {});
    // A brand-database code given as comma-separated integers, sent inline;
    // refused (false, logged) when the text is anything else.
    bool sendCodeRaw(const QString& text, std::int64_t frequency);
    // Starts or stops learning; the reply goes to onLearnReply, set here
    // with owner. False (nothing sent) while a scenario is recorded, and
    // for a guest's start (logged).
    bool setLearn(const URRemote& remote, bool enable, bool deepLearn, const QObject* owner,
                  std::function<void(const Json&)> reply, std::int64_t code = 0);
    // The same for codes of a type, with no remote to learn into.
    bool setLearn(RemoteType type, bool enable, bool deepLearn, const QObject* owner,
                  std::function<void(const Json&)> reply, std::int64_t code = 0);
    // False (nothing sent) while a scenario is recorded.
    bool sendURRemoteStateRequest(std::int64_t remoteId);
    bool sendRemotesList();
    // Whether the logged-in user may edit air-conditioner codes.
    bool hasAccessToEdit() const;
    bool recording() const;

    void addToQueue(Json map);
    // Answers a store request with the matching queued code; while a
    // "/0:/rawRemote" transfer to the board is still going, it waits for it.
    void saveKeyCode(const Json& report);
    // Sends the store answers that waited, as far as the board is free.
    void sendWaitingStores();
    std::size_t waitingStores() const { return waitingStores_.size(); }

    void callOnProgressListener() { Q_EMIT progressChanged(progress); }
    // Applies the progress step that is due on the program's clock.
    void progressTick();

    CallbackSlot<const Json& /*data*/, const std::vector<std::int64_t>& /*code*/> onCaptured;
    CallbackSlot<const Json&> onAcState;
    CallbackSlot<const Json&> onLearnReply;
    CallbackSlot<> onReply;

    std::deque<Json> queue;
    std::int64_t capturedId = 0;
    std::int64_t temperature = 18;
    std::vector<std::int64_t> capturedData;
    int progress = Idle;

Q_SIGNALS:
    void progressChanged(int progress);

private:
    // Sends a request telegram unless a scenario is recorded; what names it
    // in the log.
    bool sendRequest(const TelegramCommand& telegram, const char* what) const;
    void handleCapture(const Json& report);
    void setProgress(int value, qint64 dueInMs);
    // Uploads the telegram's JSON as "/0:/rawRemote"; done once the board has
    // it. False when nothing was started.
    bool sendFile(const Json& telegram, std::function<void()> done);
    // The board the files go to; none when it cannot be chosen.
    KnxDevice* fileBoard() const;

    QTimer timer_;
    qint64 dueAt_ = 0;  // clock time of the next progress step, 0: none
    bool captureDropped_ = false;  // appends are ignored until a new capture
    std::deque<Json> waitingStores_;  // store requests waiting for the board
    QTimer storeTimer_;
};

class UniversalRFRemote : public UniversalRemote {
public:
    explicit UniversalRFRemote(const Item& item) : UniversalRemote(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::UniversalRFRemote; }
};

class UniversalIRRemote : public UniversalRemote {
public:
    explicit UniversalIRRemote(const Item& item) : UniversalRemote(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::UniversalIRRemote; }
};

}  // namespace mahal
