#!/bin/sh
# The whole picture on a 1920 x 1080 X desktop, without a window manager (a kiosk, a bare xinit
# session) and with one (openbox): each time the window must cover the desktop, the picture show
# whole as the centred 1440 x 1080 letterbox between black bars, and clicks land on the title's
# buttons (VolumeUpButton, once held for a few frames and once as a bare click, then Escape: the
# stored volume goes from 2 to 6). Runs on an X display number of its own, in a temporary folder.
#
#   bench/bare_x_check.sh [GAME]   default: build/test/quobly (what scripts/test builds)
#   KEEP=dir                       keeps the screenshots there (bare.png, openbox.png, ...)
# Needs xvfb, openbox, xdotool, x11-utils, x11-apps, imagemagick and python3-pil.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$ROOT/build/test/quobly"
GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$GAME" ] || { echo "no game at $GAME" >&2; exit 1; }
for tool in Xvfb openbox xdotool xwininfo xprop xwd convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb openbox xdotool x11-utils x11-apps imagemagick)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "Pillow is missing (apt-get install python3-pil)" >&2; exit 1; }

WORK=$(mktemp -d)
XVFB="" WM="" PLAYING=""
trap 'for p in $PLAYING $WM $XVFB; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT
# The server picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB=$!
i=0
until [ -s "$WORK/display" ]; do
  i=$((i + 1)); [ $i -le 100 ] || { cat "$WORK/xvfb.log" >&2; exit 1; }; sleep 0.1
done
DISPLAY=:$(cat "$WORK/display")
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
echo "X display $DISPLAY, game $GAME"

# The title's VolumeUpButton (x 515 to 595, y 610 to 650 of the 1024 x 768 picture) on the desktop.
X=$((240 + 555 * 1440 / 1024)) Y=$((630 * 1080 / 768))
FAILED=0
fail() { echo "FAIL $1: $2"; FAILED=1; }

check() {
  mode=$1
  dir="$WORK/$mode"
  mkdir -p "$dir"
  cp "$GAME" "$dir/quobly"
  xdotool mousemove 960 300
  (cd "$dir" && HOME="$dir" SDL_AUDIODRIVER=dummy exec ./quobly >"$dir/log" 2>&1) &
  PLAYING=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Quobly 1.1' | head -n 1)
  [ -n "$window" ] || { fail "$mode" "no window"; cat "$dir/log"; return; }
  sleep 3  # the title's first frames
  # xdotool counts a frame's offset twice under openbox; xwininfo gives the true corner.
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
  echo "$mode: window $geometry"
  [ "$geometry" = "1920x1080+0+0" ] || fail "$mode" "the window is $geometry, not the desktop"
  xwd -root -silent | convert xwd:- "$dir/title.png"
  xdotool mousemove "$X" "$Y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
  xdotool click 1
  sleep 0.5
  xwd -root -silent | convert xwd:- "$dir/volume.png"
  xdotool keydown Escape
  sleep 0.1
  xdotool keyup Escape
  i=0
  while kill -0 "$PLAYING" 2>/dev/null; do
    i=$((i + 1)); [ $i -le 100 ] || { fail "$mode" "Escape did not end the game"; kill "$PLAYING"; break; }; sleep 0.1
  done
  wait "$PLAYING" 2>/dev/null || true
  PLAYING=""
  volume=$(od -An -t d4 -j 1220 -N 4 "$dir/.000bin" 2>/dev/null | tr -d ' ')
  echo "$mode: stored volume ${volume:-none}"
  [ "$volume" = 6 ] || fail "$mode" "two clicks on the volume button stored volume ${volume:-none}, not 6"
  # Black bars left and right of x 240 and 1680, and a picture that reaches every edge of the box.
  /usr/bin/python3 - "$dir/title.png" "$mode" <<'EOF' || FAILED=1
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
w, h = shot.size
px = shot.load()
def lit(x, y):
    return px[x, y] != (0, 0, 0)
bars = sum(lit(x, y) for y in range(0, h, 4) for x in list(range(0, 240)) + list(range(1680, w)))
dark_columns = [x for x in range(240, 1680) if not any(lit(x, y) for y in range(0, h, 2))]
dark_rows = [y for y in range(0, h) if not any(lit(x, y) for x in range(240, 1680, 2))]
print(f"{sys.argv[2]}: {bars} lit samples in the bars, {len(dark_columns)} dark columns and {len(dark_rows)} dark rows in the box")
if bars or dark_columns or dark_rows:
    print(f"FAIL {sys.argv[2]}: the picture is not the whole 1440 x 1080 box at x 240")
    sys.exit(1)
EOF
  if [ -n "$KEEP" ]; then
    mkdir -p "$KEEP"
    cp "$dir/title.png" "$KEEP/$mode.png"
    cp "$dir/volume.png" "$KEEP/$mode-volume.png"
  fi
}

check bare

openbox >/dev/null 2>&1 &
WM=$!
# A window opened before the manager is ready is never made full screen.
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  i=$((i + 1)); [ $i -le 100 ] || { echo "openbox did not start" >&2; exit 1; }; sleep 0.1
done
sleep 1
check openbox

[ $FAILED = 0 ] && echo "the whole picture, and clicks on it, with and without a window manager"
exit $FAILED
