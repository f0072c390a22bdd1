#!/usr/bin/env bash
# Builds the save file reader's fuzz target with clang (build/fuzz) and runs it for SECONDS from the
# seed corpus in fuzz/corpus/save. A crash, a leak or a failed check fails the script; the input that
# caused it is left in build/fuzz/artifacts/.
# usage: scripts/fuzz.sh SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS" >&2
  exit 2
fi
for tool in clang clang++; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz: $tool is missing; scripts/setup.sh installs it" >&2
    exit 1
  fi
done

if [ ! -f build/fuzz/build.ninja ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz --target fuzz_save_reader

# New inputs go to a scratch folder, so the seed corpus in the tree stays as it is.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/artifacts
echo "fuzz: running the save file reader for ${seconds} s"
./build/fuzz/fuzz/fuzz_save_reader -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ "$scratch" fuzz/corpus/save
echo "fuzz: the save file reader ran clean for ${seconds} s"
