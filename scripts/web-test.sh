#!/usr/bin/env bash
# Builds the web version and checks it in headless Chromium (software WebGL):
# the page loads with no console error and its canvas gets a WebGL context.
# The first run also installs Emscripten and Chromium from Debian and builds
# the libraries into the cache (scripts/web-libs.sh); later runs reuse them.
# With --firefox the test page's checks (sound, progress, life cycle) also
# run in Firefox ESR, which is installed first when missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/build.sh" web --target sugarloom_web --target sugarloom_web_test
mkdir -p "$root/build/web/check"
# Debian's Python: the driver's websocket module is Debian's python3-websocket.
/usr/bin/python3 "$root/scripts/web_check.py" "$root/build/web/bin" "$root/build/web/check/title.png"
if [ "${1:-}" = "--firefox" ]; then
  bash "$root/scripts/deps.sh" packages-web-firefox.txt
  /usr/bin/python3 "$root/scripts/web_check.py" --firefox "$root/build/web/bin"
fi
