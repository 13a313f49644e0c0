#!/usr/bin/env python3
"""Writes script-part-inch.slc straight from the published SLC 2.0 layout, independently of the
program's own writer: a text header ending in CR LF SUB, 256 reserved bytes, a sampling table of
one entry (minimum z, layer thickness, line-width compensation, reserved), then per layer its z,
boundary count and boundaries (vertex count, gap count, x y pairs), and a terminator layer whose
boundary count is 0xFFFFFFFF. Little-endian, lengths in inches."""
import os
import struct

header = b"-SLCVER 2.0 -UNIT INCH -TYPE PART -PACKAGE handmade 1.0 -EXTENTS 0.0,1.0 0.0,1.0 0.01,0.03 \r\n\x1a"
square = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0), (0.0, 0.0)]
hole = [(0.25, 0.25), (0.25, 0.75), (0.75, 0.75), (0.75, 0.25), (0.25, 0.25)]
triangle = [(0.0, 0.0), (0.5, 0.0), (0.0, 0.5), (0.0, 0.0)]
layers = [[square, hole], [triangle], []]
min_z, thickness = 0.01, 0.01

out = bytearray(header)
out += bytes(256)
out += struct.pack("<B", 1)
out += struct.pack("<4f", min_z, thickness, 0.002, 0.0)
for i, boundaries in enumerate(layers):
    out += struct.pack("<fI", min_z + i * thickness, len(boundaries))
    for points in boundaries:
        out += struct.pack("<II", len(points), 0)
        for x, y in points:
            out += struct.pack("<ff", x, y)
out += struct.pack("<fI", min_z + len(layers) * thickness, 0xFFFFFFFF)

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "script-part-inch.slc"), "wb") as f:
    f.write(out)
