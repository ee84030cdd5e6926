#!/usr/bin/python3
"""Screenshots of the real program for docs/GALLERY.md, under Xvfb, written as docs/gallery/screen_*.png.

First a built quobly runs in a fresh directory (so with a fresh save file) and xdotool plays it as a
person would: the title, a hovered girl, a stage, the pause. Then the screens that only long play
reaches (the back layer, a cleared stage, game over, the ending, name entry) come from art/screens.cpp:
the game's own main loop on the SDL backend with the tests' scripted player at the controls, built
here against the library next to the program and run without a window on the software renderer
(some three minutes for the ten stages).

    /usr/bin/python3 art/screenshots.py build/test/quobly

Needs xvfb, xdotool, imagemagick, g++ and the SDL2, libpng and GoogleTest development files."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "docs", "gallery")
DISPLAY = ":77"


class Session:
    def __init__(self, binary):
        self.work = tempfile.mkdtemp(prefix="quobly-shots-")
        shutil.copy(binary, self.work)
        self.env = dict(os.environ, DISPLAY=DISPLAY, SDL_AUDIODRIVER="dummy")
        self.xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        self.game = subprocess.Popen([os.path.join(self.work, os.path.basename(binary))], env=self.env,
                                     cwd=self.work)
        self.run("search", "--sync", "--onlyvisible", "--name", "Quobly 1.1")
        time.sleep(2)

    def run(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, stdout=subprocess.DEVNULL)

    def move(self, x, y, wait=0.3):
        self.run("mousemove", str(x), str(y))
        time.sleep(wait)

    def click(self, x, y):
        self.move(x, y, 0.1)
        self.run("mousedown", "1")
        time.sleep(0.1)  # several frames, so the game's once-a-pass poll sees it
        self.run("mouseup", "1")
        time.sleep(0.2)

    def key(self, name, hold=0.1):
        self.run("keydown", name)
        time.sleep(hold)
        self.run("keyup", name)
        time.sleep(0.1)

    def shot(self, name):
        path = os.path.join(OUT, "screen_%s.png" % name)
        subprocess.run(["import", "-display", DISPLAY, "-window", "root", path], check=True)
        print("wrote", os.path.relpath(path, ROOT))
        return path

    def close(self):
        self.game.terminate()
        try:
            self.game.wait(5)
        except subprocess.TimeoutExpired:
            self.game.kill()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def long_play(build):
    """Builds art/screens.cpp against the game library of the build and runs it without a window."""
    exe = os.path.join(tempfile.mkdtemp(prefix="quobly-screens-"), "screens")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2", "libpng", "zlib"], check=True,
                           stdout=subprocess.PIPE, text=True).stdout.split()
    sources = ["art/screens.cpp"] + ["tests/%s.cpp" % n for n in
                                     ("game_script", "scripted_player", "sdl_script_input", "test_support")]
    subprocess.run(["g++", "-std=c++20", "-O2", "-Isrc", "-Itests", '-DQUOBLY_SOURCE_DIR="%s"' % ROOT,
                    '-DQUOBLY_FIXTURE_DIR="%s/tests/fixtures"' % ROOT] + sources +
                   [os.path.join(build, "libquobly_core.a")] + flags + ["-lgtest", "-lpthread", "-o", exe],
                   cwd=ROOT, check=True)
    try:
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy")
        subprocess.run([exe, OUT], env=env, check=True)
    finally:
        shutil.rmtree(os.path.dirname(exe), ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(OUT, exist_ok=True)
    binary = os.path.abspath(sys.argv[1])
    s = Session(binary)
    try:
        s.move(800, 700, 1.5)  # over the panel: nothing hovered, the prompt blinks
        s.shot("title")
        s.move(160, 300, 1.0)  # Rona's selector
        s.shot("title_hovered")
        s.click(160, 300)
        time.sleep(2.0)
        s.shot("stage_ready")
        s.click(300, 400)  # serve
        time.sleep(3.0)
        s.shot("stage_front")
        s.run("keydown", "space")
        time.sleep(0.5)
        s.shot("paused")
        s.run("keyup", "space")
        s.click(300, 400)
    finally:
        s.close()
    long_play(os.path.dirname(binary))


if __name__ == "__main__":
    main()
