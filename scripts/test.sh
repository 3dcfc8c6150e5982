#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the release and the
# sanitizer configuration (the release one is the same build as the play
# command's, finished rather than redone), and runs all their tests (unit
# tests, tool checks, benchmark smoke runs, and the fuzzers for a fixed time),
# then the web version in headless Chromium (scripts/web-test.sh).
# SUGARLOOM_JOBS=N limits both the builds and the test runs to N at once.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${SUGARLOOM_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: SUGARLOOM_JOBS must be a whole number of 1 or more, not \"$jobs\"" >&2
  exit 2
fi
export SUGARLOOM_JOBS=$jobs

# Tests read the build folder and write their outputs into it while they
# run: a build into it, or a second test run, waits for them (and says so).
run_tests() {
  local dir=$1
  shift
  exec 8>"$dir/.lock"
  if ! flock -n 8; then
    echo "test.sh: another build or test run is using ${dir#"$root"/}; waiting for it to finish"
    flock 8
  fi
  "$@" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  exec 8>&-
}

bash "$root/scripts/deps.sh"

echo "== release build"
bash "$root/scripts/build.sh" release
echo "== release tests"
run_tests "$root/build/release"

echo "== sanitizer build"
bash "$root/scripts/build.sh" sanitize
echo "== sanitizer tests"
# Mesa's software renderer draws on the calling thread here: the leak
# checker stops every thread at exit, and renderer threads winding down at
# that moment have made it crash now and then.
run_tests "$root/build/sanitize" env LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== web build and browser checks"
# Installs Emscripten and Chromium from Debian on the first run and builds
# the web libraries into the cache; later runs reuse both.
bash "$root/scripts/web-test.sh"
