#pragma once
// Device telegrams: one instruction for one item a board drives. A telegram
// names its item by "id" and its action by "com"; the board reads "com"
// together with the kind of that item, so one number means different actions
// for different kinds. Telegrams travel in the "packets" of a
// COMM_BR_SEND_TELEGRAM.

#include "core/json_fwd.h"

#include <QString>

#include <cstdint>

namespace mahal {

// The command numbers of the telegrams. The position of a value is fixed (it
// is what stored scenarios and older builds count by); several values share a
// number because the board tells them apart by the item's kind.
enum class TelegramCommandTypes : std::uint8_t {
    NONE,                        // 0
    UPDATE_OUTPUT,               // 2
    OUTLET_SET_PROTECTION,       // 3
    SET_HIGH_VOLTAGE,            // 3
    SET_LOW_VOLTAGE,             // 4
    SET_KEY,                     // 5
    FULL_STATE_REQUEST,          // 7
    OUTLET_SET_DELAY,            // 10
    UPDATE_OUTPUT_WITH_TIMER,    // 11
    ITEM_SCHEDULE,               // 26
    ITEM_SAVE_SCHEDULE,          // 27
    ITEM_DELETE_SCHEDULE,        // 28
    ITEM_SCHEDULE_GET_ALL,       // 29
    SET_SENSOR,                  // 13
    RGB_UPDATE_COLOR,            // 15
    VOLTAGE_READ_REQUEST,        // 17
    RESERVED_16,                 // 20
    RESERVED_17,                 // 23
    CONFIG_OUTPUT,               // 1
    GET_PIXEL_PROGRAMS,          // 4
    RESERVED_20,                 // 4
    PLAY_PIXEL_PROGRAMS,         // 22
    DELETE_PIXEL_PROGRAM,        // 23
    SET_LEARN,                   // 4
    RESERVED_24,                 // 5
    SECURITY_SET,                // 4
    SAVE_REMOTE,                 // 13
    RESERVED_27,                 // 23
    DELETE_REMOTE,               // 15
    RESERVED_29,                 // 25
    GET_REMOTES,                 // 14
    RESERVED_31,                 // 24
    RESERVED_32,                 // 17
    SECURITY_ENABLE_LEARN,       // 21
    GET_GSM_INFO,                // 4
    GSM_SEND_USSD,               // 5
    RESERVED_36,                 // 6
    TOUCH_KEY_UPDATE_OPTIONS,    // 1
    TOUCH_KEY_UPDATE_SCENE,      // 2
    TOUCH_KEY_UPDATE_LONG_SCENE, // 4
    UR_STATE_REQUEST,            // 1
    SEND_IR_KEY_CODE_TEST,       // 3
    SEND_IR_KEY_CODE_COMMAND,    // 5
    SEND_IR_KEY_CODE_STORE,      // 6
    SEND_REMOTES_LIST,           // 8
};

inline constexpr int kTelegramCommandTypeCount = 45;

// The "com" number of a value.
std::int64_t telegramCom(TelegramCommandTypes type);
// The value's name, and its printed form "TelegramCommandTypes.<name>".
const char* telegramCommandTypeName(TelegramCommandTypes type);
QString toString(TelegramCommandTypes type);

// The base of every telegram: {"id", "com", ...}. A telegram is a plain
// record: made, turned into JSON at once and dropped.
class TelegramCommand {
public:
    TelegramCommand(std::int64_t id, TelegramCommandTypes type)
        : id(id), com(telegramCom(type)) {}
    virtual ~TelegramCommand() = default;
    TelegramCommand(const TelegramCommand&) = default;
    TelegramCommand& operator=(const TelegramCommand&) = default;

    // {"id", "com"}; classes with further keys override this.
    virtual Json toJson() const;

    std::int64_t id;
    std::int64_t com;

protected:
    // For the few telegrams whose number is chosen from the values given.
    struct RawCom {
        std::int64_t value;
    };
    TelegramCommand(std::int64_t id, RawCom com) : id(id), com(com.value) {}

    // {"id": id, "com": com}, the head most telegrams start with.
    Json idAndCom() const;
};

}  // namespace mahal
