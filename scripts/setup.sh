#!/usr/bin/env bash
# Installs the Debian packages the game needs (only the missing ones), then configures and builds.
# usage: scripts/setup.sh [PRESET...]   (default: release)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libgles-dev libegl-dev libbullet-dev libglm-dev libtweeny-dev libstb-dev
  fonts-dejavu-core nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  # the clang and fuzz presets: clang's runtimes (libFuzzer, the sanitizers) come apart from it, and
  # llvm holds llvm-symbolizer, which puts file and line into sanitizer and fuzzer reports
  clang libclang-rt-14-dev llvm
)

. scripts/packages.sh
ensure_packages setup "${packages[@]}"

presets=("$@")
((${#presets[@]})) || presets=(release)
# CMAKE_BUILD_PARALLEL_LEVEL caps the build jobs on a shared machine.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
for preset in "${presets[@]}"; do
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" -j "$jobs"
done
