#!/usr/bin/env bash
# Runs the libFuzzer targets for as long as asked, starting from their corpora
# in tests/data/fuzz, against the module built by the fuzz preset (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer, coverage).
#
# Usage: scripts/fuzz.sh [seconds per target] [parallel processes] [target...]
#   targets: every one the fuzz build registers (tests/fuzz/CMakeLists.txt);
#   with none given, all of them; scripts/fuzz.sh --help names them.
#   e.g. scripts/fuzz.sh 1800 3 call_program
#
# New inputs collect in build/fuzz/fuzzing/<target>/corpus, findings (crash-*,
# timeout-*, oom-*) in build/fuzz/fuzzing/<target>/, with each run's log. A
# finding, once mended, becomes a regression case: copy it into
# tests/data/fuzz/<target>/ as regression-<what it found>, and CTest replays
# it in every fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

# The configured fuzz build lists its targets, a name and a program a line.
scripts/deps.sh test
cmake --preset fuzz >/dev/null
declare -A programs
names=()
while read -r name program; do
  [[ -n $name ]] || continue
  programs[$name]=$program
  names+=("$name")
done <build/fuzz/fuzz-targets.txt

usage() {
  echo "usage: scripts/fuzz.sh [seconds per target] [parallel processes] [target...]"
  echo "  targets: ${names[*]} (default: all)"
}
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  usage
  exit 0
fi

seconds=${1:-600}
processes=${2:-2}
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${names[@]}")
for target in "${targets[@]}"; do
  [[ -n ${programs[$target]:-} ]] || { echo "no fuzz target $target" >&2; usage >&2; exit 2; }
done

cmake --build --preset fuzz

status=0
for target in "${targets[@]}"; do
  program=${programs[$target]}
  [[ -x "$program" ]] || { echo "fuzz target $target was not built: $program" >&2; exit 2; }
  work=$PWD/build/fuzz/fuzzing/$target
  mkdir -p "$work/corpus"
  echo "== $target: ${seconds}s in $processes processes; log in $work/fuzz.log" >&2
  # Fork mode: the processes share one corpus, the time limit holds for the
  # whole run, and the first finding ends it. Run from the work folder, where
  # libFuzzer leaves its per-process logs.
  if ! (cd "$work" && "$program" -fork="$processes" -max_total_time="$seconds" \
          -artifact_prefix="$work/" -print_final_stats=1 \
          corpus "$OLDPWD/tests/data/fuzz/$target") >"$work/fuzz.log" 2>&1; then
    echo "== $target: FINDING, see $work/fuzz.log and $work/" >&2
    status=1
  fi
  # The last progress line: executions so far (#), coverage, corpus, time.
  grep -E '^#[0-9]+' "$work/fuzz.log" | tail -1 >&2 || true
done
exit $status
