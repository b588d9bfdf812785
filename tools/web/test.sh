#!/usr/bin/env bash
# The browser build's end-to-end tests, the last step of ./test.sh: installs what is
# missing (emscripten, chromium, node and its WebSocket client), builds the web libraries
# once (cached outside the clone, tools/web/build-deps.sh), builds the page into
# build/web-test with the assets of a native build folder, and plays it in headless
# chromium as a phone (tools/web/e2e.mjs). Ends with "N passed, N failed".
# Usage: tools/web/test.sh [NATIVE_BUILD]   a built native folder (default build/test): its
#        assets and icon renderer go into the page, its game draws the reference picture,
#        its play tool plays level 10.
set -euo pipefail
cd "$(dirname "$0")/../.."
host=$(cd "${1:-build/test}" && pwd)
start=$SECONDS
tools/install-deps.sh --web --browser
prefix=$(tools/web/build-deps.sh | tail -n 1)
# Debian's emcc runs its JavaScript optimiser with the installed node, which finds the
# optimiser's modules only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake -S . -B build/web-test -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/WebToolchain.cmake" -DGLYPHMILL_WEB_PREFIX="$prefix" \
  -DGLYPHMILL_WEB_HOST_BUILD="$host" >/dev/null
cmake --build build/web-test
echo "tools/web/test.sh: $((SECONDS - start)) s to install and build; the browser tests:"
out=build/web-test/e2e
rm -rf "$out"
mkdir -p "$out"
# Its last line is the count: "N passed, N failed".
exec node tools/web/e2e.mjs build/web-test/site "$host" "$out"
