# SPDX-License-Identifier: Apache-2.0
# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix: the posix thread model, which std::thread needs).
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DPELMAR_BUILD_UI=OFF -DPELMAR_BUILD_TESTS=OFF -DPELMAR_BUILD_BENCH=OFF
#   cmake --build build/windows --target pelmar_device pelmar_core
# scripts/cross-windows builds the engine's tests this way and runs them under
# wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELMAR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELMAR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELMAR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PELMAR_MINGW_PREFIX}-windres)

# Libraries and headers come from the Windows sysroot only, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${PELMAR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/${PELMAR_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Programs and DLLs carry the compiler's run-time libraries inside them, so a
# single .exe runs on a machine (or in a wine prefix) that has none of them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
