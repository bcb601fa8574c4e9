// The road of output through the running program, as a person walks it: a
// new story of three small pages, each drawn on with the pen (page 1 on two
// drawing layers); page 1 exported through File > Export as PNG, BMP, Targa,
// JPEG and layered Photoshop files, the type chosen in the save dialog's type
// list by the keyboard and a new file name typed; page 1 printed to the "PDF
// file" printer (File > Print, Ctrl+P); then the story exported as numbered
// image files and printed, all three pages in one document.
//
// Outside programs judge what was written: python3's PIL reads each flat
// image (size, resolution and pixels against the page as this process renders
// it from the saved file), pngcheck the PNG, psd-tools the layered file
// (layer names, order, pixels and the layers composed over white), qpdf and
// pdfinfo the PDF files and pdftoppm their pixels at the print resolution.
// Each step leaves a picture in build/e2e/<test>/NN-step.png, and the files
// written stay in build/e2e/<test>/out.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKOutputSettings.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PkPdfTools.h"
#include "OutputRoadSteps.h"
#include "PkRoadFixture.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using namespace pkroad;

class OutputRoad : public WithOutputSteps<PkRoadTest> {
 protected:
  void SetUp() override {
    PkRoadTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* tool : {"qpdf", "pdfinfo", "pdftoppm", "pngcheck"})
      if (!pktest::HaveTool(tool)) GTEST_SKIP() << "needs " << tool;
    if (pktest::RunTool("/usr/bin/python3 -c 'import PIL, psd_tools'") != 0) GTEST_SKIP() << "needs PIL and psd-tools";
    out = root + "/out";
    mkdir(out.c_str(), 0700);
  }
  // What was written stays beside the pictures: build/e2e/<test>/out.
  void TearDown() override {
    std::error_code ignored;
    const auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    if (!out.empty()) std::filesystem::copy(out, shots + "/out", options, ignored);
    PkRoadTest::TearDown();
  }

  // Layer > New Layer (Ctrl+Shift+N) with the first kind (raster), OK.
  void NewDrawingLayer() {
    driver->Keys("ctrl+shift+n");
    const Window dialog = WaitDialog(5000);
    ASSERT_NE(dialog, 0u) << "the new layer dialog did not open";
    PointAtCaption(dialog);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(5000)) << "the new layer dialog did not close";
  }

  // Checks a printed PDF from outside: qpdf finds no fault, pdfinfo shows the
  // paper, and each page drawn by pdftoppm at the print resolution shows the
  // page's render (its ink where the render's is, up to pdftoppm's
  // smoothing of edges), placed on the sheet as the printer placed it.
  void JudgePdf(const std::string& pdf, const std::vector<Picture>& pages, int dpi) {
    std::string said;
    EXPECT_EQ(pktest::RunTool("qpdf --check '" + pdf + "'", &said), 0) << said;
    pktest::RunTool("pdfinfo '" + pdf + "'", &said);
    EXPECT_NE(said.find(" pts (A4)"), std::string::npos) << said;
    EXPECT_EQ(pktest::PdfPageCount(pdf), int(pages.size())) << said;
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1) + " of " + pdf);
      pktest::Raster r;
      const std::string stem = pdf.substr(0, pdf.rfind('.')) + "-" + std::to_string(i + 1);
      ASSERT_TRUE(pktest::RenderPdfPage(pdf, int(i + 1), dpi, true, stem, r));
      const Picture& page = pages[i];
      page.SavePpm(stem + "-page.ppm");
      // The page's ink where the sheet's is: the boxes round both inks give
      // the page's place on the sheet, and must be of one size.
      int rb[4] = {r.width, r.height, -1, -1}, pb[4] = {page.width, page.height, -1, -1};
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
          if (*r.At(x, y) < 128) rb[0] = std::min(rb[0], x), rb[1] = std::min(rb[1], y), rb[2] = std::max(rb[2], x + 1),
                                 rb[3] = std::max(rb[3], y + 1);
      for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
          if (page.Dark(x, y)) pb[0] = std::min(pb[0], x), pb[1] = std::min(pb[1], y), pb[2] = std::max(pb[2], x + 1),
                               pb[3] = std::max(pb[3], y + 1);
      ASSERT_GT(rb[2], 0) << "no ink on the printed page";
      ASSERT_GT(pb[2], 0) << "no ink on the page";
      EXPECT_NEAR(rb[2] - rb[0], pb[2] - pb[0], 2) << "the printed ink is not the page's size";
      EXPECT_NEAR(rb[3] - rb[1], pb[3] - pb[1], 2) << "the printed ink is not the page's size";
      const int ox = rb[0] - pb[0], oy = rb[1] - pb[1];
      // Actual size: the page lies whole on the sheet.
      EXPECT_GE(ox, 0);
      EXPECT_GE(oy, 0);
      EXPECT_LE(ox + page.width, r.width);
      EXPECT_LE(oy + page.height, r.height);
      const int off = pktest::LevelMismatches(r, r.width, r.height,
                                              [&](int x, int y) { return page.Dark(x - ox, y - oy); });
      EXPECT_LE(off, page.Inked() / 100) << "the printed page's ink is not the page's";
    }
  }

  std::string out;
};

TEST_F(OutputRoad, ExportAndPrintAPageAndAStory) {
  const std::string printed = root + "/printed.pdf";
  setenv("PK_PRINT_FILE", printed.c_str(), 1);
  ASSERT_TRUE(StartProgram());
  Shot(0, "start");

  // ---- 1. A story of three pages 6 x 8 cm at 600 dpi; page 1 opened from
  // the story window at 100 %, a pen stroke on its drawing layer and another
  // on a new drawing layer above it; saved.
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 3, story, "01-new-story-dialog.png"));
  std::vector<std::string> pageFiles;
  {
    EnsureMemoryPool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the new story does not open";
    ASSERT_EQ(doc.GetEntryCount(), 3);
    for (int i = 0; i < 3; ++i) {
      KxFilePath page;
      doc.GetEntry(i)->FindPageFile(page);
      pageFiles.push_back(static_cast<const char*>(page));
    }
  }
  const PkShot storyShown = Shot(1, "story");
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  ASSERT_TRUE(FindPage(Shot(1, "page-1"), &page));
  ASSERT_GE(page.Width(), 420);
  ASSERT_GE(page.Height(), 300);
  const int ox = page.left + 20, oy = page.top + 20;
  driver->Xdotool("mousemove --window " + W() + " " + std::to_string(ox) + " " + std::to_string(oy));
  driver->Keys("p");
  Stroke("pressure.txt", ox, oy);
  ASSERT_NO_FATAL_FAILURE(NewDrawingLayer());
  driver->Xdotool("mousemove --window " + W() + " " + std::to_string(ox) + " " + std::to_string(oy));
  driver->Keys("p");
  Stroke("hook.txt", ox, oy);
  Shot(1, "page-1-drawn");
  ASSERT_NO_FATAL_FAILURE(Save(pageFiles[0]));

  // The page as this process renders it from the saved file: what every
  // export must hold.
  std::string why;
  const Picture page1 = RenderSavedPage(pageFiles[0], 100, &why);
  ASSERT_GT(page1.width, 0) << why;
  EXPECT_GT(page1.Inked(), 500) << "the saved page holds little ink";
  EXPECT_EQ(page1.resolution, 600);
  ASSERT_TRUE(page1.SavePpm(out + "/page-1.ppm"));

  // ---- 2. Page 1 exported in each format the save dialog's type list
  // offers (the plug-ins sorted by their format names).
  const struct {
    const char* file;
    int type;
  } formats[] = {{"page-1.bmp", 0}, {"page-1.jpg", 1}, {"page-1.png", 2}, {"page-1.psd", 3}, {"page-1.tga", 4}};
  int step = 2;
  for (const auto& f : formats) {
    SCOPED_TRACE(f.file);
    ASSERT_NO_FATAL_FAILURE(ExportPage(step++, f.type, out + "/" + f.file));
  }
  Shot(step++, "exported");
  {
    std::string said;
    EXPECT_EQ(pktest::RunTool("pngcheck '" + out + "/page-1.png'", &said), 0) << said;
  }
  const std::string script = "REF = '" + out + "/page-1.ppm'\nFOLDER = '" + out + "'\nNAMES = " +
                             PyList({"page-1.png", "page-1.bmp", "page-1.tga", "page-1.jpg"}) + "\n" + kFlatJudge;
  auto said = Python(script, out);
  ASSERT_EQ(said["status"], "0") << said["output"];
  const std::string size = std::to_string(page1.width) + "x" + std::to_string(page1.height);
  for (const auto& [name, format] : std::vector<std::pair<std::string, std::string>>{
           {"page-1.png", "PNG"}, {"page-1.bmp", "BMP"}, {"page-1.tga", "TGA"}, {"page-1.jpg", "JPEG"}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(said[name + ".error"], "");
    EXPECT_EQ(said[name + ".format"], format) << "the type list chose another plug-in";
    EXPECT_EQ(said[name + ".size"], size);
    if (format != "TGA") { EXPECT_EQ(said[name + ".dpi"], "600"); }  // Targa has no resolution
    if (format == "JPEG") {
      // Compressed: near the page everywhere, and ink where the page's is.
      EXPECT_LE(std::atoi(said[name + ".levels"].c_str()), page1.Inked() / 100);
    } else {
      EXPECT_EQ(said[name + ".differing"], "0") << "its pixels are not the page's, within " << said[name + ".where"];
    }
  }
  // The layered file: the page's drawing layers by name, bottom first, each
  // with its own stroke; its stored merged image and its layers composed are
  // the page.
  const std::vector<std::string> layerNames = DrawingLayerNames(pageFiles[0]);
  ASSERT_GE(layerNames.size(), 2u);
  said = Python("PSD = '" + out + "/page-1.psd'\nREF = '" + out + "/page-1.ppm'\n" + kPsdJudge, out);
  ASSERT_EQ(said["status"], "0") << said["output"];
  EXPECT_EQ(said["size"], size);
  std::string expectedLayers;
  for (const std::string& n : layerNames) expectedLayers += (expectedLayers.empty() ? "" : "|") + n;
  EXPECT_NE(said["layers"].find(expectedLayers), std::string::npos)
      << "the layers of the file: " << said["layers"] << "; of the page: " << expectedLayers;
  // The page has no layer folders: the file has no groups.
  EXPECT_EQ(said["layers"].find("group:"), std::string::npos) << said["layers"];
  EXPECT_EQ(said["composite.levels"], "0") << said["output"];
  EXPECT_EQ(said["merged.levels"], "0") << said["output"];
  {
    // The top drawing layer holds the hook, below and left of the bottom
    // layer's long stroke: each layer's ink is its own.
    auto key = [](std::string name) {
      std::replace(name.begin(), name.end(), ' ', '_');
      return "ink." + name;
    };
    std::istringstream top(said[key(layerNames.back())]), bottom(said[key(layerNames[layerNames.size() - 2])]);
    int topInk = 0, bottomInk = 0, tb[4] = {}, bb[4] = {};
    top >> topInk >> tb[0] >> tb[1] >> tb[2] >> tb[3];
    bottom >> bottomInk >> bb[0] >> bb[1] >> bb[2] >> bb[3];
    EXPECT_GT(topInk, 100) << said["output"];
    EXPECT_GT(bottomInk, 100) << said["output"];
    EXPECT_GT(bb[2] - bb[0], 2 * (tb[2] - tb[0])) << "the long stroke is not on the bottom layer: " << said["output"];
  }

  // ---- 3. Page 1 printed on the "PDF file" printer at 300 dpi, on A4
  // chosen in File > 页面设置 (the page set-up's size list, Alt+Z, its first
  // paper), which every print then takes in place of the story's paper: the
  // page at its actual size, half its pixels across. Actual size prints the
  // whole paper of the page whatever the area chosen, and with the print's
  // area (the crop marks with the bleed) its crop marks.
  {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("u");
    const Window setup = WaitDialog(10000);
    ASSERT_NE(setup, 0u) << "File > 页面设置 opened no page set-up";
    PointAtCaption(setup);
    driver->Keys("alt+z Home");
    Shot(setup, step, "page-setup");
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the page set-up did not close";
  }
  ASSERT_NO_FATAL_FAILURE(Print(step++, out + "/page-1.pdf"));
  const Picture page1At300 = RenderSavedPage(pageFiles[0], 50, &why, true);
  ASSERT_GT(page1At300.width, 0) << why;
  JudgePdf(out + "/page-1.pdf", {page1At300}, 300);

  // ---- 4. Pages 2 and 3 drawn on, each with a stroke of its own.
  ClosePage();
  const PkShot storyAgain = Shot(step++, "story-again");
  {
    // The story window's tool band, which the page window lay over, is drawn
    // again: the rows between the window's caption and its page list (above
    // the first thumbnail's frame) show as they did before the page opened.
    const std::vector<KxRect> thumbnails = Thumbnails(storyShown);
    ASSERT_FALSE(thumbnails.empty()) << "no thumbnails in the story window";
    const int bandTop = thumbnails[0].top - 36, bandBottom = thumbnails[0].top - 16;
    EXPECT_EQ(storyAgain.Differing(storyShown, 0, bandTop, storyShown.width, bandBottom), 0)
        << "the story window's tool band was left as the closed page window covered it";
  }
  const char* strokes[] = {"curve.txt", "ramp.txt"};
  for (int n = 2; n <= 3; ++n) {
    SCOPED_TRACE("page " + std::to_string(n));
    ASSERT_TRUE(OpenPageFromStory(n, &page)) << "page " << n << " did not open from the story window";
    PointAtMain();
    driver->Keys("ctrl+alt+0");
    ASSERT_TRUE(FindPage(driver->Settled(main), &page));
    driver->Xdotool("mousemove --window " + W() + " " + std::to_string(page.left + 20) + " " +
                    std::to_string(page.top + 20));
    driver->Keys("p");
    Stroke(strokes[n - 2], page.left + 20, page.top + 20);
    Shot(step++, n == 2 ? "page-2-drawn" : "page-3-drawn");
    ASSERT_NO_FATAL_FAILURE(Save(pageFiles[size_t(n - 1)]));
    ClosePage();
  }
  std::vector<Picture> pages, pagesAt300;
  for (const std::string& file : pageFiles) {
    pages.push_back(RenderSavedPage(file, 100, &why));
    pagesAt300.push_back(RenderSavedPage(file, 50, &why, true));
    ASSERT_GT(pages.back().width, 0) << why;
  }
  EXPECT_NE(pages[0].pixels, pages[1].pixels);
  EXPECT_NE(pages[1].pixels, pages[2].pixels);
  EXPECT_NE(pages[0].pixels, pages[2].pixels);

  // ---- 5. The story exported as numbered PNG files: the export dialog of
  // the story window, its base name (Alt+K) and type list (Alt+Y) by the
  // keyboard, the folder the last save went to, pages 1 to 3.
  {
    const Window dialog = OpenExportDialog();
    ASSERT_NE(dialog, 0u) << "File > Export > by pixel count opened no story export dialog";
    PointAtCaption(dialog);
    driver->Keys("alt+c");
    driver->Keys("alt+k");
    driver->Xdotool("type --delay 20 story");
    driver->Keys("alt+y Home Down Down");
    Shot(dialog, step, "story-export-dialog");
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor(
        [&] {
          return std::filesystem::exists(out + "/story0003.png");
        },
        120000))
        << "no story0003.png in " << out;
    ASSERT_TRUE(AnswerDone(step++, "story-export-done"));
  }
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("story page " + std::to_string(n));
    const std::string ref = out + "/story-page.ppm";
    ASSERT_TRUE(pages[size_t(n - 1)].SavePpm(ref));
    char name[32];
    snprintf(name, sizeof name, "story%04d.png", n);
    said = Python("REF = '" + ref + "'\nFOLDER = '" + out + "'\nNAMES = ['" + name + "']\n" + kFlatJudge, out);
    EXPECT_EQ(said[std::string(name) + ".format"], "PNG") << said["output"];
    EXPECT_EQ(said[std::string(name) + ".differing"], "0") << said["output"];
  }
  EXPECT_FALSE(std::filesystem::exists(out + "/story0004.png"));

  // ---- 6. The story printed: one document of three pages, each with its
  // own page's ink.
  ASSERT_NO_FATAL_FAILURE(Print(step++, out + "/story.pdf"));
  JudgePdf(out + "/story.pdf", pagesAt300, 300);

  ChooseExit();
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
  unsetenv("PK_PRINT_FILE");
}

}  // namespace
