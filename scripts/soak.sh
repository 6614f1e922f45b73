#!/usr/bin/env bash
# Soaks the Linux module: two processors fed the same random automation,
# block sizes, state loads and reactivations for an hour or the given number
# of seconds, checked for finite output, state round trips and identical bits.
# Not part of the test run.
# Usage: scripts/soak.sh [seconds] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default --target emberdrive_soak
exec build/default/tests/soak/emberdrive_soak "${1:-3600}" ${2:+"$2"}
