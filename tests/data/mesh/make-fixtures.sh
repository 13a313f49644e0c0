#!/usr/bin/env bash
# Regenerates the mesh fixtures with independent programs from Debian (openscad, admesh).
# Run by hand; the outputs are committed so that the tests need neither program to make them.
set -euo pipefail
cd "$(dirname "$0")"
scad() {  # scad OUTPUT 'openscad source'
  local src; src=$(mktemp --suffix=.scad); echo "$2" > "$src"
  openscad -o "$1" "$src" >/dev/null 2>&1; rm -f "$src"
}
scad openscad-cube.stl 'cube([10,20,30]);'
scad openscad-sphere.stl 'sphere(r=5, $fn=24);'
scad openscad-ring.stl 'difference(){cylinder(r=10,h=4,$fn=32);translate([0,0,-1])cylinder(r=6,h=6,$fn=32);}'
admesh -b openscad-sphere-binary.stl openscad-sphere.stl >/dev/null
# finer solids for the repair of random patches, stored binary to keep them small
binscad() {  # binscad OUTPUT 'openscad source'
  local tmp; tmp=$(mktemp --suffix=.stl); scad "$tmp" "$2"; admesh -b "$1" "$tmp" >/dev/null; rm -f "$tmp"
}
binscad openscad-sphere-fine.stl 'sphere(r=10, $fn=40);'
binscad openscad-cylinder.stl 'cylinder(r=10, h=20, $fn=100);'
binscad openscad-torus.stl 'rotate_extrude($fn=48) translate([10,0,0]) circle(r=3, $fn=16);'
binscad openscad-cylinder-fine.stl 'cylinder(r=10, h=20, $fn=300);'
# an upside-down L: the underside of its arm points down but lies inside the concave corner
scad openscad-gamma.stl 'union(){cube([10,20,40]); translate([0,0,30]) cube([60,20,10]);}'
# OBJ as assimp writes it ("f  1//1 2//1 3//1", vertex normals, groups, a material library)
tmp=$(mktemp -d)
scad "$tmp/plate.stl" 'difference(){cube([20,20,10],center=true); cylinder(r=5,h=20,center=true,$fn=16);}'
assimp export "$tmp/plate.stl" assimp-holed-plate.obj >/dev/null
rm -rf "$tmp" assimp-holed-plate.mtl
python3 make-slc.py
python3 slice-scad.py
