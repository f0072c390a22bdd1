#!/usr/bin/env bash
# Sets everything up, then runs every test: builds the rest of the build the play command began (the
# tests, the benchmarks) and runs the suite. KELTRONA_PRESET chooses another build (release: GCC's).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${KELTRONA_PRESET:-clang}
bash scripts/setup.sh --all "$preset"
ctest --preset "$preset" "$@"
