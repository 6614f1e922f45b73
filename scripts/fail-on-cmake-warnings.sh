#!/usr/bin/env bash
# Runs a command and fails when CMake warned while it ran: in a configure, or
# in a build step that configures one of the cross builds. A clean clone
# configures without a warning, so a new one stops the test run instead of
# scrolling by.
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
pattern='^CMake (Deprecation )?Warning'
if grep -E -q "$pattern" "$log"; then
  echo "CMake warned during: $*" >&2
  grep -E -A6 "$pattern" "$log" >&2
  exit 1
fi
