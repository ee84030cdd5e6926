#!/usr/bin/python3
"""Draw every picture of images/ with its name, its cells pulled apart by grid
lines, on a neutral checkerboard; then each girl assembled at her joints in the
rest pose. Writes docs/contact_sheet.png."""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ART = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(ART)
sys.path.insert(0, ART)
from forms import PICTURES  # noqa: E402

LABEL = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12)
GAP = 3          # grid line between cells
PAD = 14
WIDTH = 2000
BG = (96, 96, 104)


def checker(size, step=8):
    im = Image.new("RGB", size, (150, 150, 156))
    d = ImageDraw.Draw(im)
    for y in range(0, size[1], step):
        for x in range(0, size[0], step):
            if (x // step + y // step) % 2:
                d.rectangle([x, y, x + step - 1, y + step - 1], fill=(184, 184, 190))
    return im


def exploded(path):
    w, h, mode, cw, ch = PICTURES[path]
    im = Image.open(os.path.join(ROOT, path))
    if im.mode == "RGB":  # pure black is the transparent key
        a = Image.eval(im.convert("L"), lambda v: 255)
        px = im.load()
        ap = a.load()
        for y in range(im.height):
            for x in range(im.width):
                if px[x, y] == (0, 0, 0):
                    ap[x, y] = 0
        im = im.convert("RGBA")
        im.putalpha(a)
    else:
        im = im.convert("RGBA")
    nx, ny = w // cw, h // ch
    out_size = (nx * cw + (nx - 1) * GAP, ny * ch + (ny - 1) * GAP)
    out = Image.new("RGBA", out_size, (255, 0, 160, 255))
    for j in range(ny):
        for i in range(nx):
            cell = checker((cw, ch)).convert("RGBA")
            cell.alpha_composite(im.crop((i * cw, j * ch, (i + 1) * cw, (j + 1) * ch)))
            out.paste(cell, (i * (cw + GAP), j * (ch + GAP)))
    return out


# ------------------------------------------------------------- rest-pose assembly

BONES = dict(hips_up=83, up_sh=184, up_head=195, sh_arm=141, arm_hand=124, hips_thigh=40, thigh_leg=205, sh_chest=73)
PIVOTS = {
    "HeadLeft": (84, 194), "HeadRight": (0, 194), "MayuLeft": (64, 125), "MayuRight": (-16, 125),
    "EyeLeft": (57, 116), "EyeRight": (-15, 116), "EyeBlackLeft": (46, 102), "EyeBlackRight": (-18, 102),
    "Nose": (12, 68), "MouthLeft": (23, 57), "MouthRight": (0, 57), "UpbodyLeft": (106, 243),
    "UpbodyRight": (2, 243), "ShoulderLeft": (49, 28), "ShoulderRight": (27, 28), "ArmLeft": (51, 12),
    "ArmRight": (20, 12), "HandLeft": (58, 12), "HandRight": (35, 12), "LowbodyLeft": (90, 99),
    "LowbodyRight": (2, 99), "MomoLeft": (50, 40), "MomoRight": (41, 40), "LegLeft": (31, 14),
    "LegRight": (24, 14), "FootLeft": (72, -197), "FootRight": (14, -197), "MuneLeft": (30, 117),
    "MuneRight": (45, 117), "MunepLeft": (19, 1), "MunepRight": (-8, 1),
}
HAIR_PIVOTS = [
    {"FHairLeft": (90, 201), "FHairRight": (33, 201), "BHairLeft": (102, 223), "BHairRight": (22, 228)},
    {"FHairLeft": (90, 210), "FHairRight": (33, 210), "BHairLeft": (102, 235), "BHairRight": (22, 240)},
    {"FHairLeft": (90, 204), "FHairRight": (33, 204), "BHairLeft": (142, 228), "BHairRight": (27, 233)},
]
COSTUME = {  # (girl, level): (Mune, Munep, Lowbody, Momo) as folder/set
    (0, 1): ("girl1/12", "girl1/01", "girl1/12", "girl1/12"), (0, 3): ("girl1/11", "girl1/01", "girl1/11", "girl1/00"),
    (1, 1): ("girl2/22", "girl1/01", "girl2/22", "girl2/22"), (1, 3): ("girl2/21", "girl1/01", "girl2/21", "girl1/00"),
    (2, 1): ("girl3/32", "girl1/01", "girl3/32", "girl3/32"), (2, 3): ("girl3/30", "girl1/00", "girl3/32", "girl3/32"),
}
ORDER = ["BHairLeft", "BHairRight", "UpbodyLeft", "UpbodyRight", "LowbodyLeft", "LowbodyRight",
         "MomoLeft", "LegLeft", "FootLeft", "MomoRight", "LegRight", "FootRight",
         "HeadLeft", "MayuLeft", "EyeWhiteLeft", "EyeBlackLeft", "EyeLeft", "MouthLeft",
         "HeadRight", "MayuRight", "EyeWhiteRight", "EyeBlackRight", "EyeRight", "MouthRight",
         "Nose", "FHairLeft", "FHairRight", "ShoulderLeft", "ShoulderRight", "MuneLeft", "MuneRight",
         "MunepLeft", "MunepRight", "ArmLeft", "HandLeft", "ArmRight", "HandRight"]


def joints():
    def step(p, n, a):
        return (p[0] + n * math.cos(math.radians(a)), p[1] + n * math.sin(math.radians(a)))
    j = {"hips": (300.0, 500.0)}
    j["up"] = step(j["hips"], BONES["hips_up"], 270)
    j["head"] = step(j["up"], BONES["up_head"], 270)
    j["lsh"] = step(j["up"], BONES["up_sh"], 246)
    j["rsh"] = step(j["up"], BONES["up_sh"], 294)
    j["larm"] = step(j["lsh"], BONES["sh_arm"], 103)
    j["rarm"] = step(j["rsh"], BONES["sh_arm"], 77)
    j["lhand"] = step(j["larm"], BONES["arm_hand"], 101)
    j["rhand"] = step(j["rarm"], BONES["arm_hand"], 79)
    j["lthigh"] = step(j["hips"], BONES["hips_thigh"], 165)
    j["rthigh"] = step(j["hips"], BONES["hips_thigh"], 15)
    j["lleg"] = step(j["lthigh"], BONES["thigh_leg"], 86)
    j["rleg"] = step(j["rthigh"], BONES["thigh_leg"], 94)
    j["lchest"] = step(j["lsh"], BONES["sh_chest"], 66)
    j["rchest"] = step(j["rsh"], BONES["sh_chest"], 114)
    return j


JOINT_OF = {"Head": "head", "FHair": "head", "BHair": "head", "Mayu": "head", "Eye": "head", "EyeWhite": "head",
            "EyeBlack": "head", "Nose": "head", "Mouth": "head", "Upbody": "up", "Lowbody": "hips"}


def joint_of(slot):
    for part in ("Shoulder", "Arm", "Hand", "Momo", "Leg", "Foot", "Mune", "Munep"):
        for side, tag in (("Left", "l"), ("Right", "r")):
            if slot == part + side:
                return tag + {"Shoulder": "sh", "Arm": "arm", "Hand": "hand", "Momo": "thigh", "Leg": "leg",
                              "Foot": "leg", "Mune": "chest", "Munep": "chest"}[part]
    base = slot.replace("Left", "").replace("Right", "")
    return JOINT_OF[base]


def part_file(slot, girl, level):
    folder = "girl%d" % (girl + 1)
    mune, munep, low, momo = COSTUME[(girl, level)]
    side = "Left" if slot.endswith("Left") else ("Right" if slot.endswith("Right") else "")
    base = slot[: len(slot) - len(side)]
    if base in ("FHair", "BHair"):
        return "images/%s/%s%s.png" % (folder, base, side)
    if base == "EyeBlack":
        return "images/girl1/EyeBlack%s10.png" % side if girl == 0 else "images/girl2/EyeBlack%s20.png" % side
    for b, folder_and_set in (("Mune", mune), ("Munep", munep), ("Lowbody", low), ("Momo", momo)):
        if base == b:
            set_folder, set_number = folder_and_set.split("/")
            return "images/%s/%s%s%s.png" % (set_folder, b, side, set_number)
    return "images/girl1/%s%s.png" % (base, side)


def assemble(girl, level, frames=None):
    frames = frames or {}
    j = joints()
    canvas = Image.new("RGBA", (600, 1060), (0, 0, 0, 0))
    pivots = dict(PIVOTS)
    pivots.update(HAIR_PIVOTS[girl])
    pivots["EyeWhiteLeft"] = pivots["EyeLeft"]
    pivots["EyeWhiteRight"] = pivots["EyeRight"]
    for slot in ORDER:
        path = part_file(slot, girl, level)
        _, _, _, cw, ch = PICTURES[path]
        im = Image.open(os.path.join(ROOT, path)).convert("RGBA")
        f = frames.get(slot.replace("Left", "").replace("Right", ""), 1 if slot.startswith("Hand") else 0)
        im = im.crop((f * cw, 0, (f + 1) * cw, ch))
        jx, jy = j[joint_of(slot)]
        px, py = pivots[slot]
        canvas.alpha_composite(im, (int(round(jx - px)), int(round(jy - py + 40))))
    return canvas


def main():
    names = sorted(PICTURES, key=lambda p: (p.count("/"), p.lower()))
    tiles = [(p, exploded(p)) for p in names]
    rows, row, x, rh = [], [], PAD, 0
    for name, im in tiles:
        w = max(im.width, LABEL.getbbox(name)[2]) + PAD
        if x + w > WIDTH and row:
            rows.append((row, rh))
            row, x, rh = [], PAD, 0
        row.append((x, name, im))
        x += w
        rh = max(rh, im.height + 20 + PAD)
    rows.append((row, rh))
    figures = [(g, lv, assemble(g, lv)) for g in range(3) for lv in (1, 3)]
    fig_h = 1060 // 2 + 30
    height = PAD + sum(h for _, h in rows) + fig_h + PAD
    sheet = Image.new("RGB", (WIDTH, height), BG)
    d = ImageDraw.Draw(sheet)
    y = PAD
    for row, rh in rows:
        for x, name, im in row:
            d.text((x, y), name, font=LABEL, fill=(255, 255, 255))
            sheet.paste(im, (x, y + 18), im)
        y += rh
    for i, (g, lv, fig) in enumerate(figures):
        small = fig.resize((300, 530), Image.LANCZOS)
        x = PAD + i * 320
        back = checker((300, 530)).convert("RGBA")
        back.alpha_composite(small)
        sheet.paste(back, (x, y + 18))
        d.text((x, y), "girl %d, costume level %d, rest pose (half size)" % (g, lv), font=LABEL, fill=(255, 255, 255))
    out = os.path.join(ROOT, "docs", "contact_sheet.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    sheet.save(out)
    print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
