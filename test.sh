#!/usr/bin/env bash
# Installs what is missing, builds the game, its tests and benchmarks with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests
# Configured every time, so a changed option reaches an existing build folder; with nothing
# changed this takes well under a second.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLYPHMILL_TESTS=ON -DGLYPHMILL_BENCH=ON -DGLYPHMILL_SANITIZE=ON >/dev/null
cmake --build build/test
cd build/test
ctest --output-on-failure --timeout 300 -j "$(nproc)"
