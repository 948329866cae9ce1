#!/usr/bin/env bash
# Makes (or refreshes) the private Wine prefix given as $1 for running the programs and tests,
# and starts its wine server detached from any output pipe. With a display and a program to
# run ($2), it first ends what an earlier run left in the prefix, then starts Wine's desktop and
# service processes the same way.
# Windows are left unmanaged by the X window manager: under Xvfb there is none, and Wine would
# otherwise wait two seconds for one each time a window closes. A program that crashes gets a
# backtrace on its output, never a crash dialog that nobody would close.
set -euo pipefail
export WINEPREFIX="$1" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1
fi
if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
    wineserver -w
fi
# Before a test run (a display and a program given), whatever Wine processes a run before this one
# left in the prefix are ended: their desktop would still draw on that run's display, long gone.
if [ -n "${2:-}" ] && [ -n "${DISPLAY:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
fi
# The first Wine program to run starts the server, which then holds that program's output open
# until it exits; started here with its output closed, it lets each test's output end with the
# test. It stays a minute after the last program.
wineserver -p60 </dev/null >/dev/null 2>&1 || true  # fails only when one is already running
if [ -n "${2:-}" ] && [ -n "${DISPLAY:-}" ]; then
    wine "$2" </dev/null >/dev/null 2>&1
fi
