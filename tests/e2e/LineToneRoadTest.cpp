// The line-and-tone conversion's road through the running program: a page
// whose grey layer holds a band of mid densities crossed by black lines is
// converted with Filter > Special > 2DRX (the drawing floats in the free
// transform's frame with its conversion settings in the transform palette,
// whose "确定" converts it); the saved page holds one new group
// of a line layer and tone layers; Ctrl+Z gives the page back pixel for
// pixel and Ctrl+Y the conversion again. Then a grey picture comes in through
// File > Import 2DRX: it floats with its conversion settings in the transform
// palette, whose "确定" converts it into one more group, undone and redone. Pictures of each
// step in build/e2e/<test>/NN-step.png.
#include "PkImagePool.h"
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FilterRoadSteps.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PkPdfTools.h"
#include "RoadFrameChecks.h"
#include "win32/codepage.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"

using namespace PKTOOL;

namespace {

// A group of the saved page with its children's names and bit depths.
struct SavedGroup {
  std::string name;
  std::vector<std::string> children;
  std::vector<int> depths;
};

std::vector<SavedGroup> Groups(const std::string& path, std::string* why) {
  std::vector<SavedGroup> out;
  PKPageDocument doc;
  if (!pkroad::OpenSavedPage(doc, path, why)) return out;
  const PKLayerArray& layers = doc.GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    PKLayer* l = layers.GetLayer(i);
    const PKLayerArray* children = l->GetChildArray();
    if (!children) continue;
    SavedGroup group{l->GetName().GetStr(), {}, {}};
    for (int k = children->First(); k < children->GetCount(); ++k) {
      group.children.push_back(children->GetLayer(k)->GetName().GetStr());
      group.depths.push_back(children->GetLayer(k)->GetBitDepth());
    }
    out.push_back(group);
  }
  return out;
}

class LineToneRoad : public PkFilterRoadTest {
protected:
  // The band, with black lines across it: a frame and a cross.
  static void PaintDrawing(KxVOffscreen* image) {
    PaintBand(image);
    for (const KxRect& r : {KxRect(150, 350, 850, 362), KxRect(150, 1038, 850, 1050), KxRect(150, 350, 162, 1050),
                            KxRect(838, 350, 850, 1050), KxRect(490, 350, 502, 1050), KxRect(150, 694, 850, 706)})
      image->RectFill(r, 0, 0xFF000000u);
  }
  // Ctrl+S, waited for on the page file, and a second for the program to settle.
  void Save(const std::string& pageFile) {
    ASSERT_NO_FATAL_FAILURE(PkRoadTest::Save(pageFile));
    driver->WaitIdle();
  }
  // Ctrl+Z takes the conversion's group off the page, Ctrl+Y brings it
  // back: the saved page holds groups - 1, then groups groups. (At the
  // view's scale the converted greys look much like the drawing's, so the
  // page file, not the picture, tells.)
  void UndoRedo(int step, const std::string& pageFile, size_t groups, const PkShot& before) {
    std::string why;
    PointAtMain();
    driver->Keys("ctrl+z");
    driver->WaitIdle();
    Screen(step, "undone");
    // Nothing of the conversion stays in sight: no frame, no dashed outline
    // (greys may differ by a few levels, an outline by far more).
    const PkShot undone = Shot(step, "undone-page");
    int marked = 0;
    for (int y = shown.top; y < shown.bottom; ++y)
      for (int x = shown.left; x < shown.right; ++x)
        marked += std::abs(int(undone.At(x, y) & 0xFF) - int(before.At(x, y) & 0xFF)) > 64;
    EXPECT_LT(marked, 20) << "Ctrl+Z left marks on the page (an outline?)";
    ASSERT_NO_FATAL_FAILURE(Save(pageFile));
    EXPECT_EQ(Groups(pageFile, &why).size(), groups - 1) << "Ctrl+Z left the group " << why;
    driver->Keys("ctrl+y");
    driver->WaitIdle();
    Screen(step + 1, "redone");
    ASSERT_NO_FATAL_FAILURE(Save(pageFile));
    EXPECT_EQ(Groups(pageFile, &why).size(), groups) << "Ctrl+Y did not bring the group back " << why;
  }
};

TEST_F(LineToneRoad, FilterAndImportConvertIntoOneGroupOfLineAndToneLayers) {
  const std::string folder = docs + "/page";
  std::filesystem::create_directories(folder);
  const std::string page = folder + "/drawing.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintDrawing));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "grey-drawing");
  ASSERT_GT(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 1000) << "no drawing shown";

  // ---- 1. Filter > Special > 2DRX: the drawing floats, "确定" of its settings converts it.
  ChooseFilter("s", "2");
  const PkShot floating = ShotWhen(2, "floating", original, false);
  Screen(2, "floating-screen");
  ASSERT_EQ(WaitDialog(500), 0u) << "the conversion opened a dialog before its frame";
  {
    // The white page left of the band shows nothing between the frame's
    // handles: no dash of an outline drawn before the frame was placed.
    const double toScreen = double(shown.Width()) / 1000;
    const int left = shown.left + int(100 * toScreen + 0.5);
    EXPECT_EQ(floating.Dark(left - 12, shown.top + int(300 * toScreen), left - 5, shown.top + int(1100 * toScreen)), 0)
        << "marks beside the frame";
  }
  const PkShot converted = ConvertInPalette(3, "converted", floating);
  Screen(3, "converted-screen");

  ASSERT_NO_FATAL_FAILURE(Save(page));
  std::string why;
  std::vector<SavedGroup> groups = Groups(page, &why);
  ASSERT_TRUE(why.empty()) << why;
  ASSERT_EQ(groups.size(), 1u) << "the conversion made no group, or more than one";
  // One line layer and tone layers beside it.
  int lines = 0;
  for (const std::string& child : groups[0].children) lines += child == pkUtf8ToAnsi("2DRX轮廓线图像") ? 1 : 0;
  EXPECT_EQ(lines, 1) << "not one line layer in the group";
  EXPECT_GE(groups[0].children.size(), 2u) << "no tone layer in the group";

  ASSERT_NO_FATAL_FAILURE(UndoRedo(4, page, 1, original));

  // ---- 2. File > Import 2DRX of a grey picture: the same road from a file.
  const std::string pictures = root + "/pictures";
  mkdir(pictures.c_str(), 0700);
  std::string said;
  ASSERT_EQ(pktest::RunTool("/usr/bin/python3 " + std::string(PK_SOURCE_DIR) + "/tests/e2e/make_road_pictures.py '" +
                                pictures + "' 480 360",
                            &said),
            0)
      << said;
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("2");
  const Window open = WaitDialog(10000, "打开");
  if (!open) Screen(6, "no-open-dialog");
  ASSERT_NE(open, 0u) << "File > Import 2DRX opened no file dialog";
  PointAtCaption(open);
  driver->Keys("alt+t End");
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + pictures + "/picture.png'");
  Shot(open, 6, "open-dialog");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the file dialog did not close";
  const PkShot imported = ShotWhen(7, "picture-floating", converted, false);
  // The picture floats in its frame: its black block (from a tenth of its
  // width and an eighth of its height) is new ink on the page, with a handle
  // of the frame on the corners of the whole picture (480 x 360 pixels at
  // the page's 600 dpi). The right-hand corners lie over the dark tones of
  // the first group, where a handle square does not stand out: the left
  // ones tell where the frame is.
  const double toScreen = double(shown.Width()) / 1000;
  const KxRect block = SolidBox(imported, shown, &converted);
  ASSERT_FALSE(block.IsRectEmpty()) << "the picture's black block does not show";
  const KxPoint corner0(block.left - int(48 * toScreen + 0.5), block.top - int(45 * toScreen + 0.5));
  const KxPoint corner2(corner0.x + int(480 * toScreen + 0.5), corner0.y + int(360 * toScreen + 0.5));
  for (const KxPoint& c : {corner0, KxPoint(corner0.x, corner2.y)})
    EXPECT_TRUE(HasHandle(imported, c)) << "the frame is not round the picture: no handle at " << c.x << "," << c.y;
  // After "确定" the new group shows the converted picture in its place:
  // the block stays black, the frame is gone.
  const PkShot pictureGroup = ConvertInPalette(8, "picture-converted", imported);
  const KxRect inner(block.left + 2, block.top + 2, block.right - 2, block.bottom - 2);
  EXPECT_GT(pictureGroup.Dark(inner.left, inner.top, inner.right, inner.bottom), inner.Width() * inner.Height() * 9 / 10)
      << "the converted picture does not show after Return";
  EXPECT_FALSE(HasHandle(pictureGroup, corner0)) << "the frame stayed after Return";
  ASSERT_NO_FATAL_FAILURE(Save(page));
  groups = Groups(page, &why);
  ASSERT_TRUE(why.empty()) << why;
  EXPECT_EQ(groups.size(), 2u) << "the import made no second group";
  ASSERT_NO_FATAL_FAILURE(UndoRedo(9, page, 2, converted));
}

// A B4 page at 600 dpi takes seconds to convert: the status bar's progress bar
// (its first pane, in the highlight colour) shows while it runs and grows,
// read from the screen during the run.
TEST_F(LineToneRoad, ProgressBarAdvancesWhileAB4PageConverts) {
  const std::string page = docs + "/b4/drawing.qpg";
  // A pencil page: smooth greys crossed by dark strokes over the sheet but
  // its lowest quarter, left white for the page to be found on the screen.
  const auto pencil = [](KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    std::vector<uint8_t> row(size_t(image->GetWidth()));
    for (int y = 0; y < image->GetHeight() * 3 / 4; ++y) {
      for (int x = 0; x < image->GetWidth(); ++x)
        row[size_t(x)] = (x + y / 3) % 600 < 8 ? 255 : uint8_t(110 + 90 * std::sin(x / 97.0) * std::cos(y / 131.0));
      for (int x = 0; x < image->GetWidth(); x += 256) {
        image->MoveCursor(x, y);
        std::memcpy(image->GetCurrentAddress(), &row[size_t(x)], size_t(std::min(256, image->GetWidth() - x)));
      }
    }
  };
  ASSERT_TRUE(SavePage(page, 6071, 8598, nullptr, pencil));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "b4-drawing");
  ChooseFilter("s", "2");
  // The frame's handle on the drawing's top left corner, there until the run
  // ends (the frame changes too few pixels of the page to wait for a change).
  const KxPoint corner(shown.left, shown.top);
  PkShot floating;
  ASSERT_TRUE(driver->Await([&] { return HasHandle(floating = driver->Settled(main), corner); },
                            "a frame round the floating drawing"));
  EXPECT_TRUE(floating.SavePng(shots + "/02-floating.png"));
  Window palette = 0;
  ASSERT_TRUE(driver->WaitFor([&] { return (palette = Palette("图像的2DRX导入")) != 0; }, 15000))
      << "no transform palette with the conversion's settings came";
  Shot(palette, 2, "palette");  // settled before its button is pressed
  int x = 0, y = 0, width = 0, height = 0;
  driver->Geometry(palette, &x, &y, &width, &height);
  const POINT o = ClientOffset(kFixed);
  const int button = 75, buttonHeight = 21;
  // Clicked without waiting for the program to go idle: it answers no
  // question while it converts, and the bar is to be read during the run.
  driver->Xdotool("mousemove --window " + N((long)palette) + " " + N(o.x + width - 2 * o.x - 5 - 3 * button / 2) + " " +
                  N(o.y + height - o.y - o.x - 2 - buttonHeight / 2) + " click 1");

  // The bar's filled width: the longest run of the highlight colour in a row
  // of the status bar's first pane, low in the main window.
  constexpr uint32_t kHighlight = 0x0078D7;
  const auto barWidth = [](const PkShot& shot) {
    int widest = 0;
    for (int y = std::max(0, shot.height - 40); y < shot.height; ++y) {
      int run = 0;
      for (int x = 0; x < std::min(shot.width, 160); ++x) {
        run = shot.At(x, y) == kHighlight ? run + 1 : 0;
        widest = std::max(widest, run);
      }
    }
    return widest;
  };
  // The text beside the bar, as a hash of the status bar's second pane: each
  // bar of the run (the conversion's, then the compositing of the group's
  // images) says what runs, and the widths of one bar are kept apart from the next's.
  const auto paneText = [](const PkShot& shot) {
    uint64_t hash = 1469598103934665603ull;
    for (int y = std::max(0, shot.height - 40); y < shot.height; ++y)
      for (int x = 160; x < std::min(shot.width, 480); ++x) hash = (hash ^ shot.At(x, y)) * 1099511628211ull;
    return hash;
  };
  // Each text seen with the bar, in the order seen, and the widths it grew through.
  std::vector<std::pair<uint64_t, std::vector<int>>> bars;
  PkShot midRun;
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        const PkShot now = driver->Grab(main);
        const int w = now.Empty() ? 0 : barWidth(now);
        if (w > 0) {
          const uint64_t text = paneText(now);
          auto it = std::find_if(bars.begin(), bars.end(), [&](const auto& b) { return b.first == text; });
          if (it == bars.end()) it = bars.insert(bars.end(), {text, {}});
          if (it->second.empty() || w > it->second.back()) {
            it->second.push_back(w);
            if (it == bars.begin() && it->second.size() == 2) midRun = now;
          }
        }
        return w == 0 && !now.Empty() && !HasHandle(now, corner);
      },
      600000))
      << "the conversion did not end: the frame or the progress bar stayed";
  if (!midRun.Empty()) {
    EXPECT_TRUE(midRun.SavePng(shots + "/03-progress-mid-run.png"));
  }
  std::string seen;
  for (const auto& bar : bars) {
    seen += " [";
    for (int w : bar.second) seen += " " + std::to_string(w);
    seen += " ]";
  }
  EXPECT_TRUE(!bars.empty() && bars.front().second.size() >= 3)
      << "no progress bar grew in the status bar while the page converted; widths seen:" << seen;
  EXPECT_EQ(Palette("图像的2DRX导入"), 0u) << "the palette stayed after its \"确定\"";
  // At the view's scale the converted page looks much like the floating
  // drawing, so the page file, not the picture, tells the conversion was made.
  Shot(4, "converted");
  ASSERT_NO_FATAL_FAILURE(Save(page));
  std::string why;
  const std::vector<SavedGroup> groups = Groups(page, &why);
  ASSERT_TRUE(why.empty()) << why;
  ASSERT_EQ(groups.size(), 1u) << "the B4 conversion made no group, or more than one";
  int lines = 0;
  for (const std::string& child : groups[0].children) lines += child == pkUtf8ToAnsi("2DRX轮廓线图像") ? 1 : 0;
  EXPECT_EQ(lines, 1) << "not one line layer in the group";
  EXPECT_GE(groups[0].children.size(), 2u) << "no tone layer in the group";
}

}  // namespace
