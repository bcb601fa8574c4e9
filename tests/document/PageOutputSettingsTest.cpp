// The page's print settings against the application's: own layouts, the
// reset layout for a page of another size, modification marks, an opened
// frame taking precedence, and the printer page.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PkThrownCode.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKOutputDefaults.h"
#include "PkOutputDefaultsGuard.h"
#include "PKPageDocument.h"
#include "PKPagePrintSettings.h"
#include "PKPageWindowBase.h"

using namespace PKTOOL;

namespace {

int Modifications(PKPageDocument& doc) {
  int n = 0;
  while (doc.IsModified()) {
    doc.PopModify();
    ++n;
  }
  for (int i = 0; i < n; ++i) doc.PushModify();
  return n;
}

PKPrintSettings Layout(int side, int width) {
  PKPrintSettings s;
  s.Side = side;
  s.OutputSize = 1;
  s.Rotate90 = 1;
  s.Separate = 1;
  s.SeparateCount = 3;
  s.PrinterWidth = width;
  s.PrinterHeight = 7000;
  s.PrinterResolution = 600;
  s.LeftPage = {1, 10, 20, 30, 40};
  s.RightPaper[2] = {1, 1, 2, 3, 4};
  s.Details.OutputArea = 0;
  return s;
}

class PageOutputSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pktest::EnsurePool();
    pkGetOutputDefaults() = PKOutputDefaults();
  }
  // The defaults the test found come back after it.
  pktest::PkOutputDefaultsGuard defaults;
};

TEST_F(PageOutputSettingsTest, OwnLayoutIsStoredAndMarkedOnlyWhenItChanges) {
  PKPageDocument doc;
  *doc.GetPageInfo() = PKPageInfo(600, 4000, 6000);
  PKPrintSettings s = Layout(0, 5000);
  doc.SetOutputSettings(s);
  EXPECT_EQ(doc.HasOwnPrintSettings(), 1);
  // First own settings, the changed words, the left area and one sheet.
  EXPECT_EQ(Modifications(doc), 4);
  EXPECT_EQ(doc.GetPagePrintSettings().SplitCount, 3);
  EXPECT_TRUE(doc.GetPagePrintSettings().RightSheets[2] == s.RightPaper[2]);
  // The application remembers the settings and this page.
  EXPECT_EQ(pkGetOutputDefaults().print.DocWidth, 4000);
  EXPECT_EQ(pkGetOutputDefaults().print.Settings.PrinterWidth, 5000);

  doc.InitModify();
  doc.SetOutputSettings(s);
  EXPECT_FALSE(doc.IsModified());

  // All areas off: only the words change; the page keeps its areas.
  PKPrintSettings off = s;
  off.LeftPage.Enable = 0;
  off.RightPaper[2].Enable = 0;
  off.PrinterWidth = 4800;
  doc.SetOutputSettings(off);
  EXPECT_EQ(Modifications(doc), 1);
  EXPECT_EQ(doc.GetPagePrintSettings().PrinterWidth, 4800);
  EXPECT_EQ(doc.GetPagePrintSettings().LeftPage.Enable, 1);
  EXPECT_EQ(doc.GetPagePrintSettings().LeftPage.Width, 30);

  // Reading back: the page's own layout over the application's other fields.
  pkGetOutputDefaults().print.Settings.Details.OutputTone = 0;
  PKPrintSettings out;
  doc.GetOutputSettings(out);
  EXPECT_EQ(out.PrinterWidth, 4800);
  EXPECT_EQ(out.SeparateCount, 3);
  EXPECT_EQ(out.LeftPage.Width, 30);
  EXPECT_EQ(out.Details.OutputTone, 0);
}

TEST_F(PageOutputSettingsTest, PageWithoutOwnLayoutUsesOrResetsTheApplications) {
  PKPageDocument single;
  *single.GetPageInfo() = PKPageInfo(600, 4000, 6000);
  PKPageDocument sameSize;
  *sameSize.GetPageInfo() = PKPageInfo(600, 4000, 6000);
  single.SetOutputSettings(Layout(1, 5000));
  PKPrintSettings out;
  sameSize.GetOutputSettings(out);
  EXPECT_EQ(out.PrinterWidth, 5000);
  EXPECT_EQ(out.Separate, 1);
  EXPECT_EQ(out.LeftPage.Enable, 1);

  // A spread never matches the remembered page (one page's width is
  // remembered, the full width compared): its layout is reset every time.
  PKPageDocument spread;
  *spread.GetPageInfo() = PKPageInfo(600, 8000, 6000);
  spread.GetPageInfo()->SetSpread(0, 0);
  PKPageDocument otherSpread;
  *otherSpread.GetPageInfo() = *spread.GetPageInfo();
  otherSpread.SetOutputSettings(Layout(1, 5000));
  EXPECT_EQ(pkGetOutputDefaults().print.DocWidth, 4000);
  spread.GetOutputSettings(out);
  EXPECT_EQ(out.Spread, 1);
  EXPECT_EQ(out.Side, 2);
  EXPECT_EQ(out.OutputSize, 0);
  EXPECT_EQ(out.Rotate90, 0);
  EXPECT_EQ(out.Separate, 0);
  EXPECT_EQ(out.SeparateCount, 2);
  EXPECT_EQ(out.Details.OutputArea, 1);
  EXPECT_EQ(out.LeftPage.Enable, 0);
  EXPECT_EQ(out.RightPaper[2].Enable, 0);
  EXPECT_EQ(out.PrinterWidth, 5000);  // the printer page is not part of the reset
}

TEST_F(PageOutputSettingsTest, OpenedFrameTakesPrecedenceAndPrinterPageClearsAreas) {
  PKPageDocument doc;
  *doc.GetPageInfo() = PKPageInfo(600, 4000, 6000);
  doc.SetOutputSettings(Layout(0, 5000));
  PKPagePrintSettings pageOwn = doc.GetPagePrintSettings();
  PKLayer* frame = CreateLayer(kLayerPanel, 1, doc.GetPageInfo());
  {
    PKPageWindowBase window(&doc, nullptr);
    window.frameLayer = frame;
    doc.InitModify();
    doc.SetOutputSettings(Layout(2, 3000));
    doc.SetPrinterPage(100, 200, 300);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPagePrintSettings().PrinterWidth, pageOwn.PrinterWidth);
    EXPECT_EQ(doc.GetPagePrintSettings().LeftPage.Enable, 1);
    PKPrintSettings out;
    doc.GetOutputSettings(out);
    EXPECT_EQ(out.Side, 2);
    EXPECT_EQ(out.PrinterWidth, 100);
    EXPECT_EQ(out.LeftPage.Enable, 0);
    EXPECT_EQ(out.Details.OutputArea, 2);
  }
  delete frame;
  doc.SetPrinterPage(1234, 5678, 1200);
  EXPECT_EQ(doc.GetPagePrintSettings().PrinterWidth, 1234);
  EXPECT_EQ(doc.GetPagePrintSettings().PrinterResolution, 1200);
  EXPECT_EQ(doc.GetPagePrintSettings().LeftPage.Enable, 0);
  EXPECT_EQ(doc.GetPagePrintSettings().RightSheets[2].Width, 0);
  EXPECT_EQ(doc.GetPagePrintSettings().SplitCount, 3);
  EXPECT_EQ(doc.HasOwnPrintSettings(), 1);
}

using pktest::CodeOf;

TEST_F(PageOutputSettingsTest, PreviewImageSizesAndPaper) {
  PKPageDocument doc;
  *doc.GetPageInfo() = PKPageInfo(600, 400, 300);
  doc.GetLayers().InsertLayer(doc.AddLayer(0, 0, 2, 600, "DummyLayer", kLayerRaster, -1), 1, 0);
  struct Case {
    double dpi;
    bool withRect;
    KxRect rect;
    int width, height;
  } cases[] = {
      {150, false, KxRect(), 100, 75},
      {75, false, KxRect(), 50, 38},           // 37.5 rounds away from zero
      {300, true, KxRect(10, 20, 111, 61), 50, 20},  // 50.5 and 20.5 truncated
      {600, true, KxRect(0, 0, 7, 3), 7, 3},
  };
  for (const Case& c : cases) {
    KxVOffscreen* image = doc.RenderPreview(c.dpi, c.withRect ? &c.rect : nullptr, 1, 0, 0, 1);
    ASSERT_TRUE(image) << c.dpi;
    EXPECT_EQ(image->GetBitCount(), 32) << c.dpi;
    EXPECT_EQ(image->GetWidth(), c.width) << c.dpi;
    EXPECT_EQ(image->GetHeight(), c.height) << c.dpi;
    {
      KxVOffscreenAutoLock lock(image, c.width - 1, c.height - 1, 0);
      EXPECT_EQ(image->GetColor() & 0xFFFFFFu, 0xFFFFFFu) << c.dpi;  // paper white
    }
    KxVOffscreen::DeleteOffscreen(image);
  }
  // A resolution that would divide by zero or overflow is refused.
  for (double bad : {0.0, -75.0, std::nan(""), 1.0e9})
    EXPECT_EQ(CodeOf([&] { KxVOffscreen::DeleteOffscreen(doc.RenderPreview(bad, nullptr, 1, 0, 0, 1)); }),
              0x20010008)
        << bad;
}

}  // namespace
