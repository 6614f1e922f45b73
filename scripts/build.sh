#!/usr/bin/env bash
# Builds the emberdrive bundles (Linux, and Windows and macOS when their
# toolchains are installed) and emberhost, no test program, and renders a demo
# through the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset bundles >/dev/null
cmake --build --preset bundles
tool=build/bundles/tools/emberhost/emberhost
bundle=build/bundles/emberdrive.vst3
demo=build/bundles/demo
mkdir -p "$demo"
"$tool" describe "$bundle"
"$tool" demo-sweep "$demo/sweep.wav"
"$tool" render "$bundle" "$demo/sweep.wav" "$demo/sweep-driven.wav" --gain 4 --bias 0.5
echo
echo "bundle:   $PWD/$bundle"
echo "demo in:  $PWD/$demo/sweep.wav"
echo "demo out: $PWD/$demo/sweep-driven.wav (Gain 4, Bias 0.5)"
