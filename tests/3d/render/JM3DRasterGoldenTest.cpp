// Fixed scenes drawn through each of the renderer's paths, compared byte for byte with the
// images saved from a known-good build: the z-buffer core straight (flat, smooth,
// textured, clipped), the scene renderer's depth, normal and shade images, the render of
// a 3D layer into its outline and shadow images, the render page's preview, and the file
// preview's rasteriser at each of its depths. They hold the pixels still while the maths
// and rasterisers underneath are reshaped.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../GoldenImages.h"
#include "JM3DRaster.h"
#include "JM3DRasterCore.h"
#include "JM3DRenderSettings.h"
#include "JM3DRenderToLayers.h"
#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerRequest.h"
#include "PkImage.h"
#include "TestScenes.h"

namespace {

using namespace PKTOOL;
using namespace test_scenes;

// The image's pixels as bytes: one byte per pixel (its value) below 8 bits, the pixel's own
// bytes from 8 bits up; a pixel of a block never made reads as 0xA5 bytes.
golden::Image Read(KxVOffscreen* image) {
  golden::Image out;
  const int depth = image->GetBitCount(), bytes = depth < 8 ? 1 : depth / 8;
  out.rowBytes = image->GetWidth() * bytes;
  out.rows = image->GetHeight();
  out.bytes.assign(static_cast<size_t>(out.rowBytes) * out.rows, 0xA5);
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < out.rows; ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      uint8_t* to = out.bytes.data() + static_cast<size_t>(y) * out.rowBytes + static_cast<size_t>(x) * bytes;
      if (!image->GetCurrentAddress()) continue;
      if (depth == 1) *to = static_cast<uint8_t>(image->Get1BitColor());
      else if (depth == 2) *to = static_cast<uint8_t>(image->Get2BitColor());
      else std::memcpy(to, image->GetCurrentAddress(), static_cast<size_t>(bytes));
    }
  return out;
}

// Two spheres over a ground square, seen from above and aside.
void BuildScene(JM3DScene& scene) {
  AddSphere(scene, 10, 10, 16, {0, 2, 0});
  AddSphere(scene, 4, 6, 10, {12, -3, 8});
  AddGround(scene, 30, -8);
  scene.SetCameraRotation({25, 20, 0});
}

TEST(JM3DRasterGolden, SceneRendererImages) {
  pktest::EnsurePool();
  const double light[3] = {0.3, 0.6, -1};
  const struct {
    const char* name;
    int shadeDepth;
    bool smooth;
    bool clip;
  } cases[] = {
      {"render-flat8", 8, false, false},
      {"render-smooth32", 32, true, false},
      {"render-clipped-smooth8", 8, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JM3DScene scene;
    BuildScene(scene);
    JM3DRenderingImageVO set(600);
    JM3DRenderer renderer(&scene);
    renderer.SetSmoothing(c.smooth);
    const KxRect clip(20, 10, 84, 58);
    ASSERT_TRUE(renderer.Render(kxGetVirtualMemory(), &set, c.shadeDepth, c.clip ? &clip : nullptr, 96, 72, light, 0,
                                nullptr));
    const std::string name = c.name;
    EXPECT_TRUE(golden::Matches(name + "-depth", Read(set.GetDepthImage())));
    EXPECT_TRUE(golden::Matches(name + "-normal", Read(set.GetNormalImage())));
    EXPECT_TRUE(golden::Matches(name + "-shade", Read(set.GetShadeImage())));
  }
}

// A checker texture of 8 x 8 cells, grey 40 and 220.
int Checker(const void*, double u, double v) {
  const int cu = static_cast<int>(std::floor(u * 8)), cv = static_cast<int>(std::floor(v * 8));
  return ((cu + cv) & 1) ? 220 : 40;
}

// The core straight: overlapping and textured triangles, with and without perspective; the
// last triangle lies at the very depth of the one before it, which keeps the pixels they share.
TEST(JM3DRasterGolden, CoreTexturedAndOverlapping) {
  pktest::EnsurePool();
  const int dummyTexture = 0;
  auto triangles = [&] {
    std::vector<JM3DScreenTriangle> t(4);
    const float corners[4][3][3] = {{{4.3f, 3.1f, 0.2f}, {60.7f, 12.2f, 0.5f}, {20.5f, 45.9f, 0.8f}},
                                    {{10.0f, 40.0f, 0.1f}, {58.2f, 2.6f, 0.9f}, {62.0f, 44.5f, 0.4f}},
                                    {{0.5f, 0.5f, 0.6f}, {63.5f, 0.5f, 0.6f}, {0.5f, 47.5f, 0.6f}},
                                    {{30.5f, 0.5f, 0.6f}, {63.5f, 40.5f, 0.6f}, {2.5f, 30.5f, 0.6f}}};
    for (int k = 0; k < 4; ++k) {
      for (int c = 0; c < 3; ++c) {
        t[k].x[c] = corners[k][c][0], t[k].y[c] = corners[k][c][1], t[k].z[c] = corners[k][c][2];
        const float n[3] = {0.3f * (c - 1), 0.2f * k - 0.2f, -1.0f};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int a = 0; a < 3; ++a) t[k].n[c][a] = n[a] / len;
      }
      t[k].grey = 0.4f + 0.3f * k;
    }
    t[1].texture = &dummyTexture;
    t[1].sample = Checker;
    const float u[3] = {0, 1, 1}, v[3] = {0, 0, 1};
    for (int c = 0; c < 3; ++c) t[1].u[c] = u[c], t[1].v[c] = v[c];
    t[2].unlit = t[3].unlit = true;
    t[3].grey = 0.5f;
    return t;
  };
  const struct {
    const char* name;
    bool smooth, perspective;
  } cases[] = {{"core-flat", false, true}, {"core-smooth-perspective", true, true}, {"core-smooth-affine", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JM3DRenderingImageVO set(600);
    set.CreateImages(kxGetVirtualMemory(), 8, 64, 48);
    JM3DRasterOptions options;
    options.smooth = c.smooth;
    options.perspective = c.perspective;
    options.light[0] = 0.2, options.light[1] = -0.3, options.light[2] = -0.93;
    ASSERT_TRUE(JM3DRasterizeTriangles(triangles(), set, options, nullptr));
    const std::string name = c.name;
    EXPECT_TRUE(golden::Matches(name + "-depth", Read(set.GetDepthImage())));
    EXPECT_TRUE(golden::Matches(name + "-normal", Read(set.GetNormalImage())));
    EXPECT_TRUE(golden::Matches(name + "-shade", Read(set.GetShadeImage())));
  }
}

// The render of a 3D layer (outline and shadow) and the render page's preview.
TEST(JM3DRasterGolden, LayerRenderAndRenderPagePreview) {
  pktest::EnsurePool();
  JM3DScene scene;
  BuildScene(scene);
  PkImagePtr layerImage = PkNewImage(32, 48, 36, 150);
  tagRENDERSETTINGS settings;
  int dirty = 1;
  JM3DRenderToLayersRequest request = LayerRequest(scene, settings, 192, 144, layerImage.get(), &dirty);
  settings.outputMode = request.outputMode = 6;
  settings.resolutionIndex = 2;
  KxVOffscreen* slots[4] = {};
  ASSERT_TRUE(RenderSceneToLayers(request, &slots[0], &slots[1], &slots[2], &slots[3]));
  PkImagePtr images[4];
  for (int i = 0; i < 4; ++i) images[i].reset(slots[i]);
  ASSERT_TRUE(images[0] && images[1]);
  EXPECT_TRUE(golden::Matches("layer-mode6-outline", Read(images[0].get())));
  EXPECT_TRUE(golden::Matches("layer-mode6-shadow", Read(images[1].get())));

  PkImagePtr preview = PkNewImage(8, 96, 72, 150);
  request.smoothing = 1;
  ASSERT_TRUE(RenderScenePreview(request, preview.get()));
  EXPECT_TRUE(golden::Matches("page-preview-mode6", Read(preview.get())));
}

// The file preview's rasteriser: the scene's faces shaded by corner as the 3D file open
// dialog draws them, and flat, at every depth the rasteriser offers.
TEST(JM3DRasterGolden, FilePreviewRasteriser) {
  JM3DScene scene;
  BuildScene(scene);
  scene.SetViewSize(80, 60, 1);
  JM3DVector light(0.4, -0.5, 0.77);
  light.Normalize();
  std::vector<std::array<float, 9>> faces;
  std::vector<std::array<uint32_t, 3>> shades;
  for (int i = 0; i < scene.ObjectCount(); ++i) {
    const JM3DObject* o = scene.Object(i);
    for (const JM3DFace& f : o->m_faces) {
      if (!f.inFront) continue;
      std::array<float, 9> corners;
      std::array<uint32_t, 3> shade;
      for (int k = 0; k < 3; ++k) {
        corners[3 * k] = static_cast<float>(std::trunc(f.projected[k].x));
        corners[3 * k + 1] = static_cast<float>(std::trunc(f.projected[k].y));
        corners[3 * k + 2] = static_cast<float>(f.projected[k].z);
        JM3DVector n = o->m_world.TransformDirection(f.cornerNormal[k]);
        n.Normalize();
        const double intensity = n.Dot(light);
        shade[k] = intensity < 0 ? 0xFF3F3F3Fu
                                 : 0xFF000000u + static_cast<uint32_t>((0.75 * intensity + 0.25) * 255) * 0x010101u;
      }
      faces.push_back(corners);
      shades.push_back(shade);
    }
  }
  ASSERT_GT(faces.size(), 100u);
  RasterInitialize();
  for (int depth : {8, 16, 24, 32}) {
    for (bool shaded : {true, false}) {
      const std::string name = "file-preview-" + std::to_string(depth) + (shaded ? "-shaded" : "-flat");
      SCOPED_TRACE(name);
      ASSERT_TRUE(RasterSetDepth(depth));
      RasterSetClearColour(0xFFFFFF);
      ASSERT_TRUE(RasterSetImageSize(80, 60));
      RasterClear();
      for (size_t k = 0; k < faces.size(); ++k) {
        const float* c = faces[k].data();
        if (shaded) RasterFillShadedTriangle(c, c + 3, c + 6, shades[k].data());
        else RasterFillTriangle(c, c + 3, c + 6, 0xFF000000u | static_cast<uint32_t>(k * 2654435761u % 0xFFFFFFu));
      }
      const BITMAPINFOHEADER* header = nullptr;
      const uint8_t* rows = nullptr;
      ASSERT_TRUE(RasterGetImage(&header, &rows));
      golden::Image image;
      image.rowBytes = ((80 * depth + 31) / 32) * 4;
      image.rows = 60;
      image.bytes.assign(rows, rows + static_cast<size_t>(image.rowBytes) * image.rows);
      EXPECT_TRUE(golden::Matches(name, image));
    }
  }
  RasterRelease();
}

}  // namespace
