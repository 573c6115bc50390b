# Cross-building for 64-bit Windows from Debian with MinGW-w64 (posix threads) against a prefix of
# Windows libraries (Qt 6.4.2, SQLite, libzip, pugixml, GoogleTest), as scripts/windows.sh fills it:
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Qt's host tools (moc, rcc, uic) come from Debian's own Qt of the same version. Built programs and
# tests run under Wine (ctest, gtest_discover_tests) through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_ppr_triple x86_64-w64-mingw32)
if(NOT DEFINED PPR_WIN_PREFIX)
  if(DEFINED ENV{PPR_WIN_PREFIX})
    set(PPR_WIN_PREFIX "$ENV{PPR_WIN_PREFIX}")
  else()
    set(PPR_WIN_PREFIX /opt/ppr-win)
  endif()
endif()
set(PPR_WIN_PREFIX "${PPR_WIN_PREFIX}" CACHE PATH "The prefix of the cross-built Windows libraries")

# std::thread and std::mutex need the winpthreads flavour of the compiler.
set(CMAKE_C_COMPILER /usr/bin/${_ppr_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${_ppr_triple}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${_ppr_triple}-windres)
set(CMAKE_AR /usr/bin/${_ppr_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${_ppr_triple}-ranlib CACHE FILEPATH "")

# Headers, libraries and packages from the prefix and the MinGW runtime only; programs from the host.
set(CMAKE_FIND_ROOT_PATH "${PPR_WIN_PREFIX}" /usr/${_ppr_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_PREFIX_PATH "${PPR_WIN_PREFIX}")

set(PKG_CONFIG_EXECUTABLE /usr/bin/pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} "${PPR_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Debian keeps its host Qt's CMake files in the multiarch folder.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# Wine hands a Windows program no QT_* variable from Linux: WINEQT_X arrives as QT_X. A program
# without a console sends Qt's log to OutputDebugString unless told otherwise; the offscreen platform
# on Windows reads its fonts from a folder.
if(EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env "WINEPATH=Z:${PPR_WIN_PREFIX}/bin" WINEDEBUG=-all WINEQT_FORCE_STDERR_LOGGING=1
      WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/liberation /usr/lib/wine/wine64
      CACHE STRING "")
endif()
