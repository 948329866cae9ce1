#!/usr/bin/env bash
# The test command: installs what is missing, checks the formatting, builds, and runs every test
# program under Wine with Xvfb as the display. Fails when the formatting or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/format.sh --check
bash tools/build.sh
build=${DORVANE_BUILD_DIR:-build}
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all
cd "$build"
# Wine's processes of the prefix end with the run, whatever its outcome.
trap 'wineserver -k 2>/dev/null || true' EXIT
xvfb-run -a ctest --output-on-failure -j "$(nproc)" "$@"
