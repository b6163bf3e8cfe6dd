#!/usr/bin/env bash
# Installs the Debian packages that building and testing need (as root, or through sudo).
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev ncurses-term libvterm-dev
          libgtest-dev libgmock-dev bash ncurses-bin perl coreutils
          # The game's engines and the DOS stand-ins of the tests
          dosbox nasm chocolate-doom crispy-doom dsda-doom woof-doom freedoom
          # The game start's peak memory, measured by a test
          time
          # Settings changed in an engine's menu, typed into its window on a virtual X server
          xvfb xdotool
          # The shells the hand-over to the shell is tested with
          dash zsh fish util-linux
          # Fuzzing (clang's libFuzzer) and the manual pages' check
          clang libclang-rt-14-dev man-db groff-base)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
