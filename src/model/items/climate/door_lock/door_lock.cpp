/*
 * Shows the lock open after a report of 1 and locked again later. onUpdateItem() filters what
 * reaches applyReport(), which queues one due time for each report of 1; arm() sets the single
 * timer for the front of the queue, and its timeout runs fallBack().
 */
#include "model/items/climate/door_lock/door_lock.h"

#include "core/clock.h"
#include "core/log/categories.h"
#include "protocol/telegrams/climate_telegrams.h"

#include <QTimer>

#include <algorithm>

namespace mahal {

DoorLock::DoorLock(const Item& item) : DeviceItem(item, Reports::Guarded), timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { fallBack(); });
}

DoorLock::~DoorLock() = default;

void DoorLock::onUpdateItem(const Json& state, const ReceivedCommand* command) {
    // An update that carries a command is not taken as a report.
    if (command || !state.is_object()) return;
    auto it = state.find("st");
    if (it == state.end() || !it->is_number_integer()) {
        qCDebug(lcModelItemsClimateDoorLock) << "lock" << id << ": a report without an integer state is ignored";
        return;
    }
    DeviceItem::onUpdateItem(state, command);
}

void DoorLock::applyReport(const Json& packet) {
    st = json_read::requiredInteger(packet, "st");
    if (st == 1) {
        dueAt_.push_back(Clock::nowMs() + kFallBackMs);
        arm();
    }
}

void DoorLock::sendOnOffCommand() const { sendTelegram(WAC_UPDATE_OUTPUT_WITH_TIMER(id, 1, 0, kPulseMs)); }

void DoorLock::fallBack() {
    const qint64 now = Clock::nowMs();
    bool due = false;
    // Reports at 0 and 2000 ms fall due at 5000 and 7000; the first locks at 5000 while the second
    // stays queued.
    while (!dueAt_.empty() && dueAt_.front() <= now) {
        dueAt_.pop_front();
        due = true;
    }
    if (due) {
        st = 0;
        updateViews();
    }
    // Needed even when nothing was due, as the timer may fire before the program's clock gets
    // there.
    arm();
}

void DoorLock::arm() {
    if (dueAt_.empty()) {
        timer_->stop();
        return;
    }
    // An overdue entry gives 0, so the timer fires at once.
    timer_->start(int(std::clamp<qint64>(dueAt_.front() - Clock::nowMs(), 0, kFallBackMs)));
}

}  // namespace mahal
