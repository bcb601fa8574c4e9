// The render of a 3D layer into its line, shadow, grid and texture images: the shade map
// of the tone stops, the images each output mode makes at its sizes and resolutions, the
// tone levels of the shadow, and the refusals and Escape that leave no image behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "JM3DRenderSettings.h"
#include "JM3DRenderToLayers.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerRequest.h"
#include "PkImagePool.h"
#include "TestScenes.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

namespace {

using namespace PKTOOL;
using namespace test_scenes;

struct Deleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, Deleter>;

int At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    default: return image->Get8BitColor();
  }
}

// A sphere filling the middle of a 200 x 160 page at 600 dpi (its derived resolutions
// 600, 300 and 150), lit from the upper left.
class RenderToLayers : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    AddSphere(scene, 10, 16, 24, {0, 0, 0});
    layerImage.reset(KxVOffscreen::CreateOffscreen(32));
    layerImage->Create(kxGetVirtualMemory(), 50, 40, 150);
    request = LayerRequest(scene, settings, 200, 160, layerImage.get(), &dirty);
  }
  bool Render(int mode, int resolutionIndex) {
    settings.outputMode = request.outputMode = mode;
    settings.resolutionIndex = resolutionIndex;
    KxVOffscreen* slots[4] = {};
    const bool done = RenderSceneToLayers(request, &slots[0], &slots[1], &slots[2], &slots[3]);
    for (int i = 0; i < 4; ++i) images[i].reset(slots[i]);
    return done;
  }
  std::string Shape(int slot) const {
    KxVOffscreen* image = images[slot].get();
    if (!image) return "none";
    return std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()) + "x" +
           std::to_string(image->GetBitCount()) + "@" + std::to_string(int(image->GetResolution()));
  }

  JM3DScene scene;
  ImagePtr layerImage;
  tagRENDERSETTINGS settings;
  JM3DRenderToLayersRequest request;
  ImagePtr images[4];
  int dirty = 1;
};

// The worked stops: levels 180 and 77 at densities 30 and 70 give greys 179 and 77 below
// thresholds 198 and 121; the shadow pixel is 255 - grey of its light intensity.
TEST(JM3DShadeMap, TableOfEveryKindOfMode) {
  tagRENDERSETTINGS s;
  s.toneStopCount = 2;
  s.toneStopLevels[0] = 180, s.toneStopLevels[1] = 77;
  s.toneStopDensities[0] = 30, s.toneStopDensities[1] = 70;
  uint8_t map[256];
  JM3DBuildShadeMap(s, 6, map);
  const struct {
    int intensity, density;
  } bands[] = {{255, 0}, {198, 0}, {197, 76}, {121, 76}, {120, 178}, {0, 178}};
  for (const auto& b : bands) EXPECT_EQ(255 - map[b.intensity], b.density) << b.intensity;
  JM3DBuildShadeMap(s, 0, map);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 255);
  EXPECT_EQ(map[200], 255);
  JM3DBuildShadeMap(s, 4, map);
  for (int v : {0, 77, 198, 255}) EXPECT_EQ(map[v], v);
  // No stop in use: every threshold is 0, so every intensity is white.
  s.toneStopCount = 0;
  JM3DBuildShadeMap(s, 2, map);
  EXPECT_EQ(map[0], 255);
  EXPECT_EQ(map[62], 255);
}

// Which images each mode makes and at what size: the 600 dpi page size at index 2 and
// 3; a grey shadow of modes 4 and 13 reduced to 300 dpi; mode 4 at index 0 renders at
// 300 dpi with its outline in a pass of its own at 150 dpi.
TEST_F(RenderToLayers, ImagesOfEachModeAtTheirSizes) {
  const struct {
    int mode, index;
    const char* outline;
    const char* shadow;
  } cases[] = {
      {3, 2, "200x160x2@600", "none"},
      {0, 2, "200x160x1@600", "none"},
      {7, 2, "200x160x8@600", "none"},
      {1, 1, "none", "100x80x8@300"},
      {4, 2, "200x160x2@600", "100x80x8@300"},
      {4, 0, "50x40x2@150", "100x80x8@300"},
      {6, 2, "200x160x2@600", "200x160x8@600"},
      {8, 1, "100x80x8@300", "100x80x8@300"},
      {13, 2, "none", "100x80x8@300"},
      {15, 0, "none", "200x160x8@600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.index));
    dirty = 1;
    ASSERT_TRUE(Render(c.mode, c.index));
    EXPECT_EQ(Shape(0), c.outline);
    EXPECT_EQ(Shape(1), c.shadow);
    EXPECT_EQ(Shape(2), "none");
    EXPECT_EQ(Shape(3), "none");
    EXPECT_EQ(dirty, 0);
  }
  settings.gridOutput = 1;
  settings.gridResolutionIndex = 1;
  settings.textureOutput = 1;
  ASSERT_TRUE(Render(5, 2));
  EXPECT_EQ(Shape(2), "100x80x8@300");
  EXPECT_EQ(Shape(3), "100x80x8@300");
  ASSERT_TRUE(Render(3, 2));
  EXPECT_EQ(Shape(3), "none");  // no shadow, no texture
}

// The outline gets a render pass of its own when it is finer than the shadow: in
// modes 4, 5, 8 and 9 at R3 only, in modes 6 and 10 at R2 too. A pass of its own
// is a second render of the scene, a hundred more progress steps.
TEST_F(RenderToLayers, ModesSixAndTenRenderTheirOutlineApartAtR2Too) {
  int steps = 0;
  request.owner = &steps;
  request.pageChanged = [](void* owner) { ++*static_cast<int*>(owner); };
  auto stepsOf = [&](int mode, int index) {
    steps = 0;
    EXPECT_TRUE(Render(mode, index));
    return steps;
  };
  for (auto [plain, sixOrTen] : {std::pair{4, 6}, std::pair{8, 10}}) {
    SCOPED_TRACE(std::to_string(plain) + " and " + std::to_string(sixOrTen));
    // At R3 (index 0) both render the outline apart; at R2 (index 1) only 6 and 10.
    const int apartBoth = std::abs(stepsOf(sixOrTen, 0) - stepsOf(plain, 0));
    const int atR2 = stepsOf(sixOrTen, 1) - stepsOf(plain, 1);
    EXPECT_LT(apartBoth, 50);
    EXPECT_GE(atR2, 90);
  }
}

// Mode 3 final lines: ink along the sphere's outline, paper inside it, nothing outside.
TEST_F(RenderToLayers, OutlinePixelsOfTheSphere) {
  ASSERT_TRUE(Render(3, 2));
  KxVOffscreen* lines = images[0].get();
  EXPECT_EQ(At(lines, 2, 2), 0);
  EXPECT_EQ(At(lines, 100, 80), 2);  // the middle of the sphere is paper
  // Walking in from the right edge, the first pixel drawn is the silhouette's ink, and
  // paper follows it inside.
  int x = 199;
  while (x > 100 && At(lines, x, 80) == 0) --x;
  ASSERT_GT(x, 100);
  EXPECT_EQ(At(lines, x, 80), 3);
  while (x > 100 && At(lines, x, 80) == 3) --x;
  EXPECT_EQ(At(lines, x, 80), 2);
  // Without a line width the covered area is only painted paper.
  settings.outlineWidth = 0;
  ASSERT_TRUE(Render(3, 2));
  EXPECT_EQ(At(images[0].get(), 100, 80), 2);
  int ink = 0;
  for (int y = 0; y < 160; ++y)
    for (int xx = 0; xx < 200; ++xx) ink += At(images[0].get(), xx, y) == 3;
  EXPECT_EQ(ink, 0);
}

// Mode 6 with two stops: the shadow holds only the stops' densities where the sphere is,
// and 0 where nothing was drawn.
TEST_F(RenderToLayers, ToneStopsGiveTheirDensities) {
  settings.toneStopCount = 2;
  settings.toneStopLevels[0] = 180, settings.toneStopLevels[1] = 77;
  settings.toneStopDensities[0] = 30, settings.toneStopDensities[1] = 70;
  settings.outlineWidth = 0;
  ASSERT_TRUE(Render(6, 2));
  std::set<int> values;
  KxVOffscreen* shadow = images[1].get();
  for (int y = 0; y < shadow->GetHeight(); ++y)
    for (int x = 0; x < shadow->GetWidth(); ++x) values.insert(At(shadow, x, y));
  EXPECT_EQ(values, (std::set<int>{0, 76, 178}));
  EXPECT_EQ(At(shadow, 1, 1), 0);
}

// Settings it cannot render, and Escape during the render: false, every slot null.
TEST_F(RenderToLayers, RefusalsAndEscapeLeaveNoImage) {
  settings.resolutionList[3] = 600;
  settings.gridResolutionIndex = 3;  // refused even with the grid off
  EXPECT_FALSE(Render(3, 2));
  settings.gridResolutionIndex = 0;
  EXPECT_FALSE(Render(3, 4));
  EXPECT_FALSE(Render(16, 2));
  for (const ImagePtr& image : images) EXPECT_EQ(image, nullptr);

  settings.textureOutput = settings.gridOutput = 1;
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0));
  dirty = 1;
  EXPECT_FALSE(Render(6, 2));
  for (const ImagePtr& image : images) EXPECT_EQ(image, nullptr);
  EXPECT_EQ(dirty, 0);
  EXPECT_TRUE(Render(6, 2));  // the Escape was taken
}

}  // namespace
