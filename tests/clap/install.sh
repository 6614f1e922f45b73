#!/usr/bin/env bash
# `cmake --install` puts the CLAP library beside the VST3 bundle: ~/.clap
# beside ~/.vst3, /usr/local/lib/clap beside /usr/local/lib/vst3, and into
# any other prefix itself; it is the library the build made.
# Usage: install.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for case in "home/.vst3 home/.clap" "usr/local/lib/vst3/ usr/local/lib/clap" "plugins plugins"; do
  read -r prefix clap <<<"$case"
  rm -rf "$work" && mkdir -p "$work"
  cmake --install "$build" --prefix "$work/$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
  cmp -s "$work/$clap/emberdrive.clap" "$build/emberdrive.clap" || fail "the prefix $prefix gives no $clap/emberdrive.clap"
  [[ -d $work/$prefix/emberdrive.vst3 ]] || fail "the prefix $prefix gives no emberdrive.vst3"
  echo "prefix $prefix: $clap/emberdrive.clap beside ${prefix%/}/emberdrive.vst3"
done
rm -rf "$work"
