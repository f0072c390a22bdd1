#!/usr/bin/env bash
# Sets everything up, then runs every test: builds the rest of the build the play command began (the
# tests, the benchmarks) and runs the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --all release
ctest --preset release "$@"
