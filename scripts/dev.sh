#!/usr/bin/env bash
# Installs the Debian packages Tessmark needs (only those missing), builds it, then
# either starts the program on the examples ("run") or runs every test ("test").
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
    cmake ninja-build g++ pkg-config python3
    qt6-base-dev libpcre2-dev libicu-dev libzip-dev
    libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils
    desktop-file-utils appstream lintian dpkg-dev file man-db
)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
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

build() {
    [ -f build/CMakeCache.txt ] || cmake --preset default
    cmake --build --preset default
}

case "${1:-}" in
run)
    install_missing
    build
    cd examples
    exec ../build/app/tessmark
    ;;
test)
    install_missing
    build
    QT_QPA_PLATFORM=offscreen ctest --preset default -j "$(nproc)"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
