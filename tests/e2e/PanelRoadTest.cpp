// The panel tools in the running program: on a page whose current layer is a
// frame-line layer holding one frame, the ruler-cut tool (picked on the tool
// palette) cuts the frame in two along a drag, undone and redone; then the
// panel tool draws a rectangular panel, undone and redone. The page saved at
// the end holds the two frames and the panel. A second walk widens the
// frame's border through the ruler menu's frame submenu and its dialog,
// types a gap into the ruler-cut tool's option view and cuts the frame with
// it, then chooses the ellipse in the panel tool's option view and draws an
// elliptic panel. A third walk draws a polygon panel and a lasso panel,
// the lasso undone and redone. A fourth walks the ruler menu's frame
// submenu over two frames of a frame-line layer attached to the drawing
// layer: merge, divide, expand, rasterise, panel layers, each undone and
// redone. A fifth exports that page as PNG: the frame borders show. Pictures go to build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FilterRoadSteps.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PkPdfTools.h"
#include "KxLength.h"
#include "PKFrameLineLayer.h"
#include "PKGroupLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

namespace {

using namespace PKTOOL;

// The tool palette's frame and buttons as the program draws them.
constexpr int kFrame = 4, kCaption = 17;
// The page: 1000 x 1414 pixels at 600 dpi; the frame from (100, 150) to (900, 1250).
constexpr int kPageWidth = 1000, kPageHeight = 1414;
constexpr double kUnits = 16.0;  // ruler units per page pixel

class PanelRoad : public PkFilterRoadTest {
protected:
  // The page of a new page with a frame-line layer on top (current) holding
  // one rectangular frame.
  static bool SaveFramePage(const std::string& path, int selected = 0) {
    EnsureMemoryPool();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    *doc.GetPageInfo() = PKPageInfo(600, kPageWidth, kPageHeight);
    doc.GetLayers().InsertLayer(
        doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
    PKLayer* ink = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
    dynamic_cast<PKBitmapLayer*>(ink)->CreateImage(kPageWidth, kPageHeight, 8, 600, "layer 1");
    doc.GetLayers().InsertLayer(ink, 1, -1);
    auto* frames = dynamic_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, doc.GetPageInfo()));
    if (!frames) return false;
    frames->Initialize("frames");
    while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));
    const std::vector<KxPointD> p{{100 * kUnits, 150 * kUnits},
                                  {900 * kUnits, 150 * kUnits},
                                  {900 * kUnits, 1250 * kUnits},
                                  {100 * kUnits, 1250 * kUnits}};
    PKRulerObject* frame =
        frames->AddRulerFromPoints(p.data(), int(p.size()), 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
    if (selected) PKRulerLayer::SetObjectSelected(frame, 1);
    frames->RebuildImage();
    doc.GetLayers().InsertLayer(frames, 1, -1);
    doc.GetLayers().SetCurrentLayerByPointer(frames, 0, 1);
    KxFilePath file(path.c_str());
    return doc.OnSaveDocument(&file) == 1;
  }
  // What the saved page holds: the frames of its frame-line layer and its
  // panels' rectangles (page pixels).
  struct Saved {
    int frames = -1;
    std::vector<KxRect> panels;
  };
  static Saved ReadSaved(const std::string& path) {
    Saved out;
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(path.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) return out;
    } catch (...) {
      return out;
    }
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      PKLayer* l = layers.GetLayer(i);
      if (l->GetTypeCode() == kLayerFrameLine) out.frames = static_cast<PKFrameLineLayer*>(l)->GetObjectCount();
      if (l->GetTypeCode() == kLayerPanel) out.panels.push_back(l->GetContentRect());
    }
    return out;
  }
  // Saves the page (Ctrl+S) and reads it until it holds the frames and
  // panels; the last reading stays in `last`.
  bool SavedBecomes(const std::string& path, int frames, size_t panels) {
    PointAtMain();
    driver->Keys("ctrl+s");
    return PkProgramDriver::WaitFor(
        [&] {
          last = ReadSaved(path);
          return last.frames == frames && last.panels.size() == panels;
        },
        15000);
  }
  Saved last;

  // Picks the tool on the tool palette; true when the option palette names it.
  bool PickTool(int skip, const char* name) {
    // hand zoom rotate | selection | drawing | framecut rulercut ...
    int x = 0, y = 0;
    if (!ToolButtonPoint(3, skip, &x, &y)) return false;
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
    driver->WaitIdle();
    return PkProgramDriver::WaitFor([&] { return OptionTitle().find(name) != std::string::npos; }, 5000);
  }
  // The page's place in the main window. The frame's lines part the page's
  // white in two: the inside of the frame, the largest white patch, and the
  // margin around it, whose box is the whole page. False when the frame is
  // not drawn (no patch lies inside another).
  bool FindFramedPage(const PkShot& shot, KxRect* page, KxRect* inside) {
    KxRect widest, largest;
    int most = 0;
    for (const auto& [box, count] : WhitePatches(shot)) {
      if (box.Width() * box.Height() > widest.Width() * widest.Height()) widest = box;
      if (count > most) {
        most = count;
        largest = box;
      }
    }
    *page = widest;
    *inside = largest;
    return most > 0 && widest.Width() >= 120 && largest.left > widest.left && largest.top > widest.top &&
           largest.right < widest.right && largest.bottom < widest.bottom;
  }
  // The screen point of a page point.
  void PageToScreen(int x, int y, int* sx, int* sy) {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + x * shown.Width() / kPageWidth;
    *sy = m.top + shown.top + y * shown.Height() / kPageHeight;
  }
  // Pixels of the page rectangle (page pixels) on the screen that are not
  // white, or (black) nearly black.
  int NotWhite(const PkShot& shot, int x0, int y0, int x1, int y1, bool black = false) {
    int a, b, c, d;
    PageToScreen(x0, y0, &a, &b);
    PageToScreen(x1, y1, &c, &d);
    const PkBox m = Box(main);
    int n = 0;
    for (int y = b - m.top; y < d - m.top; ++y)
      for (int x = a - m.left; x < c - m.left; ++x) {
        const uint32_t p = shot.At(x, y) & 0xFFFFFFu;
        n += black ? (p >> 16) < 80 && (p >> 8 & 255) < 80 && (p & 255) < 80 : p != 0xFFFFFFu;
      }
    return n;
  }
  // The picture buttons of the option palette's top row (the setting row), left
  // to right, as column ranges of the palette's picture: runs of columns with
  // pixels other than the background in the row's band.
  std::vector<std::pair<int, int>> SettingRowButtons(const PkShot& shot, int* bandTop, int* bandBottom) {
    const int top = kFrame + kCaption + 2, bottom = top + 24;
    const uint32_t background = shot.At(shot.width - kFrame - 3, top) & 0xFFFFFFu;
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = kFrame + 1; x < shot.width - kFrame - 1; ++x) {
      bool marked = false;
      for (int y = top; y < bottom && !marked; ++y) marked = (shot.At(x, y) & 0xFFFFFFu) != background;
      if (marked && start < 0) start = x;
      if (!marked && start >= 0) {
        if (x - start >= 6) runs.emplace_back(start, x);
        start = -1;
      }
    }
    *bandTop = top;
    *bandBottom = bottom;
    return runs;
  }
  void DragOnPage(int x0, int y0, int x1, int y1) {
    int a, b, c, d;
    PageToScreen(x0, y0, &a, &b);
    PageToScreen(x1, y1, &c, &d);
    Drag(a, b, c, d, 12);
    driver->WaitIdle();
  }
  // Presses at the first page point, moves through the others with the
  // button held and lets go at the last.
  void TraceOnPage(const std::vector<KxPoint>& points) {
    int x, y;
    PageToScreen(points[0].x, points[0].y, &x, &y);
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " mousedown 1");
    driver->WaitIdle();
    for (size_t i = 1; i < points.size(); ++i)
      for (int k = 1; k <= 6; ++k) {
        const int px = points[i - 1].x + (points[i].x - points[i - 1].x) * k / 6;
        const int py = points[i - 1].y + (points[i].y - points[i - 1].y) * k / 6;
        PageToScreen(px, py, &x, &y);
        driver->Xdotool("mousemove " + N(x) + " " + N(y));
        driver->WaitIdle();
      }
    driver->Xdotool("mouseup 1");
    driver->WaitIdle();
  }
  // The panel tool's setting row button `index` (0 rectangle .. 4 lasso) clicked.
  bool ChoosePanelShape(int step, int index) {
    const Window options = Palette("工具选项");
    if (!options) return false;
    const PkShot row = driver->Settled(options);
    int bandTop = 0, bandBottom = 0;
    const auto buttons = SettingRowButtons(row, &bandTop, &bandBottom);
    if (buttons.size() != 5u) return false;
    const PkBox box = Box(options);
    const int x = box.left + (buttons[index].first + buttons[index].second) / 2, y = box.top + (bandTop + bandBottom) / 2;
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
    driver->WaitIdle();
    driver->Xdotool("mousemove " + N(box.left + box.Width() / 2) + " " + N(box.top + box.Height() - 8));
    driver->WaitIdle();
    Shot(options, step, "shape-chosen");
    return true;
  }
  // Ruler > 框线尺(&F) > the item of the letter.
  void FrameMenu(const char* letter) {
    driver->AltToMenuBar(main);
    driver->Keys("Right Right Right Right Right Right");
    driver->Keys("Down");
    driver->Keys("f");
    driver->Keys(letter);
  }
  // Undo and redo over the page: the page goes back to `before`, then
  // changes again (a redone panel may come back unselected).
  PkShot UndoRedo(int step, const char* name, const PkShot& before) {
    PointAtMain();
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step, (std::string(name) + "-undone").c_str(), before, true);
    EXPECT_EQ(undone.Differing(before, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Z did not take back " << name;
    PointAtMain();
    driver->Keys("ctrl+y");
    const PkShot redone = ShotWhen(step, (std::string(name) + "-redone").c_str(), before, false);
    EXPECT_GT(redone.Differing(before, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Y did not bring back " << name;
    return redone;
  }
  // Ctrl+Z back to the page as it was at the start.
  void UndoTo(int step, const char* name, const PkShot& start) {
    PointAtMain();
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step, name, start, true);
    ASSERT_EQ(undone.Differing(start, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Z did not bring the page back to its start";
  }
  // Saves and reads the page until its frame count passes the test.
  bool SavedFrames(const std::function<bool(int)>& fits) {
    PointAtMain();
    driver->Keys("ctrl+s");
    return PkProgramDriver::WaitFor(
        [&] {
          last = ReadSaved(last_path);
          return fits(last.frames);
        },
        15000);
  }
  std::string last_path;
  // Whether the ruler menu's item of the command shows a check mark (the menu
  // opened with Alt and the arrows, read and closed again); -1 when the item
  // could not be read. The screen's picture is kept as `shot` while the menu
  // is open.
  int RulerMenuCheck(int id, const char* shot = nullptr) {
    driver->AltToMenuBar(main);
    driver->Keys("Right Right Right Right Right Right Down");
    driver->WaitIdle();
    const std::vector<Window> menus = driver->Shown("POPUP_MENU");
    int checked = -1;
    if (shot) Screen(1, shot);
    if (!menus.empty())
      for (const std::string& line : driver->Describe(menus.back())) {
        std::vector<std::string> f;
        for (size_t at = 0;;) {
          const size_t tab = line.find('\t', at);
          f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
          if (tab == std::string::npos) break;
          at = tab + 1;
        }
        if (f.size() >= 4 && f[0] == "M" && std::atoi(f[2].c_str()) == id)
          checked = f[3].find('c') != std::string::npos ? 1 : 0;
      }
    for (int i = 0; i < 3 && !driver->Shown("POPUP_MENU").empty(); ++i) {
      driver->Keys("Escape");
      driver->WaitIdle();
    }
    return checked;
  }
  // A dialog the frame menu opened, or a failure with the screen's picture.
  Window FrameDialog(int step, const char* title) {
    const Window d = WaitDialog(10000, title);
    if (!d) Screen(step, "no-dialog");
    return d;
  }
};

TEST_F(PanelRoad, AFrameIsCutAndAPanelDrawnEachUndoneAndRedone) {
  const std::string page = docs + "/page/frames.qpg";
  ASSERT_TRUE(SaveFramePage(page));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "frame-page");
  // The frame shows, from (100, 150) to (900, 1250) of the page.
  KxRect inside;
  ASSERT_TRUE(FindFramedPage(original, &shown, &inside)) << "the frame does not show on the page";
  const int px = kPageWidth / shown.Width() + 2;  // page pixels per screen pixel, and slack
  EXPECT_NEAR((inside.left - shown.left) * kPageWidth / shown.Width(), 100, 3 * px);
  EXPECT_NEAR((inside.top - shown.top) * kPageHeight / shown.Height(), 150, 3 * px);
  EXPECT_NEAR((inside.right - shown.left) * kPageWidth / shown.Width(), 900, 3 * px);
  EXPECT_NEAR((inside.bottom - shown.top) * kPageHeight / shown.Height(), 1250, 3 * px);
  ASSERT_NE(ToolPalette(), 0u) << "no tool palette";
  Shot(ToolPalette(), 0, "tool-palette");

  // ---- The ruler-cut tool cuts the frame down the middle.
  ASSERT_TRUE(PickTool(1, "框线尺切割")) << "the ruler-cut tool was not picked: " << OptionTitle();
  DragOnPage(500, 60, 500, 1350);
  // The cut shows: the frame's lines open along the drag.
  const PkShot cut = ShotWhen(2, "frame-cut", original, false, 3000);
  EXPECT_GT(cut.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the cut does not show on the page";
  EXPECT_TRUE(SavedBecomes(page, 2, 0)) << "the cut did not make two frames: " << last.frames;
  PointAtMain();
  driver->Keys("ctrl+z");
  ShotWhen(3, "cut-undone", original, true, 3000);
  EXPECT_TRUE(SavedBecomes(page, 1, 0)) << "Ctrl+Z did not bring the frame back whole: " << last.frames;
  driver->Keys("ctrl+y");
  ShotWhen(4, "cut-redone", cut, true, 3000);
  EXPECT_TRUE(SavedBecomes(page, 2, 0)) << "Ctrl+Y did not cut the frame again: " << last.frames;

  // ---- The panel tool draws a rectangular panel.
  ASSERT_TRUE(PickTool(0, "格分割")) << "the panel tool was not picked: " << OptionTitle();
  const PkShot beforePanel = driver->Settled(main);
  DragOnPage(200, 300, 800, 900);
  const PkShot panel = ShotWhen(5, "panel", beforePanel, false);
  EXPECT_GT(panel.Differing(beforePanel, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the new panel does not show";
  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(6, "panel-undone", beforePanel, true);
  EXPECT_EQ(undone.Differing(beforePanel, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not take the panel away";
  EXPECT_TRUE(SavedBecomes(page, 2, 0)) << "the undone panel is still in the page";
  driver->Keys("ctrl+y");
  // The panel comes back unselected: its frame is drawn thin.
  const PkShot redone = ShotWhen(7, "panel-redone", undone, false);
  EXPECT_GT(redone.Differing(undone, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Y did not bring the panel back";

  // ---- The saved page holds both frames and the panel.
  ASSERT_TRUE(SavedBecomes(page, 2, 1)) << "the saved page lacks the two frames or the panel";
  const KxRect r = last.panels[0];
  const int slack = 2 * kPageWidth / shown.Width() + 2;
  EXPECT_NEAR(r.left, 200, slack);
  EXPECT_NEAR(r.top, 300, slack);
  EXPECT_NEAR(r.right, 800, slack);
  EXPECT_NEAR(r.bottom, 900, slack);
  KillProgram();
}

// The frame's border made 3 mm wide through the ruler menu's frame submenu
// and its dialog; then the panel tool's option view: its setting row shows
// the ways of drawing a panel, and its ellipse button makes the next panel
// an ellipse, whose outline passes through the middle of the dragged box's
// sides and leaves its corners alone.
TEST_F(PanelRoad, TheFrameDialogWidensTheBorderAndTheOptionViewsSetTheCutGapAndAnEllipsePanel) {
  const std::string page = docs + "/page/frames.qpg";
  ASSERT_TRUE(SaveFramePage(page, 1));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "frame-page");
  // The selected frame's outline lies on its frame line: the frame stays
  // closed, its inside a white patch of its own.
  KxRect inside;
  EXPECT_TRUE(FindFramedPage(original, &shown, &inside)) << "the selected frame's corners are open";
  ASSERT_GE(shown.Width(), 120) << "the page does not show";
  ASSERT_GT(NotWhite(original, 80, 400, 120, 1000), 0) << "the frame's left edge does not show";

  // ---- Ctrl+6 switches snapping to rulers on and off: the ruler menu's
  // 吸附尺子 shows it by its check mark.
  constexpr int kSnapToRuler = 32150;
  EXPECT_EQ(RulerMenuCheck(kSnapToRuler), 0) << "吸附尺子 is checked before Ctrl+6";
  PointAtMain();
  driver->Keys("ctrl+6");
  EXPECT_EQ(RulerMenuCheck(kSnapToRuler, "snap-to-ruler-on"), 1)
      << "after Ctrl+6 the ruler menu's 吸附尺子 shows no check mark";
  PointAtMain();
  driver->Keys("ctrl+6");
  EXPECT_EQ(RulerMenuCheck(kSnapToRuler), 0) << "a second Ctrl+6 left 吸附尺子 checked";

  // ---- Ruler > 框线尺(&F) > 更改框线设置(&C)...: a 3 mm border.
  driver->AltToMenuBar(main);
  driver->Keys("Right Right Right Right Right Right");
  driver->Keys("Down");
  driver->Keys("f");
  driver->Keys("c");
  const Window dialog = WaitDialog(5000, "框线设置");
  ASSERT_NE(dialog, 0u) << "the frame border dialog did not open";
  PointAtCaption(dialog);
  driver->Keys("alt+l");
  driver->Keys("ctrl+a");
  driver->Xdotool("type --delay 40 3");
  EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/02-border-dialog.png"));
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(5000)) << "the dialog did not close on OK";
  const PkShot wide = ShotWhen(3, "border-3mm", original, false, 5000);
  // Across the frame's left edge (x 100): the 0.5 mm line is about 12 page
  // pixels wide, the 3 mm one about 71.
  const int before = NotWhite(original, 40, 400, 160, 1000), after = NotWhite(wide, 40, 400, 160, 1000);
  EXPECT_GT(after, before * 3) << "the border did not widen: " << before << " -> " << after;
  // The 3 mm line (page x 65 to 135) is solid: no white seam along the
  // selected frame's outline.
  {
    int a, b, c, d;
    PageToScreen(80, 400, &a, &b);
    PageToScreen(120, 1000, &c, &d);
    EXPECT_EQ(NotWhite(wide, 80, 400, 120, 1000), (c - a) * (d - b)) << "white inside the selected frame's line";
  }
  EXPECT_TRUE(SavedBecomes(page, 1, 0));

  // ---- The ruler-cut tool's option view: a 10 mm gap, then a cut down the
  // middle leaves that much between the two frames' borders.
  ASSERT_TRUE(PickTool(1, "框线尺切割")) << "the ruler-cut tool was not picked: " << OptionTitle();
  const Window cutOptions = Palette("工具选项");
  ASSERT_NE(cutOptions, 0u);
  Shot(cutOptions, 4, "ruler-cut-options");
  // The horizontal gap's edit, the view's first row (client pixels).
  TypeInto(cutOptions, kSizable, 90, 15, "10");
  Shot(cutOptions, 5, "gap-10mm");
  DragOnPage(500, 60, 500, 1350);
  const PkShot cutShot = ShotWhen(6, "frame-cut-10mm-gap", wide, false, 5000);
  EXPECT_TRUE(SavedBecomes(page, 2, 0)) << "the cut did not make two frames: " << last.frames;
  // The white run across the middle of the page at half height: the gap
  // less one border (10 - 3 mm, about 165 page pixels).
  {
    int cx, cy;
    PageToScreen(500, 700, &cx, &cy);
    const PkBox m = Box(main);
    cx -= m.left;
    cy -= m.top;
    int left = cx, right = cx;
    while (left > 0 && (cutShot.At(left - 1, cy) & 0xFFFFFFu) == 0xFFFFFFu) --left;
    while (right < cutShot.width - 1 && (cutShot.At(right + 1, cy) & 0xFFFFFFu) == 0xFFFFFFu) ++right;
    const int gapPage = (right - left + 1) * kPageWidth / shown.Width();
    EXPECT_NEAR(gapPage, 165, 30) << "the white between the two frames is " << gapPage << " page pixels";
  }

  // ---- The panel tool and its option view.
  ASSERT_TRUE(PickTool(0, "格分割")) << "the panel tool was not picked: " << OptionTitle();
  const Window options = Palette("工具选项");
  ASSERT_NE(options, 0u);
  const PkShot row = Shot(options, 7, "panel-tool-options");
  int bandTop = 0, bandBottom = 0;
  const auto buttons = SettingRowButtons(row, &bandTop, &bandBottom);
  // Rectangle, ellipse, polygon, polyline and lasso (the setting menu's
  // narrow arrow is not counted).
  ASSERT_EQ(buttons.size(), 5u) << "the setting row shows " << buttons.size() << " buttons";
  const PkBox box = Box(options);
  const int ex = box.left + (buttons[1].first + buttons[1].second) / 2, ey = box.top + (bandTop + bandBottom) / 2;
  driver->Xdotool("mousemove " + N(ex) + " " + N(ey) + " click 1");
  driver->WaitIdle();
  driver->Xdotool("mousemove " + N(box.left + box.Width() / 2) + " " + N(box.top + box.Height() - 8));
  driver->WaitIdle();
  const PkShot chosen = Shot(options, 8, "ellipse-chosen");
  EXPECT_GT(chosen.Differing(row, buttons[0].first - 3, bandTop - 3, buttons[1].second + 3, bandBottom + 3), 0)
      << "the ellipse button did not take the check from the rectangle";

  const PkShot beforePanel = driver->Settled(main);
  DragOnPage(250, 350, 750, 1050);
  const PkShot panel = ShotWhen(9, "ellipse-panel", beforePanel, false);
  // The panel's outline (black; the chosen panel's box is red) passes the
  // middle of the box's left and top sides and stays off its corner.
  EXPECT_GT(NotWhite(panel, 235, 680, 265, 720, true), 0) << "no outline at the box's left middle";
  EXPECT_GT(NotWhite(panel, 480, 335, 520, 365, true), 0) << "no outline at the box's top middle";
  EXPECT_EQ(NotWhite(panel, 245, 345, 300, 400, true), 0) << "the panel's outline reaches the box's corner";
  EXPECT_TRUE(SavedBecomes(page, 2, 1)) << "the ellipse made no panel";
  KillProgram();
}


// A polygon panel, dragged, and a lasso panel, traced with the button held:
// each outlined in black and saved as a panel; the lasso is undone and redone.
TEST_F(PanelRoad, PolygonAndLassoPanels) {
  const std::string page = docs + "/page/frames.qpg";
  ASSERT_TRUE(SaveFramePage(page));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "frame-page");
  KxRect inside;
  ASSERT_TRUE(FindFramedPage(original, &shown, &inside)) << "the frame does not show on the page";
  ASSERT_TRUE(PickTool(0, "格分割")) << "the panel tool was not picked: " << OptionTitle();

  // ---- A regular polygon (five corners, the first at the top).
  ASSERT_TRUE(ChoosePanelShape(2, 2)) << "the panel tool's setting row does not show its five shapes";
  DragOnPage(250, 300, 750, 800);
  const PkShot polygon = ShotWhen(3, "polygon-panel", original, false);
  EXPECT_GT(NotWhite(polygon, 480, 285, 520, 320, true), 0) << "no outline at the polygon's top corner";
  EXPECT_EQ(NotWhite(polygon, 260, 310, 320, 370, true), 0) << "the polygon's outline reaches the box's corner";
  EXPECT_TRUE(SavedBecomes(page, 1, 1)) << "the polygon made no panel";

  // ---- A lasso: a triangle traced in the lower half.
  ASSERT_TRUE(ChoosePanelShape(4, 4));
  const PkShot beforeLasso = driver->Settled(main);
  TraceOnPage({{300, 900}, {700, 900}, {500, 1200}, {300, 900}});
  const PkShot lasso = ShotWhen(5, "lasso-panel", beforeLasso, false);
  EXPECT_GT(lasso.Differing(beforeLasso, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the lasso panel does not show";
  EXPECT_TRUE(SavedBecomes(page, 1, 2)) << "the lasso made no panel";
  if (last.panels.size() == 2) {
    // The lasso's panel encloses the traced path.
    const KxRect r = last.panels[1];
    const int slack = 2 * kPageWidth / shown.Width() + 4;
    EXPECT_NEAR(r.left, 300, slack);
    EXPECT_NEAR(r.right, 700, slack);
    EXPECT_NEAR(r.top, 900, slack);
    EXPECT_NEAR(r.bottom, 1200, slack);
  }
  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(6, "lasso-undone", beforeLasso, true);
  EXPECT_EQ(undone.Differing(beforeLasso, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not take the lasso panel away";
  EXPECT_TRUE(SavedBecomes(page, 1, 1)) << "the undone lasso panel is still in the page";
  driver->Keys("ctrl+y");
  // The redone panel's box shows on the page view again where the traced one's did
  // (the undone view has white there).
  PointAtMain();
  const PkShot redone = ShotWhen(7, "lasso-redone", undone, false, 5000);
  EXPECT_EQ(NotWhite(undone, 480, 1180, 520, 1220), 0);
  EXPECT_GT(NotWhite(lasso, 480, 1180, 520, 1220), 0) << "the traced panel's box does not pass its bottom edge";
  EXPECT_GT(NotWhite(redone, 480, 1180, 520, 1220), 0) << "the page view does not show the redone lasso panel";
  EXPECT_TRUE(SavedBecomes(page, 1, 2)) << "Ctrl+Y did not bring the lasso panel back";
  KillProgram();
}

namespace {

// Two frames side by side, 2.5 mm apart, both selected, in a frame-line layer
// attached to the drawing layer "layer 1" (the frame-line layer is current).
bool SaveAttachedFramesPage(const std::string& path) {
  PkRoadTest::EnsureMemoryPool();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = PKPageInfo(600, kPageWidth, kPageHeight);
  doc.GetLayers().InsertLayer(
      doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
  PKLayer* ink = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
  dynamic_cast<PKBitmapLayer*>(ink)->CreateImage(kPageWidth, kPageHeight, 8, 600, "layer 1");
  doc.GetLayers().InsertLayer(ink, 1, -1);
  auto* frames = static_cast<PKFrameLineLayer*>(ink->CreateAttachedRuler(kLayerFrameLine));
  if (!frames) return false;
  while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));
  for (const KxRect& r : {KxRect(100, 150, 470, 1250), KxRect(530, 150, 900, 1250)}) {
    KxPointD corners[4] = {{double(r.left), double(r.top)},
                           {double(r.right), double(r.top)},
                           {double(r.right), double(r.bottom)},
                           {double(r.left), double(r.bottom)}};
    for (KxPointD& p : corners) p = frames->PageToRulerD(p.x, p.y);
    PKRulerObject* frame = frames->AddRulerFromPoints(corners, 4, 1, KxLength(1.0, KxLength::kUnitMillimeter), 0);
    PKRulerLayer::SetObjectSelected(frame, 1);
  }
  frames->RebuildImage();
  doc.GetLayers().InsertLayer(frames, 1, doc.GetLayers().IndexOf(ink));
  doc.GetLayers().SetCurrentLayerByPointer(frames, 0, 1);
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}

// Inked pixels of the saved page's layer "layer 1" in the page rectangle.
int SavedInk(const std::string& path, const KxRect& r) {
  PKPageDocument doc;
  std::string why;
  PKLayer* l = pkroad::SavedDrawingLayer(doc, path, &why);
  if (!l) return -1;
  KxVOffscreen* image = l->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      if (!image->GetBlockExist(x, y)) continue;
      image->MoveCursor(x, y);
      n += image->Get8BitColor() != 0;
    }
  return n;
}

}  // namespace

// The ruler menu's frame submenu over two selected frames, each command from
// the same start (the one before undone): merged into one (also from the
// right click's frame rulers' menu), divided along the
// page's edges, expanded to the page's left edge, rasterised into the drawing
// layer, made into panel layers. Every step is undone and redone.
TEST_F(PanelRoad, TheFrameMenuMergesDividesExpandsRasterisesAndMakesPanels) {
  const std::string page = docs + "/page/frames.qpg";
  last_path = page;
  ASSERT_TRUE(SaveAttachedFramesPage(page));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "two-frames");
  ASSERT_GE(shown.Width(), 120) << "the page does not show";
  // Between the two frames (page x 470 to 530) the page is white.
  ASSERT_EQ(NotWhite(original, 485, 400, 515, 1000), 0) << "something lies between the two frames";
  // Each command starts from the two selected frames: undone after its redo.

  // ---- Merge: one frame over both.
  FrameMenu("m");
  const PkShot merged = ShotWhen(2, "merged", original, false);
  EXPECT_TRUE(SavedFrames([](int n) { return n == 1; })) << "the merge did not make one frame: " << last.frames;
  EXPECT_EQ(NotWhite(merged, 485, 400, 515, 1000, true), 0) << "the merged frame still has a border in the middle";
  UndoRedo(3, "merge", original);
  ASSERT_NO_FATAL_FAILURE(UndoTo(3, "merge-undone-again", original));

  // ---- The same merge from the frame rulers' menu of a right click on the page.
  {
    int x = 0, y = 0;
    PageToScreen(300, 700, &x, &y);
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 3");
    driver->WaitIdle();
    Shot(17, "frame-popup");
    driver->Keys("m");
    ShotWhen(18, "merged-from-popup", original, false);
    EXPECT_TRUE(SavedFrames([](int n) { return n == 1; }))
        << "the right click's frame menu did not merge the frames: " << last.frames;
    ASSERT_NO_FATAL_FAILURE(UndoTo(18, "popup-merge-undone", original));
  }

  // ---- Divide: the dialog's 2 x 2 along the page's edges.
  FrameMenu("s");
  Window dialog = FrameDialog(4, "分割框线尺");
  ASSERT_NE(dialog, 0u) << "the divide dialog did not open";
  Shot(dialog, 4, "divide-dialog");
  PointAtCaption(dialog);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(5000));
  ShotWhen(5, "divided", original, false);
  EXPECT_TRUE(SavedFrames([](int n) { return n > 2; })) << "the division made no more frames: " << last.frames;
  UndoRedo(6, "divide", original);
  ASSERT_NO_FATAL_FAILURE(UndoTo(6, "divide-undone-again", original));

  // ---- Expand the selected frames to the page's left edge.
  FrameMenu("x");
  dialog = FrameDialog(7, "扩展框线尺");
  ASSERT_NE(dialog, 0u) << "the expand dialog did not open";
  ClickDialogUnits(dialog, 200, 120, 19, 64);  // "向左扩展"
  Shot(dialog, 7, "expand-dialog");
  PointAtCaption(dialog);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(5000));
  const PkShot expanded = ShotWhen(8, "expanded", original, false);
  // The left frame's left border moves from page x 100 to the page's edge.
  EXPECT_GT(NotWhite(original, 85, 400, 115, 1000), 0);
  EXPECT_EQ(NotWhite(expanded, 85, 400, 115, 1000), 0) << "the left border did not move";
  EXPECT_GT(NotWhite(expanded, 0, 400, 40, 1000), 0) << "no border by the page's left edge";
  UndoRedo(9, "expand", original);
  ASSERT_NO_FATAL_FAILURE(UndoTo(9, "expand-undone-again", original));

  // ---- Rasterise: the frames are drawn into "layer 1".
  const KxRect leftBorder(0, 400, 130, 1000);
  ASSERT_EQ(SavedInk(page, leftBorder), 0) << "layer 1 holds ink before the frames are rasterised";
  FrameMenu("r");
  driver->WaitIdle();
  if (const Window d = WaitDialog(1500)) {
    Shot(d, 14, "rasterise-dialog");
    PointAtCaption(d);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(5000));
  }
  // The drawn borders lie under the frames' own: the saved layer tells.
  Shot(15, "rasterised");
  auto inkAfter = [&](const char* keys) {
    PointAtMain();
    if (keys) driver->Keys(keys);
    driver->WaitIdle();
    driver->Keys("ctrl+s");
    int ink = -1;
    PkProgramDriver::WaitFor(
        [&] {
          ink = SavedInk(page, leftBorder);
          return keys && std::string(keys) == "ctrl+z" ? ink == 0 : ink > 0;
        },
        15000);
    return ink;
  };
  EXPECT_GT(inkAfter(nullptr), 0) << "the frames' borders were not drawn into layer 1";
  EXPECT_EQ(inkAfter("ctrl+z"), 0) << "Ctrl+Z did not take the rasterised borders out of layer 1";
  EXPECT_GT(inkAfter("ctrl+y"), 0) << "Ctrl+Y did not draw the borders into layer 1 again";
  EXPECT_EQ(inkAfter("ctrl+z"), 0);
  Shot(16, "rasterise-undone");

  // ---- Panel layers from the two selected frames.
  FrameMenu("f");
  dialog = FrameDialog(10, "格图层变换框线尺");
  ASSERT_NE(dialog, 0u) << "the panel layer dialog did not open";
  Shot(dialog, 10, "panel-dialog");
  PointAtCaption(dialog);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(5000));
  ShotWhen(11, "panel-layers", original, false);
  PointAtMain();
  driver->Keys("ctrl+s");
  EXPECT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        last = ReadSaved(page);
        return last.frames == 2 && last.panels.size() == 2;
      },
      15000))
      << "the panel layers are not one a frame: " << last.panels.size();
  UndoRedo(12, "panel-layers", original);
  EXPECT_TRUE(SavedBecomes(page, 2, 2));

  KillProgram();
}


// The frames of a frame-line layer attached to a drawing layer print black
// like its lines: the page exported as a PNG file shows their borders.
TEST_F(PanelRoad, AnExportShowsTheFrameBorders) {
  const std::string page = docs + "/page/frames.qpg";
  ASSERT_TRUE(SaveAttachedFramesPage(page));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  Shot(1, "two-frames");
  // ---- Export: the PNG file shows the frames' borders (dark columns down
  // the middle band of the picture).
  const std::string png = root + "/exported-frames.png";
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("e");
  driver->Keys("p");
  const Window dialog = WaitDialog(10000, "导出图像");
  ASSERT_NE(dialog, 0u) << "File > Export > by pixel count opened no export dialog";
  PointAtCaption(dialog);
  Shot(dialog, 2, "export-dialog");
  driver->Keys("Return");
  const Window save = WaitDialog(10000, "另存为");
  ASSERT_NE(save, 0u) << "no save dialog after the export dialog's OK";
  PointAtCaption(save);
  driver->Keys("alt+t Home Down Down");
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + png + "'");
  Shot(save, 2, "save-dialog");
  driver->Keys("Return");
  ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(png); }, pktest::kWaitMs))
      << "no file written at " << png;
  {
    const Window done = WaitDialog(pktest::kWaitMs, PkProgramDriver::kMainTitle);
    ASSERT_NE(done, 0u) << "no \"done\" alert after the export";
    PointAtCaption(done);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000));
  }
  KeepBesidePictures(png);
  {
    // Columns dark through most of the band from 35 % to 65 % of the height:
    // the frames' vertical borders (left at the page's edge, right, and the
    // division down the middle), as runs of columns.
    const std::string script = root + "/borders.py";
    std::ofstream(script) << "from PIL import Image\n"
                             "im = Image.open('" + png + "').convert('L')\n"
                             "w, h = im.size\n"
                             "px = im.load()\n"
                             "rows = range(int(h * .35), int(h * .65))\n"
                             "dark = [sum(1 for y in rows if px[x, y] < 100) > .9 * len(rows) for x in range(w)]\n"
                             "runs = sum(1 for x in range(w) if dark[x] and (x == 0 or not dark[x - 1]))\n"
                             "print(w, h, runs)\n";
    std::string out;
    ASSERT_EQ(pktest::RunTool("/usr/bin/python3 '" + script + "'", &out), 0) << out;
    int w = 0, h = 0, runs = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %d", &w, &h, &runs), 3) << out;
    EXPECT_GT(w, 0);
    EXPECT_GE(runs, 3) << "the exported picture shows " << runs << " vertical borders (" << png << ")";
  }

  KillProgram();
}

}  // namespace
