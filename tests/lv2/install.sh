#!/usr/bin/env bash
# `cmake --install` puts the LV2 bundle beside the VST3 one: ~/.lv2 beside
# ~/.vst3, /usr/local/lib/lv2 beside /usr/local/lib/vst3, and into any other
# prefix itself.
# Usage: install.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for case in "home/.vst3 home/.lv2" "usr/local/lib/vst3 usr/local/lib/lv2" "plugins plugins"; do
  read -r prefix lv2 <<<"$case"
  rm -rf "$work" && mkdir -p "$work"
  cmake --install "$build" --prefix "$work/$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
  for file in emberdrive.so manifest.ttl emberdrive.ttl; do
    [[ -f $work/$lv2/emberdrive.lv2/$file ]] || fail "the prefix $prefix gives no $lv2/emberdrive.lv2/$file"
  done
  [[ -d $work/$prefix/emberdrive.vst3 ]] || fail "the prefix $prefix gives no emberdrive.vst3"
  # The packages' LV2 folders per architecture stay out of a plain install.
  [[ ! -e $work/$prefix/lv2 ]] || fail "the prefix $prefix also gets the packages' lv2 folder"
  echo "prefix $prefix: $lv2/emberdrive.lv2 beside $prefix/emberdrive.vst3"
done
rm -rf "$work"
