#!/usr/bin/env bash
# The main job: installs what is missing, builds the game and runs it.
# For now that is the level checker over the shipped levels.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" release
exec "$root/build/release/bin/sugarloom-levels" check "$root/assets/levels.txt" "$@"
