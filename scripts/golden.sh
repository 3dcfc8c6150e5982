#!/usr/bin/env bash
# Golden replays (tests/golden/README.md).
#   bash scripts/golden.sh                 check every replay against its golden file
#   bash scripts/golden.sh update          rewrite the golden files that changed, and say how
#   bash scripts/golden.sh [update] NAME... only these replays (names without .replay)
# Builds sugarloom-golden in build/release first (GOLDEN_BUILD=DIR for another
# build folder). Exit status: 0 all ok (or updated), 1 a replay differs or failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${GOLDEN_BUILD:-$root/build/release}
mode=check
if [[ ${1:-} == update ]]; then
  mode=update
  shift
fi

if [[ ! -f $build/build.ninja && ! -f $build/Makefile ]]; then
  bash "$root/scripts/build.sh" release >/dev/null
fi
if ! log=$(cmake --build "$build" --target sugarloom-golden -- -j6 2>&1); then
  echo "$log" >&2
  exit 1
fi
tool=$build/bin/sugarloom-golden

replays=()
if [[ $# -gt 0 ]]; then
  for name in "$@"; do
    name=${name%.replay}
    replays+=("$root/tests/golden/replays/${name##*/}.replay")
  done
else
  replays=("$root"/tests/golden/replays/*.replay)
fi

flags=()
[[ $mode == update ]] && flags=(--update)
ok=0 changed=0 added=0 failed=0
# One process per replay, as ctest runs them: nothing of one replay's game
# can leak into the next.
for replay in "${replays[@]}"; do
  set +e
  report=$("$tool" --root "$root" "${flags[@]}" "$replay" 2>&1)
  status=$?
  set -e
  echo "${report//$root\//}"
  case "$report" in
    *": ok") ok=$((ok + 1)) ;;
    *": new ("*) added=$((added + 1)) ;;
    *": changed"*) changed=$((changed + 1)) ;;
    *) failed=$((failed + 1)) ;;
  esac
  # A failure the report did not classify (a crash) still counts.
  if [[ $status -ne 0 && $report == *": ok" ]]; then failed=$((failed + 1)); ok=$((ok - 1)); fi
done

# A golden file left behind by a renamed or removed replay checks nothing.
if [[ $# -eq 0 ]]; then
  for file in "$root"/tests/golden/replays/*.golden; do
    if [[ ! -f ${file%.golden}.replay ]]; then
      echo "${file#$root/}: failed: no replay of that name (renamed or removed?)"
      failed=$((failed + 1))
    fi
  done
fi

if [[ $mode == update ]]; then
  echo "${#replays[@]} replays: $ok unchanged, $changed rewritten, $added new, $failed failed"
else
  echo "${#replays[@]} replays: $ok ok, $changed changed, $added without a golden file, $failed failed"
fi
if [[ $failed -gt 0 ]]; then exit 1; fi
if [[ $mode == check && $((changed + added)) -gt 0 ]]; then exit 1; fi
exit 0
