"""The girl part pictures: which source draws each file, at which pivot, in
which colours. Parts are drawn about their joint (see svg/girl/part.svg); a
right part is the left one mirrored unless its own pivot says otherwise."""

# Each girl's hair and eyes; colours run light to dark, the last is the outline.
HAIR = {
    "girl1": dict(h1="#ffb27a", h2="#e8643a", h3="#c04a24", h4="#7a2a10", tie="#ffd86b"),
    "girl2": dict(h1="#a8c0ff", h2="#4a70e0", h3="#2e4cb8", h4="#15246a", tie="#ffd86b"),
    "girl3": dict(h1="#fff2b0", h2="#f2c23a", h3="#d89a1a", h4="#7a5200", tie="#ff9ad5"),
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
EYES = {  # pupils: girl 0 has amber eyes, the other two share teal ones
    "girl1/EyeBlack%s10": dict(irisdark="#6a3410", iris="#b0641e", irislight="#f0b060"),
    "girl2/EyeBlack%s20": dict(irisdark="#0e4a5a", iris="#1a9a9a", irislight="#7ae8d8"),
}

# Outfits: (c1 light, c2 dark, c3 outline, trim, bow/extra, dots, stripes)
OUTFITS = {
    "10": ("#c8f4c0", "#5ab85a", "#2a6a2a", "#ffffff", "#ffd86b", 0.0, 0.0),  # spare green
    "11": ("#ffb8c8", "#e83a5a", "#8a1030", "#ffffff", "#3a4aa8", 0.0, 0.5),  # cherry, striped
    "12": ("#ffd6c8", "#ff8a6a", "#b04020", "#ffffff", "#ff5a8a", 0.55, 0.0),  # coral, dotted
    "20": ("#e0f4ff", "#7ac4f0", "#2a6a9a", "#ffffff", "#ffd86b", 0.0, 0.0),  # spare pale blue
    "21": ("#b8f4ec", "#2ab4b0", "#0e5a5a", "#ffffff", "#ffd86b", 0.0, 0.5),  # teal, striped
    "22": ("#d4e4ff", "#5a8af0", "#1e3a9a", "#ffffff", "#ff9ad5", 0.55, 0.0),  # sky blue, dotted
    "30": ("#f4c8ff", "#b04ad8", "#5a1a7a", "#ffe27a", "#ffe27a", 0.0, 0.5),  # magenta with gold
    "31": ("#ffe8c0", "#f0a040", "#8a4a10", "#ffffff", "#ff9ad5", 0.0, 0.0),  # spare apricot
    "32": ("#ece0ff", "#9a7ae8", "#44308a", "#ffffff", "#ff9ad5", 0.55, 0.0),  # lavender, dotted
}
TIGHTS = {  # (c1, c2, c3, shine)
    "00": ("#5a64b0", "#2e3670", "#1a1e48", 0.35),
    "12": ("#fff0f4", "#f4c8d4", "#c08898", 0.8),
    "22": ("#e8f2ff", "#b8d0f4", "#6a88b8", 0.8),
    "32": ("#f4eaff", "#d4c0f4", "#8a70b8", 0.8),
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
            part("images/%s/%s%s.png" % (folder, layer, side), body, sizes[i], piv[i], **HAIR[folder])

    for folder, sets in (("girl1", ("10", "11", "12")), ("girl2", ("20", "21", "22")), ("girl3", ("30", "31", "32"))):
        mune_w = 90 if folder == "girl3" else 75
        for s in sets:
            c1, c2, c3, trim, bow, dots, stripes = OUTFITS[s]
            colours = dict(c1=c1, c2=c2, c3=c3, trim=trim, bow=bow, dots=dots, stripes=stripes)
            neck = 44 if s in ("11", "21", "30") else 32
            part("images/%s/MuneLeft%s.png" % (folder, s), "mune", (mune_w, 250), (30, 117), neck=neck, **colours)
            part("images/%s/MuneRight%s.png" % (folder, s), "mune", (mune_w, 250), (45, 117), mirror=True,
                 neck=neck, **colours)
            if s in ("20", "30"):
                continue  # these sets have no skirt of their own
            part("images/%s/LowbodyLeft%s.png" % (folder, s), "lowbody", (92, 166), (90, 99), **colours)
            part("images/%s/LowbodyRight%s.png" % (folder, s), "lowbody", (92, 166), (2, 99), mirror=True, **colours)
    for s, (c1, c2, c3, shine) in TIGHTS.items():
        folder = {"00": "girl1", "12": "girl1", "22": "girl2", "32": "girl3"}[s]
        v = dict(c1=c1, c2=c2, c3=c3, shine=shine)
        part("images/%s/MomoLeft%s.png" % (folder, s), "momo", (91, 264), (50, 40), **v)
        part("images/%s/MomoRight%s.png" % (folder, s), "momo", (91, 264), (41, 40), mirror=True, **v)
    for s in ("00", "01"):
        sheet("images/girl1/MunepLeft%s.png" % s, "munep" + s, (11, 11))
        sheet("images/girl1/MunepRight%s.png" % s, "munep" + s, (11, 11), lambda im: mirror_cells(im, 11, 11))
    return rows
