#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium (software WebGL):
# the page loads with no console error, its title matches the desktop
# program's screenshot of it, play opens the map, a finger's swap makes a
# move in level 1, and the board keeps its shape on a 3:4 and a 9:21 page
# (scripts/web_check.py). Screenshots and figures go to build/web/check.
# The first run also installs Emscripten and Chromium from Debian and builds
# the libraries into the cache (scripts/web-libs.sh); later runs reuse them.
# With --firefox the test page's checks (sound, progress, life cycle) also
# run in Firefox ESR, which is installed first when missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The desktop's packages too: the desktop program draws the pictures the
# page is compared with.
bash "$root/scripts/deps.sh"
bash "$root/scripts/deps.sh" packages-web.txt
# The page and the test page (the same game with the checks' hooks).
bash "$root/scripts/build.sh" web --target sugarloom_web --target sugarloom_web_test
# The desktop program draws the title the page is compared with.
bash "$root/scripts/build.sh" release --target sugarloom
mkdir -p "$root/build/web/check"
# Debian's Python: the driver's websocket module is Debian's python3-websocket.
/usr/bin/python3 "$root/scripts/web_check.py" "$root/build/web/bin" "$root/build/web/check" \
  --desktop "$root/build/release/bin/sugarloom"
if [ "${1:-}" = "--firefox" ]; then
  bash "$root/scripts/deps.sh" packages-web-firefox.txt
  /usr/bin/python3 "$root/scripts/web_check.py" --firefox "$root/build/web/bin"
fi
