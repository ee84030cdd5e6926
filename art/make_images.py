#!/usr/bin/python3
"""Render every picture of the game from the SVG sources in art/svg (and the
letter fonts from DejaVu Sans) into images/.

SVG sources may hold two kinds of directives, expanded before rendering:
  <!--#include NAME key=value ...-->   inserts art/svg/NAME with extra values
                                        ("_" in a value stands for a space)
  $name                                 replaced by the value of name
"""
import io
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from PIL import Image, ImageDraw, ImageFont, ImageOps

ART = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(ART)
SVG = os.path.join(ART, "svg")
sys.path.insert(0, ART)
from girls import girl_outputs  # noqa: E402

INCLUDE = re.compile(r"<!--#include\s+(\S+)((?:\s+[A-Za-z0-9]+=\S+?)*)\s*-->")
VAR = re.compile(r"\$([A-Za-z][A-Za-z0-9]*)")


def expand(name, values, depth=0):
    if depth > 8:
        raise RuntimeError("include loop at " + name)
    with open(os.path.join(SVG, name), encoding="utf-8") as f:
        text = f.read()

    def include(m):
        local = dict(values)
        for pair in m.group(2).split():
            k, v = pair.split("=", 1)
            local[k] = v.replace("_", " ")
        return expand(VAR.sub(lambda v: str(local[v.group(1)]), m.group(1)), local, depth + 1)

    text = INCLUDE.sub(include, text)

    def var(m):
        if m.group(1) not in values:
            raise KeyError("%s: no value for $%s" % (name, m.group(1)))
        return str(values[m.group(1)])

    return VAR.sub(var, text)


def render(name, values, size):
    svg = expand(name, values)
    png = subprocess.run(
        ["rsvg-convert", "--format=png", "--width=%d" % size[0], "--height=%d" % size[1]],
        input=svg.encode("utf-8"), stdout=subprocess.PIPE, check=True).stdout
    im = Image.open(io.BytesIO(png)).convert("RGBA")
    if im.size != size:
        raise RuntimeError("%s rendered at %s, wanted %s" % (name, im.size, size))
    return im


def mirror_cells(im, cw, ch):
    """Mirror every cell in place, keeping the cell order."""
    out = Image.new("RGBA", im.size)
    for y in range(0, im.height, ch):
        for x in range(0, im.width, cw):
            out.paste(ImageOps.mirror(im.crop((x, y, x + cw, y + ch))), (x, y))
    return out


def opaque_rgb(im):
    """The six pictures without alpha: flatten onto black, the transparent key,
    and lift any accidental pure black inside the picture off the key."""
    base = Image.new("RGBA", im.size, (0, 0, 0, 255))
    base.alpha_composite(im)
    rgb = base.convert("RGB")
    alpha = im.getchannel("A")
    px, pa = rgb.load(), alpha.load()
    for y in range(im.height):
        for x in range(im.width):
            if pa[x, y] > 0 and px[x, y] == (0, 0, 0):
                px[x, y] = (1, 1, 1)
    return rgb


# ---------------------------------------------------------------- fonts

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
# The game sets letters one cell apart, so the letter font is a monospaced one: even gaps at every scale.
LETTER_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
SS = 4  # supersampling of the font cells


def gradient(size, top, bottom):
    w, h = size
    g = Image.new("RGBA", size)
    d = ImageDraw.Draw(g)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return g


def font_sheet(chars, cell, px, baseline, top, bottom, outline, stroke, max_w, face=FONT):
    """One row of glyph cells: a light gradient fill inside a dark outline, all
    glyphs on one baseline; a glyph wider than max_w is narrowed to fit."""
    cw, ch = cell
    font = ImageFont.truetype(face, px * SS)
    sheet = Image.new("RGBA", (cw * len(chars), ch))
    for i, c in enumerate(chars):
        big = (cw * SS * 2, ch * SS)
        inner = Image.new("L", big)
        outer = Image.new("L", big)
        org = (cw * SS, baseline * SS)
        ImageDraw.Draw(inner).text(org, c, font=font, fill=255, anchor="ms")
        ImageDraw.Draw(outer).text(org, c, font=font, fill=255, anchor="ms",
                                   stroke_width=int(stroke * SS), stroke_fill=255)
        glyph = Image.new("RGBA", big)
        glyph.paste(Image.new("RGBA", big, outline + (255,)), (0, 0), outer)
        fill = gradient((big[0], big[1]), top, bottom)
        glyph.paste(fill, (0, 0), inner)
        box = outer.getbbox()
        x0, x1 = box[0], box[2]
        width = x1 - x0
        target = min(width, max_w * SS)
        strip = glyph.crop((x0, 0, x1, big[1])).resize((target, big[1]), Image.LANCZOS)
        cellimg = Image.new("RGBA", (cw * SS, ch * SS))
        # the group separator sits in the 10-pixel gap at the left of its cell
        left = 0 if c == "," else (cw * SS - target) // 2
        cellimg.paste(strip, (left, 0), strip)
        sheet.paste(cellimg.resize((cw, ch), Image.LANCZOS), (i * cw, 0))
    return sheet


def fonts():
    return {
        "images/alphafont.png": font_sheet(
            "abcdefghijklmnopqrstuvwxyz", (30, 60), 44, 44,
            (255, 255, 255), (226, 232, 255), (40, 24, 80), 3.2, 29, LETTER_FONT),
        "images/scorefont.png": font_sheet(
            "0123456789,", (30, 50), 40, 41,
            (255, 255, 255), (255, 236, 160), (46, 26, 94), 2.4, 28),
        "images/pointsfont.png": font_sheet(
            "0123456789", (30, 40), 34, 34,
            (255, 255, 200), (255, 170, 40), (120, 40, 0), 2.2, 28),
    }


# ---------------------------------------------------------------- table

BUBBLES = {
    # name: (light, mid, rim)
    "bubble1": ("#ffffff", "#8fe0ff", "#2a9ad8"),
    "bubble2": ("#ffffff", "#9ef0a8", "#24a048"),
    "bubble3": ("#ffffff", "#ffb090", "#e8502a"),
    "bubble4": ("#ffffff", "#a8c8ff", "#2a5ad8"),
    "bubble5": ("#ffffff", "#e0b8ff", "#8a3ad8"),
    "bubble6": ("#ffffff", "#ffe49a", "#e09a10"),
    "bubble8": ("#ffffff", "#ffc4ea", "#e0509a"),
    "bubble9": ("#ffffff", "#e4dcff", "#8a7ac8"),
    "bubble11": ("#ffffff", "#ffc890", "#e0641a"),
    "bubble12": ("#ffffff", "#ffb4e4", "#c02a8a"),
}

RGB_OUTPUTS = {"images/StageBG.png", "images/decotop.png", "images/decobottom.png",
               "images/decoleft.png", "images/decoright.png", "images/paddle.png"}


def sheet_outputs():
    """(output path, svg source, values, size) for every picture that is not a girl part."""
    rows = []
    for name, (c1, c2, c3) in BUBBLES.items():
        w = 180 if name in ("bubble11", "bubble12") else 90
        rows.append(("images/%s.png" % name, name + ".svg", {"c1": c1, "c2": c2, "c3": c3}, (w, 90)))
    for name, size in [("duck", (90, 90)), ("ball1", (80, 200)), ("paddle", (80, 40)),
                       ("exitdoor", (300, 30)), ("enterdoor", (600, 60)), ("stars", (64, 16)),
                       ("StageBG", (192, 64)), ("StageBG2", (300, 100)), ("decotop", (600, 20)),
                       ("decobottom", (600, 98)), ("decoleft", (20, 768)), ("decoright", (405, 768)),
                       ("title", (338, 233)), ("selector", (240, 420)), ("selector2", (160, 240)),
                       ("selectorfuki", (160, 180)), ("items", (240, 120))]:
        rows.append(("images/%s.png" % name, name + ".svg", {}, size))
    return rows


def bleed(im, passes=8):
    """Give fully transparent pixels the colour of their nearest drawn neighbours, so that
    smooth sampling at an edge blends towards the picture's own colour and never towards black."""
    a = np.asarray(im, dtype=np.float32).copy()
    rgb, known = a[..., :3], a[..., 3] > 0
    h, w = known.shape
    for _ in range(passes):
        acc = np.zeros_like(rgb)
        cnt = np.zeros((h, w), dtype=np.float32)
        pr = np.pad(rgb, ((1, 1), (1, 1), (0, 0)))
        pk = np.pad(known, 1).astype(np.float32)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dy or dx:
                    k = pk[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
                    acc += pr[1 + dy:1 + dy + h, 1 + dx:1 + dx + w] * k[..., None]
                    cnt += k
        new = ~known & (cnt > 0)
        if not new.any():
            break
        rgb[new] = acc[new] / cnt[new][:, None]
        known |= new
    a[..., :3] = rgb
    return Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "RGBA")


def save(path, im):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if path in RGB_OUTPUTS:
        im = opaque_rgb(im)
    else:
        im = bleed(im.convert("RGBA"))
    im.save(full, format="PNG", optimize=False, compress_level=9)


def make(row):
    path, src, values, size, post = (row + (None,))[:5]
    im = render(src, values, size)
    if post:
        im = post(im)
    save(path, im)
    return path


def main():
    rows = sheet_outputs() + girl_outputs(mirror_cells)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        done = list(pool.map(make, rows))
    for path, im in fonts().items():
        save(path, im)
        done.append(path)
    print("made %d pictures" % len(done))


if __name__ == "__main__":
    main()
