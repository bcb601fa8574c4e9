// A whole manuscript through the running program, as a person makes one: a
// story of four B4 pages at 600 dpi made through the new story dialog, page 1
// opened from the story window; a raster layer with frame rulers made from
// the layer palette, its frame cut in two with the ruler-cut tool, two panels
// drawn with the panel tool, each a panel layer; on a raster layer of their
// own, a pressure stroke with the pen, part of it erased and the erasing
// undone; a stroke on a vector layer. Every step leaves a picture in
// build/e2e/<test>/NN-step.png, and the saved page is read headless after
// each part of the walk.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FilterRoadSteps.h"
#include "HeadlessPageView.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "ManuscriptDeliverySteps.h"
#include "PkScratchFolder.h"
#include "PKEffectFilters.h"
#include "PKFrameLineLayer.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRulerGeometry.h"
#include "PKRulerObject.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKToneLayer.h"
#include "StoryOnDisk.h"
#include "TonePaletteSteps.h"
#include "BackgroundAndScanSteps.h"
#include "PkLibraryLoading.h"
#include "PkSaneTestDevice.h"
#include "ThreeDPageRoadSteps.h"
#include "ManuscriptRoadSteps.h"

using namespace PKTOOL;

namespace {

// B4 (257 x 364 mm) at 600 dpi.
constexpr int kB4Width = 6071, kB4Height = 8598;
// The tone palette's folder tree: the first folder under 默认 once that is open.
constexpr int kTreeX = 76, kTreeFirstY = 81;

// What a headless open of a saved page holds: its layers by kind, the frames
// of its frame-line layers, its panels' rectangles and the inked pixels of
// each raster drawing layer up to 8 bits.
struct PageHeld {
  bool readable = false;
  std::string error;
  std::vector<int> kinds;
  int frames = 0, vectors = 0;
  std::vector<KxRect> panels;
  std::vector<int> inked;  // per raster drawing layer, bottom first
  std::string layout;      // the layers bottom first: depth, kind, name, rectangle
  std::vector<PKToneValues> tones;  // of the tone layers, bottom first
  std::string inkRows;              // the runs of inked rows of the top raster drawing layer

  static PageHeld Of(const std::string& path) {
    PkRoadTest::EnsureMemoryPool();
    // Tone layers read their tones through the tone engine and layers with
    // effect lines their lines through the effect filters, as in the program.
    PKServicesScope scope{pkServicesChanged([](PKServices& s) {
      pkWireToneEngine(s);
      pkWireEffectFilters(s);
    })};
    PageHeld held;
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) {
        held.error = "the page did not open";
        return held;
      }
    } catch (const KxException& e) {
      held.error = "unreadable, code " + std::to_string(e.GetErrorCode());
      return held;
    }
    held.readable = true;
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      PKLayer* l = layers.GetLayer(i);
      held.kinds.push_back(l->GetTypeCode());
      const KxRect r = l->GetContentRect();
      held.layout += std::to_string(l->GetFolderDepth()) + " " + std::to_string(l->GetTypeCode()) + " " +
                     l->GetName().GetStr() + " (" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                     std::to_string(r.right) + "," + std::to_string(r.bottom) + ")\n";
      if (l->GetTypeCode() == kLayerFrameLine) held.frames += static_cast<PKFrameLineLayer*>(l)->GetObjectCount();
      if (l->GetTypeCode() == kLayerPanel) held.panels.push_back(l->GetContentRect());
      if (l->GetTypeCode() == kLayerVector) ++held.vectors;
      if (l->GetTypeCode() == kLayerTone)
        if (auto* tone = dynamic_cast<PKToneLayer*>(l)) held.tones.push_back(tone->GetToneValues());
      KxVOffscreen* image = l->GetTypeCode() == kLayerRasterV3 ? l->GetImage() : nullptr;
      if (!image || image->GetBitCount() > 8) continue;
      int n = 0, runFrom = -1;
      held.inkRows.clear();
      for (int y = 0; y < image->GetHeight(); y += 2) {
        image->MoveCursor(0, y);
        int inRow = 0;
        for (int x = 0; x < image->GetWidth(); x += 1) {
          inRow += image->GetColor() != 0;
          if (x + 1 < image->GetWidth()) image->NextCursorX();
        }
        n += inRow;
        if (inRow && runFrom < 0) runFrom = y;
        if (!inRow && runFrom >= 0) {
          held.inkRows += std::to_string(runFrom) + "-" + std::to_string(y) + " ";
          runFrom = -1;
        }
      }
      held.inked.push_back(n);
    }
    return held;
  }
  int Inked() const {
    int n = 0;
    for (int v : inked) n += v;
    return n;
  }
};

class ManuscriptRoad : public pkroad::ManuscriptDelivery<WithScanAndLevels<WithThreeDPage<PkManuscriptRoadTest>>> {
 protected:
  // Picks a tool of the tool palette's frame run (panel 0, ruler cut 1);
  // true when the option palette names it.
  bool PickFrameTool(int skip, const char* name) {
    int x = 0, y = 0;
    if (!ToolButtonPoint(3, skip, &x, &y)) return false;
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
    driver->WaitIdle();
    return PkProgramDriver::WaitFor([&] { return OptionTitle().find(name) != std::string::npos; }, 5000);
  }
  // The screen point of a page point, with the page shown at `shown`.
  void PageToScreen(int x, int y, int* sx, int* sy) override {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + int(int64_t(x) * shown.Width() / kB4Width);
    *sy = m.top + shown.top + int(int64_t(y) * shown.Height() / kB4Height);
  }
  // The main window's point of a page point.
  KxPoint PageToWindow(int x, int y) {
    return KxPoint(shown.left + int(int64_t(x) * shown.Width() / kB4Width),
                   shown.top + int(int64_t(y) * shown.Height() / kB4Height));
  }
  void DragOnPage(int x0, int y0, int x1, int y1) {
    int a, b, c, d;
    PageToScreen(x0, y0, &a, &b);
    PageToScreen(x1, y1, &c, &d);
    Drag(a, b, c, d, 12);
    driver->WaitIdle();
  }
  // Ctrl+S, then the saved page read until `fits` it (or a while has passed).
  bool SavedFits(const std::function<bool(const PageHeld&)>& fits) {
    // Saved once the program has done what came before, as a user sees it done.
    driver->WaitIdle();
    PointAtMain();
    driver->Keys("ctrl+s");
    return PkProgramDriver::WaitFor(
        [&] {
          held = PageHeld::Of(page1.empty() ? pages.at(0) : page1);
          return held.readable && fits(held);
        },
        20000);
  }
  // Layer > New Layer (Ctrl+Shift+N) with the kind `down` entries below the
  // first of the kind list (Alt+T: raster, vector, tone), and OK.
  void NewLayerOfKind(int down, const char* dialogShot) {
    PointAtMain();
    driver->Keys("ctrl+shift+n");
    const Window dialog = WaitDialog(5000);
    ASSERT_NE(dialog, 0u) << "the new layer dialog did not open";
    PointAtCaption(dialog);
    std::string keys = "alt+t";
    for (int i = 0; i < down; ++i) keys += " Down";
    driver->Keys(keys.c_str());
    EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/" + dialogShot));
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(5000)) << "the new layer dialog did not close";
  }
  // A pen stream drawn with its origin at a page point.
  void StrokeOnPage(const char* stream, int x, int y) {
    const KxPoint p = PageToWindow(x, y);
    driver->Xdotool("mousemove --window " + W() + " " + N(p.x) + " " + N(p.y));
    Stroke(stream, p.x, p.y);
    driver->WaitIdle();
  }
  // Dark pixels of the main window's picture inside a page rectangle.
  int DarkOnPage(const PkShot& shot, int x0, int y0, int x1, int y1) {
    const KxPoint a = PageToWindow(x0, y0), b = PageToWindow(x1, y1);
    return shot.Dark(a.x, a.y, b.x, b.y);
  }

  // The story the later parts of the road start from: four B4 pages at 600
  // dpi made through the new story dialog once in this process (by the first
  // part that needs it, in its own home) and kept; every part gets a copy in
  // its own home and the program started on it, the story window shown.
  void StartOnSharedStory() {
    static pktest::ScratchFolder kept{"pkstory-", "/tmp"};
    static bool made = false;
    const std::string folder = root + "/home/manuscript";
    story = folder + "/manuscript.qst";
    if (!made) {
      ASSERT_TRUE(StartProgram());
      ASSERT_NO_FATAL_FAILURE(NewStory("25.70", "36.40", 4, story, "00-new-story-dialog.png"));
      Exit();
      std::filesystem::copy(folder, kept.Path() + "/manuscript", std::filesystem::copy_options::recursive);
      made = true;
    } else {
      std::filesystem::create_directories(folder);
      std::filesystem::copy(kept.Path() + "/manuscript", folder, std::filesystem::copy_options::recursive);
    }
    ASSERT_TRUE(StartProgram({story})) << "the program did not start on the story";
    EnsureMemoryPool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the story does not open";
    ASSERT_EQ(doc.GetEntryCount(), 4);
    pages.clear();
    for (int i = 0; i < doc.GetEntryCount(); ++i) {
      KxFilePath page;
      doc.GetEntry(i)->FindPageFile(page);
      pages.push_back(static_cast<const char*>(page));
    }
  }

  std::string story, page1;
  std::vector<std::string> pages;  // the story's page files, page 1 first
  PageHeld held;
};

// Steps 1 to 3 of the manuscript: the story, the panels, the pen.
TEST_F(ManuscriptRoad, StoryPanelsAndPenStrokes) {
  ASSERT_TRUE(StartProgram());
  const PkShot bare = Shot(0, "start");

  // ---- 1. A story of four B4 pages at 600 dpi; page 1 from its window.
  story = root + "/home/manuscript/manuscript.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("25.70", "36.40", 4, story, "01-new-story-dialog.png"));
  {
    EnsureMemoryPool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the new story does not open";
    ASSERT_EQ(doc.GetEntryCount(), 4);
    EXPECT_EQ(doc.GetPageInfo().GetPagePixelWidth(), kB4Width);
    EXPECT_EQ(doc.GetPageInfo().GetPagePixelHeight(), kB4Height);
    EXPECT_EQ(doc.GetPageInfo().GetBaseResolution(), 600.0);
    KxFilePath first;
    doc.GetEntry(0)->FindPageFile(first);
    page1 = static_cast<const char*>(first);
  }
  const PkShot storyShown = Shot(1, "story");
  EXPECT_EQ(Thumbnails(storyShown).size(), 4u) << "the story window does not show four pages";
  ASSERT_TRUE(OpenPageFromStory(1, &shown)) << "page 1 did not open from the story window";
  PlaceWindows();
  const PkShot blank = Shot(1, "page-1");
  ASSERT_TRUE(FindPage(blank, &shown));
  // The whole paper (the largest white part lies inside the inner frame),
  // that page points land where they are on the page.
  shown = PageOutline(blank, shown);
  // The whole B4 page shows, in its proportions.
  EXPECT_NEAR(double(shown.Height()) / shown.Width(), double(kB4Height) / kB4Width, 0.05);
  ASSERT_FALSE(page1.empty());
  ASSERT_TRUE(SavedFits([](const PageHeld& h) { return !h.inked.empty(); })) << held.error;
  EXPECT_EQ(held.Inked(), 0) << "a new page holds ink";
  ASSERT_NE(ToolPalette(), 0u) << "no tool palette";

  // ---- 2. Panels. A raster layer with a frame-line layer (the layer
  // palette's image header, right click: 光栅+框线尺) brings the paper's inner
  // frame; the ruler-cut tool cuts it in two across the middle. Then two
  // panels with the panel tool, each a panel layer.
  const std::vector<Window> palettes = driver->Shown("UTILITY", "图层");
  ASSERT_EQ(palettes.size(), 1u) << "no layer palette";
  const Window layers = palettes[0];
  Shot(layers, 2, "layer-palette");
  {
    const PkBox box = Box(layers);
    driver->Xdotool("mousemove " + N(box.left + 45) + " " + N(box.top + 52) + " click 3");
    const Window menu = driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs);
    Screen(2, "image-header-menu");
    ASSERT_NE(menu, 0u) << "a right click on the layer palette's image header opened no menu";
    driver->Keys("Down Down Down Return");
    driver->WaitIdle();
  }
  const PkShot framed = ShotWhen(2, "frame-line-layer", blank, false, 10000);
  EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.frames == 1; }))
      << "the new frame-line layer holds " << held.frames << " frames, not the paper's inner frame";
  ASSERT_TRUE(PickFrameTool(1, "框线尺切割")) << "the ruler-cut tool was not picked: " << OptionTitle();
  DragOnPage(-200, 4300, kB4Width + 200, 4300);
  const PkShot cut = ShotWhen(2, "frame-cut", framed, false, 10000);
  EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.frames == 2; }))
      << "the cut left " << held.frames << " frames, not 2";
  // Panel layers from the two frames: both selected with the ruler select
  // tool (O) by a band drawn around the whole page, then Ruler > 框线尺 >
  // 建立格图层 and its dialog's OK.
  {
    PointAtMain();
    bool chosen = false;
    for (int i = 0; i < 3 && !chosen; ++i) {
      driver->Keys("o");
      driver->WaitIdle();
      chosen = OptionTitle().find("尺子选择") != std::string::npos;
    }
    ASSERT_TRUE(chosen) << "O did not pick the ruler select tool: " << OptionTitle();
    DragOnPage(-1500, -1200, kB4Width + 1500, kB4Height + 1200);
    const PkShot selected = ShotWhen(2, "frames-selected", cut, false, 5000);
    driver->AltToMenuBar(main);
    driver->Keys("Right Right Right Right Right Right");
    driver->Keys("Down");
    driver->Keys("f");
    driver->Keys("f");
    const Window dialog = WaitDialog(10000, "格图层变换框线尺");
    if (!dialog) Screen(2, "no-panel-dialog");
    ASSERT_NE(dialog, 0u) << "Ruler > 框线尺 > 建立格图层 opened no dialog (are the frames selected?)";
    Shot(dialog, 2, "panel-layer-dialog");
    PointAtCaption(dialog);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(5000)) << "the panel layer dialog did not close";
    ShotWhen(2, "panel-layers-from-frames", selected, false, 10000);
    EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.panels.size() == 2u && h.frames == 2; }))
        << "the two frames made " << held.panels.size() << " panel layers, not 2 (" << held.frames << " frames)";
  }
  const PkShot framePanels = Shot(2, "frame-panels");
  ASSERT_TRUE(PickFrameTool(0, "格分割")) << "the panel tool was not picked: " << OptionTitle();
  // Each inside its frame (the paper's inner frame lies about 670 px in
  // from the sides, 830 from the top and bottom).
  DragOnPage(1090, 1250, 5080, 3980);
  const PkShot onePanel = ShotWhen(2, "panel-top", framePanels, false);
  DragOnPage(1090, 4680, 5080, 7410);
  ShotWhen(2, "panel-bottom", onePanel, false);
  EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.panels.size() == 4u; }))
      << "the saved page holds " << held.panels.size() << " panels, not 4";
  Screen(2, "screen-panels");

  // ---- 3. Pen strokes with pressure on a raster layer of their own, one
  // on a vector layer, part of one erased and the erasing undone; drawn at
  // 100 % about the page's middle, where page and screen pixels agree.
  const KxPoint middle = shown.CenterPoint();
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(0, "03-new-raster-layer.png"));
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  const PkShot at100 = Shot(3, "page-100");
  const KxRect area(middle.x - 250, middle.y - 150, middle.x + 250, middle.y + 240);
  driver->Xdotool("mousemove --window " + W() + " " + N(middle.x) + " " + N(middle.y));
  driver->Keys("p");
  // One stroke below the cut, one above it, in the two frames.
  // Each starts well inside its frame: a stroke that starts on a frame's
  // border follows the frame's ruler.
  Stroke("pressure.txt", middle.x - 270, middle.y - 20);
  Stroke("pressure.txt", middle.x - 270, middle.y - 360);
  const PkShot inked = Shot(3, "pen");
  Screen(3, "screen-pen");
  EXPECT_GT(inked.Dark(area.left, middle.y - 200, area.right, middle.y - 90),
            at100.Dark(area.left, middle.y - 200, area.right, middle.y - 90) + 100)
      << "the stroke above the cut shows no ink";
  EXPECT_GT(inked.Dark(area.left, area.top, area.right, area.bottom),
            at100.Dark(area.left, area.top, area.right, area.bottom) + 100)
      << "the pen stroke shows no ink";
  ASSERT_TRUE(SavedFits([](const PageHeld& h) { return h.Inked() > 100; }))
      << "the stroke is not in the saved page: " << held.Inked();
  driver->Keys("e");
  Stroke("eraser.txt", middle.x - 60, middle.y + 100);
  const PkShot erased = Shot(3, "eraser");
  EXPECT_LT(erased.Dark(area.left, area.top, area.right, area.bottom),
            inked.Dark(area.left, area.top, area.right, area.bottom))
      << "the eraser took nothing away; the inked rows of the top layer: " << held.inkRows << "; the layers:\n"
      << held.layout;
  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot unerased = ShotWhen(3, "eraser-undone", inked, true, 10000);
  EXPECT_EQ(unerased.Differing(inked, area.left, area.top, area.right, area.bottom), 0)
      << "Ctrl+Z did not bring back what the eraser took";
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(1, "03-new-vector-layer.png"));
  driver->Keys("p");
  Stroke("curve.txt", middle.x - 150, middle.y - 150);
  const PkShot vector = Shot(3, "vector-stroke");
  EXPECT_GT(vector.Differing(unerased, area.left, area.top, area.right, area.bottom), 20)
      << "the vector stroke does not show";
  EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.vectors == 1; })) << "no vector layer saved";

  // A curve ruler on a ruler layer of its own (the kind list's eighth entry),
  // drawn with the curve tool (U until the option palette names it): the
  // chord dragged, a click bends it. A pen stroke by hand near it on a new
  // raster layer lies on its curve, whatever the hand's wobble.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(7, "03-new-ruler-layer.png"));
  const KxPoint c(middle.x + 250, middle.y + 150);
  const KxPoint from(c.x - 150, c.y + 50), to(c.x + 150, c.y + 50), pull(c.x, c.y - 30);
  auto at = [](const KxPoint& p) { return N(p.x) + " " + N(p.y); };
  bool chosen = false;
  for (int i = 0; i < 7 && !chosen; ++i) {
    driver->Xdotool("mousemove --window " + W() + " " + at(c));
    driver->Keys("u");
    driver->WaitIdle();
    chosen = OptionTitle().find("曲线") != std::string::npos;
  }
  ASSERT_TRUE(chosen) << "U did not reach the curve tool";
  driver->Xdotool("mousemove --window " + W() + " " + at(from) + " mousedown 1");
  for (int step = 1; step <= 4; ++step) {
    driver->WaitIdle();
    driver->Xdotool("mousemove --window " + W() + " " + at(KxPoint(from.x + (to.x - from.x) * step / 4, from.y)));
  }
  driver->Xdotool("mouseup 1");
  driver->WaitIdle();
  driver->Xdotool("mousemove --window " + W() + " " + at(KxPoint(c.x, c.y + 20)));
  driver->WaitIdle();
  driver->Xdotool("mousemove --window " + W() + " " + at(pull) + " click 1");
  Shot(3, "curve-ruler");
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(0, "03-new-raster-layer-2.png"));
  // The ruler's curve in window pixels: the B-spline through the chord's ends
  // and the midpoints of each end and the pull point.
  std::unique_ptr<PKRulerObject> curve(CreateRulerObject(kRulerCurve));
  for (const KxPoint& p : {from, KxPoint((from.x + pull.x) / 2, (from.y + pull.y) / 2),
                           KxPoint((to.x + pull.x) / 2, (to.y + pull.y) / 2), to})
    curve->AddVertex(KxPointD(p.x, p.y));
  std::vector<KxPointD> onCurve;
  for (int span = 0; span < curve->GetVertexCount() - 2; ++span) {
    KxPointD q[3];
    curve->GetSpan(q, span);
    for (int k = 0; k < 400; ++k) onCurve.push_back(EvaluateQuadraticBSpline(q, k / 400.0));
  }
  auto distance = [&](double x, double y) {
    double best = 1e9;
    for (const KxPointD& p : onCurve) best = std::min(best, std::hypot(p.x - x, p.y - y));
    return best;
  };
  const std::string along = root + "/along-ruler.txt";
  {
    FILE* f = fopen(along.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "# time_ms x y pressure tiltX tiltY buttons\n");
    const size_t n = 100;
    for (size_t i = 0; i < n; ++i) {
      const KxPointD& p = onCurve[onCurve.size() / 10 + i * (onCurve.size() * 8 / 10) / n];
      fprintf(f, "%.1f %.2f %.2f 0.8000 0.0 0.0 1\n", i * 5.0, p.x - c.x, p.y + 8 * std::sin(i * 0.5) - c.y);
    }
    fclose(f);
  }
  driver->Xdotool("mousemove --window " + W() + " " + at(c));
  driver->Keys("p");
  const PkShot beforeRuled = Shot(3, "before-ruled-stroke");
  {
    int wx, wy, ww, wh;
    driver->Geometry(main, &wx, &wy, &ww, &wh);
    std::string why;
    EXPECT_TRUE(driver->Stroke(along, wx + c.x, wy + c.y, &why)) << why;
  }
  const PkShot ruled = Shot(3, "pen-along-ruler");
  int nearInk = 0, farInk = 0;
  for (int y = c.y - 80; y < std::min(ruled.height, c.y + 80); ++y)
    for (int x = c.x - 170; x < std::min(ruled.width, c.x + 170); ++x) {
      auto dark = [](uint32_t p) { return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128; };
      if (!dark(ruled.At(x, y)) || dark(beforeRuled.At(x, y))) continue;
      (distance(x, y) <= 7.5 ? nearInk : farInk) += 1;
    }
  EXPECT_GT(nearInk, 400) << "the pen left little ink along the ruler (03-pen-along-ruler.png)";
  EXPECT_LT(farInk, nearInk / 50 + 1) << "the pen's ink strays from the ruler: the hand's wobble shows";
  (void)bare;
  KillProgram();
}

// 4. Tones from the tone palette on page 1: a rectangle selection in the
// upper half gets the 60-line 30 % dot tone of the factory folder 网点
// dragged from the palette, a selection in the lower half the 5 cm linear
// gradation of the folder 渐变, chosen in the palette's folder tree. The
// saved page holds the two tone layers with those tones.
TEST_F(ManuscriptRoad, TonesDroppedFromThePaletteOnSelections) {
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  ASSERT_TRUE(OpenPageFromStory(1, &shown)) << "page 1 did not open from the story window";
  PlaceWindows();
  const PkShot blank = Shot(4, "page");
  ASSERT_TRUE(FindPage(blank, &shown));
  // The factory folders lie in a row of 75-pixel cells: 渐变, 网点, 形状, 杂色.
  const Window tone = TonePaletteOnDots(4);
  ASSERT_NE(tone, 0u);

  // Selects a page rectangle with the rectangle selection tool (M), drags
  // the list's tone at (column, row) onto it and drops the selection.
  auto toneOnto = [&](const KxRect& r, int column, int row, const char* name) {
    ToneOnto(tone, r, column, row, name, 4);
  };
  const int w = shown.Width(), h = shown.Height();
  toneOnto(KxRect(shown.left + w / 8, shown.top + h / 10, shown.right - w / 8, shown.top + h * 4 / 10), 2, 2,
           "dot-tone");
  // The folder 渐变 from the tree (the first folder under 默认, opened now).
  const POINT tree = At(tone, kTreeX, kTreeFirstY);
  driver->Xdotool("mousemove " + N(tree.x) + " " + N(tree.y) + " click 1");
  driver->WaitIdle();
  Shot(tone, 4, "gradation-folder");
  toneOnto(KxRect(shown.left + w / 8, shown.top + h * 6 / 10, shown.right - w / 8, shown.top + h * 9 / 10), 2, 0,
           "gradation");
  EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.tones.size() == 2u; }))
      << "the saved page holds " << held.tones.size() << " tone layers, not 2:\n" << held.layout;
  if (held.tones.size() == 2u) {
    EXPECT_EQ(held.tones[0].kind, 1);
    EXPECT_EQ(held.tones[0].linesPerInch, 60.0);
    EXPECT_EQ(held.tones[0].density, 30);
    EXPECT_EQ(held.tones[1].kind, 2);
  }
  std::fprintf(stderr, "%s", held.layout.c_str());
  Screen(4, "screen-tones");
  KillProgram();
}

// 4, its last part. The 60-line dot tone dropped on a selection of page 1
// across its middle; the tone layer chosen in the layer palette, its tone
// tab (the tone designer) on the property palette, the line count typed
// there as 85 and kept with Enter. At 100 % the page shows the finer screen
// at once (twice the dots in the same place: (85 / 60)^2), and the saved page
// holds the tone with its new line count and its old density.
TEST_F(ManuscriptRoad, AToneChangedInThePropertyPalettesDesigner) {
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  BaseUnits();
  ASSERT_TRUE(OpenPageFromStory(1, &shown)) << "page 1 did not open from the story window";
  PlaceWindows();
  ASSERT_TRUE(FindPage(Shot(40, "page"), &shown));
  const Window tone = TonePaletteOnDots(40);
  ASSERT_NE(tone, 0u);
  const int w = shown.Width(), h = shown.Height();
  ASSERT_NO_FATAL_FAILURE(ToneOnto(
      tone, KxRect(shown.left + w / 8, shown.top + h * 3 / 10, shown.right - w / 8, shown.top + h * 7 / 10), 2, 2,
      "dot-tone", 40));
  EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.tones.size() == 1u; })) << held.layout;
  // Hidden again (F6), the tone palette leaves the palettes their places.
  PointAtMain();
  driver->Keys("F6");
  // At 100 %, about the middle of the page, inside the tone.
  const KxPoint middle = shown.CenterPoint();
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  const KxRect area(middle.x - 120, middle.y - 120, middle.x + 120, middle.y + 120);
  const PkShot sixty = Shot(41, "tone-at-100");
  const int before = Dots(sixty, area);
  // 60 lines at 600 dpi: a dot in every 10 x 10 pixels, less those cut by
  // the area's edge.
  EXPECT_GT(before, 240 * 240 / 100 * 6 / 10) << "41-tone-at-100.png shows no 60-line dots";
  EXPECT_LT(before, 240 * 240 / 100 * 12 / 10) << "41-tone-at-100.png shows no 60-line dots";

  Window property = TopLayerChosen(42);
  ASSERT_NE(property, 0u);
  Shot(property, 42, "tone-layer-page");
  property = ToneDesignerTab(property, 43);
  ASSERT_NE(property, 0u);
  DesignerLineCount(property, "85");
  Shot(property, 44, "lines-85");
  PaletteOk(property);
  const PkShot finer = ShotWhen(44, "finer", sixty, false, 10000);
  const int after = Dots(finer, area);
  EXPECT_NEAR(double(after) / std::max(before, 1), (85.0 * 85.0) / (60.0 * 60.0), 0.3)
      << before << " dots before, " << after << " after (41-tone-at-100.png, 44-finer.png)";
  Screen(44, "screen");
  EXPECT_TRUE(SavedFits([](const PageHeld& h) { return h.tones.size() == 1u && h.tones[0].linesPerInch == 85.0; }))
      << "the saved tone has " << (held.tones.empty() ? 0.0 : held.tones[0].linesPerInch) << " lines:\n"
      << held.layout;
  if (held.tones.size() == 1u) {
    EXPECT_EQ(held.tones[0].kind, 1);
    EXPECT_EQ(held.tones[0].density, 30);
  }
  KillProgram();
}

// 5. Text on page 3: an oval drawn on a ruler layer and registered as a
// balloon material; a vertical dialogue made with the text tool, a reading
// over its last two characters given in the ruby dialog, put into a balloon
// of the oval on the balloon page, whose tail's point is dragged out of the
// frame; a horizontal caption below. Each shows on the page; the saved page
// holds the balloon with its tail and the two texts as made, and drawn
// headless, at 100 % and reduced, it shows the same pixels as the program.
TEST_F(ManuscriptRoad, VerticalDialogueWithRubyInATailedBalloonAndAHorizontalCaption) {
  // The road's own oval is the first balloon material (no factory balloons).
  driver->SetProgram(ProgramWithoutFactoryMaterials());
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  BaseUnits();
  page1 = pages.at(2);
  ASSERT_TRUE(OpenPageFromStory(3, &shown)) << "page 3 did not open from the story window";
  PlaceWindows();
  const PkShot blank = Shot(50, "page");
  ASSERT_TRUE(FindPage(blank, &shown));
  // The whole paper (the largest white part lies inside the inner frame).
  shown = PageOutline(blank, shown);
  ASSERT_NEAR(double(shown.Height()) / shown.Width(), double(kB4Height) / kB4Width, 0.05);
  // The oval about the page's middle (page pixels).
  PkShot cut;
  ASSERT_NO_FATAL_FAILURE(
      OvalRegisteredAsBalloon(KxPoint(2300, 3300), KxPoint(3800, 4900), KxPoint(1500, 7000), 51, blank, &cut));
  // The dialogue in it, its balloon page, the tail.
  PkShot typed, preview;
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(
      TextOnItsBalloonPage(3150, 3950, 60, "描漫画", "まんが", cut, page1, 1, &typed, &preview, &property));
  KxRect frameBox;
  ASSERT_NO_FATAL_FAILURE(TailDraggedOutOfTheFrame(property, preview, 66, &frameBox));
  PaletteOk(property);
  const PkShot balloon = ShotWhen(68, "balloon", typed, false, 5000);
  // The tail's ink: left of and below the frame's box, where the page was blank.
  const KxRect tailArea(frameBox.left - 28, frameBox.bottom + 3, frameBox.left - 3, frameBox.bottom + 24);
  EXPECT_EQ(typed.Dark(tailArea.left, tailArea.top, tailArea.right, tailArea.bottom), 0);
  EXPECT_GT(balloon.Dark(tailArea.left, tailArea.top, tailArea.right, tailArea.bottom), 10)
      << "the tail shows no ink outside the frame (68-balloon.png)";

  // The caption, horizontal, lower left of the balloon.
  const KxPoint at(900, 5600);
  property = NewTextAt(at.x, at.y, 70);
  ASSERT_NE(property, 0u);
  SetHorizontal(property);
  TypeText(property, "第二天早上");
  ClickOk(property);
  const PkShot captioned = ShotWhen(71, "caption", balloon, false, 5000);
  {
    int cx = 0, cy = 0;
    PageToScreen(at.x, at.y, &cx, &cy);
    const PkBox m = Box(main);
    const KxRect around(cx - m.left - 10, cy - m.top - 20, cx - m.left + 60, cy - m.top + 20);
    EXPECT_EQ(SameInk(captioned, around, balloon, around), 0) << "the caption does not show (71-caption.png)";
    // Elsewhere the same ink (the current layer's coloured marks aside).
    const KxRect above(shown.left, shown.top, shown.right, around.top);
    EXPECT_EQ(SameInk(captioned, above, balloon, above), 1) << "the caption changed the page above it (71-caption.png)";
  }
  Screen(71, "screen");

  // At 100 % about the page's middle: the dialogue's characters with their
  // reading, large.
  const KxRect view = ViewAround(captioned, shown);
  PointAtMain();
  driver->Keys("ctrl+alt+0");

  // Saved: the caption, and the balloon with its tail holding the dialogue
  // with its reading.
  driver->WaitIdle();
  PointAtMain();
  driver->Keys("ctrl+s");
  std::vector<SavedBalloon> balloons;
  const std::vector<SavedText> caption{SavedText{"第二天早上", false, {}}};
  EXPECT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        texts = SavedTexts(page1);
        balloons = SavedBalloons(page1);
        return texts == caption && balloons.size() == 1u;
      },
      pktest::kWaitMs))
      << texts.size() << " text layers (the first: " << (texts.empty() ? "" : texts[0].text) << ") and "
      << balloons.size() << " balloons saved in " << page1 << ", beside:\n"
      << FolderListing(page1);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, "描漫画");
  EXPECT_TRUE(balloons[0].vertical);
  EXPECT_EQ(balloons[0].rubies, std::vector<std::string>{"まんが"});
  EXPECT_EQ(balloons[0].tails, 1);
  const PkShot saved = Shot(72, "saved-100");
  EXPECT_GT(saved.Dark(view.left, view.top, view.right, view.bottom), 300)
      << "the dialogue does not show at 100 % (72-saved-100.png)";

  // Closed (the page keeps its view) and drawn headless in a view of the
  // same size.
  ClosePage();
  std::string why;
  const PkShot rendered = pkroad::HeadlessView(page1, view.Width(), view.Height(), &why);
  ASSERT_FALSE(rendered.Empty()) << why;
  EXPECT_TRUE(rendered.SavePng(shots + "/72-headless.png"));
  // The same pixels as the program showed.
  const auto differingFrom = [](const PkShot& headless, const PkShot& program, const KxRect& in) {
    int differing = 0;
    for (int y = 0; y < headless.height; ++y)
      for (int x = 0; x < headless.width; ++x) differing += headless.At(x, y) != program.At(in.left + x, in.top + y);
    return differing;
  };
  EXPECT_EQ(differingFrom(rendered, saved, view), 0)
      << "drawn headless the page differs from the program's view (72-saved-100.png, 72-headless.png)";

  // Opened again, and farther (Window > 缩小显示, three times): the
  // balloon with its tail, the dialogue with its reading, the caption.
  ASSERT_TRUE(OpenPageFromStory(3, &shown)) << "page 3 did not open again";
  for (int i = 0; i < 3; ++i) {
    driver->AltToMenuBar(main);
    driver->Keys("w");
    driver->WaitShown("POPUP_MENU", nullptr, 3000);
    driver->WaitIdle();
    driver->Keys("o");
    driver->WaitIdle();
  }
  const PkShot farther = Shot(73, "reopened-farther");
  // The whole page (Ctrl+0), reduced: closed and opened again, the program
  // shows the very view it was left with, pixel for pixel; drawn headless
  // from the view the page kept, it shows the same pixels.
  PointAtMain();
  driver->Keys("ctrl+0");
  ShotWhen(74, "fit", farther, false, 5000);
  driver->WaitIdle();
  const PkShot fit = Shot(74, "fit");
  KxRect fitPage;
  ASSERT_TRUE(FindPage(fit, &fitPage));
  // The page fills the view's height: the view's top and bottom are where
  // the background beside the page ends.
  const KxRect paper = PageOutline(fit, fitPage);
  KxRect fitView = ViewAround(fit, paper);
  {
    const int x = paper.left - 3, background = int(fit.At(x, paper.CenterPoint().y));
    fitView.top = fitView.bottom = paper.CenterPoint().y;
    while (fitView.top > 0 && int(fit.At(x, fitView.top - 1)) == background) --fitView.top;
    while (fitView.bottom < fit.height && int(fit.At(x, fitView.bottom)) == background) ++fitView.bottom;
  }
  ClosePage();
  const PkShot reduced = pkroad::HeadlessView(page1, fitView.Width(), fitView.Height(), &why);
  ASSERT_FALSE(reduced.Empty()) << why;
  EXPECT_TRUE(reduced.SavePng(shots + "/74-headless.png"));
  EXPECT_EQ(differingFrom(reduced, fit, fitView), 0)
      << "reduced and drawn headless the page differs from the program's view before the close (74-fit.png, "
         "74-headless.png)";
  ASSERT_TRUE(OpenPageFromStory(3, &shown)) << "page 3 did not open a third time";
  int differing = -1;
  driver->WaitFor(
      [&] {
        differing = Shot(75, "reopened-fit").Differing(fit, fitView.left, fitView.top, fitView.right, fitView.bottom);
        return differing == 0;
      },
      15000);
  EXPECT_EQ(differing, 0) << "opened again the page shows another view than the one it was closed with "
                             "(75-reopened-fit.png, 74-fit.png)";
  KillProgram();
}

// 6. Effect lines on page 2: a face drawn with the pen in the upper half,
// concentration lines around it (Filter > 描画 > 集中线) inside a selection
// of the upper half, stream lines (描画 > 流线) inside one of the lower half,
// each kept by the property palette's OK. Each stays inside its selection,
// and the saved page holds the lines in both halves.
TEST_F(ManuscriptRoad, ConcentrationAndStreamLinesInTheirSelections) {
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  page1 = pages.at(1);
  ASSERT_TRUE(OpenPageFromStory(2, &shown)) << "page 2 did not open from the story window";
  PlaceWindows();
  const PkShot blank = Shot(6, "page");
  ASSERT_TRUE(FindPage(blank, &shown));
  const int w = shown.Width(), h = shown.Height();
  const KxRect upper(shown.left + w / 8, shown.top + h / 10, shown.right - w / 8, shown.top + h * 45 / 100);
  const KxRect lower(shown.left + w / 8, shown.top + h * 55 / 100, shown.right - w / 8, shown.top + h * 9 / 10);
  // The face: a small hook in the middle of the upper selection.
  PointAtMain();
  driver->Keys("p");
  Stroke("hook.txt", upper.CenterPoint().x - 80, upper.CenterPoint().y - 75);  // x 60..100, y 30..120 of its origin
  const PkShot face = Shot(6, "face");
  auto selectRectangle = [&](const KxRect& r) { SelectRectangle(r); };
  // Runs a 描画 filter by its letter, drags the lines' centre (the handle
  // the page shows at its middle) to `centre`, keeps the lines with the
  // palette's OK and drops the selection; the page's picture after.
  // `enough`: the changed pixels that show the preview at this zoom (the
  // wait for it ends there instead of running out).
  auto lines = [&](const char* letter, const char* name, const PkShot& before, const KxPoint& centre, int enough) {
    ChooseFilter("d", letter);
    ShotWhen(6, (std::string(name) + "-preview").c_str(), before, false, 20000, enough);
    const PkBox m = Box(main);
    Drag(m.left + shown.CenterPoint().x, m.top + shown.CenterPoint().y, m.left + centre.x, m.top + centre.y, 10);
    driver->WaitIdle();
    Shot(6, (std::string(name) + "-centred").c_str());
    const Window property = driver->WaitShown("UTILITY", "图层属性", pktest::kWaitMs);
    EXPECT_NE(property, 0u) << "the property palette is not shown";
    if (property) Screen(6, (std::string(name) + "-page").c_str());
    PointAtMain();
    driver->Keys("Return");
    driver->WaitIdle();
    PointAtMain();
    driver->Keys("ctrl+d");
    // Kept: the page once the program has taken the OK and the dropped
    // selection and its picture holds still (the selection's moving outline
    // is gone; one left over would fail the checks outside the selection).
    driver->WaitIdle();
    return Shot(6, (std::string(name) + "-kept").c_str());
  };
  auto changed = [](const PkShot& a, const PkShot& b, const KxRect& r) {
    return a.Differing(b, r.left, r.top, r.right, r.bottom);
  };
  ASSERT_NO_FATAL_FAILURE(selectRectangle(upper));
  const PkShot concentrated = lines("c", "concentration", face, upper.CenterPoint(), 300);
  EXPECT_GT(changed(concentrated, face, upper), 300) << "no concentration lines in the upper selection";
  EXPECT_EQ(changed(concentrated, face, KxRect(lower.left, lower.top + 3, lower.right, lower.bottom)), 0)
      << "the concentration lines reach outside their selection";
  ASSERT_NO_FATAL_FAILURE(selectRectangle(lower));
  const PkShot streamed = lines("s", "stream", concentrated, lower.CenterPoint(), 30);
  // The stream lines' bundle is small at this zoom (a few dozen pixels).
  EXPECT_GT(changed(streamed, concentrated, lower), 30) << "no stream lines in the lower selection";
  EXPECT_EQ(changed(streamed, concentrated, KxRect(upper.left, upper.top, upper.right, upper.bottom - 3)), 0)
      << "the stream lines reach outside their selection";
  Screen(6, "screen-lines");
  // Saved: ink in the upper half (face and concentration lines) and in the
  // lower half (stream lines) of the drawing layer.
  auto inkIn = [](const PageHeld& h, int from, int to) {
    int n = 0;
    for (size_t at = 0; at < h.inkRows.size();) {
      int a = 0, b = 0;
      if (sscanf(h.inkRows.c_str() + at, "%d-%d", &a, &b) == 2 && b > from && a < to) n += std::min(b, to) - std::max(a, from);
      const size_t space = h.inkRows.find(' ', at);
      if (space == std::string::npos) break;
      at = space + 1;
    }
    return n;
  };
  EXPECT_TRUE(SavedFits([&](const PageHeld& h) {
    return inkIn(h, 0, kB4Height / 2) > 100 && inkIn(h, kB4Height / 2, kB4Height) > 20;
  })) << "the saved page lacks the lines: inked rows " << held.inkRows << ", inked " << held.Inked() << " in the layers\n"
       << held.layout;
  KillProgram();
}

// 7. A background on page 3: a new 3D layer (File > Import 3DRX) takes a
// box model through its 3D page's import button, the camera is turned by a
// drag on the page, and the render page's OK with vector outlines renders
// the scene into a group of a line layer and tone layers in the 3D layer's
// place. The page shows the lines and tones; the saved page holds the group
// with its scene, one vector line layer and tone layers with pixels; drawn
// headless the saved page shows what the program showed.
TEST_F(ManuscriptRoad, ABackgroundFromAModelRenderedIntoLineAndToneLayers) {
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  BaseUnits();
  WriteModel();  // docs/box.obj, the only file there
  ASSERT_TRUE(OpenPageFromStory(3, &shown)) << "page 3 did not open from the story window";
  PlaceWindows();
  // The page view's area: the blank page fills it at 100 %. The model is
  // placed with the whole page in view.
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  KxRect view;
  ASSERT_TRUE(FindPage(Shot(70, "page-100"), &view));
  driver->Keys("ctrl+0");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] { return FindPage(driver->Settled(main), &shown) && shown.Width() < view.Width() / 2; }, 10000));
  ASSERT_TRUE(FindPage(Shot(70, "page"), &shown));
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(71, &property));
  const PkShot empty = Shot(73, "empty-scene");
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "End", 74));
  const PkShot model = Shot(76, "model");
  EXPECT_GT(model.Differing(empty, shown.left, shown.top, shown.right, shown.bottom), 300)
      << "the model does not show on the page (76-model.png)";
  const PkBox m = Box(main);
  const int cx = m.left + shown.CenterPoint().x, cy = m.top + shown.CenterPoint().y;
  Drag(cx - 120, cy + 150, cx + 40, cy + 150, 12);
  driver->WaitIdle();
  const PkShot turned = Shot(77, "turned");
  bool changed = false;
  const PkShot rendered = RenderLinesAndTones(property, 77, turned, shown, &changed);
  ASSERT_TRUE(changed) << "OK left the page as the 3D view showed it (79-rendered.png)";
  // At this zoom the tones show as their grey, the lines hardly.
  int grey = 0;
  for (int y = shown.top; y < shown.bottom; ++y)
    for (int x = shown.left; x < shown.right; ++x) {
      const uint32_t p = rendered.At(x, y) & 0xFFFFFF;
      grey += (p >> 16) == (p & 0xFF) && (p & 0xFF) < 0xF0;
    }
  EXPECT_GT(grey, shown.Width() * shown.Height() / 20) << "the render left no tones on the page (79-rendered.png)";
  if (const Window layerPalette = driver->WaitShown("UTILITY", kLayerTitle, 5000))
    Shot(layerPalette, 79, "layer-palette");
  Screen(79, "screen");
  // At 100 % the page's middle, inside the box's face: the tone's dots.
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  const PkShot actual = ShotWhen(79, "rendered-100", rendered, false);
  EXPECT_GT(DarkPixels(actual, view), view.Width() * view.Height() / 10)
      << "no tone dots at 100 % (79-rendered-100.png)";
  // Window > 缩小显示 twice, then the wheel down the page until the box's lower edge is in
  // view: a black line across the view (the tone's dots stay apart).
  PkShot zoomedOut = actual;
  for (int i = 0; i < 2; ++i) {
    driver->AltToMenuBar(main);
    driver->Keys("w");
    driver->Keys("o");
    zoomedOut = ShotWhen(79, "rendered-zoomed-out", zoomedOut, false);
  }
  for (int i = 0; i < 16 && pkroad::WidestDarkShape(zoomedOut, view) <= view.Width() / 4; ++i) {
    driver->Xdotool("mousemove --window " + W() + " " + N((view.left + view.right) / 2) + " " +
                    N((view.top + view.bottom) / 2) + " click 5");
    zoomedOut = ShotWhen(79, "rendered-zoomed-out", zoomedOut, false, 20000, 100);
  }
  EXPECT_GT(pkroad::WidestDarkShape(zoomedOut, view), view.Width() / 4)
      << "no outline of the box (79-rendered-zoomed-out.png)";

  ASSERT_NO_FATAL_FAILURE(Save(pages.at(2)));
  const PkShot saved = Shot(79, "saved");
  std::string why;
  const std::vector<pkroad::ThreeDGroup> groups = pkroad::SavedThreeDGroups(pages.at(2), &why);
  ASSERT_EQ(groups.size(), 1u) << why;
  EXPECT_GT(groups[0].sceneBytes, 0u) << "the group keeps no scene";
  int lines = 0, tones = 0, tonePictures = 0;
  for (size_t i = 0; i < groups[0].kinds.size(); ++i) {
    lines += groups[0].kinds[i] == kLayerVector;
    tones += groups[0].kinds[i] == kLayerTone;
    tonePictures += groups[0].kinds[i] == kLayerTone && groups[0].pictures[i] != 0;
  }
  EXPECT_EQ(lines, 1) << "not one line layer in the group";
  EXPECT_GE(tones, 1) << "no tone layer in the group";
  EXPECT_EQ(tonePictures, tones) << "a tone layer of the render holds no pixels";
  // The view's place goes into the page folder as the page closes.
  ClosePage();
  Exit();
  EXPECT_EQ(pkroad::DifferingFromHeadless(pages.at(2), saved, view, shots + "/79-headless.png", &why), 0)
      << "the saved page drawn headless differs from the view (79-headless.png, 79-saved.png) " << why;
}

// 8. A scanned sheet on page 4, from the second of two scanners: SANE's test
// backend shows two devices, the second chosen in File > Import > Choose
// TWAIN device with Down and Return, the chooser opened again and left with
// Escape (nothing changes, nothing is said); SANE's test backend, which
// logs each device it opens, opens the second for the scan. Its grey
// pattern (File > Import > TWAIN, brought in as it is, as a grey layer); the levels
// dialog's black handle, moved to 60 % of its strip, stretches the greys:
// the saved layer's new greys follow the old ones in order, the lightest
// stays white, the darkest black, the pattern's middle grey comes out
// darker, and the view (which shows the grey layer in black and white at its
// threshold) changes where light greys become dark. Filter > Special > 2DRX
// converts the layer into a group of a line layer and tone layers, placed
// by Return over the page; the saved page holds it, and drawn headless the
// page shows what the program showed.
TEST_F(ManuscriptRoad, AScannedGreyLayerLevelledAndConvertedIntoLineAndToneLayers) {
  pktest::SaneTestDevice scanner(
      {{"test-picture", "\"Color pattern\""}, {"mode", "\"Gray\""}, {"resolution", "100"}, {"br_x", "120"},
       {"br_y", "80"}},
      2);
  // The test backend writes the device it opens to the program's standard error.
  pktest::ScopedEnv saneLog("SANE_DEBUG_TEST", "2");
  const std::string errors = root + "/program-errors.txt";
  driver->SetErrorFile(errors);
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  driver->SetErrorFile("");
  auto opened = [&] {
    std::ifstream in(errors);
    std::string line, devices;
    while (std::getline(in, line))
      if (const size_t at = line.find("sane_open: devicename = "); at != std::string::npos)
        devices += line.substr(at + 24, line.find(',', at) - at - 24) + " ";
    return devices;
  };
  ASSERT_NO_FATAL_FAILURE(ChooseScannerByKeys(80, "chooser", {"test:0", "test:1"}, {"Down", "Return"}));
  ASSERT_NO_FATAL_FAILURE(ChooseScannerByKeys(80, "chooser-again", {"test:0", "test:1"}, {"Up", "Escape"}));
  EXPECT_EQ(opened(), "") << "choosing a source opened a device";
  ASSERT_TRUE(OpenPageFromStory(4, &shown)) << "page 4 did not open from the story window";
  PlaceWindows();
  // At 100 % the blank page fills the view; the sheet, placed about the
  // page's middle, will fill it too and show its pixels as they are.
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  driver->WaitIdle();
  const PkShot blank = Shot(80, "page-100");
  ASSERT_TRUE(FindPage(blank, &shown));
  const KxRect view = shown;
  const std::string page = pages.at(3);

  const PkShot scanned = ScanOntoPage(81, blank);
  EXPECT_EQ(opened(), "\"1\" ") << "the scan did not come from the second scanner (test:1), the one chosen";
  EXPECT_GT(scanned.Differing(blank, view.left, view.top, view.right, view.bottom), view.Width() * view.Height() / 4)
      << "the scanned sheet does not fill the view (81-scanned.png)";
  ASSERT_NO_FATAL_FAILURE(Save(page));
  std::vector<pkroad::SavedLayerSeen> layers;
  std::vector<uint8_t> grey, levelled;
  std::string why;
  ASSERT_TRUE(pkroad::ReadLayers(page, &layers, &grey, &why)) << why;
  ASSERT_FALSE(grey.empty()) << "the current layer is not the scanned grey layer:\n" << pkroad::Describe(layers);
  std::fprintf(stderr, "scanned:\n%s", pkroad::Describe(layers).c_str());

  const PkShot kept = LevelsByHandles(82, scanned);
  EXPECT_GT(kept.Differing(scanned, view.left, view.top, view.right, view.bottom), view.Width() * view.Height() / 10)
      << "the levels changed little on the page (82-levels-kept.png)";
  ASSERT_NO_FATAL_FAILURE(Save(page));
  ASSERT_TRUE(pkroad::ReadLayers(page, &layers, &levelled, &why)) << why;
  ASSERT_EQ(levelled.size(), grey.size()) << "the levelled layer is not the scanned one:\n" << pkroad::Describe(layers);
  {
    // Levels map each grey to one new grey, in the same order.
    std::vector<int> to(256, -1);
    int conflicts = 0, changedPixels = 0, sheet = 0;  // sheet: the pixels with ink
    for (size_t i = 0; i < grey.size(); ++i) {
      int& t = to[grey[i]];
      if (t >= 0 && t != levelled[i]) ++conflicts;
      t = levelled[i];
      sheet += grey[i] != 0;
      changedPixels += levelled[i] != grey[i];
    }
    EXPECT_EQ(conflicts, 0) << "one grey became several";
    EXPECT_GT(changedPixels, sheet / 2) << "the levels changed few of the sheet's pixels";
    int lowest = -1, highest = -1, last = -1, common = 1;
    std::vector<int> counts(256, 0);
    for (uint8_t v : grey) ++counts[v];
    for (int v = 0; v < 256; ++v) {
      if (to[v] < 0) continue;
      if (lowest < 0) lowest = v;
      highest = v;
      EXPECT_GE(to[v], last) << "grey " << v << " came out lighter than a lighter one";
      last = std::max(last, to[v]);
      if (v > 0 && v < 255 && counts[v] > counts[common]) common = v;
    }
    std::string map;
    for (int v = 0; v < 256; ++v)
      if (to[v] >= 0) map += std::to_string(v) + ">" + std::to_string(to[v]) + " ";
    std::fprintf(stderr, "levels: %s\n", map.c_str());
    ASSERT_GE(lowest, 0);
    EXPECT_EQ(to[lowest], 0) << "the lightest grey did not stay white";
    EXPECT_EQ(to[highest], 255) << "the darkest grey did not stay black";
    EXPECT_GT(to[common], common) << "the most common (middle) grey " << common << " is not darker";
  }

  ChooseFilter("s", "2");
  const PkShot floating = ShotWhen(83, "floating", kept, false);
  const PkShot converted = PlaceByReturn(84, "converted", floating, "图像的2DRX导入");
  Screen(84, "screen");
  ASSERT_NO_FATAL_FAILURE(Save(page));
  const PkShot saved = Shot(85, "saved");
  ASSERT_TRUE(pkroad::ReadLayers(page, &layers, nullptr, &why)) << why;
  std::fprintf(stderr, "converted:\n%s", pkroad::Describe(layers).c_str());
  int groups = 0, lineLayers = 0, toneLayers = 0, inkedTones = 0;
  for (const pkroad::SavedLayerSeen& l : layers) {
    groups += l.kind == kLayerGroup;
    if (l.depth == 0) continue;
    lineLayers += l.name == pkUtf8ToAnsi("2DRX轮廓线图像") && l.inked > 0;
    toneLayers += l.kind == kLayerTone;
    inkedTones += l.kind == kLayerTone && l.inked > 0;
  }
  EXPECT_EQ(groups, 1) << pkroad::Describe(layers);
  EXPECT_EQ(lineLayers, 1) << "no inked line layer in the group:\n" << pkroad::Describe(layers);
  EXPECT_GE(toneLayers, 1) << "no tone layer in the group:\n" << pkroad::Describe(layers);
  EXPECT_EQ(inkedTones, toneLayers) << "a tone layer of the conversion is empty:\n" << pkroad::Describe(layers);
  ClosePage();
  Exit();

  EXPECT_EQ(pkroad::DifferingFromHeadless(page, saved, view, shots + "/85-headless.png", &why), 0)
      << "the saved page drawn headless differs from the view (85-headless.png, 85-saved.png) " << why;
}

// 9. Every page of the story drawn on and saved, the program ended through
// File > Exit and started again on the story: every page reopened from the
// story window shows what the program showed before its save, and the saved
// page drawn headless in this process is the same pixels.
TEST_F(ManuscriptRoad, EveryPageSavedAndReopenedShowsTheSamePixels) {
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  const int count = int(pages.size());
  std::vector<PkShot> before(count);
  std::vector<KxRect> was(count);
  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE("page " + N(n));
    ASSERT_TRUE(OpenPageFromStory(n, &shown)) << "page " << n << " did not open from the story window";
    if (n == 1) PlaceWindows();
    // At 100 %, about the middle of the page: a pressure stroke, lower on
    // each page.
    PointAtMain();
    driver->Keys("ctrl+alt+0");
    const PkShot opened = Shot(9, ("page-" + N(n) + "-opened").c_str());
    ASSERT_TRUE(FindPage(opened, &shown));
    const KxPoint at(shown.CenterPoint().x - 270, shown.CenterPoint().y - 300 + 40 * n);
    driver->Xdotool("mousemove --window " + W() + " " + N(at.x + 200) + " " + N(at.y + 200));
    driver->Keys("p");
    Stroke("pressure.txt", at.x, at.y);
    ASSERT_NO_FATAL_FAILURE(Save(pages[size_t(n - 1)]));
    before[size_t(n - 1)] = Shot(9, ("page-" + N(n) + "-saved").c_str());
    ASSERT_TRUE(FindPage(before[size_t(n - 1)], &was[size_t(n - 1)]));
    EXPECT_GT(before[size_t(n - 1)].Differing(opened, shown.left, shown.top, shown.right, shown.bottom), 50)
        << "the stroke does not show on page " << n;
    ClosePage();
  }
  Exit();

  ASSERT_TRUE(StartProgram({story})) << "the program did not start again on the story";
  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE("page " + N(n));
    ASSERT_TRUE(OpenPageFromStory(n, &shown)) << "page " << n << " did not open again";
    KxSize overlap;
    EXPECT_EQ(DifferingOnceSettled(before[size_t(n - 1)], 9, ("page-" + N(n) + "-reopened").c_str(), &overlap), 0)
        << "reopened page " << n << " shows other pixels than before its save";
    EXPECT_GT(overlap.cx * overlap.cy, was[size_t(n - 1)].Width() * was[size_t(n - 1)].Height() * 9 / 10);
    ClosePage();
  }
  Exit();

  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE("page " + N(n));
    const KxRect& r = was[size_t(n - 1)];
    std::string why;
    const PkShot rendered = pkroad::HeadlessView(pages[size_t(n - 1)], r.Width(), r.Height(), &why);
    ASSERT_FALSE(rendered.Empty()) << why;
    EXPECT_TRUE(rendered.SavePng(shots + "/09-page-" + N(n) + "-headless.png"));
    int differing = 0;
    for (int y = 0; y < rendered.height; ++y)
      for (int x = 0; x < rendered.width; ++x)
        differing += rendered.At(x, y) != before[size_t(n - 1)].At(r.left + x, r.top + y);
    EXPECT_EQ(differing, 0) << "page " << n << " drawn headless differs from the view before its save";
  }
}

// 10. Page 1 with a pen stroke and the 60-line 30 % dot tone dropped on a
// selection, exported through File > Export as a layered Photoshop file and
// as PNG, then the story printed on the "PDF file" printer. psd-tools reads
// the page's layers by name, each with its own ink; the PNG holds the page's
// render at the export's resolution, pixel for pixel; each printed sheet, as
// pdftoppm draws it at the print's resolution, holds the render of its page
// at that resolution; and the tone on the printed sheet keeps its line
// count: its strongest frequency is the tone's, with no beat below it.
TEST_F(ManuscriptRoad, ExportedAndPrintedTheInkAndToneAreThePagesAndTheToneKeepsItsLines) {
  for (const char* tool : {"pdftoppm", "pdfinfo"})
    if (!pktest::HaveTool(tool)) GTEST_SKIP() << "needs " << tool;
  if (pktest::RunTool("/usr/bin/python3 -c 'import numpy, PIL, psd_tools'") != 0)
    GTEST_SKIP() << "needs numpy, PIL and psd-tools";
  const std::string printed = root + "/printed.pdf";
  setenv("PK_PRINT_FILE", printed.c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("PK_PRINT_FILE"); }
  } unset;
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  page1 = pages.at(0);
  ASSERT_TRUE(OpenPageFromStory(1, &shown)) << "page 1 did not open from the story window";
  PlaceWindows();
  const PkShot blank = Shot(10, "page");
  ASSERT_TRUE(FindPage(blank, &shown));
  const int w = shown.Width(), h = shown.Height();
  // The tone: 网点 60L 30% dragged from the palette onto a selection of the
  // upper half.
  const Window tone = TonePaletteOnDots(10);
  ASSERT_NE(tone, 0u);
  const KxRect r(shown.left + w / 8, shown.top + h / 10, shown.right - w / 8, shown.top + h * 4 / 10);
  ASSERT_NO_FATAL_FAILURE(ToneOnto(tone, r, 2, 2, "tone", 10));
  // Ink: a pressure stroke on a new drawing layer (the tone's layer is the
  // current one now), at 100 % about the middle of the page, below the tone.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(0, "10-new-raster-layer.png"));
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  const PkShot whole = Shot(10, "at-100");
  ASSERT_TRUE(FindPage(whole, &shown));
  const KxPoint at(shown.CenterPoint().x - 270, shown.CenterPoint().y - 200);
  driver->Xdotool("mousemove --window " + W() + " " + N(at.x + 200) + " " + N(at.y + 200));
  driver->Keys("p");
  Stroke("pressure.txt", at.x, at.y);
  const PkShot inked = Shot(10, "inked");
  EXPECT_GT(inked.Differing(whole, shown.left, shown.top, shown.right, shown.bottom), 50) << "the stroke does not show";
  ASSERT_TRUE(SavedFits([](const PageHeld& h) { return h.tones.size() == 1u && h.Inked() > 0; }))
      << "the saved page holds " << held.tones.size() << " tone layers and " << held.Inked() << " inked pixels:\n"
      << held.layout;
  EXPECT_EQ(held.tones[0].kind, 1);
  EXPECT_EQ(held.tones[0].linesPerInch, 60.0);
  EXPECT_EQ(held.tones[0].density, 30);
  Screen(10, "screen-toned");

  // The page's layers with pixels of their own (drawing and tone), bottom
  // first, and the tone's rectangle on the page.
  std::vector<std::string> names;
  std::string toneName;
  KxRect toneRect;
  {
    EnsureMemoryPool();
    PKServicesScope scope{pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); })};
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(page1.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1);
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      PKLayer* l = layers.GetLayer(i);
      if (l->GetTypeCode() != kLayerRasterV3 && l->GetTypeCode() != kLayerTone) continue;
      names.push_back(pkAnsiToUtf8(l->GetName().GetStr()));
      if (l->GetTypeCode() == kLayerTone) toneName = names.back(), toneRect = l->GetContentRect();
    }
  }
  ASSERT_FALSE(toneName.empty());

  // ---- Export: the layered file (type 3) and PNG (type 2) of page 1.
  const std::string psd = root + "/page-1.psd", png = root + "/page-1.png", ref = root + "/page-1.ppm";
  ASSERT_NO_FATAL_FAILURE(ExportPage(11, 3, psd));
  ASSERT_NO_FATAL_FAILURE(ExportPage(12, 2, png));
  std::string why;
  {
    const pkroad::Picture page = pkroad::RenderSavedPage(page1, 100, &why);
    ASSERT_GT(page.width, 0) << why;
    ASSERT_TRUE(page.SavePpm(ref));
  }
  auto said = pkroad::Python("IMAGE = '" + png + "'\nREF = '" + ref + "'\n" + pkroad::kSameImageJudge, root);
  ASSERT_EQ(said["status"], "0") << said["output"];
  EXPECT_EQ(said["format"], "PNG");
  EXPECT_EQ(said["dpi"], "600");
  EXPECT_EQ(said["differing"], "0") << "the PNG is not the page's render at 600 dpi: " << said["output"];
  // The exported file an eighth of its size, to look at.
  pktest::RunTool("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + png +
                  "'); im.reduce(8).save('" + shots + "/12-exported-png.png')\"");
  said = pkroad::Python("PSD = '" + psd + "'\n" + pkroad::kLayerInkJudge, root);
  ASSERT_EQ(said["status"], "0") << said["output"];
  std::string expected;
  for (const std::string& n : names) expected += (expected.empty() ? "" : "|") + n;
  EXPECT_NE(said["layers"].find(expected), std::string::npos)
      << "the file's layers: " << said["layers"] << "; the page's: " << expected;
  auto ink = [&](std::string name, int box[4]) {
    std::replace(name.begin(), name.end(), ' ', '_');
    long n = 0;
    std::istringstream in(said["ink." + name]);
    in >> n >> box[0] >> box[1] >> box[2] >> box[3];
    return n;
  };
  int toneBox[4] = {}, strokeBox[4] = {};
  // The stroke is on the top drawing layer (made after the tone).
  const long toneInk = ink(toneName, toneBox), strokeInk = ink(names.back(), strokeBox);
  // The tone layer holds the tone: dots over about 30 % of its box; the
  // drawing layer the stroke, below the tone.
  const double boxArea = double(toneBox[2] - toneBox[0]) * (toneBox[3] - toneBox[1]);
  EXPECT_NEAR(boxArea > 0 ? toneInk / boxArea : 0, 0.30, 0.06) << said["output"];
  EXPECT_GT(strokeInk, 100) << said["output"];
  EXPECT_GE(strokeBox[1], toneBox[3]) << "the stroke's layer holds ink of the tone: " << said["output"];

  // ---- The story printed: one sheet per page, each the page's render at
  // the print's 300 dpi as pdftoppm draws it. The tone's dots are judged
  // apart (below): the sheet's screen starts at the sheet's corner, the
  // render's at the page's.
  ClosePage();
  ASSERT_NO_FATAL_FAILURE(DrawOnPages(13, pages, 2, int(pages.size())));
  const std::string pdf = root + "/story.pdf";
  ASSERT_NO_FATAL_FAILURE(Print(14, pdf));
  ASSERT_EQ(pktest::PdfPageCount(pdf), int(pages.size()));
  // The tone's rectangle in the render at 300 dpi, and a square of 1024
  // pixels in its middle.
  constexpr int kSquare = 1024;
  const KxRect tone300(toneRect.left / 2, toneRect.top / 2, (toneRect.right + 1) / 2, (toneRect.bottom + 1) / 2);
  const KxPoint middle = tone300.CenterPoint();
  ASSERT_GE(tone300.Width(), kSquare);
  ASSERT_GE(tone300.Height(), kSquare);
  auto spectrum = [&](const char* name, double dpi, const std::function<uint8_t(int, int)>& grey) {
    std::vector<uint8_t> square;
    for (int y = 0; y < kSquare; ++y)
      for (int x = 0; x < kSquare; ++x) square.push_back(grey(x, y));
    const std::string file = root + "/" + name + ".pgm";
    EXPECT_TRUE(pkroad::SavePgm(file, kSquare, kSquare, square));
    auto judged = pkroad::Python("SQUARE = '" + file + "'\nDPI = " + std::to_string(dpi) + "\nLINES = 60.0\n" +
                                 pkroad::kSpectrumJudge, root);
    EXPECT_EQ(judged["status"], "0") << judged["output"];
    std::fprintf(stderr, "%s:\n%s", name, judged["output"].c_str());
    return judged;
  };
  std::map<std::string, std::string> printedTone, renderedTone;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("sheet " + N(long(i + 1)));
    pktest::Raster sheet;
    ASSERT_TRUE(pktest::RenderPdfPage(pdf, int(i + 1), 300, true, root + "/sheet-" + N(long(i + 1)), sheet));
    PkShot look;
    look.width = sheet.width;
    look.height = sheet.height;
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x) look.pixels.push_back(*sheet.At(x, y) * 0x010101u);
    EXPECT_TRUE(look.SavePng(shots + "/15-sheet-" + N(long(i + 1)) + ".png"));
    const pkroad::Picture page = pkroad::RenderSavedPage(pages[i], 50, &why, true);
    ASSERT_GT(page.width, 0) << why;
    int ox = 0, oy = 0;
    pkroad::PlaceOnSheet(page, sheet, &ox, &oy);
    const KxRect apart = i == 0 ? KxRect(tone300.left - 2, tone300.top - 2, tone300.right + 2, tone300.bottom + 2) : KxRect();
    const long differing = pkroad::BestPlaceOnSheet(page, sheet, apart, &ox, &oy);
    std::fprintf(stderr, "sheet %zu: %dx%d, page render %dx%d at %+d %+d, %ld differing\n", i + 1, sheet.width,
                 sheet.height, page.width, page.height, ox, oy, differing);
    EXPECT_EQ(differing, 0) << "the printed sheet is not the page's render at 300 dpi";
    if (i != 0) continue;
    // The tone's square on the sheet and in the render.
    const int sx = ox + middle.x - kSquare / 2, sy = oy + middle.y - kSquare / 2;
    ASSERT_GE(sx, 0);
    ASSERT_GE(sy, 0);
    ASSERT_LE(sx + kSquare, sheet.width);
    ASSERT_LE(sy + kSquare, sheet.height);
    printedTone = spectrum("printed-tone", 300, [&](int x, int y) { return *sheet.At(sx + x, sy + y); });
    renderedTone = spectrum("rendered-tone", 300, [&](int x, int y) {
      return uint8_t(page.Dark(middle.x - kSquare / 2 + x, middle.y - kSquare / 2 + y) ? 0 : 255);
    });
  }
  // The tone at the export's 600 dpi, in the page's render at that resolution.
  {
    const pkroad::Picture page = pkroad::RenderSavedPage(page1, 100, &why, true);
    ASSERT_GT(page.width, 0) << why;
    const KxPoint at(toneRect.CenterPoint().x - kSquare / 2, toneRect.CenterPoint().y - kSquare / 2);
    auto exported = spectrum("exported-tone", 600, [&](int x, int y) {
      return uint8_t(page.Dark(at.x + x, at.y + y) ? 0 : 255);
    });
    // At 600 dpi the 60-line screen at 45 degrees steps 7 pixels each way:
    // 60.6 lines.
    EXPECT_NEAR(std::atof(exported["peak.lpi"].c_str()), pkroad::LinesOnGrid(60, 45, 600), 0.5) << exported["output"];
    EXPECT_NEAR(std::atof(exported["peak.angle"].c_str()), 45.0, 1.0) << exported["output"];
  }

  // ---- The printed tone keeps its screen. Its strongest frequency must be
  // the screen's: 60 lines at 45 degrees on the printer's 300-dpi grid,
  // whose cell steps whole pixels (4 each way: 53.0 lines, as the tone
  // rasteriser makes every screen on its target's grid), within half a line:
  // the spectrum's bins are 300 / 1024 = 0.29 lines apart, so the peak's
  // place is good to 0.21 lines. The render of the print has the same
  // screen. A beat of two screens (moire) shows as a component below half
  // the line count: none may reach a tenth of the peak. (A 60-line screen
  // drawn on a 300-dpi grid without rounding its cell reaches 0.016 of its
  // peak there; the page's 600-dpi screen resampled by the nearest pixel at
  // 0.3 to 0.47 of its size, 0.16 to 0.20.) The dots cover 30 %, as in the
  // render.
  const double onGrid = pkroad::LinesOnGrid(60, 45, 300);
  for (auto* judged : {&printedTone, &renderedTone}) {
    SCOPED_TRACE(judged == &printedTone ? "printed" : "rendered");
    EXPECT_NEAR(std::atof((*judged)["ink"].c_str()), 0.30, 0.03) << (*judged)["output"];
    EXPECT_NEAR(std::atof((*judged)["peak.lpi"].c_str()), onGrid, 0.5) << (*judged)["output"];
    EXPECT_NEAR(std::atof((*judged)["peak.angle"].c_str()), 45.0, 1.0) << (*judged)["output"];
    EXPECT_LT(std::atof((*judged)["low.ratio"].c_str()), 0.1) << "the tone beats (moire): " << (*judged)["output"];
  }
  EXPECT_NEAR(std::atof(printedTone["ink"].c_str()), std::atof(renderedTone["ink"].c_str()), 0.01);
  Exit();
}

// 11. The story sent to a partner through the loopback exchange service
// (every page drawn on and saved first; the story's folder in the material
// palette's send box, the first partner checked in the receiver dialog) and
// received by the partner on a second program instance with a home of its
// own, logged in with the partner's account: the received story's files are
// the sent ones, byte for byte.
TEST_F(ManuscriptRoad, TheStorySentToAPartnerArrivesByteForByteOnASecondInstance) {
  pkroad::NetFileLock netFileLock;
  if (!pknet_test::haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  const std::filesystem::path work = root + "/exchange";
  std::filesystem::create_directories(work / "ftp" / "box");
  pknet_test::NetServer ftp({"ftp", (work / "ftp").string()}, work);
  ASSERT_NE(ftp.Port(), 0);
  pknet_test::NetServer service({"exchange", (work / "posts.log").string(), std::to_string(ftp.Port())}, work);
  ASSERT_NE(service.Port(), 0);
  pkroad::ServiceAddressFile address(service.Port());

  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  const std::string folder = std::filesystem::path(story).parent_path().string();
  ASSERT_NO_FATAL_FAILURE(DrawOnPages(11, pages, 1, int(pages.size())));
  Exit();
  // The account and the queued story, as the network page and the folder
  // list put them into the preference files.
  ASSERT_TRUE(pkroad::SetExchangeAccount(driver->MainPreferenceFile(), "artist", "pa55word"));
  ASSERT_TRUE(pkroad::QueueForSending(root + "/home", folder)) << "the material palette kept no preferences";
  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette));
  driver->Xdotool("windowraise " + N((long)palette));
  // The partner 編集 一郎 (ed01), the dialog's last row; the loopback FTP
  // place offers no TLS: Yes to the login in the clear.
  ASSERT_TRUE(SendTheSendBox(palette, 11, work / "ftp" / "box" / "new.bin", "End space", "y")) << "nothing was uploaded";
  const std::map<std::string, std::string> sent = pkroad::FilesUnder(folder);
  Exit();
  {
    const std::string posts = pknet_test::readFile(work / "posts.log");
    EXPECT_NE(posts.find("[\"txISendUID\", \"ed01\"]"), std::string::npos) << "not sent to the partner: " << posts;
  }

  // The partner: a second program instance with a fresh home of its own on
  // the same display.
  std::filesystem::create_directories(root + "/partner");
  std::unique_ptr<PkProgramDriver> sender = std::make_unique<PkProgramDriver>(xvfb, root + "/partner");
  std::swap(driver, sender);
  ASSERT_TRUE(driver->Connected());
  ASSERT_TRUE(StartProgram());
  Exit();
  ASSERT_TRUE(pkroad::SetExchangeAccount(driver->MainPreferenceFile(), "ed01", "ed01pass"));
  ASSERT_TRUE(StartProgram());
  palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the partner's material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette));
  driver->Xdotool("windowraise " + N((long)palette));
  // The received list as the service has it now (the partner's program has
  // not asked yet); its third row: the story, after the service's two records.
  std::filesystem::path got;
  const std::string storyName = std::filesystem::path(folder).filename().string();
  ASSERT_TRUE(DownloadReceivedRow(palette, 12, 360, 124, root + "/partner/home", "artist T-",
                                  storyName + "/" + std::filesystem::path(story).filename().string(), &got, true,
                                  "y"))
      << "nothing was received (see 12-received-list.png)";
  Screen(12, "received");
  const std::map<std::string, std::string> received = pkroad::FilesUnder(got / storyName);
  EXPECT_EQ(received.size(), sent.size());
  int pagesSame = 0;
  for (const auto& [name, bytes] : sent) {
    const auto it = received.find(name);
    EXPECT_TRUE(it != received.end() && it->second == bytes) << name << " did not arrive the same";
    for (const std::string& page : pages)
      if (std::filesystem::path(folder) / name == std::filesystem::path(page)) pagesSame += it != received.end() && it->second == bytes;
  }
  EXPECT_EQ(pagesSame, int(pages.size())) << "not every page arrived byte for byte";
  Exit();
}

// 12. The program killed at random moments while it saves the story: two
// pages of the story opened with it, a pen stroke on each, File > Save All,
// and the program killed a random while after the command (never, the first
// time, to learn the new story). After every kill the story and each of its
// pages read, every page is wholly the old page or wholly the new one, and
// the story's entries still name their pages. PK_E2E_STORY_KILLS runs
// (scripts/e2e-kill.sh runs 100).
TEST_F(ManuscriptRoad, KilledWhileSavingTheStoryLeavesEachPageOldOrNew) {
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  KillProgram();
  {
    // The page files, as opening each page from the story window makes them
    // (their thumbnails drawn by the renderer the program wires).
    PKRasterDrawEntry renderer;
    PKServicesScope scope{pkServicesChanged([&](PKServices& s) { s.layerRenderer = &renderer; })};
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1);
    for (int i = 0; i < doc.GetEntryCount(); ++i) doc.GetEntry(i)->CreatePageFile(doc.GetPageInfo());
  }
  const int kills = pkroad::KillRuns("PK_E2E_STORY_KILLS", 4);
  const std::string folder = std::filesystem::path(story).parent_path().string();
  const std::string pristine = root + "/pristine-story";
  std::filesystem::copy(folder, pristine, std::filesystem::copy_options::recursive);
  const pkroad::StoryOnDisk old = pkroad::StoryOnDisk::Of(story);
  ASSERT_TRUE(old.Readable()) << old.error;
  ASSERT_EQ(old.pages.size(), 4u);
  // Each changed page's thumbnail is the last file its save writes.
  std::vector<std::string> thumbnails;
  for (size_t i = 0; i < 2; ++i)
    thumbnails.push_back(std::filesystem::path(pages[i]).replace_extension("jpg").string());

  // One run: the story put back as it was, the program started on it and two
  // of its pages, a stroke on each page window (Ctrl+F6 brings the next),
  // File > Save All; killed `delayMs` after the command, or, when negative,
  // left to finish (the time to the last thumbnail goes to `endMs`) and ended.
  int run = 0, writesFromMs = -1, writesToMs = -1;
  auto once = [&](int delayMs, int* endMs) {
    std::filesystem::remove_all(folder);
    std::filesystem::copy(pristine, folder, std::filesystem::copy_options::recursive);
    // When the save writes the story's folder (the run not killed).
    std::unique_ptr<pkroad::FolderWrites> writes;
    if (delayMs < 0) writes = std::make_unique<pkroad::FolderWrites>(folder);
    // The program keeps its windows' places as they change, a killed run's
    // too: without its main preference file each run starts as the first did,
    // the page window laid out alike, so that the stroke lies on the page.
    std::filesystem::remove(driver->MainPreferenceFile());
    ASSERT_TRUE(StartProgram({story, pages[0], pages[1]})) << "the program did not start on the story";
    PkShot front;
    ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &shown); }, 60000)) << "no page shown";
    // The palettes that serve page windows came with the page: placed again.
    PlaceWindows();
    front = driver->Settled(main);
    ASSERT_TRUE(FindPage(front, &shown));
    for (int page = 0; page < 2; ++page) {
      const KxPoint at(shown.CenterPoint().x - 270, shown.CenterPoint().y - 215);
      driver->Xdotool("mousemove --window " + W() + " " + N(at.x + 200) + " " + N(at.y + 200));
      driver->Keys("p");
      Stroke("pressure.txt", at.x, at.y);
      const PkShot inked = driver->Settled(main);
      if (inked.Differing(front, shown.left, shown.top, shown.right, shown.bottom) < 50) {
        inked.SavePng(shots + "/12-run-" + N(run) + "-no-stroke.png");
        FAIL() << "the stroke left no ink on page window " << page + 1;
      }
      if (run == 0) inked.SavePng(shots + "/12-page-window-" + N(page + 1) + "-inked.png");
      if (page == 1) break;
      // The next page window: one that shows a page, other than this one.
      bool next = false;
      for (int i = 0; i < 3 && !next; ++i) {
        PointAtMain();
        driver->Keys("ctrl+F6");
        front = driver->Settled(main);
        next = FindPage(front, &shown) && front.Differing(inked, shown.left, shown.top, shown.right, shown.bottom) > 50;
      }
      if (!next) front.SavePng(shots + "/12-run-" + N(run) + "-no-next-page.png");
      ASSERT_TRUE(next) << "Ctrl+F6 brought no other page window";
    }
    std::vector<std::filesystem::file_time_type> before;
    for (const std::string& t : thumbnails) {
      std::error_code none;
      before.push_back(std::filesystem::last_write_time(t, none));
    }
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    const auto commanded = PkProgramDriver::Clock::now();
    driver->KeysAsync("a");
    if (delayMs >= 0) {
      pktest::WaitForMoment(commanded + std::chrono::milliseconds(delayMs));
      kill(program, SIGKILL);
      PkProgramDriver::WaitExit(program, pktest::kWaitMs);
      return;
    }
    const bool saved = PkProgramDriver::WaitFor(
        [&] {
          for (size_t i = 0; i < thumbnails.size(); ++i) {
            std::error_code e;
            if (std::filesystem::last_write_time(thumbnails[i], e) == before[i] || e) return false;
          }
          return true;
        },
        60000);
    *endMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(PkProgramDriver::Clock::now() - commanded)
                     .count());
    ASSERT_TRUE(saved) << "File > Save All did not save both pages";
    if (!writes->Span(commanded, &writesFromMs, &writesToMs)) writesFromMs = writesToMs = -1;
    Screen(12, "saved-all");
    Exit();
  };

  int endMs = 0;
  once(-1, &endMs);
  if (HasFatalFailure()) return;
  const pkroad::StoryOnDisk saved = pkroad::StoryOnDisk::Of(story);
  ASSERT_TRUE(saved.Readable()) << saved.error;
  ASSERT_EQ(saved.pageFiles, old.pageFiles) << "the save changed the story's entries";
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(saved.pages[i] != old.pages[i], i < 2) << "page " << i + 1 << (i < 2 ? " was not saved" : " changed");
  if (HasFailure()) return;

  pkroad::KillMoments moments(endMs, kills, writesFromMs, writesToMs);
  int olds = 0, news = 0, mixed = 0;
  for (run = 1; run <= kills && !HasFailure(); ++run) {
    const int ms = moments.Next();
    SCOPED_TRACE(testing::Message() << "run " << run << ", killed " << ms << " ms after File > Save All");
    once(ms, nullptr);
    if (HasFatalFailure()) return;
    const pkroad::StoryOnDisk seen = pkroad::StoryOnDisk::Of(story);
    ASSERT_TRUE(seen.Readable()) << seen.error;
    ASSERT_EQ(seen.pageFiles, old.pageFiles) << "the story's entries no longer name its pages";
    // Old: the same pixels as before. New: the saved page's layers, each read,
    // and ink on the drawing layer (the replayed stroke may land elsewhere on
    // the page from run to run, so not the reference's pixels). A page file of
    // the new save naming a layer file the kill left unwritten reads without
    // that layer or without its ink; a page file of the old save names only
    // old layer files.
    int newPages = 0;
    for (size_t i = 0; i < 4; ++i) {
      const bool isOld = seen.pages[i] == old.pages[i];
      const bool isNew = !isOld && i < 2 && seen.layouts[i] == saved.layouts[i] && seen.unread[i] == 0 && seen.inked[i];
      EXPECT_TRUE(isOld || isNew) << "page " << i + 1 << " is neither the old page nor a whole new one ("
                                  << seen.unread[i] << " layers unread):\n"
                                  << seen.pages[i] << "old:\n" << old.pages[i] << "new:\n" << saved.pages[i];
      newPages += isNew;
    }
    (newPages == 0 ? olds : newPages == 2 ? news : mixed)++;
  }
  RecordProperty("end_ms", endMs);
  RecordProperty("old", olds);
  RecordProperty("new", news);
  printf("the story's save took %d ms to its last page; %d runs killed: %d left the old story, %d the new one, "
         "%d one page saved\n",
         endMs, kills, olds, news, mixed);
}

}  // namespace
