#!/usr/bin/env bash
# Configures and builds everything into build/ (cross-compiled for 32-bit Windows) and makes
# the private Wine prefix that runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DORVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANE_WERROR=ON
cmake --build "$build"

bash tools/make-wineprefix.sh "$PWD/$build/wineprefix"
