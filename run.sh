#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
# ./run.sh --web builds the browser version and serves it instead (docs/WEB.md).
set -euo pipefail
cd "$(dirname "$0")"
if [[ ${1:-} == --web ]]; then
  shift
  exec tools/web/run.sh "$@" # the browser build, served on 127.0.0.1 (docs/WEB.md)
fi
tools/install-deps.sh
# Configured every time, so a changed option reaches an existing build folder; with nothing
# changed this takes well under a second.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target glyphmill
exec build/release/glyphmill "$@"
