#!/usr/bin/env python3
"""Writes the gx and svgx fixtures from the published layouts of those files, independently of the
program's own writers (no other program writes them). Little-endian throughout.

gx: a 58-byte header ("xgcode 1.0\\n" zero-padded to 16 bytes, the offsets of image 1, image 2 and
the G-code at 16, 20 and 24, print seconds at 28, filament lengths at 32 and 36, job values after),
a preview BMP, then prusa-slicer's G-code of prusa-box.gcode byte for byte.

svgx: a 28-byte header ("DLP-II 1.0\\n" zero-padded, the offsets of image 1, image 2 and the SVG at
16, 20 and 24), a preview BMP, then the SVG: print parameters with the projection times, and one
group per layer after a first group that is not a layer, each layer a list of paths."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, rgb):
    """A complete uncompressed 24-bit BMP file of one colour."""
    row = bytes(rgb[::-1]) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


# gx: 1234 s, 439 mm of filament on extruder 2 (offset 32), 12 mm on extruder 1 (offset 36).
with open(os.path.join(here, "prusa-box.gcode"), "rb") as f:
    gcode = f.read()
image = bmp(4, 3, (200, 120, 40))
header = bytearray(58)
header[0:11] = b"xgcode 1.0\n"
struct.pack_into("<IIIIIII", header, 16, 58, 58 + len(image), 58 + len(image), 1234, 439, 12, 0)
struct.pack_into("<HHHHHHHHBB", header, 40, 1, 300, 0, 2, 60, 60, 200, 200, 255, 255)
write("prusa-box.gx", bytes(header) + image + gcode)

# svgx: a 10 mm square with a 6 mm hole, a 10 mm square and a triangle, 0.05 mm layers.
square_with_hole = "M 0 0 L 10 0 L 10 10 L 0 10 Z M 2 2 L 2 8 L 8 8 L 8 2 Z"
square = "M 0 0 L 10 0 L 10 10 L 0 10 Z"
triangle = "M -5 -5 L 5 -5 L 0 3.5 Z"


def svgx(projection, layers):
    groups = "".join(
        '<g id="layer%d" area="%s">%s</g>\n' % (i, area, "".join('<path d="%s"/>' % d for d in paths))
        for i, (area, paths) in enumerate(layers))
    svg = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="100mm">\n'
           '<printparams layerheight="0.05" layercount="%d">%s</printparams>\n'
           '<g id="slices">\n%s</g>\n</svg>\n') % (len(layers), projection, groups)
    image = bmp(2, 2, (0, 0, 255))
    head = bytearray(28)
    head[0:11] = b"DLP-II 1.0\n"
    struct.pack_into("<III", head, 16, 28, 28 + len(image), 28 + len(image))
    return bytes(head) + image + svg.encode()


layers = [(64, [square_with_hole]), (100, [square]), (100, [square, triangle])]
write("resin-ramp.svgx", svgx('<projectiontime basetime="8" attachlayer="1" attachtime="60" buildinlayer="2"/>',
                              layers))
write("resin-default-ramp.svgx", svgx('<projectiontime basetime="8" attachlayer="1" attachtime="60"/>', layers))
