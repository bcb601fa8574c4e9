// Pages printed on the PDF printer and rendered for export: the PDF judged by
// qpdf and pdftoppm against the headless render, the print geometry of each
// size mode, passes and copies, sheet kinds, and a cancel that restores the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "OutputFixture.h"
#include "PKGridLayer.h"
#include "PKOutputLayers.h"
#include "PKPageOutput.h"
#include "PKPagePrintSettings.h"
#include "PKPrintOps.h"
#include "PKPrintHost.h"
#include "PKServices.h"
#include "PkPdfTools.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "qzw/qzAbort.h"
#include "win32/commdlg.h"
#include "win32/print.h"

using namespace pkoutput;

namespace {

constexpr int kDpi = 100;

// Answers for the application: its preferences, no waiting, no windows.
class FakePrintHost : public PKPrintHost {
public:
  int lowMemory = 0, lowMemory2 = 0, sleep = 0, playing = 0;
  std::vector<uint32_t> waits;
  int GetPrintLowMemory() override { return lowMemory; }
  int GetPrintLowMemory2() override { return lowMemory2; }
  int GetPrintSleep() override { return sleep; }
  int IsPlayingActions() override { return playing; }
  void Wait(uint32_t ms) override { waits.push_back(ms); }
};

std::vector<uint32_t> g_alerts;
int g_answer = IDNO;
int RecordAlert(HWND, LPCSTR, LPCSTR, UINT) {
  return g_answer;
}

class PagePrint : public ::testing::Test {
protected:
  void SetUp() override {
    MakePage(doc, kDpi, 400, 300);
    ink = AddInk(doc, kLayerRaster, 1, KxRect(50, 60, 150, 100));
    previousSink = KxAlert::SetAlertSink(RecordAlert);
    g_answer = IDNO;
  }
  void TearDown() override {
    KxAlert::SetAlertSink(previousSink);
    qzSetAbortProc(nullptr);
  }

  // A printer DC on A4 at kDpi writing to file.
  HDC Open(const std::string& file, short copies = 1) {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_COPIES;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPrintQuality = kDpi;
    dm.dmCopies = copies;
    HDC dc = CreateDCA("pdf", PK_PDF_PRINTER, nullptr, &dm);
    DOCINFOA info{sizeof info, "page", file.c_str(), nullptr, 0};
    EXPECT_GT(StartDocA(dc, &info), 0);
    return dc;
  }

  PKPrintSettings Settings(int mode, int colour) {
    PKPrintSettings s;
    s.OutputSize = mode;
    s.Side = 0;
    s.Details.Color = colour;
    s.Details.OutputArea = 2;
    return s;
  }

  // Prints with the settings into a new PDF; the result of the print.
  int Print(const std::string& pdf, PKPrintSettings s, int copies = 1, int leftFirst = 1) {
    PRINTDLGA pd{};
    pd.lStructSize = 66;
    pd.hDC = Open(pdf);
    pd.nCopies = WORD(copies);
    const int result = RenderPageForPrint(&doc, s, &pd, nullptr, leftFirst);
    if (result)
      EndDoc(pd.hDC);
    else
      AbortDoc(pd.hDC);
    DeleteDC(pd.hDC);
    return result;
  }

  PKPageDocument doc;
  InkLayer* ink = nullptr;
  FakePrintHost host;
  PKServicesScope hostScope{pkServicesChanged([this](PKServices& s) { s.printHost = &host; })};
  KxAlertSink previousSink = nullptr;
  pktest::ScratchFolder dir{"pageprint"};

  // The whole 400 x 300 page rendered alone as the output renderer draws it
  // (on white when asked); nullptr when the render fails. The caller deletes it.
  KxVOffscreen* RenderWhole(PKOutputSettings& settings, bool white) {
    KxVOffscreen* target = KxVOffscreen::CreateOffscreen(24);
    target->Create(kxGetVirtualMemory(), 400, 300, kDpi);
    if (white) target->SetClearColor(0x00FFFFFFu);
    PKPageOutputContext context;
    context.settings = &settings;
    context.target = &target;
    context.page = &doc;
    context.layers = &doc.GetLayers();
    context.leftUsed = 1;
    context.leftSource = context.leftDestination = KxRect(0, 0, 400, 300);
    context.width = context.pageWidth = 400;
    context.height = context.pageHeight = 300;
    if (RenderPageImage(context) == 0) return target;
    KxVOffscreen::DeleteOffscreen(target);
    return nullptr;
  }
};

bool Tools() { return pktest::HaveTool("qpdf") && pktest::HaveTool("pdftoppm"); }

// Pixels of the raster that differ from a picture of the page placed at (ox,
// oy): black inside the ink rectangle, white elsewhere (up to pdftoppm's
// smoothing of edges).
int Mismatches(const pktest::Raster& r, int ox, int oy, const KxRect& ink) {
  return pktest::LevelMismatches(r, r.width, r.height, [&](int x, int y) {
    return x >= ox + ink.left && x < ox + ink.right && y >= oy + ink.top && y < oy + ink.bottom;
  });
}

// Where the raster's ink lies (for the failure messages).
std::string InkBox(const pktest::Raster& r) {
  int l = r.width, t = r.height, rt = -1, b = -1;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (*r.At(x, y) < 128) l = std::min(l, x), t = std::min(t, y), rt = std::max(rt, x + 1), b = std::max(b, y + 1);
  return "ink at (" + std::to_string(l) + ", " + std::to_string(t) + ") - (" + std::to_string(rt) + ", " +
         std::to_string(b) + ")";
}

TEST_F(PagePrint, EverySheetKindPrintsTheHeadlessRender) {
  if (!Tools()) GTEST_SKIP() << "qpdf and poppler-utils are not installed";
  // The page as the export renderer draws it alone, at the print resolution.
  PKOutputSettings exportSettings;
  exportSettings.Details.Color = 2;
  exportSettings.Details.OutputArea = 2;
  KxVOffscreen* target = RenderWhole(exportSettings, true);
  ASSERT_NE(target, nullptr);
  int inked = 0;
  {
    KxVOffscreenAutoLock lock(target, 0);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        target->MoveCursor(x, y);
        inked += (target->Get24BitColor() & 0xFF) < 128;
      }
  }
  KxVOffscreen::DeleteOffscreen(target);
  EXPECT_EQ(inked, 100 * 40);

  struct Case {
    int colour, lowMemory, lowMemory2;
  } cases[] = {{2, 0, 0}, {2, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    host.lowMemory = c.lowMemory;
    host.lowMemory2 = c.lowMemory2;
    const std::string pdf = dir.File("sheet" + std::to_string(c.colour) + std::to_string(c.lowMemory) +
                                     std::to_string(c.lowMemory2) + ".pdf");
    ASSERT_EQ(Print(pdf, Settings(3, c.colour)), 1);
    std::string out;
    EXPECT_EQ(pktest::RunTool("qpdf --check '" + pdf + "'", &out), 0) << out;
    pktest::Raster r;
    ASSERT_TRUE(pktest::RenderPdfPage(pdf, 1, kDpi, true, dir.File("r"), r));
    // Actual pixels on A4 at 100 dpi (826 x 1169): the page centred on the sheet.
    ASSERT_GE(r.width, 826);
    EXPECT_EQ(Mismatches(r, 413 - 200, 584 - 150, KxRect(50, 60, 150, 100)), 0)
        << c.colour << c.lowMemory << c.lowMemory2 << " " << InkBox(r);
  }
  EXPECT_EQ(ink->IsVisible(), 1);
}

// A vector layer's stroke is printed where the page has it, in colour and in monochrome.
TEST_F(PagePrint, VectorStrokesArePrinted) {
  if (!Tools()) GTEST_SKIP() << "qpdf and poppler-utils are not installed";
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  ASSERT_NE(AddStrokeLayer(doc, 40, 360, 200, 6), nullptr);
  for (int colour : {2, 0}) {
    SCOPED_TRACE(colour);
    const std::string pdf = dir.File("stroke" + std::to_string(colour) + ".pdf");
    ASSERT_EQ(Print(pdf, Settings(3, colour)), 1);
    pktest::Raster r;
    ASSERT_TRUE(pktest::RenderPdfPage(pdf, 1, kDpi, true, dir.File("s"), r));
    ASSERT_GE(r.width, 826);
    // The page is centred on the A4 sheet: page (x, y) is sheet (213 + x, 434 + y).
    auto level = [&](int x, int y) { return int(r.At(213 + x, 434 + y)[0]); };
    EXPECT_LT(level(200, 200), 128);  // on the stroke
    EXPECT_LT(level(60, 200), 128);
    EXPECT_GT(level(200, 180), 200);  // above it
    EXPECT_GT(level(20, 200), 200);   // before its start
  }
}

TEST_F(PagePrint, SpreadSidesPrintInTwoPassesUnlessFolded) {
  if (!Tools()) GTEST_SKIP() << "qpdf and poppler-utils are not installed";
  doc.GetPageInfo()->SetSpread(0, 0);
  AddInk(doc, kLayerRaster, 1, KxRect(250, 200, 350, 220));  // on the right side
  PKPrintSettings s = Settings(3, 0);
  s.Side = 2;
  const std::string twoPass = dir.File("two.pdf");
  ASSERT_EQ(Print(twoPass, s, 1, 0), 1);  // right side first
  pktest::Raster first, second;
  ASSERT_TRUE(pktest::RenderPdfPage(twoPass, 1, kDpi, true, dir.File("a"), first));
  ASSERT_TRUE(pktest::RenderPdfPage(twoPass, 2, kDpi, true, dir.File("b"), second));
  // Each side (200 x 300) centred on the sheet; the right side's own pixels start at 200.
  EXPECT_EQ(Mismatches(first, 413 - 100 - 200, 584 - 150, KxRect(250, 200, 350, 220)), 0) << InkBox(first);
  EXPECT_EQ(Mismatches(second, 413 - 100, 584 - 150, KxRect(50, 60, 150, 100)), 0) << InkBox(second);

  s.OutputSize = 4;  // fold: both sides on one sheet, meeting at its middle
  const std::string folded = dir.File("fold.pdf");
  ASSERT_EQ(Print(folded, s), 1);
  EXPECT_EQ(pktest::PdfPageCount(folded), 1);
}

TEST_F(PagePrint, CopiesWithoutADeviceModeArePrintedByTheProgram) {
  if (!Tools()) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string pdf = dir.File("copies.pdf");
  ASSERT_EQ(Print(pdf, Settings(3, 2), 3), 1);
  EXPECT_EQ(pktest::PdfPageCount(pdf), 3);
}

TEST_F(PagePrint, GeometryOfEachSizeMode) {
  HDC dc = Open(dir.File("geometry.pdf"));
  const int W = GetDeviceCaps(dc, HORZRES), H = GetDeviceCaps(dc, VERTRES);
  struct Case {
    int mode, rotate;
    double resolution;  // 0: refused
  } cases[] = {
      {0, 0, kDpi},                                                 // the printer's resolution
      {3, 0, kDpi},                                                 // the page's own
      {5, 0, kDpi},
      {1, 0, kDpi / std::max(400.0 / W, 300.0 / H)},                // fitted
      {4, 0, kDpi / std::max(400.0 / (W / 2), 300.0 / H)},          // fitted to half the paper
      {1, 1, kDpi / std::max(400.0 / H, 300.0 / W)},                // turned sheets swap the paper
      {6, 0, 0},                                                    // no paper enabled
  };
  for (const Case& c : cases) {
    PKPrintSettings s = Settings(c.mode, 0);
    s.Rotate90 = c.rotate;
    int w = 0, h = 0;
    double r = 0;
    const int ok = ComputePrintGeometry(s, &doc, dc, w, h, r);
    EXPECT_EQ(ok, c.resolution > 0 ? 1 : 0) << c.mode;
    if (ok) { EXPECT_NEAR(r, c.resolution, 1e-6) << c.mode; }
    EXPECT_EQ(w, c.rotate ? H : W);
  }
  // Mode 6 takes the first enabled paper of the right side when only it is on.
  PKPrintSettings s = Settings(6, 0);
  s.RightPage.Enable = 1;
  s.RightPaper[1].Enable = 1;
  s.RightPaper[1].Width = 2 * W * 25.4 / kDpi;  // twice the printer's paper
  s.RightPaper[1].Height = 10;
  int w, h;
  double r = 0;
  ASSERT_EQ(ComputePrintGeometry(s, &doc, dc, w, h, r), 1);
  EXPECT_NEAR(r, kDpi / 2.0, 1e-6);
  AbortDoc(dc);
  DeleteDC(dc);
}

TEST_F(PagePrint, APaperChangedSinceTheLayoutStopsAndResetsIt) {
  PKPrintSettings own = Settings(0, 0);
  own.PrinterWidth = 1;
  own.PrinterHeight = 1;
  own.PrinterResolution = 600;
  own.LeftPage.Enable = 1;
  doc.SetOutputSettings(own);
  ASSERT_EQ(doc.HasOwnPrintSettings(), 1);
  HDC dc = Open(dir.File("changed.pdf"));
  int w, h;
  double r;
  EXPECT_EQ(ComputePrintGeometry(own, &doc, dc, w, h, r), 0);
  EXPECT_EQ(doc.GetPagePrintSettings().PrinterWidth, GetDeviceCaps(dc, HORZRES));
  AbortDoc(dc);
  DeleteDC(dc);
}

int AlwaysAbort() { return 1; }

TEST_F(PagePrint, ACancelledPrintRestoresThePageAndStopsPlayback) {
  qzSetAbortProc(AlwaysAbort);
  g_answer = IDYES;
  ink->SetOpacity(128);
  PKPrintSettings s = Settings(3, 0);  // monochrome forces opacity 256 while printing
  EXPECT_EQ(Print(dir.File("cancel.pdf"), s), 0);
  EXPECT_EQ(ink->GetOpacity(), 128);
  EXPECT_FALSE(dir.Exists("cancel.pdf"));

  host.playing = 1;
  PRINTDLGA pd{};
  pd.lStructSize = 66;
  pd.hDC = Open(dir.File("playback.pdf"));
  EXPECT_EQ(pktest::CodeOf([&] { RenderPageForPrint(&doc, s, &pd, nullptr, 1); }), kUserAbortCode);
  AbortDoc(pd.hDC);
  DeleteDC(pd.hDC);
  EXPECT_EQ(ink->GetOpacity(), 128);

  // Answering No goes on to the end.
  host.playing = 0;
  g_answer = IDNO;
  EXPECT_EQ(Print(dir.File("goes-on.pdf"), s), 1);
}

TEST_F(PagePrint, ExportCopiesBothSidesAndFillsEmptyGreyBlocksWhite) {
  doc.GetPageInfo()->SetSpread(0, 0);
  AddInk(doc, kLayerRaster, 1, KxRect(250, 200, 350, 220));
  PKOutputSettings settings;
  settings.Details.Color = 0;
  settings.Details.OutputArea = 2;
  // Both sides side by side into a 24-bit target, the right one moved down by 10.
  KxVOffscreen* target = KxVOffscreen::CreateOffscreen(24);
  target->Create(kxGetVirtualMemory(), 400, 310, kDpi);
  PKPageOutputContext c;
  c.settings = &settings;
  c.target = &target;
  c.page = &doc;
  c.layers = &doc.GetLayers();
  c.leftUsed = c.rightUsed = 1;
  c.leftSource = c.leftDestination = KxRect(0, 0, 200, 300);
  c.rightSource = KxRect(200, 0, 400, 300);
  c.rightDestination = KxRect(200, 10, 400, 310);
  c.width = 400;
  c.height = 310;
  c.pageWidth = 400;
  c.pageHeight = 300;
  ASSERT_EQ(RenderPageImage(c), 0);
  auto black = [&](int x, int y) {
    KxVOffscreenAutoLock lock(target, 0);
    target->MoveCursor(x, y);
    return (target->Get24BitColor() & 0xFF) < 128;
  };
  EXPECT_TRUE(black(60, 70));
  EXPECT_TRUE(black(260, 215));   // moved down by 10
  EXPECT_FALSE(black(260, 205));
  KxVOffscreen::DeleteOffscreen(target);

  // An 8-bit target holds ink density: full where the ink is, none (white paper) where
  // the page has no block at all.
  KxVOffscreen* grey = KxVOffscreen::CreateOffscreen(8);
  grey->Create(kxGetVirtualMemory(), 600, 300, kDpi);
  PKPageDocument wide;
  MakePage(wide, kDpi, 600, 300);
  AddInk(wide, kLayerRaster, 1, KxRect(0, 0, 10, 10));
  PKPageOutputContext g;
  g.settings = &settings;
  g.target = &grey;
  g.page = &wide;
  g.layers = &wide.GetLayers();
  g.leftUsed = 1;
  g.leftSource = g.leftDestination = KxRect(0, 0, 600, 300);
  g.width = g.pageWidth = 600;
  g.height = g.pageHeight = 300;
  ASSERT_EQ(RenderPageImage(g), 0);
  {
    KxVOffscreenAutoLock lock(grey, 0);
    grey->MoveCursor(5, 5);
    EXPECT_EQ(grey->Get8BitColor(), 255);  // black ink
    EXPECT_EQ(grey->Get24BitColor() & 0xFFFFFFu, 0u);
    grey->MoveCursor(500, 100);
    EXPECT_EQ(grey->Get8BitColor(), 0);
    EXPECT_EQ(grey->Get24BitColor() & 0xFFFFFFu, 0xFFFFFFu);
  }
  KxVOffscreen::DeleteOffscreen(grey);
}

// A grid is output only when asked: its lines are made at the output
// resolution before the blocks are drawn (a 10 mm grid at 100 dpi has its main
// lines every 39.37 pixels), and go again afterwards.
TEST_F(PagePrint, TheGridIsRenderedForTheOutputWhenAsked) {
  auto* grid = new PKGridLayer();
  grid->SetPageInfo(doc.GetPageInfo());
  PKGridSetupInfo setup;
  setup.originX = KxLength(0.0, KxLength::kUnitMillimeter, kDpi);
  setup.originY = KxLength(0.0, KxLength::kUnitMillimeter, kDpi);
  setup.interval = KxLength(10.0, KxLength::kUnitMillimeter, kDpi);
  setup.divisions = 4;
  setup.name = "grid";
  grid->Setup(setup);
  grid->SetVisible(1);
  doc.GetLayers().InsertLayer(grid, 0, -1);
  for (int asked : {1, 0}) {
    SCOPED_TRACE(asked);
    PKOutputSettings settings;
    settings.Details.Color = 0;
    settings.Details.OutputArea = 2;
    settings.Details.OutputGrid = asked;
    KxVOffscreen* target = RenderWhole(settings, false);
    ASSERT_NE(target, nullptr);
    int dark = 0;
    {
      KxVOffscreenAutoLock lock(target, 0);
      // Down the main line near x = 39, above the ink.
      for (int y = 0; y < 50; ++y)
        for (int x = 38; x <= 41; ++x) {
          target->MoveCursor(x, y);
          dark += (target->Get24BitColor() & 0xFF) < 128;
        }
    }
    KxVOffscreen::DeleteOffscreen(target);
    if (asked)
      EXPECT_GE(dark, 50) << "the grid's main line is missing";
    else
      EXPECT_EQ(dark, 0);
    EXPECT_EQ(grid->GetImage(), nullptr) << "the output image goes with the output";
  }
}

TEST_F(PagePrint, ABlankLeftSideDoesNotLoseTheRightSide) {
  PKPageDocument spread;
  MakePage(spread, kDpi, 1024, 300);
  spread.GetPageInfo()->SetSpread(0, 0);
  AddInk(spread, kLayerRaster, 1, KxRect(700, 100, 800, 120));  // right side only, no block in the left half
  PKOutputSettings settings;
  settings.Details.Color = 2;
  settings.Details.OutputArea = 2;
  KxVOffscreen* target = KxVOffscreen::CreateOffscreen(24);
  target->Create(kxGetVirtualMemory(), 1024, 300, kDpi);
  PKPageOutputContext c;
  c.settings = &settings;
  c.target = &target;
  c.page = &spread;
  c.layers = &spread.GetLayers();
  c.leftUsed = c.rightUsed = 1;
  c.leftSource = c.leftDestination = KxRect(0, 0, 512, 300);
  c.rightSource = c.rightDestination = KxRect(512, 0, 1024, 300);
  c.width = c.pageWidth = 1024;
  c.height = c.pageHeight = 300;
  ASSERT_EQ(RenderPageImage(c), 0);
  {
    KxVOffscreenAutoLock lock(target, 0);
    target->MoveCursor(750, 110);
    EXPECT_EQ(target->Get24BitColor() & 0xFFFFFF, 0u);
  }
  KxVOffscreen::DeleteOffscreen(target);
}

TEST_F(PagePrint, AnUnplacedSideFallsBackToThePageGeometry) {
  doc.GetPageInfo()->SetSpread(0, 0);
  PKPrintSettings s = Settings(0, 0);
  s.RightPage.Enable = 0;
  PKPrintRenderContext context;
  context.side = 1;
  BuildPrintCallerRects(s, &doc, 1000, 1000, 100.0, context);
  ASSERT_EQ(context.callerRects.GetCount(), 1);
  const _PRINT_CALLERRECT& e = context.callerRects[0];
  EXPECT_EQ(e.leftUsed, 0);
  ASSERT_EQ(e.rightUsed, 1);
  EXPECT_EQ(e.rightSource.left, 200);
  // Centred on the sheet.
  EXPECT_EQ(e.rightDestination.left + e.rightDestination.right, 1000);

  // With the side placed, the paper record's part of the page is taken.
  s.OutputSize = 6;
  s.RightPage = PKPrintPlacement{1, 300 * 25.4 / kDpi, 150 * 25.4 / kDpi, 200 * 25.4 / kDpi, 300 * 25.4 / kDpi};
  s.RightPaper[0] = PKPrintPlacement{1, 300 * 25.4 / kDpi, 150 * 25.4 / kDpi, 100 * 25.4 / kDpi, 100 * 25.4 / kDpi};
  PKPrintRenderContext placed;
  placed.side = 1;
  BuildPrintCallerRects(s, &doc, 1000, 1000, 100.0, placed);
  ASSERT_EQ(placed.callerRects.GetCount(), 1);
  EXPECT_EQ(placed.callerRects[0].rightSource, KxRect(250, 100, 350, 200));
  EXPECT_EQ(placed.callerRects[0].rightDestination, KxRect(0, 0, 100, 100));
}

}  // namespace

namespace {

// The colour page onto a colour sheet goes a row at a time: every channel value under every
// coverage (opaque pixels copied, the others laid over white with a division by 255 taken as
// a multiplication) gives (c a + 255 (255 - a) + 127) / 255, in rows of every length.
TEST(PageRowOverWhite, EveryChannelAndCoverageGivesTheQuotient) {
  std::vector<uint8_t> page, want;
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) {
      const uint8_t pixel[4] = {uint8_t(c), uint8_t(255 - c), uint8_t(c ^ 0x5A), uint8_t(a)};
      page.insert(page.end(), pixel, pixel + 4);
      for (int k = 0; k < 3; ++k) want.push_back(uint8_t((pixel[k] * a + 255 * (255 - a) + 127) / 255));
    }
  const int count = int(page.size() / 4);
  std::vector<uint8_t> sheet(want.size() + 3, 0x77);
  PKPageRowOverWhite(page.data(), sheet.data(), count);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), sheet.begin()));
  EXPECT_EQ(sheet[want.size()], 0x77);  // nothing written after the row
  for (int n : {1, 7, 31}) {
    std::vector<uint8_t> part(size_t(3 * n + 3), 0x77);
    PKPageRowOverWhite(page.data() + 4 * 1000, part.data(), n);
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 3 * n, want.begin() + 3 * 1000)) << n;
    EXPECT_EQ(part[size_t(3 * n)], 0x77) << n;
  }
}

}  // namespace
