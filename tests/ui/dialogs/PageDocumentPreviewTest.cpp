#include <gtest/gtest.h>

#include "DialogsTestSupport.h"
#include "KxVirtualMemory.h"
#include "PKPageDocument.h"
#include "PKPageDocumentPreview.h"
#include "PKWPagePreviewCtrl.h"
#include "TemplateLibrary.h"

using namespace PKTOOL;

// A page shown in the preview window through the page document: the picture
// of the page fills its paper, a panel is framed only while a page window has
// one open, and the balloon-frame picture is not made.
TEST(PageDocumentPreview, ShowsThePageAtTheWindowsZoom) {
  kxCreateVirtualMemoryInFolder(1, 20, nullptr);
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
  preview.SetRenderMode(1);
  EXPECT_EQ(preview.Rerender(), 0);
  EXPECT_FALSE(source.HasPicture());
  DestroyWindow(preview.GetHandle());
}
