#!/usr/bin/env bash
# lilv (Debian lilv-utils) finds the bundle on LV2_PATH: lv2ls lists its one
# plug-in, and lv2info shows its class, features and ports with the ranges
# and defaults of the VST3 parameters, and in the description it writes
# out (-p) the project's version as LV2's minor and micro numbers and the
# licence.
# Usage: lilv_lists.sh BUNDLE URI WORK_FOLDER MINOR MICRO LICENSE_URL. Exits 77
# (skipped) without lilv-utils.
set -euo pipefail
bundle=$1 uri=$2 work=$3 minor=$4 micro=$5 license=$6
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

listed=$(lv2ls)
echo "lv2ls: $listed"
[[ $listed == "$uri" ]] || fail "lv2ls lists '$listed', not the one plug-in $uri"

lv2info "$uri" >"$work/lv2info.txt" 2>&1 || { cat "$work/lv2info.txt"; fail "lv2info failed"; }
cat "$work/lv2info.txt"
# The report without its tab indentation and with blank lines dropped, so
# each expected line is compared whole.
sed -e 's/^[[:space:]]*//' -e '/^$/d' "$work/lv2info.txt" >"$work/lines.txt"
expect() { grep -qxF -- "$1" "$work/lines.txt" || fail "lv2info does not show: $1"; }
expect "Name:              Vexley saturation example"
expect "Class:             Distortion Plugin"
expect "Author:            Tennor"
! grep -q '^Required Features:' "$work/lines.txt" || fail "lv2info shows required features"
# The ports come last, in index order.
diff -u - <(sed -n '/^Port 0:$/,$p' "$work/lines.txt") <<'EXPECTED' || fail "lv2info shows other ports"
Port 0:
Type:        http://lv2plug.in/ns/lv2core#AudioPort
http://lv2plug.in/ns/lv2core#InputPort
Symbol:      in
Name:        Input
Port 1:
Type:        http://lv2plug.in/ns/lv2core#AudioPort
http://lv2plug.in/ns/lv2core#OutputPort
Symbol:      out
Name:        Output
Port 2:
Type:        http://lv2plug.in/ns/lv2core#ControlPort
http://lv2plug.in/ns/lv2core#InputPort
Symbol:      gain
Name:        Gain
Minimum:     0.100000
Maximum:     10.000000
Default:     1.000000
Port 3:
Type:        http://lv2plug.in/ns/lv2core#ControlPort
http://lv2plug.in/ns/lv2core#InputPort
Symbol:      bias
Name:        Bias
Minimum:     -2.500000
Maximum:     2.500000
Default:     0.000000
EXPECTED
grep -q 'Optional Features: http://lv2plug.in/ns/lv2core#hardRTCapable' "$work/lines.txt" ||
  fail "lv2info does not show hardRTCapable"

# The report has no line for the version; the description lilv read does.
lv2info -p "$work/described.ttl" "$uri" >/dev/null || fail "lv2info -p failed"
sed -e 's/^[[:space:]]*//' "$work/described.ttl" >"$work/described.txt"
described() { grep -qxF -- "$1" "$work/described.txt" || fail "lv2info -p does not describe: $1"; }
described "lv2:minorVersion $minor ;"
described "lv2:microVersion $micro ;"
described "doap:license <$license> ;"
echo "lv2info reads version $minor.$micro"
echo "lilv lists the plug-in"
