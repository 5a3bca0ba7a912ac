#pragma once
// An automatic transfer switch: a board output that starts a standby
// generator when the mains fails. Its dialog sets the mode (off or
// automatic), starts the generator by hand, and sets the number of start
// attempts and the longest standby time. Every setting goes in one telegram
// map carrying all three values, the unchanged ones as the item holds them.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw.

#include "model/items/device_item.h"

#include <optional>

namespace mahal {

class ATS : public DeviceItem {
public:
    static constexpr std::int64_t kOff = 0, kAutomatic = 1, kByHand = 2;

    explicit ATS(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::ATS; }

    struct Change {
        std::optional<std::int64_t> st{}, standbyTimeout{}, startCount{};
    };
    // {"id", "com": 2, "st", "standbyTimeout", "startCount"}.
    void sendATSCommand(const Change& change) const;
    Json command(const Change& change) const;
    // Both ask for the full state (the screens then open the dialog).
    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    std::int64_t st = kOff;
    std::int64_t standbyTimeout = 600000;  // ms
    std::int64_t startCount = 10;

protected:
    // "reset" (off), "st", "standbyTimeout", "startCount".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
