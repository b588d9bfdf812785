#!/usr/bin/env bash
# Installs what is missing, builds the game, its tests and benchmarks with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test; then builds the browser version and
# plays it in headless chromium (tools/web/test.sh). ./test.sh --no-web leaves that out.
set -euo pipefail
cd "$(dirname "$0")"
web=1
if [[ ${1:-} == --no-web ]]; then
  web=0
fi
tools/install-deps.sh --tests
# Configured every time, so a changed option reaches an existing build folder; with nothing
# changed this takes well under a second.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLYPHMILL_TESTS=ON -DGLYPHMILL_BENCH=ON -DGLYPHMILL_SANITIZE=ON >/dev/null
cmake --build build/test
(cd build/test && ctest --output-on-failure --timeout 300 -j "$(nproc)")
if [[ $web == 1 ]]; then
  tools/web/test.sh build/test
fi
