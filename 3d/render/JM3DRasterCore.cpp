/*
 * Draws screen triangles into a depth, a normal and a shade image, one image block at a time. A
 * first pass drops degenerate and clipped-out triangles, turns the rest into planes and counts how
 * many reach each block; prefix sums then turn the counts into one shared list of indices. The
 * second pass enters a block in the images, scans its triangles row by row and shades the pixels
 * the depth span hands back. The depths left in the visited blocks give the set's depth range.
 * Counting and filling must visit the same blocks, or the lists overlap.
 */
#include "JM3DRasterCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "JM3DRenderHelpers.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DTriangle.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace {

constexpr int kEdge = KxVOffscreen::kBlockEdge;
constexpr float kNoDepth = JM3DRenderingImageVO::kNoDepth;

// Maps -1..1 to a byte: -1 gives 0, 0 gives 128 and 1 gives 255. The clamp catches normals
// slightly longer than 1.
inline uint8_t NormalByte(float v) {
  const int b = static_cast<int>((v + 1.0f) * 127.5f + 0.5f);
  return static_cast<uint8_t>(std::clamp(b, 0, 255));
}

// A triangle ready for drawing: its screen box and the planes of its values.
struct Prepared {
  int left, top, right, bottom;  // pixel box, cut to the clip
  JM3DPlane depth;
  JM3DPlane normal[3];  // smooth shading only
  JM3DPlane uw, vw, w;  // textured faces: u x w, v x w and w (w proportional to 1 / z)
  uint8_t normalBytes[3];  // flat: the pixel's bytes, blue z, green y, red x
  int intensity;           // flat
};

// The block memory of one image under its cursor (null where the image has no block there,
// the block lies outside the image, or the image is absent).
struct BlockView {
  KxVOffscreen* image = nullptr;
  uint8_t* base = nullptr;
  int rowBytes = 0;
  int width = 0, height = 0;

  // Clears the old address first, so a failed entry cannot leave the previous block's memory in
  // use. An absent image has width 0 and so stops at the bounds test's line too.
  void Enter(int x, int y) {
    base = nullptr;
    if (!image || x >= width || y >= height) return;
    image->MoveCursor(x, y);
    KxRect rect;
    uint8_t* address = nullptr;
    if (image->GetCurrentBlock(rect, address)) base = address;
  }
};

}  // namespace

int JM3DShadeIntensity(const float* n, const double* light, float grey, bool unlit) {
  double v;
  if (unlit) {
    v = grey * 255.0;
  } else {
    // A surface turned away from the light counts as 0 and keeps a quarter of its grey: with grey
    // 1 that is 63.75, rounded to 64, while one facing the light gets 255.
    const double d = std::clamp(n[0] * light[0] + n[1] * light[1] + n[2] * light[2], 0.0, 1.0);
    v = (d * 0.75 + 0.25) * grey * 255.0;
  }
  return std::clamp(static_cast<int>(v + 0.5), 0, 255);
}

bool JM3DRasterizeTriangles(const std::vector<JM3DScreenTriangle>& triangles, JM3DRenderingImageVO& set,
                            const JM3DRasterOptions& options, const JM3DRenderCallback* callback) {
  KxVOffscreen* depthImage = set.GetDepthImage();
  KxVOffscreen* normalImage = set.GetNormalImage();
  KxVOffscreen* shadeImage = set.GetShadeImage();
  if (!depthImage) return true;
  const int width = depthImage->GetWidth(), height = depthImage->GetHeight();
  KxRect clip(0, 0, width, height);
  // If the clip misses the image, the box comes out empty and the test on the pixel box below
  // drops each triangle.
  if (!options.clip.IsRectEmpty()) clip.IntersectRect(options.clip);
  const int across = (width + kEdge - 1) / kEdge, down = (height + kEdge - 1) / kEdge;

  // Prepare the triangles and count how many reach each block.
  std::vector<Prepared> prepared;
  prepared.reserve(triangles.size());
  std::vector<uint32_t> kept;
  kept.reserve(triangles.size());
  // The extra last entry stays 0; it keeps the vector non-empty and makes the last prefix sum
  // equal to the total.
  std::vector<uint32_t> perBlock(static_cast<size_t>(across) * down + 1, 0);
  for (size_t t = 0; t < triangles.size(); ++t) {
    const JM3DScreenTriangle& tri = triangles[t];
    // The negated comparison also drops a triangle whose area is NaN, which a plain "area too
    // small" test would let through.
    if (!(std::fabs(JM3DTriangleArea2(tri.x, tri.y)) > 1e-12)) continue;
    const float minX = std::min({tri.x[0], tri.x[1], tri.x[2]}), maxX = std::max({tri.x[0], tri.x[1], tri.x[2]});
    const float minY = std::min({tri.y[0], tri.y[1], tri.y[2]}), maxY = std::max({tri.y[0], tri.y[1], tri.y[2]});
    Prepared p;
    // The limits are compared as doubles before the cast, because converting a value outside int's
    // range is undefined. With a clip of 0..600, x from -20.5 to 700.2 gives left 0 and right 600;
    // right and bottom are exclusive.
    p.left = static_cast<int>(std::max<double>(clip.left, std::floor(minX)));
    p.top = static_cast<int>(std::max<double>(clip.top, std::floor(minY)));
    p.right = static_cast<int>(std::min<double>(clip.right, std::floor(maxX) + 1));
    p.bottom = static_cast<int>(std::min<double>(clip.bottom, std::floor(maxY) + 1));
    if (p.left >= p.right || p.top >= p.bottom) continue;
    p.depth = JM3DMakePlane(tri.x, tri.y, tri.z);
    if (options.smooth) {
      for (int a = 0; a < 3; ++a) {
        const float v[3] = {tri.n[0][a], tri.n[1][a], tri.n[2][a]};
        p.normal[a] = JM3DMakePlane(tri.x, tri.y, v);
      }
    }
    // These planes are set only for textured faces; the drawing loop tests the same two members
    // before it reads them.
    if (tri.texture && tri.sample) {
      float w[3], uw[3], vw[3];
      for (int k = 0; k < 3; ++k) {
        // With depth (z - near) / z, 1 - depth equals near / z, which is linear on the screen: a
        // corner at twice the near distance has w 0.5.
        w[k] = options.perspective ? 1.0f - tri.z[k] : 1.0f;
        uw[k] = tri.u[k] * w[k];
        vw[k] = tri.v[k] * w[k];
      }
      p.w = JM3DMakePlane(tri.x, tri.y, w);
      p.uw = JM3DMakePlane(tri.x, tri.y, uw);
      p.vw = JM3DMakePlane(tri.x, tri.y, vw);
    }
    for (int a = 0; a < 3; ++a) p.normalBytes[a] = NormalByte(tri.n[0][2 - a]);
    p.intensity = JM3DShadeIntensity(tri.n[0], options.light, tri.grey, tri.unlit);
    // The box is half-open, hence the - 1: with blocks of 256, a right of 256 reaches only column
    // 0, while 257 reaches column 1 as well.
    for (int by = p.top / kEdge; by <= (p.bottom - 1) / kEdge; ++by)
      for (int bx = p.left / kEdge; bx <= (p.right - 1) / kEdge; ++bx) ++perBlock[static_cast<size_t>(by) * across + bx];
    prepared.push_back(p);
    // Skipped triangles make the indices of prepared and triangles differ; kept leads from the
    // first back to the second.
    kept.push_back(static_cast<uint32_t>(t));
  }
  // Lists of each block, in triangle order (which keeps the depth test's ties as drawn).
  std::vector<uint32_t> start(perBlock.size(), 0);
  // Counts 2, 0, 3 give starts 0, 2, 2.
  for (size_t b = 1; b < perBlock.size(); ++b) start[b] = start[b - 1] + perBlock[b - 1];
  const uint64_t total = start.back() + perBlock.back();
  std::vector<uint32_t> lists(static_cast<size_t>(total));
  {
    // A copy of the starts serves as the write positions, since start itself is still needed to
    // read the lists.
    std::vector<uint32_t> fill(start);
    for (size_t i = 0; i < prepared.size(); ++i) {
      const Prepared& p = prepared[i];
      for (int by = p.top / kEdge; by <= (p.bottom - 1) / kEdge; ++by)
        for (int bx = p.left / kEdge; bx <= (p.right - 1) / kEdge; ++bx)
          lists[fill[static_cast<size_t>(by) * across + bx]++] = static_cast<uint32_t>(i);
    }
  }

  const bool shade8 = shadeImage && shadeImage->GetBitCount() == 8;
  const int shadeDepth = shadeImage ? shadeImage->GetBitCount() : 0;
  KxVOffscreenAutoLock depthLock(depthImage, 1), normalLock, shadeLock;
  if (normalImage) normalLock.Lock(normalImage, 1);
  if (shadeImage) shadeLock.Lock(shadeImage, 1);
  BlockView depthView{depthImage, nullptr, depthImage->GetBlockRowBytes(), width, height};
  BlockView normalView{normalImage, nullptr, normalImage ? normalImage->GetBlockRowBytes() : 0,
                       normalImage ? normalImage->GetWidth() : 0, normalImage ? normalImage->GetHeight() : 0};
  BlockView shadeView{shadeImage, nullptr, shadeImage ? shadeImage->GetBlockRowBytes() : 0,
                      shadeImage ? shadeImage->GetWidth() : 0, shadeImage ? shadeImage->GetHeight() : 0};

  // The pair starts crossed, so if no depth is found the range is not recorded at the end.
  float nearest = kNoDepth, farthest = -kNoDepth;
  uint64_t done = 0;
  int reported = 0;
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      const size_t block = static_cast<size_t>(by) * across + bx;
      // Tested before the views enter the block, because entering could create a block that
      // nothing draws into.
      if (perBlock[block] == 0) continue;
      JM3DDispatchPaintMessages();
      const int bl = bx * kEdge, bt = by * kEdge;
      // Only right and bottom are cut to the clip here; the left and top limits come from each
      // triangle's own box.
      const int br = std::min(bl + kEdge, clip.right), bb = std::min(bt + kEdge, clip.bottom);
      depthView.Enter(bl, bt);
      normalView.Enter(bl, bt);
      shadeView.Enter(bl, bt);
      if (!depthView.base) continue;
      const int shadeRight = std::min(br, shadeView.width), shadeBottom = std::min(bb, shadeView.height);
      for (uint32_t k = start[block]; k < start[block] + perBlock[block]; ++k) {
        const Prepared& p = prepared[lists[k]];
        const JM3DScreenTriangle& tri = triangles[kept[lists[k]]];
        JM3DScanTriangle(tri.x, tri.y, std::max(bl, p.left), std::max(bt, p.top), std::min(br, p.right),
                         std::min(bb, p.bottom), [&](int j, int first, int last) {
          // The row pointers are shifted back by the block's left edge, so they are indexed by
          // image x: in a block starting at 256, x 300 is element 44.
          float* zrow = reinterpret_cast<float*>(depthView.base + static_cast<size_t>(j - bt) * depthView.rowBytes) - bl;
          uint8_t* nrow = normalView.base ? normalView.base + static_cast<size_t>(j - bt) * normalView.rowBytes - bl * 3
                                          : nullptr;
          uint8_t* srow = shade8 && shadeView.base && j < shadeBottom
                              ? shadeView.base + static_cast<size_t>(j - bt) * shadeView.rowBytes - bl
                              : nullptr;
          // The shade image may be smaller than the depth image, so its last column is limited
          // separately; last is inclusive.
          const int shadeLast = std::min(last, shadeRight - 1);
          if (!options.smooth && !tri.texture) {
            // Shade images of up to 16 bits hold the inverse of the intensity: full light 255 is
            // stored as 0, and 64 as 191.
            const uint8_t ink = static_cast<uint8_t>(255 - p.intensity);
            JM3DDepthSpan(p.depth, j, first, last, zrow, [&](int i, int) {
              if (nrow) std::memcpy(nrow + i * 3, p.normalBytes, 3);
              if (srow && i <= shadeLast) srow[i] = ink;
              else if (shadeView.base && !shade8 && i < shadeRight && j < shadeBottom) {
                shadeImage->MoveCursorFastest(i, j);
                // Deeper images take the intensity itself as an opaque grey: 200 becomes
                // 0xFFC8C8C8. JM3DApplyShadeMap relies on both conventions.
                if (shadeDepth <= 16) shadeImage->Set8BitColor(ink);
                else shadeImage->SetColor(0xFF000000u | static_cast<uint32_t>(p.intensity) * 0x010101u);
              }
            });
          } else {
            const bool smooth = options.smooth;
            // Values are evaluated once at the row's first pixel and then stepped by the x slope.
            // For flat shading the slopes are 0, so corner 0's normal holds along the row.
            const double n0[3] = {smooth ? p.normal[0].At(first, j) : tri.n[0][0],
                                  smooth ? p.normal[1].At(first, j) : tri.n[0][1],
                                  smooth ? p.normal[2].At(first, j) : tri.n[0][2]};
            const float d[3] = {smooth ? static_cast<float>(p.normal[0].dx) : 0.0f,
                                smooth ? static_cast<float>(p.normal[1].dx) : 0.0f,
                                smooth ? static_cast<float>(p.normal[2].dx) : 0.0f};
            const bool textured = tri.texture && tri.sample;
            const double uw0 = textured ? p.uw.At(first, j) : 0, vw0 = textured ? p.vw.At(first, j) : 0;
            const double w0 = textured ? p.w.At(first, j) : 1;
            JM3DDepthSpan(p.depth, j, first, last, zrow, [&](int i, int offset) {
              // Each pixel is computed from its offset rather than from its neighbour, so pixels
              // that are hidden need no work and rounding does not build up along the row.
              const float step = static_cast<float>(offset);
              float n[3] = {static_cast<float>(n0[0]) + d[0] * step, static_cast<float>(n0[1]) + d[1] * step,
                            static_cast<float>(n0[2]) + d[2] * step};
              // Interpolation between unit normals gives shorter vectors, which would darken the
              // face's middle. A zero vector is left as it is to avoid dividing by 0.
              const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
              if (len > 0) {
                n[0] /= len;
                n[1] /= len;
                n[2] /= len;
              }
              if (nrow) {
                nrow[i * 3] = NormalByte(n[2]);
                nrow[i * 3 + 1] = NormalByte(n[1]);
                nrow[i * 3 + 2] = NormalByte(n[0]);
              }
              float grey = tri.grey;
              if (textured) {
                // Dividing by w at the pixel makes the mapping perspective-correct. Halfway
                // between corners with u 0, w 1 and u 1, w 0.5, uw is 0.25 and w 0.75, so u is
                // 1/3, not 1/2.
                const double w = w0 + p.w.dx * offset;
                const double u = w != 0 ? (uw0 + p.uw.dx * offset) / w : 0;
                const double v = w != 0 ? (vw0 + p.vw.dx * offset) / w : 0;
                grey = static_cast<float>(tri.sample(tri.texture, u, v)) / 255.0f;
              }
              const int intensity = JM3DShadeIntensity(n, options.light, grey, tri.unlit);
              if (srow && i <= shadeLast) srow[i] = static_cast<uint8_t>(255 - intensity);
              else if (shadeView.base && !shade8 && i < shadeRight && j < shadeBottom) {
                shadeImage->MoveCursorFastest(i, j);
                if (shadeDepth <= 16) shadeImage->Set8BitColor(static_cast<uint8_t>(255 - intensity));
                else shadeImage->SetColor(0xFF000000u | static_cast<uint32_t>(intensity) * 0x010101u);
              }
            });
          }
        });
        ++done;
        if (callback && callback->function) {
          // total counts triangle and block pairs, and is above 0 whenever this line runs. With a
          // total of 8, the first pair gives 12, so the callback hears 1 to 12 in turn.
          const int now = static_cast<int>(done * 100 / total);
          while (reported < now) {
            ++reported;
            // Stopping here also leaves the set's depth range unrecorded.
            if (callback->function(reported, 100, callback->data) == 0) return false;
          }
        }
      }
      // The depth range of what stays drawn in this block.
      const int rows = std::min(bt + kEdge, height) - bt, cols = std::min(bl + kEdge, width) - bl;
      // Reads the block up to the image edge, not the clip, so depths drawn there earlier count
      // too. Doing it after the last triangle leaves out surfaces that were covered.
      for (int r = 0; r < rows; ++r) {
        const float* zrow = reinterpret_cast<const float*>(depthView.base + static_cast<size_t>(r) * depthView.rowBytes);
        for (int c = 0; c < cols; ++c) {
          const float z = zrow[c];
          if (z == kNoDepth) continue;
          nearest = std::min(nearest, z);
          farthest = std::max(farthest, z);
        }
      }
    }
  }
  if (nearest <= farthest) set.SetDepthRange(nearest, farthest);
  return true;
}
