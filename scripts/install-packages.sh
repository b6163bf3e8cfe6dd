#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root or through sudo; where neither can be
# had, it names the line to run as root and stops.
#   install-packages.sh                    what building and testing need
#   install-packages.sh --demo             what the demo needs: the build, one engine, Freedoom
#   install-packages.sh --only PACKAGE...  the packages named (another script's own needs)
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
          # localedef and its sources, for the test of a Latin-1 locale
          locales
          # Fuzzing (clang's libFuzzer) and the manual pages' check
          clang libclang-rt-14-dev man-db groff-base)
missing=()
case "${1:-}" in
  "") ;;
  --demo) packages=(build-essential cmake pkg-config libncurses-dev chocolate-doom freedoom) ;;
  --only) shift; packages=("$@") ;;
  *) echo "usage: $0 [--demo | --only PACKAGE...]" >&2; exit 2 ;;
esac
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
export DEBIAN_FRONTEND=noninteractive
install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  "${install[@]}"
  exit 0
fi
# sudo itself says why it refuses (not in sudoers, no password given); the line follows.
if command -v sudo >/dev/null 2>&1 && sudo apt-get update -qq && sudo "${install[@]}"; then
  exit 0
fi
line="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
echo "install-packages: packages are missing; as root, run: $line" >&2
exit 1
