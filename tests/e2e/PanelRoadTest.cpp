// The panel tools in the running program: on a page whose current layer is a
// frame-line layer holding one frame, the ruler-cut tool (picked on the tool
// palette) cuts the frame in two along a drag, undone and redone; then the
// panel tool draws a rectangular panel, undone and redone. The page saved at
// the end holds the two frames and the panel. Pictures go to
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
  static bool SaveFramePage(const std::string& path) {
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
    frames->AddRulerFromPoints(p.data(), int(p.size()), 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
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

}  // namespace
