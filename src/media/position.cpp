/*
 * Asks a Qt Positioning source for a single fix and reports the outcome through callbacks. The
 * source comes from the system or replays a log; a valid update, an error and a timer then compete
 * to end the request. All three go through one shared closure that lets the first through, stops
 * the source and deletes it. The exported function at the end hands out this request in a static
 * table.
 */
#include "media/position_table.h"

#include <QBuffer>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace mahal::media {

namespace {

// The system's source, or one replaying the NMEA log (in a buffer, as the
// replay wants a device it can read at its own pace).
QGeoPositionInfoSource* makeSource(const QByteArray* nmea, QObject* parent) {
    if (!nmea) return QGeoPositionInfoSource::createDefaultSource(parent);
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    auto* log = new QBuffer(source);
    // Has to come before open, since QBuffer ignores setData once it is open.
    log->setData(*nmea);
    log->open(QIODevice::ReadOnly);
    source->setDevice(log);
    return source;
}

void request(const QByteArray* nmea, int timeoutMs, QObject* context,
             std::function<void(std::optional<std::pair<double, double>>)> done,
             std::function<void(const QString&)> note) {
    QGeoPositionInfoSource* source = makeSource(nmea, context);
    if (!source) {
        note(QStringLiteral("position: no position source on this computer"));
        QPointer<QObject> guard(context);
        // Queued, so that done runs from the event loop and not inside request itself.
        QMetaObject::invokeMethod(
            context, [guard, done] { if (guard) done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    auto finished = std::make_shared<bool>(false);
    auto finish = [source, done, finished](std::optional<std::pair<double, double>> p) {
        // deleteLater leaves the source alive until the event loop runs, so a late update or the
        // timer can still arrive here; the flag, shared by the handlers' copies, drops it.
        if (*finished) return;
        *finished = true;
        source->stopUpdates();
        source->deleteLater();
        done(p);
    };
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
                     [finish, note](const QGeoPositionInfo& info) {
                         // An invalid update does not end the request: it goes on waiting until a
                         // fix, an error or the timeout.
                         if (!info.isValid() || !info.coordinate().isValid()) {
                             note(QStringLiteral("position: an update without a fix"));
                             return;
                         }
                         finish(std::pair{info.coordinate().latitude(), info.coordinate().longitude()});
                     });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
                     [finish, note](QGeoPositionInfoSource::Error e) {
                         note(QStringLiteral("position: none given (error %1)").arg(int(e)));
                         finish(std::nullopt);
                     });
    // The first fix is taken; none within the time is no position.
    QTimer::singleShot(timeoutMs, source, [finish, note] {
        note(QStringLiteral("position: none within the time"));
        finish(std::nullopt);
    });
    // Started last, so that a signal sent at once finds its handler connected.
    source->startUpdates();
}

}  // namespace

}  // namespace mahal::media

extern "C" Q_DECL_EXPORT const void* mahal_media_position() {
    static const mahal::media::PositionTable table{sizeof(mahal::media::PositionTable), &mahal::media::request};
    return &table;
}
