#!/usr/bin/python3
"""Synthesize every sound of the game into sounds/: six short effects and six
looping chiptune tunes. Tunes are rendered into a ring buffer exactly one loop
long, so a note that runs past the end continues at the start and the loop has
no seam. Everything is deterministic (fixed seeds)."""
import os
import sys
import wave

import numpy as np

ART = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(ART)
sys.path.insert(0, ART)
from forms import SOUNDS  # noqa: E402


def write_wav(path, data, rate):
    """data: float array, shape (n,) or (n, channels), values within -1..1."""
    if data.ndim == 1:
        data = data[:, None]
    pcm = np.clip(np.round(data * 32767), -32768, 32767).astype("<i2")
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with wave.open(full, "wb") as w:
        w.setnchannels(data.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


# Loudness of each sound as written: the RMS of its loudest 100 ms and the highest peak. The effects
# sit a little above the music (which the game plays at 0.8 of the effects' gain), the extra life above
# them all; a tune and two effects at volume 10 stay below full scale.
LEVELS = {  # path: (rms of the loudest 100 ms, peak)
    "sounds/bubblehit.wav": (0.13, 0.30),
    "sounds/bound1.wav": (0.13, 0.30),
    "sounds/bound2.wav": (0.12, 0.28),
    "sounds/bubblepan1.wav": (0.15, 0.32),
    "sounds/cwack.wav": (0.13, 0.30),
    "sounds/SE-Extend.wav": (0.22, 0.40),
}
MUSIC_LEVEL = (0.11, 0.34)


def master(x, rms, peak):
    """Scale the loudest 100 ms to the RMS, then round off any peak above the ceiling smoothly
    instead of cutting it."""
    rate = 44100 if len(x) in (44100, 40 * 44100) else 22050
    power = x ** 2 if x.ndim == 1 else (x ** 2).mean(axis=1)
    win = rate // 10
    loudest = np.sqrt(np.convolve(power, np.ones(win) / win, "valid").max())
    x = x * (rms / loudest)
    knee = 0.7 * peak
    over = np.abs(x) > knee
    x[over] = np.sign(x[over]) * (knee + (peak - knee) * np.tanh((np.abs(x[over]) - knee) / (peak - knee)))
    return x


def frames_of(path):
    ch, rate, sec = SOUNDS[path]
    return ch, rate, int(round(sec * rate))


def env(n, rate, attack=0.004, release=0.03, decay=None, sustain=1.0):
    """Attack, optional exponential decay toward sustain, and a release that ends at exactly 0."""
    t = np.arange(n) / rate
    e = np.ones(n)
    a = max(1, int(attack * rate))
    e[:a] = np.linspace(0, 1, a, endpoint=False)
    if decay:
        e[a:] = sustain + (1 - sustain) * np.exp(-(t[a:] - t[a]) / decay)
    r = min(n, max(2, int(release * rate)))
    e[n - r:] *= np.linspace(1, 0, r)
    return e


def osc(freq, n, rate, shape="square", duty=0.5, phase=0.0):
    """Band-limited oscillator by additive harmonics below the Nyquist frequency.
    freq may be an array (a glide)."""
    freq = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    ph = 2 * np.pi * (np.cumsum(freq) / rate) + phase
    top = float(freq.max())
    kmax = max(1, int((rate / 2 * 0.9) // max(top, 1)))
    out = np.zeros(n)
    if shape == "sine":
        return np.sin(ph)
    for k in range(1, kmax + 1):
        if shape == "square":
            if duty == 0.5:
                if k % 2:
                    out += np.sin(k * ph) / k
            else:  # pulse: harmonic k of a pulse of the given duty
                out += (np.sin(np.pi * k * duty) / k) * np.cos(k * ph - np.pi * k * duty)
        elif shape == "triangle":
            if k % 2:
                out += ((-1) ** ((k - 1) // 2)) * np.sin(k * ph) / (k * k)
        elif shape == "saw":
            out += np.sin(k * ph) / k
    scale = {"square": 4 / np.pi if duty == 0.5 else 2.0, "triangle": 8 / np.pi ** 2, "saw": 2 / np.pi}[shape]
    return out * scale * (0.5 if shape == "square" and duty != 0.5 else 1.0)


def lowpass(x, cutoff, rate):
    a = np.exp(-2 * np.pi * cutoff / rate)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


# ---------------------------------------------------------------- effects

def effects():
    rng = np.random.default_rng(7)

    # bubble hit: a round, watery blip that falls in pitch
    path = "sounds/bubblehit.wav"
    ch, rate, n = frames_of(path)
    m = int(0.32 * rate)
    f = 1100 * np.exp(-np.arange(m) / rate * 7) + 420
    s = osc(f, m, rate, "sine") * env(m, rate, 0.002, 0.05, decay=0.09, sustain=0.0)
    s += 0.35 * osc(f * 2.01, m, rate, "sine") * env(m, rate, 0.002, 0.02, decay=0.03, sustain=0.0)
    out = np.zeros((n, 2))
    out[:m, 0] = s
    d = int(0.004 * rate)  # a few milliseconds between the sides widens it
    out[d:m + d, 1] = s[: min(m, n - d)]
    write_wav(path, master(out, *LEVELS[path]), rate)

    # two paddle/wall bounces: short bright boings a fifth apart
    for path, base, shape in (("sounds/bound1.wav", 620, "triangle"), ("sounds/bound2.wav", 930, "square")):
        ch, rate, n = frames_of(path)
        m = int(0.18 * rate)
        f = base * (1 + 0.5 * np.exp(-np.arange(m) / rate * 60))
        s = osc(f, m, rate, shape) * env(m, rate, 0.001, 0.04, decay=0.05, sustain=0.0)
        if shape == "square":
            s = lowpass(s, 3500, rate)
        out = np.zeros(n)
        out[:m] = s * env(m, rate, 0.001, 0.01)
        write_wav(path, master(out, *LEVELS[path]), rate)

    # pop: a burst of filtered noise with a quick upward chirp
    path = "sounds/bubblepan1.wav"
    ch, rate, n = frames_of(path)
    m = int(0.22 * rate)
    noise = rng.standard_normal(m)
    noise = noise - lowpass(noise, 900, rate)
    noise = lowpass(noise, 6000, rate)
    s = noise * env(m, rate, 0.001, 0.03, decay=0.025, sustain=0.0)
    c = int(0.12 * rate)
    chirp = osc(np.linspace(700, 1900, c), c, rate, "sine") * env(c, rate, 0.001, 0.04, decay=0.04, sustain=0.0)
    s[:c] += 0.6 * chirp
    out = np.zeros(n)
    out[:m] = s
    write_wav(path, master(out, *LEVELS[path]), rate)

    # duck: a nasal "quack", a buzzy tone through two vowel-like resonances, pitch falling
    path = "sounds/cwack.wav"
    ch, rate, n = frames_of(path)
    m = n - int(0.01 * rate)
    t = np.arange(m) / rate
    f = 420 - 160 * t / t[-1]
    buzz = osc(f, m, rate, "saw")
    formant = np.zeros(m)
    for fc, bw, g in ((900, 0.92, 1.0), (1500, 0.9, 0.6)):
        # two-pole resonator
        r = bw
        th = 2 * np.pi * fc / rate
        y1 = y2 = 0.0
        y = np.empty(m)
        for i, v in enumerate(buzz):
            y0 = v + 2 * r * np.cos(th) * y1 - r * r * y2
            y[i] = y0
            y2, y1 = y1, y0
        formant += g * y / np.abs(y).max()
    s = formant * env(m, rate, 0.006, 0.05, decay=0.09, sustain=0.3)
    out = np.zeros((n, 2))
    out[:m, 0] = s
    out[:m, 1] = s
    write_wav(path, master(out, *LEVELS[path]), rate)

    # extra life: a rising arpeggio and a bright held chord
    path = "sounds/SE-Extend.wav"
    ch, rate, n = frames_of(path)
    out = np.zeros((n, 2))
    notes = [72, 76, 79, 84, 88]
    step = int(0.085 * rate)
    for i, note in enumerate(notes):
        m = int(0.3 * rate) if i < len(notes) - 1 else n - i * step - int(0.02 * rate)
        s = osc(midi(note), m, rate, "square", 0.25) * env(m, rate, 0.003, 0.12 if i == 4 else 0.05,
                                                          decay=0.5 if i == 4 else 0.08, sustain=0.15)
        s += 0.5 * osc(midi(note) * 2, m, rate, "triangle") * env(m, rate, 0.003, 0.05, decay=0.15, sustain=0.0)
        p = 0.3 + 0.4 * (i % 2)
        out[i * step:i * step + m, 0] += s * (1 - p)
        out[i * step:i * step + m, 1] += s * p
    m = n - 4 * step - int(0.02 * rate)
    for note in (72, 76, 79):
        s = 0.35 * osc(midi(note), m, rate, "triangle") * env(m, rate, 0.01, 0.6)
        out[4 * step:4 * step + m] += s[:, None]
    # two bell-like pings over the held chord, so an extra life rings out above the play
    for i, note in enumerate((96, 100)):
        at = 5 * step + i * int(0.12 * rate)
        m = n - at - int(0.02 * rate)
        s = 0.3 * osc(midi(note), m, rate, "sine") * env(m, rate, 0.002, 0.2, decay=0.18, sustain=0.0)
        s += 0.12 * osc(midi(note) * 2.76, m, rate, "sine") * env(m, rate, 0.002, 0.1, decay=0.06, sustain=0.0)
        out[at:at + m, 0] += s * (0.35 + 0.3 * i)
        out[at:at + m, 1] += s * (0.65 - 0.3 * i)
    write_wav(path, master(out, *LEVELS[path]), rate)


# ---------------------------------------------------------------- tunes

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10]}


class Ring:
    """A stereo buffer one loop long; everything added wraps around its end."""

    def __init__(self, n, rate):
        self.n, self.rate = n, rate
        self.buf = np.zeros((n, 2))

    def add(self, start, sig, pan=0.5, gain=1.0):
        idx = (int(round(start)) + np.arange(len(sig))) % self.n
        np.add.at(self.buf[:, 0], idx, sig * gain * np.sqrt(1 - pan))
        np.add.at(self.buf[:, 1], idx, sig * gain * np.sqrt(pan))


def tone(freq, dur, rate, shape, duty=0.5, decay=None, sustain=1.0, vib=0.0):
    n = max(8, int(dur * rate))
    f = freq
    if vib:
        t = np.arange(n) / rate
        f = freq * (1 + vib * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.15, 0, 1))
    return osc(f, n, rate, shape, duty) * env(n, rate, 0.004, min(0.04, dur / 3), decay=decay, sustain=sustain)


def drum(kind, rate, rng):
    if kind == "k":
        n = int(0.16 * rate)
        f = 50 + 110 * np.exp(-np.arange(n) / rate * 35)
        return osc(f, n, rate, "sine") * env(n, rate, 0.001, 0.03, decay=0.06, sustain=0.0)
    if kind == "s":
        n = int(0.13 * rate)
        noise = rng.standard_normal(n)
        noise = noise - lowpass(noise, 1200, rate)
        s = 0.7 * noise * env(n, rate, 0.001, 0.03, decay=0.04, sustain=0.0)
        return s + 0.5 * osc(190, n, rate, "triangle") * env(n, rate, 0.001, 0.02, decay=0.03, sustain=0.0)
    n = int(0.035 * rate)  # hat
    noise = rng.standard_normal(n)
    noise = noise - lowpass(noise, 6000, rate)
    return 0.5 * noise * env(n, rate, 0.0005, 0.015, decay=0.012, sustain=0.0)


def tune(path, root, mode, chords, seed, style):
    """chords: one scale degree (0-based) per bar; the tempo follows from fitting
    the bars into the loop. style picks the rhythm of each voice."""
    ch, rate, n = frames_of(path)
    bars = len(chords)
    beat = n / (bars * 4)  # samples per beat: the loop holds exactly the bars
    sec = beat / rate
    ring = Ring(n, rate)
    rng = np.random.default_rng(seed)
    drng = np.random.default_rng(seed + 1)
    scale = SCALES[mode]

    def degree(d, octave=0):
        return root + 12 * (octave + d // 7) + scale[d % 7]

    # melody motifs: two bars long, reused with variation so the tune has a shape
    rhythms = style["rhythms"]
    motif_cache = {}
    drums = {k: drum(k, rate, drng) for k in "ksh"}
    for bar, c in enumerate(chords):
        t0 = bar * 4 * beat
        triad = [c, c + 2, c + 4]
        # bass
        for i, (pos, length, which) in enumerate(style["bass"]):
            note = degree(triad[which] if which < 3 else c + 7, -2)
            ring.add(t0 + pos * beat, tone(midi(note), length * sec, rate, "triangle"), 0.5, 0.55)
        # chord pad / arpeggio
        if style.get("arp"):
            steps = int(4 / style["arp"])
            for i in range(steps):
                d = triad[i % 3] + (7 if (i // 3) % 2 else 0)
                ring.add(t0 + i * style["arp"] * beat,
                         tone(midi(degree(d, 0)), style["arp"] * sec * 0.9, rate, "square", 0.125, decay=0.08, sustain=0.3),
                         0.72, 0.16)
        else:
            for d in triad:
                for pos in (0, 2):
                    ring.add(t0 + pos * beat, tone(midi(degree(d, 0)), 1.8 * sec, rate, "square", 0.25, decay=0.3,
                                                   sustain=0.4), 0.7, 0.09)
        # melody
        key = (bar // 2) % 2, bar % 2
        if key not in motif_cache:
            r = rhythms[len(motif_cache) % len(rhythms)]
            motif_cache[key] = [(pos, length, int(rng.integers(-2, 3))) for pos, length in r]
        phrase_end = bar % 4 == 3
        for j, (pos, length, off) in enumerate(motif_cache[key]):
            strong = pos in (0, 2)
            d = triad[(j + bar) % 3] if strong else triad[0] + off + j % 2
            if phrase_end and j == len(motif_cache[key]) - 1:
                d = c
            note = degree(d, 1)
            ring.add(t0 + pos * beat, tone(midi(note), length * sec * 0.92, rate, "square", style["duty"],
                                           decay=0.25, sustain=0.55, vib=0.006), 0.35, 0.32)
            ring.add(t0 + (pos + 0.75) * beat, tone(midi(note), length * sec * 0.8, rate, "square", style["duty"],
                                                    decay=0.2, sustain=0.4), 0.8, 0.08)  # soft echo
        # drums
        for pos, k in style["drums"]:
            ring.add(t0 + pos * beat, drums[k], 0.5, {"k": 0.8, "s": 0.45, "h": 0.3}[k])

    out = ring.buf - ring.buf.mean(axis=0)
    write_wav(path, master(out, *MUSIC_LEVEL), rate)


STRAIGHT = [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5)]
SKIP = [(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)]
LONG = [(0, 1.5), (1.5, 0.5), (2, 2)]
RUN = [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 0.5), (2.5, 0.5), (3, 1)]
BEAT = [(0, "k"), (1, "s"), (2, "k"), (2.5, "k"), (3, "s")] + [(i / 2, "h") for i in range(8)]
FAST = [(0, "k"), (1, "s"), (1.5, "k"), (2, "k"), (3, "s")] + [(i / 4, "h") for i in range(16)]
HALF = [(0, "k"), (2, "s")] + [(i, "h") for i in range(4)]
BASS8 = [(i / 2, 0.45, 0 if i % 4 != 3 else 2) for i in range(8)]
BASS4 = [(0, 0.9, 0), (1, 0.9, 3), (2, 0.9, 0), (3, 0.9, 2)]


def tunes():
    tune("sounds/title.wav", 60, "major", [0, 5, 3, 4] * 4, 11,
         dict(rhythms=[LONG, STRAIGHT, SKIP], duty=0.5, bass=BASS4, arp=0.5, drums=HALF))
    tune("sounds/bgm1.wav", 65, "major", [0, 4, 5, 3] * 5, 12,
         dict(rhythms=[STRAIGHT, SKIP, LONG], duty=0.25, bass=BASS8, arp=None, drums=BEAT))
    tune("sounds/speed-BGM3.wav", 67, "major", [0, 3, 4, 0, 5, 3, 1, 4], 13,
         dict(rhythms=[SKIP, RUN], duty=0.25, bass=BASS8, arp=0.25, drums=FAST))
    tune("sounds/tech-bgm2.wav", 57, "minor", [0, 5, 2, 6, 0, 5, 3, 4], 14,
         dict(rhythms=[RUN, STRAIGHT], duty=0.125, bass=BASS8, arp=0.25, drums=BEAT))
    tune("sounds/boss-BGM4.wav", 50, "minor", [0, 0, 5, 6, 0, 0, 3, 4], 15,
         dict(rhythms=[SKIP, RUN, STRAIGHT], duty=0.5, bass=BASS8, arp=0.25, drums=FAST))
    tune("sounds/speeding.wav", 64, "major", [0, 4, 5, 3, 0, 4, 3, 4, 5, 4], 16,
         dict(rhythms=[RUN, SKIP], duty=0.25, bass=BASS8, arp=0.25, drums=FAST))


def main():
    effects()
    tunes()
    print("made %d sounds" % len(SOUNDS))


if __name__ == "__main__":
    main()
