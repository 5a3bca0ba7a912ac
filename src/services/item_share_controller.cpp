/*
 * Runs both ends of sharing items between buildings over a broker topic named after a share code.
 * On the offering end insertItems keeps an offer and subscribes, and listenToMqtt answers an ask
 * with the item list and ends the offer. On the receiving end submit goes through three steps: ask
 * for the list, which takeList accepts; confirm once the entries have regions; save with the
 * verification code. offers_ and joined_ may name the same topic, so it is unsubscribed only when
 * neither needs it.
 */
#include "services/item_share_controller.h"

#include "comm/mqtt/mqtt_server.h"
#include "core/json.h"
#include "core/l10n/texts_sharing.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/user_messages.h"

#include <QRandomGenerator>

#include <algorithm>

namespace mahal {

namespace {
QString shareText(const Tr& t) { return AppLocalizations::current().text(t); }

// The ask is this exact text on both ends: sendRequest publishes it and listenToMqtt compares
// against it.
constexpr const char* kRequested = "requested";
}  // namespace

QString addSharedItemStepText(AddSharedItemStep step) {
    switch (step) {
    case AddSharedItemStep::step1: return QStringLiteral("AddSharedItemStep.step1");
    case AddSharedItemStep::step2: return QStringLiteral("AddSharedItemStep.step2");
    case AddSharedItemStep::step3: return QStringLiteral("AddSharedItemStep.step3");
    }
    return {};
}

ItemShareController::ItemShareController(Auth& auth, UserMessages& messages, MQTTServer* server, QObject* parent)
    : QObject(parent), auth_(auth), messages_(messages) {
    setServer(server);
}

ItemShareController::~ItemShareController() = default;

void ItemShareController::setServer(MQTTServer* server) {
    if (this->server() == server) return;
    // The old server's signals are cut first, or its texts would still reach listenToMqtt beside
    // those of the new one.
    if (this->server()) disconnect(server_, nullptr, this, nullptr);
    server_ = server;
    serverGuard_ = server;
    if (server_) {
        connect(server_, &MQTTServer::shareItemMessage, this, &ItemShareController::listenToMqtt);
        // Topics of offers made before the road was there.
        for (const ShareOffer& o : offers_) server_->subscribeTo(topicOf(o.shareCode));
    }
}

QString ItemShareController::newShareCode() {
    QRandomGenerator* random = QRandomGenerator::system();
    // bounded(1, 10) excludes its upper end, so the first digit is 1 to 9 and the code has no
    // leading zero; the loop adds digits 0 to 9 until there are ten, as in 4071935528.
    QString code = QString::number(random->bounded(1, 10));
    while (code.size() < 10) code += QChar(u'0' + random->bounded(10));
    return code;
}

// The code becomes part of a topic name, so digits alone keep the broker's separator / and its
// wildcards + and # out of it. The comparison takes ASCII digits only, where QChar::isDigit would
// accept those of other scripts.
bool ItemShareController::isValidShareCode(const QString& code) {
    return !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

const ShareOffer* ItemShareController::offerOf(std::int64_t sourceBuildingId) const {
    for (const ShareOffer& o : offers_)
        if (o.sourceBuildingId == sourceBuildingId) return &o;
    return nullptr;
}

void ItemShareController::warn(const QString& title, const QString& text) { messages_.show(title, text); }

// ---------------------------------------------------------------- offers

void ItemShareController::insertItems(ShareOffer offer) {
    // Checked before the building's earlier offer is removed, so a refused offer leaves the
    // earlier one standing.
    if (!isValidShareCode(offer.shareCode)) {
        qCWarning(lcServices) << "share offer of building" << offer.sourceBuildingId << "refused: its code is not digits";
        return;
    }
    if (offerOf(offer.sourceBuildingId)) removeItems(offer.sourceBuildingId);
    const QString topic = topicOf(offer.shareCode);
    offers_.push_back(std::move(offer));
    if (server()) server()->subscribeTo(topic);
    notify();
}

void ItemShareController::removeItems(std::int64_t sourceBuildingId) {
    const auto it = std::find_if(offers_.begin(), offers_.end(),
                                 [&](const ShareOffer& o) { return o.sourceBuildingId == sourceBuildingId; });
    if (it == offers_.end()) return;
    // Copied because the erase ends the offer it belongs to.
    const QString code = it->shareCode;
    offers_.erase(it);
    // The receive flow of this application may wait on the same topic.
    const bool stillUsed = joined_ == code || std::any_of(offers_.begin(), offers_.end(), [&](const ShareOffer& o) {
                               return o.shareCode == code;
                           });
    if (server() && !stillUsed) server()->unsubscribeFrom(topicOf(code));
    notify();
}

// ---------------------------------------------------------------- the share topic

void ItemShareController::listenToMqtt(const QString& topic, const QString& text) {
    if (!topic.startsWith(QLatin1String(kTopicPrefix))) return;
    const QString code = topic.mid(int(qstrlen(kTopicPrefix)));
    const auto offer = std::find_if(offers_.begin(), offers_.end(), [&](const ShareOffer& o) { return o.shareCode == code; });
    // The asking end is subscribed to the topic too, so its own ask can come back to it; with no
    // offer for the code it is dropped here and does not reach takeList.
    if (text == QLatin1String(kRequested)) {
        if (offer == offers_.end()) return;
        Json list = Json::array();
        for (const auto& item : offer->items)
            if (item) list.push_back(item->toJson());
        const std::int64_t source = offer->sourceBuildingId;
        if (server()) server()->sendString(topic, QString::fromStdString(list.dump()));
        // Answered once: the same ask heard on another connection, or any
        // later one, finds no offer.
        qCInfo(lcServices) << "share offer of building" << source << "answered and ended";
        removeItems(source);
        return;
    }
    // Only texts that are no JSON array count against the offer; a list is left to takeList.
    // Ending the offer makes the iterator invalid, and it is not used after that.
    if (offer != offers_.end()) {
        const auto parsed = parseJson(text);
        if (!parsed || !parsed->is_array()) {
            if (++offer->wrongTexts >= kWrongTextsLimit) {
                const std::int64_t source = offer->sourceBuildingId;
                qCWarning(lcServices) << "share offer of building" << source << "ended: texts on its topic that are no ask";
                removeItems(source);
            }
        }
    }
    takeList(code, text);
}

void ItemShareController::takeList(const QString& code, const QString& text) {
    if (awaited_.isEmpty() || code != awaited_ || step_ != AddSharedItemStep::step1) {
        // A copy of a list already taken, or one nobody here asked for.
        qCDebug(lcServices) << "share list on" << topicOf(code) << "ignored: not awaited";
        return;
    }
    const auto parsed = parseJson(text);
    if (!parsed || !parsed->is_array()) {
        qCWarning(lcServices) << "share list on" << topicOf(code) << "dropped: not a JSON array";
        return;
    }
    // Built aside and put into received_ only when every element has passed: with three elements
    // and a bad third, none is taken. awaited_ stays set after such a drop, so a correct list that
    // follows is still accepted.
    std::vector<ReceivedShareEntry> entries;
    for (const Json& element : *parsed) {
        if (!element.is_object()) {
            qCWarning(lcServices) << "share list on" << topicOf(code) << "dropped: an element is not an object";
            return;
        }
        // The item's id is what the shares are saved by.
        const auto id = element.find("id");
        if (id == element.end() || !id->is_number_integer() || id->get<std::int64_t>() <= 0) {
            qCWarning(lcServices) << "share list on" << topicOf(code) << "dropped: an element has no item id";
            return;
        }
        ReceivedShareEntry e;
        e.item = Item::fromJson(element);
        try {
            e.name = json_read::optionalText(element, "name").value_or(QString());
        } catch (const std::exception& ex) {
            qCWarning(lcServices) << "share list on" << topicOf(code) << "dropped:" << ex.what();
            return;
        }
        entries.push_back(std::move(e));
    }
    // The list came from the building it is to be shared into.
    const std::int64_t destination = awaitedFor_;
    // 0 means no destination was noted, and the test is skipped. With destination 12, one item of
    // building 12 is enough to turn the whole list down; step_ stays at step1.
    if (destination != 0 && std::any_of(entries.begin(), entries.end(), [&](const ReceivedShareEntry& e) {
            return e.item->building_id == destination;
        })) {
        leaveJoined();
        warn(shareText(texts::shareWarningTitle), shareText(texts::shareOwnBuilding));
        busy_ = false;
        notify();
        return;
    }
    // joined_ is kept: the topic stays subscribed until reset or the ask for another code, and
    // further lists on it are ignored since nothing is awaited.
    awaited_.clear();
    awaitedFor_ = 0;
    received_ = std::move(entries);
    busy_ = false;
    step_ = AddSharedItemStep::step2;
    notify();
}

void ItemShareController::leaveJoined() {
    awaited_.clear();
    awaitedFor_ = 0;
    if (joined_.isEmpty()) return;
    const QString code = joined_;
    joined_.clear();
    // An offer made here under the same code still needs the subscription.
    const bool offered =
        std::any_of(offers_.begin(), offers_.end(), [&](const ShareOffer& o) { return o.shareCode == code; });
    if (server() && !offered) server()->unsubscribeFrom(topicOf(code));
}

// ---------------------------------------------------------------- the receive flow

void ItemShareController::setBusy(bool busy) {
    busy_ = busy;
    notify();
}

// The first entry stands for the whole list. 0 means there is no list or no item, and both
// sendConfirmation and sendSaveRequest send nothing then.
std::int64_t ItemShareController::sourceBuildingId() const {
    if (!received_ || received_->empty() || !received_->front().item) return 0;
    return received_->front().item->building_id;
}

void ItemShareController::submit(Building& destination) {
    switch (step_) {
    case AddSharedItemStep::step1: {
        const QString code = shareCode.trimmed();
        if (!isValidShareCode(code)) {
            warn(QString(), shareText(texts::shareCodeInvalid));
            busy_ = false;
            notify();
            return;
        }
        // Only the destination's own offer is refused; an offer made here for another building can
        // be received in this one.
        for (const ShareOffer& o : offers_) {
            if (o.shareCode == code && o.sourceBuildingId == destination.id) {
                warn(shareText(texts::shareWarningTitle), shareText(texts::shareOwnBuilding));
                busy_ = false;
                notify();
                return;
            }
        }
        // An offer of another application on the broker is asked for too.
        awaitedFor_ = destination.id;
        sendRequest(code);
        return;
    }
    case AddSharedItemStep::step2: {
        if (!received_ || received_->empty()) {
            warn(QString(), shareText(texts::shareNothingReceived));
            busy_ = false;
            notify();
            return;
        }
        // regionId 0 marks an entry whose region has not been chosen; editItem sets it.
        const bool missing = std::any_of(received_->begin(), received_->end(),
                                         [](const ReceivedShareEntry& e) { return e.regionId == 0; });
        if (missing) {
            warn(QString(), shareText(texts::shareSetAllRegions));
            busy_ = false;
            notify();
            return;
        }
        sendConfirmation();
        return;
    }
    case AddSharedItemStep::step3: sendSaveRequest(destination); return;
    }
}

void ItemShareController::sendRequest(const QString& code) {
    if (!isValidShareCode(code)) return;
    // leaveJoined also clears awaitedFor_, which submit has just set, so the value is put aside
    // and restored. Asking again with the same code skips this and keeps the subscription.
    if (joined_ != code) {
        const std::int64_t destination = awaitedFor_;
        leaveJoined();
        awaitedFor_ = destination;
    }
    awaited_ = code;
    joined_ = code;
    if (!server()) return;
    // Subscribed first: the answer may come back before a subscription
    // sent after the request would be in place.
    server()->subscribeTo(topicOf(code));
    server()->sendString(topicOf(code), QLatin1String(kRequested));
}

void ItemShareController::sendConfirmation() {
    const std::int64_t source = sourceBuildingId();
    if (source == 0) return;
    busy_ = true;
    notify();
    ApiManager api(auth_, messages_, Urls::shareItemVerifyCode);
    ApiManager::ConnectOptions options;
    options.urlParam = QString::number(source);
    // flow holds the number at the time of sending. If reset runs while the request is under way,
    // flow_ goes from, say, 4 to 5 and the late reply is dropped instead of moving the new flow to
    // step3.
    api.connect(options, [self = QPointer<ItemShareController>(this), flow = flow_](const QString& reply) {
        if (!self || self->flow_ != flow) return;  // gone, or reset meanwhile
        if (reply.isEmpty()) return;
        self->busy_ = false;
        self->step_ = AddSharedItemStep::step3;
        self->notify();
    });
}

void ItemShareController::sendSaveRequest(Building& destination) {
    const std::int64_t source = sourceBuildingId();
    if (source == 0) return;
    busy_ = true;
    notify();
    Json list = Json::array();
    for (const ReceivedShareEntry& e : *received_) {
        Json row = Json::object();
        row["name"] = e.name.toStdString();
        row["dest_region_id"] = std::to_string(e.regionId);
        row["item_id"] = e.item->id;
        list.push_back(std::move(row));
    }
    Json body = Json::object();
    body["shared_list"] = std::move(list);
    body["dest_building_id"] = destination.id;
    body["code"] = verifyCode.toStdString();
    ApiManager api(auth_, messages_, Urls::shareItemConfirmation);
    api.parameters = std::move(body);
    ApiManager::ConnectOptions options;
    options.body = true;
    options.urlParam = QString::number(source);
    // The number sent is kept to compare with the server's totalRows: for 3 entries, {"totalRows":
    // 3} goes on, while a 2, a text or a reply that is no object does not.
    const std::size_t count = received_->size();
    api.connect(options, [self = QPointer<ItemShareController>(this), flow = flow_, count](const QString& reply) {
        if (!self || self->flow_ != flow) return;
        const auto j = parseJson(reply);
        // After an unreadable reply the step and the entries stay, so the save can be submitted
        // again.
        if (!j) {
            self->busy_ = false;
            self->notify();
            return;
        }
        const auto rows = j->is_object() ? j->find("totalRows") : j->end();
        if (rows == j->end() || !rows->is_number_integer() || rows->get<std::int64_t>() != std::int64_t(count)) {
            qCInfo(lcServices) << "share save: the server saved another number of items than were sent";
            return;
        }
        // The flow ends only when synchronize has called back, and saved() is emitted after that.
        // flow is tested again because a reset may have come in between.
        self->auth_.synchronize({}, [self, flow](bool) {
            if (!self || self->flow_ != flow) return;
            self->reset();
            self->notify();
            Q_EMIT self->saved();
        });
    });
}

// A null region becomes 0, which submit reads as not chosen. With applyToAll the region goes to
// every entry but the name only to the one edited: region 5 on two entries sets both to 5 and
// renames one.
void ItemShareController::editItem(const Item& item, const QString& name, const Region* region, bool applyToAll) {
    if (!received_) return;
    const auto it = std::find_if(received_->begin(), received_->end(),
                                 [&](const ReceivedShareEntry& e) { return e.item && e.item->id == item.id; });
    if (it == received_->end()) return;
    const std::int64_t regionId = region ? region->id : 0;
    it->name = name;
    it->regionId = regionId;
    if (applyToAll)
        for (ReceivedShareEntry& e : *received_) e.regionId = regionId;
    notify();
}

void ItemShareController::sendRemoveRequest(std::int64_t sharedItemId) {
    ApiManager api(auth_, messages_, Urls::shareItemDestroy);
    ApiManager::ConnectOptions options;
    options.urlParam = QString::number(sharedItemId);
    // auth is captured beside self so that the synchronisation also runs when the controller has
    // gone meanwhile; auth_ therefore has to outlive the request.
    api.connect(options, [self = QPointer<ItemShareController>(this), auth = &auth_](const QString& reply) {
        if (reply != QLatin1String("ok")) return;
        auth->synchronize({}, [self](bool) {
            if (self) self->notify();
        });
    });
}

// Ends the receive flow only: offers_ stays as it is. The new flow_ number makes replies still
// under way count for nothing. There is no notify() here, so the caller has to send it.
void ItemShareController::reset() {
    ++flow_;
    leaveJoined();
    busy_ = false;
    received_ = std::vector<ReceivedShareEntry>{};
    step_ = AddSharedItemStep::step1;
    shareCode.clear();
    verifyCode.clear();
}

}  // namespace mahal
