// The 3D layer page's render into its working group: the tone layer request,
// and the images the render leaves in the group's editing context.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KxVOffscreen.h"
#include "PK3DRXOutputSettings.h"
#include "PKGroupLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKW3DRXView.h"
#include "PkImagePool.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

using namespace PKTOOL;

namespace {

// The request lists the tone stops by density, smallest first, each with the
// grey level that density reaches.
TEST(PKW3DRXViewRender, LayerRequestFromTheRenderSettings) {
  PKW3DRXView view;
  tagRENDERSETTINGS& s = view.GetSettings();
  s.outputMode = 10;
  s.toneLines = 65.0;
  s.toneStopCount = 2;
  s.toneStopDensities[0] = 70;
  s.toneStopDensities[1] = 30;
  s.groupResolution = 300.0;
  s.groupColorDepth = 8;
  PK3DRXOutputSettings request;
  view.GetLayerRequest(request);
  EXPECT_EQ(request.outputMode, 10);
  EXPECT_DOUBLE_EQ(request.lines, 65.0);
  ASSERT_EQ(request.levels.size(), 2u);
  EXPECT_EQ(request.levels[0].threshold, 76);
  EXPECT_EQ(request.levels[0].density, 30);
  EXPECT_EQ(request.levels[1].threshold, 178);
  EXPECT_EQ(request.levels[1].density, 70);
  EXPECT_EQ(request.resolution, 300);
  EXPECT_EQ(request.bitDepth, 8);
  s.toneStopCount = 0;
  view.GetLayerRequest(request);
  EXPECT_TRUE(request.levels.empty());
}

// A group bound to the page gives the page its output slots: the render
// fills them at the page's size; Escape leaves them empty.
TEST(PKW3DRXViewRender, RenderFillsTheGroupsOutputSlots) {
  pktest::EnsurePool();
  PKPageInfo info(600.0, 400, 320);
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerGroup, -1, &info));
  auto* group = dynamic_cast<PKGroupLayer*>(made.get());
  ASSERT_NE(group, nullptr);
  group->CreateImage(100, 80, 32, 150.0, "3D");
  auto view = std::make_unique<PKW3DRXView>();
  ASSERT_NE(group->Attach3DView(view.get(), 0), nullptr);
  PK3DRXEditContext* context = group->Get3DEditContext();
  ASSERT_NE(context, nullptr);

  JM3DObject* box = view->GetScene().CreateObject();
  for (int i = 0; i < 8; ++i) box->AddVertex({i & 1 ? 8.0 : -8.0, i & 2 ? 8.0 : -8.0, i & 4 ? 8.0 : -8.0});
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& f : faces) {
    JM3DFace face;
    face.vertex[0] = f[0], face.vertex[1] = f[1], face.vertex[2] = f[2];
    box->AddFace(face);
  }
  box->ComputeNormals();
  box->ComputeBounds();
  box->SetTransform({1, 1, 1}, {20, 30, 0}, {0, 0, 0});
  tagRENDERSETTINGS& s = view->GetSettings();
  s.outputMode = 4;
  s.resolutionIndex = 2;
  ASSERT_TRUE(view->RenderIntoSlots());
  KxVOffscreen* line = context->outImages[PK3DRXEditContext::kLineImage];
  KxVOffscreen* tone = context->outImages[PK3DRXEditContext::kToneImage];
  ASSERT_NE(line, nullptr);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(line->GetWidth(), 400);
  EXPECT_EQ(line->GetBitCount(), 2);
  EXPECT_EQ(tone->GetWidth(), 200);  // the grey shadow at 300 dpi
  EXPECT_EQ(context->outImages[PK3DRXEditContext::kColourImage], nullptr);

  group->Free3DEditImages();
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_FALSE(view->RenderIntoSlots());
  for (KxVOffscreen* image : context->outImages) EXPECT_EQ(image, nullptr);
  group->Detach3DView();
}

}  // namespace
