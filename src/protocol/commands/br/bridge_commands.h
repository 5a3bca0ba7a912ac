#pragma once
// Bridge commands of group 2: device telegrams handed to a board, the state of
// all its items, the scenarios and smart scenarios kept on the main board, and
// a board identifying itself.

#include "protocol/command.h"
#include "protocol/commands/list_readers.h"

#include <QString>

#include <vector>

namespace mahal {

class TelegramCommand;

// Telegram maps for the board to relay, unchanged and in order. Writes "r" and
// "tick" first.
class COMM_BR_SEND_TELEGRAM : public Command {
public:
    explicit COMM_BR_SEND_TELEGRAM(std::vector<Json> packets) : packets(std::move(packets)) {}
    // One telegram, as every item-level send has it.
    explicit COMM_BR_SEND_TELEGRAM(const TelegramCommand& telegram);
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_SEND_TELEGRAM; }
    Json toJson() const override;

    std::vector<Json> packets;
};

// Asks the state of all of a board's items.
class COMM_BR_GET_ALL_ITEM_STATES : public Command {
public:
    COMM_BR_GET_ALL_ITEM_STATES() = default;
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_GET_ALL_ITEM_STATES; }
};

// Runs a stored scenario.
class COMM_BR_RUN_SCENE : public Command {
public:
    explicit COMM_BR_RUN_SCENE(QString id) : id(std::move(id)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_RUN_SCENE; }
    Json toJson() const override;

    QString id;
};

// One page of a stored list, as the board answers it: append 1 adds the
// page's entries to the list received before, any other value replaces it;
// done 1 marks the last page. Entries are kept as their JSON objects (null
// entries stay none); the scenario records read them with records().
class BridgePageCommand : public Command {
public:
    std::int64_t done = 0;
    std::int64_t append = 0;
    list_read::NullableList<Json> list;

    // The entries through the record's reader; a reader failure propagates,
    // so one unreadable entry fails the whole page.
    template <class T, class Read>
    list_read::NullableList<T> records(Read read) const {
        list_read::NullableList<T> out;
        out.reserve(list.size());
        for (const auto& e : list) {
            if (e)
                out.emplace_back(read(*e));
            else
                out.emplace_back(std::nullopt);
        }
        return out;
    }

protected:
    BridgePageCommand() = default;
    // "list" required and a list of nulls and objects; "done", "append" and
    // "total" must be integers when present (absent or null give 0; "total"
    // is not kept); "r" absent gives -1, "tick" 0.
    void readPage(const Json& j, const char* what);
};

// Asks, and reads one page of, the scenarios.
class COMM_BR_GET_SCENE : public BridgePageCommand {
public:
    COMM_BR_GET_SCENE() = default;
    static COMM_BR_GET_SCENE fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_GET_SCENES; }
};

// Asks, and reads one page of, the smart scenarios.
class COMM_BR_GET_SMART_SCENE : public BridgePageCommand {
public:
    COMM_BR_GET_SMART_SCENE() = default;
    static COMM_BR_GET_SMART_SCENE fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_GET_SMART_SCENES; }
};

// Asks a smart scenario to become active (1) or inactive (0). Writes "r" and
// "tick" first.
class COMM_BR_CHANGE_SMART_SCENE_STATE : public Command {
public:
    COMM_BR_CHANGE_SMART_SCENE_STATE(std::int64_t id, std::int64_t active) : id(id), active(active) {}
    // The opposite of the state shown: id is the id text as a decimal number
    // (0 when it is not one); active is 1 when the current value is 0, else 0.
    static COMM_BR_CHANGE_SMART_SCENE_STATE toggle(const QString& idText, std::int64_t currentActive);
    CommandTypes commandType() const override {
        return CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE;
    }
    Json toJson() const override;

    std::int64_t id;
    std::int64_t active;
};

// Makes the board with that uid identify itself.
class COMM_BR_IDENTIFY_DEVICE : public Command {
public:
    explicit COMM_BR_IDENTIFY_DEVICE(QString uid) : uid(std::move(uid)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_IDENTIFY_DEVICE; }
    Json toJson() const override;

    QString uid;
};

}  // namespace mahal
