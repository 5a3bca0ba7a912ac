#pragma once
// The shell's two small controllers: the selected building (views listening
// to it are rebuilt when it notifies) and the region controller, which holds
// no state.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

namespace mahal {

class Region;

class BuildingController : public QObject {
    Q_OBJECT
public:
    explicit BuildingController(QObject* parent = nullptr);
    int selectedBuildingId() const { return selected_; }
    void setSelectedBuildingId(int id) { selected_ = id; }
    void notify() { Q_EMIT changed(); }
    // Flags motion in the region for 3 s; a call while it is flagged does
    // not extend the period. Each flag set or cleared is told through
    // motionChanged, with the region's id, never through changed: only what
    // shows that region draws again.
    void setMoveDetected(const std::shared_ptr<Region>& region);
    static constexpr int kMoveMs = 3000;
    // The timer's tick: clears the flags whose 3 s have passed (by Clock).
    void expireMoves();
    QTimer& moveTimer() { return moveTimer_; }

Q_SIGNALS:
    void changed();
    void motionChanged(std::int64_t regionId);

private:
    struct PendingMove {
        std::weak_ptr<Region> region;
        qint64 dueMs;
    };
    void armMoveTimer();
    int selected_ = 0;
    std::vector<PendingMove> moves_;
    QTimer moveTimer_;
};

class RegionController : public QObject {
    Q_OBJECT
public:
    explicit RegionController(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace mahal
