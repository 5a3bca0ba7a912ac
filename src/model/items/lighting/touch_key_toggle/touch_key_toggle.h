#pragma once
// A wall touch-key panel: eight key positions and a lit logo, run by its
// board. The panel's type (the user's TouchKeyType named by the option
// "touch_key_type_id") gives each key its function; the options
// "key_1_item_id" ... "key_8_item_id" the item it drives. The keys are
// built once, a second after the panel is made (so that the building's
// items and boards exist by then) or at the first use that needs them.
//
// The item keeps the panel's lighting (on, off and logo colours, key and
// logo night brightness), its key locks and the scenarios of its scene
// keys. The lighting changes here as soon as it is sent; the locks and the
// scene assignments only by the board's reports. Reports are guarded: a
// value of the wrong type drops the rest of the packet, without a redraw.

#include "model/items/device_item.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace mahal {

struct TouchKeyType;

// What a key does; the panel type stores the number of each key's function.
enum class TouchKeyFunction { NoFunction, Toggle, Scene, DimInc, DimDec, RedInc, RedDec, GreenInc, GreenDec,
                              BlueInc, BlueDec, Pump, Speed, Close, Stop, Open };
inline constexpr int kTouchKeyFunctionCount = 16;

// The setting an option telegram changes ("config").
enum class SendOptionsType { All, OnColor, OffColor, LogoColor, KeyBrightness, LogoBrightness };

struct TouchKey {
    int key = 0;                // 1 to 8
    std::int64_t typeIndex = 0;  // the panel type's number, kept as it is
    TouchKeyFunction type = TouchKeyFunction::NoFunction;
    std::int64_t id = 0;         // the driven item, or a scene key's scenario
    std::int64_t longScene = 0;  // the scenario of a long press; 0: none
    bool isLocked = false;
    // Of the driven item, when it was found.
    std::optional<std::int64_t> dt{}, ot{}, add{}, on{};
};

// What an option telegram changes; the values not given keep the panel's.
struct TouchKeyOptionsChange {
    bool all = false;
    std::optional<std::int64_t> keyBrightness{}, logoBrightness{};
    std::optional<std::uint32_t> logoColor{}, offColor{}, onColor{};
};

class TouchKeyToggle : public DeviceItem {
public:
    static constexpr qint64 kBuildDelayMs = 1000;
    static constexpr int kKeys = 8;

    explicit TouchKeyToggle(const Item& item);
    ~TouchKeyToggle() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::TouchKeyToggle; }

    // Builds the keys unless they exist; a failure is logged and keeps the
    // keys made before it.
    TouchKeyToggle& fillOptions();
    // The start timer's tick: builds the keys once the delay has passed on
    // the clock, else waits for the rest of it.
    void startTick();
    const QTimer* startTimer() const { return startTimer_.get(); }

    // The logged-in user's type named by the option; none on failure.
    const TouchKeyType* getTouchKeyType() const;
    // The key with that number, or none.
    TouchKey* findKey(std::int64_t number);
    const TouchKey* findKey(std::int64_t number) const;

    // {"keys": [...], "group": {"id"}}; throws (the options are then left
    // out) without a board, its version or the panel type.
    std::optional<Json> generateOptions() override;

    using OptionsChange = TouchKeyOptionsChange;
    // Takes the values given, redraws, then sends TOUCH_KEY_UPDATE_OPTIONS.
    void sendOptionsCommand(SendOptionsType type, const OptionsChange& change = {});
    // all: this panel's values to all its keys; otherwise this panel's
    // values to every panel of its region, this one included.
    void applyTo(bool all);
    // The lock map: key number and whether it is to be locked (none: the key
    // cannot be locked). Sends the keys marked true, in order.
    using LockMap = std::vector<std::pair<int, std::optional<bool>>>;
    void sendLockButtons(const LockMap& lockMap, std::int64_t lockTimeoutMs) const;
    // The scenario id as the building holds it (a number or its decimal
    // text); one that is neither is logged and nothing is sent.
    void sendScenarioCommand(int key, const Json& scenarioId) const;
    void sendLongScenarioCommand(int key, const Json& scenarioId) const;

    // Both ask for the state, and for the scenarios while the building has
    // none; the screens then open the panel's dialog.
    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    std::vector<TouchKey> keys;
    std::uint32_t onColor = 0xFFFFFFFFu;
    std::uint32_t offColor = 0xFF000000u;
    std::uint32_t logoColor = 0xFF000000u;
    std::int64_t keyBrightness = 100;
    std::int64_t logoBrightness = 100;
    std::int64_t lockTimeout = 600000;
    bool lockable = false;

protected:
    void applyReport(const Json& packet) override;

private:
    TouchKey makeKey(int number, std::int64_t function, std::optional<std::int64_t> itemId) const;
    std::unique_ptr<QTimer> startTimer_;
    qint64 madeAtMs_ = 0;
};

}  // namespace mahal
