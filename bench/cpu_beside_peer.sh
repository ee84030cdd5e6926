#!/bin/sh
# CPU of the game's title and of a stage in play beside a peer's menu and its play (LBreakout2,
# package lbreakout2), on a virtual desktop with a window manager, at 1024 x 768 and at 1920 x 1080
# (the game's picture letterboxed to 1440 x 1080). The programs take turns, A B A B, in one run, so
# all see the same machine; only the ratios mean anything on a shared machine. Play is driven by
# xdotool: a girl (or the peer's first game) picked, then the pointer swept over the field and
# clicked now and then. CPU is utime + stime of all the process's threads from /proc, sampled
# every second; the X server's CPU is taken over the same seconds. The peer's play counts only the
# seconds it is really in play: a second in which its window did not change (its "continue?"
# prompt, or a ball waiting on the paddle) is left out. At the end a table gives, for each screen
# size, program and screen, the median and range over the rounds.
#
#   bench/cpu_beside_peer.sh [GAME ...]    default: build/test/quobly (what scripts/test builds)
#   SECONDS_EACH=20 ROUNDS=3               length of one run, rounds
#   SCREENS="1024x768 1920x1080"           desktop sizes
#   SHOTS=dir                              a screenshot of each run's last moment there
# Needs xvfb, openbox, xdotool, x11-apps and imagemagick (for SHOTS) and lbreakout2.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "$QUOBLY_BENCH_SCREEN" ]; then
  [ $# -gt 0 ] || set -- "$ROOT/build/test/quobly"
  for game in "$@"; do [ -x "$game" ] || { echo "no game at $game" >&2; exit 1; }; done
  [ -x /usr/games/lbreakout2 ] || { echo "LBreakout2 is missing: apt-get install lbreakout2" >&2; exit 1; }
  for tool in openbox xdotool xvfb-run; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install openbox xdotool xvfb" >&2; exit 1; }
  done
  RESULTS=$(mktemp)
  trap 'rm -f "$RESULTS"' EXIT
  export QUOBLY_BENCH_RESULTS="$RESULTS"
  for screen in ${SCREENS:-1024x768 1920x1080}; do
    QUOBLY_BENCH_SCREEN=$screen xvfb-run -a -s "-screen 0 ${screen}x24 -br" "$0" "$@"
  done
  /usr/bin/python3 - "$RESULTS" <<'PY'
import collections, statistics, sys
rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    screen, name, cpu, xcpu, peak, kept = line.rstrip("\n").split("\t")
    rows[(screen, name)].append((float(cpu), float(xcpu), float(peak), int(kept)))
print()
print(f"{'screen':<10} {'what':<44} {'CPU-s/s median (range)':<26} {'X server':<8} {'peak MiB':>8} {'s kept':>6}")
for (screen, name), runs in rows.items():
    cpu = [r[0] for r in runs]
    print(f"{screen:<10} {name:<44} {statistics.median(cpu):.3f} ({min(cpu):.3f} to {max(cpu):.3f})"
          f"{'':<4} {statistics.median(r[1] for r in runs):.3f}    {max(r[2] for r in runs):8.1f} "
          f"{min(r[3] for r in runs):6d}")
PY
  exit 0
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
sleep 2  # a window opened before the window manager runs is never made full screen
# Focus follows the pointer: keep it over the middle, where every window opens.
xdotool mousemove $(( ${QUOBLY_BENCH_SCREEN%x*} / 2 )) $(( ${QUOBLY_BENCH_SCREEN#*x} / 2 ))

# Each game runs from a copy of its own, so its save file lands in the scratch folder.
i=0
for game in "$@"; do
  i=$((i + 1))
  mkdir -p "$WORK/game$i"
  cp "$game" "$WORK/game$i/quobly"
done

cat >"$WORK/measure.py" <<'PY'
import ctypes, os, signal, subprocess, sys, time
from pointer import click, xdotool  # bench/pointer.py

seconds, rounds, work, results = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
games = sys.argv[5:]
screen = os.environ["QUOBLY_BENCH_SCREEN"]
screen_w, screen_h = map(int, screen.split("x"))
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


def grab_rows(left, top, width, height, step):
    # Rows of the root window from top to top + height, step apart, as bytes.
    rows = []
    for y in range(top, top + height, step):
        image = x11.XGetImage(display, root, left, y, width, 1, 0xFFFFFFFF, 2)
        if not image:
            continue
        data = ctypes.c_void_p.from_address(image + 16).value
        rows.append(ctypes.string_at(data, width * 4))
        x11.XFree(ctypes.c_void_p(data))
        x11.XFree(ctypes.c_void_p(image))
    return b"".join(rows)


def screen_drawn():
    # The root is black (-br) and windows have no frames, so any other pixel is a program's picture.
    rows = grab_rows(0, 30, screen_w, screen_h - 30, 60)
    return any(rows[c::4].count(0) != len(rows) // 4 for c in range(3))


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


def x_server_pid():
    number = os.environ["DISPLAY"].split(":")[1].split(".")[0]
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    words = f.read().split(b"\0")
            except OSError:
                continue
            if words and os.path.basename(words[0]) == b"Xvfb" and f":{number}".encode() in words:
                return int(entry)
    return None


x_pid = x_server_pid()


def window_origin(name, width, height):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name, "getwindowgeometry", "--shell"],
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    if "X" in values:
        return int(values["X"]), int(values["Y"])
    return (screen_w - width) // 2, (screen_h - height) // 2  # where the window manager centres it


class QuoblyPlay:
    # Full screen: the 1024 x 768 picture scaled to the screen's height (or width), centred.
    scale = min(screen_w / 1024, screen_h / 768)
    left = (screen_w - int(1024 * scale)) // 2

    def start(self, pid):
        time.sleep(2)
        for _ in range(2):  # the first may only bring the focus; a second one in play only launches
            click(self.left + 160 * self.scale, 300 * self.scale)  # the first girl's selector
            time.sleep(1)

    def move(self, step):
        x = self.left + (20 + (step * 97) % 600) * self.scale
        if step % 10 == 0:
            click(x, 384 * self.scale)  # launches a held ball
        else:
            xdotool("mousemove", int(x), int(384 * self.scale))

    def in_play(self):
        return True  # the girl and the flowers move on every screen of ours


class PeerPlay:
    def start(self, pid):
        time.sleep(6)  # the menu comes up after its loading screen
        self.x, self.y = window_origin("LBreakout", 640, 480)
        click(self.x + 181, self.y + 270)  # Local Game
        time.sleep(1)
        click(self.x + 181, self.y + 279)  # Start Original Set
        time.sleep(2)
        self.last = None

    def move(self, step):
        x = self.x + 60 + (step * 97) % 520
        if step % 10 == 0:
            click(x, self.y + 440)
        else:
            xdotool("mousemove", x, self.y + 440)

    def in_play(self):
        # Its field above the paddle changes every second while a ball flies; at its prompt it stands still.
        now = grab_rows(self.x, self.y, 640, 400, 8)
        moved = self.last is not None and now != self.last
        self.last = now
        return moved


def run(name, command, env, play=None):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = None
    while first is None and time.monotonic() - start < seconds:
        if screen_drawn():
            first = time.monotonic() - start
        time.sleep(0.002)
    if play and first is not None:
        play.start(process.pid)
    # Per-second samples from here on; in play only the seconds really in play count.
    kept_cpu = kept_x = 0.0
    kept = total = step = 0
    if play:
        play.in_play()
    begun = time.monotonic()
    while time.monotonic() - begun < seconds:
        t0, c0, x0 = time.monotonic(), cpu_seconds(process.pid), cpu_seconds(x_pid) if x_pid else 0.0
        while time.monotonic() - t0 < 1.0:
            if play:
                play.move(step)
                step += 1
            time.sleep(0.2)
        t1, c1, x1 = time.monotonic(), cpu_seconds(process.pid), cpu_seconds(x_pid) if x_pid else 0.0
        total += 1
        if play is None or play.in_play():
            kept += 1
            kept_cpu += (c1 - c0) / (t1 - t0)
            kept_x += (x1 - x0) / (t1 - t0)
    peak = peak_mib(process.pid)
    if os.environ.get("SHOTS"):
        shot = os.path.join(os.environ["SHOTS"], "".join(c if c.isalnum() else "_" for c in f"{screen} {name}") + ".png")
        subprocess.run(f"xwd -root -silent | convert xwd:- {shot}", shell=True)
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    cpu, xcpu = (kept_cpu / kept, kept_x / kept) if kept else (float("nan"), float("nan"))
    shown = f"{first:.3f} s" if first is not None else "never"
    print(f"{screen:<10} {name:<44} {cpu:8.3f} CPU-s/s  X server {xcpu:6.3f}  {peak:6.1f} MiB peak  "
          f"{kept}/{total} s kept  first frame {shown}", flush=True)
    with open(results, "a") as f:
        f.write(f"{screen}\t{name}\t{cpu}\t{xcpu}\t{peak}\t{kept}\n")
    time.sleep(1)


base = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=work)
for key in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"):
    base.pop(key, None)
for round_number in range(rounds):
    for i, game in enumerate(games, 1):
        run(f"quobly title ({os.path.basename(game)})", [f"{work}/game{i}/quobly"], base)
    run("lbreakout2 (menu)", ["/usr/games/lbreakout2"], base)
    for i, game in enumerate(games, 1):
        run(f"quobly play ({os.path.basename(game)})", [f"{work}/game{i}/quobly"], base, QuoblyPlay())
    run("lbreakout2 (play)", ["/usr/games/lbreakout2"], base, PeerPlay())
PY

PYTHONPATH="$ROOT/bench" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$WORK/measure.py" "${SECONDS_EACH:-20}" "${ROUNDS:-3}" "$WORK" "$QUOBLY_BENCH_RESULTS" "$@"
