#!/usr/bin/env bash
# Builds the Debian package from the tree with Debian's own tools (dpkg-buildpackage and debhelper,
# from debian/) in build-package/, where it leaves one .deb, and checks it with lintian.
# With --check it then installs that file system-wide with apt-get, checks what it put where,
# runs the package's own tests against the installed package (autopkgtest, debian/tests) and
# purges it again. It refuses to when torvelin is installed already, so that it never takes away
# a package it did not put in place.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if $check && ! command -v sudo >/dev/null 2>&1; then
    echo "package: --check installs and purges the package; as root, run: bash $0 --check" >&2
    exit 1
  fi
  as_root=(sudo)
fi
packages=(build-essential cmake pkgconf libncurses-dev debhelper dpkg-dev fakeroot lintian
          bash-completion)
# autopkgtest and what debian/tests/control asks for, so a fresh machine runs them all.
$check && packages+=(man-db autopkgtest appstream desktop-file-utils chocolate-doom freedoom)
bash scripts/install-packages.sh --only "${packages[@]}"

fail() {
  echo "package: $*" >&2
  exit 1
}

# The package's version is the program's, the project version in CMakeLists.txt, with the Debian
# revision of debian/changelog.in; the package's changelog is made from that template.
upstream=$(sed -n 's/^project(torvelin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$upstream" ] || fail "CMakeLists.txt names no project version"

# dpkg-buildpackage works in the source tree and leaves its results beside it: a copy of the
# tree's own files (committed or not, without build output) in build-package/ keeps both there.
out=build-package
rm -rf "$out"
source_dir="$out/torvelin-$upstream"
mkdir -p "$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$source_dir"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$source_dir"
fi
sed "s/@PROJECT_VERSION@/$upstream/g" debian/changelog.in >"$source_dir/debian/changelog"
rm "$source_dir/debian/changelog.in"
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "${version%-*}" = "$upstream" ] || fail "the changelog made is at $version, not at $upstream"
echo "Building the package in $out (log: $out/build.log)"
if ! (cd "$source_dir" && dpkg-buildpackage -b -us -uc -Jauto) >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log" >&2
  fail "dpkg-buildpackage failed; the whole log is $out/build.log"
fi
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out, found: ${debs[*]}"
deb=$(realpath "${debs[0]}")
# Every report, down to the pedantic ones; debian/torvelin.lintian-overrides gives the reason for
# each one taken back.
lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" ||
  fail "lintian reports something for $deb"
echo "Package: $deb (lintian -I --pedantic: nothing)"
$check || exit 0

# The relations the package promises its users.
recommends=$(dpkg-deb -f "$deb" Recommends)
suggests=$(dpkg-deb -f "$deb" Suggests)
[ "$recommends" = "chocolate-doom | crispy-doom | dsda-doom | woof-doom, freedoom" ] ||
  fail "Recommends is '$recommends'"
[ "$suggests" = "dosbox" ] || fail "Suggests is '$suggests'"

# installed, config-files, ...; empty when dpkg never knew the package.
state() { dpkg-query -W -f='${db:Status-Status}' torvelin 2>/dev/null || true; }
case $(state) in
  "" | not-installed) ;;
  *) fail "torvelin is on this system already ($(state)); the check installs and purges its own" ;;
esac
scratch=$(mktemp -d)
cleanup() {
  case $(state) in
    "" | not-installed) ;;
    *) "${as_root[@]}" dpkg --purge torvelin >/dev/null 2>&1 || true ;;
  esac
  rm -rf "$scratch"
}
trap cleanup EXIT

# Recommends not pulled in: the check leaves the system as it found it.
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get install failed"; }
# The post-install says nothing unasked: after dpkg's "Setting up torvelin" only its own next
# step.
if awk '/^Setting up torvelin /{after = 1; next}
         after && /^(Setting up|Processing triggers) /{after = 0}
         after {bad = 1}
         END {exit !bad}' "$scratch/apt.log"; then
  cat "$scratch/apt.log" >&2
  fail "the package's post-install printed something"
fi

dpkg -L torvelin >"$scratch/listed"
pages=(torvelin torvelin-start DOOM2 SERSETUP IPXSETUP)
expected=(/usr/games/torvelin /usr/games/torvelin-start /usr/games/DOOM2 /usr/games/SERSETUP
          /usr/games/IPXSETUP /usr/share/torvelin/torvelin.bash /usr/share/torvelin/torvelin.zsh
          /usr/share/torvelin/torvelin.fish /usr/share/torvelin/torvelin.sh
          /usr/share/doc/torvelin/copyright /usr/share/doc/torvelin/changelog.Debian.gz
          /usr/share/applications/example.torvelin.torvelin.desktop
          /usr/share/icons/hicolor/scalable/apps/example.torvelin.torvelin.svg
          /usr/share/metainfo/example.torvelin.torvelin.metainfo.xml
          /usr/share/bash-completion/completions/torvelin-start)
for page in "${pages[@]}"; do
  expected+=("/usr/share/man/man6/$page.6.gz" "/usr/share/man/de/man6/$page.6.gz")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$scratch/listed" || fail "dpkg -L torvelin does not list $path"
  [ -e "$path" ] || fail "$path is listed but not on the disk"
done
for link in DOOM2 SERSETUP IPXSETUP; do
  [ "$(readlink "/usr/games/$link")" = "torvelin-start" ] ||
    fail "/usr/games/$link points at '$(readlink "/usr/games/$link")', not at torvelin-start"
done
# man finds each page in its language; the game start's other names show its page.
for language in C de; do
  tree=/usr/share/man/man6
  [ "$language" = de ] && tree=/usr/share/man/de/man6
  for page in "${pages[@]}"; do
    target=$page
    case $page in DOOM2 | SERSETUP | IPXSETUP) target=torvelin-start ;; esac
    found=$(env -u MANPATH man -L "$language" -w "$page")
    [ "$found" = "$tree/$target.6.gz" ] || fail "man -L $language -w $page finds '$found'"
  done
done

# The installed torvelin's configuration block is whole (its first start is debian/tests'). A
# game directory answered goes into the user's own copy of the program, and the installed files
# stay as dpkg put them.
tool=$(find "$source_dir" -name torvelin_config_block -type f -perm -u+x | head -n 1)
[ -n "$tool" ] || fail "the package build has no torvelin_config_block"
"$tool" check /usr/games/torvelin || fail "the installed torvelin's configuration block is broken"
mkdir "$scratch/home" "$scratch/doom2"
for file in DOOM2.EXE DOOM2.WAD IPXSETUP.EXE SERSETUP.EXE DEFAULT.CFG SETUP.EXE MODEM.NUM \
            MODEM.STR MODEM.CFG; do
  : >"$scratch/doom2/$file"
done
copy="$scratch/home/.local/share/torvelin/torvelin-$upstream"
mkfifo "$scratch/keys"
(cd "$scratch" && TERM=xterm HOME="$scratch/home" exec env -u XDG_DATA_HOME script -qfec \
   "stty rows 25 cols 80; exec /usr/games/torvelin" "$scratch/screen" <"$scratch/keys" \
   >/dev/null 2>&1) &
session=$!
exec 3>"$scratch/keys"
asked=false
for _ in $(seq 200); do
  if grep -q "Bitte geben Sie das DOOM2-Verzeichnis ein" "$scratch/screen" 2>/dev/null; then
    asked=true
    break
  fi
  sleep 0.1
done
# The program ends by itself after the answer (its restart is left for a shell there is none
# of): a write to the keys then finds no reader, which must not end this script.
trap '' PIPE
$asked && printf '%s\r' "$scratch/doom2" >&3
for _ in $(seq 100); do
  [ -f "$copy" ] && grep -q "wird eingetragen" "$scratch/screen" && break
  sleep 0.1
done
printf '\003' >&3 2>/dev/null || true
for _ in $(seq 100); do
  kill -0 "$session" 2>/dev/null || break
  sleep 0.1
done
kill "$session" 2>/dev/null || true
exec 3>&-
wait "$session" 2>/dev/null || true
if ! $asked; then
  cat -v "$scratch/screen" >&2
  fail "the installed torvelin did not ask for the game directory"
fi
if grep -q "TORVELIN.EXE" "$scratch/screen"; then
  fail "the installed torvelin does not know /usr/games as its own directory"
fi
[ -f "$copy" ] || fail "the game directory answered made no copy $copy"
"$tool" check "$copy" || fail "the user's copy $copy has a broken configuration block"
grep -qF "$scratch/doom2/" "$copy" || fail "the user's copy $copy does not hold the game directory"
verified=$(dpkg --verify torvelin 2>&1) || true
[ -z "$verified" ] || fail "dpkg --verify torvelin after a user's change: $verified"
set +e
(cd "$scratch" && /usr/games/torvelin-start >"$scratch/usage" 2>&1)
status=$?
set -e
[ $status -eq 2 ] && grep -q "torvelin-start" "$scratch/usage" ||
  fail "torvelin-start without arguments: status $status, '$(cat "$scratch/usage")'"

# The package's own tests (debian/tests) on this machine (autopkgtest's null runner), against the
# package just installed: the first question in a pseudo-terminal, a game directory prepared and
# played headless, the completion, the menu entry and the AppStream metadata. Without built
# binaries it takes the installed torvelin as it is, and sets up no package source of its own.
"${as_root[@]}" autopkgtest --no-built-binaries "$source_dir" -- null \
  >"$scratch/autopkgtest.log" 2>&1 ||
  { cat "$scratch/autopkgtest.log" >&2; fail "autopkgtest failed"; }
sed -n '/ summary$/,$p' "$scratch/autopkgtest.log" | grep -E '^[^ ]+ +(PASS|SKIP|FAIL)'

# The purge leaves none of the package's files or folders.
"${as_root[@]}" dpkg --purge torvelin >/dev/null
while IFS= read -r path; do
  # Folders others share stay; the package's own go with it.
  case $path in
    /usr/share/torvelin | /usr/share/doc/torvelin) ;;
    *) [ -d "$path" ] && continue ;;
  esac
  if [ -e "$path" ] || [ -L "$path" ]; then fail "dpkg --purge left $path"; fi
done <"$scratch/listed"
echo "Package check: installed, listed, run and purged without a trace"
