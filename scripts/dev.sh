#!/usr/bin/env bash
# Installs the Debian packages Tessmark needs (only those missing), builds it, then
# either starts the program on the examples ("run") or runs every test ("test"): once in
# the normal build and once under AddressSanitizer and UBSan. "test fast" runs only the
# normal build's tests; "install [PACKAGE...]" only installs what is missing.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# g++ brings libasan and libubsan (through libgcc-12-dev), which the asan preset needs.
packages=(
    cmake ninja-build g++ pkg-config python3
    qt6-base-dev libpcre2-dev libicu-dev libzip-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils
    desktop-file-utils appstream lintian dpkg-dev file man-db
)

install_missing() {
    local missing=()
    for package in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds the preset $1 into its folder $2.
build() {
    [ -f "$2/CMakeCache.txt" ] || cmake --preset "$1"
    cmake --build --preset "$1"
}

case "${1:-}" in
run)
    install_missing
    build default build
    cd examples
    exec ../build/app/tessmark
    ;;
test)
    install_missing
    build default build
    ctest --preset default -j "$(nproc)"
    [ "${2:-}" = fast ] && exit 0
    # The asan presets pass LeakSanitizer the suppressions of leaks that are not ours.
    build asan build-asan
    ctest --preset asan -j "$(nproc)"
    ;;
install)
    shift
    install_missing "$@"
    ;;
*)
    echo "usage: $0 run | test [fast] | install [PACKAGE...]" >&2
    exit 2
    ;;
esac
