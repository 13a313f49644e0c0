#!/usr/bin/env bash
# Regenerates the slicing fixtures with OpenSCAD and admesh: the solids as binary STL, and for each
# solid its cross-sections at the layer centres of the slicing tests (first layer 0.3 mm, then
# 0.25 mm: centres 0.15, 0.425, 0.675, ...), all cuts of a solid in one SVG, cut k moved by
# k x 1000 mm along x. Run by hand; the outputs are committed so that the tests need neither program.
set -euo pipefail
cd "$(dirname "$0")"
solid() {  # solid NAME HEIGHT 'openscad source of module m()'
  local src tmp zs; src=$(mktemp --suffix=.scad); tmp=$(mktemp --suffix=.stl)
  echo "$3 m();" > "$src"
  openscad -o "$tmp" "$src" >/dev/null 2>&1
  admesh -b "$1.stl" "$tmp" >/dev/null
  zs=$(python3 -c "
n, z = [0.15], 0.3
while z + 0.25 < $2 + 0.25 - 1e-9: n.append(z + 0.125); z += 0.25
print(','.join('%g' % v for v in n))")
  echo "$3 zs = [$zs]; for (k = [0:len(zs) - 1]) translate([k * 1000, 0]) projection(cut = true) translate([0, 0, -zs[k]]) m();" > "$src"
  openscad -o "$1-cuts.svg" "$src" >/dev/null 2>&1
  rm -f "$src" "$tmp"
}
solid cube 10 'module m() { translate([-10, -10, 0]) cube([20, 20, 10]); }'
# The two-extruder scene: a T on the right extruder, a cylinder on the left one, and the two
# blocks under the T's arms that the left extruder prints as support.
solid t-shape 25 'module m() { translate([-25, -5, 0]) cube([10, 10, 20]); translate([-35, -5, 20]) cube([30, 10, 5]); }'
solid cylinder 12 'module m() { translate([20, 0, 0]) cylinder(r = 6, h = 12, $fn = 48); }'
solid t-support 20 'module m() { translate([-35, -5, 0]) cube([9.5, 10, 20]); translate([-14.5, -5, 0]) cube([9.5, 10, 20]); }'
