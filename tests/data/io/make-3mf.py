#!/usr/bin/env python3
"""Writes the hand-made 3MF fixtures: units, shared components, and files that must be refused."""
import zipfile

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="model" ContentType="application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/>'
                 '</Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Target="/3D/3dmodel.model" Id="rel0" '
        'Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/></Relationships>')
TETRA_VERTICES = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
TETRA_TRIANGLES = [(0, 2, 1), (0, 1, 3), (1, 2, 3), (0, 3, 2)]


def write(name, model_xml):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", RELS)
        z.writestr("3D/3dmodel.model", model_xml)


def model(resources, items, unit="millimeter"):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<model unit="%s" xml:lang="en-US" '
            'xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">'
            '<resources>%s</resources><build>%s</build></model>' % (unit, resources, items))


def mesh_object(oid, vertices=TETRA_VERTICES, triangles=TETRA_TRIANGLES):
    v = "".join('<vertex x="%s" y="%s" z="%s"/>' % p for p in vertices)
    t = "".join('<triangle v1="%d" v2="%d" v3="%d"/>' % p for p in triangles)
    return '<object id="%d" type="model"><mesh><vertices>%s</vertices><triangles>%s</triangles></mesh></object>' % (
        oid, v, t)


def components_object(oid, parts):
    c = "".join('<component objectid="%d" transform="%s"/>' % p for p in parts)
    return '<object id="%d" type="model"><components>%s</components></object>' % (oid, c)


def item(oid, transform="1 0 0 0 1 0 0 0 1 0 0 0"):
    return '<item objectid="%d" transform="%s"/>' % (oid, transform)


# A tetrahedron in inches, placed one inch along x: unit and placement both become millimetres.
write("inch-tetra.3mf", model(mesh_object(1), item(1, "1 0 0 0 1 0 0 0 1 1 0 0"), unit="inch"))
# One components object placing the same mesh object twice.
write("shared-components.3mf", model(
    mesh_object(1) + components_object(2, [(1, "1 0 0 0 1 0 0 0 1 0 0 0"), (1, "1 0 0 0 1 0 0 0 1 5 0 0")]),
    item(2)))
# Each level names the one below twice: 2^24 tetrahedra from 25 objects.
levels = mesh_object(1) + "".join(
    components_object(k, [(k - 1, "1 0 0 0 1 0 0 0 1 0 0 0"), (k - 1, "1 0 0 0 1 0 0 0 1 0 0 1")]) for k in range(2, 26))
write("nested-doubling.3mf", model(levels, item(25)))
# An index past the vertices, and a coordinate that is not a number.
write("index-out-of-range.3mf", model(mesh_object(1, triangles=[(0, 2, 1), (0, 1, 9), (1, 2, 3), (0, 3, 2)]), item(1)))
write("not-a-number.3mf", model(mesh_object(1, vertices=[(0, 0, 0), ("nan", 0, 0), (0, 1, 0), (0, 0, 1)]), item(1)))
# A package without any model part.
with zipfile.ZipFile("no-model.3mf", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("readme.txt", "no model here\n")
# Two objects in one file: a closed tetrahedron and one with a face missing (a mesh with errors).
write("open-and-closed.3mf", model(
    mesh_object(1) + mesh_object(2, triangles=TETRA_TRIANGLES[:3]),
    item(1) + item(2, "1 0 0 0 1 0 0 0 1 5 0 0")))
