#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the host stand-in, which loads
# dorvane.dll under Wine and calls it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/build.sh
build=${DORVANE_BUILD_DIR:-build}
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all
xvfb-run -a wine "$build/bin/dorvane-host.exe" version
