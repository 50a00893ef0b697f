# SPDX-License-Identifier: GPL-2.0-or-later
# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, for std::thread and std::mutex). Programs the build runs (ctest,
# test discovery) run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QAV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QAV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QAV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QAV_MINGW_TRIPLET}-windres)

# Libraries and headers come from the compiler's own tree and from the
# prefix the cross-built dependencies were installed into (QAV_WINDOWS_PREFIX);
# build tools come from the build machine.
set(QAV_WINDOWS_PREFIX "" CACHE PATH "Where the cross-built libraries are installed")
set(QAV_WINEPREFIX "" CACHE PATH "The wine prefix the test programs run in (default: wine's own)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QAV_WINDOWS_PREFIX QAV_WINEPREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${QAV_MINGW_TRIPLET} ${QAV_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ run-time libraries and the thread library linked in, so a
# program and the window module need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# wine64 itself: Debian's wine wrapper asks for the 32-bit half on every
# start, which a 64-bit program does not need.
find_program(QAV_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QAV_WINE NAMES wine64 wine)
if(QAV_WINE)
  if(QAV_WINEPREFIX)
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${QAV_WINEPREFIX} WINEDEBUG=-all ${QAV_WINE})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${QAV_WINE})
  endif()
endif()
