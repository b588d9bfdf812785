#!/usr/bin/env bash
# Builds the libraries of the browser build as static WebAssembly libraries, from Debian's
# own source packages with Debian's emcc: SDL2, SDL2_image (its own SVG reader, PNG through
# its built-in stb), SDL2_mixer (Ogg Vorbis through its built-in stb_vorbis), FreeType,
# SDL2_ttf, zlib and SQLite. Done once into a cache outside the clone, keyed by the
# versions of the source packages, of emscripten and of this recipe; a later call with the
# same versions only prints the prefix.
# Usage: tools/web/build-deps.sh      prints the prefix (the last line of its output)
# Environment: GLYPHMILL_WEB_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/glyphmill-web),
#              GLYPHMILL_WEB_JOBS (default: the machine's cores).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Bumped whenever a library below is built differently: the cache key changes with it.
recipe=2
sources=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype zlib sqlite3)
jobs=${GLYPHMILL_WEB_JOBS:-$(nproc)}
cache_root=${GLYPHMILL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/glyphmill-web}
# Debian's emcc runs its JavaScript optimiser with the installed node, which finds the
# optimiser's modules only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

"$here/deb-src.sh" >&2

# The version apt-get source would fetch: from the name of the package's .dsc.
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null |
    sed -n "s/^'[^']*\/$1_\([^']*\)\.dsc'.*/\1/p" | head -n 1 | sed 's/%2b/+/g; s/%7e/~/g'
}

versions="recipe $recipe"$'\n'"emscripten $(dpkg-query -W -f='${Version}' emscripten)"
for s in "${sources[@]}"; do
  v=$(source_version "$s")
  if [[ -z $v ]]; then
    echo "tools/web/build-deps.sh: apt-get source finds no $s" >&2
    exit 1
  fi
  versions+=$'\n'"$s $v"
done
key=$(printf '%s\n' "$versions" | sha256sum | cut -c1-16)
root=$cache_root/$key
prefix=$root/prefix
if [[ -f $root/done ]]; then
  echo "$prefix"
  exit 0
fi

echo "Building the web libraries into $root (once for these versions)" >&2
rm -rf "$root"
mkdir -p "$root/src" "$root/build" "$prefix"
printf '%s\n' "$versions" >"$root/versions.txt"
cd "$root/src"
# As root apt fetches into a folder its own download user cannot write: no sandbox then.
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(-o APT::Sandbox::User=root)
for s in "${sources[@]}"; do
  apt-get source -qq "${sandbox[@]}" --only-source "$s" >/dev/null
done
src() { find "$root/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

toolchain=$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake
[[ -f $toolchain ]] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
build() { # name source-dir cmake-options...
  local name=$1 dir=$2
  shift 2
  echo "  $name" >&2
  cmake -S "$dir" -B "$root/build/$name" "${common[@]}" "$@" >"$root/build/$name.log" 2>&1 &&
    cmake --build "$root/build/$name" -j "$jobs" >>"$root/build/$name.log" 2>&1 &&
    cmake --install "$root/build/$name" >>"$root/build/$name.log" 2>&1 || {
    tail -n 30 "$root/build/$name.log" >&2
    echo "tools/web/build-deps.sh: $name failed; its log: $root/build/$name.log" >&2
    exit 1
  }
}

# zlib with its own configure: Debian's tree has no Windows files, which its CMake list wants.
echo "  zlib" >&2
(cd "$(src zlib)" && CC=emcc AR=emar RANLIB=emranlib CFLAGS=-O2 ./configure --static \
  --prefix="$prefix" && make -j "$jobs" libz.a && make install) >"$root/build/zlib.log" 2>&1 || {
  tail -n 30 "$root/build/zlib.log" >&2
  echo "tools/web/build-deps.sh: zlib failed; its log: $root/build/zlib.log" >&2
  exit 1
}
build SDL2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
build SDL2_image "$(src libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF
build SDL2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
# FreeType with none of its optional helpers but zlib (its own copy would clash with it at
# the link): the game's one font is a plain TrueType file.
build freetype "$(src freetype)" -DFT_REQUIRE_ZLIB=TRUE -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
build SDL2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_HARFBUZZ=OFF

# SQLite: its one-file source is generated on this machine (Debian's tree has the parts and
# the generators), then compiled with emcc as the game's store uses it.
echo "  sqlite3" >&2
sqlite_src=$(src sqlite3)
mkdir -p "$root/build/sqlite3"
(cd "$root/build/sqlite3" && "$sqlite_src/configure" --disable-tcl >/dev/null &&
  make -j "$jobs" sqlite3.c >/dev/null) >"$root/build/sqlite3.log" 2>&1 || {
  tail -n 30 "$root/build/sqlite3.log" >&2
  echo "tools/web/build-deps.sh: sqlite3 failed; its log: $root/build/sqlite3.log" >&2
  exit 1
}
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
  -c "$root/build/sqlite3/sqlite3.c" -o "$root/build/sqlite3/sqlite3.o"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
emar rcs "$prefix/lib/libsqlite3.a" "$root/build/sqlite3/sqlite3.o"
cp "$root/build/sqlite3/sqlite3.h" "$sqlite_src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
  cp "$root/build/sqlite3/sqlite3.h" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $(cat "$sqlite_src/VERSION")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC

# The sources and build trees are not needed again.
rm -rf "$root/src" "$root/build"
touch "$root/done"
echo "$prefix"
