#!/usr/bin/env bash
# Configures and builds one configuration into build/NAME.
#   release   optimised, with debug info (the game, the tools, benchmarks)
#   sanitize  clang, Debug, AddressSanitizer + UndefinedBehaviorSanitizer, fuzzers
#   web       Emscripten (WebAssembly), release; installs Debian's Emscripten
#             and builds the libraries into a cache first (scripts/web-libs.sh)
#
#   build.sh release|sanitize [--target T]... [cmake configure args...]
#
# --target builds only T and what it needs (default: everything). Extra
# arguments go to cmake's configure step.
#
# A folder that is already configured is not configured again unless extra
# arguments ask for it: the play and test commands share one release build,
# and a changed option would rebuild all of it. Warnings are errors under
# CI=true (the tree is kept free of them, so nothing else changes there);
# elsewhere the folder keeps whatever it was first configured with.
#
# SUGARLOOM_JOBS=N limits the build to N jobs at once (default: every core).
# Two builds into the same folder take turns: the second says so and waits.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
config=${1:-release}
shift || true

case "$config" in
  release)
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    ;;
  sanitize)
    flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
           -DSUGARLOOM_SANITIZE=ON -DSUGARLOOM_FUZZ=ON -DSUGARLOOM_BENCH=OFF)
    ;;
  web)
    bash "$root/scripts/deps.sh" packages-web.txt
    libs=$(bash "$root/scripts/web-libs.sh" | sed -n 's/^\([A-Z]*_ROOT\)=/\1=/p')
    eval "$libs"
    # Emscripten's tools need Debian's node-acorn, which a Node.js from
    # outside Debian does not look for on its own.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/sugarloom-web
    flags=(-DCMAKE_BUILD_TYPE=Release
           -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
           -DSUGARLOOM_TESTS=OFF -DSUGARLOOM_BENCH=OFF
           "-Dpugixml_DIR=$cache/cmake/pugixml" "-DRapidJSON_DIR=$cache/cmake/RapidJSON"
           "-DSQLite3_INCLUDE_DIR=$SQLITE_ROOT/include" "-DSQLite3_LIBRARY=$SQLITE_ROOT/lib/libsqlite3.a"
           "-DZLIB_INCLUDE_DIR=$ZLIB_ROOT/include" "-DZLIB_LIBRARY=$ZLIB_ROOT/lib/libz.a"
           "-DFREETYPE_INCLUDE_DIR_ft2build=$FREETYPE_ROOT/include"
           "-DFREETYPE_INCLUDE_DIR_freetype2=$FREETYPE_ROOT/include"
           "-DFREETYPE_LIBRARY=$FREETYPE_ROOT/lib/libfreetype.a")
    ;;
  *)
    echo "usage: build.sh release|sanitize|web [--target T]... [cmake args...]" >&2
    exit 2
    ;;
esac

targets=()
configure=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target)
      [ $# -ge 2 ] || { echo "build.sh: --target needs a target name" >&2; exit 2; }
      targets+=(--target "$2")
      shift 2
      ;;
    *)
      configure+=("$1")
      shift
      ;;
  esac
done

jobs=${SUGARLOOM_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "build.sh: SUGARLOOM_JOBS must be a whole number of 1 or more, not \"$jobs\"" >&2
  exit 2
fi

dir="$root/build/$config"
mkdir -p "$dir"
# Held until this script exits; a test run of the folder holds it too.
exec 9>"$dir/.lock"
if ! flock -n 9; then
  echo "build.sh: another build or test run is using build/$config; waiting for it to finish"
  flock 9
fi

werror=()
if [ "${CI:-}" = true ] &&
   ! grep -qs '^SUGARLOOM_WERROR:BOOL=ON$' "$dir/CMakeCache.txt"; then
  werror=(-DSUGARLOOM_WERROR=ON)
fi
# A folder configured with other settings than this script now gives (a
# library added to the web build, say) is configured again.
flags_file="$dir/.build-flags"
if [ ! -f "$dir/CMakeCache.txt" ] || [ ! -f "$dir/build.ninja" ] ||
   [ ${#configure[@]} -gt 0 ] || [ ${#werror[@]} -gt 0 ] ||
   [ "$(cat "$flags_file" 2>/dev/null)" != "$(printf '%s\n' "${flags[@]}")" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" "${werror[@]}" "${configure[@]}" >/dev/null
  printf '%s\n' "${flags[@]}" > "$flags_file"
fi
cmake --build "$dir" "${targets[@]}" --parallel "$jobs"
