/*
 * Asks the media module's position table for one position and passes it on as a GeoPoint. Without
 * that table, or with a configured NMEA log that cannot be opened, the answer is nullopt.
 */
#include "services/device_position.h"

#include "core/log/categories.h"
#include "core/media_module.h"
#include "media/position_table.h"

#include <QFile>
#include <QPointer>

namespace mahal {

void DevicePosition::request(const Settings& settings, QObject* context,
                             std::function<void(std::optional<GeoPoint>)> done) {
    auto none = [context, done] {
        qCInfo(lcServices) << "position: no position source on this computer";
        QPointer<QObject> guard(context);
        // Queued, so done never runs inside request() itself and the caller can finish its setup
        // first, even when the failure is known at once.
        QMetaObject::invokeMethod(
            context, [guard, done] { if (guard) done(std::nullopt); }, Qt::QueuedConnection);
    };
    const auto* positions = media_module::table<media::PositionTable>();
    if (!positions) return none();
    // The NMEA log set is read here, whole (up to 1 MiB).
    std::optional<QByteArray> nmea;
    if (const QString path = kLocationNmeaFile.get(settings); !path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCInfo(lcServices).noquote() << "position: the NMEA log cannot be read:" << file.errorString();
            return none();
        }
        // A longer log is cut at 1048576 bytes, possibly in mid-sentence.
        nmea = file.read(1024 * 1024);
    }
    positions->request(
        nmea ? &*nmea : nullptr, kLocationTimeoutMs.get(settings), context,
        [done](std::optional<std::pair<double, double>> p) {
            done(p ? std::optional<GeoPoint>(GeoPoint{p->first, p->second}) : std::nullopt);
        },
        [](const QString& line) { qCInfo(lcServices).noquote() << line; });
}

}  // namespace mahal
