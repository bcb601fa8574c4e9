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
#include <cmath>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FilterRoadSteps.h"
#include "HeadlessPageView.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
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
#include "TonePaletteSteps.h"
#include "BackgroundAndScanSteps.h"
#include "PkSaneTestDevice.h"
#include "ThreeDPageRoadSteps.h"

using namespace PKTOOL;

namespace {

// B4 (257 x 364 mm) at 600 dpi.
constexpr int kB4Width = 6071, kB4Height = 8598;
// The tone palette's list: icons in cells of 75 x kRow pixels; its folder
// tree: the first folder under 默认 once that is open.
constexpr int kCell = 75, kRow = 70, kTreeX = 76, kTreeFirstY = 81;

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

class ManuscriptRoad : public WithScanAndLevels<WithThreeDPage<WithTonePalette<PkFilterRoadTest>>> {
 protected:
  std::string OptionTitle() {
    const Window w = Palette("工具选项");
    return w ? driver->Title(w) : std::string();
  }
  // Picks a tool of the tool palette's frame run (panel 0, ruler cut 1);
  // true when the option palette names it.
  bool PickFrameTool(int skip, const char* name) {
    int x = 0, y = 0;
    if (!ToolButtonPoint(3, skip, &x, &y)) return false;
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
    driver->Pause(500);
    return PkProgramDriver::WaitFor([&] { return OptionTitle().find(name) != std::string::npos; }, 5000);
  }
  // The screen point of a page point, with the page shown at `shown`.
  void PageToScreen(int x, int y, int* sx, int* sy) {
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
    driver->Pause(500);
  }
  // Ctrl+S, then the saved page read until `fits` it (or a while has passed).
  bool SavedFits(const std::function<bool(const PageHeld&)>& fits) {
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
    driver->Pause(500);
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
    const Window menu = driver->WaitShown("POPUP_MENU", nullptr, 5000);
    Screen(2, "image-header-menu");
    ASSERT_NE(menu, 0u) << "a right click on the layer palette's image header opened no menu";
    driver->Keys("Down Down Down Return");
    driver->Pause(1500);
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
      driver->Pause(300);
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
  DragOnPage(500, 500, 5570, 3900);
  const PkShot onePanel = ShotWhen(2, "panel-top", framePanels, false);
  DragOnPage(500, 4700, 5570, 8100);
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
    driver->Pause(300);
    chosen = OptionTitle().find("曲线") != std::string::npos;
  }
  ASSERT_TRUE(chosen) << "U did not reach the curve tool";
  driver->Xdotool("mousemove --window " + W() + " " + at(from) + " mousedown 1");
  for (int step = 1; step <= 4; ++step) {
    driver->Pause(60);
    driver->Xdotool("mousemove --window " + W() + " " + at(KxPoint(from.x + (to.x - from.x) * step / 4, from.y)));
  }
  driver->Xdotool("mouseup 1");
  driver->Pause(200);
  driver->Xdotool("mousemove --window " + W() + " " + at(KxPoint(c.x, c.y + 20)));
  driver->Pause(100);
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
  const Window tone = OpenTonePalette();
  ASSERT_NE(tone, 0u) << "the tone palette is not shown (F6)";
  ASSERT_TRUE(Place(tone)) << "the tone palette cannot be moved into the free part of the screen";
  Raise(tone);
  Shot(tone, 4, "tone-palette");
  // The factory folders lie in a row of 75-pixel cells: 渐变, 网点, 形状, 杂色.
  const POINT dots = At(tone, kFirstIconX + kCell, kFirstIconY);
  driver->Xdotool("mousemove " + N(dots.x) + " " + N(dots.y) + " click --repeat 2 --delay 80 1");
  driver->Pause(1500);
  Shot(tone, 4, "dot-folder");

  // Selects a page rectangle with the rectangle selection tool (M), drags
  // the list's tone at (column, row) onto it and drops the selection.
  auto toneOnto = [&](const KxRect& r, int column, int row, const char* name) {
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top));
    // M goes round the selection tools: pressed until the rectangle is chosen.
    bool rectangle = false;
    for (int i = 0; i < 4 && !rectangle; ++i) {
      driver->Keys("m");
      driver->Pause(300);
      rectangle = OptionTitle().find("矩形选框") != std::string::npos;
    }
    ASSERT_TRUE(rectangle) << "M did not reach the rectangle selection tool: " << OptionTitle();
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top) + " mousedown 1 mousemove --window " +
                    W() + " " + N(r.left + 30) + " " + N(r.top + 30) + " mousemove --window " + W() + " " +
                    N(r.right) + " " + N(r.bottom) + " mouseup 1");
    const PkShot selected = Shot(4, (std::string(name) + "-selection").c_str());
    const POINT pick = At(tone, kFirstIconX + column * kCell, kFirstIconY + row * kRow);
    driver->Xdotool("mousemove " + N(pick.x) + " " + N(pick.y) + " click 1");
    driver->Pause(500);
    Shot(tone, 4, (std::string(name) + "-picked").c_str());
    const PkBox m = Box(main);
    Drag(pick.x, pick.y, m.left + r.CenterPoint().x, m.top + r.CenterPoint().y, 12);
    const PkShot toned = ShotWhen(4, (std::string(name) + "-dropped").c_str(), selected, false, 10000);
    // Small on screen the tone shows as its grey: most of the selection changes.
    EXPECT_GT(toned.Differing(selected, r.left + 3, r.top + 3, r.right - 3, r.bottom - 3),
              (r.Width() - 6) * (r.Height() - 6) * 8 / 10)
        << "the selection shows no " << name;
    PointAtMain();
    driver->Keys("ctrl+d");
  };
  const int w = shown.Width(), h = shown.Height();
  toneOnto(KxRect(shown.left + w / 8, shown.top + h / 10, shown.right - w / 8, shown.top + h * 4 / 10), 2, 2,
           "dot-tone");
  // The folder 渐变 from the tree (the first folder under 默认, opened now).
  const POINT tree = At(tone, kTreeX, kTreeFirstY);
  driver->Xdotool("mousemove " + N(tree.x) + " " + N(tree.y) + " click 1");
  driver->Pause(1500);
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
  auto selectRectangle = [&](const KxRect& r) {
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top));
    bool rectangle = false;
    for (int i = 0; i < 4 && !rectangle; ++i) {
      driver->Keys("m");
      driver->Pause(300);
      rectangle = OptionTitle().find("矩形选框") != std::string::npos;
    }
    ASSERT_TRUE(rectangle) << "M did not reach the rectangle selection tool: " << OptionTitle();
    driver->Xdotool("mousemove --window " + W() + " " + N(r.left) + " " + N(r.top) + " mousedown 1 mousemove --window " +
                    W() + " " + N(r.left + 30) + " " + N(r.top + 30) + " mousemove --window " + W() + " " +
                    N(r.right) + " " + N(r.bottom) + " mouseup 1");
    driver->Pause(500);
  };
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
    driver->Pause(1000);
    Shot(6, (std::string(name) + "-centred").c_str());
    const Window property = driver->WaitShown("UTILITY", "图层属性", 10000);
    EXPECT_NE(property, 0u) << "the property palette is not shown";
    if (property) Screen(6, (std::string(name) + "-page").c_str());
    PointAtMain();
    driver->Keys("Return");
    driver->Pause(1000);
    PointAtMain();
    driver->Keys("ctrl+d");
    // Kept: the full wait, so that the OK's render and the dropped selection
    // are on the screen (the preview alone already passes `enough`).
    return ShotWhen(6, (std::string(name) + "-kept").c_str(), before, false);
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
  NewThreeDLayer();
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(ShowThreeDPage(71, &property));
  const PkShot empty = Shot(73, "empty-scene");
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "End", 74));
  const PkShot model = Shot(76, "model");
  EXPECT_GT(model.Differing(empty, shown.left, shown.top, shown.right, shown.bottom), 300)
      << "the model does not show on the page (76-model.png)";
  const PkBox m = Box(main);
  const int cx = m.left + shown.CenterPoint().x, cy = m.top + shown.CenterPoint().y;
  Drag(cx - 120, cy + 150, cx + 40, cy + 150, 12);
  driver->Pause(1500);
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
  // Window > 缩小显示 twice: the box's edges in view.
  for (int i = 0; i < 2; ++i) {
    driver->AltToMenuBar(main);
    driver->Keys("w");
    driver->Keys("o");
    driver->Pause(1500);
  }
  const PkShot zoomedOut = ShotWhen(79, "rendered-zoomed-out", actual, false);
  // The box's lower edge: a black line across the view; the tone's dots
  // stay apart.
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

// 8. A scanned sheet on page 4: SANE's test device scans its grey pattern
// (File > Import > TWAIN, brought in as it is, as a grey layer); the levels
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
       {"br_y", "80"}});
  ASSERT_NO_FATAL_FAILURE(StartOnSharedStory());
  ASSERT_TRUE(OpenPageFromStory(4, &shown)) << "page 4 did not open from the story window";
  PlaceWindows();
  // At 100 % the blank page fills the view; the sheet, placed about the
  // page's middle, will fill it too and show its pixels as they are.
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  driver->Pause(1000);
  const PkShot blank = Shot(80, "page-100");
  ASSERT_TRUE(FindPage(blank, &shown));
  const KxRect view = shown;
  const std::string page = pages.at(3);

  const PkShot scanned = ScanOntoPage(81, blank);
  EXPECT_GT(scanned.Differing(blank, view.left, view.top, view.right, view.bottom), view.Width() * view.Height() / 4)
      << "the scanned sheet does not fill the view (81-scanned.png)";
  ASSERT_NO_FATAL_FAILURE(Save(page));
  std::vector<pkroad::LayerSeen> layers;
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
  for (const pkroad::LayerSeen& l : layers) {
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

}  // namespace
