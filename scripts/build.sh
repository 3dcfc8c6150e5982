#!/usr/bin/env bash
# Configures and builds one configuration into build/NAME.
#   release   optimised, with debug info (the game, the tools, benchmarks)
#   sanitize  clang, Debug, AddressSanitizer + UndefinedBehaviorSanitizer, fuzzers
# Extra arguments go to cmake's configure step.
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
  *)
    echo "usage: build.sh release|sanitize [cmake args...]" >&2
    exit 2
    ;;
esac

cmake -S "$root" -B "$root/build/$config" -G Ninja "${flags[@]}" "$@" >/dev/null
cmake --build "$root/build/$config" --parallel "$(nproc)"
