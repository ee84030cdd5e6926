#!/usr/bin/python3
"""Screenshots of the real program for docs/GALLERY.md, under Xvfb, written as docs/gallery/screen_*.jpg.

First a built quobly runs in a fresh directory (so with a fresh save file) and xdotool plays it as a
person would: the title (nothing hovered, then each girl hovered), a stage, the pause; once on a
1024 x 768 screen, once on a 1920 x 1080 desktop with openbox (full screen, letterboxed; those shots end
in _desktop). Then the screens that only long play reaches (both costume levels of each girl's stage,
the ending and name entry of each girl, a lost game) come from art/screens.cpp: the game's own main
loop on the SDL backend with the tests' scripted player at the controls: the build's quobly_screens
(made with the tests, and brought up to date here), run without a window (it draws in memory,
unpaced), moving at each moment into a full-screen window on a 1920 x 1080 desktop with openbox for
the desktop shot. The five games run side by side, some fifteen minutes in all.

    /usr/bin/python3 art/screenshots.py build/test/quobly

Needs xvfb, openbox, xdotool, x11-apps, imagemagick and python3-pil, and a build with the tests on."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "docs", "gallery")
GIRLS = ("rona", "delu", "pema")
# Where each girl's selector is hovered, in the game's 1024 x 768 pixels.
SELECTORS = ((160, 260), (60, 400), (190, 560))


def start_desktop(display, size, wm):
    """Xvfb on display, with openbox when wm; the processes to stop afterwards."""
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % size,
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    procs = [xvfb]
    if wm:
        procs.insert(0, subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1.0)
    return procs


def stop(procs):
    for p in procs:
        p.terminate()
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()


def grab(display, path):
    subprocess.run("xwd -root -silent -display %s | /usr/bin/convert xwd:- '%s'" % (display, path), shell=True,
                   check=True)


# The shots the README shows, kept as they are beside the gallery.
README_SHOTS = {"title": "title.png", "stage_front": "play.png"}


def keep(path, name):
    """The shot as a JPEG in the gallery: screenshots of gradients stay small that way."""
    out = os.path.join(OUT, "screen_%s.jpg" % name)
    Image.open(path).convert("RGB").save(out, quality=80, optimize=True)
    print("wrote", os.path.relpath(out, ROOT))
    if name in README_SHOTS:
        Image.open(path).convert("RGB").save(os.path.join(ROOT, "docs", README_SHOTS[name]), optimize=True)


class Session:
    def __init__(self, binary, display, size, wm):
        self.display, self.size = display, size
        self.scale = min(size[0] / 1024, size[1] / 768)
        self.left = (size[0] - 1024 * self.scale) / 2
        self.work = tempfile.mkdtemp(prefix="quobly-shots-")
        shutil.copy(binary, self.work)
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        self.procs = start_desktop(display, size, wm)
        self.game = subprocess.Popen([os.path.join(self.work, os.path.basename(binary))], env=self.env,
                                     cwd=self.work)
        self.run("search", "--sync", "--onlyvisible", "--name", "Quobly 1.1")
        time.sleep(2)

    def run(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, stdout=subprocess.DEVNULL)

    def move(self, x, y, wait=0.3):
        """To (x, y) of the game's picture, through the letterbox."""
        self.run("mousemove", str(round(self.left + x * self.scale)), str(round(y * self.scale)))
        time.sleep(wait)

    def click(self, x, y):
        self.move(x, y, 0.1)
        self.run("mousedown", "1")
        time.sleep(0.1)  # several frames, so the game's once-a-pass poll sees it
        self.run("mouseup", "1")
        time.sleep(0.2)

    def shot(self, name):
        path = os.path.join(self.work, "shot.png")
        grab(self.display, path)
        keep(path, name)

    def shot_with_prompt(self, name):
        """The title's prompt blinks: of five shots a quarter of a second apart, the one showing most of it."""
        best, best_path = -1, None
        for i in range(5):
            path = os.path.join(self.work, "shot%d.png" % i)
            grab(self.display, path)
            im = Image.open(path).convert("L")
            box = [round(v) for v in (self.left + 240 * self.scale, 456 * self.scale,
                                      self.left + 560 * self.scale, 486 * self.scale)]
            dark = sum(1 for v in im.crop(box).getdata() if v < 70)  # the letters' dark outline
            if dark > best:
                best, best_path = dark, path
            time.sleep(0.27)
        keep(best_path, name)

    def close(self):
        self.game.terminate()
        try:
            self.game.wait(5)
        except subprocess.TimeoutExpired:
            self.game.kill()
        stop(self.procs)
        shutil.rmtree(self.work, ignore_errors=True)


def play_title_and_stage(binary, display, size, wm, suffix):
    s = Session(binary, display, size, wm)
    try:
        s.move(800, 700, 1.5)  # over the panel: nothing hovered, the prompt blinks
        s.shot_with_prompt("title" + suffix)
        for girl, (x, y) in zip(GIRLS, SELECTORS):
            s.move(x, y, 1.0)
            s.shot("title_%s%s" % (girl, suffix))
        s.click(*SELECTORS[0])
        time.sleep(2.0)
        s.shot("stage_ready" + suffix)
        s.click(300, 400)  # serve
        time.sleep(3.0)
        s.shot("stage_front" + suffix)
        s.run("keydown", "space")
        time.sleep(0.5)
        s.shot("paused" + suffix)
        s.run("keyup", "space")
        s.click(300, 400)
    finally:
        s.close()


def long_play(build):
    """Runs the build's quobly_screens (art/screens.cpp, made with the tests): five games side by side."""
    subprocess.run(["cmake", "--build", build, "--target", "quobly_screens"], check=True)
    exe = os.path.join(build, "quobly_screens")
    tmp = tempfile.mkdtemp(prefix="quobly-screens-")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy")
    # (plan, girl, extra arguments, the shots kept from that game). The paced passes on the desktop
    # change the course of a game; Rona's, so changed, does not reach the ending, so hers is played
    # twice: once for the desktop shots of her stages, once untouched in play for everything else.
    games = [("full", 0, ["not-in-play"], "*"), ("full", 0, [], "stage_*_desktop"), ("full", 1, [], "*"),
             ("full", 2, [], "*"), ("lost", 2, [], "*")]
    desktops, runs = [], []
    try:
        for i, (plan, girl, extra, _) in enumerate(games):
            display = ":%d" % (81 + i)
            os.makedirs(os.path.join(tmp, str(i)))
            desktops.append(start_desktop(display, (1920, 1080), True))
            runs.append(subprocess.Popen([exe, os.path.join(tmp, str(i)), plan, str(girl), display] + extra, env=env))
        for r in runs:
            r.wait()
    finally:
        for d in desktops:
            stop(d)
    for i, (_, _, _, shots) in enumerate(games):
        for path in sorted(glob.glob(os.path.join(tmp, str(i), "screen_%s.png" % shots))):
            keep(path, os.path.basename(path)[len("screen_"):-len(".png")])
    shutil.rmtree(tmp, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(OUT, exist_ok=True)
    binary = os.path.abspath(sys.argv[1])
    play_title_and_stage(binary, ":77", (1024, 768), False, "")
    play_title_and_stage(binary, ":78", (1920, 1080), True, "_desktop")
    long_play(os.path.dirname(binary))


if __name__ == "__main__":
    main()
