#!/usr/bin/env bash
# Sets everything up, then plays the game. Builds the game alone (the tests and benchmarks are the
# test command's), with clang, which with its precompiled headers builds it in half the time GCC
# takes, so the window opens as soon as it can. KELTRONA_PRESET=release plays the GCC build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${KELTRONA_PRESET:-clang}
bash scripts/setup.sh "$preset"
exec "./build/$preset/app/keltrona" "$@"
