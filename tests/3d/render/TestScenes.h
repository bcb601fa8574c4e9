// Small scenes of the renderer's tests and benchmark, and their faces in camera space as
// the Mesa judge takes them.
#pragma once

#include <cmath>
#include <vector>

#include "JM3DScene.h"

namespace test_scenes {

using PKTOOL::JM3DFace;
using PKTOOL::JM3DObject;
using PKTOOL::JM3DScene;
using PKTOOL::JM3DVector;

// A UV sphere object (radius r, rings x segments) placed at `position`.
inline JM3DObject* AddSphere(JM3DScene& scene, double r, int rings, int segments, const JM3DVector& position) {
  JM3DObject* o = scene.CreateObject();
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const double a = M_PI * i / rings, b = 2 * M_PI * j / segments;
      o->AddVertex({r * std::sin(a) * std::cos(b), r * std::cos(a), r * std::sin(a) * std::sin(b)});
    }
  auto v = [&](int i, int j) { return i * segments + (j % segments); };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      JM3DFace f;
      if (i > 0) {
        f.vertex[0] = v(i, j), f.vertex[1] = v(i + 1, j), f.vertex[2] = v(i, j + 1);
        o->AddFace(f);
      }
      if (i < rings - 1) {
        f.vertex[0] = v(i, j + 1), f.vertex[1] = v(i + 1, j), f.vertex[2] = v(i + 1, j + 1);
        o->AddFace(f);
      }
    }
  o->ComputeNormals();
  o->ComputeBounds();
  o->SetTransform({1, 1, 1}, {0, 0, 0}, position);
  return o;
}

// A square of side 2 s on the plane y = height, as two faces.
inline JM3DObject* AddGround(JM3DScene& scene, double s, double height) {
  JM3DObject* o = scene.CreateObject();
  o->AddVertex({-s, height, -s});
  o->AddVertex({s, height, -s});
  o->AddVertex({s, height, s});
  o->AddVertex({-s, height, s});
  JM3DFace f;
  f.vertex[0] = 0, f.vertex[1] = 2, f.vertex[2] = 1;
  o->AddFace(f);
  f.vertex[0] = 0, f.vertex[1] = 3, f.vertex[2] = 2;
  o->AddFace(f);
  o->ComputeNormals();
  o->ComputeBounds();
  o->SetTransform({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
  return o;
}

// The scene's visible faces in camera space, as the judge takes them.
inline void CameraSpaceFaces(const JM3DScene& scene, std::vector<float>& corners, std::vector<float>& normals) {
  for (int i = 0; i < scene.ObjectCount(); ++i) {
    const JM3DObject* o = scene.Object(i);
    if (o->m_hidden) continue;
    for (const JM3DFace& f : o->m_faces) {
      JM3DVector n = scene.m_cameraMatrix.TransformDirection(f.worldNormal);
      n.Normalize();
      for (int k = 0; k < 3; ++k) {
        const JM3DVector c = scene.WorldToCamera(o->m_worldVertices[static_cast<size_t>(f.vertex[k])]);
        corners.insert(corners.end(), {float(c.x), float(c.y), float(c.z)});
        normals.insert(normals.end(), {float(n.x), float(n.y), float(n.z)});
      }
    }
  }
}

}  // namespace test_scenes
