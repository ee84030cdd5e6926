"""Records a PulseAudio sink's monitor while a command plays, for bench/sound_under_load.sh.

  sound_recording.py tune SINK COMMAND...     gaps: runs of exact zeros inside the tune
  sound_recording.py effects SINK COMMAND...  each effect's delay: COMMAND prints the monotonic
                                              time it started each one, one a line

parec reads the monitor in chunks of a few milliseconds, and each chunk is stamped with the
monotonic clock as it arrives. A frame can be heard no earlier than its chunk arrived, less the
frames after it in the chunk at the sink's rate; the smallest such offset over the whole recording
pins frame k to a + k / rate. An effect's delay is the time of its first non-zero frame on that
line less the time the command started it.
"""
import os
import re
import select
import statistics
import subprocess
import sys
import time

RATE = 44100
FRAME = 4  # stereo 16-bit
GAP_FRAMES = 32  # 0.7 ms of exact zeros: the tune has no zero frame at all


def record(sink, command):
    parec = subprocess.Popen(["parec", "-d", sink + ".monitor", "--raw", "--format=s16le", "--channels=2",
                              "--rate=%d" % RATE, "--latency-msec=5"], stdout=subprocess.PIPE)
    fd = parec.stdout.fileno()
    data = bytearray()
    stamps = []  # (arrival, frames so far)

    def read_for(seconds, until=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end and not (until and until()):
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                chunk = os.read(fd, 65536)
                if not chunk:
                    return
                now = time.monotonic()
                data.extend(chunk)
                stamps.append((now, len(data) // FRAME))

    read_for(30, lambda: len(data) > 0)
    read_for(0.5)
    player = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    lines = []
    while player.poll() is None:
        read_for(0.1)
    lines = player.stdout.read().split()
    read_for(0.5)
    parec.kill()
    parec.wait()
    if player.returncode != 0:
        sys.exit("the player failed: %s" % player.returncode)
    return bytes(data[: len(data) // FRAME * FRAME]), stamps, [float(x) for x in lines]


def nonzero_frames(data):
    first = next((i for i in range(0, len(data), FRAME) if data[i:i + FRAME] != b"\0\0\0\0"), None)
    last = next((i for i in range(len(data) - FRAME, -1, -FRAME) if data[i:i + FRAME] != b"\0\0\0\0"), None)
    return first, last


def gaps(data):
    first, last = nonzero_frames(data)
    if first is None:
        sys.exit("nothing was played")
    tune = data[first:last + FRAME]
    found = []
    for run in re.finditer(rb"\0{%d,}" % (GAP_FRAMES * FRAME), tune):
        start = -(-run.start() // FRAME) * FRAME
        frames = (run.end() - start) // FRAME
        if frames >= GAP_FRAMES:
            found.append(frames * 1000.0 / RATE)
    minutes = len(tune) / FRAME / RATE / 60
    longest = max(found) if found else 0
    print("%.1f min of tune: %d gaps (%.1f a minute), longest %.1f ms, %.1f ms in all"
          % (minutes, len(found), len(found) / minutes, longest, sum(found)))


def delays(data, stamps, starts):
    origin = min(arrival - frames / RATE for arrival, frames in stamps)
    found = []
    for start in starts:
        # A little before the start, for the stamps' error; the effect before has ended by then.
        frame = max(0, int((start - 0.01 - origin) * RATE))
        at = frame * FRAME
        while at < len(data) and data[at:at + FRAME] == b"\0\0\0\0":
            at += FRAME
        if at < len(data):
            found.append((origin + at / FRAME / RATE - start) * 1000)
    if not found:
        sys.exit("no effect was heard")
    print("%d effects: delay median %.1f ms, max %.1f ms, min %.1f ms"
          % (len(found), statistics.median(found), max(found), min(found)))


def main():
    mode, sink, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    data, stamps, starts = record(sink, command)
    if mode == "tune":
        gaps(data)
    else:
        delays(data, stamps, starts)


main()
