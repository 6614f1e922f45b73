#!/usr/bin/env bash
# lilv (Debian lilv-utils) finds the bundle on LV2_PATH: lv2ls lists its
# mono and its stereo plug-in, and lv2info shows each one's name, class,
# features and ports, the stereo ones in their port groups, with the ranges
# and defaults of the VST3 parameters, and in the description it writes out
# (-p) the project's version as LV2's minor and micro numbers and the
# licence.
# Usage: lilv_lists.sh BUNDLE WORK_FOLDER MINOR MICRO LICENSE_URL. Exits 77
# (skipped) without lilv-utils.
set -euo pipefail
bundle=$1 work=$2 minor=$3 micro=$4 license=$5
for tool in lv2ls lv2info; do
  if ! command -v $tool >/dev/null; then
    echo "skipped: $tool is not installed (Debian package lilv-utils, installed by scripts/deps.sh test)"
    exit 77
  fi
done
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work" && mkdir -p "$work/lv2"
cp -r "$bundle" "$work/lv2/"
# The plug-in classes' labels come from the LV2 core schema (lv2-dev); no
# other plug-in comes along with it.
core=/usr/lib/lv2/core.lv2
[[ -d $core ]] || fail "no LV2 core schema in $core (Debian package lv2-dev)"
ln -s "$core" "$work/lv2/core.lv2"
export LV2_PATH=$work/lv2

mono=https://tennor.example/plugins/emberdrive
stereo=https://tennor.example/plugins/emberdrive-stereo
listed=$(lv2ls | tr '\n' ' ')
echo "lv2ls: $listed"
[[ $listed == "$mono $stereo " ]] || fail "lv2ls lists '$listed', not the plug-ins $mono and $stereo"

# One audio port as lv2info shows it: index, direction, symbol, name, and
# for a port in a group the group and the designation.
audio() {
  printf 'Port %s:\nType:        http://lv2plug.in/ns/lv2core#AudioPort\nhttp://lv2plug.in/ns/lv2core#%sPort\n' "$1" "$2"
  printf 'Symbol:      %s\nName:        %s\n' "$3" "$4"
  [[ -z ${5:-} ]] || printf 'Group:       %s\nDesignation: http://lv2plug.in/ns/ext/port-groups#%s\n' "$5" "$6"
}
# The two controls, from port index $1 on.
controls() {
  cat <<CONTROLS
Port $1:
Type:        http://lv2plug.in/ns/lv2core#ControlPort
http://lv2plug.in/ns/lv2core#InputPort
Symbol:      gain
Name:        Gain
Minimum:     0.100000
Maximum:     10.000000
Default:     1.000000
Port $(($1 + 1)):
Type:        http://lv2plug.in/ns/lv2core#ControlPort
http://lv2plug.in/ns/lv2core#InputPort
Symbol:      bias
Name:        Bias
Minimum:     -2.500000
Maximum:     2.500000
Default:     0.000000
CONTROLS
}
mono_ports() { audio 0 Input in Input; audio 1 Output out Output; controls 2; }
stereo_ports() {
  audio 0 Input in_l "Left input" "$stereo#in" left
  audio 1 Input in_r "Right input" "$stereo#in" right
  audio 2 Output out_l "Left output" "$stereo#out" left
  audio 3 Output out_r "Right output" "$stereo#out" right
  controls 4
}

# uri, name, the function that prints its ports.
check() {
  local uri=$1 name=$2 ports=$3
  lv2info "$uri" >"$work/lv2info.txt" 2>&1 || { cat "$work/lv2info.txt"; fail "lv2info $uri failed"; }
  cat "$work/lv2info.txt"
  # The report without its tab indentation and with blank lines dropped, so
  # each expected line is compared whole.
  sed -e 's/^[[:space:]]*//' -e '/^$/d' "$work/lv2info.txt" >"$work/lines.txt"
  expect() { grep -qxF -- "$1" "$work/lines.txt" || fail "lv2info $uri does not show: $1"; }
  expect "Name:              $name"
  expect "Class:             Distortion Plugin"
  expect "Author:            Tennor"
  ! grep -q '^Required Features:' "$work/lines.txt" || fail "lv2info $uri shows required features"
  # The ports come last, in index order.
  diff -u <($ports) <(sed -n '/^Port 0:$/,$p' "$work/lines.txt") || fail "lv2info $uri shows other ports"
  grep -q 'Optional Features: http://lv2plug.in/ns/lv2core#hardRTCapable' "$work/lines.txt" ||
    fail "lv2info $uri does not show hardRTCapable"
  # The report has no line for the version; the description lilv read does.
  lv2info -p "$work/described.ttl" "$uri" >/dev/null || fail "lv2info -p $uri failed"
  sed -e 's/^[[:space:]]*//' "$work/described.ttl" >"$work/described.txt"
  described() { grep -qxF -- "$1" "$work/described.txt" || fail "lv2info -p $uri does not describe: $1"; }
  described "lv2:minorVersion $minor ;"
  described "lv2:microVersion $micro ;"
  described "doap:license <$license> ;"
  echo "lv2info reads version $minor.$micro of $uri"
}
check "$mono" "Vexley saturation example" mono_ports
check "$stereo" "Vexley saturation example Stereo" stereo_ports
echo "lilv lists both plug-ins"
