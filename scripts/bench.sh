#!/usr/bin/env bash
# Builds torvelin and its benchmark and runs it beside cat, dialog and whiptail on fresh
# 80 x 25 pseudo-terminals; prints the figures and the goals. `scripts/bench.sh ROUNDS` sets the
# number of interleaved rounds (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
# The peers are only measured, never needed to build or test.
peers=(dialog whiptail)
bash scripts/install-packages.sh --only "${peers[@]}"
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target torvelin torvelin_bench demo >/dev/null
"$build/torvelin_bench" "$build/demo" "${1:-9}"
