#!/usr/bin/env bash
# Regenerates the support fixtures with OpenSCAD and admesh (binary STL keeps them small). Run by
# hand; the outputs are committed so that the tests need neither program.
set -euo pipefail
cd "$(dirname "$0")"
scad() {  # scad OUTPUT 'openscad source'
  local src tmp; src=$(mktemp --suffix=.scad); tmp=$(mktemp --suffix=.stl); echo "$2" > "$src"
  openscad -o "$tmp" "$src" >/dev/null 2>&1
  admesh -b "$1" "$tmp" >/dev/null; rm -f "$src" "$tmp"
}
# A 10 x 10 mm stem 20 mm high under a 30 x 10 x 5 mm bar.
scad t-shape.stl 'translate([-5,-5,0]) cube([10,10,20]); translate([-15,-5,20]) cube([30,10,5]);'
# Tube radius 3 around a circle of radius 10, resting on z = 0.
scad torus.stl 'translate([0,0,3]) rotate_extrude($fn=48) translate([10,0]) circle(r=3,$fn=24);'
# A ball of radius 10 with a closed spherical cavity of radius 6, resting on z = 0.
scad hollow-sphere.stl 'translate([0,0,10]) difference(){sphere(r=10,$fn=32); sphere(r=6,$fn=32);}'
# A 10 x 10 mm foot whose right side leans out at 30 degrees from the platform up to 10 mm.
scad slope-30.stl 'rotate([90,0,0]) translate([0,0,-10]) linear_extrude(10) polygon([[0,0],[10,0],[10+10/tan(30),10],[0,10]]);'
# A 10 x 10 x 3 mm block floating 5 mm above a 20 x 20 x 5 mm base.
scad island.stl 'cube([20,20,5]); translate([5,5,10]) cube([10,10,3]);'
# A ball of radius 10 resting on z = 0.
scad sphere.stl 'translate([0,0,10]) sphere(r=10,$fn=32);'
