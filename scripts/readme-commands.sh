#!/usr/bin/env bash
# Runs README.md's shell examples as written, as a new user would: after the
# main command, scripts/build.sh, from the top of the checkout. Each ```sh
# block runs as one script that stops at its first failing command, in the
# order of the README, with a home folder of its own and failing on any CMake
# warning. A block that installs runs with DESTDIR in a scratch folder too:
# a build's install prefix is the configuring user's home, fixed at its
# first configure, and nothing may land in the real one. A block that
# cannot run here says why in a comment on the line before it:
#   <!-- not run by scripts/readme-commands.sh: the reason -->
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk -v folder="$scratch" '
  /^```sh$/ { inside = 1; skipped = (previous ~ /^<!-- not run by scripts\/readme-commands\.sh: .+ -->$/)
              if (!skipped) { ++count; file = sprintf("%s/block%02d.sh", folder, count); printf "" > file }
              next }
  /^```/ && inside { inside = 0; if (!skipped) close(file); next }
  inside && !skipped { print > file; next }
  NF { previous = $0 }
' README.md
blocks=("$scratch"/block*.sh)
if [[ ! -e ${blocks[0]} ]]; then
  echo "README.md has no shell example to run" >&2
  exit 1
fi

scripts/fail-on-cmake-warnings.sh scripts/build.sh
mkdir "$scratch/home"
for block in "${blocks[@]}"; do
  echo "== README.md, example ${block##*/block}:"
  sed 's/^/  /' "$block"
  staging=()
  grep -q 'cmake --install' "$block" && staging=(DESTDIR="$scratch/installed")
  env HOME="$scratch/home" "${staging[@]}" scripts/fail-on-cmake-warnings.sh bash -euo pipefail "$block"
done
echo "== README.md: ${#blocks[@]} examples ran as written"
