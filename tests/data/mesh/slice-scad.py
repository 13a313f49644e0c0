#!/usr/bin/env python3
"""Writes openscad-ring-slices.slc: a ring with a through hole (the solid of openscad-ring.stl),
cut by OpenSCAD itself at the middle of each 0.5 mm layer (projection(cut=true), exported as SVG),
written in the published SLC 2.0 layout in millimetres. Outer contours counter-clockwise, holes
clockwise, each closed by repeating its first point, as SLC files hold them."""
import os
import re
import struct
import subprocess
import tempfile

SOLID = "difference(){cylinder(r=10,h=4,$fn=32);translate([0,0,-1])cylinder(r=6,h=6,$fn=32);}"
THICKNESS, LAYERS = 0.5, 8


def slice_at(z):
    with tempfile.TemporaryDirectory() as tmp:
        scad, svg = os.path.join(tmp, "cut.scad"), os.path.join(tmp, "cut.svg")
        with open(scad, "w") as f:
            f.write("projection(cut=true) translate([0,0,%g]) %s\n" % (-z, SOLID))
        subprocess.run(["openscad", "-o", svg, scad], check=True, capture_output=True)
        text = open(svg).read()
    contours = []
    for sub in re.findall(r"M([^Mz]*)z", re.search(r'd="([^"]*)"', text).group(1)):
        # SVG runs y downwards.
        pts = [(float(x), -float(y)) for x, y in re.findall(r"(-?[\d.e-]+),(-?[\d.e-]+)", sub)]
        contours.append(pts)
    return contours


def area(pts):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])) / 2


out = bytearray(b"-SLCVER 2.0 -UNIT MM -TYPE PART -PACKAGE openscad -EXTENTS -10,10 -10,10 0,4 \r\n\x1a")
out += bytes(256)
out += struct.pack("<B", 1)
out += struct.pack("<4f", 0.0, THICKNESS, 0.0, 0.0)
for i in range(LAYERS):
    contours = slice_at((i + 0.5) * THICKNESS)
    largest = max(abs(area(c)) for c in contours)
    out += struct.pack("<fI", i * THICKNESS, len(contours))
    for pts in contours:
        outer = abs(area(pts)) == largest
        if (area(pts) > 0) != outer:
            pts = pts[::-1]
        pts = pts + pts[:1]
        out += struct.pack("<II", len(pts), 0)
        for x, y in pts:
            out += struct.pack("<ff", x, y)
out += struct.pack("<fI", LAYERS * THICKNESS, 0xFFFFFFFF)

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "openscad-ring-slices.slc"), "wb") as f:
    f.write(out)
