#pragma once
// The triangle scan converter shared by the renderer and the preview rasteriser. Corners
// are in pixel coordinates (x to the right, y down); pixel (i, j) is covered when its
// centre (i + 0.5, j + 0.5) lies inside the triangle, a centre on the left or the top edge
// counting as inside, on the right or the bottom edge as outside, so that two triangles
// sharing an edge cover every pixel along it once.
#include <algorithm>
#include <cmath>
#include <utility>

// A value that varies linearly over the screen (depth, a normal component), from its
// three corner values: v(x, y) = v0 + dx (x - x0) + dy (y - y0).
struct JM3DPlane {
  double x0 = 0, y0 = 0, v0 = 0, dx = 0, dy = 0;
  // At the centre of pixel (i, j).
  double At(int i, int j) const { return v0 + dx * (i + 0.5 - x0) + dy * (j + 0.5 - y0); }
};

// Twice the signed area of the triangle (positive when the corners run clockwise on the
// screen, y being down).
inline double JM3DTriangleArea2(const float* x, const float* y) {
  return (static_cast<double>(x[1]) - x[0]) * (static_cast<double>(y[2]) - y[0]) -
         (static_cast<double>(x[2]) - x[0]) * (static_cast<double>(y[1]) - y[0]);
}

inline JM3DPlane JM3DMakePlane(const float* x, const float* y, const float* v) {
  JM3DPlane p;
  const double x1 = static_cast<double>(x[1]) - x[0], y1 = static_cast<double>(y[1]) - y[0];
  const double x2 = static_cast<double>(x[2]) - x[0], y2 = static_cast<double>(y[2]) - y[0];
  const double v1 = static_cast<double>(v[1]) - v[0], v2 = static_cast<double>(v[2]) - v[0];
  const double det = x1 * y2 - x2 * y1;
  p.x0 = x[0];
  p.y0 = y[0];
  p.v0 = v[0];
  if (det != 0) {
    p.dx = (v1 * y2 - v2 * y1) / det;
    p.dy = (v2 * x1 - v1 * x2) / det;
  }
  return p;
}

// Calls row(j, first, last) for every pixel row j of the triangle that has covered pixels
// inside [left, right) x [top, bottom), with the covered columns first..last (inclusive,
// cut to the rectangle), rows top to bottom. A triangle of no area covers nothing.
template <class Row>
void JM3DScanTriangle(const float* x, const float* y, int left, int top, int right, int bottom, Row&& row) {
  if (!(std::fabs(JM3DTriangleArea2(x, y)) > 1e-12)) return;  // also refuses NaN corners
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) { return y[a] < y[b]; });
  const double xa = x[order[0]], ya = y[order[0]];
  const double xb = x[order[1]], yb = y[order[1]];
  const double xc = x[order[2]], yc = y[order[2]];
  const double firstRow = std::ceil(ya - 0.5), endRow = std::ceil(yc - 0.5);
  int j0 = firstRow < top ? top : static_cast<int>(std::min<double>(firstRow, bottom));
  int j1 = endRow > bottom ? bottom : static_cast<int>(std::max<double>(endRow, top));
  const double longSlope = (xc - xa) / (yc - ya);
  const double upperSlope = yb > ya ? (xb - xa) / (yb - ya) : 0;
  const double lowerSlope = yc > yb ? (xc - xb) / (yc - yb) : 0;
  for (int j = j0; j < j1; ++j) {
    const double cy = j + 0.5;
    const double xl0 = xa + (cy - ya) * longSlope;
    const double xs = cy < yb ? xa + (cy - ya) * upperSlope : xb + (cy - yb) * lowerSlope;
    double l = xl0, r = xs;
    if (l > r) std::swap(l, r);
    double first = std::ceil(l - 0.5), end = std::ceil(r - 0.5);
    if (first < left) first = left;
    if (end > right) end = right;
    if (first < end) row(j, static_cast<int>(first), static_cast<int>(end) - 1);
  }
}

// The depth test of one covered span of row j, columns first..last: the depth runs from the
// plane's value at the first pixel's centre in steps of the plane's x slope, in single
// precision; a pixel is drawn when its depth is less than zrow[i] (zrow indexed by column),
// which then takes it, and pixel(i, step) writes the rest of it (step = i - first).
template <class Pixel>
void JM3DDepthSpan(const JM3DPlane& depth, int j, int first, int last, float* zrow, Pixel&& pixel) {
  const float z0 = static_cast<float>(depth.At(first, j));
  const float dz = static_cast<float>(depth.dx);
  for (int i = first; i <= last; ++i) {
    const float z = z0 + dz * static_cast<float>(i - first);
    if (!(z < zrow[i])) continue;
    zrow[i] = z;
    pixel(i, i - first);
  }
}
