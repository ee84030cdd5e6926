#!/usr/bin/python3
"""Check that every embedded file has the form the game opens it with; exit 1 on any mismatch."""
import os
import struct
import sys
import zlib

ART = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(ART)
sys.path.insert(0, ART)
from forms import PICTURES, SOUNDS  # noqa: E402

COLOUR_TYPE = {"RGB": 2, "RGBA": 6}


def png_problems(path, form):
    w, h, mode, cw, ch = form
    with open(os.path.join(ROOT, path), "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return ["not a PNG"]
    length, kind = struct.unpack(">I4s", data[8:16])
    if kind != b"IHDR" or length != 13:
        return ["first chunk is not IHDR"]
    pw, ph, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    out = []
    if (pw, ph) != (w, h):
        out.append("size %dx%d, wanted %dx%d" % (pw, ph, w, h))
    if depth != 8:
        out.append("bit depth %d" % depth)
    if ctype != COLOUR_TYPE[mode]:
        out.append("colour type %d, wanted %s" % (ctype, mode))
    if interlace:
        out.append("interlaced")
    if w % cw or h % ch:
        out.append("cells %dx%d do not tile %dx%d" % (cw, ch, w, h))
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            out.append("bad CRC in %s" % kind.decode("latin-1"))
        chunks.append(kind)
        pos += 12 + length
    if chunks[-1:] != [b"IEND"] or b"IDAT" not in chunks:
        out.append("missing IDAT or IEND")
    return out


def wav_problems(path, form):
    channels, rate, seconds = form
    with open(os.path.join(ROOT, path), "rb") as f:
        data = f.read()
    if len(data) < 44 or data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
        return ["not a RIFF WAVE with fmt first"]
    riff_size = struct.unpack("<I", data[4:8])[0]
    fmt_size, tag, ch, sr, byte_rate, align, bits = struct.unpack("<IHHIIHH", data[16:36])
    out = []
    if riff_size != len(data) - 8:
        out.append("RIFF size %d for %d bytes" % (riff_size, len(data)))
    if fmt_size != 16 or tag != 1:
        out.append("fmt chunk is not 16-byte PCM")
    if (ch, sr, bits) != (channels, rate, 16):
        out.append("%d ch %d Hz %d bit, wanted %d ch %d Hz 16 bit" % (ch, sr, bits, channels, rate))
    if align != ch * 2 or byte_rate != sr * ch * 2:
        out.append("inconsistent block align or byte rate")
    if data[36:40] != b"data":
        out.append("second chunk is not data (header is not 44 bytes)")
        return out
    size = struct.unpack("<I", data[40:44])[0]
    if size != len(data) - 44:
        out.append("data size %d for %d bytes after the header" % (size, len(data) - 44))
    frames = size // max(1, align)
    if abs(frames - round(seconds * rate)) > 1:
        out.append("%d frames, wanted %d" % (frames, round(seconds * rate)))
    return out


def main():
    bad = 0
    for table, check in ((PICTURES, png_problems), (SOUNDS, wav_problems)):
        for path, form in sorted(table.items()):
            if not os.path.exists(os.path.join(ROOT, path)):
                print("MISSING", path)
                bad += 1
                continue
            for problem in check(path, form):
                print("BAD", path, problem)
                bad += 1
    print("%d pictures, %d sounds checked, %d problems" % (len(PICTURES), len(SOUNDS), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
