// Camera-space test meshes of the renderer's tests and benchmark: 9 floats of corners and
// 9 floats of corner normals per triangle, camera x right, y up, z ahead.
#pragma once

#include <cmath>
#include <vector>

namespace test_meshes {

struct Mesh {
  std::vector<float> corners, normals;
  size_t Count() const { return corners.size() / 9; }
};

// The face normal of triangle t, facing the camera side its corners wind towards.
inline void FaceNormal(const float* c, float* n) {
  const float ax = c[3] - c[0], ay = c[4] - c[1], az = c[5] - c[2];
  const float bx = c[6] - c[0], by = c[7] - c[1], bz = c[8] - c[2];
  n[0] = ay * bz - az * by;
  n[1] = az * bx - ax * bz;
  n[2] = ax * by - ay * bx;
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int i = 0; i < 3; ++i) n[i] = len > 0 ? n[i] / len : 0;
}

inline void AddTriangle(Mesh& m, const float a[3], const float b[3], const float c[3]) {
  const float corners[9] = {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};
  float n[3];
  FaceNormal(corners, n);
  m.corners.insert(m.corners.end(), corners, corners + 9);
  for (int i = 0; i < 3; ++i) m.normals.insert(m.normals.end(), n, n + 3);
}

// A sphere of `rings` x `segments` quads (two triangles each) around (cx, cy, cz).
inline void AddSphere(Mesh& m, float cx, float cy, float cz, float r, int rings, int segments) {
  auto point = [&](int i, int j, float* p) {
    const double a = M_PI * i / rings, b = 2 * M_PI * j / segments;
    p[0] = cx + static_cast<float>(r * std::sin(a) * std::cos(b));
    p[1] = cy + static_cast<float>(r * std::cos(a));
    p[2] = cz + static_cast<float>(r * std::sin(a) * std::sin(b));
  };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      float p00[3], p01[3], p10[3], p11[3];
      point(i, j, p00);
      point(i, j + 1, p01);
      point(i + 1, j, p10);
      point(i + 1, j + 1, p11);
      if (i > 0) AddTriangle(m, p00, p01, p10);
      if (i < rings - 1) AddTriangle(m, p01, p11, p10);
    }
}

// A sphere and a tilted square cutting through it: silhouettes, creases, an intersection
// line and depth steps. `detail` sets the sphere's tessellation.
inline Mesh SphereAndPlane(int rings, int segments) {
  Mesh m;
  AddSphere(m, 0, 0, 30, 8, rings, segments);
  const float a[3] = {-14, -9, 22}, b[3] = {14, -9, 22}, c[3] = {14, 6, 40}, d[3] = {-14, 6, 40};
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
  return m;
}

}  // namespace test_meshes
