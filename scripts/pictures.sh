#!/usr/bin/env bash
# Draws the README's pictures anew (docs/pictures/*.svg) from the demo installation, through the
# real program in a pseudo-terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELIN_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target pictures
