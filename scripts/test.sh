#!/usr/bin/env bash
# Builds everything and runs every test: unit tests and end-to-end tests in a pseudo-terminal.
# With --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELIN_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=Debug -DTORVELIN_SANITIZE=ON -DTORVELIN_TESTS=ON)
fi
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 120
