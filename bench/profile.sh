#!/bin/sh
# Where the game's CPU goes without a GPU: perf samples of the title and of a stage in play on a
# 1920 x 1080 virtual desktop with a window manager (the picture letterboxed to 1440 x 1080),
# then the top symbols of each (self time, all threads).
#
#   bench/profile.sh [GAME]        default: build/test/quobly (what scripts/test builds)
#   SECONDS_EACH=10 TOP=25         length of each recording, symbols listed
#   KEEP=dir                       keeps perf.data of each run there
# Needs xvfb, openbox, xdotool and linux-perf (apt-get install xvfb openbox xdotool linux-perf).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "$QUOBLY_PROFILE_INSIDE" ]; then
  [ $# -gt 0 ] || set -- "$ROOT/build/test/quobly"
  [ -x "$1" ] || { echo "no game at $1" >&2; exit 1; }
  for tool in perf openbox xdotool xvfb-run; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install linux-perf openbox xdotool xvfb)" >&2; exit 1; }
  done
  export QUOBLY_PROFILE_INSIDE=1
  exec xvfb-run -a -s '-screen 0 1920x1080x24 -br' "$0" "$@"
fi

GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
SECONDS_EACH=${SECONDS_EACH:-10}
TOP=${TOP:-25}
WORK=$(mktemp -d)
trap 'kill $WM 2>/dev/null; rm -rf "$WORK"' EXIT
openbox >/dev/null 2>&1 &
WM=$!
sleep 2  # a window opened before the window manager runs is never made full screen
xdotool mousemove 960 540

# A press held for a few frames, so a game that polls once a frame sees it.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

record() {
  what=$1
  mkdir -p "$WORK/$what"
  cp "$GAME" "$WORK/$what/quobly"
  # exec, so $! is the game itself and never another quobly running on the machine
  (cd "$WORK/$what" && HOME="$WORK/$what" SDL_AUDIODRIVER=dummy exec ./quobly >/dev/null 2>&1) &
  pid=$!
  sleep 3
  if [ "$what" = play ]; then
    # The first girl's selector (160, 300 of the 1024 x 768 picture, 1440 x 1080 at x 240); the
    # second click may only bring the focus. Then the pointer sweeps the field, launching the ball.
    click 465 422; sleep 1; click 465 422; sleep 1
    (i=0; while [ $i -lt $((SECONDS_EACH * 5)) ]; do
      x=$((240 + (20 + (i * 97) % 600) * 1440 / 1024))
      if [ $((i % 10)) -eq 0 ]; then click $x 540; else xdotool mousemove $x 540; fi
      sleep 0.2; i=$((i + 1))
    done) &
    mover=$!
  fi
  # The window's size says whether the picture really was scaled to the desktop.
  xdotool search --onlyvisible --name 'Quobly' getwindowgeometry 2>/dev/null | grep Geometry | sed "s/^ */== $what: window /"
  perf record -q -F 999 -g -p "$pid" -o "$WORK/$what.data" -- sleep "$SECONDS_EACH" >/dev/null 2>&1 || true
  [ "$what" = play ] && kill $mover 2>/dev/null
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "== $what: top symbols by self time (the program's threads; 0x... are SDL's, which has no symbols)"
  perf report -q -i "$WORK/$what.data" --no-children --sort symbol --percent-limit 0.5 -g none 2>/dev/null |
    grep -v '^$' | head -n "$TOP"
  [ -n "$KEEP" ] && mkdir -p "$KEEP" && cp "$WORK/$what.data" "$KEEP/$what.data"
  sleep 1
}

record title
record play
