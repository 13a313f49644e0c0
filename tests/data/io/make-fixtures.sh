#!/usr/bin/env bash
# Regenerates the 3MF fixtures: files written by OpenSCAD and PrusaSlicer, independent programs from
# Debian, and hand-made ones for units, shared components and refused input (make-3mf.py).
# Run by hand; the outputs are committed so that the tests need neither program to make them.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
scad() {  # scad OUTPUT 'openscad source'
  echo "$2" > "$tmp/in.scad"
  openscad -o "$1" "$tmp/in.scad" >/dev/null 2>&1
}
scad openscad-two-parts.3mf 'cube([10,20,30]); translate([30,0,0]) sphere(r=5, $fn=16);'
scad "$tmp/plate.stl" 'cube([10,20,5]);'
scad "$tmp/post.stl" 'cylinder(r=6, h=12, $fn=24);'
prusa-slicer --export-3mf -o prusa-one-object.3mf "$tmp/plate.stl" >/dev/null 2>&1
prusa-slicer --export-3mf --merge -o prusa-two-objects.3mf "$tmp/plate.stl" "$tmp/post.stl" >/dev/null 2>&1
prusa-slicer --export-3mf --duplicate 3 -o prusa-three-instances.3mf "$tmp/post.stl" >/dev/null 2>&1
printf 'solid not a package\n' > not-a-zip.3mf
python3 make-3mf.py
