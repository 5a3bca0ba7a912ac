#pragma once
// System commands of group 1: a board's clock and location, its log, GSM
// module, restart and synchronisation, the rescue settings, the end of an
// installer's support access and the learning of an alarm remote.

#include "protocol/command.h"

#include <QDateTime>
#include <QString>

namespace mahal {

// Sets the board's clock from a local date and time: year minus 2000, the
// weekday numbered Monday 2 to Sunday 8.
class COMM_SYS_SET_TIME : public Command {
public:
    explicit COMM_SYS_SET_TIME(const QDateTime& local);
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_SET_TIME; }
    Json toJson() const override;

    std::int64_t year = 0, month = 0, date = 0, day = 0, hour = 0, minutes = 0, seconds = 0;
};

// Sets the board's location, in degrees.
class COMM_SYS_SET_LOCATION : public Command {
public:
    COMM_SYS_SET_LOCATION(double latitude, double longitude)
        : latitude(latitude), longitude(longitude) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_SET_LOCATION; }
    Json toJson() const override;

    double latitude, longitude;
};

// Starts the learning of an alarm-panel remote.
class COMM_SYS_SET_REMOTE : public Command {
public:
    explicit COMM_SYS_SET_REMOTE(std::int64_t learn = 0) : learn(learn) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_SET_REMOTE; }
    Json toJson() const override;

    std::int64_t learn;
};

// Restarts one board (resetAll false, its id) or all (resetAll true, id 0).
// Writes "r" and "tick" first.
class COMM_SYS_RESTART : public Command {
public:
    COMM_SYS_RESTART(bool resetAll, std::int64_t id) : resetAll(resetAll), id(id) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_RESTART; }
    Json toJson() const override;

    bool resetAll;
    std::int64_t id;
};

// Asks the board's clock.
class COMM_SYS_GET_TIME : public Command {
public:
    COMM_SYS_GET_TIME() = default;
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_GET_TIME; }
};

// The board's GSM module report.
class COMM_SYS_GET_GSM_INFO : public Command {
public:
    COMM_SYS_GET_GSM_INFO() = default;
    // Every own key is required; "r" absent gives -1, "tick" 0.
    static COMM_SYS_GET_GSM_INFO fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_GET_GSM_INFO; }
    Json toJson() const override;

    std::int64_t signal = 0;
    bool isOk = false;
    bool registered = false;
    bool mqtt = false;
    QString operatorName;  // "operator"
    std::int64_t simState = 0;
};

// Ends an installer's support access; uv is the building's users version as
// the main board last reported it.
class COMM_SYS_CANCEL_SUPPORT : public Command {
public:
    explicit COMM_SYS_CANCEL_SUPPORT(std::int64_t uv) : uv(uv) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_CANCEL_SUPPORT; }
    Json toJson() const override;

    std::int64_t uv;
};

// Asks the list of the boards behind a board.
class COMM_SYS_DEVICES_INFO : public Command {
public:
    COMM_SYS_DEVICES_INFO() = default;
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_DEVICES_INFO; }
};

// Synchronises the chosen board (0 when none is chosen).
class COMM_SYS_SYNC_DEVICE : public Command {
public:
    explicit COMM_SYS_SYNC_DEVICE(std::int64_t id = 0) : id(id) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_SYNC_DEVICE; }
    Json toJson() const override;

    std::int64_t id;
};

// Asks the board's log; temp and hum are reals.
class COMM_SYS_GET_LOGS : public Command {
public:
    COMM_SYS_GET_LOGS() = default;
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_GET_LOGS; }
    Json toJson() const override;

    std::int64_t id = 0;
    double temp = 0.0;
    double hum = 0.0;
    std::int64_t t = 0;
};

// Hands the chosen board the rescue settings.
class COMM_SYS_SET_RESCUE_CONFIG : public Command {
public:
    explicit COMM_SYS_SET_RESCUE_CONFIG(QString uid) : uid(std::move(uid)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_SET_RESCUE_CONFIG; }
    Json toJson() const override;

    QString uid;
};

}  // namespace mahal
