#!/usr/bin/env bash
# Sets everything up, then plays the game. Builds the game alone (the tests and benchmarks are the
# test command's), so the window opens as soon as it can.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release
exec ./build/release/app/keltrona "$@"
