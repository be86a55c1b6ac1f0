#!/usr/bin/env bash
# Installs what the build needs, builds the plug-in in Release and installs the bundle to
# ~/.vst3.
set -euo pipefail
source "$(dirname "$0")/common.sh"

vemra_apt_install "${VEMRA_BUILD_PACKAGES[@]}"

build="$VEMRA_ROOT/build/release"
cmake -S "$VEMRA_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMRA_BUILD_TESTS=OFF -DVEMRA_BUILD_BENCH=OFF
cmake --build "$build" --target VemraAbletonLink_VST3 -j "$(vemra_jobs)"

bundle="$build/VemraAbletonLink_artefacts/Release/VST3/Vemra_Ableton_Link.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vemra_Ableton_Link.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Vemra_Ableton_Link.vst3"
