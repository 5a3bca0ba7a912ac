#pragma once
// A command of any type with a given body, for frame tests of types whose own
// classes live elsewhere. Without a body it writes the common keys alone.

#include "core/json.h"
#include "protocol/command.h"

#include <optional>
#include <utility>

namespace mahal::test {

class TestCommand : public Command {
public:
    explicit TestCommand(CommandTypes type, std::optional<Json> body = std::nullopt,
                         bool encrypted = true, std::optional<std::int64_t> r = std::nullopt,
                         std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), type_(type), body_(std::move(body)), encrypted_(encrypted) {}

    CommandTypes commandType() const override { return type_; }
    Json toJson() const override { return body_ ? *body_ : Command::toJson(); }
    bool isEncrypted() const override { return encrypted_; }

private:
    CommandTypes type_;
    std::optional<Json> body_;
    bool encrypted_;
};

// A command read back from a board reply: own key "value" (text, default ""),
// then the common keys.
class TestReply : public Command {
public:
    explicit TestReply(const Json& j) {
        readCommon(j);
        value = json_read::text(j, "value");
    }
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_PING; }
    Json toJson() const override {
        Json j = Json::object();
        j["value"] = toStd(value);
        appendCommon(j);
        return j;
    }
    QString value;
};

// Installs a user-id source for the life of the object and removes it after.
class ScopedUser {
public:
    explicit ScopedUser(std::int64_t id) : previous_(Command::setUserIdSource([id] { return id; })) {}
    ~ScopedUser() { Command::setUserIdSource(std::move(previous_)); }
    ScopedUser(const ScopedUser&) = delete;
    ScopedUser& operator=(const ScopedUser&) = delete;

private:
    Command::UserIdSource previous_;
};

}  // namespace mahal::test
