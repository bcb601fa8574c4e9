// The renderer over a scene: the scene's own projection and camera, checked against Mesa
// drawing the scene's camera-space faces; hidden objects, culling, clip and abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DImport.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "MesaJudge.h"
#include "PkImagePool.h"
#include "TestScenes.h"

namespace {

using namespace PKTOOL;
using namespace test_scenes;

float DepthAt(KxVOffscreen* depth, int x, int y) {
  float z = JM3DRenderingImageVO::kNoDepth;
  depth->MoveCursor(x, y);
  if (depth->GetCurrentAddress()) std::memcpy(&z, depth->GetCurrentAddress(), sizeof z);
  return z;
}

TEST(JM3DRenderer, DepthImageOfASceneMatchesMesa) {
  pktest::EnsurePool();
  JM3DScene scene;
  AddSphere(scene, 10, 20, 32, {0, 2, 0});
  AddSphere(scene, 4, 10, 16, {12, -3, 8});
  AddGround(scene, 30, -8);
  AddSphere(scene, 30, 6, 8, {0, 0, 0})->m_hidden = 1;  // would cover everything
  scene.SetCameraRotation({25, 20, 0});
  const int width = 640, height = 480;
  const double light[3] = {0.3, 0.6, -1};
  JM3DRenderingImageVO set(600);
  JM3DRenderer renderer(&scene);
  ASSERT_TRUE(renderer.Render(kxGetVirtualMemory(), &set, 8, nullptr, width, height, light, 0, nullptr));

  std::vector<float> corners, normals;
  CameraSpaceFaces(scene, corners, normals);
  mesa_judge::Camera cam;
  cam.focal = static_cast<float>(scene.m_projectionFactor);
  cam.originX = static_cast<float>(scene.m_screenOriginX);
  cam.originY = static_cast<float>(scene.m_screenOriginY);
  cam.nearZ = static_cast<float>(scene.m_nearDistance);
  mesa_judge::Images ref;
  std::string error;
  ASSERT_TRUE(mesa_judge::Render(PK_MESA_JUDGE, corners, normals, cam, width, height, &ref, &error)) << error;

  long covered = 0, coverage = 0, depth = 0;
  KxVOffscreenAutoLock lock(set.GetDepthImage(), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float ours = DepthAt(set.GetDepthImage(), x, y), theirs = ref.depth[static_cast<size_t>(y) * width + x];
      const bool mine = ours != JM3DRenderingImageVO::kNoDepth, their = theirs < 1e29f;
      covered += their;
      coverage += mine != their;
      if (mine && their) depth += std::fabs(ours - theirs) > 1e-5f;
    }
  ASSERT_GT(covered, width * height / 4);
  ASSERT_LT(covered, width * height);  // the hidden sphere would have covered all
  EXPECT_LE(coverage, covered / 500);
  EXPECT_LE(depth, covered / 500);
}

TEST(JM3DRenderer, CullingClipAndAbort) {
  pktest::EnsurePool();
  JM3DScene scene;
  // The sphere's faces wind so that their normals point inwards.
  JM3DObject* sphere = AddSphere(scene, 10, 12, 16, {0, 0, 0});
  scene.SetCameraRotation({0, 0, 0});
  const double light[3] = {0, 0, -1};
  JM3DRenderer renderer(&scene);
  // Without culling the near half hides the far one; with culling the near half faces
  // away and is not drawn, and the inside of the far half shows, facing the camera.
  float centre[2];
  for (int cull : {0, 1}) {
    SCOPED_TRACE(cull);
    sphere->m_backFaceCulling = cull;
    JM3DRenderingImageVO set(600);
    ASSERT_TRUE(renderer.Render(kxGetVirtualMemory(), &set, 8, nullptr, 200, 200, light, 0, nullptr));
    KxVOffscreenAutoLock l1(set.GetNormalImage(), 0), l2(set.GetDepthImage(), 0);
    set.GetNormalImage()->MoveCursor(100, 100);
    const uint32_t z = set.GetNormalImage()->Get24BitColor() >> 16;
    EXPECT_EQ(z < 40u, cull == 1) << z;
    centre[cull] = DepthAt(set.GetDepthImage(), 100, 100);
  }
  EXPECT_LT(centre[0], centre[1]);
  {  // A clip: the images are the clip's size and show that part of the view.
    JM3DRenderingImageVO whole(600), part(600);
    ASSERT_TRUE(renderer.Render(kxGetVirtualMemory(), &whole, 8, nullptr, 200, 200, light, 0, nullptr));
    const KxRect clip(90, 60, 150, 100);
    ASSERT_TRUE(renderer.Render(kxGetVirtualMemory(), &part, 8, &clip, 200, 200, light, 0, nullptr));
    ASSERT_EQ(part.GetDepthImage()->GetWidth(), 60);
    ASSERT_EQ(part.GetDepthImage()->GetHeight(), 40);
    KxVOffscreenAutoLock l1(whole.GetDepthImage(), 0), l2(part.GetDepthImage(), 0);
    for (int y = 0; y < 40; y += 7)
      for (int x = 0; x < 60; x += 7)
        EXPECT_NEAR(DepthAt(part.GetDepthImage(), x, y), DepthAt(whole.GetDepthImage(), x + 90, y + 60), 1e-6)
            << x << "," << y;
  }
  {  // The callback's 0 stops the render at once.
    JM3DRenderingImageVO set(600);
    int calls = 0;
    JM3DRenderCallback callback;
    callback.data = &calls;
    callback.function = [](int, int total, void* data) -> int { return ++*static_cast<int*>(data) < 5 && total == 100; };
    EXPECT_FALSE(renderer.Render(kxGetVirtualMemory(), &set, 8, nullptr, 200, 200, light, 0, &callback));
    EXPECT_EQ(calls, 5);
  }
  JM3DRenderingImageVO set(600);
  EXPECT_FALSE(renderer.Render(kxGetVirtualMemory(), &set, 8, nullptr, 0, 200, light, 0, nullptr));
  EXPECT_FALSE(JM3DRenderer(nullptr).Render(kxGetVirtualMemory(), &set, 8, nullptr, 200, 200, light, 0, nullptr));
}

// A square leaning away to the right (its right edge more than twice as far), textured black on
// its left half and white on its right: the halves meet where the projected 3D midline
// falls, far from the screen's midpoint between the edges; unlit with the textured
// flag, lit times the grey without it.
TEST(JM3DRenderer, TexturedFacesArePerspectiveCorrect) {
  pktest::EnsurePool();
  JM3DScene scene;
  JM3DObject* o = scene.CreateObject();
  const JM3DVector corners[4] = {{-10, -6, 20}, {10, -6, -20}, {10, 6, -20}, {-10, 6, 20}};
  const double uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const JM3DVector& c : corners) o->AddVertex(c);
  const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& q : faces) {
    JM3DFace f;
    for (int k = 0; k < 3; ++k) {
      f.vertex[k] = q[k];
      f.uv[k][0] = uv[q[k]][0];
      f.uv[k][1] = uv[q[k]][1];
    }
    f.texture = 0;
    o->AddFace(f);
  }
  const uint8_t pixels[2] = {0, 255};
  o->m_textures.push_back(std::make_unique<JM3DTexture>());
  ASSERT_TRUE(o->m_textures[0]->SetImage(2, 1, 1, pixels, sizeof pixels));
  o->ComputeNormals();
  o->ComputeBounds();
  o->SetTransform({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
  scene.SetCameraRotation({0, 0, 0});
  const int width = 400, height = 300;
  scene.SetViewSize(width, height, 1);
  JM3DVector cam, left, right, middle;
  ASSERT_TRUE(scene.ProjectPoint(corners[0], cam, left));
  ASSERT_TRUE(scene.ProjectPoint(corners[1], cam, right));
  ASSERT_TRUE(scene.ProjectPoint({0, -6, 0}, cam, middle));
  const int row = static_cast<int>(middle.y) - 6;  // just inside the square's bottom edge
  const int seam = static_cast<int>(middle.x);
  ASSERT_GT(std::fabs((left.x + right.x) / 2 - seam), 20);  // the screen midpoint is far off
  const double sideways[3] = {0, 1, 0};  // along the square: n . L = 0, a quarter of the grey when lit
  struct Case {
    int textured;
    int leftInk, rightInk;
  } cases[] = {{1, 255, 0}, {0, 255, 255 - 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textured);
    JM3DRenderingImageVO set(600);
    ASSERT_TRUE(JM3DRenderer(&scene).Render(kxGetVirtualMemory(), &set, 8, nullptr, width, height, sideways,
                                            c.textured, nullptr));
    KxVOffscreenAutoLock lock(set.GetShadeImage(), 0);
    set.GetShadeImage()->MoveCursor(seam - 3, row);
    EXPECT_EQ(set.GetShadeImage()->Get8BitColor(), c.leftInk);
    set.GetShadeImage()->MoveCursor(seam + 3, row);
    EXPECT_EQ(set.GetShadeImage()->Get8BitColor(), c.rightInk);
  }
}

// Smoothing interpolates the corner normals: a row across a coarse sphere passes through
// many more normals than faces.
TEST(JM3DRenderer, SmoothingInterpolatesTheCornerNormals) {
  pktest::EnsurePool();
  JM3DScene scene;
  AddSphere(scene, 10, 8, 12, {0, 0, 0});
  scene.SetCameraRotation({0, 0, 0});
  const double light[3] = {0, 0, -1};
  size_t distinct[2];
  for (int smooth : {0, 1}) {
    JM3DRenderer renderer(&scene);
    renderer.SetSmoothing(smooth);
    JM3DRenderingImageVO set(600);
    ASSERT_TRUE(renderer.Render(kxGetVirtualMemory(), &set, 8, nullptr, 300, 300, light, 0, nullptr));
    std::set<uint32_t> normals;
    KxVOffscreenAutoLock lock(set.GetNormalImage(), 0);
    for (int x = 0; x < 300; ++x) {
      set.GetNormalImage()->MoveCursor(x, 140);
      if (const uint32_t n = set.GetNormalImage()->Get24BitColor()) normals.insert(n);
    }
    distinct[smooth] = normals.size();
  }
  EXPECT_LE(distinct[0], 12u);
  EXPECT_GT(distinct[1], 3 * distinct[0]);
}

// Models read by the engine's readers, moved to the view's centre at a size that fills it,
// rendered and checked against Mesa drawing the same faces.
TEST(JM3DRenderer, ImportedModelsMatchMesa) {
  pktest::EnsurePool();
  for (const char* path : {"/usr/share/assimp/models/OBJ/WusonOBJ.obj", "/usr/share/assimp/models/OBJ/spider.obj"}) {
    SCOPED_TRACE(path);
    JM3DScene scene;
    ASSERT_EQ(ImportOBJFile(scene, path, nullptr, nullptr), kJM3DImportOK);
    JM3DBox box;
    for (int i = 0; i < scene.ObjectCount(); ++i)
      for (const JM3DVector& v : scene.Object(i)->m_vertices) box.AddPoint(v);
    const JM3DVector size = box.Size(), centre = box.Centre();
    const double scale = 30 / std::max({size.x, size.y, size.z});
    for (int i = 0; i < scene.ObjectCount(); ++i) {
      JM3DObject* o = scene.Object(i);
      for (JM3DVector& v : o->m_vertices) v = (v - centre) * scale;
      o->ComputeNormals();
      o->SetTransform({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    }
    scene.m_objectsChanged = 1;
    scene.SetCameraRotation({-30, 10, 0});
    const int width = 400, height = 400;
    const double light[3] = {0.2, 0.5, -1};
    JM3DRenderingImageVO set(600);
    ASSERT_TRUE(JM3DRenderer(&scene).Render(kxGetVirtualMemory(), &set, 8, nullptr, width, height, light, 0, nullptr));
    std::vector<float> corners, normals;
    CameraSpaceFaces(scene, corners, normals);
    ASSERT_GT(corners.size() / 9, 100u);
    mesa_judge::Camera cam;
    cam.focal = static_cast<float>(scene.m_projectionFactor);
    cam.originX = static_cast<float>(scene.m_screenOriginX);
    cam.originY = static_cast<float>(scene.m_screenOriginY);
    cam.nearZ = static_cast<float>(scene.m_nearDistance);
    mesa_judge::Images ref;
    std::string error;
    ASSERT_TRUE(mesa_judge::Render(PK_MESA_JUDGE, corners, normals, cam, width, height, &ref, &error)) << error;
    long covered = 0, coverage = 0, depth = 0;
    KxVOffscreenAutoLock lock(set.GetDepthImage(), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const float ours = DepthAt(set.GetDepthImage(), x, y), theirs = ref.depth[static_cast<size_t>(y) * width + x];
        const bool mine = ours != JM3DRenderingImageVO::kNoDepth, their = theirs < 1e29f;
        covered += their;
        coverage += mine != their;
        if (mine && their) depth += std::fabs(ours - theirs) > 1e-5f;
      }
    ASSERT_GT(covered, width * height / 20);
    EXPECT_LE(coverage, covered / 500);
    EXPECT_LE(depth, covered / 500);
  }
}

}  // namespace
