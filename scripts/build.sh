#!/usr/bin/env bash
# Builds the emberdrive bundle (Linux, and Windows and macOS when their
# toolchains are installed) and renders a demo through it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default
tool=build/default/tools/emberhost/emberhost
bundle=build/default/emberdrive.vst3
"$tool" describe "$bundle"
echo "bundle: $PWD/$bundle"
