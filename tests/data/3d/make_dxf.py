#!/usr/bin/python3
"""Writes the DXF test drawings of the 3D engine's tests with ezdxf (python3-ezdxf).

faces.dxf: two triangles (the fourth corner repeats the third) and one quad
as 3DFACE entities on two layers: 4 triangles, 7 distinct corners.
lines.dxf: only LINE entities, no surface.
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
