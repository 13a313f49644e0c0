#!/usr/bin/env python3
"""Draws the relief test pictures. Run by hand; the outputs are committed, so the tests need no
drawing program. PNG is written here; JPEG needs cjpeg (Debian: libjpeg-turbo-progs)."""
import os
import struct
import subprocess
import zlib

os.chdir(os.path.dirname(os.path.abspath(__file__)))


def png(path, rows):
    """Writes a greyscale 8-bit PNG; rows is a list of lists of levels 0..255, top row first."""
    width, height = len(rows[0]), len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def jpeg(path, rows):
    """Writes a greyscale JPEG of best quality through cjpeg."""
    width, height = len(rows[0]), len(rows)
    pgm = b"P5\n%d %d\n255\n" % (width, height) + b"".join(bytes(r) for r in rows)
    with open(path, "wb") as f:
        subprocess.run(["cjpeg", "-quality", "100", "-grayscale"], input=pgm, stdout=f, check=True)


# Grey levels rising from black on the left to white on the right, the same on every row.
gradient = [[round(255 * c / 39) for c in range(40)] for _ in range(30)]
png("gradient.png", gradient)
jpeg("gradient.jpg", gradient)

# White with a black block in the top-left corner: shows which way up and which side round a relief is.
mark = [[0 if (r < 4 and c < 6) else 255 for c in range(24)] for r in range(16)]
png("mark.png", mark)
jpeg("mark.jpg", mark)

# One pixel wide, five tall.
png("strip.png", [[min(255, 64 * r)] for r in range(5)])

# 200 columns: more than a sphere of 5 mm radius takes at 0.2 mm (157).
png("wide.png", [[(c * 7) % 256 for c in range(200)] for _ in range(10)])

# A JPEG cut off inside its header data: no picture can be read from it.
with open("gradient.jpg", "rb") as f:
    head = f.read(120)
with open("truncated.jpg", "wb") as f:
    f.write(head)
