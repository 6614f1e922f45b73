#!/bin/sh
# Runs a Windows program under Wine; the cross build's CMAKE_CROSSCOMPILING_EMULATOR.
#
#   cmake/wine-run.sh program.exe [arguments...]
#
# The programs run in a 64-bit prefix of their own (WINEPREFIX, by default one
# per user under /tmp), so the user's ~/.wine is never touched. The prefix is
# made on first use, once, under a lock: tests start in parallel. Wine's
# debug channels, the Mono and Gecko installers and the desktop menu builder
# stay off, which keeps the first start quick and every start quiet.
set -eu

if ! command -v wine >/dev/null 2>&1; then
  echo "wine-run.sh: Wine is not installed; the Windows tests need the Debian package wine" >&2
  exit 127
fi

export WINEDEBUG=-all
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/emberdrive-wine-$(id -u)}"
unset DISPLAY WAYLAND_DISPLAY

if [ ! -e "$WINEPREFIX/.emberdrive-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/.emberdrive-ready" ]; then
      wine wineboot --init >/dev/null 2>&1
      wineserver --wait
      touch "$WINEPREFIX/.emberdrive-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

exec wine "$@"
