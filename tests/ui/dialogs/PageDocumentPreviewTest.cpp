#include "PkImagePool.h"
#include <gtest/gtest.h>

#include "DialogsTestSupport.h"
#include "KxVirtualMemory.h"
#include "KxVOffscreen.h"
#include "PKFramePreviewPainter.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageDocumentPreview.h"
#include "PKWPagePreviewCtrl.h"
#include "TemplateLibrary.h"

using namespace PKTOOL;

namespace {
// A balloon whose frame covers the whole area, in the line colour.
struct AreaBalloon : PKLayer, PKFramePreviewPainter {
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}
  void DrawFramePreview(const PKFramePreviewTarget& target) override {
    target.picture->RectFill(target.ToPicture(target.area), 0, target.lineColour);
  }
};
}  // namespace

// A page shown in the preview window through the page document: the picture
// of the page fills its paper, a panel is framed only while a page window has
// one open, and render mode 1 shows the balloon frames of the page's area in
// the colours the window was given.
TEST(PageDocumentPreview, ShowsThePageAtTheWindowsZoom) {
  pktest::EnsurePool();
  PKServicesScope scope(pktest::DocumentServices());
  PKPageDocument doc;
  doc.SetupNewPage(pktest::PageOf(100, 140, 300));
  PKPageDocumentPreview source(&doc);
  const SIZE paper = source.GetPaperSize();
  EXPECT_EQ(paper.cx, doc.GetPageInfo()->GetPagePixelWidth());
  EXPECT_EQ(source.GetBaseResolution(), 300);

  pktest::HostWindow host(400, 400);
  PKWPagePreviewCtrl preview;
  preview.SetSource(&source, 30);
  ASSERT_EQ(preview.CreatePreview(host.hwnd, 5, 0, 0, 300, 300), 1);
  ASSERT_TRUE(source.HasPicture());
  EXPECT_NEAR(source.GetPictureSize().cx, paper.cx / 10, 1);
  RECT folder{};
  EXPECT_EQ(source.GetEnteredFolderRect(&folder), 0);
  // The paper's inside is the white page picture, its edge blue.
  RECT shown{0, 0, paper.cx, paper.cy};
  preview.MapRect(&shown);
  HDC buffer = preview.GetPictureDC();
  EXPECT_EQ(GetPixel(buffer, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(buffer, shown.left, (shown.top + shown.bottom) / 2), RGB(0, 0, 255));
  doc.GetLayers().InsertLayer(new AreaBalloon, 0, -1);
  preview.SetRenderMode(1);
  preview.SetFrameRenderParams(1.0, 0xff00ff00u, 0);
  const RECT area{0, 0, paper.cx / 2, paper.cy};
  preview.SetArea(1, area);
  EXPECT_EQ(preview.Rerender(), 1);
  ASSERT_TRUE(source.HasPicture());
  EXPECT_NEAR(source.GetPictureSize().cx, paper.cx / 20, 1);
  EXPECT_NEAR(source.GetPictureSize().cy, paper.cy / 10, 1);
  shown = RECT{0, 0, area.right, area.bottom};
  preview.MapRect(&shown);
  EXPECT_EQ(GetPixel(buffer, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2), RGB(0, 255, 0));
  // A renderer that fails leaves no picture.
  preview.SetFrameRenderParams(1.0, 0xff00ff00u, 0);
  preview.SetArea(1, RECT{5, 5, 5, 5});
  EXPECT_EQ(preview.Rerender(), 0);
  EXPECT_FALSE(source.HasPicture());
  DestroyWindow(preview.GetHandle());
}
