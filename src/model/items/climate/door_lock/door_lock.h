#pragma once
// An electric door lock. Its dialog opens it with a short pulse on its
// output (on for half a second, then off); the board reports it open and
// it shows open for five seconds, then locked again on its own.
//
// Only a report whose "st" is an integer is applied; any other is dropped
// without a redraw. Every report of 1 arms its own fall-back 5 s on (the
// fall-backs are never cancelled or lengthened: a later report of 1 does
// not put off an earlier one). The fall-backs are kept as times of the
// program's clock; the item's timer applies the due ones, and fallBack()
// does it at once (tests move the clock and call it).

#include "model/items/device_item.h"

#include <deque>
#include <memory>

class QTimer;

namespace mahal {

class DoorLock : public DeviceItem {
public:
    static constexpr qint64 kFallBackMs = 5000;
    static constexpr std::int64_t kPulseMs = 500;

    explicit DoorLock(const Item& item);
    ~DoorLock() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::DoorLock; }

    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;
    // The open pulse: WAC_UPDATE_OUTPUT_WITH_TIMER status 1, then 0 after
    // 500 ms. Changes nothing here.
    void sendOnOffCommand() const;
    // Locks again for every fall-back that is due, with one redraw.
    void fallBack();
    std::size_t pendingFallBacks() const { return dueAt_.size(); }

    bool isOpen() const { return st != 0; }
    std::int64_t st = 0;

protected:
    void applyReport(const Json& packet) override;

private:
    void arm();

    std::deque<qint64> dueAt_;  // clock times, in the order they were armed
    std::unique_ptr<QTimer> timer_;
};

}  // namespace mahal
