/*
 * Keeps a list of regions with motion and the time each flag ends, served by one single-shot
 * timer. The timer is set to the earliest end and set again after each change to the list.
 */
#include "services/shell_controllers.h"

#include "core/clock.h"
#include "model/building.h"

#include <algorithm>

namespace mahal {

BuildingController::BuildingController(QObject* parent) : QObject(parent) {
    moveTimer_.setSingleShot(true);
    connect(&moveTimer_, &QTimer::timeout, this, &BuildingController::expireMoves);
}

void BuildingController::setMoveDetected(const std::shared_ptr<Region>& region) {
    if (!region || region->moveDetected) return;
    region->moveDetected = true;
    moves_.push_back({region, Clock::nowMs() + kMoveMs});
    Q_EMIT motionChanged(region->id);
    armMoveTimer();
}

// Flags are cleared and entries erased against the same time, so both passes pick the same ones.
// The signals come last, when a listener may safely flag a region again.
void BuildingController::expireMoves() {
    const qint64 now = Clock::nowMs();
    std::vector<std::int64_t> cleared;
    auto due = [now](const PendingMove& m) { return m.dueMs <= now; };
    for (const PendingMove& m : moves_) {
        if (!due(m)) continue;
        // The region may be gone (a synchronisation) when its period ends.
        if (auto r = m.region.lock()) {
            r->moveDetected = false;
            cleared.push_back(r->id);
        }
    }
    moves_.erase(std::remove_if(moves_.begin(), moves_.end(), due), moves_.end());
    armMoveTimer();
    for (const std::int64_t id : cleared) Q_EMIT motionChanged(id);
}

void BuildingController::armMoveTimer() {
    if (moves_.empty()) {
        moveTimer_.stop();
        return;
    }
    qint64 next = moves_.front().dueMs;
    for (const PendingMove& m : moves_) next = std::min(next, m.dueMs);
    // Ends at 4000 and 5000 seen at 2000 give a wait of 2000 ms. An end already past gives 0, not
    // a negative wait.
    moveTimer_.start(int(std::max<qint64>(0, next - Clock::nowMs())));
}

}  // namespace mahal
