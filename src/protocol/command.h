#pragma once
// The base of every board command: its type, its JSON body and whether it is
// enciphered on the local network. Commands are short-lived values.

#include "protocol/command_types.h"
#include "core/json_fwd.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

class Command {
public:
    // r: the result code (-1 in a request), tick: 0 unless a command sets it.
    // "user" is the logged-in user's id at the moment of construction.
    explicit Command(std::optional<std::int64_t> r = std::nullopt,
                     std::optional<std::int64_t> tick = std::nullopt);
    virtual ~Command() = default;
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;

    virtual CommandTypes commandType() const = 0;
    // The class's own keys first, then "r", "tick", "user" (classes that put
    // them elsewhere override this whole).
    virtual Json toJson() const;
    virtual bool isEncrypted() const { return true; }

    std::int64_t r = -1;
    std::int64_t tick = 0;
    std::int64_t user = 0;

    // Where "user" comes from: the login state installs this; without it,
    // every command carries user 0. Returns the source it replaces, so that
    // whoever sets one for a while can put the previous one back.
    using UserIdSource = std::function<std::int64_t()>;
    static UserIdSource setUserIdSource(UserIdSource source);

protected:
    // Appends "r", "tick", "user" in that order.
    void appendCommon(Json& j) const;
    // Reads "r" (absent or null: rAbsent) and "tick" (absent or null: 0) of a
    // received body; "user" is never read back. Throws JsonTypeError when the
    // body is not an object or a value is not an integer.
    void readCommon(const Json& j, std::int64_t rAbsent = -1);
};

// A frame received from a board, held until its type is known.
class ReceivedCommand : public Command {
public:
    explicit ReceivedCommand(QByteArray bytes);

    // Looked up from header bytes 1 and 2; COMM_NULL for an unknown pair.
    // Throws std::out_of_range for a frame shorter than three bytes.
    CommandTypes commandType() const override;
    Json toJson() const override;  // null

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

}  // namespace mahal
