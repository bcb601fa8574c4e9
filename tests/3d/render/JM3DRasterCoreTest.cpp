// The z-buffer core against Mesa's software renderer drawing the same camera-space mesh
// with the same projection: depth, shade and normal images agree within a small tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "JM3DRasterCore.h"
#include "JM3DRenderingImageVO.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "MesaJudge.h"
#include "PkImagePool.h"
#include "TestMeshes.h"

namespace {

// The projection the judge applies, for triangles handed to the core directly.
std::vector<JM3DScreenTriangle> Project(const test_meshes::Mesh& m, const mesa_judge::Camera& cam) {
  // Corners and normals are flat arrays of nine floats per triangle, three per corner, so corner k
  // of triangle t starts at t * 9 + k * 3. Nothing is clipped here: each corner must lie in front
  // of the camera, since p[2] is the divisor.
  std::vector<JM3DScreenTriangle> out(m.Count());
  for (size_t t = 0; t < m.Count(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const float* p = &m.corners[t * 9 + k * 3];
      out[t].x[k] = cam.originX + cam.focal * p[0] / p[2];
      // Camera y points up while image rows run down, hence the minus sign where x has a plus.
      out[t].y[k] = cam.originY - cam.focal * p[1] / p[2];
      // This equals 1 - nearZ / p[2]: 0 on the near plane and rising towards 1 with distance. With
      // nearZ 0.5, a corner at distance 2 gets 0.75. Being linear in 1 / p[2], it can be
      // interpolated linearly across the screen.
      out[t].z[k] = (p[2] - cam.nearZ) / p[2];
      for (int a = 0; a < 3; ++a) out[t].n[k][a] = m.normals[t * 9 + k * 3 + a];
    }
  }
  return out;
}

// Pixel tallies. The depth, shade and normal counts cover only pixels that both renderers drew.
struct Comparison {
  long ours = 0, theirs = 0, coverageDiffers = 0, depthDiffers = 0, shadeDiffers = 0, normalDiffers = 0;
};

Comparison Compare(JM3DRenderingImageVO& set, const mesa_judge::Images& ref) {
  Comparison c;
  KxVOffscreen *depth = set.GetDepthImage(), *shade = set.GetShadeImage(), *normal = set.GetNormalImage();
  KxVOffscreenAutoLock l1(depth, 0), l2(shade, 0), l3(normal, 0);
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x) {
      const size_t i = static_cast<size_t>(y) * ref.width + x;
      // A pixel whose block was never made has no address, so z keeps this value and the pixel
      // counts as not drawn.
      float z = JM3DRenderingImageVO::kNoDepth;
      depth->MoveCursor(x, y);
      if (depth->GetCurrentAddress()) std::memcpy(&z, depth->GetCurrentAddress(), sizeof z);
      const bool mine = z != JM3DRenderingImageVO::kNoDepth, theirs = ref.depth[i] < 1e29f;
      c.ours += mine;
      c.theirs += theirs;
      // With only one side drawn there are no values to compare, so the pixel is counted once here
      // and skips the other tallies.
      if (mine != theirs) {
        ++c.coverageDiffers;
        continue;
      }
      if (!mine) continue;
      if (std::fabs(z - ref.depth[i]) > 1e-5f) ++c.depthDiffers;
      shade->MoveCursor(x, y);
      if (std::abs(shade->Get8BitColor() - ref.shade[i]) > 1) ++c.shadeDiffers;
      normal->MoveCursor(x, y);
      const uint32_t rgb = normal->Get24BitColor();
      // Channel a is byte a of the colour, lowest first. The break counts a pixel once even if
      // several channels are off.
      for (int a = 0; a < 3; ++a)
        if (std::abs(static_cast<int>((rgb >> (8 * a)) & 0xFF) - ref.normal[i * 3 + a]) > 1) {
          ++c.normalDiffers;
          break;
        }
    }
  return c;
}

TEST(JM3DRasterCore, MatchesMesaOnASphereCutByAPlane) {
  pktest::EnsurePool();
  const int width = 900, height = 420;  // several blocks, a partial last row and column, an empty column
  mesa_judge::Camera cam;
  cam.focal = 700;
  cam.originX = 290.5f;
  cam.originY = 215.25f;
  cam.nearZ = 0.5f;
  const double l[3] = {0.4, 0.5, -0.768};
  const double len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
  for (int a = 0; a < 3; ++a) cam.light[a] = static_cast<float>(l[a] / len);
  const test_meshes::Mesh mesh = test_meshes::SphereAndPlane(24, 40);
  mesa_judge::Images ref;
  std::string error;
  ASSERT_TRUE(mesa_judge::Render(PK_MESA_JUDGE, mesh.corners, mesh.normals, cam, width, height, &ref, &error)) << error;

  JM3DRenderingImageVO set(600);
  set.CreateImages(kxGetVirtualMemory(), 8, width, height);
  JM3DRasterOptions options;
  for (int a = 0; a < 3; ++a) options.light[a] = cam.light[a];
  int calls = 0, last = 0;
  JM3DRenderCallback callback;
  struct Progress {
    int* calls;
    int* last;
  } progress{&calls, &last};
  callback.data = &progress;
  callback.function = [](int done, int total, void* data) {
    auto* p = static_cast<Progress*>(data);
    ++*p->calls;
    *p->last = done;
    // Returning 0 asks the core to stop, so a total other than 100 makes the assertion on the
    // rasterizer's result fail.
    return total == 100 ? 1 : 0;
  };
  ASSERT_TRUE(JM3DRasterizeTriangles(Project(mesh, cam), set, options, &callback));
  EXPECT_EQ(calls, 100);
  EXPECT_EQ(last, 100);

  const Comparison c = Compare(set, ref);
  // Guards the limits below, which an empty image would meet with every count at 0. More than
  // 75600 pixels must be drawn, so each limit is at least 151.
  ASSERT_GT(c.theirs, width * height / 5);
  // Mesa and the core may split a pixel whose centre lies on an edge differently; nothing else.
  EXPECT_LE(c.coverageDiffers, c.theirs / 500) << "ours " << c.ours << " theirs " << c.theirs;
  EXPECT_LE(c.depthDiffers, c.theirs / 500);
  EXPECT_LE(c.shadeDiffers, c.theirs / 500);
  EXPECT_LE(c.normalDiffers, c.theirs / 500);
  // The depth range recorded is that of the drawn image.
  float lo = 1e30f, hi = -1e30f;
  for (float z : ref.depth)
    if (z < 1e29f) lo = std::min(lo, z), hi = std::max(hi, z);
  EXPECT_NEAR(set.GetNearestDepth(), lo, 1e-5);
  EXPECT_NEAR(set.GetFarthestDepth(), hi, 1e-5);
  // Blocks are made only where something was drawn.
  int empty = 0;
  for (int by = 0; by < height; by += 256)
    for (int bx = 0; bx < width; bx += 256) {
      // The 900 x 420 image spans 4 x 2 blocks, the last column 132 pixels wide and the last row
      // 164 high. The match must be exact, so the scene must not touch a block only with edge
      // pixels the two renderers could split differently.
      bool covered = false;
      for (int y = by; y < std::min(by + 256, height); ++y)
        for (int x = bx; x < std::min(bx + 256, width); ++x) covered |= ref.depth[static_cast<size_t>(y) * width + x] < 1e29f;
      empty += !covered;
      EXPECT_EQ(set.GetDepthImage()->GetBlockExist(bx, by) != 0, covered) << bx << "," << by;
    }
  // Without an empty block, the check above would never show that undrawn blocks are left out.
  EXPECT_GT(empty, 0);
}

TEST(JM3DRasterCore, StopsWhenTheCallbackSaysSo) {
  pktest::EnsurePool();
  mesa_judge::Camera cam;
  cam.focal = 400;
  cam.originX = 150;
  cam.originY = 100;
  cam.nearZ = 0.5f;
  JM3DRenderingImageVO set(600);
  set.CreateImages(kxGetVirtualMemory(), 8, 300, 200);
  int calls = 0;
  JM3DRenderCallback callback;
  callback.data = &calls;
  callback.function = [](int done, int, void* data) {
    ++*static_cast<int*>(data);
    // Progress 1 and 2 continue and 3 stops, so exactly three calls also proves that none follows
    // the refusal.
    return done < 3 ? 1 : 0;
  };
  EXPECT_FALSE(JM3DRasterizeTriangles(Project(test_meshes::SphereAndPlane(12, 16), cam), set, {}, &callback));
  EXPECT_EQ(calls, 3);
}

}  // namespace
