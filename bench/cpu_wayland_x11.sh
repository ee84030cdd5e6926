#!/bin/sh
# CPU of the game on native Wayland without a GPU beside the same game on X11, on one virtual X
# server with no GPU: the X11 game draws its frame in memory onto the window surface; the Wayland
# game (weston on pixman, in a window of the same X server, filling it) draws the same frame and
# sends it through a texture of the picture's size that SDL's renderer scales on Mesa's llvmpipe.
# The title, then a stage in play (a girl picked, the pointer swept over the field and clicked now
# and then by xdotool; both windows fill the screen, so the same points land on the same buttons).
# The two paths take turns, A B A B, in one run. CPU is utime + stime of all the game's threads
# from /proc, sampled each second; the display's CPU over the same seconds is the X server's, and
# for Wayland weston's too. Then the frames a second the Wayland game shows (from libwayland's log
# of its requests, in runs of their own), and at the end a table gives, for each path and screen,
# the median and range over the rounds.
#
#   bench/cpu_wayland_x11.sh [GAME]    default: build/test/quobly (what scripts/test builds)
#   SECONDS_EACH=20 ROUNDS=3           length of one run, rounds
#   SCREEN=1920x1080                   the virtual screen, and weston's output
# Needs xvfb, weston, xdotool and python3.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$ROOT/build/test/quobly"
[ -x "$1" ] || { echo "no game at $1" >&2; exit 1; }
for tool in Xvfb weston xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install xvfb weston xdotool" >&2; exit 1; }
done
SCREEN=${SCREEN:-1920x1080}

WORK=$(mktemp -d)
XVFB="" WESTON=""
trap 'for p in $WESTON $XVFB; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT TERM PIPE
mkdir -m 0700 "$WORK/run"
mkdir "$WORK/x11" "$WORK/wayland"
cp "$1" "$WORK/x11/quobly"
cp "$1" "$WORK/wayland/quobly"
Xvfb -displayfd 3 -screen 0 "${SCREEN}x24" -br -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB=$!
i=0
until [ -s "$WORK/display" ]; do
  i=$((i + 1)); [ $i -le 100 ] || { cat "$WORK/xvfb.log" >&2; exit 1; }; sleep 0.1
done
export DISPLAY=:$(cat "$WORK/display")
# Weston's window covers the screen; the X11 game's window, made later, lies over it.
XDG_RUNTIME_DIR="$WORK/run" weston --backend=x11-backend.so --use-pixman --socket=quobly-bench \
  --width="${SCREEN%x*}" --height="${SCREEN#*x}" --idle-time=0 >"$WORK/weston.log" 2>&1 &
WESTON=$!
i=0
until [ -S "$WORK/run/quobly-bench" ]; do
  i=$((i + 1)); [ $i -le 100 ] || { cat "$WORK/weston.log" >&2; exit 1; }; sleep 0.1
done
sleep 1  # its desktop shell

cat >"$WORK/measure.py" <<'PY'
import collections, os, signal, statistics, subprocess, sys, time
from pointer import click, xdotool  # bench/pointer.py

seconds, rounds, work, screen = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
x_pid, weston_pid = int(sys.argv[5]), int(sys.argv[6])
screen_w, screen_h = map(int, screen.split("x"))
clock_ticks = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    # The process's line counts all its threads, those ended too; weston's clients are its own.
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / clock_ticks


# Full screen: the 1024 x 768 picture scaled to the screen's height (or width), centred.
scale = min(screen_w / 1024, screen_h / 768)
left = (screen_w - int(1024 * scale)) // 2


def start_play():
    for _ in range(2):  # the first may only bring the focus; a second one in play only launches
        click(left + 160 * scale, 300 * scale)  # the first girl's selector
        time.sleep(1)


def move(step):
    x = left + (20 + (step * 97) % 600) * scale
    if step % 10 == 0:
        click(x, 384 * scale)  # launches a held ball
    else:
        xdotool("mousemove", int(x), int(384 * scale))


environments = {
    "x11": dict(os.environ, SDL_VIDEODRIVER="x11"),
    "wayland": dict(os.environ, SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY="quobly-bench",
                    XDG_RUNTIME_DIR=f"{work}/run"),
}
environments["wayland"].pop("DISPLAY")
results = {}


def run(path, what):
    env = dict(environments[path], SDL_AUDIODRIVER="dummy", HOME=f"{work}/{path}")
    env.pop("SDL_RENDER_DRIVER", None)
    xdotool("mousemove", screen_w // 2, screen_h // 2)
    process = subprocess.Popen(["./quobly"], env=env, cwd=f"{work}/{path}", stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(3)  # the window, its first frames and (on Wayland) weston's configure
    if what == "play":
        start_play()
    game = display = 0.0
    step = 0
    begun = time.monotonic()
    while time.monotonic() - begun < seconds:
        t0 = time.monotonic()
        c0, x0 = cpu_seconds(process.pid), cpu_seconds(x_pid)
        w0 = cpu_seconds(weston_pid) if path == "wayland" else 0.0
        while time.monotonic() - t0 < 1.0:
            if what == "play":
                move(step)
                step += 1
            time.sleep(0.2)
        t1 = time.monotonic()
        game += (cpu_seconds(process.pid) - c0) / (t1 - t0)
        display += (cpu_seconds(x_pid) - x0 + (cpu_seconds(weston_pid) - w0 if path == "wayland" else 0.0)) / (t1 - t0)
    samples = int(seconds)
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        status = process.wait()
    cpu, shown = game / samples, display / samples
    print(f"{screen:<10} {path:<8} {what:<6} {cpu:6.3f} CPU-s/s  display {shown:6.3f}  exit {status}", flush=True)
    results.setdefault((path, what), []).append((cpu, shown))
    time.sleep(1)


for _ in range(rounds):
    for what in ("title", "play"):
        for path in ("x11", "wayland"):
            run(path, what)

# Frames a second on Wayland, apart from the CPU rounds: each frame the game shows commits its
# window's surface, which libwayland's own log (WAYLAND_DEBUG) lists with a time in milliseconds.
def frames_per_second(what):
    env = dict(environments["wayland"], SDL_AUDIODRIVER="dummy", HOME=f"{work}/wayland", WAYLAND_DEBUG="client")
    env.pop("SDL_RENDER_DRIVER", None)
    xdotool("mousemove", screen_w // 2, screen_h // 2)
    with open(f"{work}/wayland.log", "w") as log:
        process = subprocess.Popen(["./quobly"], env=env, cwd=f"{work}/wayland", stdout=subprocess.DEVNULL, stderr=log)
        time.sleep(3)
        if what == "play":
            start_play()
        begun = time.monotonic()
        step = 0
        while time.monotonic() - begun < seconds:
            if what == "play":
                move(step)
                step += 1
            time.sleep(0.2)
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=5)
    commits = collections.defaultdict(list)
    for line in open(f"{work}/wayland.log", errors="replace"):
        if ".commit()" in line and line.startswith("["):
            commits[line.split("->")[1].split(".")[0].strip()].append(float(line[1:line.index("]")]) / 1000)
    times = max(commits.values(), key=len)  # the window's surface; the pointer's commits seldom
    last = times[-1] - 1.0  # not the way out
    first = last - seconds + 1.0
    shown = sum(first <= t < last for t in times) / (last - first)
    print(f"{screen:<10} wayland  {what:<6} {shown:.1f} frames a second shown", flush=True)
    time.sleep(1)


for what in ("title", "play"):
    frames_per_second(what)

print()
print(f"{'screen':<10} {'path':<8} {'what':<6} {'CPU-s/s median (range)':<26} {'display (X server, weston)':<26}")
for (path, what), runs in results.items():
    cpu = [r[0] for r in runs]
    shown = [r[1] for r in runs]
    print(f"{screen:<10} {path:<8} {what:<6} {statistics.median(cpu):.3f} ({min(cpu):.3f} to {max(cpu):.3f})"
          f"{'':<4} {statistics.median(shown):.3f} ({min(shown):.3f} to {max(shown):.3f})")
PY

PYTHONPATH="$ROOT/bench" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$WORK/measure.py" "${SECONDS_EACH:-20}" "${ROUNDS:-3}" "$WORK" "$SCREEN" "$XVFB" "$WESTON"
