#!/usr/bin/env bash
# Builds the game for the browser: build/web/app/keltrona.html with its .js, .wasm and .data.
#
# Installs Emscripten (Debian's package) and what the build reads, then builds SDL2 and Bullet for
# WebAssembly from Debian's source packages into build/web-deps (once: kept between runs, rebuilt when
# a source version, the compiler or this recipe changes), then the game with the web preset.
#
# usage: scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages build-web emscripten dpkg-dev cmake ninja-build pkg-config \
  libglm-dev libtweeny-dev libstb-dev nlohmann-json3-dev

jobs=4
# Emscripten's JS optimiser needs acorn, which Debian keeps where its own node looks (a node from
# elsewhere does not).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
deps="$PWD/build/web-deps"
prefix="$deps/prefix"
# Bump when the way the libraries are built changes.
recipe=3

# ---- Debian's source packages, through an apt of our own ------------------------------------------
# apt-get source needs deb-src entries. They are derived from the machine's own sources (the same
# archives, suites and keys, as "deb-src"), and kept with their index in build/web-deps/apt, so the
# machine's apt set-up is left as it was.
apt_dir="$deps/apt"
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")

source_stanzas() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas whose Types include deb, again with Types: deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      {
        types = ""; rest = ""; off = 0
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          l = lines[i]
          if (l ~ /^#/) continue
          if (l ~ /^Types:/) { types = l; continue }
          if (l ~ /^Enabled:[ \t]*[Nn]o/) off = 1
          rest = rest l "\n"
        }
        if (!off && types ~ /[ \t]deb([ \t]|$)/) printf "Types: deb-src\n%s\n", rest
      }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line entries: deb [options] URI suite component...
    awk '$1 == "deb" {
        i = 2; opts = ""
        if ($2 ~ /^\[/) { while (i <= NF) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } i++ } }
        comps = ""
        for (j = i + 2; j <= NF; j++) comps = comps " " $j
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", $i, $(i + 1), comps
        if (match(opts, /signed-by=[^] ]+/)) printf "Signed-By: %s\n", substr(opts, RSTART + 10, RLENGTH - 10)
        printf "\n"
      }' "$f"
  done
}

mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
source_stanzas > "$apt_dir/sources.list.d/deb-src.sources"
if ! grep -q '^URIs:' "$apt_dir/sources.list.d/deb-src.sources"; then
  echo "build-web: found no Debian archive in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2
  exit 1
fi

source_version() {  # the newest version of a source package in the archives
  local best="" v
  for v in $(apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done
  echo "$best"
}

emcc_version="$(emcc --version | head -n1)"
if apt-get "${apt_opts[@]}" update -qq 2>"$deps/apt-update.log"; then
  sdl_version="$(source_version libsdl2)"
  bullet_version="$(source_version bullet)"
  if [ -z "$sdl_version" ] || [ -z "$bullet_version" ]; then
    echo "build-web: the archive has no source package of libsdl2 or bullet" >&2
    exit 1
  fi
  wanted="recipe=$recipe sdl2=$sdl_version bullet=$bullet_version emcc=$emcc_version"
elif [ -f "$deps/stamp" ]; then
  # Offline: the libraries built last time will do.
  echo "build-web: could not reach the archive ($(tail -n1 "$deps/apt-update.log")); using the libraries built before"
  wanted="$(cat "$deps/stamp")"
else
  echo "build-web: could not read the archive's source index:" >&2
  cat "$deps/apt-update.log" >&2
  exit 1
fi

# ---- SDL2 and Bullet for WebAssembly ----------------------------------------------------------------
build_libraries() {
  rm -rf "$deps/src" "$deps/sdl2" "$deps/bullet" "$prefix" "$deps/stamp"
  mkdir -p "$deps/src" "$prefix/include" "$prefix/lib/pkgconfig"
  (cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq "libsdl2=$sdl_version" "bullet=$bullet_version" >/dev/null)
  local sdl_src bullet_src
  sdl_src="$(find "$deps/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)"
  bullet_src="$(find "$deps/src" -maxdepth 1 -type d -name 'bullet-*' | head -n1)"

  # Only what the game asks of SDL in the browser: the emscripten video driver with its GLES context,
  # events, audio through the emscripten driver, timers. No 2D render API (the engine draws with GLES),
  # no joysticks, haptics or sensors (the browser's gamepads cannot rumble through SDL; the page's
  # vibration does the haptics), no dummy, disk or off-screen drivers (the page picks emscripten's),
  # no desktop GL, and none of the software blitters, RLE or YUV surfaces (SDL_LEAN_AND_MEAN: nothing
  # of the game goes through an SDL surface). Built for size: SDL does no per-frame work of the game's,
  # which is the engine's.
  echo "build-web: building SDL2 $sdl_version for WebAssembly"
  emcmake cmake -S "$sdl_src" -B "$deps/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1 \
    -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF \
    -DSDL_OFFSCREEN=OFF -DSDL_OPENGL=OFF -DSDL_VIRTUAL_JOYSTICK=OFF \
    >"$deps/sdl2.log" 2>&1 || { cat "$deps/sdl2.log" >&2; return 1; }
  cmake --build "$deps/sdl2" -j "$jobs" >>"$deps/sdl2.log" 2>&1 || { tail -n 40 "$deps/sdl2.log" >&2; return 1; }
  cmake --install "$deps/sdl2" >>"$deps/sdl2.log" 2>&1

  # Only the collision world and the math library: the engine uses no dynamics.
  echo "build-web: building Bullet $bullet_version (collision and math) for WebAssembly"
  emcmake cmake -S "$bullet_src" -B "$deps/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BULLET3=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=OFF -DUSE_GLUT=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF >"$deps/bullet.log" 2>&1 || { cat "$deps/bullet.log" >&2; return 1; }
  cmake --build "$deps/bullet" -j "$jobs" --target BulletCollision LinearMath >>"$deps/bullet.log" 2>&1 ||
    { tail -n 40 "$deps/bullet.log" >&2; return 1; }
  mkdir -p "$prefix/include/bullet"
  (cd "$bullet_src/src" && find LinearMath BulletCollision -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \; &&
   cp btBulletCollisionCommon.h "$prefix/include/bullet/")
  cp "$deps/bullet/src/BulletCollision/libBulletCollision.a" "$deps/bullet/src/LinearMath/libLinearMath.a" "$prefix/lib/"
  cat >"$prefix/lib/pkgconfig/bullet.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: bullet
Description: Bullet's collision detection and math libraries, built for WebAssembly
Version: ${bullet_version%%+*}
Libs: -L\${libdir} -lBulletCollision -lLinearMath
Cflags: -I\${includedir}/bullet
EOF
  echo "$wanted" >"$deps/stamp"
}

if [ ! -f "$deps/stamp" ] || [ "$(cat "$deps/stamp")" != "$wanted" ]; then
  started=$SECONDS
  build_libraries
  echo "build-web: libraries built in $((SECONDS - started)) s"
fi

# ---- Header-only libraries, from their Debian packages ------------------------------------------------
# The cross build sees only its own prefix (never /usr/include, whose C headers are the host's), so the
# header-only libraries get a folder of their own there, with the package files CMake looks for.
headers="$prefix/header-only"
rm -rf "$headers" "$prefix/lib/cmake/glm" "$prefix/lib/cmake/nlohmann_json"
mkdir -p "$headers" "$prefix/lib/cmake/glm" "$prefix/lib/cmake/nlohmann_json"
for dir in glm nlohmann tweeny stb; do
  [ -d "/usr/include/$dir" ] || { echo "build-web: /usr/include/$dir is missing" >&2; exit 1; }
  ln -s "/usr/include/$dir" "$headers/$dir"
done
cat >"$prefix/lib/cmake/glm/glmConfig.cmake" <<EOF
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$headers")
endif()
set(glm_FOUND TRUE)
EOF
cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$headers")
endif()
set(nlohmann_json_FOUND TRUE)
EOF
# stb's implementations, which Debian's libstb carries compiled for the host, built here for the web.
stb_version="$(dpkg-query -W -f='${Version}' libstb-dev)"
if [ ! -f "$prefix/lib/libstb.a" ] || [ "$(cat "$deps/stb.stamp" 2>/dev/null)" != "$stb_version $emcc_version" ]; then
  mkdir -p "$deps/stb"
  cat >"$deps/stb/stb.c" <<EOF
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
EOF
  emcc -O3 -isystem "$headers/stb" -c "$deps/stb/stb.c" -o "$deps/stb/stb.o"
  rm -f "$prefix/lib/libstb.a"
  emar rcs "$prefix/lib/libstb.a" "$deps/stb/stb.o"
  echo "$stb_version $emcc_version" >"$deps/stb.stamp"
fi
cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
Name: stb
Description: single-file public domain libraries
Version: $stb_version
Libs: -L$prefix/lib -lstb
Cflags: -I$headers/stb
EOF

# OpenGL ES 3 is Emscripten's own (on WebGL 2), its headers and library always there.
cat >"$prefix/lib/pkgconfig/glesv2.pc" <<EOF
Name: glesv2
Description: OpenGL ES 3 on WebGL 2, from Emscripten
Version: 3.0
Libs:
Cflags:
EOF

# ---- The game -------------------------------------------------------------------------------------------
# Configured each time, so a change of the preset's flags reaches a build made before it.
cmake --preset web -DTWEENY_INCLUDE_DIR="$headers/tweeny" >/dev/null
cmake --build --preset web -j "$jobs"

out=build/web/app
files=(keltrona.html keltrona.js keltrona.wasm keltrona.data keltrona-sw.js keltrona.webmanifest)
for f in "${files[@]}"; do
  [ -f "$out/$f" ] || { echo "build-web: $out/$f was not made" >&2; exit 1; }
done
raw=0
packed=0
for f in "${files[@]}" $(cd "$out" && ls icons/*.png icons/*.webp 2>/dev/null); do
  [ -f "$out/$f" ] || continue
  raw=$((raw + $(stat -c %s "$out/$f")))
  packed=$((packed + $(gzip -9c "$out/$f" | wc -c)))
done
echo "build-web: $out/keltrona.html, build $(cat "$out/keltrona-build.txt") (every file the first visit downloads: $((raw / 1024)) KiB, $((packed / 1024)) KiB gzipped)"
