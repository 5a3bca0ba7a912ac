/*
 * Fills in the fields that commands share and moves them to and from JSON. Each newly constructed
 * command asks one program-wide source for its user id, so the source has to be installed before
 * commands are built; replacing it later leaves existing commands as they are. A received frame
 * passes through the same constructor and finds its type from its header bytes.
 */
#include "protocol/command.h"

#include "core/json.h"

#include <stdexcept>
#include <utility>

namespace mahal {
namespace {
// Built on first use, so a source can be installed even during static initialisation.
Command::UserIdSource& userIdSource() {
    static Command::UserIdSource source;
    return source;
}
}  // namespace

Command::Command(std::optional<std::int64_t> r_, std::optional<std::int64_t> tick_)
    : r(r_.value_or(-1)), tick(tick_.value_or(0)) {
    // Finding the user never fails a command: a source that throws leaves 0.
    if (const auto& source = userIdSource()) {
        try {
            user = source();
        } catch (...) {
            user = 0;
        }
    }
}

Command::UserIdSource Command::setUserIdSource(UserIdSource source) {
    return std::exchange(userIdSource(), std::move(source));
}

Json Command::toJson() const {
    Json j = Json::object();
    appendCommon(j);
    return j;
}

void Command::appendCommon(Json& j) const {
    j["r"] = r;
    j["tick"] = tick;
    j["user"] = user;
}

void Command::readCommon(const Json& j, std::int64_t rAbsent) {
    json_read::requireObject(j, "command body");
    r = json_read::integer(j, "r", rAbsent);
    tick = json_read::integer(j, "tick", 0);
}

ReceivedCommand::ReceivedCommand(QByteArray bytes) : bytes_(std::move(bytes)) {}

Json ReceivedCommand::toJson() const { return Json(); }

CommandTypes ReceivedCommand::commandType() const {
    // Byte 2 is the last one read below, hence the minimum of three.
    if (bytes_.size() < 3)
        throw std::out_of_range("frame of " + std::to_string(bytes_.size()) +
                                " bytes has no three-byte header");
    return commandTypeFromPair(static_cast<std::uint8_t>(bytes_[1]),
                               static_cast<std::uint8_t>(bytes_[2]));
}

}  // namespace mahal
