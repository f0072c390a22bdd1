#!/usr/bin/env bash
# Builds the fuzz targets with clang (build/fuzz, or --preset's) and runs each for SECONDS from its seed corpus in
# fuzz/corpus/<corpus>. A crash, a leak, a timeout or a failed check fails the script; the input that
# caused it is left in build/<preset>/artifacts/<target>/.
#
# usage: scripts/fuzz.sh SECONDS [TARGET...] [--workers N] [--preset NAME]
#   TARGET        save_reader, prefab_loader, animation_loaders, wav_reader (all of them by default)
#   --workers N   run N fuzzing processes per target (libFuzzer's fork mode); 1 by default
#   --preset NAME the build to take them from: fuzz (the default) or check (CI's, which has the tests too)
set -euo pipefail
cd "$(dirname "$0")/.."

# target name, seed corpus below fuzz/corpus, largest input
declare -A corpus=([save_reader]=save [prefab_loader]=prefab [animation_loaders]=animation [wav_reader]=wav)
declare -A max_len=([save_reader]=4096 [prefab_loader]=8192 [animation_loaders]=8192 [wav_reader]=4096)
all_targets=(save_reader prefab_loader animation_loaders wav_reader)

usage() {
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...] [--workers N] [--preset NAME]   (targets: ${all_targets[*]})" >&2
  exit 2
}

seconds=""
workers=1
preset=fuzz
targets=()
while (($#)); do
  case "$1" in
    --workers)
      (($# >= 2)) || usage
      workers="$2"
      shift 2
      ;;
    --workers=*)
      workers="${1#--workers=}"
      shift
      ;;
    --preset)
      (($# >= 2)) || usage
      preset="$2"
      shift 2
      ;;
    --preset=*)
      preset="${1#--preset=}"
      shift
      ;;
    -*) usage ;;
    *)
      if [ -z "$seconds" ]; then
        seconds="$1"
      elif [ -n "${corpus[$1]:-}" ]; then
        targets+=("$1")
      else
        echo "fuzz: no target '$1'" >&2
        usage
      fi
      shift
      ;;
  esac
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
[[ "$workers" =~ ^[1-9][0-9]*$ ]] || usage
((${#targets[@]})) || targets=("${all_targets[@]}")

for tool in clang clang++; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz: $tool is missing; scripts/setup.sh installs it" >&2
    exit 1
  fi
done

if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build --preset "$preset" --target "${build_targets[@]}"

# New inputs go to a scratch folder, so the seed corpus in the tree stays as it is.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for t in "${targets[@]}"; do
  artifacts="build/$preset/artifacts/$t"
  mkdir -p "$artifacts" "$scratch/$t"
  options=(-max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$artifacts/")
  if ((workers > 1)); then options+=(-fork="$workers"); fi
  echo "fuzz: running $t for ${seconds} s with $workers worker(s)"
  "./build/$preset/fuzz/fuzz_$t" "${options[@]}" "$scratch/$t" "fuzz/corpus/${corpus[$t]}"
  echo "fuzz: $t ran clean for ${seconds} s"
done
