#!/usr/bin/env bash
# Installs what building and testing need, when it is missing, from Debian's packages:
# the mingw-w64 cross compiler, 32-bit Wine, Xvfb, CMake, Ninja, GoogleTest's sources and the
# tools some tests call on Linux (pyftpdlib's FTP server, lnkinfo, xmllint) and clang-format.
# With --fuzz: what the native fuzz targets need instead (clang with libFuzzer and the sanitizers'
# run-time libraries, 32-bit C and C++ libraries, lld), see tools/fuzz.sh.
set -euo pipefail

if [ "${1:-}" = "--fuzz" ]; then
    packages=(clang libclang-rt-dev lld gcc-multilib g++-multilib cmake ninja-build)
else
    packages=(g++-mingw-w64-i686 wine wine32 xvfb xauth cmake ninja-build googletest
              python3 python3-pyftpdlib liblnk-utils libxml2-utils clang-format)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
