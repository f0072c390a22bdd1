#!/usr/bin/env bash
# Installs the Debian packages the game needs (only the missing ones), then configures and builds.
# usage: scripts/setup.sh [--all] [PRESET...]   (default: release)
#   without --all only the game (the keltrona executable), which is all that playing needs;
#   with --all every target of the preset: the tests, the benchmarks, the fuzz targets it has
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libgles-dev libegl-dev libbullet-dev libglm-dev libtweeny-dev libstb-dev
  fonts-dejavu-core nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  # the save's crash test stops the real game at each of its system calls on the save files
  strace
  # the clang and fuzz presets: clang's runtimes (libFuzzer, the sanitizers) come apart from it, and
  # llvm holds llvm-symbolizer, which puts file and line into sanitizer and fuzzer reports
  clang libclang-rt-14-dev llvm
)

. scripts/packages.sh
ensure_packages setup "${packages[@]}"

targets=(--target keltrona)
presets=()
for arg in "$@"; do
  case "$arg" in
    --all) targets=() ;;
    -*) echo "usage: scripts/setup.sh [--all] [PRESET...]" >&2; exit 2 ;;
    *) presets+=("$arg") ;;
  esac
done
((${#presets[@]})) || presets=(release)
# One build job per core; CMAKE_BUILD_PARALLEL_LEVEL caps them on a shared machine.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
for preset in "${presets[@]}"; do
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
done
