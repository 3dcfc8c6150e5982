#!/usr/bin/env bash
# Regenerates everything under assets/ that is made by tools/assets (art,
# atlases, fonts, sounds, shader, particles, board scene files) and rewrites
# assets/MANIFEST. Installs the generator's own Debian packages first.
#   bash scripts/assets.sh          regenerate and rewrite the manifest
#   bash scripts/assets.sh --check  only check the manifest (no packages needed)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ "${1:-}" = "--check" ]; then
  exec python3 "$root/tools/assets/manifest.py" check "$root"
fi

wanted=$(grep -vE '^\s*(#|$)' "$root/scripts/packages-assets.txt")
missing=()
for pkg in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's python3 sees python3-pil; a python3 from elsewhere on PATH may not.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
# Writes assets/MANIFEST at the end of a full run.
"$py" "$root/tools/assets/generate.py" "$root"
