/*
 * Maps command types to their [group, command] pairs and names, and back again. One constant table
 * holds the data: going from a type is a direct index into it, going from a name is a scan over
 * it, and going from a pair uses a second array derived from it at compile time. The table must
 * therefore keep the order of the enum, which a compile-time check enforces. Nothing here changes
 * at run time, so the references and pointers handed out stay valid for the whole program.
 */
#include "protocol/command_types.h"

#include <string_view>

namespace mahal {
namespace {

// One row per enumerator, at the position equal to its value. Position and command number are
// unrelated: COMM_SYS_GET_GSM_INFO sits at index 25 but has the pair [1, 26], and
// COMM_AUDIO_BT_WPS_SET has command 20 between rows with 12 and 13. To add a type, put its
// enumerator and its row at the same place and raise kCommandTypeCount.
constexpr std::array<CommandTypeInfo, kCommandTypeCount> kTable{{
    {CommandTypes::COMM_NULL, "COMM_NULL", 0, 0},
    {CommandTypes::COMM_SYS_GET_INFO, "COMM_SYS_GET_INFO", 1, 1},
    {CommandTypes::COMM_SYS_LOGIN, "COMM_SYS_LOGIN", 1, 2},
    {CommandTypes::COMM_SYS_EXTEND_CONNECTION, "COMM_SYS_EXTEND_CONNECTION", 1, 3},
    {CommandTypes::COMM_SYS_RELOAD_DATABASE, "COMM_SYS_RELOAD_DATABASE", 1, 4},
    {CommandTypes::COMM_SYS_SET_TIME, "COMM_SYS_SET_TIME", 1, 5},
    {CommandTypes::COMM_SYS_SET_LOCATION, "COMM_SYS_SET_LOCATION", 1, 6},
    {CommandTypes::COMM_SYS_SET_USER, "COMM_SYS_SET_USER", 1, 7},
    {CommandTypes::COMM_SYS_CHECK_SECURITY, "COMM_SYS_CHECK_SECURITY", 1, 8},
    {CommandTypes::COMM_SYS_SET_SECURITY, "COMM_SYS_SET_SECURITY", 1, 9},
    {CommandTypes::COMM_SYS_PIN_ERROR, "COMM_SYS_PIN_ERROR", 1, 10},
    {CommandTypes::COMM_SYS_RELOAD_NUMBERS, "COMM_SYS_RELOAD_NUMBERS", 1, 11},
    {CommandTypes::COMM_SYS_SET_REMOTE, "COMM_SYS_SET_REMOTE", 1, 12},
    {CommandTypes::COMM_SYS_REMOTE_CAPTURED, "COMM_SYS_REMOTE_CAPTURED", 1, 13},
    {CommandTypes::COMM_SYS_RECONNECT, "COMM_SYS_RECONNECT", 1, 14},
    {CommandTypes::COMM_SYS_LOGIN_AS_DEVICE, "COMM_SYS_LOGIN_AS_DEVICE", 1, 15},
    {CommandTypes::COMM_SYS_UPDATE_FIRMWARE, "COMM_SYS_UPDATE_FIRMWARE", 1, 16},
    {CommandTypes::COMM_SYS_GET_REMOTES, "COMM_SYS_GET_REMOTES", 1, 17},
    {CommandTypes::COMM_SYS_SET_REMOTE_KEY, "COMM_SYS_SET_REMOTE_KEY", 1, 18},
    {CommandTypes::COMM_SYS_CHECK_FIRMWARE, "COMM_SYS_CHECK_FIRMWARE", 1, 19},
    {CommandTypes::COMM_SYS_RESTART, "COMM_SYS_RESTART", 1, 20},
    {CommandTypes::COMM_SYS_CHANGE_PIN, "COMM_SYS_CHANGE_PIN", 1, 21},
    {CommandTypes::COMM_SYS_GET_TIME, "COMM_SYS_GET_TIME", 1, 22},
    {CommandTypes::COMM_SYS_NET_DEVICES, "COMM_SYS_NET_DEVICES", 1, 23},
    {CommandTypes::COMM_SYS_PING, "COMM_SYS_PING", 1, 24},
    {CommandTypes::COMM_SYS_GET_GSM_INFO, "COMM_SYS_GET_GSM_INFO", 1, 26},
    {CommandTypes::COMM_SYS_SEND_USSD, "COMM_SYS_SEND_USSD", 1, 27},
    {CommandTypes::COMM_SYS_CANCEL_USSD, "COMM_SYS_CANCEL_USSD", 1, 28},
    {CommandTypes::COMM_SYS_WIFI_INFO, "COMM_SYS_WIFI_INFO", 1, 29},
    {CommandTypes::COMM_SYS_WIFI_DISCONNECT, "COMM_SYS_WIFI_DISCONNECT", 1, 30},
    {CommandTypes::COMM_SYS_WIFI_CONNECT, "COMM_SYS_WIFI_CONNECT", 1, 31},
    {CommandTypes::COMM_SYS_WIFI_CHANGE_PASS, "COMM_SYS_WIFI_CHANGE_PASS", 1, 32},
    {CommandTypes::COMM_SYS_WIFI_SCAN, "COMM_SYS_WIFI_SCAN", 1, 33},
    {CommandTypes::COMM_SYS_CANCEL_SUPPORT, "COMM_SYS_CANCEL_SUPPORT", 1, 34},
    {CommandTypes::COMM_SYS_DEVICES_INFO, "COMM_SYS_DEVICES_INFO", 1, 35},
    {CommandTypes::COMM_SYS_SYNC_DEVICE, "COMM_SYS_SYNC_DEVICE", 1, 36},
    {CommandTypes::COMM_SYS_GET_LOGS, "COMM_SYS_GET_LOGS", 1, 37},
    {CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE, "COMM_SYS_WIFI_INFO_RESPONSE", 1, 38},
    {CommandTypes::COMM_SYS_SET_COMMUNICATION_MODE, "COMM_SYS_SET_COMMUNICATION_MODE", 1, 39},
    {CommandTypes::COMM_SYS_SET_RESCUE_CONFIG, "COMM_SYS_SET_RESCUE_CONFIG", 1, 40},
    {CommandTypes::COMM_BR_SEND_TELEGRAM, "COMM_BR_SEND_TELEGRAM", 2, 1},
    {CommandTypes::COMM_BR_UPDATE_ITEM, "COMM_BR_UPDATE_ITEM", 2, 2},
    {CommandTypes::COMM_BR_GET_ALL_ITEM_STATES, "COMM_BR_GET_ALL_ITEM_STATES", 2, 3},
    {CommandTypes::COMM_BR_RUN_SCENE, "COMM_BR_RUN_SCENE", 2, 4},
    {CommandTypes::COMM_BR_GET_SCENES, "COMM_BR_GET_SCENES", 2, 5},
    {CommandTypes::COMM_BR_MUSIC_SCENE, "COMM_BR_MUSIC_SCENE", 2, 6},
    {CommandTypes::COMM_BR_GET_SMART_SCENES, "COMM_BR_GET_SMART_SCENES", 2, 7},
    {CommandTypes::COMM_BR_LOAD_SMART_SCENE, "COMM_BR_LOAD_SMART_SCENE", 2, 8},
    {CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE, "COMM_BR_CHANGE_SMART_SCENE_STATE", 2, 9},
    {CommandTypes::COMM_BR_DELETE_SMART_SCENE, "COMM_BR_DELETE_SMART_SCENE", 2, 10},
    {CommandTypes::COMM_BR_REFRESH_ALL, "COMM_BR_REFRESH_ALL", 2, 11},
    {CommandTypes::COMM_BR_REQUEST_LOCAL_STATUS, "COMM_BR_REQUEST_LOCAL_STATUS", 2, 12},
    {CommandTypes::COMM_BR_IDENTIFY_DEVICE, "COMM_BR_IDENTIFY_DEVICE", 2, 13},
    {CommandTypes::COMM_FTP_START, "COMM_FTP_START", 3, 1},
    {CommandTypes::COMM_FTP_FILE_DATA, "COMM_FTP_FILE_DATA", 3, 2},
    {CommandTypes::COMM_FTP_DONE, "COMM_FTP_DONE", 3, 3},
    {CommandTypes::COMM_FTP_CANCEL, "COMM_FTP_CANCEL", 3, 4},
    {CommandTypes::COMM_FTP_FAILED, "COMM_FTP_FAILED", 3, 5},
    {CommandTypes::COMM_FTP_SCAN_PATH, "COMM_FTP_SCAN_PATH", 3, 6},
    {CommandTypes::COMM_FTP_ALREADY_EXIST, "COMM_FTP_ALREADY_EXIST", 3, 7},
    {CommandTypes::COMM_FTP_DELETE_FILES, "COMM_FTP_DELETE_FILES", 3, 8},
    {CommandTypes::COMM_FTP_BUSY, "COMM_FTP_BUSY", 3, 9},
    {CommandTypes::COMM_FTP_GET_SD_INFO, "COMM_FTP_GET_SD_INFO", 3, 10},
    {CommandTypes::COMM_FTP_FORMAT_SD, "COMM_FTP_FORMAT_SD", 3, 11},
    {CommandTypes::COMM_FTP_NEW_FOLDER, "COMM_FTP_NEW_FOLDER", 3, 12},
    {CommandTypes::COMM_FTP_RENAME, "COMM_FTP_RENAME", 3, 13},
    {CommandTypes::COMM_FTP_DELETE_FOLDER, "COMM_FTP_DELETE_FOLDER", 3, 14},
    {CommandTypes::COMM_FTP_MOVE_FILES, "COMM_FTP_MOVE_FILES", 3, 15},
    {CommandTypes::COMM_FTP_UPDATE_PROGRESS, "COMM_FTP_UPDATE_PROGRESS", 3, 16},
    {CommandTypes::COMM_AUDIO_PLAY, "COMM_AUDIO_PLAY", 4, 1},
    {CommandTypes::COMM_AUDIO_PAUSE, "COMM_AUDIO_PAUSE", 4, 2},
    {CommandTypes::COMM_AUDIO_RESUME, "COMM_AUDIO_RESUME", 4, 3},
    {CommandTypes::COMM_AUDIO_SEEK, "COMM_AUDIO_SEEK", 4, 4},
    {CommandTypes::COMM_AUDIO_PROGRESS, "COMM_AUDIO_PROGRESS", 4, 5},
    {CommandTypes::COMM_AUDIO_SET_OPTIONS, "COMM_AUDIO_SET_OPTIONS", 4, 6},
    {CommandTypes::COMM_AUDIO_GET_INFO, "COMM_AUDIO_GET_INFO", 4, 7},
    {CommandTypes::COMM_AUDIO_NEXT, "COMM_AUDIO_NEXT", 4, 8},
    {CommandTypes::COMM_AUDIO_PLAY_MODE, "COMM_AUDIO_PLAY_MODE", 4, 9},
    {CommandTypes::COMM_AUDIO_PLAY_BY_INDEX, "COMM_AUDIO_PLAY_BY_INDEX", 4, 10},
    {CommandTypes::COMM_AUDIO_PLAY_SCENE_MUSIC, "COMM_AUDIO_PLAY_SCENE_MUSIC", 4, 11},
    {CommandTypes::COMM_AUDIO_BT_MODIFY_DEVICE, "COMM_AUDIO_BT_MODIFY_DEVICE", 4, 12},
    {CommandTypes::COMM_AUDIO_BT_WPS_SET, "COMM_AUDIO_BT_WPS_SET", 4, 20},
    {CommandTypes::COMM_AUDIO_BT_REMOVE_DEVICE, "COMM_AUDIO_BT_REMOVE_DEVICE", 4, 13},
    {CommandTypes::COMM_AUDIO_BT_CHANGE_PIN, "COMM_AUDIO_BT_CHANGE_PIN", 4, 14},
    {CommandTypes::COMM_AUDIO_BT_CHANGE_NAME, "COMM_AUDIO_BT_CHANGE_NAME", 4, 15},
    {CommandTypes::COMM_AUDIO_SYNC, "COMM_AUDIO_SYNC", 4, 16},
    {CommandTypes::COMM_AUDIO_DOWNLOAD, "COMM_AUDIO_DOWNLOAD", 4, 17},
    {CommandTypes::COMM_AUDIO_DOWNLOAD_PROGRESS, "COMM_AUDIO_DOWNLOAD_PROGRESS", 4, 18},
    {CommandTypes::COMM_AUDIO_STOP_STREAM, "COMM_AUDIO_STOP_STREAM", 4, 19},
    {CommandTypes::COMM_AUDIO_BT_KEY_REQUEST, "COMM_AUDIO_BT_KEY_REQUEST", 4, 22},
    {CommandTypes::COMM_AUDIO_BT_KEY_RESPONSE, "COMM_AUDIO_BT_KEY_RESPONSE", 4, 23},
    {CommandTypes::COMM_AUDIO_BT_CONFIG_REQUEST, "COMM_AUDIO_BT_CONFIG_REQUEST", 4, 24},
    {CommandTypes::COMM_AUDIO_BT_CONFIG_RESPONSE, "COMM_AUDIO_BT_CONFIG_RESPONSE", 4, 25},
    {CommandTypes::COMM_MQTT_EXTEND_CONNECTION, "COMM_MQTT_EXTEND_CONNECTION", 5, 1},
    {CommandTypes::COMM_MQTT_PING, "COMM_MQTT_PING", 5, 2},
    {CommandTypes::COMM_MQTT_LOGIN, "COMM_MQTT_LOGIN", 5, 3},
    {CommandTypes::COMM_MQTT_RECONNECT, "COMM_MQTT_RECONNECT", 5, 4},
    {CommandTypes::COMM_MQTT_USER_NOT_VALID, "COMM_MQTT_USER_NOT_VALID", 5, 5},
    {CommandTypes::COMM_MQTT_DEVICE_NOT_VALID, "COMM_MQTT_DEVICE_NOT_VALID", 5, 6},
    {CommandTypes::COMM_MQTT_SET_USER, "COMM_MQTT_SET_USER", 5, 7},
    {CommandTypes::COMM_SEARCH_BOARD, "COMM_SEARCH_BOARD", 6, 3},
    {CommandTypes::COMM_TP_REGISTER, "COMM_TP_REGISTER", 6, 4},
    {CommandTypes::COMM_TP_FIND, "COMM_TP_FIND", 7, 1},
}};

// Stops the build when a row is missing or out of place, because commandTypeInfo would otherwise
// return another type's data.
static_assert([] {
    // A forgotten row is caught as well: the array fills up with zeroed rows at the end, whose
    // type is COMM_NULL and so does not equal their index. The loop ends at kCommandTypeCount, so
    // an enumerator beyond that count is not looked at.
    for (int i = 0; i < kCommandTypeCount; ++i)
        if (static_cast<int>(kTable[i].type) != i) return false;
    return true;
}(), "the command type table must be in index order");

// A 256 x 256 lookup built once from the table; unknown pairs are COMM_NULL.
struct PairIndex {
    // One row for each group from 0 to 7, the highest in the table, and one column for each value
    // a command byte can have. A group 8 needs a larger outer size here.
    std::array<std::array<CommandTypes, 256>, 8> byGroup{};
    // Runs during compilation, since kPairs is constexpr. A table row whose group does not fit
    // byGroup is then a compile error instead of a stray write.
    constexpr PairIndex() {
        // Has to come before the table is copied in, or it would wipe the known pairs. Gaps in the
        // numbering, such as [1, 25] and [4, 21], keep this value.
        for (auto& g : byGroup) g.fill(CommandTypes::COMM_NULL);
        // If two rows had the same pair, the later one would win without a message and the earlier
        // type could no longer be found from its pair. The pairs must stay unique, which the order
        // check above does not test.
        for (const auto& row : kTable) byGroup[row.group][row.command] = row.type;
    }
};
constexpr PairIndex kPairs;

}  // namespace

// A view of the table itself, with its length fixed in the type; nothing is copied.
std::span<const CommandTypeInfo, kCommandTypeCount> commandTypeTable() { return kTable; }

// Indexes by the enum value with no range check, so the argument must be a real enumerator, below
// kCommandTypeCount. A number from outside has to be checked before it is cast to CommandTypes.
const CommandTypeInfo& commandTypeInfo(CommandTypes type) {
    return kTable[static_cast<std::size_t>(type)];
}

// Group first, then command, both widened to int: COMM_BR_SEND_TELEGRAM, at index 40, gives {2,
// 1}.
std::array<int, 2> groupIDcommandID(CommandTypes type) {
    const auto& row = commandTypeInfo(type);
    return {row.group, row.command};
}

// Safe to call with any two bytes. [4, 20] gives COMM_AUDIO_BT_WPS_SET, while [1, 25] finds an
// unfilled slot and gives COMM_NULL. [0, 0] also gives COMM_NULL, as that is the pair in its own
// row, so the result does not tell it apart from an unknown pair.
CommandTypes commandTypeFromPair(std::uint8_t group, std::uint8_t command) {
    // Only the group needs a guard, for example against [9, 1]; a command byte is at most 255 and
    // always has a column.
    if (group >= kPairs.byGroup.size()) return CommandTypes::COMM_NULL;
    return kPairs.byGroup[group][command];
}

// Points to a string literal, so the caller neither frees nor copies it.
const char* commandTypeName(CommandTypes type) { return commandTypeInfo(type).name; }

// COMM_SYS_PING becomes "CommandTypes.COMM_SYS_PING". commandTypeFromName does not accept this
// form, because it compares with the bare name.
QString toString(CommandTypes type) {
    return QStringLiteral("CommandTypes.") + QString::fromLatin1(commandTypeName(type));
}

// Compares the whole name, case included, row by row.
std::optional<CommandTypes> commandTypeFromName(std::string_view name) {
    for (const auto& row : kTable)
        if (name == row.name) return row.type;
    // Kept apart from COMM_NULL, which is a valid answer for the name "COMM_NULL".
    return std::nullopt;
}

}  // namespace mahal
