#!/usr/bin/env bash
# lilv's lv2apply runs the LV2 plug-in over a file; at each setting its
# output must equal, bit for bit, emberhost's render of the VST3 bundle at
# the same values. Both start settled on the values: lv2apply sets the
# controls before it activates, emberhost settles the processor on them.
# The stereo plug-in, through both, gives each channel of a two-channel file
# what the mono one gives it. describe lists both plug-ins.
# Usage: lv2apply_render.sh LV2_BUNDLE URI STEREO_URI VST3_BUNDLE EMBERHOST SAME_SAMPLES WORK_FOLDER
# Exits 77 (skipped) without lv2apply.
set -euo pipefail
lv2_bundle=$1 uri=$2 stereo_uri=$3 vst3_bundle=$4 emberhost=$5 same_samples=$6 work=$7
if ! command -v lv2apply >/dev/null; then
  echo "skipped: lv2apply is not installed (Debian package lilv-utils, installed by scripts/deps.sh test)"
  exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work" && mkdir -p "$work/lv2"
cp -r "$lv2_bundle" "$work/lv2/"
export LV2_PATH=$work/lv2
"$emberhost" demo-sweep "$work/sweep.wav" --rate 44100 --seconds 2 >/dev/null

# A moderate drive with a small offset, and a hard one with a large negative
# offset whose values are no exact binary fractions.
for setting in "4 0.3" "9.7 -1.9"; do
  read -r gain bias <<<"$setting"
  echo "== Gain $gain, Bias $bias"
  lv2apply -i "$work/sweep.wav" -o "$work/lv2apply.wav" -c gain "$gain" -c bias "$bias" "$uri" ||
    fail "lv2apply failed"
  "$emberhost" render "$vst3_bundle" "$work/sweep.wav" "$work/vst3.wav" --gain "$gain" --bias "$bias" >/dev/null
  "$same_samples" "$work/lv2apply.wav" "$work/vst3.wav" ||
    fail "lv2apply's output differs from the VST3 render at Gain $gain, Bias $bias"
done

# emberhost renders the LV2 bundle as it renders the VST3 one, automation
# inside blocks included.
printf '0 gain 0.3\n20000 bias 0.8\n30011 gain 0.95\n30011 bias 0.1\n' >"$work/moves.txt"
for bundle in "$lv2_bundle" "$vst3_bundle"; do
  "$emberhost" render "$bundle" "$work/sweep.wav" "$work/${bundle##*.}.wav" --block 100 --automation "$work/moves.txt" \
    >/dev/null
done
"$same_samples" "$work/lv2.wav" "$work/vst3.wav" || fail "emberhost renders the automated LV2 otherwise than the VST3"

"$emberhost" describe "$lv2_bundle" >"$work/describe.txt" || fail "describe refuses $lv2_bundle"
for expected in "\"$uri\"" "\"$stereo_uri\"" 'plugins                  2' '"http://lv2plug.in/ns/ext/port-groups#right"'; do
  grep -qF -- "$expected" "$work/describe.txt" || fail "describe shows no $expected"
done

"$emberhost" demo-sweep "$work/stereo.wav" --rate 44100 --seconds 2 --stereo >/dev/null
lv2apply -i "$work/stereo.wav" -o "$work/lv2apply.wav" -c gain 9.7 -c bias -1.9 "$stereo_uri" ||
  fail "lv2apply failed on the stereo plug-in"
"$emberhost" render "$vst3_bundle" "$work/stereo.wav" "$work/vst3.wav" --gain 9.7 --bias -1.9 >/dev/null
"$same_samples" "$work/lv2apply.wav" "$work/vst3.wav" ||
  fail "lv2apply's stereo output differs from the VST3 render of each channel"
"$emberhost" render "$lv2_bundle" "$work/stereo.wav" "$work/dual.wav" --block 100 --automation "$work/moves.txt" \
  >/dev/null
"$emberhost" render "$lv2_bundle" "$work/stereo.wav" "$work/linked.wav" --block 100 --automation "$work/moves.txt" \
  --plugin "$stereo_uri" >/dev/null
cmp -s "$work/dual.wav" "$work/linked.wav" || fail "emberhost renders the stereo LV2 otherwise than the mono one per channel"
echo "lv2apply, emberhost's LV2 renders and the VST3 render agree, mono and stereo"
