/*
 * Turns key presses into code telegrams, keeps the latest codes ready for the board, and turns the
 * board's reports into callbacks and progress steps. sendCode() picks the way a code travels by
 * its kind and length, and puts what it sent as a telegram into the queue. When the board reports
 * that it lacks a code, saveKeyCode() stores the request and sendWaitingStores() looks the code up
 * in that queue and uploads it. Uploads share one path on the board, so a busy transfer makes the
 * store answers wait. onUpdateItem() is the entry for reports, and setProgress() with
 * progressTick() runs the send indicator on clock times.
 */
#include "model/items/universal_remote/universal_remote.h"

#include "core/clock.h"
#include "core/drop_log.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/telegrams/remote_telegrams.h"

#include <algorithm>
#include <cmath>

namespace mahal {
namespace {

using namespace json_read;

void note(const QString& why) { drop_log::note(lcModelItemsUniversalRemote(), why); }

// Two maps that both lack the key count as equal here, while a key present on one side only is a
// mismatch.
bool sameValue(const Json& a, const Json& b, const char* key) {
    const auto x = a.find(key);
    const auto y = b.find(key);
    if (x == a.end() || y == b.end()) return x == a.end() && y == b.end();
    return *x == *y;
}

}  // namespace

// Both timers are single-shot and get started again by the code that needs them. Passing this as
// the context ends the connections together with the item.
UniversalRemote::UniversalRemote(const Item& item) : DeviceItem(item, Reports::Guarded) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { progressTick(); });
    storeTimer_.setSingleShot(true);
    QObject::connect(&storeTimer_, &QTimer::timeout, this, [this] { sendWaitingStores(); });
}

UniversalRemote::~UniversalRemote() = default;

// Without a building nothing can be recorded, so the answer is false and requests go out.
bool UniversalRemote::recording() const {
    const Building* b = getBuilding();
    return b && b->scenarioMode;
}

bool UniversalRemote::hasAccessToEdit() const {
    const User* u = userOf(session);
    return u && (u->isAdminRole() || u->isEmployee() || u->isEmployeeDevices() || u->isAgent());
}

// ---- sending ----

Json UniversalRemote::codeMap(const URRemote& remote, bool isRaw, const CodeOptions& o) const {
    // The map leaves out "data" on purpose: sendCode() adds the values before or after it builds
    // the telegram, depending on whether the board should get them right away.
    Json m = Json::object();
    auto list = [](const std::vector<std::int64_t>& v) {
        Json a = Json::array();
        for (auto x : v) a.push_back(x);
        return a;
    };
    m.emplace("freq", remote.freq);
    m.emplace("opt", remote.opt);
    m.emplace("header", list(remote.header));
    m.emplace("footer", list(remote.footer));
    m.emplace("one", list(remote.one));
    m.emplace("zero", list(remote.zero));
    m.emplace("bits", remote.bits);
    m.emplace("hasFooter", remote.hasFooter);
    m.emplace("isRaw", isRaw);
    m.emplace("ac", o.ac);
    m.emplace("keyId", o.keyId);
    m.emplace("v", o.v);
    m.emplace("remoteId", o.remoteId);
    m.emplace("fan", o.fan);
    m.emplace("mode", o.mode);
    m.emplace("temp", o.temp);
    m.emplace("swing", o.swing);
    m.emplace("st", o.st);
    m.emplace("duration", o.longClicked ? 3000 : 500);
    m.emplace("type", boardNumber(remote.type));
    return m;
}

// Worked sizes for raw infrared codes: a press with 99 values goes inline, a press with 100 goes
// by key. A test with 100 values still goes inline, and a test with 101 goes as a file. Radio
// codes and codes that are not raw go inline at any length.
void UniversalRemote::sendCode(const URRemote& remote, const std::vector<std::int64_t>& data, bool isRaw,
                               CodeOptions o) {
    const bool radio = kind() == ItemTypes::UniversalRFRemote;
    const bool longRawInfrared = isRaw && !radio && data.size() >= kByKeyFrom;
    bool callbackLeft = true;
    try {
        Json map = codeMap(remote, isRaw, o);
        Json dataList = Json::array();
        for (auto x : data) dataList.push_back(x);
        // The comparison here is strict, unlike the one for longRawInfrared, so a test of exactly
        // kByKeyFrom values takes the other branch and is queued.
        if (o.test && isRaw && !radio && data.size() > kByKeyFrom) {
            // A long test goes as the file at once; nothing is queued.
            map.emplace("data", std::move(dataList));
            const SEND_IR_KEY_CODE telegram(id, std::move(map), TelegramCommandTypes::SEND_IR_KEY_CODE_TEST);
            auto callback = o.callback;
            // Once the upload has started, the callback belongs to it and runs on completion;
            // clearing callbackLeft keeps it from running a second time below.
            if (sendFile(telegram.toJson(), [callback] {
                    if (callback) callback();
                }))
                callbackLeft = false;
            else
                qCInfo(lcModelItemsUniversalRemote) << "item" << id << "test code not sent: no file transfer to its board";
        } else {
            const bool byKey = longRawInfrared && !o.test;
            if (byKey) {
                // The telegram is built before "data" is added, so it carries just the key and its
                // version. The queued map gets the values afterwards, because a later store
                // request is answered from it.
                sendTelegram(SEND_IR_KEY_CODE(id, map, TelegramCommandTypes::SEND_IR_KEY_CODE_COMMAND));
                map.emplace("data", std::move(dataList));
            } else {
                map.emplace("data", std::move(dataList));
                sendTelegram(SEND_IR_KEY_CODE(id, map, TelegramCommandTypes::SEND_IR_KEY_CODE_TEST));
            }
            addToQueue(std::move(map));
        }
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsUniversalRemote) << "item" << id << "code not sent:" << e.what();
    }
    if (callbackLeft && o.callback) o.callback();
    setProgress(Sent, kWaitMs);
}

// Unlike sendCode(), this neither queues the code nor moves the progress. True means that the text
// was parsed and the send did not throw, not that the board confirmed it.
bool UniversalRemote::sendCodeRaw(const QString& text, std::int64_t frequency) {
    const auto code = parseCodeText(text);
    if (!code) {
        qCWarning(lcModelItemsUniversalRemote) << "item" << id << "code text refused: not comma-separated integers";
        return false;
    }
    Json map = Json::object();
    map.emplace("freq", frequency);
    Json list = Json::array();
    for (auto v : *code) list.push_back(v);
    map.emplace("data", std::move(list));
    map.emplace("isRaw", true);
    try {
        sendTelegram(SEND_IR_KEY_CODE(id, std::move(map), TelegramCommandTypes::SEND_IR_KEY_CODE_TEST));
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsUniversalRemote) << "item" << id << "code not sent:" << e.what();
        return false;
    }
    return true;
}

// The shared gate for learning, state and list requests. Errors from sendTelegram end here as a
// log line and false, so callers need no try block of their own.
bool UniversalRemote::sendRequest(const TelegramCommand& telegram, const char* what) const {
    if (recording()) {
        qCInfo(lcModelItemsUniversalRemote) << "item" << id << what << "not sent: a scenario is being recorded";
        return false;
    }
    try {
        sendTelegram(telegram);
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsUniversalRemote) << "item" << id << what << "not sent:" << e.what();
        return false;
    }
    return true;
}

bool UniversalRemote::setLearn(const URRemote& remote, bool enable, bool deepLearn, const QObject* owner,
                               std::function<void(const Json&)> reply, std::int64_t code) {
    return setLearn(remote.type, enable, deepLearn, owner, std::move(reply), code);
}

bool UniversalRemote::setLearn(RemoteType type, bool enable, bool deepLearn, const QObject* owner,
                               std::function<void(const Json&)> reply, std::int64_t code) {
    // Only a start is refused to a guest; a stop passes, so learning that is already running can
    // still be ended.
    if (enable && session && session->isGuest()) {
        qCWarning(lcModelItemsUniversalRemote) << "item" << id << "learning not started: a guest learns no code";
        return false;
    }
    // The reply slot is set before the request goes out, so a quick answer finds its handler. It
    // also means that the previous handler is replaced even if sendRequest() then returns false.
    onLearnReply.set(owner, std::move(reply));
    return sendRequest(SET_LEARN(id, boardNumber(type), enable, deepLearn, code), "learning");
}

bool UniversalRemote::sendURRemoteStateRequest(std::int64_t remoteId) {
    return sendRequest(UR_STATE_REQUEST(id, remoteId), "state request");
}

bool UniversalRemote::sendRemotesList() {
    const Building* b = getBuilding();
    if (!b) return false;
    QStringList ids;
    // A building without a remotes store, or with none for this item, still sends the request,
    // with an empty list.
    if (b->remotes)
        for (const auto& r : b->remotes->remotes)
            if (r && r->itemId == id) ids.push_back(r->id);
    return sendRequest(SEND_REMOTES_LIST(id, ids), "remotes list");
}

// The steps do not depend on each other: a failed state request is logged, the result of the list
// request is ignored, and the screen opens either way if one is set.
void UniversalRemote::onClick(QObject* context) {
    try {
        fullStateRequest();
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsUniversalRemote) << "item" << id << "state not asked:" << e.what();
    }
    sendRemotesList();
    if (auto* roads = tableOf<UniversalRemoteRoads>(session); roads && roads->openRemoteList)
        roads->openRemoteList(*this, context);
}

// ---- the queue and the store answer ----

void UniversalRemote::addToQueue(Json map) {
    // New codes go in at the back, so the seventh one pushes out the oldest. A store request for a
    // code that has dropped out finds no match.
    queue.push_back(std::move(map));
    while (queue.size() > kQueueSize) queue.pop_front();
}

// Turns the exception of a failed board choice into null, which both upload paths treat as having
// no way to send.
KnxDevice* UniversalRemote::fileBoard() const {
    try {
        return &selectDevice();
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsUniversalRemote) << "item" << id << "has no board for its file:" << e.what();
        return nullptr;
    }
}

// A busy path is a plain false here, with no waiting as in sendWaitingStores(); the caller then
// still holds its callback and must run it.
bool UniversalRemote::sendFile(const Json& telegram, std::function<void()> done) {
    const BoardFileTransfer* files = tableOf<RemoteFileTransfer>(session);
    KnxDevice* board = fileBoard();
    if (!files || !files->send || !board) return false;
    if (files->busy && files->busy(*board, kRawRemotePath)) return false;
    // The transfer can outlive the item, so the completion goes through a guarded pointer and does
    // nothing when the item is gone.
    QPointer<UniversalRemote> self(this);
    return files->send(*board, kRawRemotePath, QByteArray::fromStdString(dumpCompact(telegram)),
                       [self, done = std::move(done)](int result) {
                           if (!self || result != 0) return;
                           if (done) done();
                           // The finished file has freed the path, so store requests that arrived
                           // meanwhile can go now without waiting for the timer.
                           self->sendWaitingStores();
                       });
}

void UniversalRemote::saveKeyCode(const Json& report) {
    waitingStores_.push_back(report);
    sendWaitingStores();
}

// Works from the front of the waiting list until one upload is handed over or the board is busy.
// Requests that cannot be answered, for want of a queued code, a board or a transfer, are logged
// and removed so that they do not block those behind them.
void UniversalRemote::sendWaitingStores() {
    const BoardFileTransfer* files = tableOf<RemoteFileTransfer>(session);
    while (!waitingStores_.empty()) {
        const Json report = waitingStores_.front();
        // A request with a "keyId" is matched by that alone. Without it, all five values must
        // agree, so a queued code that differs only in "temp" is not taken.
        const bool byKey = report.contains("keyId");
        auto match = std::find_if(queue.begin(), queue.end(), [&](const Json& m) {
            if (byKey) return sameValue(m, report, "keyId");
            for (const char* k : {"remoteId", "fan", "mode", "st", "temp"})
                if (!sameValue(m, report, k)) return false;
            return true;
        });
        if (match == queue.end()) {
            qCInfo(lcModelItemsUniversalRemote) << "item" << id << "store request matches no queued code";
            waitingStores_.pop_front();
            continue;
        }
        KnxDevice* board = fileBoard();
        if (!files || !files->send || !board) {
            qCInfo(lcModelItemsUniversalRemote) << "item" << id << "store request not answered: no file transfer";
            waitingStores_.pop_front();
            continue;
        }
        // The request stays at the front of the list during the wait. A retry timer that is
        // already running is left alone, since restarting it for every new request would keep
        // pushing the retry back.
        if (files->busy && files->busy(*board, kRawRemotePath)) {
            // The board is still taking a file: try again shortly.
            if (!storeTimer_.isActive()) storeTimer_.start(int(kStoreRetryMs));
            return;
        }
        // A copy is needed, because presses during the upload can add to the queue and drop
        // entries, which would leave the iterator invalid.
        const Json code = *match;
        const SEND_IR_KEY_CODE telegram(id, code, TelegramCommandTypes::SEND_IR_KEY_CODE_STORE);
        // Removed before the upload starts, so that a completion calling back into this method
        // goes on with the next request instead of this one.
        waitingStores_.pop_front();
        QPointer<UniversalRemote> self(this);
        const bool started = files->send(*board, kRawRemotePath,
                                         QByteArray::fromStdString(dumpCompact(telegram.toJson())),
                                         [self, code](int result) {
                                             if (!self || result != 0) return;
                                             // The entry is searched again by value, as it may
                                             // have moved or been pushed out since the upload
                                             // began. It leaves the queue only after a successful
                                             // transfer.
                                             auto it = std::find(self->queue.begin(), self->queue.end(), code);
                                             if (it != self->queue.end()) self->queue.erase(it);
                                             self->sendWaitingStores();
                                         });
        if (!started) qCInfo(lcModelItemsUniversalRemote) << "item" << id << "store answer not started";
        return;  // one file at a time; the next goes when this one is done
    }
}

// ---- reports ----

void UniversalRemote::handleCapture(const Json& report) {
    // Without a listener the report is ignored completely, and neither capturedId nor the
    // collected values change.
    if (!onCaptured.isSet()) return;
    const Json& d = report.at("data");
    requireObject(d, "capture");
    // A report with the same id as the last one taken is a repeat and is skipped. Reports without
    // an id are not checked.
    if (const auto cid = optionalInteger(d, "capturedId")) {
        if (*cid == capturedId) return;
        capturedId = *cid;
    }
    // The values are read into a local list first, so a wrong element throws before capturedData
    // is touched.
    std::vector<std::int64_t> values;
    if (const auto it = d.find("data"); it != d.end() && !it->is_null()) {
        if (!it->is_array()) typeError("data", "list", *it);
        values.reserve(it->size());
        for (const Json& v : *it) {
            if (!v.is_number_integer()) typeError("data", "list of integers", v);
            values.push_back(v.get<std::int64_t>());
        }
    }
    const bool append = integer(report, "append", 0) == 1;
    if (append) {
        // After an overflow the remaining pieces are ignored, because joining them would give a
        // code with a hole in it. A report that does not append starts afresh and clears the flag.
        if (captureDropped_) return;
        const auto limit = static_cast<std::size_t>(settingOf(session, kRemoteCaptureLimit));
        // The sum is checked before anything is added. With the default limit of 65536, 65000
        // values held and a piece of 600 make 65600, so the whole capture is dropped; reaching
        // exactly 65536 is still accepted.
        if (capturedData.size() + values.size() > limit) {
            note(QStringLiteral("item %1: a capture past %2 values dropped").arg(id).arg(limit));
            capturedData.clear();
            captureDropped_ = true;
            return;
        }
        capturedData.insert(capturedData.end(), values.begin(), values.end());
    } else {
        captureDropped_ = false;
        capturedData = std::move(values);
    }
    // Listeners get the joined code only with the piece marked done; earlier pieces just collect.
    // A dropped capture returns above and never gets here.
    if (integer(report, "done", 0) == 1) onCaptured.notify("capture handler", d, capturedData);
}

void UniversalRemote::onUpdateItem(const Json& state, const ReceivedCommand* command) {
    // Calls that carry a command are not handled here, nor is a state that is not an object; both
    // return before the reply callback and the redraw.
    if (command || !state.is_object()) return;
    try {
        const std::int64_t com = integer(state, "com", 0);
        // Read before the switch, so handlers called below already see the new temperature.
        // Fractions round up: 21.2 is stored as 22.
        if (const auto t = state.find("temperature"); t != state.end() && !t->is_null()) {
            if (!t->is_number()) typeError("temperature", "number", *t);
            temperature = static_cast<std::int64_t>(std::ceil(t->get<double>()));
        }
        switch (com) {
        case 1:
            if (state.contains("ac")) onAcState.notify("air-conditioner state handler", state.at("ac"));
            break;
        case 2: handleCapture(state); break;
        case 4: onLearnReply.notify("learn reply handler", state); break;
        case 6: saveKeyCode(state); break;
        case 12: setProgress(Confirmed, kShowMs); break;
        default: break;
        }
    } catch (const std::exception& e) {
        note(QStringLiteral("report for remote item %1 not read: %2").arg(id).arg(QString::fromUtf8(e.what())));
    }
    onReply.notify("reply handler");
    updateViews();
}

// ---- progress ----

void UniversalRemote::setProgress(int value, qint64 dueInMs) {
    progress = value;
    timer_.stop();
    dueAt_ = Clock::nowMs() + dueInMs;
    timer_.start(int(dueInMs));
    callOnProgressListener();
}

// Safe to call at any moment: with nothing due it returns, and when it comes early it sets the
// timer for the time left. The stored deadline decides, not the timer firing.
void UniversalRemote::progressTick() {
    if (dueAt_ == 0) return;
    const qint64 now = Clock::nowMs();
    if (now < dueAt_) {
        timer_.start(int(std::min<qint64>(dueAt_ - now, kWaitMs)));
        return;
    }
    // The next deadline counts from the old one, not from now, so delays do not add up. Sent at 0,
    // the wait ends at 4000; a tick at 4500 is 500 late, moves the deadline to 6000 and sets the
    // timer to 1500.
    const qint64 late = now - dueAt_;
    if (progress == Sent) {
        progress = Unconfirmed;
        dueAt_ += kShowMs;
        callOnProgressListener();
        // A tick later than the whole display time applies both steps at once. At 6500 in the same
        // example it is 2500 late, so listeners get Unconfirmed and then Idle straight away.
        if (late >= kShowMs) progressTick();
        else timer_.start(int(kShowMs - late));
        return;
    }
    // Zero marks that no step is pending, which turns further ticks into no-ops until the next
    // setProgress().
    dueAt_ = 0;
    if (progress != Idle) {
        progress = Idle;
        callOnProgressListener();
    }
}

BoardFileTransfer& remoteFileTransfer(Session& session) { return session.roads().table<RemoteFileTransfer>(); }

UniversalRemoteRoads& universalRemoteRoads(Session& session) { return session.roads().table<UniversalRemoteRoads>(); }

}  // namespace mahal
