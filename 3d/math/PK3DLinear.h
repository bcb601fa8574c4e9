// The arithmetic of 3D vectors and 4 x 4 matrices that the 3D engine and the four-plane
// view share. Each keeps its own types and units (the engine: degrees, rows stored first;
// the four-plane view: radians, columns stored first); both use column vectors with the
// translation in the last column, so one formula serves both once the element (row,
// column) is found through the storage order. The formulas keep one order of evaluation,
// so both families compute the same bits.
//
// Vectors: any type with double members x, y, z built from three doubles. Matrices: 16
// doubles, element (row, column) at Layout::At(row, column).
#pragma once

#include <cmath>
#include <utility>

namespace PKTOOL::pk3dlinear {

struct RowsFirst {
  static constexpr int At(int row, int column) { return 4 * row + column; }
};
struct ColumnsFirst {
  static constexpr int At(int row, int column) { return 4 * column + row; }
};

template <class V>
constexpr double Dot(const V& a, const V& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

template <class V>
constexpr V Cross(const V& a, const V& b) {
  return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

template <class V>
double Length(const V& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Scales v to length 1 when its length is above 0 and finite; false (v as it was) otherwise.
template <class V>
bool Normalize(V& v) {
  const double len = Length(v);
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  v.x /= len;
  v.y /= len;
  v.z /= len;
  return true;
}

// Widens the box [min, max] to hold p.
template <class V>
void ExtendBox(V& min, V& max, const V& p) {
  if (p.x < min.x) min.x = p.x;
  if (p.x > max.x) max.x = p.x;
  if (p.y < min.y) min.y = p.y;
  if (p.y > max.y) max.y = p.y;
  if (p.z < min.z) min.z = p.z;
  if (p.z > max.z) max.z = p.z;
}

inline void SetIdentity(double* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// The n x n corner of a x b into out (out must not be a or b; the rest of out is left as it
// is): n = 4 is the full product, n = 3 the product of the turning parts.
template <class L>
void Multiply(const double* a, const double* b, double* out, int n = 4) {
  for (int row = 0; row < n; ++row)
    for (int column = 0; column < n; ++column) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += a[L::At(row, k)] * b[L::At(k, column)];
      out[L::At(row, column)] = s;
    }
}

// m (p, 1).
template <class L, class V>
V TransformPoint(const double* m, const V& p) {
  return V(m[L::At(0, 0)] * p.x + m[L::At(0, 1)] * p.y + m[L::At(0, 2)] * p.z + m[L::At(0, 3)],
           m[L::At(1, 0)] * p.x + m[L::At(1, 1)] * p.y + m[L::At(1, 2)] * p.z + m[L::At(1, 3)],
           m[L::At(2, 0)] * p.x + m[L::At(2, 1)] * p.y + m[L::At(2, 2)] * p.z + m[L::At(2, 3)]);
}

// The 3 x 3 part of m applied to d.
template <class L, class V>
V TransformDirection(const double* m, const V& d) {
  return V(m[L::At(0, 0)] * d.x + m[L::At(0, 1)] * d.y + m[L::At(0, 2)] * d.z,
           m[L::At(1, 0)] * d.x + m[L::At(1, 1)] * d.y + m[L::At(1, 2)] * d.z,
           m[L::At(2, 0)] * d.x + m[L::At(2, 1)] * d.y + m[L::At(2, 2)] * d.z);
}

// Writes the turn about axis 0 (x), 1 (y) or 2 (z) by the angle of cosine c and sine s
// into the 3 x 3 part of m, which holds the identity there.
template <class L>
void SetAxisRotation(double* m, int axis, double c, double s) {
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane turned: y z, z x or x y
  m[L::At(a, a)] = c;
  m[L::At(a, b)] = -s;
  m[L::At(b, a)] = s;
  m[L::At(b, b)] = c;
}

// Writes the turn about the unit axis (x, y, z) by the angle of cosine c and sine s into the
// 3 x 3 part of m.
template <class L>
void SetAxisAngleRotation(double* m, double x, double y, double z, double c, double s) {
  const double t = 1.0 - c;
  m[L::At(0, 0)] = c + t * x * x, m[L::At(0, 1)] = t * x * y - s * z, m[L::At(0, 2)] = t * x * z + s * y;
  m[L::At(1, 0)] = t * x * y + s * z, m[L::At(1, 1)] = c + t * y * y, m[L::At(1, 2)] = t * y * z - s * x;
  m[L::At(2, 0)] = t * x * z - s * y, m[L::At(2, 1)] = t * y * z + s * x, m[L::At(2, 2)] = c + t * z * z;
}

// The inverse by Gauss-Jordan elimination with partial pivoting (the first largest pivot on
// ties), worked on the stored array as it stands: the inverse of the transpose is the
// transpose of the inverse, so either storage order gives its own inverse. False, and out
// untouched, when a pivot is 0 or smaller in size than `tiny`.
inline bool Invert(const double* in, double* out, double tiny) {
  double a[4][4], b[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = in[4 * i + j];
      b[i][j] = i == j ? 1.0 : 0.0;
    }
  for (int k = 0; k < 4; ++k) {
    int pivot = k;
    for (int r = k + 1; r < 4; ++r)
      if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
    if (a[pivot][k] == 0.0 || std::fabs(a[pivot][k]) < tiny) return false;
    if (pivot != k)
      for (int j = 0; j < 4; ++j) {
        std::swap(a[k][j], a[pivot][j]);
        std::swap(b[k][j], b[pivot][j]);
      }
    const double inv = 1.0 / a[k][k];
    for (int j = 0; j < 4; ++j) {
      a[k][j] *= inv;
      b[k][j] *= inv;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == k) continue;
      const double f = a[r][k];
      if (f == 0.0) continue;
      for (int j = 0; j < 4; ++j) {
        a[r][j] -= f * a[k][j];
        b[r][j] -= f * b[k][j];
      }
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = b[i][j];
  return true;
}

}  // namespace PKTOOL::pk3dlinear
