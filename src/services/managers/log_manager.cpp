/*
 * Files a board's log reply with the building's items and marks the months to be downloaded.
 * getLogs and handleCommand work together through the building, not through this object: the reply
 * sets logsReceived, and getLogs asks the board only while that flag is false.
 */
#include "services/managers/log_manager.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "protocol/commands/sys/system_commands.h"
#include "model/command_sender.h"

#include <QCalendar>
#include <QDate>

namespace mahal {

void LogManager::handleCommand(const ReceivedCommand& command, const Json& json) {
    if (command.commandType() != CommandTypes::COMM_SYS_GET_LOGS) return;
    const auto log = json.find("log");
    if (log == json.end() || !log->is_array()) return;
    // Set before the entries are read, so even an empty list stops getLogs from asking again.
    building_.logsReceived = true;
    int skipped = 0;
    for (const Json& entry : *log) {
        if (!entry.is_object()) {
            ++skipped;
            continue;
        }
        const auto id = entry.find("id");
        if (id == entry.end() || id->is_null()) continue;
        if (!id->is_number_integer()) {
            ++skipped;
            continue;
        }
        Item* item = building_.findItem(id->get<std::int64_t>());
        if (!item) continue;
        try {
            item->setLog(entry);
        } catch (const JsonTypeError&) {
            ++skipped;
        }
    }
    if (skipped)
        qCInfo(lcServicesManagers) << "building" << building_.id << ":" << skipped << "unreadable log entries skipped";
}

void LogManager::getLogs(const QDate& today) {
    if (!building_.logsReceived)
        if (KnxDevice* main = building_.getDevice()) CommandSender::dispatch(*main, COMM_SYS_GET_LOGS());
    const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay ymd = jalali.partsFromDate(today);
    downloadLogs(ymd.year, ymd.month);
    // Month 1 steps back over the year's end: 1403/1 marks "140301" and then "140212".
    if (ymd.month == 1) downloadLogs(ymd.year - 1, 12);
    else downloadLogs(ymd.year, ymd.month - 1);
}

void LogManager::downloadLogs(int year, int month) {
    if (!building_.checkAccess(AccessTypes::Log)) return;
    const QString key = QString::number(year) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    // A month that is already listed keeps its entry and value, so marking it twice is harmless.
    building_.logMonths.try_emplace(key, true);
}

}  // namespace mahal
