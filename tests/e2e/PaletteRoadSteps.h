// The palettes' places and steps that several roads walk: the page with a
// folder that the layer palette's roads open and read back, the layer
// palette's rows and buttons, the colour palette's grey set, the history
// palette's current row and the navigator's outline of the part in view.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "PKLayerArray.h"
#include "PkRoadFixture.h"

namespace pkroad {

// ---- The layer palette ----

constexpr char kLayerTitle[] = "图层";
// The page of the layer roads: 1200 x 1600 pixels at 600 dpi; paper, then
// bottom to top "A" (a black block), "B" (member of the folder), the folder
// "F" and "C" (current).
constexpr int kLayeredWidth = 1200, kLayeredHeight = 1600;
const KxRect kLayeredBlock(200, 200, 1000, 1400);

inline bool SaveLayeredPage(const std::string& path) {
  using namespace PKTOOL;
  PkRoadTest::EnsureMemoryPool();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = PKPageInfo(600, kLayeredWidth, kLayeredHeight);
  doc.GetLayers().InsertLayer(
      doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
  auto raster = [&](const char* name, const KxRect* black) {
    PKLayer* layer = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
    dynamic_cast<PKBitmapLayer*>(layer)->CreateImage(kLayeredWidth, kLayeredHeight, 8, 600, name);
    layer->SetName(name);
    if (black) layer->GetImage()->RectFill(*black, 0, 0xFF000000u);
    doc.GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  };
  raster("A", &kLayeredBlock);
  PKLayer* b = raster("B", nullptr);
  b->SetFolderDepth(1);
  PKLayer* folder = CreateLayer(kLayerFolder, 1, doc.GetPageInfo());
  folder->SetName("F");
  doc.GetLayers().InsertLayer(folder, 1, -1);
  PKLayer* c = raster("C", nullptr);
  doc.GetLayers().SetCurrentLayerByPointer(c, 0, 1);
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}

// A layer of a saved page as read back.
struct LayerSeen {
  std::string name;
  int depth;
  int visible;
  int locked;
};

// The layers of the page file, bottom first; empty with the reason in *why.
inline std::vector<LayerSeen> ReadLayers(const std::string& path, std::string* why) {
  using namespace PKTOOL;
  std::vector<LayerSeen> out;
  PKPageDocument doc;
  if (!OpenSavedPage(doc, path, why)) return out;
  const PKLayerArray& layers = doc.GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    const PKLayer* l = layers.GetLayer(i);
    out.push_back({l->GetName().GetStr(), l->GetFolderDepth(), l->IsVisible(), l->IsLocked()});
  }
  return out;
}

// The palette's rows in the lower pane of a fresh palette (client points):
// the tool row, the collapsed upper pane and the splitter take the first 26
// pixels; the image category's header is 14 high and each layer row 21, top
// layer first. The eye is at the row's left, a row is dragged by its name;
// the tool row's lock button locks the current layer.
constexpr int kLayerFirstRow = 26 + 1 + 14;
constexpr int kLayerRow = 21;
constexpr int kLayerEyeX = 12, kLayerNameX = 120, kLayerLockX = 155, kLayerLockY = 9;
inline int LayerRowMiddle(int fromTop) { return kLayerFirstRow + fromTop * kLayerRow + kLayerRow / 2; }

// ---- The colour palette ----

// Its title while the grey set shows, as the X server has it.
constexpr char kColorTitle[] = "灰度";
// Its controls (client points): the percent edit, the register button and
// the grey set's first cell.
constexpr int kColorEditX = 143, kColorEditY = 73, kColorRegisterX = 127, kColorRegisterY = 97;
constexpr int kColorCellX = 26, kColorCellY = 116;

// ---- The history palette ----

constexpr char kHistoryTitle[] = "历史记录";
constexpr uint32_t kHistoryCurrentRow = 0x9696FF;  // the current step's highlight, as the screen shows it
constexpr int kHistoryRowPitch = 19;

// The box of the pixels of a colour in a picture; false when there are none.
inline bool BoxOf(const PkShot& shot, uint32_t colour, KxRect* box) {
  int minX = shot.width, minY = shot.height, maxX = -1, maxY = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == colour)
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
  if (maxX < 0) return false;
  *box = KxRect(minX, minY, maxX + 1, maxY + 1);
  return true;
}

// The darkest green channel among the pixels that changed from before to after.
inline int DarkestNew(const PkShot& after, const PkShot& before, const KxRect& r) {
  int darkest = 255;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (after.At(x, y) != before.At(x, y)) darkest = std::min<int>(darkest, (after.At(x, y) >> 8) & 0xFF);
  return darkest;
}

// ---- The navigator ----

constexpr char kNavigatorTitle[] = "导航窗口";
constexpr int kNavigatorZoomX = 62, kNavigatorZoomY = 11;
constexpr int kNavigatorToolBar = 22;        // the palette's tool bar above the overview
constexpr uint32_t kNavigatorRed = 0xFF0000;  // the outline as the screen shows it

// The red pixels of the overview (rows red across the whole width are no
// outline) and their box.
struct RedSeen {
  int count = 0;
  KxRect box{0, 0, 0, 0};
};
inline RedSeen NavigatorRed(const PkShot& shot, int top) {
  RedSeen out;
  int minX = shot.width, minY = shot.height, maxX = -1, maxY = -1;
  for (int y = top; y < shot.height; ++y) {
    int inRow = 0;
    for (int x = 0; x < shot.width; ++x) inRow += shot.At(x, y) == kNavigatorRed;
    if (inRow >= shot.width / 2) continue;
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == kNavigatorRed) {
        ++out.count;
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
      }
  }
  if (maxX >= 0) out.box = KxRect(minX, minY, maxX + 1, maxY + 1);
  return out;
}

}  // namespace pkroad

// The roads' fixture with the palettes' steps.
class PkPaletteRoadTest : public PkRoadTest {
protected:
  // The overview's top in the navigator's picture: below its frame and tool bar.
  static int NavigatorOverviewTop() { return ClientOffset(kSizable).y + pkroad::kNavigatorToolBar; }

  // A grey of `percent` registered in the colour palette's grey set, the
  // percent edit put back to 100, then the registered cell picked: the
  // drawing colour is that grey.
  void PickRegisteredGrey(Window color, const char* percent) {
    using namespace pkroad;
    TypeInto(color, kFixed, kColorEditX, kColorEditY, percent);
    ClickClient(color, kFixed, kColorRegisterX, kColorRegisterY);
    TypeInto(color, kFixed, kColorEditX, kColorEditY, "100");
    ClickClient(color, kFixed, kColorCellX, kColorCellY);
  }

  // Clicks the history row `rowsUp` rows above the current one (its picture
  // `list`) and waits until the current row moved up: the jump is done.
  // False when no current row shows or it did not move.
  bool ClickHistoryRowAbove(Window history, const PkShot& list, int rowsUp) {
    using namespace pkroad;
    KxRect current;
    if (!BoxOf(list, kHistoryCurrentRow, &current)) {
      ADD_FAILURE() << "no current row in the history palette";
      return false;
    }
    const int rowY = current.top + current.Height() / 2 - rowsUp * kHistoryRowPitch;
    // Near the row's right end: where the first arrangement leaves another
    // palette over the history's left part, that end is still uncovered.
    driver->Xdotool("mousemove --window " + N((long)history) + " " + N(current.right - 12) + " " + N(rowY) +
                    " click 1");
    // On a loaded machine the jump takes a while: the current row moves up
    // once it is done.
    const bool moved = driver->WaitFor(
        [&] {
          KxRect now;
          return BoxOf(driver->Grab(history), kHistoryCurrentRow, &now) && now.top < current.top;
        },
        20000);
    driver->WaitIdle();
    return moved;
  }

  // Drags the navigator's outline (as `overview` shows it) by dx pixels in
  // steps; the outline before the drag goes to *before.
  void DragNavigatorOutline(Window nav, const PkShot& overview, int dx, pkroad::RedSeen* before) {
    *before = pkroad::NavigatorRed(overview, NavigatorOverviewTop());
    const int gx = before->box.CenterPoint().x, gy = before->box.CenterPoint().y;
    const std::string n = N((long)nav);
    driver->Xdotool("mousemove --window " + n + " " + N(gx) + " " + N(gy) + " mousedown 1");
    driver->WaitIdle();
    for (int step = 1; step <= 4; ++step) {
      driver->Xdotool("mousemove --window " + n + " " + N(gx + dx * step / 4) + " " + N(gy));
      driver->WaitIdle();
    }
    driver->Xdotool("mouseup 1");
  }
};
