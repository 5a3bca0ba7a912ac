#pragma once
// A metering input that measures one electrical quantity (current, voltage
// or power) on an AC or a DC supply. The board reports the reading and the
// configuration; an admin of the building changes the configuration from
// the meter's dialog, which is offered only after the first report so it
// never shows the creation values as the board's.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw. The real-valued keys take any JSON number.

#include "core/l10n/localization.h"
#include "model/items/device_item.h"

#include <optional>

namespace mahal {

class MultiMeter : public DeviceItem {
public:
    static constexpr std::int64_t kCurrent = 0, kVoltage = 1, kPower = 2;

    explicit MultiMeter(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::MultiMeter; }

    struct Config {
        std::optional<std::int64_t> type{}, ac{};
        std::optional<double> range{}, max{}, maxDisplay{};
    };
    // {"id", "com": 1, "type", "ac", "range", "max", "max_display"}: each
    // given value replaces the item's own; the item itself is unchanged.
    Json configCommand(const Config& change) const;
    void sendUpdateConfig(const Config& change) const;

    // "A ", "V " or "W " followed by "~" on AC and "--" on DC; empty for an
    // unknown quantity.
    QString getPrefix() const;
    // The unit's and the quantity's name in the current language.
    QString getPrefixName() const;
    QString getType() const;
    // The reading with two decimals, a blank and the prefix.
    QString readingText() const;

    // A tap asks for the full state.
    void onClick(QObject* context) override;
    // The configuration dialog is for an admin of the building, once the
    // board has reported.
    bool canConfigure() const;

    double val = 0.0;
    std::int64_t type = kCurrent;
    std::int64_t ac = 0;
    double range = 1.0;
    double max = 100.0;
    double maxDisplay = 100.0;
    bool awaitingFirstReport = true;

protected:
    // "val", "type", "ac", "range", "max", "max_display".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
