/*
 * Sends the periodic touch-panel find and routes the touch-panel datagrams that arrive. Each timer
 * tick builds a find from the uid held by Auth and sends it through a function that attach()
 * installs, so a tick without one ends in a logged warning. An incoming find is examined twice:
 * its uid may switch the login into panel mode, and its fromTP flag passes it on to the matching
 * items in the user's buildings. Registration datagrams go to the handler currently set, or are
 * noted and dropped.
 */
#include "services/touch_panel_manager.h"

#include "core/drop_log.h"

#include "comm/local_udp.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/commands/sys/com_tp_find.h"
#include "services/auth.h"

#include <QNetworkInterface>

namespace mahal {
// The timer is only configured here; ticking waits for touchPanelPingStart().
TouchPanelManager::TouchPanelManager(QString findAddress, Auth& auth, QObject* parent)
    : QObject(parent), auth_(auth), findAddress_(std::move(findAddress)) {
    pingTimer_.setInterval(kPingIntervalMs);
    connect(&pingTimer_, &QTimer::timeout, this, [this] { sendPing(); });
}

TouchPanelManager::~TouchPanelManager() = default;

void TouchPanelManager::attach(LocalUDP& udp) {
    // The callbacks stored in udp and auth_ can fire after this manager is gone, and the QPointer
    // turns such a call into nothing. The send functions below capture udp by reference, so udp
    // must outlive the sending.
    QPointer<TouchPanelManager> self(this);
    udp.handlers().tpFind = [self](const Json& m, const QHostAddress& from) {
        if (self) self->handleTPFind(m, from);
    };
    udp.handlers().tpRegistration = [self](const Json& m, const QHostAddress& from) {
        if (self) self->handleRegistrationCommand(m, from);
    };
    sendCommandToIp = [&udp](const Command& c, const QHostAddress& to) { udp.sendCommandToIp(c, to); };
    sendToIp = [&udp](const QByteArray& b, const QHostAddress& to) { udp.sendToIp(b, to); };
    auth_.hooks.touchPanelPingStart = [self] {
        if (self) self->touchPanelPingStart();
    };
}

void TouchPanelManager::touchPanelPingStart() {
    // Restarting begins a full interval again, so a call 4 s into a period moves the next find to
    // 5 s from now.
    pingTimer_.stop();
    pingTimer_.start();
}

void TouchPanelManager::sendPing() {
    try {
        // Thrown inside the try so that a missing sender is logged the same way as a failed send,
        // and neither escapes into the timer callback.
        if (!sendCommandToIp) throw std::runtime_error("no local road");
        COMM_TP_FIND find(auth_.tpRegistration().uid);
        find.fromTP = true;
        sendCommandToIp(find, QHostAddress(findAddress_));
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "touch-panel find to" << findAddress_ << "not sent:" << e.what();
    }
}

bool TouchPanelManager::isThisMachine(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    const QHostAddress plain = v4 ? QHostAddress(ip4) : address;
    if (plain.isLoopback()) return true;  // only this machine sends from there
    for (const QHostAddress& own : QNetworkInterface::allAddresses())
        if (own.isEqual(plain, QHostAddress::TolerantConversion)) return true;
    return false;
}

void TouchPanelManager::handleTPFind(const Json& message, const QHostAddress& sender) {
    if (!message.is_object()) return;
    Auth& auth = auth_;
    const auto uidIt = message.find("uid");
    // The test for an empty own uid matters: without it, a find carrying an empty uid would match
    // a program that has no identity yet.
    const bool ownUid = uidIt != message.end() && uidIt->is_string() && !auth.tpRegistration().uid.isEmpty() &&
                        QString::fromStdString(uidIt->get<std::string>()) == auth.tpRegistration().uid;
    if (ownUid) {
        // Anyone on the network can name this program's uid; only a find
        // from this machine (its own broadcast) makes it a panel.
        if (isOwnAddress && isOwnAddress(sender)) {
            try {
                // Read before the flag is set, so the log line marks only the change into panel
                // mode and not each later find.
                const bool wasPanel = auth.isTouchPanel();
                auth.setTouchPanel(true);
                // Written on each accepted find, even when the mode is already on, so a write that
                // failed is tried again by the next one.
                const bool stored = auth.store().writeString(store_keys::kIsTP, QStringLiteral("true"));
                if (!wasPanel && stored)
                    qCInfo(lcServices) << "touch-panel mode stored: a find from this machine named this panel";
            } catch (const std::exception& e) {
                qCInfo(lcServices) << "touch-panel mode not stored:" << e.what();
            }
        } else {
            qCWarning(lcServices) << "find naming this panel from" << sender.toString()
                                  << "ignored: not from this machine";
        }
    }
    // A missing key or a value that is not a JSON boolean counts as false, so "fromTP": 1 does not
    // pass.
    const auto flag = [&message](const char* key) {
        const auto it = message.find(key);
        return it != message.end() && it->is_boolean() && it->get<bool>();
    };
    if (auth.isTouchPanel() && flag("fromMaster")) qCInfo(lcServices) << "process Master Command";
    if (flag("fromTP")) updateTouchPanelItem(message, sender);
}

// The message is taken by value because the sender's address is added to it before the items see
// it.
void TouchPanelManager::updateTouchPanelItem(Json message, const QHostAddress& sender) {
    const User* user = auth_.user();
    if (!user) return;
    const auto uidIt = message.find("uid");
    if (uidIt == message.end() || !uidIt->is_string()) return;
    const QString uid = QString::fromStdString(uidIt->get<std::string>());
    bool v4 = false;
    const quint32 ip4 = sender.toIPv4Address(&v4);
    message["ip"] = toStd(v4 ? QHostAddress(ip4).toString() : sender.toString());
    for (const auto& b : user->buildings) {
        if (!b) continue;
        for (Item* item : b->itemsOfKind(ItemTypes::TouchPanel)) {
            const KnxDevice* board = item ? item->getDevice() : nullptr;
            if (!board || board->uid != uid) continue;
            try {
                item->onUpdateItem(message);
            } catch (const std::exception& e) {
                qCWarning(lcServices) << "touch-panel find for item" << item->id << "not taken:" << e.what();
            }
            // Leaves only the item loop; the next building is still searched, so a panel listed in
            // two buildings updates one item in each.
            break;
        }
    }
}

void TouchPanelManager::setRegistrationHandler(const QObject* owner, Handler handler) {
    registrationOwner_ = owner;
    registrationHandler_ = std::move(handler);
}

void TouchPanelManager::clearRegistrationHandler(const QObject* owner) {
    // A page that closes late must not remove its successor's handler: if B registered after A,
    // A's call is ignored. Once the owner has been destroyed the pointer is null and any caller
    // may clear.
    if (registrationOwner_ != owner && registrationOwner_) return;
    registrationOwner_ = nullptr;
    registrationHandler_ = nullptr;
}

void TouchPanelManager::handleRegistrationCommand(const Json& message, const QHostAddress& sender) {
    if (!hasRegistrationHandler()) {
        drop_log::note(lcServices(), QStringLiteral("touch-panel registration from %1 dropped: no registration page")
                                         .arg(sender.toString()));
        return;
    }
    registrationHandler_(message, sender);
}

}  // namespace mahal
