/*
 * Turns a telegram type into its command number and its printed name through one table, and writes
 * the head of a telegram's JSON. The enum value itself is the table index, so the base
 * constructor's com number and both name functions rest on the same row() lookup. Derived
 * telegrams start from idAndCom() and add their own keys to the object it returns.
 */
#include "protocol/telegrams/telegram_command.h"

#include "core/json.h"

#include <array>

namespace mahal {
namespace {

struct TelegramTypeRow {
    const char* name;
    std::int64_t com;
};

// Rows are found by position, so their order must match TelegramCommandTypes: ITEM_SCHEDULE has
// value 9, and row 9 gives com 26. A surplus row does not compile, but a missing one would leave a
// last row with a null name and com 0.
constexpr std::array<TelegramTypeRow, kTelegramCommandTypeCount> kRows{{
    {"NONE", 0},
    {"UPDATE_OUTPUT", 2},
    {"OUTLET_SET_PROTECTION", 3},
    {"SET_HIGH_VOLTAGE", 3},
    {"SET_LOW_VOLTAGE", 4},
    {"SET_KEY", 5},
    {"FULL_STATE_REQUEST", 7},
    {"OUTLET_SET_DELAY", 10},
    {"UPDATE_OUTPUT_WITH_TIMER", 11},
    {"ITEM_SCHEDULE", 26},
    {"ITEM_SAVE_SCHEDULE", 27},
    {"ITEM_DELETE_SCHEDULE", 28},
    {"ITEM_SCHEDULE_GET_ALL", 29},
    {"SET_SENSOR", 13},
    {"RGB_UPDATE_COLOR", 15},
    {"VOLTAGE_READ_REQUEST", 17},
    {"RESERVED_16", 20},
    {"RESERVED_17", 23},
    {"CONFIG_OUTPUT", 1},
    {"GET_PIXEL_PROGRAMS", 4},
    {"RESERVED_20", 4},
    {"PLAY_PIXEL_PROGRAMS", 22},
    {"DELETE_PIXEL_PROGRAM", 23},
    {"SET_LEARN", 4},
    {"RESERVED_24", 5},
    {"SECURITY_SET", 4},
    {"SAVE_REMOTE", 13},
    {"RESERVED_27", 23},
    {"DELETE_REMOTE", 15},
    {"RESERVED_29", 25},
    {"GET_REMOTES", 14},
    {"RESERVED_31", 24},
    {"RESERVED_32", 17},
    {"SECURITY_ENABLE_LEARN", 21},
    {"GET_GSM_INFO", 4},
    {"GSM_SEND_USSD", 5},
    {"RESERVED_36", 6},
    {"TOUCH_KEY_UPDATE_OPTIONS", 1},
    {"TOUCH_KEY_UPDATE_SCENE", 2},
    {"TOUCH_KEY_UPDATE_LONG_SCENE", 4},
    {"UR_STATE_REQUEST", 1},
    {"SEND_IR_KEY_CODE_TEST", 3},
    {"SEND_IR_KEY_CODE_COMMAND", 5},
    {"SEND_IR_KEY_CODE_STORE", 6},
    {"SEND_REMOTES_LIST", 8},
}};

const TelegramTypeRow& row(TelegramCommandTypes type) {
    const auto index = static_cast<std::size_t>(type);
    // A value past the table, such as 45, gets the NONE row with com 0 instead of a read outside
    // the array.
    return index < kRows.size() ? kRows[index] : kRows[0];
}

}  // namespace

std::int64_t telegramCom(TelegramCommandTypes type) { return row(type).com; }

const char* telegramCommandTypeName(TelegramCommandTypes type) { return row(type).name; }

QString toString(TelegramCommandTypes type) {
    return QStringLiteral("TelegramCommandTypes.") + QString::fromLatin1(telegramCommandTypeName(type));
}

Json TelegramCommand::toJson() const { return idAndCom(); }

Json TelegramCommand::idAndCom() const {
    Json j = Json::object();
    j["id"] = id;
    j["com"] = com;
    return j;
}

}  // namespace mahal
