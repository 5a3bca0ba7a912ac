list(APPEND FUZZ_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/comm/commands/list_readers.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/system_commands.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/net_devices.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/wifi_commands.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/ftp/file_system_commands.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/br/bridge_commands.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/audio/audio_play.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/audio/audio_commands.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/telegrams/telegram_command.cpp)
