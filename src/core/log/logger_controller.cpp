/*
 * Keeps log records in memory in the order added, stamping each with the local time, and signals
 * after each add().
 */
#include "core/log/logger_controller.h"

#include "core/clock.h"
#include "core/l10n/texts_shell.h"

namespace mahal {

Log::Log(int id, QString t) : text(std::move(t)), time(Clock::now().toLocalTime()), buildingId(id) {}

LoggerController::LoggerController(QObject* parent) : QObject(parent) {
    logs_.push_back(Log(0, QString::fromUtf8(texts::logInitialized.en)));
}

void LoggerController::add(int buildingId, const QString& text) {
    logs_.push_back(Log(buildingId, text));
    Q_EMIT changed();
}

QList<Log> LoggerController::getLogs(int buildingId) const {
    QList<Log> out;
    // Records of building 0 reach every building: with records for 0, 3 and 5, getLogs(3) returns
    // the first two.
    for (const Log& l : logs_)
        if (l.buildingId == buildingId || l.buildingId == 0) out.push_back(l);
    return out;
}

}  // namespace mahal
