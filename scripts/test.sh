#!/usr/bin/env bash
# Runs every test: first the README's examples after scripts/build.sh, then
# the Linux, Windows (under Wine) and macOS (through the project's Mach-O
# loader) suites, then the module and the host side under
# AddressSanitizer with UndefinedBehaviorSanitizer, then the concurrency test
# under ThreadSanitizer, then a fixed number of runs of each fuzz target,
# then the tree built by clang through Unix Makefiles in parallel (Release,
# every warning an error) and its quick suites; last, a first build as on a
# machine without GoogleTest and Google Benchmark, which makes the packages,
# with no test program and the same bytes as the packages of the default
# build. A CMake warning anywhere fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# First what a new user does on a fresh clone: the main command, then the
# README's examples as written (they build what the workflows below reuse).
scripts/readme-commands.sh
# Each workflow fails when CMake warns (scripts/fail-on-cmake-warnings.sh).
# clang-makefiles starts from an empty folder: a dependency on another
# target's files that only Ninja knows fails a parallel Makefiles build only
# while those files are missing.
rm -rf build/clang-makefiles
for preset in default asan tsan fuzz clang-makefiles package; do
  scripts/fail-on-cmake-warnings.sh cmake --workflow --preset "$preset"
done
programs=$(find build/bundles -path '*/CMakeFiles' -prune -o -type f \
             \( -name '*_tests' -o -name '*_tests.exe' -o -name '*_check' -o -name '*concurrency*' -o -name '*bench*' \) -print)
if [[ -n "$programs" ]]; then
  echo "the bundles build made test programs: $programs" >&2
  exit 1
fi
# The default build, made earlier in another folder, packs to the same bytes.
rm -rf build/bundles/packages-of-default
cpack --config build/default/CPackConfig.cmake -B build/bundles/packages-of-default >/dev/null
for package in build/bundles/packages/*.*; do
  cmp "$package" "build/bundles/packages-of-default/${package##*/}"
done
