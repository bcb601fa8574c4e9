// The panel tools in the running program: on a page whose current layer is a
// frame-line layer holding one frame, the ruler-cut tool (picked on the tool
// palette) cuts the frame in two along a drag, undone and redone; then the
// panel tool draws a rectangular panel, undone and redone. The page saved at
// the end holds the two frames and the panel. A second walk widens the
// frame's border through the ruler menu's frame submenu and its dialog,
// types a gap into the ruler-cut tool's option view and cuts the frame with
// it, then chooses the ellipse in the panel tool's option view and draws an
// elliptic panel. Pictures go to
// build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FilterRoadSteps.h"
#include "KxLength.h"
#include "PKFrameLineLayer.h"
#include "PKGroupLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

namespace {

using namespace PKTOOL;

// The tool palette's frame and buttons as the program draws them.
constexpr int kFrame = 4, kCaption = 17, kButtonWidth = 24, kButtonHeight = 22, kSeparatorSize = 5;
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

  // The tool palette: the window titled exactly "工具".
  Window ToolPalette() {
    for (Window w : driver->Shown("UTILITY"))
      if (driver->Title(w) == "工具") return w;
    return 0;
  }
  std::string OptionTitle() {
    const Window w = Palette("工具选项");
    return w ? driver->Title(w) : std::string();
  }
  // The screen point of the tool palette's button `skip` of the run after
  // the separator `run` (1 the first). The separators are found in the
  // palette's picture: lines across the client in one colour, other than the
  // background's; the caption's rows are passed over.
  bool ToolButtonPoint(int run, int skip, int* sx, int* sy) {
    const Window palette = ToolPalette();
    if (!palette) return false;
    const PkShot shot = driver->Settled(palette);
    const PkBox box = Box(palette);
    const int inner = shot.width - 2 * kFrame;
    const uint32_t background = shot.At(shot.width / 2, shot.height - kFrame - 2) & 0xFFFFFFu;
    int seen = 0, lastLine = -10;
    for (int y = kFrame + kCaption; y < shot.height - kFrame; ++y) {
      const uint32_t c = shot.At(kFrame, y) & 0xFFFFFFu;
      if (c == background) continue;
      int same = 0;
      for (int x = kFrame; x < shot.width - kFrame; ++x) same += (shot.At(x, y) & 0xFFFFFFu) == c;
      if (same < inner - 2 || y == lastLine + 1) continue;
      lastLine = y;
      if (++seen == run) {
        // The separator is kSeparatorSize high with its line 2 below its top.
        const int top = y - 2 + kSeparatorSize;
        *sx = box.left + kFrame + skip * kButtonWidth + kButtonWidth / 2;
        *sy = box.top + top + kButtonHeight / 2;
        return true;
      }
    }
    return false;
  }
  // Picks the tool on the tool palette; true when the option palette names it.
  bool PickTool(int skip, const char* name) {
    // hand zoom rotate | selection | drawing | framecut rulercut ...
    int x = 0, y = 0;
    if (!ToolButtonPoint(3, skip, &x, &y)) return false;
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
    driver->Pause(500);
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
    driver->Pause(500);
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
  driver->Pause(400);
  driver->Xdotool("mousemove " + N(box.left + box.Width() / 2) + " " + N(box.top + box.Height() - 8));
  driver->Pause(300);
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

}  // namespace
