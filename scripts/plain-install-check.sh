#!/usr/bin/env bash
# The README's install on a machine that has only the build packages: in a private mount
# namespace every file under /usr of the packages only the tests use (DOSBox, nasm, the engines,
# Freedoom, GoogleTest, libvterm, man) is hidden, and there the README's configure, build and
# install must succeed, into a scratch HOME. Nothing outside the namespace sees the hiding.
set -euo pipefail
cd "$(dirname "$0")/.."
test_only=(dosbox nasm chocolate-doom crispy-doom dsda-doom woof-doom freedoom
           libgtest-dev libgmock-dev googletest libvterm-dev libvterm0 man-db)

fail() {
  echo "plain install: $*" >&2
  exit 1
}

if [ "${1:-}" != "--inside" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "plain install: the check hides files in a mount namespace; as root, run: bash $0" >&2
      exit 1
    fi
    exec sudo bash "$0" "$@"
  fi
  exec unshare --mount --propagation private bash "$0" --inside
fi

scratch=$(mktemp -d)
cleanup() {
  umount -l /usr 2>/dev/null || true
  umount -l "$scratch/whiteouts" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# An overlay over /usr whose top layer holds a whiteout for each hidden file: the files are gone,
# not merely empty. The layer lives on a tmpfs of the namespace's own.
mkdir "$scratch/whiteouts"
mount -t tmpfs tmpfs "$scratch/whiteouts"
hidden=0
for package in "${test_only[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || continue
  while IFS= read -r path; do
    case $path in /usr/*) ;; *) continue ;; esac
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    mkdir -p "$scratch/whiteouts$(dirname "${path#/usr}")"
    mknod "$scratch/whiteouts${path#/usr}" c 0 0
    hidden=$((hidden + 1))
  done < <(dpkg -L "$package")
done
mount -t overlay overlay -o "lowerdir=$scratch/whiteouts:/usr" /usr
for program in dosbox nasm chocolate-doom crispy-doom dsda-doom woof man; do
  if PATH=/usr/local/bin:/usr/bin:/bin:/usr/games command -v "$program" >/dev/null; then
    fail "$program is still found in the namespace"
  fi
done
[ ! -e /usr/share/games/doom/freedoom2.wad ] || fail "freedoom2.wad is still there"
[ ! -e /usr/include/gtest/gtest.h ] || fail "GoogleTest is still there"
[ ! -e /usr/include/vterm.h ] || fail "libvterm is still there"
echo "Hidden: $hidden files of the packages only the tests need"

export HOME="$scratch/home"
mkdir -p "$HOME"
build="$scratch/build"
export CMAKE_BUILD_PARALLEL_LEVEL
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
cmake -S . -B "$build" >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log" >&2; fail "configure failed"; }
cmake --build "$build" >"$scratch/build.log" 2>&1 ||
  { tail -n 40 "$scratch/build.log" >&2; fail "build failed"; }
cmake --install "$build" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "install failed"; }

prefix="$HOME/.local"
for piece in bin/torvelin bin/torvelin-start bin/DOOM2 bin/SERSETUP bin/IPXSETUP \
             share/torvelin/torvelin.bash share/torvelin/torvelin.zsh \
             share/torvelin/torvelin.fish share/torvelin/torvelin.sh \
             share/man/man1/torvelin.1 share/man/man1/torvelin-start.1 \
             share/man/de/man1/torvelin.1 share/man/de/man1/torvelin-start.1; do
  [ -e "$prefix/$piece" ] || fail "the install put no $piece into $prefix"
done
grep -q '^TORVELIN_TESTS:BOOL=OFF$' "$build/CMakeCache.txt" ||
  fail "the plain build builds the tests"
set +e
"$prefix/bin/torvelin-start" >"$scratch/usage" 2>&1
status=$?
set -e
[ $status -eq 2 ] ||
  fail "the installed torvelin-start does not run: status $status, $(cat "$scratch/usage")"
echo "Plain install: configured, built and installed without the test tools"
