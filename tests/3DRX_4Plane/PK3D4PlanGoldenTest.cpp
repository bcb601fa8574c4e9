// Fixed scenes drawn into the four panes, and fixed page pictures reduced for the
// perspective pane, compared byte for byte with the images saved from a known-good build.
// They hold the panes' pixels still while the maths underneath is reshaped: the scene's
// transforms, hierarchy, camera orbit and projection all end up in these bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../3d/GoldenImages.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PK3D4PlanPaneRender.h"
#include "PK3D4PlanReduce.h"
#include "PkImage.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

// The face is flat: its normal is (b - a) x (c - a), copied to every corner. The order of the
// indices therefore decides which side is the front, and all three vertices must already be in the
// object.
void AddGoldenFace(PK3D4PlanObject* o, int a, int b, int c) {
  PK3D4PlanFace f;
  f.vertex[0] = a, f.vertex[1] = b, f.vertex[2] = c;
  const PK3D4PlanVector& p = o->m_vertices[a].position;
  f.normal = Cross(o->m_vertices[b].position - p, o->m_vertices[c].position - p).Normalized();
  for (auto& n : f.cornerNormal) n = f.normal;
  o->m_faces.push_back(f);
}

// A cube of half side 1, faces wound outwards.
PK3D4PlanObject* AddGoldenCube(PK3D4PlanScene& scene) {
  PK3D4PlanObject* o = scene.CreateObject();
  // The low three bits of the index pick the signs of x, y and z: vertex 5 (binary 101) is (1, -1,
  // 1). The quads below rely on this numbering.
  for (int i = 0; i < 8; ++i) o->AddVertex({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Each quad is split into a fan from its first corner. {0, 2, 3, 1} gives 0-2-3 and 0-3-1, both
  // with normal (0, 0, -1).
  for (const auto& q : quads)
    for (int t = 0; t < 2; ++t) AddGoldenFace(o, q[0], q[1 + t], q[2 + t]);
  o->ComputeVertexNormals();
  o->ComputeLocalBox();
  return o;
}

// A UV sphere of radius 1.
PK3D4PlanObject* AddSphere(PK3D4PlanScene& scene, int rings, int segments) {
  PK3D4PlanObject* o = scene.CreateObject();
  // The first and last rings are the poles: each still gets a full ring of vertices, all at
  // practically the same point, so the index arithmetic stays uniform.
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const double a = k4PlanPi * i / rings, b = 2 * k4PlanPi * j / segments;
      o->AddVertex({std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)});
    }
  // The column wraps to close the seam: with 12 segments, v(2, 12) is v(2, 0) = 24.
  auto v = [&](int i, int j) { return i * segments + (j % segments); };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // At a pole one triangle of each quad has two coinciding corners, so no area to take a
      // normal from. Leaving those out makes 2 x segments x (rings - 1) faces, 168 for 8 x 12.
      if (i > 0) AddGoldenFace(o, v(i, j), v(i, j + 1), v(i + 1, j));
      if (i < rings - 1) AddGoldenFace(o, v(i, j + 1), v(i + 1, j + 1), v(i + 1, j));
    }
  o->ComputeVertexNormals();
  o->ComputeLocalBox();
  return o;
}

// A turned cube with a sphere as its child, and a second sphere apart; the camera orbited.
void BuildScene(PK3D4PlanScene& scene) {
  PK3D4PlanObject* cube = AddGoldenCube(scene);
  cube->SetTransform({4, 3, 5}, {0.3, 0.5, -0.2}, {-3, 1, 2});
  PK3D4PlanObject* child = AddSphere(scene, 8, 12);
  // Parents are named by creation order. The cube must stay the first object made, and
  // LinkHierarchy must run after this index is set.
  child->m_parentIndex = 0;
  child->SetTransform({0.6, 0.6, 0.6}, {0, 0.8, 0}, {1.5, 1.2, 0});
  PK3D4PlanObject* apart = AddSphere(scene, 10, 14);
  apart->SetTransform({3, 3, 3}, {0.1, 0, 0.4}, {6, -2, -4});
  apart->m_selected = 1;
  scene.LinkHierarchy();
  scene.Orbit(0, 40, -25);
}

// Copies whole strides, so any padding at the row ends is compared too. The copy lets the canvas
// be freed afterwards.
golden::Image Bytes(const PK3DCanvas& canvas) {
  golden::Image image;
  image.rowBytes = canvas.stride;
  image.rows = canvas.height;
  image.bytes.assign(canvas.bits, canvas.bits + static_cast<size_t>(canvas.stride) * canvas.height);
  return image;
}

TEST(FourPlaneGolden, EveryPaneOfAFixedScene) {
  const struct {
    const char* name;
    int shade, wireframe, grids;
  } styles[] = {{"shaded", 1, 0, 0}, {"shaded-wire-grids", 1, 1, 1}, {"wireframe", 0, 1, 0}};
  for (const auto& s : styles) {
    SCOPED_TRACE(s.name);
    // A fresh scene for each style keeps anything a previous rendering changed out of the next
    // pictures. The four panes of one style do share a scene, so their order is part of the test.
    PK3D4PlanScene scene;
    BuildScene(scene);
    PK3D4PlanPaneStyle style;
    style.shade = s.shade;
    style.wireframe = s.wireframe;
    style.perspectiveGrid = style.planGrid = s.grids;
    style.light[0] = 0.3, style.light[1] = -0.4, style.light[2] = 0.87;
    PK3DCanvas canvas;
    canvas.Init();
    // The perspective pane is drawn in 8 bits, the three plan panes in 32.
    canvas.SetBitCount(8);
    ASSERT_EQ(canvas.Create(96, 80), 1);
    RenderPerspectivePane(scene, canvas, tagPANEVIEW{0, 150, 0.05, -0.1, 48, 40}, style);
    EXPECT_TRUE(golden::Matches(std::string("pane0-") + s.name, Bytes(canvas)));
    canvas.Free();
    for (int pane = 1; pane <= 3; ++pane) {
      canvas.Init();
      canvas.SetBitCount(32);
      ASSERT_EQ(canvas.Create(80, 64), 1);
      RenderPlanPane(scene, canvas, tagPANEVIEW{pane, 90, 0.02, -0.01, 40, 32}, style);
      EXPECT_TRUE(golden::Matches("pane" + std::to_string(pane) + "-" + s.name, Bytes(canvas)));
      canvas.Free();
    }
  }
}

// A page picture's first block of a seeded pattern reduced by 1/2, 1/4 and 1/8.
TEST(FourPlaneGolden, ReducedPagePictures) {
  // Declared before the pool, so the folder is destroyed after it.
  pktest::ScratchFolder folder{"pk4plane-golden"};
  KxVirtualMemory pool;
  pool.Create(64u << 20, folder.Path().c_str());
  using ReduceFn = void (*)(const RECT&, KxVOffscreen*, KxVOffscreen*);
  const struct {
    int f, source, target;
    ReduceFn fn;
  } cases[] = {{2, 8, 16, ReduceBlockHalf}, {4, 24, 32, ReduceBlockQuarter}, {8, 2, 32, ReduceBlockEighth}};
  for (const auto& c : cases) {
    const std::string name = "reduce-" + std::to_string(c.f) + "-from" + std::to_string(c.source) + "-into" +
                             std::to_string(c.target);
    SCOPED_TRACE(name);
    PkImagePtr full(KxVOffscreen::CreateOffscreen(c.source));
    full->Create(&pool, 256, 256, 600);
    PkImagePtr reduced(KxVOffscreen::CreateOffscreen(c.target));
    reduced->Create(&pool, 256 / c.f, 256 / c.f, 600);
    reduced->SetClearColor(uint32_t{0x00FFFFFF});
    {
      KxVOffscreenAutoLock lock(full.get(), 1);
      // The seed restarts for every case, and unsigned arithmetic wraps the same everywhere, so
      // the noise is repeatable. The shift below drops the generator's low bits, which repeat
      // after short periods.
      uint32_t seed = 12345;
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          seed = seed * 1103515245u + 12345u;
          const uint32_t r = seed >> 8;
          full->MoveCursor(x, y);
          // Ink rings around the middle with noise at their edges.
          const double d = std::hypot(x - 128.0, y - 100.0);
          // Rings repeat every 24 pixels and are 9 to 12 wide: at d = 33 the remainder is 9, which
          // is ink unless the noise bits are 0.
          const bool ink = std::fmod(d, 24.0) < 9.0 + (r & 3);
          if (c.source == 2) full->Set2BitColor(ink ? 3 : ((r & 16) ? 2 : 0));
          else if (c.source == 8) full->Set8BitColor(ink ? static_cast<uint8_t>(200 + (r & 55)) : 0);
          else full->Set24BitColor(ink ? (r & 0x3F3F3F) : 0xFFFFFF);
        }
    }
    // The rectangle is in reduced pixels: 128, 64 or 32 a side. The source's lock has ended with
    // the block above.
    c.fn(RECT{0, 0, 256 / c.f, 256 / c.f}, full.get(), reduced.get());
    golden::Image image;
    const int bytes = c.target / 8;
    image.rowBytes = (256 / c.f) * bytes;
    image.rows = 256 / c.f;
    // A pixel for which no address is returned keeps 0xA5, so a gap shows up as odd bytes instead
    // of passing for black.
    image.bytes.assign(static_cast<size_t>(image.rowBytes) * image.rows, 0xA5);
    KxVOffscreenAutoLock lock(reduced.get(), 0);
    for (int y = 0; y < image.rows; ++y)
      for (int x = 0; x < 256 / c.f; ++x) {
        reduced->MoveCursor(x, y);
        if (const uint8_t* p = reduced->GetCurrentAddress())
          std::copy(p, p + bytes, image.bytes.begin() + static_cast<ptrdiff_t>(y) * image.rowBytes + x * bytes);
      }
    EXPECT_TRUE(golden::Matches(name, image));
  }
}

}  // namespace
