"""The form the game opens every embedded file with: picture size, colour type
and cell size; sound channels, rate and length."""

RGB = "RGB"
RGBA = "RGBA"

# path: (width, height, mode, cell width, cell height)
PICTURES = {
    "images/title.png": (338, 233, RGBA, 338, 233),
    "images/StageBG.png": (192, 64, RGB, 64, 64),
    "images/StageBG2.png": (300, 100, RGBA, 100, 100),
    "images/stars.png": (64, 16, RGBA, 16, 16),
    "images/decotop.png": (600, 20, RGB, 600, 20),
    "images/decobottom.png": (600, 98, RGB, 600, 98),
    "images/decoleft.png": (20, 768, RGB, 20, 768),
    "images/decoright.png": (405, 768, RGB, 405, 768),
    "images/bubble11.png": (180, 90, RGBA, 90, 90),
    "images/bubble12.png": (180, 90, RGBA, 90, 90),
    "images/ball1.png": (80, 200, RGBA, 40, 40),
    "images/paddle.png": (80, 40, RGB, 80, 20),
    "images/exitdoor.png": (300, 30, RGBA, 300, 30),
    "images/enterdoor.png": (600, 60, RGBA, 600, 30),
    "images/scorefont.png": (330, 50, RGBA, 30, 50),
    "images/alphafont.png": (780, 60, RGBA, 30, 60),
    "images/pointsfont.png": (300, 40, RGBA, 30, 40),
    "images/items.png": (240, 120, RGBA, 240, 30),
    "images/selector.png": (240, 420, RGBA, 120, 140),
    "images/selector2.png": (160, 240, RGBA, 160, 40),
    "images/selectorfuki.png": (160, 180, RGBA, 160, 60),
}
for _n in ("bubble1", "bubble2", "bubble3", "bubble4", "bubble5", "bubble6", "bubble8", "bubble9", "duck"):
    PICTURES["images/%s.png" % _n] = (90, 90, RGBA, 90, 90)

# Girl parts: part -> (width, height) or per-folder sizes, left then right.
_HAIR = {
    "FHair": {"girl1": ((77, 129), (129, 126)), "girl2": ((130, 160), (129, 165)), "girl3": ((120, 129), (129, 126))},
    "BHair": {"girl1": ((100, 264), (133, 268)), "girl2": ((140, 270), (133, 280)), "girl3": ((200, 320), (133, 330))},
}
_PARTS = {  # part: ((w, h), (cell w, cell h))
    "Head": ((168, 186), (84, 186)), "Mayu": ((48, 20), None), "Eye": ((210, 52), (42, 52)),
    "EyeWhite": ((42, 52), None), "EyeBlack": ((28, 35), None), "Mouth": ((92, 40), (23, 40)),
    "Upbody": ((108, 275), None), "Shoulder": ((76, 182), None), "Arm": ((71, 180), None),
    "Hand": ((372, 122), (93, 122)), "Lowbody": ((92, 166), None), "Momo": ((91, 264), None),
    "Leg": ((55, 244), None), "Foot": ((86, 126), None), "Munep": ((11, 11), None),
}
GIRL_FILES = {
    "girl1": ["Arm", "BHair", "EyeBlack10", "Eye", "EyeWhite", "FHair", "Foot", "Hand", "Head", "Leg",
              "Lowbody10", "Lowbody11", "Lowbody12", "Mayu", "Momo00", "Momo12", "Mouth",
              "Mune10", "Mune11", "Mune12", "Munep00", "Munep01", "Shoulder", "Upbody"],
    "girl2": ["BHair", "EyeBlack20", "FHair", "Lowbody21", "Lowbody22", "Momo22", "Mune20", "Mune21", "Mune22"],
    "girl3": ["BHair", "FHair", "Lowbody31", "Lowbody32", "Momo32", "Mune30", "Mune31", "Mune32"],
}


def _split(stem):
    i = len(stem)
    while i and stem[i - 1].isdigit():
        i -= 1
    return stem[:i], stem[i:]


for _folder, _stems in GIRL_FILES.items():
    for _stem in _stems:
        _part, _set = _split(_stem)
        for _side in (0, 1):
            _name = "images/%s/%s%s%s.png" % (_folder, _part, ("Left", "Right")[_side], _set)
            if _part in _HAIR:
                _w, _h = _HAIR[_part][_folder][_side]
                _cell = (_w, _h)
            elif _part == "Mune":
                _w, _h = (90, 250) if _folder == "girl3" else (75, 250)
                _cell = (_w, _h)
            else:
                (_w, _h), _cell = _PARTS[_part]
                _cell = _cell or (_w, _h)
            PICTURES[_name] = (_w, _h, RGBA, _cell[0], _cell[1])
PICTURES["images/girl1/Nose.png"] = (15, 12, RGBA, 15, 12)

# path: (channels, rate, seconds)
SOUNDS = {
    "sounds/bubblehit.wav": (2, 44100, 1.0),
    "sounds/bound1.wav": (1, 22050, 0.25),
    "sounds/bound2.wav": (1, 22050, 0.25),
    "sounds/bubblepan1.wav": (1, 22050, 0.5),
    "sounds/cwack.wav": (2, 22050, 0.19),
    "sounds/SE-Extend.wav": (2, 22050, 1.5),
    "sounds/title.wav": (2, 44100, 40.0),
    "sounds/bgm1.wav": (2, 44100, 40.0),
    "sounds/speed-BGM3.wav": (2, 22050, 14.8),
    "sounds/tech-bgm2.wav": (2, 22050, 16.0),
    "sounds/boss-BGM4.wav": (2, 22050, 16.0),
    "sounds/speeding.wav": (2, 22050, 16.0),
}
