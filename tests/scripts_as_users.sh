#!/bin/sh
# The set-up scripts as users run them, in fresh clones of this repository in a temporary folder:
# `sudo scripts/run` and `sudo scripts/test` in the invoker's own checkout stop before making
# anything; folders left by another user are all named in one line, with advice that never takes
# them over; a root login in a checkout root owns (CI) goes on. Also the README's command that
# removes the save file. Needs root, to make a second user's files; without it, it says so and
# exits 77 (skipped).
#   tests/scripts_as_users.sh
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# Should the owner check let `sudo scripts/test` through, that run starts this script again in its
# clone, which would start another, without end: the one started so fails instead.
if [ -n "${QUOBLY_SCRIPTS_AS_USERS:-}" ]; then
  echo "tests/scripts_as_users.sh: started again by a scripts/test it ran: the owner check let it go on" >&2
  exit 1
fi
export QUOBLY_SCRIPTS_AS_USERS=1
if [ "$(id -u)" -ne 0 ]; then
  echo "tests/scripts_as_users.sh: skipped: making another user's checkout needs root"
  exit 77
fi
command -v setpriv >/dev/null || { echo "setpriv is missing (apt-get install util-linux)" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
USER_ID=65534  # a user who is not root, and owns nothing else here
USER_NAME=$(id -un "$USER_ID")
FAILED=0
fail() { echo "FAIL $1" >&2; FAILED=1; }

# expect WHAT STATUS PATTERN COMMAND...: the command's status, and its standard error one line
# that matches the pattern; below it, scripts/test's verdict on a failure, kept in VERDICT.
expect() {
  what=$1 status=$2 pattern=$3
  shift 3
  set +e
  "$@" >"$WORK/out" 2>"$WORK/err"
  got=$?
  set -e
  VERDICT=$(sed -n '$s/^scripts\/test FAILED; what passed before: /&/p' "$WORK/err")
  [ -z "$VERDICT" ] || sed -i '$d' "$WORK/err"
  [ "$got" -eq "$status" ] || { fail "$what: status $got, not $status"; cat "$WORK/out" "$WORK/err" >&2; return; }
  if [ -n "$pattern" ]; then
    [ "$(wc -l <"$WORK/err")" -eq 1 ] || { fail "$what: not one line:"; cat "$WORK/err" >&2; return; }
    grep -q -- "$pattern" "$WORK/err" || { fail "$what: no \"$pattern\" in:"; cat "$WORK/err" >&2; return; }
  fi
  echo "ok $what"
}

# A fresh clone, with the scripts as they stand in this checkout.
clone() {
  git clone -q "$ROOT" "$1"
  cp "$ROOT"/scripts/* "$1/scripts/"
  cp "$ROOT/README.md" "$1/"
}
clone "$WORK/users"
chown -R "$USER_ID:$USER_ID" "$WORK/users"
as_user() { setpriv --reuid="$USER_ID" --regid="$USER_ID" --clear-groups env HOME="$WORK" "$@"; }

# sudo in the user's own checkout: one line, and nothing made. Should the check let it through,
# stand-ins for the installer and the build say so rather than install or build as root.
mkdir "$WORK/stubs"
for tool in apt-get cmake; do
  printf '#!/bin/sh\necho "%s ran" >>"%s/ran"\nexit 1\n' "$tool" "$WORK" >"$WORK/stubs/$tool"
  chmod +x "$WORK/stubs/$tool"
done
for script in run test; do
  rm -f "$WORK/ran"
  expect "sudo scripts/$script in $USER_NAME's checkout" 1 "run the scripts as yourself, without sudo" \
    env PATH="$WORK/stubs:$PATH" SUDO_USER="$USER_NAME" SUDO_UID="$USER_ID" "$WORK/users/scripts/$script"
  [ ! -e "$WORK/users/build" ] && [ ! -e "$WORK/users/game" ] && [ ! -e "$WORK/ran" ] ||
    fail "sudo scripts/$script went on: $(cat "$WORK/ran" 2>/dev/null)"
  [ "$script" = run ] || [ -n "$VERDICT" ] || fail "sudo scripts/test stopped without its verdict line"
done

# What an earlier sudo run left: both folders in one line, given back to the user.
mkdir -p "$WORK/users/build/release" "$WORK/users/game"
expect "$USER_NAME's run after a sudo run" 1 "build (root), game (root); give them back with \`sudo chown -R $USER_NAME build game\`" \
  as_user "$WORK/users/scripts/check_owner" build/release game
chown -R "$USER_ID:$USER_ID" "$WORK/users/build" "$WORK/users/game"
expect "$USER_NAME's run in folders given back" 0 "" as_user "$WORK/users/scripts/check_owner" build/release game

# Root in the user's checkout, logged in as root: advised to run as the user, never to take over.
expect "root's run in $USER_NAME's folders" 1 "build ($USER_NAME), game ($USER_NAME); run the scripts as that user" \
  env -u SUDO_USER -u SUDO_UID "$WORK/users/scripts/check_owner" build/release game
if grep -q "chown" "$WORK/err"; then fail "root is told to take $USER_NAME's folders: $(cat "$WORK/err")"; fi

# A root login in a checkout root owns goes on, and so does sudo there: the checkout is not the invoker's.
clone "$WORK/root"
expect "a root login in root's checkout" 0 "" env -u SUDO_USER -u SUDO_UID "$WORK/root/scripts/check_owner" build/test game
expect "sudo in root's checkout" 0 "" env SUDO_USER="$USER_NAME" SUDO_UID="$USER_ID" "$WORK/root/scripts/check_owner" build/test game

# The README's command that removes the save file does, and what it says keeps it keeps it.
mkdir -p "$WORK/root/game" "$WORK/root/build/release"
: >"$WORK/root/game/.000bin"
(cd "$WORK/root" && rm -rf build) && [ -e "$WORK/root/game/.000bin" ] || fail "rm -rf build took the save file"
(cd "$WORK/root" && git clean -xdf -q) && [ ! -e "$WORK/root/game" ] || fail "git clean -xdf left game/"
grep -q "\`git clean -xdf\`" "$WORK/root/README.md" || fail "the README no longer gives git clean -xdf: check this test"

[ "$FAILED" -eq 0 ] || exit 1
echo "the scripts as users run them: passed"
