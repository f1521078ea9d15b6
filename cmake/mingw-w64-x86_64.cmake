# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model). The headers and import libraries are the toolchain's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(POLYHIT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${POLYHIT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${POLYHIT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${POLYHIT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${POLYHIT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime goes into every .exe, so nothing needs installing beside it;
# no link time in the headers, so that a build of the same sources gives
# the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
