#pragma once
// The one clock every time-dependent rule reads. Tests set it; production
// reads the system clock. Timers stay QTimers on the event loop, but what a
// tick decides is taken from here, and every tick function can be called
// directly.

#include <QDateTime>

namespace mahal {

class Clock {
public:
    static QDateTime now();
    static qint64 nowMs();  // milliseconds since the epoch

    // Test control: freeze the clock at t, or move a frozen clock forward.
    static void setForTest(const QDateTime& t);
    static void advanceForTest(qint64 ms);
    static void useSystemClock();
};

}  // namespace mahal
