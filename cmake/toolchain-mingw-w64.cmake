# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix),
# the programs run under Wine by CTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SETXFER_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SETXFER_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SETXFER_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SETXFER_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${SETXFER_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Wine runs the programs here (the project gives it a prefix of its own).
find_program(SETXFER_WINE NAMES wine64 wine)
if(SETXFER_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SETXFER_WINE})
endif()
