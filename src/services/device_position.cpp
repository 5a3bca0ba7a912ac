#include "services/device_position.h"

#include "core/log/categories.h"

#include <QBuffer>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace mahal {

namespace {
// The system's source, or one replaying the NMEA log set (read whole into a
// buffer, as the replay wants a device it can read at its own pace).
QGeoPositionInfoSource* makePositionSource(const Settings& settings, QObject* parent) {
    const QString nmea = kLocationNmeaFile.get(settings);
    if (nmea.isEmpty()) return QGeoPositionInfoSource::createDefaultSource(parent);
    QFile file(nmea);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcServices).noquote() << "position: the NMEA log cannot be read:" << file.errorString();
        return nullptr;
    }
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    auto* log = new QBuffer(source);
    log->setData(file.read(1024 * 1024));
    log->open(QIODevice::ReadOnly);
    source->setDevice(log);
    return source;
}
}  // namespace

void DevicePosition::request(const Settings& settings, QObject* context,
                             std::function<void(std::optional<GeoPoint>)> done) {
    QGeoPositionInfoSource* source = makePositionSource(settings, context);
    if (!source) {
        qCInfo(lcServices) << "position: no position source on this computer";
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            context, [guard, done] { if (guard) done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    auto finished = std::make_shared<bool>(false);
    auto finish = [source, done, finished](std::optional<GeoPoint> p) {
        if (*finished) return;
        *finished = true;
        source->stopUpdates();
        source->deleteLater();
        done(p);
    };
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source, [finish](const QGeoPositionInfo& info) {
        if (!info.isValid() || !info.coordinate().isValid()) {
            qCInfo(lcServices) << "position: an update without a fix";
            return;
        }
        finish(GeoPoint{info.coordinate().latitude(), info.coordinate().longitude()});
    });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
                     [finish](QGeoPositionInfoSource::Error e) {
                         qCInfo(lcServices) << "position: none given (error" << int(e) << ")";
                         finish(std::nullopt);
                     });
    // The first fix is taken; none within the time is no position.
    QTimer::singleShot(kLocationTimeoutMs.get(settings), source, [finish] {
        qCInfo(lcServices) << "position: none within the time";
        finish(std::nullopt);
    });
    source->startUpdates();
}

}  // namespace mahal
