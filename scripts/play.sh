#!/usr/bin/env bash
# Sets everything up, then plays the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release
exec ./build/release/app/keltrona "$@"
