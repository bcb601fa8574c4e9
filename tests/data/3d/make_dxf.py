#!/usr/bin/python3
"""Writes the DXF test drawings of the 3D engine's tests with ezdxf (python3-ezdxf).

faces.dxf: two triangles (the fourth corner repeats the third) and one quad
as 3DFACE entities on two layers: 4 triangles, 7 distinct corners.
lines.dxf: only LINE entities, no surface.
pyramid.dxf: the 3D layer road's model, below.
"""
import ezdxf

doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_3dface([(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 1, 0)], dxfattribs={"layer": "roof"})
msp.add_3dface([(1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 1, 0)], dxfattribs={"layer": "roof"})
msp.add_3dface([(0, 0, 1), (2, 0, 1), (2, 2, 1), (0, 2, 1)], dxfattribs={"layer": "wall"})
doc.saveas("faces.dxf")

doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_line((0, 0, 0), (1, 1, 1))
msp.add_line((1, 1, 1), (2, 0, 0))
doc.saveas("lines.dxf")

# pyramid.dxf: the 3D layer road's DXF model, a pyramid of 20 units on a
# square base as 3DFACE entities: four sides and the base as two triangles
# (z is up in a drawing).
doc = ezdxf.new("R2000")
msp = doc.modelspace()
base = [(-10, -10, 0), (10, -10, 0), (10, 10, 0), (-10, 10, 0)]
apex = (0, 0, 20)
for i in range(4):
    a, b = base[i], base[(i + 1) % 4]
    msp.add_3dface([a, apex, b, b])
msp.add_3dface([base[0], base[1], base[2], base[2]])
msp.add_3dface([base[0], base[2], base[3], base[3]])
doc.saveas("pyramid.dxf")
