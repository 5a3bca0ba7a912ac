#pragma once
// The media module's positions (Qt Positioning): one fix of the computer's
// own position, or of a recorded NMEA log replayed.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

namespace mahal::media {

struct PositionTable {
    static constexpr const char* kEntry = "mahal_media_position";
    std::size_t size = sizeof(PositionTable);
    // Asks for one fix: replayed from nmea's bytes when it is given, else
    // from the system's source. done runs once on the event loop with the
    // latitude and longitude (nullopt: none: no source, an error, or no fix
    // within timeoutMs) and never once context has gone; note gets each
    // line worth logging.
    void (*request)(const QByteArray* nmea, int timeoutMs, QObject* context,
                    std::function<void(std::optional<std::pair<double, double>>)> done,
                    std::function<void(const QString&)> note) = nullptr;
};

}  // namespace mahal::media
