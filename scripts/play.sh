#!/usr/bin/env bash
# The main job: installs what is missing, builds the game (only the
# `sugarloom` program: the tools, tests and benchmarks wait for the test
# command) and opens its window. Arguments go to the program (see
# `bash scripts/play.sh --help`). SUGARLOOM_JOBS=N limits the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# --web: the browser build instead, served on http://127.0.0.1:8080.
if [ "${1:-}" = "--web" ]; then
  bash "$root/scripts/deps.sh"
  bash "$root/scripts/build.sh" web --target sugarloom_web
  echo "Sugarloom for the browser: open http://127.0.0.1:8080/ (Ctrl+C stops the server)"
  # The server's own start line and request log stay quiet.
  python3 -m http.server 8080 --bind 127.0.0.1 --directory "$root/build/web/bin" >/dev/null 2>&1 ||
    { echo "play.sh: could not serve on 127.0.0.1:8080 (is the port in use?)" >&2; exit 1; }
  exit 0
fi

bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" release --target sugarloom
# The window opens on the title screen (--level N goes straight to level N's
# start dialog; --view FILE shows a scene file instead).
exec "$root/build/release/bin/sugarloom" "$@"
