# The broker road's inbound dispatch (fuzz_mqtt_inbound).
find_package(PkgConfig REQUIRED)
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
list(APPEND FUZZ_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/core/clock.cpp
  ${CMAKE_SOURCE_DIR}/src/core/settings.cpp
  ${CMAKE_SOURCE_DIR}/src/core/l10n/localization.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/mqtt/mqtt_client.h
  ${CMAKE_SOURCE_DIR}/src/comm/mqtt/mqtt_client.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/mqtt/mqtt_frame.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/mqtt/mqtt_server.h
  ${CMAKE_SOURCE_DIR}/src/comm/mqtt/mqtt_server.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/mqtt/mqtt_session_replies.cpp)
# Targets made after this point (the fuzz library and programs) link these.
link_libraries(PkgConfig::MOSQUITTO OpenSSL::SSL)
