#pragma once
// The 103 command types of the board protocol. Each travels in the frame
// header as a [group, command] pair; the pair of a type is read from the table,
// never computed from the type's position.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace mahal {

enum class CommandTypes : std::uint8_t {
    COMM_NULL,
    COMM_SYS_GET_INFO,
    COMM_SYS_LOGIN,
    COMM_SYS_EXTEND_CONNECTION,
    COMM_SYS_RELOAD_DATABASE,
    COMM_SYS_SET_TIME,
    COMM_SYS_SET_LOCATION,
    COMM_SYS_SET_USER,
    COMM_SYS_CHECK_SECURITY,
    COMM_SYS_SET_SECURITY,
    COMM_SYS_PIN_ERROR,
    COMM_SYS_RELOAD_NUMBERS,
    COMM_SYS_SET_REMOTE,
    COMM_SYS_REMOTE_CAPTURED,
    COMM_SYS_RECONNECT,
    COMM_SYS_LOGIN_AS_DEVICE,
    COMM_SYS_UPDATE_FIRMWARE,
    COMM_SYS_GET_REMOTES,
    COMM_SYS_SET_REMOTE_KEY,
    COMM_SYS_CHECK_FIRMWARE,
    COMM_SYS_RESTART,
    COMM_SYS_CHANGE_PIN,
    COMM_SYS_GET_TIME,
    COMM_SYS_NET_DEVICES,
    COMM_SYS_PING,
    COMM_SYS_GET_GSM_INFO,
    COMM_SYS_SEND_USSD,
    COMM_SYS_CANCEL_USSD,
    COMM_SYS_WIFI_INFO,
    COMM_SYS_WIFI_DISCONNECT,
    COMM_SYS_WIFI_CONNECT,
    COMM_SYS_WIFI_CHANGE_PASS,
    COMM_SYS_WIFI_SCAN,
    COMM_SYS_CANCEL_SUPPORT,
    COMM_SYS_DEVICES_INFO,
    COMM_SYS_SYNC_DEVICE,
    COMM_SYS_GET_LOGS,
    COMM_SYS_WIFI_INFO_RESPONSE,
    COMM_SYS_SET_COMMUNICATION_MODE,
    COMM_SYS_SET_RESCUE_CONFIG,
    COMM_BR_SEND_TELEGRAM,
    COMM_BR_UPDATE_ITEM,
    COMM_BR_GET_ALL_ITEM_STATES,
    COMM_BR_RUN_SCENE,
    COMM_BR_GET_SCENES,
    COMM_BR_MUSIC_SCENE,
    COMM_BR_GET_SMART_SCENES,
    COMM_BR_LOAD_SMART_SCENE,
    COMM_BR_CHANGE_SMART_SCENE_STATE,
    COMM_BR_DELETE_SMART_SCENE,
    COMM_BR_REFRESH_ALL,
    COMM_BR_REQUEST_LOCAL_STATUS,
    COMM_BR_IDENTIFY_DEVICE,
    COMM_FTP_START,
    COMM_FTP_FILE_DATA,
    COMM_FTP_DONE,
    COMM_FTP_CANCEL,
    COMM_FTP_FAILED,
    COMM_FTP_SCAN_PATH,
    COMM_FTP_ALREADY_EXIST,
    COMM_FTP_DELETE_FILES,
    COMM_FTP_BUSY,
    COMM_FTP_GET_SD_INFO,
    COMM_FTP_FORMAT_SD,
    COMM_FTP_NEW_FOLDER,
    COMM_FTP_RENAME,
    COMM_FTP_DELETE_FOLDER,
    COMM_FTP_MOVE_FILES,
    COMM_FTP_UPDATE_PROGRESS,
    COMM_AUDIO_PLAY,
    COMM_AUDIO_PAUSE,
    COMM_AUDIO_RESUME,
    COMM_AUDIO_SEEK,
    COMM_AUDIO_PROGRESS,
    COMM_AUDIO_SET_OPTIONS,
    COMM_AUDIO_GET_INFO,
    COMM_AUDIO_NEXT,
    COMM_AUDIO_PLAY_MODE,
    COMM_AUDIO_PLAY_BY_INDEX,
    COMM_AUDIO_PLAY_SCENE_MUSIC,
    COMM_AUDIO_BT_MODIFY_DEVICE,
    COMM_AUDIO_BT_WPS_SET,
    COMM_AUDIO_BT_REMOVE_DEVICE,
    COMM_AUDIO_BT_CHANGE_PIN,
    COMM_AUDIO_BT_CHANGE_NAME,
    COMM_AUDIO_SYNC,
    COMM_AUDIO_DOWNLOAD,
    COMM_AUDIO_DOWNLOAD_PROGRESS,
    COMM_AUDIO_STOP_STREAM,
    COMM_AUDIO_BT_KEY_REQUEST,
    COMM_AUDIO_BT_KEY_RESPONSE,
    COMM_AUDIO_BT_CONFIG_REQUEST,
    COMM_AUDIO_BT_CONFIG_RESPONSE,
    COMM_MQTT_EXTEND_CONNECTION,
    COMM_MQTT_PING,
    COMM_MQTT_LOGIN,
    COMM_MQTT_RECONNECT,
    COMM_MQTT_USER_NOT_VALID,
    COMM_MQTT_DEVICE_NOT_VALID,
    COMM_MQTT_SET_USER,
    COMM_SEARCH_BOARD,
    COMM_TP_REGISTER,
    COMM_TP_FIND
};

inline constexpr int kCommandTypeCount = 103;

struct CommandTypeInfo {
    CommandTypes type;
    const char* name;  // the wire name, e.g. "COMM_SYS_PING"
    std::uint8_t group;
    std::uint8_t command;
};

// All types in index order.
std::span<const CommandTypeInfo, kCommandTypeCount> commandTypeTable();

const CommandTypeInfo& commandTypeInfo(CommandTypes type);

// [group, command] of a type.
std::array<int, 2> groupIDcommandID(CommandTypes type);

// The type whose pair is [group, command]; COMM_NULL when none is.
CommandTypes commandTypeFromPair(std::uint8_t group, std::uint8_t command);

// The type's wire name, and its printed form "CommandTypes.<name>".
const char* commandTypeName(CommandTypes type);
QString toString(CommandTypes type);

// The type with that wire name, if any.
std::optional<CommandTypes> commandTypeFromName(std::string_view name);

}  // namespace mahal
