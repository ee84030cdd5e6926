#!/bin/sh
# CPU and memory of the game's title and of a stage in play beside a peer's menu
# and its play (LBreakout2, package lbreakout2) on a 1920 x 1080 virtual desktop
# with a window manager, taken in turns in one run so both see the same machine.
# Play is driven by xdotool: a girl (or the peer's first game) picked, then the
# pointer swept over the field and clicked now and then. For each run it prints
# the CPU seconds per second (in play counted from the start of play), the peak
# resident memory and the time from start to the first presented frame (the
# first pixel of the window that is not black).
#
#   bench/cpu_beside_peer.sh [GAME ...]    default: build/dev/quobly
#   SECONDS_EACH=20 ROUNDS=2               length of one run, runs of each program
#   SHOTS=dir                              a screenshot of each run's last moment there
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "$QUOBLY_BENCH_INSIDE" ]; then
  [ $# -gt 0 ] || set -- "$ROOT/build/dev/quobly"
  for game in "$@"; do [ -x "$game" ] || { echo "no game at $game" >&2; exit 1; }; done
  [ -x /usr/games/lbreakout2 ] || { echo "LBreakout2 is missing: apt-get install lbreakout2" >&2; exit 1; }
  export QUOBLY_BENCH_INSIDE=1
  exec xvfb-run -a -s '-screen 0 1920x1080x24 -br' "$0" "$@"
fi

WORK=$(mktemp -d)
trap 'kill $WM 2>/dev/null; rm -rf "$WORK"' EXIT
# No window frames, so the only pixels that are not black are the programs' own.
cat >"$WORK/rc.xml" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications><application class="*"><decor>no</decor></application></applications>
</openbox_config>
XML
openbox --config-file "$WORK/rc.xml" >/dev/null 2>&1 &
WM=$!
sleep 1
# Focus follows the pointer: keep it over the middle, where every window opens.
xdotool mousemove 960 540

# Each game runs from a copy of its own, so its save file lands in the scratch folder.
i=0
for game in "$@"; do
  i=$((i + 1))
  mkdir -p "$WORK/game$i"
  cp "$game" "$WORK/game$i/quobly"
done

cat >"$WORK/measure.py" <<'PY'
import ctypes, os, signal, subprocess, sys, time

seconds, rounds, work = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
games = sys.argv[4:]
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]
handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(handler)
display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)
clock_ticks = os.sysconf("SC_CLK_TCK")


def screen_drawn():
    # A few rows across the screen; the root is black (-br) and windows have
    # no frames, so any other pixel is a program's picture.
    for y in range(30, 1080, 60):
        image = x11.XGetImage(display, root, 0, y, 1920, 1, 0xFFFFFFFF, 2)
        if not image:
            continue
        data = ctypes.c_void_p.from_address(image + 16).value
        row = ctypes.string_at(data, 1920 * 4)
        x11.XFree(ctypes.c_void_p(data))
        x11.XFree(ctypes.c_void_p(image))
        if any(row[c::4].count(0) != 1920 for c in range(3)):
            return True
    return False


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / clock_ticks


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def click(x, y):
    # Held for a few frames: a game that polls the button once a frame never sees a shorter click.
    xdotool("mousemove", int(x), int(y))
    time.sleep(0.1)
    xdotool("mousedown", 1)
    time.sleep(0.1)
    xdotool("mouseup", 1)


def window_origin(name, width, height):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name, "getwindowgeometry", "--shell"],
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    if "X" in values:
        return int(values["X"]), int(values["Y"])
    return (1920 - width) // 2, (1080 - height) // 2  # where the window manager centres it


class QuoblyPlay:
    # Full screen on 1920 x 1080: the 1024 x 768 picture is 1440 x 1080 at x 240.
    scale, left = 1080 / 768, 240

    def start(self, pid):
        time.sleep(2)
        for _ in range(2):  # the first may only bring the focus; a second one in play only launches
            click(self.left + 160 * self.scale, 300 * self.scale)  # the first girl's selector
            time.sleep(1)

    def move(self, step):
        x = self.left + (20 + (step * 97) % 600) * self.scale
        if step % 10 == 0:
            click(x, 540)  # launches a held ball
        else:
            xdotool("mousemove", int(x), 540)


class PeerPlay:
    def start(self, pid):
        time.sleep(6)  # the menu comes up after its loading screen
        self.x, self.y = window_origin("LBreakout", 640, 480)
        click(self.x + 181, self.y + 270)  # Local Game
        time.sleep(1)
        click(self.x + 181, self.y + 279)  # Start Original Set
        time.sleep(2)

    def move(self, step):
        x = self.x + 60 + (step * 97) % 520
        if step % 10 == 0:
            click(x, self.y + 440)
        else:
            xdotool("mousemove", x, self.y + 440)


def run(name, command, env, play=None):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = None
    while first is None and time.monotonic() - start < seconds:
        if screen_drawn():
            first = time.monotonic() - start
        time.sleep(0.002)
    # In play the measured time starts once the stage runs, and lasts as long as a whole menu run.
    measured_from, cpu_before, step = start, 0.0, 0
    if play and first is not None:
        play.start(process.pid)
        measured_from, cpu_before = time.monotonic(), cpu_seconds(process.pid)
    while time.monotonic() - measured_from < seconds:
        if play:
            play.move(step)
            step += 1
        time.sleep(0.2)
    cpu, peak = cpu_seconds(process.pid) - cpu_before, peak_mib(process.pid)
    elapsed = time.monotonic() - measured_from
    if os.environ.get("SHOTS"):
        shot = os.path.join(os.environ["SHOTS"], "".join(c if c.isalnum() else "_" for c in name) + ".png")
        subprocess.run(f"xwd -root -silent | convert xwd:- {shot}", shell=True)
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    shown = f"{first:.3f} s" if first is not None else "never"
    print(f"{name:<28} {cpu / elapsed:8.3f} CPU-s/s {peak:8.1f} MiB peak   first frame {shown}", flush=True)
    time.sleep(1)


base = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=work)
for key in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"):
    base.pop(key, None)
for round_number in range(rounds):
    for i, game in enumerate(games, 1):
        run(f"quobly title ({game})", [f"{work}/game{i}/quobly"], base)
    run("lbreakout2 (menu)", ["/usr/games/lbreakout2"], base)
    for i, game in enumerate(games, 1):
        run(f"quobly play ({game})", [f"{work}/game{i}/quobly"], base, QuoblyPlay())
    run("lbreakout2 (play)", ["/usr/games/lbreakout2"], base, PeerPlay())
PY

/usr/bin/python3 "$WORK/measure.py" "${SECONDS_EACH:-20}" "${ROUNDS:-2}" "$WORK" "$@"
