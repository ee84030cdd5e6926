"""The girl part pictures: which source draws each file, at which pivot, in
which colours. Parts are drawn about their joint (see svg/girl/part.svg); a
right part is the left one mirrored unless its own pivot says otherwise."""

# Each girl's hair and eyes; colours run light to dark, the last is the outline.
HAIR = {  # brow: her brows, drawn with the front hair; frame: her glasses
    "girl1": dict(h1="#ffb27a", h2="#ee6a34", h3="#c8461c", h4="#7a2608", tie="#ffd23a", brow="#8a3410", frame="none"),
    "girl2": dict(h1="#8aa4f0", h2="#3a58c8", h3="#24389a", h4="#101a5a", tie="#ffd86b", brow="#1e2a70",
                  frame="#b02848"),
    "girl3": dict(h1="#fff6c8", h2="#f6d060", h3="#e0a82a", h4="#8a5e08", tie="#ff9ad5", brow="#b07a30", frame="none"),
}
HAIR_STYLE = {"girl1": "hair0", "girl2": "hair1", "girl3": "hair2"}
HAIR_PIVOTS = {  # (FHair left, FHair right, BHair left, BHair right)
    "girl1": ((90, 201), (33, 201), (102, 223), (22, 228)),
    "girl2": ((90, 210), (33, 210), (102, 235), (22, 240)),
    "girl3": ((90, 204), (33, 204), (142, 228), (27, 233)),
}
HAIR_SIZES = {
    "girl1": ((77, 129), (129, 126), (100, 264), (133, 268)),
    "girl2": ((130, 160), (129, 165), (140, 270), (133, 280)),
    "girl3": ((120, 129), (129, 126), (200, 320), (133, 330)),
}
EYES = {  # pupils: girl 0 has amber eyes, the other two share green ones
    "girl1/EyeBlack%s10": dict(irisdark="#6a3008", iris="#c8701a", irislight="#ffc860", pupil="#3a1404"),
    "girl2/EyeBlack%s20": dict(irisdark="#0a4a3a", iris="#18a07a", irislight="#8af0c8", pupil="#06281e"),
}

# Outfits: the skirt's cut and colours (c1 light, c2 dark, c3 outline, trim, bow on the skirt, dots, stripes),
# and the chest details on each side (a kind and its colours m1 light, m2 main, m3 outline, m4 accent).
def outfit(cut, c1, c2, c3, trim, bow, dots, stripes, left, right, m1, m2, m3, m4):
    return dict(cut=cut, c1=c1, c2=c2, c3=c3, trim=trim, bow=bow, dots=dots, stripes=stripes,
                left=left, right=right, m1=m1, m2=m2, m3=m3, m4=m4)


OUTFITS = {
    "10": outfit("pleats", "#c8f4c0", "#5ab85a", "#2a6a2a", "#ffffff", "#ffd86b", 0.0, 0.0,  # spare
                 "bow", "none", "#ffffff", "#5ab85a", "#2a6a2a", "#ffd86b"),
    "11": outfit("tiers", "#ff9aae", "#e0284a", "#7a0c24", "#ffffff", "#2a3a8a", 0.0, 0.9,  # cherry tiers
                 "rosette", "none", "#ffffff", "#2a3a9a", "#141c50", "#ffd23a"),
    "12": outfit("pleats", "#ffd0c0", "#ff6a4a", "#a83418", "#ffffff", "#ffd23a", 0.55, 0.0,  # coral pleats
                 "star", "none", "#fff2a0", "#ffc81e", "#a06a00", "#ffffff"),
    "20": outfit("pleats", "#e0f4ff", "#7ac4f0", "#2a6a9a", "#ffffff", "#ffd86b", 0.0, 0.0,  # spare
                 "none", "none", "#ffffff", "#7ac4f0", "#2a6a9a", "#ffd86b"),
    "21": outfit("bubble", "#c8fff0", "#1ab8a0", "#0a5a50", "#ffffff", "#ffd86b", 0.5, 0.0,  # teal balloon
                 "badge", "none", "#fff6d0", "#ff6a8a", "#0a5a50", "#ffd86b"),
    "22": outfit("sailor", "#cfe4ff", "#4a86e8", "#1a3a8a", "#ffffff", "#ffd86b", 0.0, 0.0,  # sky sailor pleats
                 "bow", "none", "#6a8ae0", "#1e2e80", "#0c143c", "#ffffff"),
    "30": outfit("layered", "#f0e6ff", "#a47ae8", "#4a2c8a", "#ffe27a", "#ff9ad5", 0.5, 0.0,  # a medal
                 "medal", "none", "#f4c8ff", "#b04ad8", "#5a1a7a", "#ffe27a"),
    "31": outfit("layered", "#ffe8c0", "#f0a040", "#8a4a10", "#ffffff", "#ff9ad5", 0.0, 0.0,  # spare
                 "bow", "none", "#ffe8c0", "#f0a040", "#8a4a10", "#ffffff"),
    "32": outfit("layered", "#f0e6ff", "#a47ae8", "#4a2c8a", "#ffe27a", "#ff9ad5", 0.5, 0.0,  # lavender layers
                 "bow", "none", "#ffd0ec", "#ff5aa8", "#a01a5a", "#ffffff"),
}
TIGHTS = {  # (c1, c2, c3, shine, band, band opacity)
    "00": ("#4a5aa8", "#262e68", "#141838", 0.35, "#000000", 0.0),  # navy leggings
    "12": ("#ffffff", "#f0e4ea", "#b07080", 0.6, "#e8344a", 0.9),  # red and white stripes
    "22": ("#eef6ff", "#bcd4f4", "#6a88b8", 0.8, "#000000", 0.0),  # pale blue
    "32": ("#f8f0ff", "#d8c4f4", "#8a70b8", 0.8, "#b89ae8", 0.45),  # lilac, faintly striped
}

# Symmetric parts: (body source, size, left pivot, cell size or None)
PARTS = {
    "Mayu": ("mayu", (48, 20), None), "EyeWhite": ("eyewhite", (42, 52), None),
    "Upbody": ("upbody", (108, 275), (106, 243)), "Shoulder": ("shoulder", (76, 182), (49, 28)),
    "Arm": ("arm", (71, 180), (51, 12)), "Leg": ("leg", (55, 244), (31, 14)),
    "Foot": ("foot", (86, 126), (72, -197)),
}
SHEETS = {  # cell strips, drawn in picture pixels and mirrored cell by cell
    "Head": ("head", (168, 186), 84), "Eye": ("eye", (210, 52), 42),
    "Mouth": ("mouth", (92, 40), 23), "Hand": ("hand", (372, 122), 93),
}


def side_name(folder, stem, side):
    return "images/%s/%s" % (folder, stem.replace("%s", side)) + ".png"


def girl_outputs(mirror_cells):
    rows = []

    def part(path, body, size, pivot, mirror=False, **values):
        w, h = size
        v = dict(values, w=w, h=h, px=pivot[0], py=pivot[1], sx=-1 if mirror else 1, body=body)
        rows.append((path, "girl/part.svg", v, size))

    def sheet(path, body, size, post=None, **values):
        v = dict(values, w=size[0], h=size[1], body=body)
        rows.append((path, "girl/sheet.svg", v, size, post))

    for name, (body, size, pivot) in PARTS.items():
        if pivot is None:  # drawn in picture pixels: the right one is a plain mirror
            sheet(side_name("girl1", name + "%s", "Left"), body, size)
            sheet(side_name("girl1", name + "%s", "Right"), body, size, lambda im: mirror_cells(im, im.width, im.height))
        else:
            part(side_name("girl1", name + "%s", "Left"), body, size, pivot)
            part(side_name("girl1", name + "%s", "Right"), body, size, (size[0] - pivot[0], pivot[1]), mirror=True)
    for name, (body, size, cw) in SHEETS.items():
        sheet(side_name("girl1", name + "%s", "Left"), body, size)
        sheet(side_name("girl1", name + "%s", "Right"), body, size,
              lambda im, cw=cw, ch=size[1]: mirror_cells(im, cw, ch))
    sheet("images/girl1/Nose.png", "nose", (15, 12))
    for stem, colours in EYES.items():
        folder, rest = stem.split("/")
        sheet(side_name(folder, rest, "Left"), "eyeblack", (28, 35), **colours)
        sheet(side_name(folder, rest, "Right"), "eyeblack", (28, 35),
              lambda im: mirror_cells(im, im.width, im.height), **colours)

    for folder in ("girl1", "girl2", "girl3"):
        style, piv, sizes = HAIR_STYLE[folder], HAIR_PIVOTS[folder], HAIR_SIZES[folder]
        for i, (layer, side) in enumerate([("FHair", "Left"), ("FHair", "Right"), ("BHair", "Left"), ("BHair", "Right")]):
            body = style + ("front" if layer == "FHair" else "back")
            part("images/%s/%s%s.png" % (folder, layer, side), body, sizes[i], piv[i],
                 cx0=-200 if side == "Left" else 0, **HAIR[folder])

    for folder, sets in (("girl1", ("10", "11", "12")), ("girl2", ("20", "21", "22")), ("girl3", ("30", "31", "32"))):
        mune_w = 90 if folder == "girl3" else 75
        for s in sets:
            colours = dict(OUTFITS[s])
            left, right = colours.pop("left"), colours.pop("right")
            part("images/%s/MuneLeft%s.png" % (folder, s), "mune", (mune_w, 250), (30, 117), kind=left, **colours)
            part("images/%s/MuneRight%s.png" % (folder, s), "mune", (mune_w, 250), (45, 117), mirror=True,
                 kind=right, **colours)
            if s in ("20", "30"):
                continue  # these sets have no skirt of their own
            part("images/%s/LowbodyLeft%s.png" % (folder, s), "lowbody", (92, 166), (90, 99), **colours)
            part("images/%s/LowbodyRight%s.png" % (folder, s), "lowbody", (92, 166), (2, 99), mirror=True, **colours)
    for s, (c1, c2, c3, shine, band, banded) in TIGHTS.items():
        folder = {"00": "girl1", "12": "girl1", "22": "girl2", "32": "girl3"}[s]
        v = dict(c1=c1, c2=c2, c3=c3, shine=shine, band=band, banded=banded)
        part("images/%s/MomoLeft%s.png" % (folder, s), "momo", (91, 264), (50, 40), **v)
        part("images/%s/MomoRight%s.png" % (folder, s), "momo", (91, 264), (41, 40), mirror=True, **v)
    for s in ("00", "01"):
        sheet("images/girl1/MunepLeft%s.png" % s, "munep" + s, (11, 11))
        sheet("images/girl1/MunepRight%s.png" % s, "munep" + s, (11, 11), lambda im: mirror_cells(im, 11, 11))
    return rows
