#pragma once
// A motorised curtain, shutter or door: its board opens, stops and closes
// it and takes the motor's run time. While the board reports it opening or
// closing, its picture steps through the frames of its kind (its axis),
// from the far end: opening runs from the closed frame (the last) down to
// the open one (1), closing the other way; any other state rests on the
// frame shown. The frame time is the option "timer" divided by the number
// of frames, fixed when the item is made.
//
// The pending step is kept as a time of the program's clock; the item's
// timer takes it when it is due, and tick() does it at once (tests move the
// clock and call it). At most one step is pending: a report cancels it
// before arming the next.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw.

#include "model/items/device_item.h"

#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace mahal {

enum class CurtainAxis { horizontal_curtain = 0, vertical_curtain = 1, horizontal_door = 2, vertical_door = 3 };

struct CurtainAxisInfo {
    CurtainAxis axis;
    const char* name;         // the option "type" naming it
    int frameCount;
    const char* imagePrefix;  // frame k is the picture <prefix><k>
};
const CurtainAxisInfo& curtainAxisInfo(CurtainAxis axis);
// The axis named so, or vertical_door.
CurtainAxis curtainAxisNamed(const Json& type);

class Curtain : public DeviceItem {
public:
    static constexpr std::int64_t kClosing = 1, kOpening = 2;
    // The states a command sends.
    static constexpr std::int64_t kOpen = 2, kStop = 3, kClose = 1;

    explicit Curtain(const Item& item);
    ~Curtain() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::Curtain; }

    // DOOR_UPDATE_OUTPUT with the state to go to.
    void sendOnOffCommand(std::int64_t state) const;
    // The run-time map {"id", "com": 1, "timer"}.
    void setTimer(std::int64_t milliseconds) const;
    // {"open", "timer"} copied from the options; none without options.
    std::optional<Json> generateOptions() override;
    // Asks for the full state (the curtain's screens then open its dialog).
    void onClick(QObject* context) override;

    // Starts, continues or stops the steps; from a report, a movement starts
    // again from the far end.
    void animate(bool fromReport);
    // Takes the pending step when it is due.
    void tick();
    bool stepPending() const { return dueAt_.has_value(); }

    int frameCount() const { return curtainAxisInfo(axis).frameCount; }
    // The picture name of the frame shown, e.g. "Curtain_V_3".
    QString frameName() const;

    std::int64_t state = 0;
    std::int64_t timer = 500;  // ms
    CurtainAxis axis = CurtainAxis::vertical_door;
    int frame = 0;
    std::int64_t frameDuration = 1000;  // ms

protected:
    // "state" (then the steps), "timer".
    void applyReport(const Json& packet) override;

private:
    std::optional<qint64> dueAt_;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace mahal
