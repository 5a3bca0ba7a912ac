#pragma once
// The computer's own position, once, through Qt Positioning (GeoClue on a
// desktop). With location.nmeaFile set, the position is read from that NMEA
// log instead (tests and the demo feed one). No source, no permission, the
// service off or no fix within the time: no position, said in the log only.
//
//     DevicePosition::request(settings, this, [](std::optional<GeoPoint> p) { ... });
#include "core/settings.h"
#include "model/building.h"

#include <QObject>

#include <functional>
#include <optional>

namespace mahal {

inline const Setting<QString> kLocationNmeaFile{"location.nmeaFile", QString()};
inline const Setting<int> kLocationTimeoutMs{"location.timeoutMs", 15000, 100, kDayMs};

class DevicePosition {
public:
    // done runs once on the event loop, and never once context has gone; the
    // source and the time-out are the ones set in settings.
    static void request(const Settings& settings, QObject* context,
                        std::function<void(std::optional<GeoPoint>)> done);
};

}  // namespace mahal
