#!/bin/sh
# Runs a Windows program under Wine; the cross build's CMAKE_CROSSCOMPILING_EMULATOR.
#
#   cmake/wine-run.sh program.exe [arguments...]
#
# The programs run in a 64-bit prefix of their own (WINEPREFIX, by default one
# per user under /tmp), so the user's ~/.wine is never touched. Wine's debug
# channels, the Mono and Gecko installers and the desktop menu builder stay
# off, which keeps the first start quick and every start quiet.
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
mkdir -p "$WINEPREFIX"

# Under a lock, since tests start in parallel: make the prefix on first use,
# and start the Wine server with the prefix's services. Debian's wineserver
# quits the moment its last program ends, after which every start boots the
# services again; this one stays ten seconds, serves a whole test run and then
# exits by itself. The server and the services get none of the program's
# output streams (ctest waits for those to close) and not the lock.
(
  flock 9
  if [ ! -e "$WINEPREFIX/.emberdrive-ready" ]; then
    wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver --wait 9>&-
    touch "$WINEPREFIX/.emberdrive-ready"
  fi
  if wineserver -p10 </dev/null >/dev/null 2>&1 9>&-; then
    wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"

exec wine "$@"
