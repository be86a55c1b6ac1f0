# Shared by the set-up scripts: the Debian packages the project needs and how to install them.
# Sourced, not run.

VEMRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building the plug-in needs.
VEMRA_BUILD_PACKAGES=(
    build-essential cmake pkg-config
    juce-modules-source
    ableton-link-dev libasio-dev
)

# The Windows cross build (scripts/build-windows.sh, tests/windows): Debian's mingw-w64 with
# posix threads, its zlib, dpkg-dev to unpack the libpng and libjpeg sources, Python for the
# icon and resource scripts.
VEMRA_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev
    dpkg-dev xz-utils debian-archive-keyring python3
)

# What the tests need on top: test frameworks, the private network namespace, a display server
# for the editor's window and XTest for pointer input into it, clang for the fuzzer, the Windows
# cross build and Wine to run it.
VEMRA_TEST_PACKAGES=(
    googletest libgtest-dev libbenchmark-dev
    iproute2 util-linux
    xvfb xauth libxtst-dev
    clang libclang-rt-14-dev
    "${VEMRA_WINDOWS_PACKAGES[@]}" wine64 wine
)

vemra_apt_install() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

vemra_jobs() {
    nproc 2>/dev/null || echo 2
}
