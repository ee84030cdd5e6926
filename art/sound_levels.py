#!/usr/bin/python3
"""Print the loudness of every sound in sounds/: peak and RMS in dBFS, the loudest 100 ms, the peak
at volume 10 and 2 as the game plays it (effects at full gain, music at 0.8), the jump where a tune
loops, and the peak of the worst mix: a tune with every effect started together at volume 10."""
import os
import sys
import wave

import numpy as np

ART = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(ART)
sys.path.insert(0, ART)
from forms import SOUNDS  # noqa: E402


def read(path):
    with wave.open(os.path.join(ROOT, path)) as w:
        ch, rate = w.getnchannels(), w.getframerate()
        x = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768
    x = x.reshape(-1, ch)
    if ch == 1:
        x = np.repeat(x, 2, axis=1)
    if rate != 44100:  # to the device rate, as the mixer does
        t = np.arange(int(len(x) * 44100 / rate)) * rate / 44100
        x = np.stack([np.interp(t, np.arange(len(x)), x[:, c]) for c in (0, 1)], axis=1)
    return x


def db(v):
    return 20 * np.log10(max(v, 1e-9))


def main():
    music = [p for p in SOUNDS if SOUNDS[p][2] > 10]
    effects = [p for p in SOUNDS if p not in music]
    print("%-22s %7s %7s %9s %8s %8s %9s" % ("sound", "peak", "rms", "loud100ms", "vol10", "vol2", "seam/step"))
    clips = {}
    for path in effects + music:
        x = read(path)
        clips[path] = x
        gain = 0.8 if path in music else 1.0
        peak = np.abs(x).max()
        win = 4410
        energy = np.convolve((x ** 2).mean(axis=1), np.ones(win) / win, "valid")
        # the step across the loop's seam, against the largest step anywhere inside the tune
        steps = np.abs(np.diff(x, axis=0)).max()
        jump = np.abs(x[0] - x[-1]).max() / steps if path in music else float("nan")
        print("%-22s %7.1f %7.1f %9.1f %8.3f %8.3f %9.4f" % (
            path, db(peak), db(np.sqrt((x ** 2).mean())), db(np.sqrt(energy.max())), peak * gain, peak * gain * 0.2,
            jump))
    worst = (0.0, "")
    for i, a in enumerate(effects):
        for b in effects[i + 1:]:
            n = max(len(clips[a]), len(clips[b]))
            fx = np.zeros((n, 2))
            fx[:len(clips[a])] += clips[a]
            fx[:len(clips[b])] += clips[b]
            for m in music:
                tune = clips[m] * 0.8
                for start in range(0, len(tune) - n, 22050):
                    peak = np.abs(tune[start:start + n] + fx).max()
                    if peak > worst[0]:
                        worst = (peak, "%s + %s + %s" % (m, a, b))
    print("worst mix at volume 10, a tune and two effects started together: peak %.3f (%s)" % worst)


if __name__ == "__main__":
    main()
