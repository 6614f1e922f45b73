#!/usr/bin/env bash
# emberhost renders the CLAP library as it renders the VST3 bundle: the same
# file, byte for byte, settled at two settings and with automation whose
# points fall inside blocks. The stereo plug-in renders a two-channel file
# as the mono one renders each of its channels, byte for byte. describe
# names both plug-ins and their parameters, also when given the library's
# bare file name.
# Usage: emberhost_render.sh EMBERHOST CLAP VST3_BUNDLE WORK_FOLDER
set -euo pipefail
emberhost=$1 clap=$2 vst3=$3 work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work" && mkdir -p "$work"
"$emberhost" describe "$clap" >"$work/describe.txt" || fail "describe refuses $clap"
for expected in '"com.tennor.emberdrive"' '"com.tennor.emberdrive.stereo"' 'plugins                  2' \
  'parameter 0x686AF6FF' 'parameter 0x03B15D59' 'extension clap.state     yes' 'type                     "stereo"'; do
  grep -qF "$expected" "$work/describe.txt" || fail "describe shows no $expected"
done

# A bare file name names the file in the current folder, as for a VST3 bundle.
(cd "$(dirname "$clap")" && "$emberhost" describe "$(basename "$clap")" >/dev/null) ||
  fail "describe refuses the library by its bare name"

"$emberhost" demo-sweep "$work/sweep.wav" --rate 44100 --seconds 2 >/dev/null
for setting in "4 0.3" "9.7 -1.9"; do
  read -r gain bias <<<"$setting"
  "$emberhost" render "$clap" "$work/sweep.wav" "$work/clap.wav" --gain "$gain" --bias "$bias" >/dev/null
  "$emberhost" render "$vst3" "$work/sweep.wav" "$work/vst3.wav" --gain "$gain" --bias "$bias" >/dev/null
  cmp -s "$work/clap.wav" "$work/vst3.wav" || fail "the CLAP render differs from the VST3 one at Gain $gain, Bias $bias"
  echo "Gain $gain, Bias $bias: the same bytes"
done

printf '0 gain 0.3\n20000 bias 0.8\n30011 gain 0.95\n30011 bias 0.1\n40050 gain 0.01\n' >"$work/moves.txt"
for plugin in "$clap" "$vst3"; do
  "$emberhost" render "$plugin" "$work/sweep.wav" "$work/${plugin##*.}.wav" --block 100 --automation "$work/moves.txt" \
    >/dev/null
done
cmp -s "$work/clap.wav" "$work/vst3.wav" || fail "emberhost renders the automated CLAP otherwise than the VST3"
echo "automated in blocks of 100: the same bytes"

# The stereo plug-in against the mono one on each channel, the channels
# different at every sample; settled, and automated inside blocks.
stereo=com.tennor.emberdrive.stereo
"$emberhost" demo-sweep "$work/stereo.wav" --rate 48000 --seconds 2 --stereo >/dev/null
for options in "--gain 9.7 --bias -1.9" "--block 100 --automation $work/moves.txt"; do
  # shellcheck disable=SC2086
  "$emberhost" render "$clap" "$work/stereo.wav" "$work/dual.wav" $options >/dev/null
  # shellcheck disable=SC2086
  "$emberhost" render "$clap" "$work/stereo.wav" "$work/linked.wav" --plugin $stereo $options >/dev/null
  cmp -s "$work/dual.wav" "$work/linked.wav" || fail "the stereo CLAP renders otherwise than the mono one per channel ($options)"
  echo "stereo, $options: the bytes of the mono plug-in on each channel"
done
cmp -s "$work/sweep.wav" "$work/stereo.wav" && fail "the stereo sweep is not a stereo file"
"$emberhost" render "$clap" "$work/sweep.wav" "$work/none.wav" --plugin $stereo >/dev/null 2>&1 &&
  fail "the stereo plug-in renders a mono file"
"$emberhost" render "$clap" "$work/stereo.wav" "$work/none.wav" --plugin com.tennor.other >/dev/null 2>&1 &&
  fail "render takes a plug-in id the library does not have"
rm -rf "$work"
