#!/usr/bin/env bash
# The main job: installs what is missing, builds, makes a sample site with the host stand-in
# and calls dorvane.dll on it under Wine, with Xvfb as the display.
#   DORVANE_DEMO=location-pick        picks a location with a script and saves a screenshot (the default)
#   DORVANE_DEMO=initialise-database  checks the sample's location database
#   DORVANE_DEMO=configuration        opens the configuration dialog, chooses its functions tab
#                                     with a script and saves a screenshot
#   DORVANE_DEMO=data-set-comment     the data view: edits a data set's comment (screenshot of the
#                                     comment dialog)
#   DORVANE_DEMO=channel-swap         the data view: swaps channels 1 and 2 of a location
#                                     (screenshot of the question)
#   DORVANE_DEMO=map-editing          opens the configuration dialog's map, moves a marker, sets
#                                     a calibration corner, saves the map and saves three screenshots
set -euo pipefail
cd "$(dirname "$0")/.."

demo=${DORVANE_DEMO:-location-pick}

bash tools/install-deps.sh
bash tools/build.sh
build=${DORVANE_BUILD_DIR:-build}
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true' EXIT  # Wine's processes end with the demo

out="$PWD/$build/demo"
rm -rf "$out"
mkdir -p "$out"
windows() { local p="Z:$1"; echo "${p//\//\\}"; }  # Wine's Z: drive is the Linux root
site=$(windows "$out/site")

case "$demo" in
    initialise-database)
        call=(call DorvaneDLLInitialiseDatabase --site "$site") ;;
    location-pick)
        call=(call DorvaneDLLViewLocationSelect --site "$site" --caption "Pick a Location"
              --script "$(windows "$PWD/host/demo/location_pick.txt")"
              --screenshot "$(windows "$out/location_pick.png")") ;;
    configuration)
        call=(call DorvaneDLLConfiguration --site "$site" --mode 1280
              --script "$(windows "$PWD/host/demo/configuration.txt")"
              --screenshot "$(windows "$out/configuration.png")") ;;
    data-set-comment | channel-swap)
        script=${demo//-/_}
        call=(call DorvaneDLLViewDataSelect --site "$site" --mode 1792
              --script "$(windows "$PWD/host/demo/$script.txt")"
              --screenshot "$(windows "$out/$script.png")") ;;
    map-editing)
        # The script saves its own screenshots beside the site folder.
        call=(call DorvaneDLLConfiguration --site "$site" --mode 1280
              --script "$(windows "$PWD/host/demo/map_editing.txt")") ;;
    *)
        echo "unknown DORVANE_DEMO: $demo" >&2; exit 2 ;;
esac

host="$build/bin/dorvane-host.exe"
# One display for the three runs: the version, the sample site, the call. Wine's processes
# (its desktop among them) end before the display does, so none of them reports the display
# going away: the output is what the host prints.
xvfb-run -a bash -c '
    set -e
    trap "wineserver -k 2>/dev/null || true" EXIT
    host=$1 site=$2
    shift 2
    wine "$host" version
    wine "$host" sample "$site"
    wine "$host" "$@"
' demo "$host" "$site" "${call[@]}"
for shot in "$out"/*.png; do
    if [ -f "$shot" ]; then echo "screenshot: $build/demo/$(basename "$shot")"; fi
done
