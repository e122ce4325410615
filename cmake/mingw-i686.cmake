# Cross-compiles for 32-bit Windows with mingw-w64 (posix thread model: the win32 model lacks
# std::thread) against the prefix of static libraries that scripts/setup-windows.sh builds.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
#         [-DWRENKIT_WIN32_PREFIX=/opt/wrenkit-win32]
#
# The prefix comes from WRENKIT_WIN32_PREFIX (cache or environment), else /opt/wrenkit-win32.
# Test programs and try_run run under Wine through cmake/wine-run.sh.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(WRENKIT_MINGW_HOST i686-w64-mingw32)
set(CMAKE_C_COMPILER ${WRENKIT_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WRENKIT_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${WRENKIT_MINGW_HOST}-windres)
set(CMAKE_AR ${WRENKIT_MINGW_HOST}-gcc-ar-posix CACHE FILEPATH "archiver for the Windows build")
set(CMAKE_RANLIB ${WRENKIT_MINGW_HOST}-gcc-ranlib-posix CACHE FILEPATH "ranlib for the Windows build")

if(NOT WRENKIT_WIN32_PREFIX)
  if(DEFINED ENV{WRENKIT_WIN32_PREFIX})
    set(WRENKIT_WIN32_PREFIX "$ENV{WRENKIT_WIN32_PREFIX}")
  else()
    set(WRENKIT_WIN32_PREFIX /opt/wrenkit-win32)
  endif()
endif()
set(WRENKIT_WIN32_PREFIX "${WRENKIT_WIN32_PREFIX}" CACHE PATH "static Windows libraries (scripts/setup-windows.sh)")
# try_compile projects read this file again; they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WRENKIT_WIN32_PREFIX)

# Libraries, headers and CMake packages only from the prefix and the mingw runtime;
# programs (moc, rcc, 7z, nginx) from the build machine.
set(CMAKE_FIND_ROOT_PATH "${WRENKIT_WIN32_PREFIX}" /usr/${WRENKIT_MINGW_HOST})
set(CMAKE_PREFIX_PATH "${WRENKIT_WIN32_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The prefix holds static archives only.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
