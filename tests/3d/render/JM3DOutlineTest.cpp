// Outline extraction over a rendered flat square: silhouette strengths, pen sizes, paper
// fill in final output, draft output, vector pen codes, abort and an empty render.
#include <gtest/gtest.h>

#include <memory>

#include "JM3DOutline.h"
#include "JM3DRasterCore.h"
#include "JM3DRenderingImageVO.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PkImagePool.h"

namespace {

struct Deleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, Deleter>;

// A square facing the camera over pixels 20..43 x 10..49 of a 64 x 64 render.
std::unique_ptr<JM3DRenderingImageVO> RenderSquare() {
  pktest::EnsurePool();
  auto set = std::make_unique<JM3DRenderingImageVO>(600);
  set->CreateImages(kxGetVirtualMemory(), 8, 64, 64);
  std::vector<JM3DScreenTriangle> triangles(2);
  const float xs[2][3] = {{20, 44, 44}, {20, 44, 20}}, ys[2][3] = {{10, 10, 50}, {10, 50, 50}};
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k) {
      triangles[t].x[k] = xs[t][k];
      triangles[t].y[k] = ys[t][k];
      triangles[t].z[k] = 0.5f;
      triangles[t].n[k][0] = triangles[t].n[k][1] = 0;
      triangles[t].n[k][2] = -1;
    }
  EXPECT_TRUE(JM3DRasterizeTriangles(triangles, *set, {}, nullptr));
  return set;
}

tagOUTLINEPARAMS Params(JM3DRenderingImageVO* set, KxVOffscreen* target, int lineWidth, int draft, int mode) {
  const int threshold = 100 - 50;  // detection precision 50
  return tagOUTLINEPARAMS{kxGetVirtualMemory(), target, set, lineWidth, static_cast<int>(threshold * 2.06 + 0.5),
                          (threshold + 1) * 0.025f, (threshold + 1) * 0.05f, 1.0, 0, 0, draft, nullptr, nullptr,
                          600, mode};
}

int At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->GetBitCount() == 2 ? image->Get2BitColor() : image->Get8BitColor();
}

TEST(JM3DOutline, PenSizes) {
  struct Case {
    int strength, width, size;
  } cases[] = {{1020, 1, 2}, {1020, 10, 16}, {300, 2, 1}, {765, 20, 24}, {0, 20, 0}};
  for (const Case& c : cases) EXPECT_EQ(JM3DPenSize(c.strength, c.width), c.size) << c.strength << " " << c.width;
}

// Along a straight silhouette both border pixels collect 4 x 255: with line width 1 the
// size-2 stamp inks them and the pixel right of each, three columns in all.
TEST(JM3DOutline, SilhouetteLinesPaperAndDraft) {
  struct Case {
    int draft;
    int inside;  // a covered pixel away from the border
  } cases[] = {{0, 2}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draft);
    auto set = RenderSquare();
    ImagePtr target(KxVOffscreen::CreateOffscreen(2));
    target->Create(kxGetVirtualMemory(), 64, 64, 600);
    tagOUTLINEPARAMS params = Params(set.get(), target.get(), 1, c.draft, 3);
    ASSERT_TRUE(ExtractOutlines(&params));
    const int row = 30;
    const int expected[][2] = {{17, 0}, {18, 0}, {19, 3}, {20, 3}, {21, 3}, {22, c.inside}, {32, c.inside},
                               {42, c.inside}, {43, 3}, {44, 3}, {45, 3}, {46, 0}};
    for (const auto& e : expected) EXPECT_EQ(At(target.get(), e[0], row), e[1]) << "column " << e[0];
    EXPECT_EQ(At(target.get(), 32, 9), 3);  // the top edge
    EXPECT_EQ(At(target.get(), 32, 3), 0);
    // The renderer's images are gone once the edges are in.
    EXPECT_EQ(set->GetDepthImage(), nullptr);
    EXPECT_EQ(set->GetNormalImage(), nullptr);
  }
}

// Vector output: line width 20 gives r = (1020 x 20 + 320) / 640 = 32, the 16-pixel disc,
// written as the code 16 / 2 = 8 at the stroke's pixels only.
TEST(JM3DOutline, VectorModesWritePenCodes) {
  auto set = RenderSquare();
  ImagePtr target(KxVOffscreen::CreateOffscreen(8));
  target->Create(kxGetVirtualMemory(), 64, 64, 600);
  tagOUTLINEPARAMS params = Params(set.get(), target.get(), 20, 0, 8);
  ASSERT_TRUE(ExtractOutlines(&params));
  EXPECT_EQ(At(target.get(), 19, 30), 8);
  EXPECT_EQ(At(target.get(), 20, 30), 8);
  EXPECT_EQ(At(target.get(), 32, 30), 0);  // paper of an 8-bit image is 0
  EXPECT_EQ(At(target.get(), 10, 30), 0);
}

TEST(JM3DOutline, AbortAndEmptyRender) {
  {
    auto set = RenderSquare();
    ImagePtr target(KxVOffscreen::CreateOffscreen(2));
    target->Create(kxGetVirtualMemory(), 64, 64, 600);
    JM3DRenderCallback stop;
    stop.function = [](int, int, void*) { return 0; };
    tagOUTLINEPARAMS params = Params(set.get(), target.get(), 1, 0, 3);
    params.progress = &stop;
    EXPECT_FALSE(ExtractOutlines(&params));
  }
  pktest::EnsurePool();
  JM3DRenderingImageVO empty(600);
  empty.CreateImages(kxGetVirtualMemory(), 8, 64, 64);
  ImagePtr target(KxVOffscreen::CreateOffscreen(2));
  target->Create(kxGetVirtualMemory(), 64, 64, 600);
  tagOUTLINEPARAMS params = Params(&empty, target.get(), 1, 0, 3);
  EXPECT_TRUE(ExtractOutlines(&params));
  EXPECT_FALSE(target->GetBlockExist(0, 0));
}

}  // namespace
