#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed:
# installs the missing ones when run as root, names them otherwise.
# Usage: scripts/deps.sh build|test|pictures
set -euo pipefail

build_packages=(cmake ninja-build g++ binutils libsndfile1-dev
                clang lld llvm g++-mingw-w64-x86-64 nsis
                g++-aarch64-linux-gnu libc6-dev-arm64-cross
                lv2-dev liblilv-dev pkg-config)
test_packages=(libgtest-dev libgmock-dev googletest wine wine64 ardour libclang-rt-dev qemu-user zam-plugins
               sordi lilv-utils)
picture_packages=(python3-numpy python3-matplotlib)

packages=("${build_packages[@]}")
[[ "${1:-build}" == test ]] && packages+=("${test_packages[@]}")
[[ "${1:-build}" == pictures ]] && packages+=("${picture_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "emberdrive needs these Debian packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
