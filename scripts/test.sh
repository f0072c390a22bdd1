#!/usr/bin/env bash
# Sets everything up, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release
ctest --preset release "$@"
