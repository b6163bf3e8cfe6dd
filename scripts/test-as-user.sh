#!/usr/bin/env bash
# The README's test command as a user who is not root, for CI: a user of its own (made when
# missing) runs scripts/test.sh in a copy of the tree with its own build directory. The packages
# must be installed already (by a run as root): the user cannot install them.
#   scripts/test-as-user.sh [USER]
set -euo pipefail
cd "$(dirname "$0")/.."
user=${1:-torvelin-tester}
if [ "$(id -u)" -ne 0 ]; then
  echo "test-as-user: makes a user and runs the tests as that one; as root, run: bash $0" >&2
  exit 1
fi
id -u "$user" >/dev/null 2>&1 || useradd --create-home --user-group --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
copy=$(runuser -u "$user" -- mktemp -d "${TMPDIR:-/tmp}/torvelin-as-user-XXXXXX")
trap 'rm -rf "$copy"' EXIT
# The tree's own files (committed or not, without build output), as the package build takes them.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -
else
  tar --exclude='./build*' --exclude=./.git -cf - .
fi | runuser -u "$user" -- tar -xf - -C "$copy"
echo "Running the tests as $user in $copy"
runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" TERM="${TERM:-xterm}" \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 bash "$copy/scripts/test.sh"
