# The pointer and keys of the X display the benchmarks run on, driven by xdotool.
import subprocess
import time


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def click(x, y):
    # Held for a few frames: a game that polls the button once a frame never sees a shorter click.
    xdotool("mousemove", int(x), int(y))
    time.sleep(0.1)
    xdotool("mousedown", 1)
    time.sleep(0.1)
    xdotool("mouseup", 1)
