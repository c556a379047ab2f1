#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test in parallel.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
qv_install_missing

build=${QV_BUILD_DIR:-build-test}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Each test gets its sanitizer options and the offscreen platform from CTest itself
# (cmake/QvTest.cmake), so ctest run by hand answers as this script does.
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "$@"
