#!/usr/bin/env bash
# Cross-builds the shipping form, the 64-bit Windows VST 3 plug-in, with Debian's mingw-w64:
#   build/windows/plugin/VemraAbletonLink_artefacts/Release/VST3/Vemra_Ableton_Link.vst3
# Copy that bundle to C:\Program Files\Common Files\VST3 on the Windows machine.
# Installs what the build needs first (as root). Usage: scripts/build-windows.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/common.sh"

vemra_apt_install "${VEMRA_BUILD_PACKAGES[@]}" "${VEMRA_WINDOWS_PACKAGES[@]}"

build=$(realpath -m "${1:-$VEMRA_ROOT/build/windows}")

# Debian's JUCE expects system libpng and libjpeg: static Windows builds of Debian's sources.
bash "$VEMRA_ROOT/scripts/build-mingw-deps.sh" "$build/mingw-deps"

cmake -S "$VEMRA_ROOT" -B "$build/plugin" \
    -DCMAKE_TOOLCHAIN_FILE="$VEMRA_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DVEMRA_MINGW_DEPS="$build/mingw-deps" \
    -DCMAKE_BUILD_TYPE=Release -DVEMRA_BUILD_TESTS=OFF -DVEMRA_BUILD_BENCH=OFF
cmake --build "$build/plugin" --target VemraAbletonLink_VST3 -j "$(vemra_jobs)"

echo "Built $build/plugin/VemraAbletonLink_artefacts/Release/VST3/Vemra_Ableton_Link.vst3"
