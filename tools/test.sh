#!/usr/bin/env bash
# The test command: installs what is missing, checks the formatting, builds, and runs every test
# program under Wine with Xvfb as the display, after every fuzz target has run natively for a short
# time (DORVANE_FUZZ_SECONDS, 10 by default; 0 skips them). Fails when the formatting, any fuzz
# target or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/format.sh --check
bash tools/build.sh
build=${DORVANE_BUILD_DIR:-build}
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all
# Wine's processes of the prefix end with the run, whatever its outcome.
trap 'wineserver -k 2>/dev/null || true' EXIT
fuzz_seconds=${DORVANE_FUZZ_SECONDS:-10}
if [ "$fuzz_seconds" != 0 ]; then
    bash tools/fuzz.sh --time "$fuzz_seconds"
fi
cd "$build"
xvfb-run -a ctest --output-on-failure -j "$(nproc)" "$@"
