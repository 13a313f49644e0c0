#!/usr/bin/env bash
# Regenerates the print-file fixtures with independent programs from Debian: OpenSCAD solids sliced
# by prusa-slicer and CuraEngine (skirt and brim off, absolute extrusion, 1.75 mm filament), x3g
# written by gpx from prusa-slicer's G-code, and gx and svgx files written by make-print-files.py.
# Run by hand; the outputs are committed so that the tests need none of the programs.
# CuraEngine needs printer definitions that Debian ships only in the "cura" desktop package: the
# two definition files are taken out of it (apt-get download, dpkg-deb -x) and cached in
# ${XDG_CACHE_HOME:-~/.cache}/mondrel-fixtures.
set -euo pipefail
cd "$(dirname "$0")"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/mondrel-fixtures
defs=$cache/usr/share/cura/resources/definitions
if [[ ! -f $defs/fdmprinter.def.json ]]; then
  mkdir -p "$cache"
  (cd "$cache" && apt-get download cura >/dev/null && dpkg-deb -x cura_*.deb . && rm -f cura_*.deb)
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

declare -A solids=(
  [box]='cube([20,15,6]);'
  [cylinder]='cylinder(r=8,h=6,$fn=48);'
  # an arm reaching 15 mm out from a 10 mm post, 2 mm thick, sliced without supports
  [overhang]='union(){cube([10,10,8]); translate([0,0,6]) cube([25,10,2]);}'
)
: > cura-figures.txt
for name in box cylinder overhang; do
  echo "${solids[$name]}" > "$tmp/$name.scad"
  openscad -o "$tmp/$name.stl" "$tmp/$name.scad" >/dev/null 2>&1
  prusa-slicer --export-gcode --skirts 0 --brim-width 0 --layer-height 0.3 --first-layer-height 0.3 \
    --no-use-relative-e-distances --center 100,100 -o "prusa-$name.gcode" "$tmp/$name.stl" >/dev/null
  # Cura's own figures go to standard error; its G-code header holds placeholders from the command line.
  CuraEngine slice -v -j "$defs/fdmprinter.def.json" -s adhesion_type=none -s layer_height=0.3 \
    -s layer_height_0=0.3 -s machine_width=200 -s machine_depth=200 -s material_diameter=1.75 \
    -e0 -s material_diameter=1.75 -l "$tmp/$name.stl" -o "cura-$name.gcode" 2> "$tmp/cura.err" >/dev/null
  seconds=$(grep -a '^Print time (s):' "$tmp/cura.err" | awk '{print $4}')
  volume=$(grep -a '^Filament (mm^3):' "$tmp/cura.err" | awk '{print $3}')
  echo "cura-$name.gcode $seconds $volume" >> cura-figures.txt
done
# The original Replicator 1 axes: 94.139704 steps/mm in x and y, 400 in z, 96.2752 on the extruders.
gpx -q -r -m or1 prusa-box.gcode prusa-box.x3g
python3 make-print-files.py
