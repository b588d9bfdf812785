#!/usr/bin/env bash
# ./run.sh --web: installs what is missing, builds the web libraries once (cached, see
# build-deps.sh), builds the game for the browser into build/web/site and serves it on
# 127.0.0.1. Arguments go to serve.py (--port N).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh --web
# The assets come from the native build: the sounds are synthesised and the icons drawn by
# programs of this machine.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target glyph_assets glyph_sounds glyph_render_icon
prefix=$(tools/web/build-deps.sh | tail -n 1)
# Debian's emcc runs its JavaScript optimiser with the installed node, which finds the
# optimiser's modules only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/WebToolchain.cmake" -DGLYPHMILL_WEB_PREFIX="$prefix" \
  -DGLYPHMILL_WEB_HOST_BUILD="$PWD/build/release" >/dev/null
cmake --build build/web
exec python3 tools/web/serve.py build/web/site "$@"
