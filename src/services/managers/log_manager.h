#pragma once
// A building's item state logs, as its main board keeps them. The building
// page asks for them (getLogs) until the building's first log reply of this
// run has arrived; the reply files each entry with the item it names. One is
// made for a building when needed; it holds nothing of its own.
#include "core/json_fwd.h"

class QDate;

namespace mahal {

class Building;
class ReceivedCommand;

class LogManager {
public:
    explicit LogManager(Building& building) : building_(building) {}

    // A log reply: with a "log" list, the building's logs count as received
    // and every entry naming an item of the building is filed with it;
    // entries of unknown items, and entries that cannot be read, are skipped.
    void handleCommand(const ReceivedCommand& command, const Json& json);

    // Asks the main board for the logs while none have arrived (nothing
    // without a main board), then marks the month of today and the month
    // before it to be downloaded (Jalali months, the months item logs are
    // kept by).
    void getLogs(const QDate& today);

    // Marks a month ("140301") to be downloaded when the building grants
    // log access.
    void downloadLogs(int year, int month);

private:
    Building& building_;
};

}  // namespace mahal
