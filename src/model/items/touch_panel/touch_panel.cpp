/*
 * Tracks a wall touch panel: its type, whether it is online, and the scenes and favorites it
 * reports. initItem reads the options and, for Android panels, later assigns a port and starts the
 * liveness timer. Messages marked as coming from the panel reset the missed tick count and are
 * answered with a find command to its address, while the timer counts up and marks a silent panel
 * offline. Tokens and sync requests leave through the session's publish function, the combo
 * configuration as a telegram.
 */
#include "model/items/touch_panel/touch_panel.h"

#include "core/cipher.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/commands/sys/com_tp_find.h"
#include "protocol/telegrams/telegram_command.h"

#include <QObject>
#include <QTimer>

namespace mahal {

// timers_ is the context object of the delayed calls: destroying it with the panel drops those
// still pending, so they cannot run on a dead item.
TouchPanel::TouchPanel(const Item& item) : DeviceItem(item), timers_(std::make_unique<QObject>()) {}

TouchPanel::~TouchPanel() = default;

TouchPanelRoads* TouchPanel::roads() const { return tableOf<TouchPanelRoads>(session); }

void TouchPanel::initItem() {
    const KnxDevice* board = getDevice();
    const Version* version = board ? board->getVersion() : nullptr;
    // Without a board or a known version the panel counts as Android.
    type = version && version->type_name == QLatin1String(kComboTypeName) ? TouchPanelType::Combo
                                                                          : TouchPanelType::Android;
    config = TouchPanelConfig::fromServer(options.get());
    // Stops the timer of an earlier initItem before the type decides whether a new one is needed.
    liveness_.reset();
    if (type != TouchPanelType::Android) return;
    QTimer::singleShot(kSetUpDelayMs, timers_.get(), [this] {
        // Without a session the panel is handed the first port, counting none.
        TouchPanelPorts* ports = tableOf<TouchPanelPorts>(session);
        // Each panel set up in a session takes the next number: if next is n, this one gets n and
        // the following one n + 1.
        port = ports ? ports->next++ : kFirstPanelPort;
        liveness_ = std::make_unique<QTimer>();
        liveness_->setInterval(kLivenessMs);
        QObject::connect(liveness_.get(), &QTimer::timeout, timers_.get(), [this] { livenessTick(); });
        liveness_->start();
    });
}

void TouchPanel::livenessTick() {
    // The count is tested before it is raised. With a kOnlineTicks of 3, the ticks after a message
    // would see 0, 1 and 2 as online and 3, at the fourth tick, as offline. kMaxTicks only stops
    // the counting and must not be below kOnlineTicks, or the panel would never go offline.
    const bool now = missedTicks < kOnlineTicks;
    const bool changed = now != online;
    online = now;
    if (missedTicks < kMaxTicks) ++missedTicks;
    if (changed) updateViews();
}

void TouchPanel::holdRecentlyUpdated() {
    reported = true;
    recentlyUpdated = true;
    // The caller's own updateViews shows the flag set; this second redraw shows it cleared.
    QTimer::singleShot(kReportHoldMs, timers_.get(), [this] {
        recentlyUpdated = false;
        updateViews();
    });
}

void TouchPanel::onUpdateItem(const Json& state, const ReceivedCommand*) {
    if (!state.is_object()) return;
    if (const auto it = state.find("fromTP"); it != state.end() && it->is_boolean() && it->get<bool>()) {
        missedTicks = 0;
        online = true;
        // The address is stored before the answer, which is sent to it. A message without "ip"
        // keeps the last known one.
        if (const auto a = state.find("ip"); a != state.end() && a->is_string())
            ip = QString::fromStdString(a->get<std::string>());
        sendTPFind();
    }
    if (const auto it = state.find("scenes"); it != state.end() && it->is_array()) {
        std::vector<TouchPanelScene> read;
        for (const Json& s : *it) {
            if (!s.is_object()) continue;
            const auto text = [&s](const char* key) {
                const auto v = s.find(key);
                if (v == s.end() || v->is_null()) return QString();
                // Other types are kept as their JSON text, so an id of 7 becomes "7"; a missing or
                // null value becomes an empty string.
                return v->is_string() ? QString::fromStdString(v->get<std::string>())
                                      : QString::fromStdString(v->dump());
            };
            read.push_back({text("id"), text("name")});
        }
        scenes = std::move(read);
        holdRecentlyUpdated();
    }
    if (const auto it = state.find("favorites"); it != state.end() && it->is_array()) {
        std::vector<std::int64_t> read;
        // Entries that are not integers are dropped: [3, "x", 5] gives 3 and 5.
        for (const Json& f : *it)
            if (f.is_number_integer()) read.push_back(f.get<std::int64_t>());
        favorites = std::move(read);
        holdRecentlyUpdated();
    }
    updateViews();
}

std::optional<Json> TouchPanel::generateOptions() {
    if (!options || !options->is_object()) return Json::object();
    Json j = Json::object();
    // The key is written even when the options lack it, then with the value null.
    j["touchPanel"] = options->value("touchPanel", Json());
    Json regions = Json::array();
    // Regions shrink to their ids: [{"id": 4, "name": "A"}, {"name": "B"}] becomes [4].
    if (const auto r = options->find("regions"); r != options->end() && r->is_array())
        for (const Json& e : *r)
            if (e.is_object() && e.contains("id")) regions.push_back(e.at("id"));
    j["regions"] = std::move(regions);
    return j;
}

bool TouchPanel::opensPage() const {
    const Building* b = getBuilding();
    // The page is for building admins, and not when the session itself runs on a touch panel. A
    // missing session does not block it.
    return b && b->isAdmin && !(session && session->isTouchPanel());
}

void TouchPanel::onClick(QObject*) {
    if (opensPage()) fullStateRequest();
}

void TouchPanel::sendTPFind() const {
    const KnxDevice* board = getDevice();
    const Building* b = getBuilding();
    COMM_TP_FIND find(board ? board->uid : QString());
    find.fromMaster = true;
    find.forceUpdate = false;
    find.version = b ? b->version : 0;
    find.port = port;
    try {
        TouchPanelRoads* r = roads();
        // Thrown to share the handler below with a failing send. Nothing escapes, so onUpdateItem
        // goes on to the scenes and favorites of the same message.
        if (!r || !r->sendToAddress) throw std::runtime_error("no local road");
        r->sendToAddress(find, ip);
    } catch (const std::exception& e) {
        qCWarning(lcModelItemsTouchPanel) << "find answer of touch panel" << id << "not sent:" << e.what();
    }
}

void TouchPanel::sendToken() const {
    KnxDevice* board = getDevice();
    const User* user = userOf(session);
    TouchPanelRoads* r = roads();
    if (!board || !user || !r || !r->publish) {
        qCInfo(lcModelItemsTouchPanel) << "token of touch panel" << id << "not sent: no board, user or broker";
        return;
    }
    // An empty result stands for an unusable board key; it is caught here so that no empty token
    // is published.
    const QByteArray payload = encipherPanelToken(user->token, board->generateEncryptionKey());
    if (payload.isEmpty()) {
        qCWarning(lcModelItemsTouchPanel) << "token of touch panel" << id << "not sent: the board key is unusable";
        return;
    }
    r->publish(board->uid + QStringLiteral("/TouchPanel"), payload, board);
}

void TouchPanel::sendSyncCommand() const {
    KnxDevice* board = getDevice();
    TouchPanelRoads* r = roads();
    if (!board || !r || !r->publish) return;
    r->publish(board->uid + QStringLiteral("/TouchPanelSync"),
               QByteArray::fromStdString(dumpCompact(Json{{"sync", true}})), board);
}

void TouchPanel::sendComboConfig() const {
    Json packet = Json::object();
    packet["id"] = id;
    packet["com"] = 1;
    Json list = Json::array();
    for (const TouchPanelScene& s : scenes) {
        Json e = Json::object();
        e["id"] = toStd(s.id);
        e["name"] = toStd(s.name);
        list.push_back(std::move(e));
    }
    packet["scenes"] = std::move(list);
    packet["favorites"] = favorites;
    sendTelegram(packet);
}

QString TouchPanel::generateTPDatabase() const {
    const User* user = userOf(session);
    const Building* b = getBuilding();
    // An empty string tells the caller that there is no user or building to export.
    if (!user || !b) return {};
    return dumpCompactQ(user->toJson(b, &config));
}

TouchPanelRoads& touchPanelRoads(Session& session) { return session.roads().table<TouchPanelRoads>(); }

}  // namespace mahal
