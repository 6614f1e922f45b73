#!/usr/bin/env bash
# Runs every test: the Linux, Windows (under Wine) and macOS (through the
# project's Mach-O loader) suites, then the module and the host side under
# AddressSanitizer with UndefinedBehaviorSanitizer, then the concurrency test
# under ThreadSanitizer, then a fixed number of runs of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --workflow --preset default
cmake --workflow --preset asan
cmake --workflow --preset tsan
cmake --workflow --preset fuzz
