#!/usr/bin/env bash
# Builds the Debian package of the game from the release build:
#   bash scripts/package.sh [OUTPUT_DIR]
# The release tree is built first where it is out of date (only the program;
# nothing else goes into the package), then CPack installs the program, its
# assets, the launcher entry, the icons and the metainfo under /usr into a
# staging folder and packs them, with the library dependencies read off the
# program by dpkg-shlibdeps. The .deb lands in OUTPUT_DIR (default
# build/release/package); its name is printed at the end.
#   sudo apt install ./build/release/package/sugarloom_*.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build/release"
out=${1:-"$dir/package"}

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null ||
    { echo "package.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
bash "$root/scripts/build.sh" release --target sugarloom
mkdir -p "$out"
cpack --config "$dir/CPackConfig.cmake" -B "$out" >/dev/null
# The staging folder is CPack's own scratch space.
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/sugarloom_*.deb
