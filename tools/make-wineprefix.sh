#!/usr/bin/env bash
# Makes (or refreshes) the private Wine prefix given as $1 for running the programs and tests.
# Windows are left unmanaged by the X window manager: under Xvfb there is none, and Wine would
# otherwise wait two seconds for one each time a window closes.
set -euo pipefail
export WINEPREFIX="$1" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
fi
if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
fi
