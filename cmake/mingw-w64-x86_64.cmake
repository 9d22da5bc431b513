# Cross-compiles for 64-bit Windows with Debian's mingw-w64; the tests run
# under wine. Use: cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOSTBUCH_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model gives the full standard library (std::thread,
# std::mutex) with GCC 12; it is linked statically, so the exe stands alone.
set(CMAKE_C_COMPILER ${KOSTBUCH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOSTBUCH_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KOSTBUCH_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KOSTBUCH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the Windows binaries (and gtest's test listing) through wine,
# quietly and in a prefix of the build's own, so no user's ~/.wine is touched.
# Mono and Gecko are not wanted: console programs need neither.
set(KOSTBUCH_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
    "wine prefix in which the Windows tests run")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env WINEDEBUG=-all WINEPREFIX=${KOSTBUCH_WINEPREFIX}
      WINEDLLOVERRIDES=mscoree,mshtml= /usr/lib/wine/wine64)
endif()
