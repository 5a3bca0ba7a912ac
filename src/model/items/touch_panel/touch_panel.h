#pragma once
// A wall touch panel of the building: a board of its own (its uid is the
// panel's) with one item of this kind. On the building user's program the
// item holds the panel's access configuration, follows whether the panel is
// alive (Android panels: their finds every 5 s), answers the finds with the
// port it handed out, gives the panel the user's token (enciphered under the
// panel board's key) and asks it to synchronise over the broker. A combined
// thermostat panel (board type "QZ-THP01") has no finds: it reports its
// scenes and favourites through its board and is configured by telegram.

#include "model/items/device_item.h"
#include "model/touch_panel_config.h"
#include "model/touch_panel_token.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QTimer;

namespace mahal {

class Session;

class Command;

enum class TouchPanelType { Android, Combo };

struct TouchPanelScene {
    QString id;
    QString name;
    bool operator==(const TouchPanelScene&) const = default;
};

// How panel items reach the roads, set by the program's wiring in the
// session's tables (ModelRoads::table); an unset one sends nothing (logged).
struct TouchPanelRoads {
    // A plain frame to an address at the board port; may throw.
    std::function<void(const Command& command, const QString& address)> sendToAddress;
    // A broker publish for the panel's board (quality of service 0).
    std::function<void(const QString& topic, const QByteArray& payload, KnxDevice* board)> publish;
};
// The session's (ModelRoads::table).
TouchPanelRoads& touchPanelRoads(Session& session);

// The ports handed to the session's Android panels, one each, in turn.
struct TouchPanelPorts {
    static constexpr int kFirst = 50200;
    int next = kFirst;  // the port the next panel is handed
};

class TouchPanel : public DeviceItem {
public:
    static constexpr int kSetUpDelayMs = 1000;
    static constexpr int kLivenessMs = 5000;
    static constexpr int kReportHoldMs = 5000;
    static constexpr int kOnlineTicks = 5;
    static constexpr int kMaxTicks = 30;
    static constexpr const char* kComboTypeName = "QZ-THP01";
    static inline const QString kNoAddress = QStringLiteral("255.255.255.255");

    explicit TouchPanel(const Item& item);
    ~TouchPanel() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::TouchPanel; }

    void initItem() override;
    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;
    std::optional<Json> generateOptions() override;
    void onClick(QObject* context) override;

    // Whether a tap opens the configuration page: the user administers the
    // building and this program is not a panel itself.
    bool opensPage() const;

    void sendTPFind() const;
    void sendToken() const;
    void sendSyncCommand() const;
    void sendComboConfig() const;
    // The user record narrowed to this item's building, with its config.
    QString generateTPDatabase() const;

    // One step of the liveness count: online while fewer than five ticks
    // have passed since the last find; refreshes the views on a change.
    void livenessTick();
    QTimer* livenessTimer() const { return liveness_.get(); }

    static constexpr int kFirstPanelPort = TouchPanelPorts::kFirst;

    TouchPanelType type = TouchPanelType::Android;
    TouchPanelConfig config;
    bool online = false;
    int missedTicks = kMaxTicks;
    QString ip = kNoAddress;
    int port = 0;
    bool reported = false;
    bool recentlyUpdated = false;
    std::vector<TouchPanelScene> scenes;
    std::vector<std::int64_t> favorites;

private:
    void holdRecentlyUpdated();
    TouchPanelRoads* roads() const;

    std::unique_ptr<QObject> timers_;  // context of the one-shot timers; goes with the item
    std::unique_ptr<QTimer> liveness_;
};

}  // namespace mahal
