#!/usr/bin/env bash
# Builds the C and C++ libraries the engine and the web platform link (zlib,
# pugixml, SQLite, FreeType) for WebAssembly from Debian's own source
# packages, once, into a cache outside the build tree:
#   ${XDG_CACHE_HOME:-~/.cache}/sugarloom-web/<library>-<version>/{include,lib}
# A library whose folder already holds its archive is not built again, so the
# web build and its checks pay for this only on the first run.
#
# The machine's apt lists carry no source entries; this adds deb-src lines
# for the same Debian release in a file of our own and fetches the sources
# with apt-get source. Nothing is downloaded from anywhere but Debian.
set -euo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}/sugarloom-web
src=$cache/src
mkdir -p "$src"

command -v emcc >/dev/null || { echo "web-libs.sh: emcc is missing (scripts/deps.sh packages-web.txt installs it)" >&2; exit 1; }

sources_file=/etc/apt/sources.list.d/sugarloom-web-src.sources
fetch() {  # fetch PACKAGE: the unpacked Debian source tree's path on stdout
  local pkg=$1
  if ! ls "$src/${pkg}"_*.dsc >/dev/null 2>&1; then
    if [ ! -f "$sources_file" ]; then
      local sudo=""
      [ "$(id -u)" -ne 0 ] && sudo=sudo
      . /etc/os-release
      printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$VERSION_CODENAME" "$VERSION_CODENAME" | $sudo tee "$sources_file" >/dev/null
      $sudo apt-get update -qq
    fi
    (cd "$src" && apt-get source -qq --download-only "$pkg" >&2)
  fi
  local orig
  orig=$(ls "$src/${pkg}"_*.orig.tar.* | grep -v -- '-www' | head -n1)
  local top
  top=$(tar tf "$orig" | head -n1 | cut -d/ -f1)
  [ -d "$src/$top" ] || tar xf "$orig" -C "$src"
  echo "$src/$top"
}

flags=(-O2)

# zlib: the plain C files, no configure step needed.
tree=$(fetch zlib)
out=$cache/zlib-$(basename "$tree" | sed 's/^zlib-//')
if [ ! -f "$out/lib/libz.a" ]; then
  echo "web-libs.sh: building zlib for WebAssembly"
  rm -rf "$out.tmp" && mkdir -p "$out.tmp/obj" "$out.tmp/lib" "$out.tmp/include"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc "${flags[@]}" -DHAVE_UNISTD_H -c "$tree/$f.c" -o "$out.tmp/obj/$f.o"
  done
  emar rcs "$out.tmp/lib/libz.a" "$out.tmp"/obj/*.o
  cp "$tree/zlib.h" "$tree/zconf.h" "$out.tmp/include/"
  rm -rf "$out.tmp/obj" "$out" && mv "$out.tmp" "$out"
fi
zlib_root=$out
echo "ZLIB_ROOT=$out"

# pugixml: one source file.
tree=$(fetch pugixml)
out=$cache/$(basename "$tree")
if [ ! -f "$out/lib/libpugixml.a" ]; then
  echo "web-libs.sh: building pugixml for WebAssembly"
  rm -rf "$out.tmp" && mkdir -p "$out.tmp/lib" "$out.tmp/include"
  em++ "${flags[@]}" -std=c++17 -c "$tree/src/pugixml.cpp" -o "$out.tmp/pugixml.o"
  emar rcs "$out.tmp/lib/libpugixml.a" "$out.tmp/pugixml.o"
  cp "$tree/src/pugixml.hpp" "$tree/src/pugiconfig.hpp" "$out.tmp/include/"
  rm -f "$out.tmp/pugixml.o"; rm -rf "$out" && mv "$out.tmp" "$out"
fi
echo "PUGIXML_ROOT=$out"

# SQLite: Debian ships the full source tree; its own Tcl script makes the
# one-file sqlite3.c, which is then compiled single-threaded (the browser
# build has no threads) and without loadable extensions.
tree=$(fetch sqlite3)
out=$cache/$(basename "$tree")
if [ ! -f "$out/lib/libsqlite3.a" ]; then
  echo "web-libs.sh: building SQLite for WebAssembly"
  rm -rf "$out.tmp" && mkdir -p "$out.tmp/gen" "$out.tmp/lib" "$out.tmp/include"
  (cd "$out.tmp/gen" && "$tree/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  emcc "${flags[@]}" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
    -c "$out.tmp/gen/sqlite3.c" -o "$out.tmp/sqlite3.o"
  emar rcs "$out.tmp/lib/libsqlite3.a" "$out.tmp/sqlite3.o"
  cp "$out.tmp/gen/sqlite3.h" "$out.tmp/gen/sqlite3ext.h" "$out.tmp/include/"
  rm -rf "$out.tmp/gen" "$out.tmp/sqlite3.o" "$out" && mv "$out.tmp" "$out"
fi
echo "SQLITE_ROOT=$out"

# FreeType: labels are set with the same fonts and the same rasteriser as on
# the desktop. Only what TrueType fonts (and collections of them) need is
# compiled: the base, the TrueType and SFNT drivers, the hinters and the
# anti-aliased renderer (and the inflater the SFNT driver reads WOFF with,
# over the zlib above), registered by a module list of our own.
tree=$(fetch freetype)
out=$cache/$(basename "$tree")
if [ ! -f "$out/lib/libfreetype.a" ]; then
  echo "web-libs.sh: building FreeType for WebAssembly"
  rm -rf "$out.tmp" && mkdir -p "$out.tmp/obj" "$out.tmp/lib" "$out.tmp/include" "$out.tmp/config"
  cat > "$out.tmp/config/ftmodule-web.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
  for f in base/ftsystem base/ftinit base/ftdebug base/ftbase base/ftbbox base/ftglyph \
           base/ftbitmap base/ftsynth base/ftmm autofit/autofit truetype/truetype sfnt/sfnt \
           psnames/psnames smooth/smooth raster/raster gzip/ftgzip; do
    emcc "${flags[@]}" -DFT2_BUILD_LIBRARY '-DFT_CONFIG_MODULES_H=<ftmodule-web.h>' \
      -DFT_CONFIG_OPTION_SYSTEM_ZLIB -I"$zlib_root/include" \
      -I"$out.tmp/config" -I"$tree/include" -c "$tree/src/$f.c" -o "$out.tmp/obj/${f//\//_}.o"
  done
  emar rcs "$out.tmp/lib/libfreetype.a" "$out.tmp"/obj/*.o
  cp -r "$tree/include/ft2build.h" "$tree/include/freetype" "$out.tmp/include/"
  cp "$out.tmp/config/ftmodule-web.h" "$out.tmp/include/freetype/config/ftmodule.h"
  rm -rf "$out.tmp/obj" "$out.tmp/config" "$out" && mv "$out.tmp" "$out"
fi
echo "FREETYPE_ROOT=$out"

# RapidJSON is headers only; a copy of Debian's headers keeps the host's
# /usr/include (whose C library is not Emscripten's) off the compile line.
out=$cache/rapidjson
if [ ! -f "$out/include/rapidjson/rapidjson.h" ]; then
  [ -d /usr/include/rapidjson ] || { echo "web-libs.sh: /usr/include/rapidjson is missing (rapidjson-dev)" >&2; exit 1; }
  mkdir -p "$out/include" && cp -r /usr/include/rapidjson "$out/include/"
fi
echo "RAPIDJSON_ROOT=$out"

# Small package files so that the project's find_package calls find the
# WebAssembly builds instead of the host's.
mkdir -p "$cache/cmake/pugixml" "$cache/cmake/RapidJSON"
pugi=$(ls -d "$cache"/pugixml-*/ | grep -v '\.tmp' | head -n1)
cat > "$cache/cmake/pugixml/pugixml-config.cmake" <<CMAKE
if(NOT TARGET pugixml::pugixml)
  add_library(pugixml::pugixml STATIC IMPORTED)
  set_target_properties(pugixml::pugixml PROPERTIES
    IMPORTED_LOCATION "${pugi}lib/libpugixml.a"
    INTERFACE_INCLUDE_DIRECTORIES "${pugi}include")
endif()
set(pugixml_FOUND TRUE)
CMAKE
cat > "$cache/cmake/RapidJSON/RapidJSONConfig.cmake" <<CMAKE
set(RAPIDJSON_INCLUDE_DIRS "$cache/rapidjson/include")
set(RapidJSON_FOUND TRUE)
CMAKE
