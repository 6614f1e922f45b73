#!/usr/bin/env bash
# lv2_validate (Debian lv2-dev, with sord_validate from sordi) checks the
# bundle's Turtle against the installed LV2 schemas: it must find 0 errors.
# Usage: validate.sh BUNDLE. Exits 77 (skipped) without the validator.
set -euo pipefail
bundle=$1
for tool in lv2_validate sord_validate; do
  if ! command -v $tool >/dev/null; then
    echo "skipped: $tool is not installed (Debian packages lv2-dev and sordi, installed by scripts/deps.sh test)"
    exit 77
  fi
done
output=$(lv2_validate "$bundle"/*.ttl 2>&1) || true
echo "$output"
grep -q '^Found 0 errors among [0-9]* files' <<<"$output" || { echo "FAIL: lv2_validate found errors"; exit 1; }
