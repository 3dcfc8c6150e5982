#!/usr/bin/env bash
# The main job: installs what is missing, builds the game (only the
# `sugarloom` program: the tools, tests and benchmarks wait for the test
# command) and opens its window. Arguments go to the program (see
# `bash scripts/play.sh --help`). SUGARLOOM_JOBS=N limits the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" release --target sugarloom
# The window opens on the title screen (--level N goes straight to level N's
# start dialog; --view FILE shows a scene file instead).
exec "$root/build/release/bin/sugarloom" "$@"
