# The building model and the login commands, for fuzz_user_record.
file(GLOB_RECURSE MODEL_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/model/*.cpp)
list(APPEND FUZZ_ENGINE_SOURCES ${MODEL_FUZZ_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/core/settings.cpp
  ${CMAKE_SOURCE_DIR}/src/core/clock.cpp
  ${CMAKE_SOURCE_DIR}/src/core/duration.cpp
  ${CMAKE_SOURCE_DIR}/src/core/schedule.cpp
  ${CMAKE_SOURCE_DIR}/src/core/l10n/localization.cpp
  ${CMAKE_SOURCE_DIR}/src/services/auth.cpp
  ${CMAKE_SOURCE_DIR}/src/services/auth.h
  ${CMAKE_SOURCE_DIR}/src/model/knx_device.h
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/login_time.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/login_location.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/com_sys_login.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/com_sys_ping.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/com_sys_extend_connection.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/sys/com_sys_get_info.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/mqtt/com_mqtt_login.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/mqtt/com_mqtt_ping.cpp)
