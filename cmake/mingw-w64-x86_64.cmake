# Cross-builds the Windows (x86_64) plug-in with Debian's mingw-w64, posix-thread flavour
# (std::thread and std::mutex, which Link uses, need it).
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVEMRA_MINGW_DEPS=<prefix with static libpng and libjpeg, see scripts/build-mingw-deps.sh>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEMRA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEMRA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEMRA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEMRA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VEMRA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VEMRA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Try-compiles see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEMRA_MINGW_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${VEMRA_MINGW_TRIPLE})
if(VEMRA_MINGW_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${VEMRA_MINGW_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# JUCE's CMake code is the host's (its juceaide runs here); only the modules get cross-compiled.
if(NOT JUCE_DIR)
    file(GLOB _vemra_juce_dirs /usr/lib/*/cmake/JUCE-7.0.5)
    list(GET _vemra_juce_dirs 0 _vemra_juce_dir)
    set(JUCE_DIR "${_vemra_juce_dir}" CACHE PATH "JUCE's CMake package (host side)")
endif()

# The DLL may import nothing but Windows' own DLLs: the GCC runtime, libstdc++ and winpthread
# go in statically.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The shipped Release DLL carries no symbol table.
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")

# Debian's JUCE uses system zlib, libpng and libjpeg instead of its bundled copies; here they are
# static cross-built archives (libpng, libjpeg) and Debian's mingw zlib.
if(VEMRA_MINGW_DEPS)
    # Appended to the standard libraries after CMake's Windows platform files have set them.
    set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-rules.cmake")
    set(CMAKE_C_FLAGS_INIT "-isystem ${VEMRA_MINGW_DEPS}/include")
    set(CMAKE_CXX_FLAGS_INIT "-isystem ${VEMRA_MINGW_DEPS}/include")
endif()

# Link and asio are header-only and live in /usr/include, which must not be on a Windows
# include path (its glibc headers would shadow mingw's). A private directory links just them,
# plus forwarding headers for the mixed-case Windows header names Link uses (mingw ships them
# in lower case, and this file system tells the cases apart).
if(NOT DEFINED VEMRA_LINK_INCLUDE_DIR AND NOT CMAKE_IN_TRY_COMPILE AND CMAKE_BINARY_DIR)
    set(_vemra_inc "${CMAKE_BINARY_DIR}/vemra-link-include")
    file(MAKE_DIRECTORY "${_vemra_inc}")
    foreach(_entry ableton asio asio.hpp)
        if(NOT EXISTS "${_vemra_inc}/${_entry}")
            file(CREATE_LINK "/usr/include/${_entry}" "${_vemra_inc}/${_entry}" SYMBOLIC)
        endif()
    endforeach()
    foreach(_header WS2tcpip.h WinSock2.h Windows.h)
        string(TOLOWER "${_header}" _lower)
        file(WRITE "${_vemra_inc}/${_header}" "#include <${_lower}>\n")
    endforeach()
    set(VEMRA_LINK_INCLUDE_DIR "${_vemra_inc}" CACHE PATH "Ableton Link and asio headers only")
endif()
