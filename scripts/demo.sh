#!/usr/bin/env bash
# Builds the program and its demo installation (build/demo: a sample game directory and a copy
# of the program configured for it), then starts it in a shell that has both on its PATH, so the
# commands the program leaves for the shell (the game start, its own restart) work. Leave the
# demo shell with "exit". It installs only what the demo needs: the build packages, Chocolate Doom
# and Freedoom.
set -euo pipefail
cd "$(dirname "$0")/.."
# The program needs a terminal of 80 x 25, and most windows open at 80 x 24: looked at before
# anything is installed, and a smaller one asked to grow (several emulators honour the request).
if size=$(stty size 2>/dev/null); then
  read -r rows cols <<<"$size"
  if ((rows < 25 || cols < 80)); then
    printf '\e[8;%d;%dt' $((rows > 25 ? rows : 25)) $((cols > 80 ? cols : 80))
    for _ in 1 2 3 4 5; do
      sleep 0.1
      read -r rows cols < <(stty size)
      ((rows < 25 || cols < 80)) || break
    done
  fi
  if ((rows < 25 || cols < 80)); then
    echo "Das Terminal ist zu klein: nötig sind 80 x 25 Zeichen, es hat $cols x $rows." >&2
    echo "Vergrößern Sie das Fenster auf 25 Zeilen (mit der Maus, oder geöffnet mit" \
      "\"xterm -geometry 80x25\") und starten Sie neu." >&2
    exit 1
  fi
fi
bash scripts/install-packages.sh --demo
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target demo
exec bash --rcfile build/demo/demo.bashrc -i
