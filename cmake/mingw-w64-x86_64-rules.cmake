# Loaded by cmake/mingw-w64-x86_64.cmake after CMake's Windows-GNU platform rules (once per
# language): every link ends with the static image codecs and zlib that Debian's JUCE expects
# from the system.
foreach(_vemra_lang C CXX)
    if(NOT CMAKE_${_vemra_lang}_STANDARD_LIBRARIES_INIT MATCHES "libpng16\\.a")
        string(APPEND CMAKE_${_vemra_lang}_STANDARD_LIBRARIES_INIT
            " ${VEMRA_MINGW_DEPS}/lib/libpng16.a ${VEMRA_MINGW_DEPS}/lib/libjpeg.a"
            " /usr/${VEMRA_MINGW_TRIPLE}/lib/libz.a")
    endif()
endforeach()
