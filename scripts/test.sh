#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the release and the
# sanitizer configuration once each, and runs all their tests (unit tests,
# tool checks, benchmark smoke runs, and the fuzzers for a fixed time).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/deps.sh"

echo "== release build"
bash "$root/scripts/build.sh" release -DSUGARLOOM_WERROR=ON
echo "== release tests"
ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs"

echo "== sanitizer build"
bash "$root/scripts/build.sh" sanitize -DSUGARLOOM_WERROR=ON
echo "== sanitizer tests"
# Mesa's software renderer draws on the calling thread here: the leak
# checker stops every thread at exit, and renderer threads winding down at
# that moment have made it crash now and then.
LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs"
