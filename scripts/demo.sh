#!/usr/bin/env bash
# Builds the program and its demo installation (build/demo: a sample game directory and a copy
# of the program configured for it), then starts it in a shell that has both on its PATH, so the
# commands the program leaves for the shell (the game start, its own restart) work. Leave the
# demo shell with "exit". It installs only what the demo needs: the build packages, Chocolate Doom
# and Freedoom.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh --demo
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target demo
exec bash --rcfile build/demo/demo.bashrc -i
