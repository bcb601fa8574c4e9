// Page and story image export through the program's file-format plug-ins, judged by
// outside readers: python3-pil opens the flat files with the page's pixels and
// resolution (pngcheck checks the PNG's chunks), python3-psd-tools reads the layered
// Photoshop file's layer names, groups, order and pixels. A plug-in that throws or
// cancels, and a cancelled save dialog, leave no file.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../FormatPlugInSupport.h"
#include "../../document/StoryTestSupport.h"
#include "KxAlert.h"
#include "KxException.h"
#include "OutputFixture.h"
#include "PKFPIManager.h"
#include "PKFPIResult.h"
#include "PKNewStoryInfo.h"
#include "PKOutputSize.h"
#include "PKPageExport.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKTextFolderLayer.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKVectorLayer.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKWOutputPictureDlg.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/windows.h"

using namespace pkoutput;
using fpitest::PilOpen;
using fpitest::Python;
using fpitest::Shell;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;  // 0xAABBGGRR

// The application's side of the export as a test drives it: the save dialog answers a
// path and the module for its extension.
class TestExportHost : public PKExportHost {
public:
  PKFPIManager* GetFileFormats() override { return formats; }
  int ChooseExportFile(int mask, const KxString& baseName, KxFilePath& path, PKFPIModule*& module) override {
    offeredName = baseName.GetStr();
    offeredMask = mask;
    if (chosen.empty()) return 2;
    path = KxFilePath(chosen.c_str());
    module = chosenModule ? chosenModule : formats->FindModuleForFile(path, kPKFPICanExport);
    return module ? 1 : 2;
  }
  PKStoryDocument* FindStoryOfPage(PKPageDocument*) override { return story; }
  int IsPlayingActions() override { return playing; }
  void Wait(uint32_t) override {}

  PKFPIManager* formats = &fpitest::Modules();
  std::string chosen, offeredName;
  PKFPIModule* chosenModule = nullptr;
  PKStoryDocument* story = nullptr;
  int offeredMask = 0, playing = 0;
};

// Alerts answer Yes (or No) and are counted.
int g_alerts = 0;
int g_answer = IDYES;
int CountingSink(HWND, LPCSTR, LPCSTR, UINT style) {
  ++g_alerts;
  return (style & 0xF) == MB_YESNO ? g_answer : IDOK;
}

bool Exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

class PageExport : public ::testing::Test {
protected:
  void SetUp() override {
    previousSink = KxAlert::SetAlertSink(CountingSink);
    g_alerts = 0;
    g_answer = IDYES;
    MakePage(doc, 100.0, 300, 200);
    settings.Details.OutputArea = 2;  // the whole page
    settings.Zoom = 100.0;
    settings.DstResolution = 150.0;
    settings.Side = 0;
  }
  void TearDown() override { KxAlert::SetAlertSink(previousSink); }

  std::string Target(const char* name) const { return folder.File(name); }

  KxAlertSink previousSink = nullptr;
  pktest::ScratchFolder folder{"pageexport"};
  TestExportHost host;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.exportHost = &host; })};
  PKPageDocument doc;
  PKOutputSettings settings;
};

TEST_F(PageExport, FlatFilesOpenInPilWithThePagesPixelsAndResolution) {
  InkLayer* ink = AddInk(doc, kLayerRaster, 1, KxRect(20, 30, 120, 90));
  struct Case {
    const char* file;
    int colour;
    bool hasDpi;
    int tolerance;
  } cases[] = {
      {"colour.png", 2, true, 0}, {"mono.png", 0, true, 0}, {"colour.bmp", 2, true, 0},
      {"mono.bmp", 0, true, 0},   {"colour.tga", 2, false, 0}, {"colour.jpg", 2, true, 40},
      {"mono.jpg", 0, true, 40},  {"grey.png", 1, true, 0},    {"grey.bmp", 1, true, 0},
      {"grey.jpg", 1, true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ink->SetMainColor(c.colour == 2 ? kRed : 0xFF000000u);
    settings.Details.Color = c.colour;
    host.chosen = Target(c.file);
    g_alerts = 0;
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    EXPECT_EQ(g_alerts, 1);  // the "done" message
    const auto v = PilOpen(host.chosen, {{25, 35}, {110, 80}, {5, 5}, {150, 150}});
    ASSERT_EQ(v.pixels.size(), 4u) << v.raw;
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.height, 200);
    if (c.hasDpi) { EXPECT_NEAR(v.dpi, 150.0, 0.5) << v.raw; }
    const uint32_t inkColour = c.colour == 2 ? kRed : 0xFF000000u;
    auto near = [&](uint32_t a, uint32_t b) {
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > c.tolerance) return false;
      return true;
    };
    EXPECT_TRUE(near(v.pixels[0], inkColour)) << std::hex << v.pixels[0];
    EXPECT_TRUE(near(v.pixels[1], inkColour)) << std::hex << v.pixels[1];
    EXPECT_TRUE(near(v.pixels[2], 0xFFFFFFFFu)) << std::hex << v.pixels[2];
    EXPECT_TRUE(near(v.pixels[3], 0xFFFFFFFFu)) << std::hex << v.pixels[3];
  }
  const std::string check = Shell("pngcheck -q '" + Target("colour.png") + "' '" + Target("mono.png") + "'; echo rc=$?");
  EXPECT_NE(check.find("rc=0"), std::string::npos) << check;
}

TEST_F(PageExport, ScaleAndRightSideOfASpreadGiveTheImageSize) {
  *doc.GetPageInfo() = PKPageInfo(100.0, 400, 200);
  doc.GetPageInfo()->SetSpread(0, 0);
  const PKPageInfo& info = *doc.GetPageInfo();
  ASSERT_TRUE(info.IsSpread());
  const int pw = info.GetPageWidth().GetAsPixel(100.0), ph = info.GetPageHeight().GetAsPixel(100.0);
  struct Case {
    int area, side;
    double zoom;
    int width, height;
  } cases[] = {
      {2, 2, 100.0, pw, ph},                       // both sides
      {2, 1, 100.0, pw / 2, ph},                   // one side: half the width
      {2, 1, 50.0, int(pw * 0.5) / 2, int(ph * 0.5)},
      {3, 0, 100.0, 40, 30},                       // the selection's bounds
      {3, 0, 200.0, 80, 60},
  };
  for (const Case& c : cases) {
    settings.Details.OutputArea = c.area;
    settings.Side = c.side;
    settings.Zoom = c.zoom;
    const PKPageExportGeometry g = ComputePageExportGeometry(&doc, settings, 0, 0, KxRect(10, 10, 50, 40));
    EXPECT_EQ(g.width, c.width) << c.area << " " << c.side << " " << c.zoom;
    EXPECT_EQ(g.height, c.height) << c.area << " " << c.side << " " << c.zoom;
    EXPECT_DOUBLE_EQ(g.resolution, 100.0 * c.zoom / 100.0);
  }
}

// The export dialog shows the size the export writes: both take the page's source
// sizes the same way and scale them by one rule (truncated, a spread's two pages as
// one). Pages: 60 x 80 mm with crop marks (finished 1039 pixels wide, with the bleed
// 1275) and a spread 2549 pixels wide (one page half of it); each area, side and
// ratio, in pixels and in centimetres.
TEST_F(PageExport, TheExportDialogShowsTheSizeTheExportWrites) {
  PKPageInfo single(600.0);
  single.SetPageSize(KxLength(60.0, KxLength::kUnitMillimeter), KxLength(80.0, KxLength::kUnitMillimeter));
  single.SetFinishDimensions(1);
  single.UpdateFrameLengths();
  PKPageInfo spread(600.0, 2549, 1601);
  spread.SetSpread(0, 0);
  spread.SetFinishDimensions(1);
  spread.UpdateFrameLengths();
  ASSERT_EQ(spread.GetPageWidth().GetAsPixel(600.0), 2549);
  const KxRect selection(10, 10, 111, 62);  // 101 x 52
  int compared = 0;
  for (const PKPageInfo* info : {&single, &spread}) {
    *doc.GetPageInfo() = *info;
    for (int area : {0, 1, 2, 3})
      for (int side : {0, 1, 2})
        for (double zoom : {100.0, 50.0, 33.3, 12.5, 250.0})
          for (int unit : {0, 1}) {
            if (!info->IsSpread() && side != 0) continue;
            SCOPED_TRACE(testing::Message() << "spread " << info->IsSpread() << " area " << area << " side " << side
                                            << " zoom " << zoom << " unit " << unit);
            PKOutputSettings s;
            s.Kind = 1;
            SetOutputSourceSizes(s, *info);
            s.Spread = info->IsSpread() ? 1 : 0;
            s.Side = side;
            s.SizeUnit = unit;
            s.Zoom = zoom;
            s.DstResolution = 300.0;
            s.SelectionWidth = KxLength(selection.Width(), KxLength::kUnitPixel, 600.0);
            s.SelectionHeight = KxLength(selection.Height(), KxLength::kUnitPixel, 600.0);
            s.Details.OutputArea = area;
            PKWOutputPictureDlg dialog;
            dialog.Prepare(s, nullptr);
            double w = 0.0, h = 0.0;
            dialog.OutputSizeOf(area, w, h);
            const PKPageExportGeometry g = ComputePageExportGeometry(&doc, s, 0, 0, selection);
            if (unit == 0) {
              EXPECT_EQ(w, g.width);
              EXPECT_EQ(h, g.height);
            } else {
              EXPECT_NEAR(w, g.width * 2.54 / 300.0, 1e-9);
              EXPECT_NEAR(h, g.height * 2.54 / 300.0, 1e-9);
            }
            ++compared;
          }
  }
  EXPECT_EQ(compared, 4 * 5 * 2 + 4 * 3 * 5 * 2);
  // By hand: half of the 1275 pixels with the bleed is 637 (not 638); half of the
  // spread's 2549 is 1274 for both pages and 637 for one.
  *doc.GetPageInfo() = single;
  settings.Zoom = 50.0;
  settings.Details.OutputArea = 1;
  EXPECT_EQ(ComputePageExportGeometry(&doc, settings, 0, 0, selection).width, 637);
  *doc.GetPageInfo() = spread;
  settings.Details.OutputArea = 2;
  settings.Side = 2;
  EXPECT_EQ(ComputePageExportGeometry(&doc, settings, 0, 0, selection).width, 1274);
  settings.Side = 0;
  EXPECT_EQ(ComputePageExportGeometry(&doc, settings, 0, 0, selection).width, 637);
}

TEST_F(PageExport, MemoryEstimateFollowsTheFormAndColour) {
  EXPECT_EQ(ExportMemoryEstimate(100, 10, 1, 2), 8000u);  // layered colour: two 32-bit images
  EXPECT_EQ(ExportMemoryEstimate(100, 10, 1, 0), 4000u);
  EXPECT_EQ(ExportMemoryEstimate(100, 10, 0, 2), 4000u);
  EXPECT_EQ(ExportMemoryEstimate(100, 10, 0, 1), 1000u);
  EXPECT_EQ(ExportMemoryEstimate(100, 10, 0, 0), 120u);  // 100 / 8 = 12 bytes a row
}

TEST_F(PageExport, LayeredPhotoshopFileHasTheLayersGroupsOrderAndPixels) {
  AddInk(doc, kLayerRaster, 1, KxRect(10, 10, 60, 60))->SetName("Ink A");
  auto* group = new PKGroupLayer();
  group->SetTypeCode(kLayerGroup);
  group->SetVisible(1);
  group->SetName("Panel");
  auto* b = new InkLayer(kLayerRaster, 1, KxRect(100, 20, 150, 80), 100.0);
  b->SetMainColor(kRed);
  b->SetName("Ink B");
  auto* c = new InkLayer(kLayerRaster, 1, KxRect(200, 100, 260, 160), 100.0);
  c->SetMainColor(0xFF000000u);
  c->SetName("Ink C");
  group->GetChildArray()->InsertLayer(b, 0, -1);
  group->GetChildArray()->InsertLayer(c, 0, -1);
  doc.GetLayers().InsertLayer(group, 0, -1);
  auto* empty = new PKGroupLayer();  // a group with nothing in it still opens and closes
  empty->SetTypeCode(kLayerGroup);
  empty->SetVisible(1);
  empty->SetName("Empty");
  doc.GetLayers().InsertLayer(empty, 0, -1);
  const std::string longName = "Top" + std::string(67, 'x');  // 70 bytes: the first 64 are written
  AddInk(doc, kLayerRaster, 1, KxRect(0, 150, 300, 200))->SetName(longName.c_str());

  settings.Details.PSUseLayerSet = 1;
  // Colour keeps each layer's colour; monochrome draws every class black.
  for (int colour : {2, 0}) {
    SCOPED_TRACE(colour);
    settings.Details.Color = colour;
    host.chosen = Target(colour == 2 ? "layers.psd" : "mono.psd");
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);

    // Each layer: its name, kind and nesting, and the pixel under a point of its ink.
    const std::string out = Python(
        "import sys\nfrom psd_tools import PSDImage\np=PSDImage.open(sys.argv[1])\n"
        "print(p.width,p.height,round(p.image_resources.get_data(1005).horizontal/65536))\n"
        "pts={'Ink A':(30,30),'Ink B':(120,50),'Ink C':(230,130),'" + longName.substr(0, 64) + "':(150,180)}\n"
        "def walk(g,d):\n"
        "  for l in g:\n"
        "    s=l.name+'|'+l.kind+'|'+str(d)\n"
        "    if l.name in pts:\n"
        "      x,y=pts[l.name];im=l.topil().convert('RGBA');s+='|'+'%d,%d,%d,%d'%im.getpixel((x-l.left,y-l.top))\n"
        "    print(s)\n"
        "    if l.is_group(): walk(l,d+1)\n"
        "walk(p,0)\n",
        "'" + host.chosen + "'");
    std::istringstream lines(out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 8u) << out;
    EXPECT_EQ(got[0], "300 200 150") << out;
    // Bottom first: the paper, the first layer, the group with its two members, an empty
    // group, the top.
    ASSERT_NE(got[1].find('|'), std::string::npos) << out;
    EXPECT_EQ(got[1].substr(got[1].find('|')), "|pixel|0") << out;
    EXPECT_EQ(got[2], "Ink A|pixel|0|0,0,0,255") << out;
    EXPECT_EQ(got[3], "Panel|group|0") << out;
    EXPECT_EQ(got[4], colour == 2 ? "Ink B|pixel|1|255,0,0,255" : "Ink B|pixel|1|0,0,0,255") << out;
    EXPECT_EQ(got[5], "Ink C|pixel|1|0,0,0,255") << out;
    EXPECT_EQ(got[6], "Empty|group|0") << out;
    EXPECT_EQ(got[7], longName.substr(0, 64) + "|pixel|0|0,0,0,255") << out;
  }
}

// A vector layer's strokes reach the file at every scale and colour mode: one
// horizontal stroke across the page, 8 page pixels wide at the page's resolution.
TEST_F(PageExport, VectorStrokesReachTheExportedFile) {
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  ASSERT_NE(AddStrokeLayer(doc, 20, 280, 100, 4), nullptr);

  struct Case {
    const char* file;
    int colour;
    double zoom;
  } cases[] = {{"v-colour.png", 2, 100.0}, {"v-grey.bmp", 1, 100.0}, {"v-mono.bmp", 0, 100.0},
               {"v-colour2x.png", 2, 200.0}, {"v-mono2x.bmp", 0, 200.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    settings.Details.Color = c.colour;
    settings.Zoom = c.zoom;
    host.chosen = Target(c.file);
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    const double k = c.zoom / 100.0;
    const auto v = PilOpen(host.chosen, {{int(150 * k), int(100 * k)}, {int(40 * k), int(100 * k)},
                                         {int(150 * k), int(90 * k)}, {int(10 * k), int(100 * k)}});
    ASSERT_EQ(v.pixels.size(), 4u) << v.raw;
    EXPECT_EQ(v.width, int(300 * k));
    EXPECT_EQ(v.pixels[0] & 0xFFFFFFu, 0u) << std::hex << v.pixels[0];  // on the stroke
    EXPECT_EQ(v.pixels[1] & 0xFFFFFFu, 0u) << std::hex << v.pixels[1];
    EXPECT_EQ(v.pixels[2], 0xFFFFFFFFu) << std::hex << v.pixels[2];  // above it
    EXPECT_EQ(v.pixels[3], 0xFFFFFFFFu) << std::hex << v.pixels[3];  // left of its start
  }
}

// Enlarged exports draw the strokes again at the output resolution: a stroke one page
// pixel wide is two solid pixels wide at 200 %, with no grey edge rows of an enlarged
// page-resolution picture around it; the page shows its own picture again afterwards.
TEST_F(PageExport, VectorStrokesStaySharpWhenEnlarged) {
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  auto* layer = dynamic_cast<PKVectorLayer*>(AddStrokeLayer(doc, 20, 280, 100, 0.5));
  ASSERT_NE(layer, nullptr);
  KxVOffscreen* own = layer->GetImage();
  settings.Zoom = 200.0;
  for (int colour : {2, 1}) {
    SCOPED_TRACE(colour);
    settings.Details.Color = colour;
    host.chosen = Target(colour == 2 ? "sharp.png" : "sharp.bmp");
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    // The column through the middle of the stroke, rows 190 to 209.
    std::vector<std::pair<int, int>> column;
    for (int y = 190; y < 210; ++y) column.push_back({300, y});
    const auto v = PilOpen(host.chosen, column);
    ASSERT_EQ(v.pixels.size(), column.size()) << v.raw;
    int black = 0, white = 0, first = -1, last = -1;
    for (size_t i = 0; i < v.pixels.size(); ++i) {
      const uint32_t p = v.pixels[i] & 0xFFFFFFu;
      if (p == 0) {
        ++black;
        if (first < 0) first = int(i);
        last = int(i);
      } else if (p == 0xFFFFFFu) {
        ++white;
      }
    }
    // Rows 199 and 200, either side of the stroke's line (page row 100); the page-resolution
    // picture has the line in page row 99 alone, which doubled would give rows 198 and 199.
    EXPECT_EQ(black, 2) << v.raw;
    EXPECT_EQ(first, 199 - 190) << v.raw;
    EXPECT_EQ(last, 200 - 190) << v.raw;
    EXPECT_EQ(white, int(column.size()) - 2) << v.raw;  // nothing grey around them
    EXPECT_EQ(layer->GetOutputImage(), nullptr);
    EXPECT_EQ(layer->GetImage(), own);
  }
}

// A vector layer inside a group is drawn, and prepared, as a member: the enlarged export
// draws it sharp as well, and its output picture goes with the restore.
TEST_F(PageExport, AVectorLayerInAGroupLetsItsOutputPictureGo) {
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  auto* layer = dynamic_cast<PKVectorLayer*>(AddStrokeLayer(doc, 20, 280, 100, 0.5));
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(doc.GetLayers().RemoveLayer(layer, 0));
  auto* group = new PKGroupLayer();
  group->SetTypeCode(kLayerGroup);
  group->SetVisible(1);
  group->GetChildArray()->InsertLayer(layer, 0, -1);
  doc.GetLayers().InsertLayer(group, 0, -1);
  settings.Zoom = 200.0;
  settings.Details.Color = 2;
  host.chosen = Target("grouped.png");
  ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
  const auto v = PilOpen(host.chosen, {{300, 198}, {300, 199}, {300, 200}, {300, 201}});
  ASSERT_EQ(v.pixels.size(), 4u) << v.raw;
  EXPECT_EQ(v.pixels[0], 0xFFFFFFFFu) << v.raw;
  EXPECT_EQ(v.pixels[1] & 0xFFFFFFu, 0u) << v.raw;
  EXPECT_EQ(v.pixels[2] & 0xFFFFFFu, 0u) << v.raw;
  EXPECT_EQ(v.pixels[3], 0xFFFFFFFFu) << v.raw;
  EXPECT_EQ(layer->GetOutputImage(), nullptr);
}

// A drawing layer of the page reaches a layered file as its own pixels, in colour and in
// grey: its ink opaque at its place, nothing around it.
TEST_F(PageExport, RasterLayerAloneInALayeredFile) {
  auto* raster = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, doc.GetPageInfo()));
  raster->CreateImage(300, 200, 2, 100.0, "Drawing");
  raster->GetImage()->RectFill(KxRect(40, 50, 90, 120), 0, 0xFF000000u);
  raster->SetVisible(1);
  raster->SetOutputAttribute(1);
  doc.GetLayers().InsertLayer(raster, 0, -1);
  for (int colour : {2, 1}) {
    SCOPED_TRACE(colour);
    settings.Details.Color = colour;
    host.chosen = Target(colour == 2 ? "drawing.psd" : "drawing-grey.psd");
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    const std::string out = Python(
        "import sys\nfrom psd_tools import PSDImage\np=PSDImage.open(sys.argv[1])\n"
        "for l in p:\n"
        "  if l.name=='Drawing':\n"
        "    im=l.topil().convert('RGBA');g=lambda x,y:im.getpixel((x-l.left,y-l.top)) if l.left<=x<l.right and l.top<=y<l.bottom else None\n"
        "    a=g(150,150);print(g(60,80),g(45,55),0 if a is None else a[3])\n",
        "'" + host.chosen + "'");
    // Its ink opaque black; around it nothing (outside the layer or transparent).
    EXPECT_EQ(out, "(0, 0, 0, 255) (0, 0, 0, 255) 0\n") << out;
  }
}

// The texts of a text folder reach the file in every colour mode: they draw themselves
// at the folder's place in the draw list.
TEST_F(PageExport, TextsOfATextFolderReachTheExportedFile) {
  InkLayer* text = AddInk(doc, kLayerText, 1, KxRect(20, 30, 120, 90));
  text->SetFolderDepth(1);
  PKLayer* folder = CreateLayer(kLayerTextFolder, 1, doc.GetPageInfo());
  folder->SetVisible(1);
  doc.GetLayers().InsertLayer(folder, 0, -1);
  for (int colour : {0, 1, 2}) {
    SCOPED_TRACE(colour);
    settings.Details.Color = colour;
    host.chosen = Target(("textfolder" + std::to_string(colour) + ".png").c_str());
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    const auto v = PilOpen(host.chosen, {{60, 60}, {10, 10}});
    ASSERT_EQ(v.pixels.size(), 2u) << v.raw;
    EXPECT_EQ(v.pixels[0], 0xFF000000u) << std::hex << v.pixels[0];
    EXPECT_EQ(v.pixels[1], 0xFFFFFFFFu) << std::hex << v.pixels[1];
  }
}

// A raster layer inside a text folder is merged into the folder's output picture, open or
// closed, in every colour mode; the folder's texts still draw over it.
TEST_F(PageExport, RasterMembersOfATextFolderReachTheExportedFile) {
  // The raster lies over the text: the list keeps only the texts above the folder's entry.
  InkLayer* text = AddInk(doc, kLayerText, 1, KxRect(20, 30, 120, 90));
  text->SetFolderDepth(1);
  InkLayer* raster = AddInk(doc, kLayerRaster, 1, KxRect(150, 120, 200, 170));
  raster->SetFolderDepth(1);
  auto* folder = static_cast<PKTextFolderLayer*>(CreateLayer(kLayerTextFolder, 1, doc.GetPageInfo()));
  folder->SetVisible(1);
  doc.GetLayers().InsertLayer(folder, 0, -1);
  for (int open : {1, 0}) {
    if (folder->IsOpen() != open) folder->ToggleOpenAndRebuild(&doc.GetLayers());
    for (int colour : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "open " << open << " colour " << colour);
      settings.Details.Color = colour;
      host.chosen = Target(("textfolder-raster" + std::to_string(open) + std::to_string(colour) + ".png").c_str());
      ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
      const auto v = PilOpen(host.chosen, {{175, 145}, {60, 60}, {250, 20}});
      ASSERT_EQ(v.pixels.size(), 3u) << v.raw;
      EXPECT_EQ(v.pixels[0], 0xFF000000u) << std::hex << v.pixels[0];
      EXPECT_EQ(v.pixels[1], 0xFF000000u) << std::hex << v.pixels[1];
      EXPECT_EQ(v.pixels[2], 0xFFFFFFFFu) << std::hex << v.pixels[2];
      // The output picture is dropped when the export ends.
      EXPECT_EQ(folder->GetComposite(), nullptr);
    }
  }
}

TEST_F(PageExport, MergedPhotoshopExportIsOneFlatImage) {
  AddInk(doc, kLayerRaster, 1, KxRect(10, 10, 60, 60))->SetMainColor(kRed);
  AddInk(doc, kLayerRaster, 1, KxRect(100, 100, 160, 160));
  settings.Details.Color = 2;
  settings.Details.PSLayerMerge = 1;
  host.chosen = Target("flat.psd");
  ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
  const std::string out = Python(
      "import sys\nfrom psd_tools import PSDImage\np=PSDImage.open(sys.argv[1])\n"
      "im=p.topil().convert('RGB')\nprint(len(list(p)),im.getpixel((30,30)),im.getpixel((120,120)),im.getpixel((5,5)))\n",
      "'" + host.chosen + "'");
  EXPECT_EQ(out, "0 (255, 0, 0) (0, 0, 0) (255, 255, 255)\n");
}

// The layered file's merged image is the picture the flat export writes of the page, in
// colour and in two levels, as psd-tools reads it, and as PIL does in colour (PIL reads no
// grey layer with a transparency channel); and no layer lies outside the canvas, though
// the area exported (inside the crop marks) is smaller than the layers.
TEST_F(PageExport, TheLayeredFilesMergedImageIsTheFlatExportsPicture) {
  doc.GetPageInfo()->SetFinishSize(KxLength(200, KxLength::kUnitPixel, 100), KxLength(150, KxLength::kUnitPixel, 100));
  doc.GetPageInfo()->SetBleed(KxLength(0, KxLength::kUnitPixel, 100));
  doc.GetPageInfo()->SetFinishDimensions(1);
  AddInk(doc, kLayerRaster, 1, KxRect(10, 10, 120, 90))->SetMainColor(kRed);
  AddInk(doc, kLayerRaster, 1, KxRect(100, 60, 290, 190));
  settings.Details.OutputArea = 0;
  settings.Details.PSUseLayerSet = 1;
  for (int colour : {2, 0}) {
    SCOPED_TRACE(colour);
    settings.Details.Color = colour;
    const std::string png = Target(colour == 2 ? "merged.png" : "merged-mono.png");
    const std::string psd = Target(colour == 2 ? "merged.psd" : "merged-mono.psd");
    host.chosen = png;
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    host.chosen = psd;
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    const std::string out = Python(
        "import sys\nfrom psd_tools import PSDImage\nfrom PIL import Image, ImageChops\n"
        "png=Image.open(sys.argv[1]).convert('RGB');p=PSDImage.open(sys.argv[2])\n"
        "print(png.size,p.channels,ImageChops.difference(png,p.topil().convert('RGB')).getbbox())\n"
        "if p.channels==3: print(ImageChops.difference(png,Image.open(sys.argv[2]).convert('RGB')).getbbox())\n"
        "print(all(l.left>=0 and l.top>=0 and l.right<=p.width and l.bottom<=p.height for l in p.descendants()))\n",
        "'" + png + "' '" + psd + "'");
    EXPECT_EQ(out, colour == 2 ? "(200, 150) 3 None\nNone\nTrue\n" : "(200, 150) 1 None\nTrue\n");
  }
}

// The layers the page hides are in the layered file, hidden: with layer sets a hidden
// folder is a hidden group round its members, without them each member is hidden itself.
// A class that the output settings leave out (text here) stays out, hidden or not; the
// page keeps its eyes.
TEST_F(PageExport, HiddenLayersAreInTheLayeredFileHidden) {
  AddInk(doc, kLayerRaster, 1, KxRect(10, 10, 60, 60))->SetName("Shown");
  InkLayer* hidden = AddInk(doc, kLayerRaster, 1, KxRect(70, 10, 120, 60));
  hidden->SetName("Hidden");
  hidden->SetVisible(0);
  InkLayer* member = AddInk(doc, kLayerRaster, 1, KxRect(130, 10, 180, 60));
  member->SetName("Member");
  member->SetFolderDepth(1);
  PKLayer* folder = CreateLayer(kLayerFolder, 1, doc.GetPageInfo());
  folder->SetName("Folder");
  folder->SetVisible(0);
  doc.GetLayers().InsertLayer(folder, 0, -1);
  InkLayer* text = AddInk(doc, kLayerText, 1, KxRect(190, 10, 240, 60));
  text->SetName("Text");
  text->SetVisible(0);
  doc.GetLayers().UpdateAllInheritedFlagsDeep();
  settings.Details.Color = 2;
  settings.Details.OutputText = 0;
  for (int sets : {1, 0}) {
    SCOPED_TRACE(sets);
    settings.Details.PSUseLayerSet = sets;
    host.chosen = Target(sets ? "hidden-sets.psd" : "hidden.psd");
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    const std::string out = Python(
        "import sys\nfrom psd_tools import PSDImage\np=PSDImage.open(sys.argv[1])\n"
        "def walk(g,d):\n"
        "  for l in g:\n"
        "    print(l.name,l.kind,d,int(l.visible))\n"
        "    if l.is_group(): walk(l,d+1)\n"
        "walk(p,0)\n",
        "'" + host.chosen + "'");
    // The paper first, named by the program's resources.
    ASSERT_NE(out.find('\n'), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.find('\n') + 1), sets ? "Shown pixel 0 1\nHidden pixel 0 0\nFolder group 0 0\nMember pixel 1 1\n"
                                                  : "Shown pixel 0 1\nHidden pixel 0 0\nMember pixel 0 0\n");
    EXPECT_EQ(hidden->IsVisible(), 0);
    EXPECT_EQ(folder->IsVisible(), 0);
    EXPECT_EQ(member->IsVisibleEffective(), 0);
    EXPECT_EQ(text->IsVisible(), 0);
  }
}

// A drawing layer holds its rulers and frame lines as members one level below it, but it
// is no group: with layer sets they lie beside it, and no group is left open (psd-tools
// cannot open a file whose group closes below and never opens above).
TEST_F(PageExport, FrameLinesOfADrawingLayerLieBesideItWithLayerSets) {
  InkLayer* frames = AddInk(doc, kLayerFrameLine, 1, KxRect(20, 20, 280, 180));
  frames->SetName("Frames");
  frames->SetFolderDepth(1);
  AddInk(doc, kLayerRaster, 1, KxRect(40, 40, 90, 90))->SetName("Drawing");
  settings.Details.Color = 2;
  settings.Details.PSUseLayerSet = 1;
  host.chosen = Target("frames.psd");
  ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
  const std::string out = Python(
      "import sys\nfrom psd_tools import PSDImage\np=PSDImage.open(sys.argv[1])\n"
      "for l in list(p)[1:]: print(l.name,l.kind,l.parent is p)\n",
      "'" + host.chosen + "'");
  EXPECT_EQ(out, "Frames pixel True\nDrawing pixel True\n");
}

TEST_F(PageExport, FailingAndCancellingPlugInsLeaveNoFile) {
  AddInk(doc, kLayerRaster, 1, KxRect(20, 30, 120, 90));
  PKFPIManager misbehaving;
  misbehaving.Scan(KxFilePath(PK_BINARY_DIR "/test_modules/fpi"));
  host.formats = &misbehaving;

  // A plug-in that throws: a clear error (the host's code), the old file untouched.
  host.chosen = Target("old.tst");
  std::ofstream(host.chosen) << "keep";
  host.chosenModule = misbehaving.GetModule(misbehaving.FindModuleByName("Throws"), 0);
  ASSERT_NE(host.chosenModule, nullptr);
  try {
    ExportPageImage(&doc, settings, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), kPKFPIPlugInFailed);
  }
  std::ifstream in(host.chosen);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "keep");

  // A plug-in's cancel ends quietly: no file, no message.
  host.chosen = Target("cancelled.tst");
  host.chosenModule = misbehaving.GetModule(misbehaving.FindModuleByName("Cancel"), 0);
  ASSERT_NE(host.chosenModule, nullptr);
  g_alerts = 0;
  EXPECT_EQ(ExportPageImage(&doc, settings, nullptr), 0);
  EXPECT_EQ(g_alerts, 0);
  EXPECT_FALSE(Exists(host.chosen));

  // A folder that cannot be written: an error and nothing under the target's name.
  host.formats = &fpitest::Modules();
  host.chosenModule = nullptr;
  host.chosen = Target("missing/page.png");
  EXPECT_THROW(ExportPageImage(&doc, settings, nullptr), KxException);
  EXPECT_FALSE(Exists(host.chosen));
  EXPECT_FALSE(Exists(Target("missing")));
}

TEST_F(PageExport, CancelledDialogAndDeclinedMemoryQuestionWriteNothing) {
  host.chosen.clear();
  EXPECT_EQ(ExportPageImage(&doc, settings, nullptr), 0);
  EXPECT_EQ(host.offeredMask, kPKFPICanExport);
  host.playing = 1;  // during action playback the cancel stops the playback
  try {
    ExportPageImage(&doc, settings, nullptr);
    ADD_FAILURE() << "no user abort";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0x20010004);
  }
  host.playing = 0;

  // A page that needs more than the pool's memory asks first; No writes nothing.
  *doc.GetPageInfo() = PKPageInfo(100.0, 30000, 30000);
  settings.Details.Color = 2;
  host.chosen = Target("huge.png");
  g_answer = IDNO;
  g_alerts = 0;
  EXPECT_EQ(ExportPageImage(&doc, settings, nullptr), 0);
  EXPECT_EQ(g_alerts, 1);
  EXPECT_FALSE(Exists(host.chosen));
}

TEST_F(PageExport, BaseNamesOfUntitledAndStoryPages) {
  doc.SetNewDocumentName("Untitled-3");
  EXPECT_EQ(std::string(PageExportBaseName(&doc).GetStr()), "Untitled-3");
}

TEST(StoryExportNames, FileNamesAndScale) {
  PKOutputTarget target;
  target.BaseFileName = "p";
  target.Folder = KxFilePath("/tmp/out");
  target.FileType = "bmp";
  EXPECT_STREQ(static_cast<const char*>(StoryExportFilePath(target, 1)), "/tmp/out/p0001.bmp");
  target.BaseFileName = "story";
  target.FileType = "png";
  EXPECT_STREQ(static_cast<const char*>(StoryExportFilePath(target, 7)), "/tmp/out/story0007.png");
  EXPECT_NEAR(StoryExportScale(33.34), 33.3, 1e-9);
  EXPECT_NEAR(StoryExportScale(33.35), 33.4, 1e-9);
  EXPECT_NEAR(StoryExportScale(100.0), 100.0, 1e-9);
}

class StoryExport : public ::testing::Test {
protected:
  void SetUp() override {
    previousSink = KxAlert::SetAlertSink(CountingSink);
    g_alerts = 0;
    g_answer = IDYES;
    pktest::EnsurePool();
    stories.newStory = [this](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = "book";
      info.pageCount = 3;
    };
    story.SetSkipThumbnails(1);
    ASSERT_EQ(story.OnNewDocument(), 1);
    for (int i = 0; i < story.GetEntryCount(); ++i)
      ASSERT_EQ(story.GetEntry(i)->CreatePageFile(story.GetPageInfo()), 1);
    settings.Details.OutputArea = 2;
    settings.Details.Color = 2;
    settings.Zoom = 25.0;
    settings.DstResolution = 150.0;
  }
  void TearDown() override { KxAlert::SetAlertSink(previousSink); }

  KxAlertSink previousSink = nullptr;
  storytest::FakeHost stories;
  storytest::TempFolder dir;
  TestExportHost host;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.exportHost = &host; })};
  PKStoryDocument story;
  PKOutputSettings settings;
};

TEST_F(StoryExport, ThreePagesWriteOneNumberedFileEach) {
  PKOutputTarget target;
  target.BaseFileName = "p";
  target.Folder = KxFilePath(dir.str().c_str());
  target.FirstPage = 1;
  target.LastPage = 3;
  target.FileType = "bmp";
  ASSERT_EQ(ExportStoryImages(&story, settings, target), 1);
  EXPECT_EQ(g_alerts, 1);  // one "done" message at the end
  const PKPageInfo& info = story.GetPageInfo();
  const int w = int(info.GetPageWidth().GetAsPixel(info.GetBaseResolution()) * 0.25);
  const int h = int(info.GetPageHeight().GetAsPixel(info.GetBaseResolution()) * 0.25);
  for (const char* name : {"p0001.bmp", "p0002.bmp", "p0003.bmp"}) {
    SCOPED_TRACE(name);
    const auto v = PilOpen(dir.P(name), {{w / 2, h / 2}});
    EXPECT_EQ(v.mode, "RGB") << v.raw;
    EXPECT_EQ(v.width, w);
    EXPECT_EQ(v.height, h);
    EXPECT_NEAR(v.dpi, 150.0, 0.5);
    ASSERT_EQ(v.pixels.size(), 1u);
    EXPECT_EQ(v.pixels[0], 0xFFFFFFFFu);  // blank pages: white paper
  }
  EXPECT_FALSE(Exists(dir.P("p0004.bmp")));
  EXPECT_FALSE(Exists(dir.P("p0000.bmp")));
}

TEST_F(StoryExport, PageBaseNameIsTheStorysTitleAndItsSideNumber) {
  KxFilePath file;
  story.GetEntry(2)->FindPageFile(file);
  PKPageDocument page;
  ASSERT_TRUE(page.OnOpenDocument(file));
  host.story = &story;
  // No title: the story file's name without ".qst".
  EXPECT_EQ(std::string(PageExportBaseName(&page).GetStr()), "book-03");
  story.SetTitle(KxString("Tale"));
  EXPECT_EQ(std::string(PageExportBaseName(&page).GetStr()), "Tale-03");
  host.story = nullptr;
  EXPECT_EQ(std::string(PageExportBaseName(&page).GetStr()), "page");  // the page file's name
}

TEST_F(StoryExport, DecliningTheMemoryQuestionWritesNothing) {
  PKOutputTarget target;
  target.BaseFileName = "q";
  target.Folder = KxFilePath(dir.str().c_str());
  target.FirstPage = 1;
  target.LastPage = 3;
  target.FileType = "png";
  settings.Zoom = 400.0;
  g_answer = IDNO;
  const uint64_t needed = uint64_t(story.GetPageInfo().GetPagePixelWidth()) * 4 * 4 *
                          uint64_t(story.GetPageInfo().GetPagePixelHeight()) * 4;
  if (needed < kxGetVirtualMemory()->GetPhysicalMemorySize()) GTEST_SKIP() << "the pool holds the page";
  EXPECT_EQ(ExportStoryImages(&story, settings, target), 0);
  EXPECT_EQ(g_alerts, 1);  // the question, no "done" message
  EXPECT_FALSE(Exists(dir.P("q0001.png")));
}

}  // namespace

TEST_F(PageExport, AFinishAreaLargerThanThePageExportsThePage) {
  // The 300 x 200 page at 100 dpi is smaller than its finish size: the image written is
  // cut to the page, and so is the area copied into it.
  AddInk(doc, kLayerRaster, 1, KxRect(20, 30, 120, 90));
  settings.Details.Color = 0;
  for (int area : {0, 1, 2}) {
    SCOPED_TRACE(area);
    settings.Details.OutputArea = area;
    host.chosen = Target("area.png");
    ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
    const auto v = PilOpen(host.chosen, {{25, 35}, {115, 85}, {5, 5}, {150, 150}});
    ASSERT_EQ(v.pixels.size(), 4u) << v.raw;
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.height, 200);
    EXPECT_EQ(v.pixels[0], 0xFF000000u) << std::hex << v.pixels[0];
    EXPECT_EQ(v.pixels[1], 0xFF000000u) << std::hex << v.pixels[1];
    EXPECT_EQ(v.pixels[2], 0xFFFFFFFFu) << std::hex << v.pixels[2];
    EXPECT_EQ(v.pixels[3], 0xFFFFFFFFu) << std::hex << v.pixels[3];
  }
}

// Letters at a reduced export: a balloon (a frame ring and three lines of vertical
// text) and a plain text layer of the same lines, exported at 100 % and at 50 %. At
// half scale each one's letters are half as wide and half as high as at full scale and
// lie at half their place.
TEST_F(PageExport, LettersOfABalloonAndOfAPlainTextAtHalfScaleAreHalfTheirFullSize) {
  PKRasterDrawEntry renderer;
  PKServicesScope wiring{pkServicesChanged([&](PKServices& s) {
    s.exportHost = &host;
    s.layerRenderer = &renderer;
    pkWireTextLayers(s);
  })};
  MakePage(doc, 600.0, 1600, 1000);
  PKPageInfo* info = doc.GetPageInfo();
  const std::string lines = pkUtf8ToAnsi("你好吗\r\n漫画\r\n再见了");
  auto letters = [&](int x, int y) {
    auto* text = dynamic_cast<PKTextLayer*>(CreateLayer(kLayerText, -1, info));
    const KxPoint at(2 * x, 2 * y);  // high-resolution pixels
    text->SetResolutionAndPosition(600.0, &at);
    text->SetTextWithFont(lines.c_str(), pkUtf8ToAnsi("宋体").c_str(), 12.0);
    text->Relayout();
    text->SetVisible(1);
    return text;
  };
  PKTextLayer* plain = letters(1000, 300);
  doc.GetLayers().InsertLayer(plain, 0, -1);
  auto* balloon = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, info));
  ASSERT_NE(balloon, nullptr);
  balloon->SetResolution(600.0);
  balloon->SetBitDepth(2);
  // The frame: a ring 40 pixels wide round the text's place, well clear of it.
  auto* frame = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, info));
  frame->CreateImage(1600, 1000, 8, 600.0, "frame");
  {
    KxVOffscreenAutoLock lock(frame->GetImage(), 1);
    frame->GetImage()->RectFill(KxRect(60, 60, 900, 940), 0, 0xFF000000u);
    frame->GetImage()->RectFill(KxRect(100, 100, 860, 900), 0, 0xFFFFFFFFu);
  }
  frame->SetVisible(1);
  balloon->AddChildOnTop(frame);
  PKTextLayer* inBalloon = letters(300, 300);
  balloon->AddChildOnTop(inBalloon);
  doc.GetLayers().InsertLayer(balloon, 0, -1);
  KxRect plainRect, balloonRect;
  plain->GetPageFrameRect(plainRect);
  inBalloon->GetPageFrameRect(balloonRect);
  ASSERT_GT(balloonRect.Width(), 100) << "the lines are not three columns";
  ASSERT_GT(balloonRect.Height(), 150);
  ASSERT_LT(balloonRect.right + 10, 860) << "the text reaches the frame";
  ASSERT_LT(balloonRect.bottom + 10, 900) << "the text reaches the frame";

  settings.Details.Color = 2;
  const char* probe =
      "import sys;from PIL import Image;im=Image.open(sys.argv[1]).convert('L');"
      "a=[int(v) for v in sys.argv[2:]];"
      "b=im.crop(a).point(lambda v:255 if v<224 else 0).getbbox();"
      "print(*(b[i]+a[i%2] for i in range(4)) if b else 'none')";
  auto box = [&](const std::string& file, const KxRect& r, int k) {
    const KxRect around((r.left - 8) / k, (r.top - 8) / k, (r.right + 8) / k, (r.bottom + 8) / k);
    std::istringstream said(Python(probe, "'" + file + "' " + std::to_string(around.left) + " " +
                                              std::to_string(around.top) + " " + std::to_string(around.right) +
                                              " " + std::to_string(around.bottom)));
    std::vector<int> v;
    for (int n; said >> n;) v.push_back(n);
    return v;
  };
  host.chosen = Target("full.png");
  settings.Zoom = 100.0;
  ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
  host.chosen = Target("half.png");
  settings.Zoom = 50.0;
  ASSERT_EQ(ExportPageImage(&doc, settings, nullptr), 1);
  for (const auto& [what, rect] : {std::pair<const char*, KxRect>{"plain text", plainRect}, {"balloon", balloonRect}}) {
    SCOPED_TRACE(what);
    const std::vector<int> full = box(Target("full.png"), rect, 1), half = box(Target("half.png"), rect, 2);
    ASSERT_EQ(full.size(), 4u);
    ASSERT_EQ(half.size(), 4u);
    EXPECT_GT(full[2] - full[0], 100);
    EXPECT_NEAR(half[2] - half[0], (full[2] - full[0]) / 2.0, 1.0);
    EXPECT_NEAR(half[3] - half[1], (full[3] - full[1]) / 2.0, 1.0);
    EXPECT_NEAR(half[0], full[0] / 2.0, 1.0);
    EXPECT_NEAR(half[1], full[1] / 2.0, 1.0);
  }
}
