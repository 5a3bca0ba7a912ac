list(APPEND FUZZ_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/core/stm32crc.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/ftp/ftp_chunk.cpp
  ${CMAKE_SOURCE_DIR}/src/comm/commands/ftp/transfer_commands.cpp)
