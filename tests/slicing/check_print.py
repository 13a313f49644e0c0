#!/usr/bin/env python3
"""Independent check of a sliced print file in the program's G-code dialect (plain or behind a gx header).

Replays the moves (line numbers dropped): absolute G0/G1 with absolute E per tool, M108 T0/T1 tool changes, ";layer:<thickness>"
markers that start layers, ";support-start:"/";support-end:" around support paths. Checks that
  - the tools' temperatures (M104 ... T<n>) and the platform's (M140) are set before the first extrusion;
  - the first layer exists: it extrudes, on the plate at its own thickness;
  - every extrusion of a layer lies within the layer's height: above the layers below it, at most at the
    sum of the thicknesses so far (layer heights may step; a spiral rises within its layer);
  - every extrusion of layer k lies inside cut k of the solids of its tool, or inside cut k of the
    support solids when it is a support path; prime lines before the first layer stay clear of cut 0;
  - with --support-gap, no support extrusion lies under a solid that starts less than that gap above it;
  - with --support-clear instead of support solids (the engine made its own), every support extrusion
    keeps that distance from the cut of every tool's solids;
  - every extrusion run of more than one segment along the outline of its cut (a perimeter) ends where
    it started; runs across the inside (joined fill lines) may stay open.
Measures (printed on a "measures:" line; checked when their option is given):
  - wall volume: on the pieces of a cut narrower than 4 paths all along (thin walls), the extruded volume
    over the section's volume, layers past the first; --wall-volume LO,HI;
  - support gap: from the top of each support layer to the underside of the first layer above whose part
    lies over the support's bead (--width wide); --support-gap MM (less 0.02 mm) also checks it;
  - short runs: extrusion runs shorter than a path and shorter than 1 mm, each with how many of them start
    after a retraction of their own; --short-runs MM fails on a run shorter than MM with its own retraction;
  - the share of the area needing top skin (under which one of the --top-layers cuts above is missing)
    and bottom skin (the same below; the plate counts as missing) that no extrusion's bead
    (--width wide) covers, leaving out gaps no wider than a tenth of a bead; with --max-uncovered
    PERCENT, more of either fails;
  - solid layer volume: on the layers whose whole cut needs skin (no cut within --top-layers above, or
    --bottom-layers below, overlaps it), the extruded volume over the cut's volume, the least and the
    most of those layers; --solid-volume LO,HI fails on a layer outside;
  - the share of the bridge lines' length over air (beside the cut below) whose lines run at least a
    bead into the cut below at both ends; with --min-anchored PERCENT, less fails, and with
    --bridge-speed MM/S, every extrusion over air must print at most at that speed;
  - with --layer-area REF.gcode,PERCENT, each layer's printed area (the part of its cut that its beads
    cover, gaps up to two beads wide closed) against the same layer's in the print REF of the same
    solids; a layer off by more than PERCENT of REF's fails, and so does a layer that one of them lacks.
  - with --outline MESH.stl (the model where the print lies; binary or ASCII STL), how far each layer's
    printed outline (the beads' edge, half a --width off their middle) lies off the mesh's own cut at
    the layer's middle, in mm: along the cut, from the nearest bead's edge, and at the extrusions' ends
    up to 3 mm out (farther lies a skirt), how far a bead reaches past the cut; pieces of the cut too
    narrow for a bead left out. The largest (also on the low, middle and high third of the layers) and
    the mean along the cut; with --max-outline MM, more fails. Without --tool, the mesh alone is
    measured and no cut checked. With --outline-reference REF.gcode, the same measures of REF are
    taken from this print's: how far apart the two outlines lie (a layer that one of them lacks is
    infinitely far), so that the shape's own corners, where the beads' edge rounds off, cancel out.
With --dialect peer, the file is another slicer's G-code (absolute or relative E, G92, T<n>, layers
by the height of their extrusions, or with --layer-height MM by that step), moved by --shift X,Y back
onto the cuts (auto: the middle of its extrusions onto the middle of the cuts); only the measures
matter then.
Cuts come from OpenSCAD: one SVG per solid holding all its cuts, cut k moved by k x 1000 mm along x,
y negated as OpenSCAD writes SVG; with --cut-step S --cut-columns C, cut k is moved by (k % C) x S
along x and (k // C) x S along y instead.

usage: check_print.py FILE [--tool N:CUTS.svg ...] [--support CUTS.svg | --support-clear MM]
                      [--support-gap MM] [--wall-volume LO,HI] [--short-runs MM] [--width MM] [--filament MM]
                      [--top-layers N] [--bottom-layers N] [--max-uncovered PERCENT] [--solid-volume LO,HI]
                      [--min-anchored PERCENT] [--bridge-speed MM/S] [--dialect ours|peer] [--shift X,Y|auto]
                      [--layer-height MM] [--cut-step MM --cut-columns N] [--layer-area REF.gcode,PERCENT]
                      [--outline MESH.stl [--max-outline MM] [--outline-reference REF.gcode]]
Exit status 0 when the file passes, 1 with the reasons otherwise.
"""
import argparse
import math
import re
import struct
import sys
from collections import defaultdict

import numpy as np
from shapely import vectorized
from shapely.geometry import LineString, MultiLineString, Point, Polygon
from shapely.ops import polygonize, unary_union
from shapely.prepared import prep

TOLERANCE = 0.05  # mm: the cuts and the engine work on the same triangles; this covers rounding
CLOSE = 0.01      # mm: a loop's end on its start
OUTLINE_BAND = 0.3  # mm: a run this close to its cut's outline all along is a perimeter (half a width and some)


def read_cuts(path, step=1000.0, columns=0):
    """{layer index: area} from an OpenSCAD SVG of cuts spaced step mm apart; with columns, cut k
    lies in column k % columns and row k // columns (OpenSCAD writes six digits: a grid keeps more
    of them behind the point than a row of many cuts)."""
    text = open(path).read()
    rings = defaultdict(list)
    for data in re.findall(r'd="([^"]*)"', text):
        for sub in re.split(r'[Mm]', data):
            nums = [float(v) for v in re.findall(r'-?\d+(?:\.\d+)?(?:e-?\d+)?', sub)]
            points = list(zip(nums[0::2], nums[1::2]))
            if len(points) < 3:
                continue
            col = round(sum(x for x, _ in points) / len(points) / step)
            row = round(-sum(y for _, y in points) / len(points) / step) if columns else 0
            k = row * columns + col
            rings[k].append(Polygon([(x - step * col, -y - step * row) for x, y in points]).buffer(0))
    areas = {}
    for k, polys in rings.items():
        area = Polygon()
        for p in polys:  # holes arrive as rings of their own: even-odd
            area = area.symmetric_difference(p)
        areas[k] = area
    return areas


def gcode_text(path):
    data = open(path, 'rb').read()
    if path.lower().endswith('.gx'):
        if data[:11] != b'xgcode 1.0\n':
            raise SystemExit('not a gx file: ' + path)
        data = data[struct.unpack_from('<I', data, 24)[0]:]
    return data.decode('ascii')


def words(line):
    return {m[0]: float(m[1:]) for m in line.split()[1:] if len(m) > 1 and m[0] in 'XYZEFST'}


class Replay:
    def __init__(self, tool_cuts, support_cuts, support_gap=None, support_clear=None):
        self.tool_cuts, self.support_cuts, self.support_gap = tool_cuts, support_cuts, support_gap
        self.support_clear = support_clear
        self.errors = []
        self.tool, self.layer, self.support = 0, -1, False
        self.tops = []  # top of each layer so far, mm
        self.first_layer_extrusions = 0
        self.pos = None
        self.z = 0.0
        self.e = [0.0, 0.0]
        self.heated, self.platform = set(), False
        self.extruded = False
        self.run = []
        self.counts = defaultdict(int)
        self.extrusions = []  # (layer, tool, support, start, end, filament mm, after a retraction)
        self.retracted = False
        self.de = 0.0
        self.feed = 0.0
        self.beads = defaultdict(list)  # layer: (start, end, mm/s) of the solids' extrusions

    def error(self, text):
        if len(self.errors) < 20:
            self.errors.append('layer %d: %s' % (self.layer, text))

    def along_outline(self, run):
        area = self.region()
        if area is None or area.is_empty:
            return False
        edge = area.boundary
        return all(edge.distance(Point(p)) <= OUTLINE_BAND for p in run)

    def end_run(self):
        if len(self.run) > 2:
            (x0, y0), (x1, y1) = self.run[0], self.run[-1]
            if abs(x0 - x1) <= CLOSE and abs(y0 - y1) <= CLOSE:
                self.counts['loops'] += 1
            elif self.layer >= 0 and self.along_outline(self.run):
                self.error('perimeter not closed: starts at %.3f,%.3f ends at %.3f,%.3f' % (x0, y0, x1, y1))
        self.run = []

    def all_tool_cut(self, k):
        areas = [cuts[k] for cuts in self.tool_cuts.values() if k in cuts]
        return unary_union(areas) if areas else Polygon()

    def check_height(self):
        top = self.tops[-1]
        bottom = self.tops[-2] if len(self.tops) > 1 else 0.0
        if not bottom - 1e-3 <= self.z <= top + 1e-3:
            self.error('extrusion at z %.3f outside the layer from %.3f to %.3f' % (self.z, bottom, top))
        if self.layer == 0:
            self.first_layer_extrusions += 1

    def check_gap(self, segment):
        top = self.tops[-1]
        for k, bottom in self.bottoms_above():
            if bottom >= top + self.support_gap - 1e-6:
                break
            if self.all_tool_cut(k).buffer(-TOLERANCE).intersects(segment):
                self.error('support within %.3f mm under the solid of layer %d' % (self.support_gap, k))
                return

    def bottoms_above(self):
        """(layer index, bottom height) of the layers above the current one, from the fixture's thicknesses."""
        top = self.tops[-1]
        step = self.tops[-1] - (self.tops[-2] if len(self.tops) > 1 else 0.0)
        for n in range(1, 10):
            yield self.layer + n, top + (n - 1) * step

    def region(self):
        cuts = self.support_cuts if self.support else self.tool_cuts.get(self.tool, {})
        return cuts.get(self.layer)

    def extrude(self, start, end):
        if self.layer < 0:
            cut = self.all_tool_cut(0)
            if not cut.is_empty and cut.intersects(LineString([start, end])):
                self.error('prime line crosses the first layer: %.3f,%.3f to %.3f,%.3f' % (*start, *end))
            self.extruded = True
            return
        self.check_height()
        if self.support and self.support_gap is not None:
            self.check_gap(LineString([start, end]))
        if not self.extruded:
            self.extruded = True
            if not self.platform:
                self.error('extrusion before the platform temperature')
        if self.tool not in self.heated:
            self.error('tool %d extrudes before its temperature is set' % self.tool)
        area = self.region()
        what = 'support' if self.support else 'tool %d' % self.tool
        if self.support and self.support_clear is not None:
            segment = LineString([start, end])
            if self.all_tool_cut(self.layer).distance(segment) < self.support_clear - TOLERANCE:
                self.error('support within %.3f mm of the solids: %.3f,%.3f to %.3f,%.3f' % (self.support_clear, *start, *end))
        elif not self.tool_cuts and not self.support:
            pass  # measured against a mesh alone (--outline)
        elif area is None or area.is_empty:
            self.error('%s extrudes where its solids have no cross-section' % what)
        elif not area.buffer(TOLERANCE).contains(LineString([start, end])):
            self.error('%s extrudes outside its cross-section: %.3f,%.3f to %.3f,%.3f' % (what, *start, *end))
        self.counts['support' if self.support else 'tool%d' % self.tool] += 1
        self.extrusions.append((self.layer, self.tool, self.support, start, end, self.de, self.retracted))
        self.retracted = False
        if not self.support:
            self.beads[self.layer].append((start, end, self.feed / 60.0))
        if not self.run:
            self.run = [start]
        self.run.append(end)

    def line(self, line):
        line = line.strip()
        if line.startswith('N'):  # a line number goes up to the first blank
            line = line.split(' ', 1)[1] if ' ' in line else ''
        if line.startswith(';layer:'):
            self.end_run()
            self.layer += 1
            thickness = float(line.split(':', 1)[1] or 0)
            if thickness <= 0:
                self.error('layer without thickness')
            self.tops.append((self.tops[-1] if self.tops else 0.0) + thickness)
        elif line.startswith(';support-start:'):
            self.end_run()
            self.support = True
        elif line.startswith(';support-end:'):
            self.end_run()
            self.support = False
        if not line or line.startswith(';'):
            return
        line = line.split(';')[0]
        w = words(line)
        cmd = line.split()[0]
        if cmd == 'M108':
            self.end_run()
            self.tool = 1 if line.split()[1:2] == ['T1'] else 0
        elif cmd == 'M104' and w.get('S', 0) > 0:
            self.heated.add(int(w.get('T', 0)))
        elif cmd == 'M140':
            self.platform = True
        elif cmd in ('G0', 'G1'):
            new = (w.get('X', self.pos[0] if self.pos else 0), w.get('Y', self.pos[1] if self.pos else 0))
            e = w.get('E', self.e[self.tool])
            self.z = w.get('Z', self.z)
            self.feed = w.get('F', self.feed)
            moved = self.pos is not None and (abs(new[0] - self.pos[0]) > 1e-9 or abs(new[1] - self.pos[1]) > 1e-9)
            self.de = e - self.e[self.tool]
            if e > self.e[self.tool] + 1e-9 and moved:
                self.extrude(self.pos, new)
            elif moved or e < self.e[self.tool]:
                self.end_run()
            if e < self.e[self.tool] - 1e-9:
                self.retracted = True
            self.e[self.tool] = e
            self.pos = new


def pieces(area):
    return [g for g in getattr(area, 'geoms', [area]) if not g.is_empty]


def wall_volume(replay, width, filament):
    """Extruded over section volume on the pieces of the cuts narrower than 4 paths all along; None without any."""
    per_mm = math.pi * filament * filament / 4
    walls = {}  # (layer, tool): the thin pieces, widened by the tolerance
    section = 0.0
    for tool, cuts in replay.tool_cuts.items():
        for k, area in cuts.items():
            if 0 < k < len(replay.tops):
                thin = [w for w in pieces(area) if w.area > width * width and w.buffer(-2 * width).is_empty]
                walls[k, tool] = [prep(w.buffer(TOLERANCE)) for w in thin]
                section += (replay.tops[k] - replay.tops[k - 1]) * sum(w.area for w in thin)
    extruded = 0.0
    for layer, tool, support, start, end, de, _ in replay.extrusions:
        thin = walls.get((layer, tool))
        if thin and not support:
            middle = Point((start[0] + end[0]) / 2, (start[1] + end[1]) / 2)
            if any(w.contains(middle) for w in thin):
                extruded += de * per_mm
    return extruded / section if section > 0 else None


def support_gap(replay, width):
    """The least height from the top of a support layer to the underside of the first layer above whose
    solids lie over the support's bead; None without support under a part."""
    above = {}
    least = None
    for layer, _, support, start, end, _, _ in replay.extrusions:
        if not support or layer < 0:
            continue
        bead = LineString([start, end]).buffer(width / 2 - TOLERANCE)
        for k in range(layer + 1, len(replay.tops)):
            if replay.tops[k - 1] - replay.tops[layer] > 3:
                break
            if k not in above:
                above[k] = prep(replay.all_tool_cut(k).buffer(-TOLERANCE))
            if above[k].intersects(bead):
                gap = replay.tops[k - 1] - replay.tops[layer]
                least = gap if least is None else min(least, gap)
                break
    return least


def short_runs(replay, limit):
    """(runs shorter than limit mm, of them those that start after a retraction of their own)."""
    runs = []  # [length, after a retraction]
    end_of_last = None
    for layer, tool, _, start, end, _, retracted in replay.extrusions:
        joined = end_of_last is not None and end_of_last[0] == (layer, tool) and \
            abs(end_of_last[1][0] - start[0]) < 1e-6 and abs(end_of_last[1][1] - start[1]) < 1e-6 and not retracted
        if not joined:
            runs.append([0.0, retracted])
        runs[-1][0] += LineString([start, end]).length
        end_of_last = ((layer, tool), end)
    short = [r for r in runs if r[0] < limit]
    return len(short), sum(1 for r in short if r[1])


def check_measures(replay, args):
    volume = wall_volume(replay, args.width, args.filament)
    gap = support_gap(replay, args.width)
    runs = {limit: short_runs(replay, limit) for limit in (args.width, 1.0)}
    print('measures: wall volume %s, support gap %s, runs shorter than a path %d (%d after a retraction of their own), '
          'shorter than 1 mm %d (%d)' % ('-' if volume is None else '%.3f' % volume, '-' if gap is None else '%.3f' % gap,
                                         *runs[args.width], *runs[1.0]))
    # Whole-print figures: no layer to name.
    if args.wall_volume:
        low, high = (float(v) for v in args.wall_volume.split(','))
        if volume is None or not low <= volume <= high:
            replay.errors.append('wall volume %s outside %g to %g' % (volume, low, high))
    if args.support_gap is not None and gap is not None and gap < args.support_gap - 0.02:
        replay.errors.append('support %.3f mm under the part, less than %g' % (gap, args.support_gap))
    own = short_runs(replay, args.short_runs)[1] if args.short_runs is not None else 0
    if own:
        replay.errors.append('%d runs shorter than %g mm with a retraction of their own' % (own, args.short_runs))
def peer_lines(text, shift, layer_height=None):
    """Another slicer's G-code in the program's dialect: absolute E per tool, M108 tool changes, a
    ";layer:" marker before the first extrusion above the layer before, support markers. With a
    layer height, the layers are counted by height instead: a support layer between two of the
    part's (contact layers) joins the one its height rounds to."""
    relative, tool, top = False, 0, 0.0
    e, z = [0.0, 0.0], 0.0
    pos = None
    for line in text.splitlines():
        if line.startswith(';TYPE:'):
            yield ';support-start:' if line[6:].lower().startswith('support') else ';support-end:'
        code = line.split(';')[0].strip()
        if not code:
            continue
        cmd, w = code.split()[0], words(code)
        if cmd in ('M82', 'M83'):
            relative = cmd == 'M83'
        elif re.fullmatch(r'T[01]', cmd):
            tool = int(cmd[1])
            yield 'M108 T%d' % tool
        elif cmd == 'G92' and 'E' in w:
            e[tool] = w['E']
        elif cmd in ('M104', 'M109', 'M140', 'M190'):
            yield 'M%s %s' % ('104' if cmd in ('M104', 'M109') else '140', ' '.join(code.split()[1:]))
        elif cmd in ('G0', 'G1'):
            z = w.get('Z', z)
            new = (w['X'] - shift[0] if 'X' in w else (pos[0] if pos else 0.0),
                   w['Y'] - shift[1] if 'Y' in w else (pos[1] if pos else 0.0))
            de = (w['E'] if relative else w['E'] - e[tool]) if 'E' in w else 0.0
            e[tool] += de
            if de > 1e-9 and pos is not None and new != pos and z > top + 1e-6:
                if layer_height is None:
                    yield ';layer:%g' % (z - top)
                    top = z
                while layer_height is not None and round(z / layer_height) * layer_height > top + 1e-6:
                    yield ';layer:%g' % layer_height
                    top += layer_height
            feed = ' F%g' % w['F'] if 'F' in w else ''
            yield 'G1 X%.4f Y%.4f Z%.4f%s E%.5f' % (new[0], new[1], z, feed, e[tool])
            pos = new


def auto_shift(text, tool_cuts):
    """How far the middle of a peer's extrusions lies from the middle of the cuts."""
    xs, ys, e, at = [], [], 0.0, None
    for line in peer_lines(text, (0.0, 0.0)):
        if line.startswith('G1'):
            w = words(line)
            if w['E'] > e + 1e-9 and at is not None and at != (w['X'], w['Y']):
                xs.append(w['X']), ys.append(w['Y'])
            e, at = w['E'], (w['X'], w['Y'])
    cuts = unary_union([area for cuts in tool_cuts.values() for area in cuts.values()])
    if not xs or cuts.is_empty:
        return 0.0, 0.0
    x0, y0, x1, y1 = cuts.bounds
    return (min(xs) + max(xs) - x0 - x1) / 2, (min(ys) + max(ys) - y0 - y1) / 2


def layer_cuts(tool_cuts):
    """{layer index: the union of every tool's cut}"""
    layers = sorted({k for cuts in tool_cuts.values() for k in cuts})
    return {k: unary_union([cuts[k] for cuts in tool_cuts.values() if k in cuts]) for k in layers}


def bead_cover(beads, width):
    if not beads:
        return Polygon()
    cover = MultiLineString([[a, b] for a, b, _ in beads]).buffer(width / 2)
    return cover if cover.is_valid else cover.buffer(0)


def skin_gaps(cuts, beads, width, top_count, bottom_count):
    """(uncovered top share, uncovered bottom share), in percent of the area needing each skin: the
    part of a cut that one of the count cuts above (below; the plate is no cover) leaves bare, less
    what the layer's beads cover. Gaps up to a tenth of a bead and the cuts' rounding are left out."""
    def bare(k, count, step):
        covered = cuts[k]
        for n in range(1, count + 1):
            covered = covered.intersection(cuts.get(k + n * step, Polygon()))
            if covered.is_empty:
                break
        return cuts[k].difference(covered).intersection(cuts[k].buffer(-TOLERANCE))
    need, left = [0.0, 0.0], [0.0, 0.0]
    for k in cuts:
        cover = None
        for side, (count, step) in enumerate(((top_count, 1), (bottom_count, -1))):
            area = bare(k, count, step) if count > 0 else Polygon()
            if area.area < 1e-6:
                continue
            if cover is None:  # grown by the slack: shrinking the area left bare fails in GEOS at times
                cover = bead_cover(beads.get(k, []), width + width / 10)
            gap = area.buffer(-width / 20).difference(cover).buffer(width / 20)
            need[side] += area.area
            left[side] += gap.area
    return tuple(100.0 * l / n if n > 0 else 0.0 for l, n in zip(left, need))


def solid_volume(replay, cuts, top_count, bottom_count, filament):
    """{layer: extruded over cut volume} of the layers whose whole cut needs top or bottom skin."""
    per_mm = math.pi * filament * filament / 4
    laid = defaultdict(float)
    for layer, _, support, _, _, de, _ in replay.extrusions:
        if not support:
            laid[layer] += de * per_mm

    def exposed(k, count, step):
        covered = cuts[k]
        for n in range(1, count + 1):
            covered = covered.intersection(cuts.get(k + n * step, Polygon()))
        return covered.area < 1e-6
    ratios = {}
    for k in sorted(cuts):
        if k < len(replay.tops) and cuts[k].area > 1e-6 and (exposed(k, top_count, 1) or exposed(k, bottom_count, -1)):
            thickness = replay.tops[k] - (replay.tops[k - 1] if k else 0.0)
            ratios[k] = laid[k] / (cuts[k].area * thickness)
    return ratios


def bridge_anchors(cuts, beads, width, bridge_speed=None):
    """(percent of the bridge lines' length over air whose lines reach a bead into the cut below at
    both ends, [extrusions over air faster than bridge_speed]). A bridge line is a straight bead
    with more than two beads of its length beside the cut below."""
    over_air, anchored, fast = 0.0, 0.0, []
    for k in sorted(beads):
        below = cuts.get(k - 1)
        if k == 0 or below is None:
            continue
        held, inside = below.buffer(TOLERANCE), below.buffer(-width)
        for a, b, speed in beads[k]:
            line = LineString([a, b])
            air = line.difference(held).length
            if air <= 2 * width:
                continue
            over_air += air
            if inside.contains(Point(a)) and inside.contains(Point(b)):
                anchored += air
            if bridge_speed is not None and speed > bridge_speed + 1e-6 and len(fast) < 5:
                fast.append('layer %d: %.3f,%.3f to %.3f,%.3f over air at %.1f mm/s' % (k, *a, *b, speed))
    return (100.0 * anchored / over_air if over_air > 0 else 100.0), fast


def read_stl(path):
    """The triangles of an STL file, binary or ASCII, as an (n, 3, 3) array."""
    data = open(path, 'rb').read()
    if len(data) >= 84 and len(data) == 84 + 50 * struct.unpack_from('<I', data, 80)[0]:
        record = np.dtype([('normal', '<f4', 3), ('v', '<f4', (3, 3)), ('attr', '<u2')])
        return np.frombuffer(data, record, offset=84)['v'].astype(float)
    return np.array(re.findall(rb'vertex\s+(\S+)\s+(\S+)\s+(\S+)', data), dtype=float).reshape(-1, 3, 3)


def mesh_cut(triangles, z):
    """(the mesh's cross-section at height z, its outline as an (n, 2, 2) array of segments). Each edge's
    crossing is computed from its lower end, so that both faces of an edge give the very same point."""
    above = triangles[:, :, 2] > z
    crossing = triangles[(above.sum(1) % 3) != 0]
    above = crossing[:, :, 2] > z
    ends = []
    for i, j in ((0, 1), (1, 2), (2, 0)):
        lo = np.where(above[:, i, None], crossing[:, j], crossing[:, i])
        hi = np.where(above[:, i, None], crossing[:, i], crossing[:, j])
        with np.errstate(invalid='ignore', divide='ignore'):
            t = (z - lo[:, 2]) / (hi[:, 2] - lo[:, 2])
        point = lo[:, :2] + t[:, None] * (hi[:, :2] - lo[:, :2])
        ends.append(np.where((above[:, i] != above[:, j])[:, None], point, np.nan))
    ends = np.stack(ends, 1)  # two of the three edges cross
    order = np.argsort(np.isnan(ends[:, :, 0]), axis=1, kind='stable')[:, :2]
    segments = np.take_along_axis(ends, order[:, :, None], 1)
    area = Polygon()
    for face in polygonize([LineString(s) for s in segments.tolist() if s[0] != s[1]]):
        area = area.symmetric_difference(face)  # holes are faces of their own: even-odd
    return area, segments


def nearest_distance(points, segments, reach=3.0):
    """Each point's distance to the nearest of the segments ((n, 2, 2) array); the points of each
    square of the grid are compared with the segments within reach of it, and with all of them when
    none is."""
    if len(segments) == 0:
        return np.full(len(points), np.inf)
    a, d = segments[:, 0], segments[:, 1] - segments[:, 0]
    length2 = np.maximum((d * d).sum(1), 1e-30)
    low, high = segments.min(1), segments.max(1)
    cells = np.floor(points / reach).astype(int)
    order = np.lexsort((cells[:, 1], cells[:, 0]))
    starts = np.flatnonzero(np.any(np.diff(cells[order], axis=0) != 0, axis=1)) + 1
    out = np.empty(len(points))
    for group in np.split(order, starts):
        p = points[group]
        near = np.all((low <= p.max(0) + reach) & (high >= p.min(0) - reach), 1)
        for pick in (near, slice(None)):
            q = p[:, None, :] - a[None, pick]
            t = np.clip((q * d[None, pick]).sum(2) / length2[None, pick], 0, 1)
            off = q - t[:, :, None] * d[None, pick]
            found = np.sqrt((off * off).sum(2).min(1)) if off.shape[1] else np.full(len(p), np.inf)
            if np.all(found <= reach):
                break
        out[group] = found
    return out


def ring_samples(area, step):
    """Points along the rings of an area, at most step apart."""
    points = [np.zeros((0, 2))]
    for polygon in pieces(area):
        for ring in [polygon.exterior, *polygon.interiors]:
            xy = np.array(ring.coords)
            along = np.concatenate([[0], np.cumsum(np.hypot(*np.diff(xy, axis=0).T))])
            at = np.linspace(0, along[-1], max(2, int(math.ceil(along[-1] / step)) + 1))
            points.append(np.stack([np.interp(at, along, xy[:, 0]), np.interp(at, along, xy[:, 1])], 1))
    return np.concatenate(points)


def outline_offsets(replay, triangles, width):
    """{layer: (how far the printed outline lies outside the mesh's cut at the layer's middle, at points
    along the cut's rings, in mm; how far the beads reach past the cut)}, for the layers the mesh cuts."""
    band = 3.0  # mm inside the cut: the beads of the outline and some
    triangles = triangles[np.argsort(triangles[:, :, 2].min(1))]
    lows = triangles[:, :, 2].min(1)
    tallest = (triangles[:, :, 2].max(1) - lows).max(initial=0)
    offsets = {}
    for k in range(len(replay.tops)):
        z = ((replay.tops[k - 1] if k > 0 else 0.0) + replay.tops[k]) / 2
        area, edge = mesh_cut(triangles[np.searchsorted(lows, z - tallest):np.searchsorted(lows, z)], z)
        area = unary_union([piece for piece in pieces(area) if not piece.buffer(-width / 2).is_empty])
        if area.is_empty:
            continue
        segments = np.array([(a, b) for a, b, _ in replay.beads.get(k, [])]).reshape(-1, 2, 2)
        core = area.buffer(-band)
        if len(segments) and not core.is_empty:
            segments = segments[~(vectorized.contains(core, segments[:, 0, 0], segments[:, 0, 1]) &
                                  vectorized.contains(core, segments[:, 1, 0], segments[:, 1, 1]))]
        along = nearest_distance(ring_samples(area, 0.05), segments) - width / 2
        ends = segments.reshape(-1, 2)
        past = 0.0
        if len(ends):
            inside = nearest_distance(ends, edge) * np.where(vectorized.contains(area, ends[:, 0], ends[:, 1]), 1, -1)
            past = np.append(np.maximum(width / 2 - inside[inside > -band], 0), 0).max()  # farther out: a skirt, not the model
        offsets[k] = (along, past)
    return offsets


def outline_distance(replay, triangles, width, reference=None):
    """(largest, mean, [largest on the low, middle and high third of the layers]) distance in mm between
    each layer's printed outline and the mesh's cut at the layer's middle, or with a reference print,
    between the two prints' outlines; None without layers."""
    offsets = outline_offsets(replay, triangles, width)
    theirs = outline_offsets(reference, triangles, width) if reference else {}
    worst, total, count = [], 0.0, 0
    for k, (along, past) in sorted(offsets.items()):
        if reference:
            other, other_past = theirs.get(k, (np.full(len(along), np.inf), 0.0))
            # Where neither print reaches the cut, they agree.
            along, past = np.where(np.isinf(along) & np.isinf(other), 0.0, along - other), max(past - other_past, 0.0)
        along = np.abs(along)
        worst.append(max(along.max(), past))
        total, count = total + along.sum(), count + len(along)
    if not worst:
        return None
    thirds = [float(part.max()) if len(part) else 0.0 for part in np.array_split(np.array(worst), 3)]
    return max(worst), total / count, thirds


def check_skin_and_bridges(replay, tool_cuts, args):
    cuts = layer_cuts(tool_cuts)
    top, bottom = skin_gaps(cuts, replay.beads, args.width, args.top_layers, args.bottom_layers)
    anchored, fast = bridge_anchors(cuts, replay.beads, args.width, args.bridge_speed)
    print('uncovered skin: top %.2f %%, bottom %.2f %%; bridge lines anchored at both ends %.1f %%' % (top, bottom, anchored))
    if args.max_uncovered is not None and max(top, bottom) > args.max_uncovered:
        replay.errors.append('uncovered skin above %.2f %%: top %.2f %%, bottom %.2f %%' % (args.max_uncovered, top, bottom))
    if args.min_anchored is not None and anchored < args.min_anchored:
        replay.errors.append('bridge lines anchored at both ends %.1f %%, below %.1f %%' % (anchored, args.min_anchored))
    replay.errors.extend(fast)
    volumes = solid_volume(replay, cuts, args.top_layers, args.bottom_layers, args.filament)
    if volumes:
        print('solid layer volume: %.3f to %.3f' % (min(volumes.values()), max(volumes.values())))
    if args.solid_volume:
        low, high = (float(v) for v in args.solid_volume.split(','))
        replay.errors.extend('layer %d: solid layer volume %.3f outside %g to %g' % (k, v, low, high)
                             for k, v in volumes.items() if not low <= v <= high)


def layer_areas(replay, cuts, width):
    """{layer: the area of its cut that its beads (--width wide, a tenth of slack) cover, gaps up to two
    beads wide closed}: the area a layer prints, solid or dense."""
    areas = {}
    for k in range(len(replay.tops)):
        cover = bead_cover(replay.beads.get(k, []), width * 1.1).buffer(width).buffer(-width)
        areas[k] = cover.intersection(cuts.get(k, Polygon())).area
    return areas


def check_layer_areas(replay, tool_cuts, args):
    """Every layer's printed area within PERCENT of the same layer's in the reference print (of the
    same cuts): a layer lost, printed in part or beyond the reference's fails."""
    path, percent = args.layer_area.rsplit(',', 1)
    reference = Replay(tool_cuts, {})
    for line in gcode_text(path).splitlines():
        reference.line(line)
    cuts = layer_cuts(tool_cuts)
    ours, theirs = layer_areas(replay, cuts, args.width), layer_areas(reference, cuts, args.width)
    worst, at = 0.0, -1
    for k in set(ours) | set(theirs):
        off = 100.0 * abs(ours.get(k, 0.0) - theirs.get(k, 0.0)) / max(theirs.get(k, 0.0), 1e-6)
        if off > worst:
            worst, at = off, k
    print('layers %d against %d of the reference, area off by at most %.2f %% (layer %d)' % (len(ours), len(theirs), worst, at))
    if worst > float(percent):
        replay.errors.append('layer %d prints an area %.2f %% off the reference\'s, more than %s %%' % (at, worst, percent))
def check_outline(replay, args):
    reference = None
    if args.outline_reference:
        reference = Replay({}, {})
        for line in gcode_text(args.outline_reference).splitlines():
            reference.line(line)
    found = outline_distance(replay, read_stl(args.outline), args.width, reference)
    if found is None:
        replay.errors.append('no layer cuts the outline mesh')
        return
    largest, mean, thirds = found
    what = "the reference's outline" if reference else 'the section'
    print('outline distance to %s: max %.3f mm, mean %.3f mm; max on low, middle, high layers %.3f %.3f %.3f mm'
          % (what, largest, mean, *thirds))
    if args.max_outline is not None and largest > args.max_outline:
        replay.errors.append('outline %.3f mm off %s, more than %g' % (largest, what, args.max_outline))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('file')
    parser.add_argument('--tool', action='append', default=[])
    parser.add_argument('--support')
    parser.add_argument('--support-gap', type=float)
    parser.add_argument('--support-clear', type=float)
    parser.add_argument('--width', type=float, default=0.4)
    parser.add_argument('--wall-volume')
    parser.add_argument('--short-runs', type=float)
    parser.add_argument('--filament', type=float, default=1.75)
    parser.add_argument('--top-layers', type=int, default=3)
    parser.add_argument('--bottom-layers', type=int, default=3)
    parser.add_argument('--max-uncovered', type=float)
    parser.add_argument('--min-anchored', type=float)
    parser.add_argument('--solid-volume')
    parser.add_argument('--bridge-speed', type=float)
    parser.add_argument('--dialect', choices=('ours', 'peer'), default='ours')
    parser.add_argument('--shift', default='0,0')
    parser.add_argument('--layer-height', type=float)
    parser.add_argument('--cut-step', type=float, default=1000.0)
    parser.add_argument('--cut-columns', type=int, default=0)
    parser.add_argument('--layer-area')
    parser.add_argument('--outline')
    parser.add_argument('--max-outline', type=float)
    parser.add_argument('--outline-reference')
    args = parser.parse_args()
    tool_cuts = defaultdict(dict)
    for item in args.tool:
        tool, path = item.split(':', 1)
        for k, area in read_cuts(path, args.cut_step, args.cut_columns).items():
            old = tool_cuts[int(tool)].get(k)
            tool_cuts[int(tool)][k] = area if old is None else unary_union([old, area])
    support_cuts = read_cuts(args.support, args.cut_step, args.cut_columns) if args.support else {}
    replay = Replay(tool_cuts, support_cuts, args.support_gap, args.support_clear)
    lines = gcode_text(args.file).splitlines()
    if args.dialect == 'peer':
        text = '\n'.join(lines)
        shift = auto_shift(text, tool_cuts) if args.shift == 'auto' else [float(v) for v in args.shift.split(',')]
        lines = peer_lines(text, shift, args.layer_height)
    for line in lines:
        replay.line(line)
    replay.end_run()
    if not replay.extruded:
        replay.error('nothing extruded')
    if replay.first_layer_extrusions == 0:
        replay.error('the first layer prints nothing')
    check_measures(replay, args)
    check_skin_and_bridges(replay, tool_cuts, args)
    if args.layer_area:
        check_layer_areas(replay, tool_cuts, args)
    if args.outline:
        check_outline(replay, args)
    print('layers %d, %s' % (replay.layer + 1, dict(replay.counts)))
    for e in replay.errors:
        print(e)
    return 1 if replay.errors else 0


if __name__ == '__main__':
    sys.exit(main())
