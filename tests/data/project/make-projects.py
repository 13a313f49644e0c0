#!/usr/bin/env python3
"""Writes project files of the older generations (versions 2000 to 3900) straight from their
published layouts, independently of the program's own writer, which writes only the newest one.
Little-endian, reals are 32-bit floats, matrices 16 floats row by row with the translation in
elements 3, 7 and 11. Run by hand; the outputs are committed.

Generations 2000 to 3500: marker (64), [3500: project kind], model count, then for a mesh project
the model descriptors (name 16, vertex count, index count, matrix, [3000+: extruder flag, support
count], [3300+: mesh check state]), the support parameter record, and per model its vertices,
indices and support records; a slice project has one slice descriptor (name 16, units flag,
minimum z, layer thickness, layer count, support count, translation x y z), the parameter record,
the layers and the support records.
Generations 3600 to 3800: marker, model count, [3700+: two preview sizes and the previews],
[3600, 3700: parameter record], model blocks (108-byte record, geometry, support records).
Generation 3900: marker, level count, two preview sizes, the previews, then level blocks.
Support records: 3000 68 bytes of floats; 3100 to 3300 two flag bytes, parent index, point count,
points; 3400 to 3700 the same with a 64-byte matrix before the points; 3800 and 3900 two flag
bytes, the five shape values (type, post, tip, base, ball), parent, point count, matrix, points."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

TETRA_VERTICES = [(0, 0, 0), (10, 0, 0), (0, 10, 0), (0, 0, 10)]
TETRA_INDICES = [0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2]
SQUARE = [(0, 0), (1, 0), (1, 1), (0, 1)]


def marker(prefix):
    text = (prefix + "Project File: 20200304 01:02:03").encode()
    return text + bytes(64 - len(text))


def name16(text):
    raw = text.encode()[:16]
    return raw + bytes(16 - len(raw))


def translation(x, y, z):
    return [1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1]


def f32s(*values):
    return struct.pack("<%df" % len(values), *values)


def i32s(*values):
    return struct.pack("<%di" % len(values), *values)


def matrix(m):
    return f32s(*m)


def mesh_data():
    out = b"".join(f32s(*v) for v in TETRA_VERTICES)
    return out + struct.pack("<%dI" % len(TETRA_INDICES), *TETRA_INDICES)


def points(ps):
    return struct.pack("<I", len(ps)) + b"".join(f32s(*p) for p in ps)


def support_3100(top, bottom, parent, ps):
    return struct.pack("<BBi", top, bottom, parent) + points(ps)


def support_3400(top, bottom, parent, m, ps):
    return struct.pack("<BBiI", top, bottom, parent, len(ps)) + matrix(m) + b"".join(f32s(*p) for p in ps)


def support_3800(top, bottom, shape, parent, m, ps):
    kind, post, tip, base, ball = shape
    return (struct.pack("<BBi", top, bottom, kind) + f32s(post, tip, base, ball) +
            struct.pack("<iI", parent, len(ps)) + matrix(m) + b"".join(f32s(*p) for p in ps))


def support_3000(post, tip_point, tip_dir, tip_len, tip_diameter, base_point, base_dir, base_len, base_diameter):
    return f32s(post, *tip_point, *tip_dir, tip_len, tip_diameter, *base_point, *base_dir, base_len, base_diameter)


def params_3100(segments, post_r, tip_r, base_r):
    return i32s(segments) + f32s(post_r, tip_r, base_r)


def params_3200(kind, segments, post_r, tip_r, base_r, line_post_r):
    return i32s(kind, segments) + f32s(post_r, tip_r, base_r, line_post_r)


def descriptor(version, name, m, extruder_flag=0, supports=0, check=0):
    out = name16(name) + i32s(len(TETRA_VERTICES), len(TETRA_INDICES)) + matrix(m)
    if version >= 3000:
        out += i32s(extruder_flag, supports)
    if version >= 3300:
        out += i32s(check)
    return out


def slice_data(layers, millimetres=True):
    out = b""
    for contours in layers:
        out += struct.pack("<I", len(contours))
        for c in contours:
            out += struct.pack("<I", len(c)) + b"".join(f32s(*p) for p in c)
    return out


def mesh_block(name, extruder, supports, m, check, support_bytes):
    record = name16(name) + i32s(0, extruder, supports) + matrix(m)
    record += i32s(len(TETRA_VERTICES), len(TETRA_INDICES), check, 0)
    return record + mesh_data() + support_bytes


def slice_block(name, extruder, m, min_z, thickness, layers):
    record = name16(name) + i32s(1, extruder, 0) + matrix(m)
    record += i32s(1) + f32s(min_z, thickness) + i32s(len(layers))
    return record + slice_data(layers)


def bitmap_2x2():
    """A 2 by 2 picture, 24 bits per pixel, rows bottom-up padded to 8 bytes."""
    pixels = bytes([0, 0, 255, 0, 255, 0, 0, 0]) + bytes([255, 0, 0, 255, 255, 255, 0, 0])
    header = struct.pack("<HIII", 0x4D42, 54 + len(pixels), 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + pixels


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


IDENTITY = translation(0, 0, 0)

# 2000: two mesh models, no supports, no parameter record.
write("v2000-two-models.svp",
      marker("#Strativ ") + i32s(2) +
      descriptor(2000, "first", translation(5, 6, 0)) + descriptor(2000, "second", translation(30, 0, 0)) +
      mesh_data() + mesh_data())

# 3000: three supports given by tip and base: one too low for both (straight down), one whose
# lengths fit (3 + 4 below 10), one whose lengths are scaled by 10 / 14.
write("v3000-supports.svp",
      marker("#Strativ3 ") + i32s(1) + descriptor(3000, "held", IDENTITY, extruder_flag=1, supports=3) +
      mesh_data() +
      support_3000(2, (1, 1, 1), (0, 0, 1), 0.5, 0.5, (1, 1, 0), (0, 0, -1), 0.5, 3.0) +
      support_3000(2, (2, 2, 10), (0, 0, 2), 3, 0.6, (2, 2, 0), (0, 0, -3), 4, 3.6) +
      support_3000(2, (3, 3, 10), (0, 0, 1), 6, 0.6, (3, 3, 0), (0, 0, -1), 8, 3.6))

# 3100: a support without points is skipped, its child hangs on the model; another is a child.
write("v3100-skipped.svp",
      marker("#Strativ31 ") + i32s(1) + descriptor(3100, "skips", IDENTITY, supports=4) +
      params_3100(12, 1.0, 0.25, 1.5) + mesh_data() +
      support_3100(1, 1, -1, [(1, 1, 10), (1, 1, 5), (1, 1, 0)]) +
      support_3100(1, 1, -1, []) +
      support_3100(1, 0, 1, [(4, 4, 10), (4, 4, 0)]) +
      support_3100(0, 1, 0, [(1, 1, 5), (2, 2, 0)]))

# 3200: line supports; the post diameter comes from the line post radius.
write("v3200-line.svp",
      marker("#Strativ32 ") + i32s(1) + descriptor(3200, "lines", IDENTITY, supports=2) +
      params_3200(1, 16, 5.0, 0.3, 1.8, 0.75) + mesh_data() +
      support_3100(1, 1, -1, [(2, 2, 10), (2, 2, 0)]) +
      support_3100(1, 1, -1, []))

# 3300: the mesh check state; a parent index beyond the list.
write("v3300-check.svp",
      marker("#Strativ33 ") + i32s(1) + descriptor(3300, "checked", IDENTITY, supports=1, check=2) +
      params_3200(0, 16, 1.0, 0.3, 1.8, 0.5) + mesh_data() +
      support_3100(1, 1, 7, [(2, 2, 10), (2, 2, 0)]))

# 3400: stored accumulated transforms of a support and its child.
write("v3400-transforms.svp",
      marker("#Strativ34 ") + i32s(1) + descriptor(3400, "moved", IDENTITY, supports=2, check=1) +
      params_3200(0, 16, 1.0, 0.3, 1.8, 0.5) + mesh_data() +
      support_3400(1, 1, -1, translation(1, 2, 3), [(2, 2, 10), (2, 2, 0)]) +
      support_3400(0, 1, 0, [0, -1, 0, 4, 1, 0, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1], [(2, 2, 5), (3, 3, 0)]))

# 3500 mesh project.
write("v3500-mesh.svp",
      marker("#Strativ35 ") + i32s(0, 1) + descriptor(3500, "kind zero", translation(1, 1, 0), supports=1) +
      params_3200(0, 16, 1.0, 0.3, 1.8, 0.5) + mesh_data() +
      support_3400(1, 1, -1, IDENTITY, [(2, 2, 10), (2, 2, 0)]))

# 3500 slice project in inches, one support.
write("v3500-slices.svp",
      marker("#Strativ35 ") + i32s(1, 0) +
      name16("inch slices") + i32s(0) + f32s(0.1, 0.2) + i32s(2, 1) + f32s(10, 20, 0) +
      params_3200(0, 16, 1.0, 0.3, 1.8, 0.5) +
      slice_data([[SQUARE], []]) +
      support_3400(1, 1, -1, IDENTITY, [(10, 20, 5), (10, 20, 0)]))

# 3500 with a project kind that does not exist.
write("v3500-invalid-kind.svp", marker("#Strativ35 ") + i32s(2, 0) + bytes(40))

# 3600: the model count, then the parameter record, then model blocks of the newest layout.
write("v3600-blocks.svp",
      marker("#Strativ36 ") + struct.pack("<I", 2) + params_3200(0, 20, 1.0, 0.3, 1.8, 0.5) +
      mesh_block("mesh", 1, 1, translation(3, 4, 0), 1,
                 support_3400(1, 1, -1, translation(0, 0, 1), [(2, 2, 10), (2, 2, 0)])) +
      slice_block("contours", 2, translation(40, 0, 0), 0.0, 0.5, [[SQUARE], [SQUARE]]))

# 3700: previews after the header, then the parameter record.
preview = bitmap_2x2()
write("v3700-preview.svp",
      marker("#Strativ37 ") + struct.pack("<Iii", 1, len(preview), 0) + preview +
      params_3200(0, 16, 1.0, 0.3, 1.8, 0.5) +
      mesh_block("pictured", 2, 0, IDENTITY, 2, b""))

# 3800: no parameter record; the supports carry their own sizes.
write("v3800-shapes.svp",
      marker("#Strativ38 ") + struct.pack("<Iii", 1, 0, len(preview)) + preview +
      mesh_block("shaped", 0, 2, IDENTITY, 2,
                 support_3800(1, 1, (1, 1.2, 0.4, 2.4, 0.9), -1, translation(1, 0, 0), [(2, 2, 10), (2, 2, 0)]) +
                 support_3800(1, 0, (0, 2.0, 0.6, 3.6, -1.0), 0, translation(1, 0, 0), [(2, 2, 5), (3, 3, 0)])))

# 3900: levels, no extruder mode: the base level, and a level at 20 on a slab and one column.
level0 = f32s(0) + i32s(0, 0, 1) + mesh_block("below", 0, 0, IDENTITY, 2, b"")
level1 = (f32s(20) + i32s(1, 1, 1) + f32s(0.5, 0.4, 1.0) + i32s(0) +
          f32s(20, 5, 0.5, 2, 2, 0, 2, 0) + matrix(translation(50, 60, 0)) +
          mesh_block("above", 1, 0, translation(0, 0, 0.5), 2, b""))
write("v3900-levels.svp", marker("#Strativ39 ") + struct.pack("<Iii", 2, 0, 0) + level0 + level1)
