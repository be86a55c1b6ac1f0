# Shared by the set-up scripts: the Debian packages the project needs and how to install them.
# Sourced, not run.

VEMRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building the plug-in needs.
VEMRA_BUILD_PACKAGES=(
    build-essential cmake pkg-config
    juce-modules-source
    ableton-link-dev libasio-dev
)

# What the tests need on top: test frameworks, the private network namespace, a display server
# for the editor's window, clang for the fuzzer.
VEMRA_TEST_PACKAGES=(
    googletest libgtest-dev libbenchmark-dev
    iproute2 util-linux
    xvfb xauth
    clang libclang-rt-14-dev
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
