#!/usr/bin/env bash
# Cross-builds libpng and libjpeg as static Windows (x86_64) libraries from Debian's own source
# packages; Debian's JUCE leaves its bundled image codecs out. Usage:
#   scripts/build-mingw-deps.sh PREFIX
# Installs into PREFIX (include/, lib/). Does nothing when PREFIX already holds this build.
set -euo pipefail

prefix=$(realpath -m "${1:?usage: build-mingw-deps.sh PREFIX}")
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# The prefix is wiped before a build: never a directory that holds anything else.
case "$prefix" in
    /|/usr|/usr/*|"$HOME"|"$root") echo "build-mingw-deps.sh: refusing prefix $prefix" >&2; exit 1 ;;
esac
packages=(libpng1.6 libjpeg-turbo)
stamp="$prefix/.vemra-deps"
want="${packages[*]} $(sha256sum "$toolchain" "$0" | sha256sum | cut -c1-16)"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] \
        && [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ]; then
    exit 0
fi

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$work/src"

# A private source list: the machine's own apt set-up needs no deb-src entry.
# Its mirror is the one the machine's apt already uses for this release.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
mirror() { apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 2>/dev/null | awk -v s="$suite" '$1 == s { print $2; exit }'; }
uri=$(mirror)
if [ -z "$uri" ]; then
    apt-get update -qq
    uri=$(mirror)
fi
if [ -z "$uri" ]; then
    echo "build-mingw-deps.sh: no apt source for $suite is configured" >&2
    exit 1
fi
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" \
    > "$work/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/parts"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
          -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "${packages[@]}" >/dev/null)

jobs=$(nproc 2>/dev/null || echo 2)
cross=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

png_src=$(find "$work/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
cmake -S "$png_src" -B "$work/build-png" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_FILES=ON -DPNG_HARDWARE_OPTIMIZATIONS=ON >/dev/null
cmake --build "$work/build-png" -j "$jobs" >/dev/null
cmake --install "$work/build-png" >/dev/null

jpeg_src=$(find "$work/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
cmake --build "$work/build-jpeg" --target jpeg-static -j "$jobs" >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build-jpeg/libjpeg.a" "$prefix/lib/libjpeg.a"
# JUCE asks for the internal declarations too (JPEG_INTERNALS).
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$jpeg_src/jpegint.h" \
    "$work/build-jpeg/jconfig.h" \
    "$prefix/include/"
# JUCE includes jpeglib.h inside a namespace and names that namespace's boolean, so declare it
# there even after windows.h (same type as rpcndr.h's, unsigned char).
sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1|' "$prefix/include/jconfig.h"

rm -rf "$work"
echo "$want" > "$stamp"
echo "Static libpng and libjpeg for Windows in $prefix"
