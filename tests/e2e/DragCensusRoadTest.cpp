// The drag census: every drag the README tells a user about, each walked by
// the pointer in the running program with its result read back from a file
// the program wrote or from the pixels it shows. Drags another road already
// walks and reads back are named in the table with that road; the rest are
// walked here, several to a program start. A test without the program holds
// the table to the README: every sentence of it that speaks of dragging or
// dropping is one of the table's rows, and every road the table names exists.
//
// The story window's thumbnails (one start, a story read right to left and one
// read left to right): a page dropped on a later page goes after it and one
// dropped on an earlier page before it, across the spreads, the drop marker
// showing while the button is held on the side the pages will go; a drag made
// at once, as a quick hand makes it, lands where the button went up; a press
// on a selected page drags the whole selection; a page dropped on itself
// changes nothing. The order is read back from the story file the program
// saved. Pictures in build/e2e/<test>/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PkRoadFixture.h"

namespace {

// ---- The census table ----

// A drag the README describes (a phrase of its sentence, as it stands) and
// the road that walks it and reads its result back ("Suite.Test").
struct CensusRow {
  const char* phrase;
  const char* road;
};

constexpr CensusRow kCensus[] = {
    {"The layer move tool drags the selected layers", "EditToolsRoad.TheLayerMoveToolMovesTheBoxesByTheDrag"},
    {"inside a dragged rectangle", "EditToolsRoad.TheJointLineToolJoinsTwoStrokeEndsAndUndoPartsThem"},
    {"lays a gradation tone along a drag", "EditToolsRoad.TheGradationToolShadesThePageAlongTheDrag"},
    {"dragging thumbnails reorders them", "DragCensusRoad.StoryThumbnailsReorderWhereTheyAreDropped"},
    {"drag layers\nto reorder them or into a folder", "LayerPaletteRoad.EyeLockFolderAndOrderByPointer"},
    {"the view's frame, which you drag to scroll",
     "NavigatorRoad.OverviewShowsThePageAndTheFrameFollowsADragWithoutTrails"},
    {"drag a\ntone onto a selection or the page",
     "TonePaletteRoad.ATonePickedAndDroppedOnASelectionStaysAFavouriteAfterARestart"},
    {"snap to screen edges and to each other when dragged by the caption",
     "PaletteFrameRoad.PalettesSnapShadeAndComeBackWhereTheyWere"},
    {"dragging a\nframe's points moves it", "FrameLineRoad.APageWithAFrameLineLayerShowsItsFrames"},
    {"cuts a frame in two along a dragged line", "PanelRoad.AFrameIsCutAndAPanelDrawnEachUndoneAndRedone"},
    {"a balloon's frame, text and tails can be dragged",
     "TextRoad.AnOvalRulerBalloonTakesATailDraggedOutOfItsFrame"},
    {"The centre is\ndragged on the page", "ComicRoad.Step3EffectLinesABlurA3DLayerAndAMaterial"},
    {"Drag a layer from the layer palette onto the\nlist", "MaterialPaletteRoad.ALayerRegisteredAsAMaterialIsDraggedOntoThePage"},
    {"moves the objects and the camera by dragging on the page",
     "ThreeDLayerRoad.ANewLayerTakesAModelTheToolTurnsTheCameraAndUndoRedoFollow"},
    {"turned by drag", "FourPlaneRoad.CameraAndHandleTurnComeBackAsOneUndoStepAndCancelChangesNothing"},
};

// The README as one text, its lines' ends kept (a phrase names them with \n).
std::string Readme() {
  std::ifstream in(std::string(PK_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Its sentences (up to a full stop and a space or a line's end) that speak
// of dragging or dropping.
std::vector<std::string> DragSentences(const std::string& readme) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < readme.size(); ++i) {
    const bool end = readme[i] == '.' && (i + 1 == readme.size() || readme[i + 1] == ' ' || readme[i + 1] == '\n');
    const bool paragraph = readme[i] == '\n' && i + 1 < readme.size() && readme[i + 1] == '\n';
    if (!end && !paragraph && i + 1 != readme.size()) continue;
    std::string sentence = readme.substr(start, i + 1 - start);
    start = i + 1;
    std::string lower = sentence;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find("drag") != std::string::npos || lower.find("drop") != std::string::npos) out.push_back(sentence);
  }
  return out;
}

TEST(DragCensus, EveryDragTheReadmeDescribesIsARowWhoseRoadExists) {
  const std::string readme = Readme();
  ASSERT_FALSE(readme.empty()) << "no README.md in " << PK_SOURCE_DIR;
  for (const std::string& sentence : DragSentences(readme)) {
    bool listed = false;
    for (const CensusRow& row : kCensus) listed = listed || sentence.find(row.phrase) != std::string::npos;
    EXPECT_TRUE(listed) << "the README describes a drag the census does not walk:\n" << sentence;
  }
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  for (const CensusRow& row : kCensus) {
    EXPECT_NE(readme.find(row.phrase), std::string::npos) << "the README no longer says \"" << row.phrase << "\"";
    bool found = false;
    for (int s = 0; s < tests.total_test_suite_count() && !found; ++s) {
      const ::testing::TestSuite& suite = *tests.GetTestSuite(s);
      for (int t = 0; t < suite.total_test_count() && !found; ++t)
        found = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name() == row.road;
    }
    EXPECT_TRUE(found) << "no road " << row.road << " walks \"" << row.phrase << "\"";
  }
}

// ---- The roads ----

class DragCensusRoad : public PkRoadTest {
protected:
  // A new story of `pages` pages of 6 x 8 cm through the new story dialog,
  // read right to left or left to right.
  void NewStoryReading(int pages, const std::string& story, bool rightToLeft) {
    ASSERT_TRUE(driver->Xdotool("mousemove --window " + W() + " 600 400 key ctrl+alt+n"));
    const Window dialog = WaitDialog(pktest::kWaitMs);
    ASSERT_NE(dialog, 0u) << "File > New > Story (Ctrl+Alt+N) opened no dialog";
    PointAtCaption(dialog);
    const std::string count = std::to_string(pages), name = std::filesystem::path(story).stem().string();
    for (const auto& [key, text] : {std::pair<const char*, const char*>{"alt+w", "6.00"}, {"alt+h", "8.00"},
                                    {"alt+p", count.c_str()}, {"alt+n", name.c_str()}}) {
      driver->Keys(key);
      driver->Xdotool(std::string("type --delay 40 ") + text);
    }
    driver->Keys(rightToLeft ? "alt+r" : "alt+l");
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(pktest::kWaitMs)) << "the new story dialog did not close";
    ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(story); }, pktest::kWaitMs)) << "no " << story;
  }
  // The thumbnails of the story window in reading order.
  std::vector<KxRect> ThumbnailsInOrder(const PkShot& shot, bool rightToLeft) {
    std::vector<KxRect> out = Thumbnails(shot);  // right to left
    if (!rightToLeft)
      std::stable_sort(out.begin(), out.end(), [](const KxRect& a, const KxRect& b) {
        if (std::abs(a.top - b.top) > a.Height() / 2) return a.top < b.top;
        return a.left < b.left;
      });
    return out;
  }
  // The story's pages in the order of its file, each by the number of the
  // folder it was made in ("page0003" is 3): "213" when the first two swapped.
  static std::string Order(const std::string& story) {
    EnsureMemoryPool();
    PKTOOL::PKStoryDocument doc;
    doc.SetSkipThumbnails(1);
    KxFilePath file(story.c_str());
    try {
      if (doc.OnOpenDocument(file) != 1) return "(unreadable)";
    } catch (...) {
      return "(unreadable)";
    }
    std::string out;
    for (int i = 0; i < doc.GetEntryCount(); ++i) {
      KxFilePath page;
      doc.GetEntry(i)->FindPageFile(page);
      const std::string folder = std::filesystem::path(static_cast<const char*>(page)).parent_path().filename().string();
      out += folder.size() > 4 ? std::to_string(std::atoi(folder.c_str() + 4)) : "?";
    }
    return out;
  }
  // Pixels of a column band beside a thumbnail's left or right edge, over
  // its height, that changed against another picture to something other than
  // the red frame of a selected page.
  static int MarkerPixels(const PkShot& held, const PkShot& before, const KxRect& thumbnail, bool leftEdge) {
    const int x0 = leftEdge ? thumbnail.left - 4 : thumbnail.right - 2;
    int n = 0;
    for (int y = thumbnail.top; y < thumbnail.bottom; ++y)
      for (int x = x0; x < x0 + 6; ++x) n += held.At(x, y) != before.At(x, y) && held.At(x, y) != 0xFF0000;
    return n;
  }
};

// A drag of the story window's thumbnails: from the page at place `from` to
// the one at `to` (places in reading order, from 1), the selection extended
// to the page at `alsoSelected` first (Shift and a click) when not 0; held at
// the end for the marker's picture, or made at once; the order then saved.
struct ThumbnailDrag {
  const char* what;
  int from, to, alsoSelected;
  bool quick;
  const char* order;  // the pages by their first places, as the saved story holds them
};

TEST_F(DragCensusRoad, StoryThumbnailsReorderWhereTheyAreDropped) {
  ASSERT_TRUE(StartProgram());
  // Each story's own window goes before the next is made.
  const struct {
    bool rightToLeft;
    int pages;
    std::vector<ThumbnailDrag> drags;
  } stories[] = {
      {true, 6,
       {{"page 1 dropped on page 2 of the next spread goes after it", 1, 2, 0, false, "213456"},
        {"the fifth page dropped on the third goes before it", 5, 3, 0, false, "215346"},
        {"the first page dragged at once over two spreads onto the last goes after it", 1, 6, 0, true, "153462"},
        {"a page dropped on itself changes nothing", 3, 3, 0, false, "153462"}}},
      {false, 4,
       {{"page 1 dropped on page 3 goes after it", 1, 3, 0, false, "2314"},
        {"the last page dragged at once onto the first goes before it", 4, 1, 0, true, "4231"},
        {"a press on a selected page drags the selection: the first two after the last", 2, 4, 1, false, "3142"}}},
  };
  int step = 0;
  for (const auto& s : stories) {
    const std::string name = s.rightToLeft ? "rtl" : "ltr";
    const std::string story = root + "/home/" + name + "/" + name + ".qst";
    ASSERT_NO_FATAL_FAILURE(NewStoryReading(s.pages, story, s.rightToLeft));
    std::vector<KxRect> shown;
    ASSERT_TRUE(driver->WaitFor(
        [&] {
          shown = ThumbnailsInOrder(driver->Settled(main), s.rightToLeft);
          return int(shown.size()) == s.pages;
        },
        pktest::kWaitMs))
        << name << ": the story window shows " << shown.size() << " of " << s.pages << " pages";
    ASSERT_EQ(Order(story), std::string("123456").substr(0, size_t(s.pages)));
    const PkBox m = Box(main);
    for (const ThumbnailDrag& d : s.drags) {
      SCOPED_TRACE(name + ": " + d.what);
      ++step;
      const KxRect source = shown[size_t(d.from - 1)], target = shown[size_t(d.to - 1)];
      // A press a few pixels away from the last one: two presses at one place
      // in a short time are a double click, which opens the page.
      const KxPoint a(m.left + source.CenterPoint().x - 8 + 8 * (step % 3), m.top + source.CenterPoint().y),
          b(m.left + target.CenterPoint().x, m.top + target.CenterPoint().y + 20);
      if (d.alsoSelected) {
        const KxPoint c = shown[size_t(d.alsoSelected - 1)].CenterPoint();
        driver->Xdotool("mousemove " + N(m.left + c.x) + " " + N(m.top + c.y - 30) + " click 1");
        driver->Xdotool("mousemove " + N(a.x) + " " + N(a.y - 30) + " keydown shift click 1 keyup shift");
        driver->WaitIdle();
      }
      const PkShot before = Shot(step, "before");
      if (d.quick) {
        // Pressed, moved and released in one go: the program reads the moves
        // and the release together.
        std::string moves;
        for (int i = 1; i <= 6; ++i) moves += " mousemove " + N(a.x + (b.x - a.x) * i / 6) + " " + N(a.y + (b.y - a.y) * i / 6);
        driver->Xdotool("mousemove " + N(a.x) + " " + N(a.y) + " mousedown 1" + moves + " mouseup 1");
        driver->WaitIdle();
      } else {
        driver->Xdotool("mousemove " + N(a.x) + " " + N(a.y) + " mousedown 1");
        driver->WaitIdle();
        // Off the page by more than the press's box even when dropped on itself.
        const KxPoint end = d.from == d.to ? KxPoint(a.x + 12, a.y + 12) : b;
        for (int i = 1; i <= 8; ++i) {
          driver->Xdotool("mousemove " + N(a.x + (end.x - a.x) * i / 8) + " " + N(a.y + (end.y - a.y) * i / 8));
          driver->WaitIdle();
        }
        const PkShot held = Shot(step, "held");
        if (d.from != d.to) {
          // Pages that go later in the reading order go left of the target
          // in a story read right to left, right of it otherwise.
          const bool later = d.from < d.to;
          const bool left = later == s.rightToLeft;
          EXPECT_GT(MarkerPixels(held, before, target, left), target.Height())
              << "no drop marker on the side of the target the pages go (" << N(step) << "-held.png)";
          EXPECT_EQ(MarkerPixels(held, before, target, !left), 0)
              << "a drop marker on the other side of the target (" << N(step) << "-held.png)";
        } else {
          EXPECT_EQ(MarkerPixels(held, before, target, true) + MarkerPixels(held, before, target, false), 0)
              << "a drop marker beside the page being dragged (" << N(step) << "-held.png)";
        }
        driver->Xdotool("mouseup 1");
        driver->WaitIdle();
      }
      Shot(step, "dropped");
      // File > Save (Ctrl+S) writes the story's order.
      PointAtMain();
      driver->Keys("ctrl+s");
      driver->WaitIdle();
      std::string order;
      driver->WaitFor([&] { return (order = Order(story)) == d.order; }, 5000);
      EXPECT_EQ(order, d.order) << "(" << N(step) << "-before.png, " << N(step) << "-dropped.png)";
    }
    ClosePage();
    ASSERT_TRUE(driver->WaitFor([&] { return Thumbnails(driver->Settled(main)).empty(); }, pktest::kWaitMs))
        << "File > Close left the story window of " << story;
  }
  KillProgram();
}

}  // namespace
