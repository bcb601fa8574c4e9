// The drag census: every drag the README tells a user about, each walked by
// the pointer in the running program with its result read back from a file
// the program wrote or from the pixels it shows. The table below lists them:
// drags another road already walks and reads back name that road; the rest
// are walked here, several to a program start. A test without the program
// holds the table to the README: every sentence of it that speaks of dragging
// or dropping holds one of the table's phrases, and every road named exists.
//
// Walked here (each road's own comment says how):
// - the story window's thumbnails, before and after, across spreads, in both
//   reading directions, at once, with a selection (DragCensusRoad);
// - a tone onto a selection, a layer's row onto the material list, and the
//   tone, picture and balloon materials onto the page without and with
//   Shift, a text typed into each balloon (MaterialsLandWhereTheyAreDropped);
// - files from a file manager onto a page window and onto the frame, and a
//   text dragged with the text tool (FilesDropped...);
// - tones onto the material palette's upload box (AToneOfTheUsers...).
// Pictures in build/e2e/<test>/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKToneFolder.h"
#include "ExchangeRoadSteps.h"
#include "PkRoadFixture.h"
#include "ManuscriptRoadSteps.h"
#include "PaletteRoadSteps.h"
#include "TextRoadSteps.h"
#include "TonePaletteSteps.h"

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
    {"by dropping them on the window", "DragCensusPageRoad.FilesDroppedFromAFileManagerAndATextDraggedWithItsTool"},
    {"dragging thumbnails reorders them", "DragCensusRoad.StoryThumbnailsReorderWhereTheyAreDropped"},
    {"the object selection tool moves, turns and scales", "MainRoad.RulersGuideThePenAndComeBackWithThePage"},
    {"a press adds a guide", "MainRoad.RulersGuideThePenAndComeBackWithThePage"},
    {"drag layers\nto reorder them or into a folder", "LayerPaletteRoad.EyeLockFolderAndOrderByPointer"},
    {"the view's frame, which you drag to scroll",
     "NavigatorRoad.OverviewShowsThePageAndTheFrameFollowsADragWithoutTrails"},
    {"drag a\ntone onto a selection or the page",
     "TonePaletteRoad.ATonePickedAndDroppedOnASelectionStaysAFavouriteAfterARestart"},
    {"snap to screen edges and to each other when dragged by the caption",
     "PaletteFrameRoad.PalettesSnapShadeAndComeBackWhereTheyWere"},
    {"dragging a\nframe's points moves it", "FrameLineRoad.APageWithAFrameLineLayerShowsItsFrames"},
    {"cuts a frame in two along a dragged line", "PanelRoad.AFrameIsCutAndAPanelDrawnEachUndoneAndRedone"},
    {"dragging a text with the tool moves it",
     "DragCensusPageRoad.FilesDroppedFromAFileManagerAndATextDraggedWithItsTool"},
    {"a balloon's frame, text and tails can be dragged",
     "TextRoad.AnOvalRulerBalloonTakesATailDraggedOutOfItsFrame"},
    {"An image file dropped on\n  a page window asks",
     "DragCensusPageRoad.FilesDroppedFromAFileManagerAndATextDraggedWithItsTool"},
    {"The centre is\ndragged on the page", "ComicRoad.Step3EffectLinesABlurA3DLayerAndAMaterial"},
    {"Drag a layer from the layer palette onto the\nlist",
     "MaterialPaletteRoad.ALayerRegisteredAsAMaterialIsDraggedOntoThePage"},
    {"a material from the list onto a page to use it", "DragCensusPageRoad.MaterialsLandWhereTheyAreDropped"},
    {"dragged onto the box", "DragCensusPageRoad.AToneOfTheUsersGoesIntoTheUploadBoxAndAFactoryToneSaysWhyNot"},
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

// A text with every run of white space (a line's end and the next line's
// indent among them) as one space: the README may be wrapped anew.
std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (!space) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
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
    for (const CensusRow& row : kCensus) listed = listed || Flat(sentence).find(Flat(row.phrase)) != std::string::npos;
    EXPECT_TRUE(listed) << "the README describes a drag the census does not walk:\n" << sentence;
  }
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  for (const CensusRow& row : kCensus) {
    EXPECT_NE(Flat(readme).find(Flat(row.phrase)), std::string::npos) << "the README no longer says \"" << row.phrase << "\"";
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

// The test plays a file manager: files dragged from it over the program's
// window and dropped (the XDND protocol, as a source), the pointer moved
// along as a person's drag moves it.
class FileManagerDrag {
public:
  FileManagerDrag(PkProgramDriver& driver) : m_driver(driver), m_dpy(driver.GetDisplay()) {
    m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_dpy, Atom("XdndSelection"), m_window, CurrentTime);
    XSync(m_dpy, False);
  }
  ~FileManagerDrag() {
    XDestroyWindow(m_dpy, m_window);
    XSync(m_dpy, False);
  }
  // The files dragged over the top-level window from one screen point to
  // another and dropped there; the target's "accepted" answer, -1 for none.
  int Drop(Window target, const KxPoint& from, const KxPoint& to, const std::vector<std::string>& files) {
    std::string uris;
    for (const std::string& f : files) uris += "file://" + f + "\r\n";
    Send(target, "XdndEnter", 5L << 24, long(Atom("text/uri-list")), 0, 0);
    for (int i = 0; i <= 4; ++i) {
      const KxPoint at(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
      m_driver.Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
      Send(target, "XdndPosition", 0, (long(at.x) << 16) | at.y, CurrentTime, long(Atom("XdndActionCopy")));
      if (!Next([&](const XEvent& e) { return Message(e, "XdndStatus"); })) return -1;
    }
    Send(target, "XdndDrop", 0, CurrentTime, 0, 0);
    XEvent e{};
    if (!Next([&](const XEvent& x) { return x.type == SelectionRequest || Message(x, "XdndFinished"); }, &e)) return -1;
    if (e.type == SelectionRequest) {
      const XSelectionRequestEvent r = e.xselectionrequest;
      XSelectionEvent n{SelectionNotify, 0, True, m_dpy, r.requestor, r.selection, r.target, r.property, r.time};
      if (r.target == Atom("text/uri-list"))
        XChangeProperty(m_dpy, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris.data()), int(uris.size()));
      else
        n.property = None;
      XSendEvent(m_dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&n));
      XFlush(m_dpy);
      if (!Next([&](const XEvent& x) { return Message(x, "XdndFinished"); }, &e)) return -1;
    }
    return int(e.xclient.data.l[1] & 1);
  }

private:
  ::Atom Atom(const char* name) { return XInternAtom(m_dpy, name, False); }
  bool Message(const XEvent& e, const char* type) {
    return e.type == ClientMessage && e.xclient.message_type == Atom(type);
  }
  void Send(Window target, const char* type, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = target;
    ev.xclient.message_type = Atom(type);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(m_window);
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(m_dpy, target, False, NoEventMask, &ev);
    XFlush(m_dpy);
  }
  // The next event of the source's window that passes the test.
  template <class Test>
  bool Next(Test&& test, XEvent* out = nullptr) {
    return PkProgramDriver::WaitFor(
        [&] {
          XEvent e;
          while (XCheckWindowEvent(m_dpy, m_window, ~0L, &e) || XCheckTypedWindowEvent(m_dpy, m_window, ClientMessage, &e) ||
                 XCheckTypedWindowEvent(m_dpy, m_window, SelectionRequest, &e))
            if (test(e)) {
              if (out) *out = e;
              return true;
            }
          return false;
        },
        pktest::kWaitMs);
  }

  PkProgramDriver& m_driver;
  Display* m_dpy;
  Window m_window = 0;
};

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

// The story window's thumbnails (one start, a story read right to left and one
// read left to right): a page dropped on a later page goes after it and one
// dropped on an earlier page before it, across the spreads, the drop marker
// showing while the button is held on the side the pages will go; a drag made
// at once, as a quick hand makes it, lands where the button went up; a press
// on a selected page drags the whole selection; a page dropped on itself
// changes nothing. The order is read back from the story file the program
// saved.
//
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


// The page roads: an A4 page at 600 dpi in view, what the saved page holds
// read back, the material palette's places and a picture to bring in.
class DragCensusPageRoad : public pkroad::WithMaterialPalette<PkManuscriptRoadTest> {
protected:
  static constexpr int kPageWidth = 4961, kPageHeight = 7016;
  void PageToScreen(int x, int y, int* sx, int* sy) override {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + int(int64_t(x) * shown.Width() / kPageWidth);
    *sy = m.top + shown.top + int(int64_t(y) * shown.Height() / kPageHeight);
  }
  // A main window point (a picture's) in page pixels.
  KxPoint ToPage(const KxPoint& p) const {
    return KxPoint(int(int64_t(p.x - shown.left) * kPageWidth / shown.Width()),
                   int(int64_t(p.y - shown.top) * kPageHeight / shown.Height()));
  }
  // Page pixels per pixel of the view, the slack of a place read back.
  int Slack() const { return 2 * kPageWidth / shown.Width() + 2; }

  // What the saved page holds: its tone layers' boxes, its drawing layers'
  // black boxes (but "layer 1", empty), and its balloons.
  struct Balloon {
    std::string text;
    KxRect frame;      // the corners' box, page pixels
    KxRect textFrame;  // the text layer's frame, page pixels; empty without one
  };
  struct Held {
    std::vector<KxRect> tones, pictures, texts;  // texts: plain text layers' frames
    std::vector<Balloon> balloons;
    std::string why;
  };
  Held Saved(const std::string& path) {
    Held held;
    PKTOOL::PKPageDocument doc;
    if (!pkroad::OpenSavedPage(doc, path, &held.why)) return held;
    const PKTOOL::PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      PKTOOL::PKLayer* l = layers.GetLayer(i);
      if (auto* g = dynamic_cast<PKTOOL::PKTextGroupLayer*>(l)) {
        Balloon b;
        KxPointD c[4];
        g->GetCornerPoints(c);
        const auto px = [](double mm) { return int(mm * 600 / 25.4 + 0.5); };
        b.frame = KxRect(px(c[0].x), px(c[0].y), px(c[2].x), px(c[2].y));
        if (PKTOOL::PKTextLayer* t = g->FindLastTextLayer()) {
          b.text = pkAnsiToUtf8(t->GetText().GetStr());
          t->GetPageFrameRect(b.textFrame);
        }
        held.balloons.push_back(b);
      } else if (auto* t = dynamic_cast<PKTOOL::PKTextLayer*>(l)) {
        KxRect frame;
        t->GetPageFrameRect(frame);
        held.texts.push_back(frame);
      } else if (l->GetTypeCode() == PKTOOL::kLayerTone) {
        held.tones.push_back(l->GetContentRect());
      } else if (l->GetImage() && l->GetName() != "layer 1") {
        const KxRect black = pkroad::BlackBox(l);
        if (!black.IsRectEmpty()) held.pictures.push_back(black);
      }
    }
    return held;
  }
  // Ctrl+S, then the saved page once it holds what `done` asks for.
  Held SaveAndRead(const std::string& page, const std::function<bool(const Held&)>& done) {
    PointAtMain();
    driver->Keys("ctrl+s");
    Held held;
    driver->WaitFor([&] { return done(held = Saved(page)); }, 15000);
    return held;
  }
  // The material folders under the test's home.
  int Materials() const {
    int n = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root + "/home", error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      n += it->path().filename() == "info.mfd" ? 1 : 0;
    return n;
  }
  // The palette at its place over the main window's lower left, clear of the
  // page and of the other palettes, on top.
  Window materials = 0;
  void MaterialsOnTop() {
    ASSERT_TRUE(PlaceMaterialPalette(materials, 20, 560)) << "the material palette cannot be placed";
    driver->Xdotool("windowraise " + N((long)materials));
    driver->WaitIdle();
  }
  // The palette's client point on the screen.
  KxPoint MaterialsAt(int x, int y) {
    const PkBox b = Box(materials);
    const POINT o = ClientOffset(kSizable);
    return KxPoint(b.left + o.x + x, b.top + o.y + y);
  }
  void ClickMaterials(int x, int y, bool twice = false) {
    const KxPoint at = MaterialsAt(x, y);
    driver->Xdotool("mousemove " + N(at.x) + " " + N(at.y) + (twice ? " click --repeat 2 --delay 80 1" : " click 1"));
    driver->WaitIdle();
  }
  // The centre of what changed in the palette's list between two pictures
  // (palette client points); false when little did.
  static bool ListChange(const PkShot& after, const PkShot& before, KxPoint* centre) {
    const POINT o = ClientOffset(kSizable);
    long n = 0, sx = 0, sy = 0;
    for (int y = o.y + pkroad::material::kToolBarHeight + 4; y < after.height - 8; ++y)
      for (int x = o.x + pkroad::material::kTreeWidth + 12; x < after.width - 8; ++x)
        if (after.At(x, y) != before.At(x, y)) ++n, sx += x - o.x, sy += y - o.y;
    if (n < 200) return false;
    *centre = KxPoint(int(sx / n), int(sy / n));
    return true;
  }
  // A click on the list's empty lower right: no row stays selected (a
  // selected row's icon is drawn blended).
  void NothingSelectedInTheList() { ClickMaterials(420, 220); }
  // A picture of 300 x 200 pixels, white with a black block of 200 x 100 in its middle.
  static bool BlockPicture(const std::string& path) {
    PkShot block;
    block.width = 300, block.height = 200;
    block.pixels.assign(size_t(block.width) * block.height, 0xFFFFFF);
    for (int y = 50; y < 150; ++y)
      for (int x = 50; x < 250; ++x) block.pixels[size_t(y) * block.width + x] = 0;
    return block.SavePng(path);
  }
  int drops = 0;
  // The material whose icon is at the palette's client point dragged onto
  // the page's main window point, Shift held when asked.
  void DropMaterial(const KxPoint& icon, const KxPoint& onPage, bool shift) {
    ASSERT_NO_FATAL_FAILURE(MaterialsOnTop());
    // Pressed a few pixels away from the last press: two presses at one
    // place in a short time are a double click.
    const KxPoint from = MaterialsAt(icon.x + (++drops % 2 ? 6 : -6), icon.y);
    const PkBox m = Box(main);
    if (shift) driver->Xdotool("keydown shift");
    Drag(from.x, from.y, m.left + onPage.x, m.top + onPage.y, 12);
    if (shift) driver->Xdotool("keyup shift");
    driver->WaitIdle();
  }
};

// The page's drops (a start on an A4 page at 600 dpi): a tone dragged from
// the tone palette onto a selection (a tone layer over it); that layer's row
// dragged from the layer palette onto the material palette's list of the
// user's folder (a tone material) and a picture registered there through its
// tool bar (an image material); each material, and the factory balloon,
// dragged onto the page without Shift (it keeps its place) and with Shift
// (it lands under the pointer; a picture comes in as a placement either way,
// kept with Return); a text typed into each balloon's text tab, which the
// balloon holds, in its frame, and shows. What the saved page holds is read
// back after each.
TEST_F(DragCensusPageRoad, MaterialsLandWhereTheyAreDropped) {
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  // The picture of the image material.
  const std::string picture = docs + "/block.png";
  ASSERT_TRUE(BlockPicture(picture));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  BaseUnits();
  int step = 0;

  // ---- A tone dragged from the tone palette onto a selection.
  const KxRect selection(shown.left + shown.Width() / 8, shown.top + shown.Height() / 8,
                         shown.left + shown.Width() * 3 / 8, shown.top + shown.Height() / 4);
  {
    const Window tone = TonePaletteOnDots(++step);
    ASSERT_NE(tone, 0u);
    ASSERT_NO_FATAL_FAILURE(ToneOnto(tone, selection, 0, 0, "tone", ++step));
    PointAtMain();
    driver->Keys("F6");
    driver->WaitFor([&] { return Palette(kToneTitle) == 0; }, pktest::kWaitMs);
  }
  Held held = SaveAndRead(page, [](const Held& h) { return h.tones.size() == 1; });
  ASSERT_EQ(held.tones.size(), 1u) << "the tone dropped on the selection made no tone layer " << held.why;
  const KxRect toned = held.tones[0];
  {
    const KxRect want(ToPage(selection.TopLeft()), ToPage(selection.BottomRight()));
    EXPECT_NEAR(toned.left, want.left, Slack());
    EXPECT_NEAR(toned.top, want.top, Slack());
    EXPECT_NEAR(toned.right, want.right, Slack());
    EXPECT_NEAR(toned.bottom, want.bottom, Slack());
  }

  // ---- Its row dragged onto the user folder's list, and a picture registered there.
  materials = OpenMaterialPalette();
  ASSERT_NE(materials, 0u) << "the material palette is not shown (F10)";
  ASSERT_NO_FATAL_FAILURE(MaterialsOnTop());
  // The local group opened (its folders 默认 and the user's below it), the user's chosen.
  constexpr int kTreeRow = 18;
  const int firstRow = pkroad::material::kTreeTop + 2 + kTreeRow / 2;
  ClickMaterials(40, firstRow, true);
  ClickMaterials(75, firstRow + 2 * kTreeRow);
  const PkShot userFolder = Shot(materials, ++step, "user-folder");
  const int before = Materials();
  {
    const Window layers = Palette(pkroad::kLayerTitle);
    ASSERT_NE(layers, 0u) << "no layer palette shows with the page";
    const PkBox from = Box(layers);
    const POINT lo = ClientOffset(kSizable);
    const KxPoint list = MaterialsAt(pkroad::material::kTreeWidth + 60, pkroad::material::kTreeTop + 120);
    Drag(from.left + lo.x + pkroad::kLayerNameX, from.top + lo.y + pkroad::LayerRowMiddle(0), list.x, list.y);
  }
  ASSERT_TRUE(driver->WaitFor([&] { return Materials() == before + 1; }, pktest::kWaitMs))
      << "the tone layer's row dropped on the list made no material";
  ASSERT_NO_FATAL_FAILURE(MaterialsOnTop());
  NothingSelectedInTheList();
  const PkShot withTone = Shot(materials, ++step, "tone-material");
  KxPoint toneIcon, imageIcon;
  ASSERT_TRUE(ListChange(withTone, userFolder, &toneIcon)) << "the list shows no new material (" << N(step) << "-tone-material.png)";
  ClickMaterials((96 + 6) * 3 / 2, pkroad::material::kTreeButtonY);  // the register button
  const Window open = WaitDialog(pktest::kWaitMs);
  ASSERT_NE(open, 0u) << "the register button opened no file dialog";
  PointAtCaption(open);
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + picture + "'");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(pktest::kWaitMs)) << "the register dialog stays open";
  ASSERT_TRUE(driver->WaitFor([&] { return Materials() == before + 2; }, pktest::kWaitMs)) << "the picture made no material";
  ASSERT_NO_FATAL_FAILURE(MaterialsOnTop());
  NothingSelectedInTheList();
  const PkShot withImage = Shot(materials, ++step, "image-material");
  ASSERT_TRUE(ListChange(withImage, withTone, &imageIcon)) << "the list shows no new material (" << N(step) << "-image-material.png)";

  // ---- The tone and the picture dropped, without and with Shift.
  const KxPoint lowerMiddle(shown.left + shown.Width() / 2, shown.top + shown.Height() * 3 / 4);
  {
    SCOPED_TRACE("the tone material without Shift keeps the place of the layer it was made from");
    DropMaterial(toneIcon, lowerMiddle, false);
    Shot(++step, "tone-material-dropped");
    held = SaveAndRead(page, [](const Held& h) { return h.tones.size() == 2; });
    ASSERT_EQ(held.tones.size(), 2u) << held.why;
    EXPECT_EQ(held.tones[1], toned);
  }
  {
    SCOPED_TRACE("the tone material with Shift lands under the pointer");
    DropMaterial(toneIcon, lowerMiddle, true);
    Shot(++step, "tone-material-shift-dropped");
    held = SaveAndRead(page, [](const Held& h) { return h.tones.size() == 3; });
    ASSERT_EQ(held.tones.size(), 3u) << held.why;
    const KxPoint want = ToPage(lowerMiddle), got = held.tones[2].CenterPoint();
    EXPECT_NEAR(got.x, want.x, Slack());
    EXPECT_NEAR(got.y, want.y, Slack());
    EXPECT_EQ(held.tones[2].Width(), toned.Width());
  }
  KxRect placed;
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "the image material with Shift comes in as the same placement"
                       : "the image material comes in as a placement kept with Return");
    DropMaterial(imageIcon, lowerMiddle, shift);
    const Window choice = WaitDialog(pktest::kWaitMs);
    ASSERT_NE(choice, 0u) << "the picture dropped asked nothing";
    Shot(choice, ++step, "image-choice");
    PointAtCaption(choice);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(pktest::kWaitMs));
    driver->WaitIdle();
    Shot(++step, "image-placement");
    PointAtMain();
    driver->Keys("Return");
    driver->WaitIdle();
    const size_t count = shift ? 2 : 1;
    held = SaveAndRead(page, [&](const Held& h) { return h.pictures.size() == count; });
    ASSERT_EQ(held.pictures.size(), count) << held.why;
    if (!shift) placed = held.pictures.back();
    else EXPECT_EQ(held.pictures.back(), placed);
  }

  // ---- The factory balloon, without and with Shift, each given a text.
  ClickMaterials(60, firstRow + kTreeRow, true);  // 默认 opened: 对话框素材 below it
  const PkShot factory = Shot(materials, ++step, "factory-folder");
  ClickMaterials(95, firstRow + 2 * kTreeRow);
  NothingSelectedInTheList();
  const PkShot balloons = Shot(materials, ++step, "factory-balloons");
  KxPoint listed;
  ASSERT_TRUE(ListChange(balloons, factory, &listed)) << "the folder 对话框素材 lists no balloon";
  // Its first balloon, in the list's first cell.
  const KxPoint balloonIcon(pkroad::material::kTreeWidth + 12 + 30, pkroad::material::kToolBarHeight + 4 + 30);
  const KxPoint upperMiddle(shown.left + shown.Width() * 2 / 3, shown.top + shown.Height() * 2 / 5);
  const struct {
    const char* what;
    bool shift;
    const char* text;
  } drops[] = {{"the balloon without Shift keeps its place and takes its text", false, "hello"},
               {"the balloon with Shift lands under the pointer and takes its text", true, "world"}};
  for (const auto& d : drops) {
    SCOPED_TRACE(d.what);
    const size_t count = held.balloons.size() + 1;
    DropMaterial(balloonIcon, upperMiddle, d.shift);
    const PkShot dropped = Shot(++step, "balloon-dropped");
    held = SaveAndRead(page, [&](const Held& h) { return h.balloons.size() == count; });
    ASSERT_EQ(held.balloons.size(), count) << held.why;
    const Balloon landed = held.balloons.back();
    if (d.shift) {
      const KxPoint want = ToPage(upperMiddle), got = landed.frame.CenterPoint();
      EXPECT_NEAR(got.x, want.x, Slack()) << "the balloon is not under the pointer";
      EXPECT_NEAR(got.y, want.y, Slack()) << "the balloon is not under the pointer";
    } else {
      // The factory balloons are made in the middle of an A4 page, as this one is.
      EXPECT_NEAR(landed.frame.CenterPoint().x, kPageWidth / 2, Slack()) << "the balloon left its own place";
      EXPECT_NEAR(landed.frame.CenterPoint().y, kPageHeight / 2, Slack()) << "the balloon left its own place";
    }
    // Its text tab (right of the attribute tab), the text typed, OK.
    Window property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
    ASSERT_NE(property, 0u) << "no property palette for the balloon";
    // Right of the page over the main window, clear of the other palettes.
    driver->WaitFor(
        [&] {
          driver->Xdotool("windowmove " + N((long)property) + " 900 280 windowraise " + N((long)property));
          driver->WaitIdle();
          return Box(property).left == 900 && Box(property).top == 280;
        },
        pktest::kWaitMs);
    const int attributeHeight = Box(property).Height();
    for (int x : {56, 48, 66}) {
      ClickClient(property, kFixed, 2 + x, (by + 6) / 2);

      if (driver->WaitFor([&] { return Box(property).Height() > attributeHeight + 100; }, 3000)) break;
    }
    Shot(property, ++step, "text-tab");
    TypeText(property, d.text);
    ClickOk(property);
    const PkShot typed = ShotWhen(++step, "balloon-text", dropped, false, 10000, 10);
    held = SaveAndRead(page, [&](const Held& h) { return h.balloons.size() == count && h.balloons.back().text == d.text; });
    ASSERT_EQ(held.balloons.size(), count) << held.why;
    const Balloon b = held.balloons.back();
    EXPECT_EQ(b.text, d.text) << "the balloon does not hold the text typed";
    EXPECT_TRUE(b.frame.left <= b.textFrame.left && b.textFrame.right <= b.frame.right && b.frame.top <= b.textFrame.top &&
                b.textFrame.bottom <= b.frame.bottom)
        << "the text lies at (" << b.textFrame.left << ", " << b.textFrame.top << ") to (" << b.textFrame.right << ", "
        << b.textFrame.bottom << "), outside its balloon's frame (" << b.frame.left << ", " << b.frame.top << ") to ("
        << b.frame.right << ", " << b.frame.bottom << ")";
    // Drawn: the text's pixels inside the balloon's frame on the page.
    int sx0, sy0, sx1, sy1;
    PageToScreen(b.frame.left, b.frame.top, &sx0, &sy0);
    PageToScreen(b.frame.right, b.frame.bottom, &sx1, &sy1);
    const PkBox m = Box(main);
    EXPECT_GT(typed.Differing(dropped, sx0 - m.left + 3, sy0 - m.top + 3, sx1 - m.left - 3, sy1 - m.top - 3), 6)
        << "no text drawn in the balloon (" << N(step) << "-balloon-text.png)";
  }
  KillProgram();
}

// Files dropped from a file manager and a text dragged (a start on a blank
// A4 page): a picture dropped on the page window asks how it comes in and
// comes in as a placement, kept with Return, and the saved page holds it; a
// text made with the text tool and dragged with it lies where the drag took
// it; a page file dropped on the frame's tool bar opens in a page window of
// its own.
TEST_F(DragCensusPageRoad, FilesDroppedFromAFileManagerAndATextDraggedWithItsTool) {
  const std::string page = docs + "/page/page.qpg", other = docs + "/other/other.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  const KxRect block(1000, 1500, 4000, 5500);
  ASSERT_TRUE(SavePage(other, kPageWidth, kPageHeight, &block));
  const std::string picture = docs + "/block.png";
  ASSERT_TRUE(BlockPicture(picture));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkBox m = Box(main);
  FileManagerDrag files(*driver);

  // The picture onto the page window.
  const PkShot blank = Shot(1, "page");
  const KxPoint onPage(m.left + shown.CenterPoint().x, m.top + shown.CenterPoint().y);
  EXPECT_EQ(files.Drop(main, KxPoint(onPage.x + 300, onPage.y + 200), onPage, {picture}), 1)
      << "the page window did not take the picture";
  const Window choice = WaitDialog(pktest::kWaitMs);
  ASSERT_NE(choice, 0u) << "the picture dropped on the page window asked nothing";
  Shot(choice, 2, "image-choice");
  PointAtCaption(choice);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(pktest::kWaitMs));
  const PkShot placement = ShotWhen(3, "image-placement", blank, false, pktest::kWaitMs, 100);
  EXPECT_GT(placement.Dark(shown.left, shown.top, shown.right, shown.bottom), 100) << "no picture shows (03-image-placement.png)";
  PointAtMain();
  driver->Keys("Return");
  driver->WaitIdle();
  const Held held = SaveAndRead(page, [](const Held& h) { return h.pictures.size() == 1; });
  ASSERT_EQ(held.pictures.size(), 1u) << "the saved page holds no picture " << held.why;

  // A text made with the text tool, then dragged with it.
  BaseUnits();
  ASSERT_NO_FATAL_FAILURE(PickTextTool());
  Window property = NewTextAt(kPageWidth / 4, kPageHeight / 4, 5);
  ASSERT_NE(property, 0u);
  TypeText(property, "move");
  ClickOk(property);
  Held texted = SaveAndRead(page, [](const Held& h) { return h.texts.size() == 1; });
  ASSERT_EQ(texted.texts.size(), 1u) << "OK made no text " << texted.why;
  const KxRect made = texted.texts[0];
  int tx = 0, ty = 0;
  PageToScreen(made.CenterPoint().x, made.CenterPoint().y, &tx, &ty);
  Shot(6, "text-made");
  constexpr int kDx = 60, kDy = 40;
  Drag(tx, ty, tx + kDx, ty + kDy, 8);
  Shot(7, "text-dragged");
  texted = SaveAndRead(page, [&](const Held& h) { return h.texts.size() == 1 && h.texts[0] != made; });
  ASSERT_EQ(texted.texts.size(), 1u) << texted.why;
  EXPECT_EQ(texted.texts[0].Width(), made.Width());
  EXPECT_NEAR(texted.texts[0].left - made.left, kDx * kPageWidth / shown.Width(), Slack()) << "(07-text-dragged.png)";
  EXPECT_NEAR(texted.texts[0].top - made.top, kDy * kPageHeight / shown.Height(), Slack()) << "(07-text-dragged.png)";

  // The other page onto the frame's tool bar, right of its buttons.
  const KxPoint onBar(m.left + 1100, m.top + 64);
  EXPECT_EQ(files.Drop(main, KxPoint(onBar.x, onBar.y + 300), onBar, {other}), 1) << "the frame did not take the page";
  KxRect opened;
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        const PkShot now = driver->Settled(main);
        return FindPage(now, &opened) &&
               now.Dark(opened.left, opened.top, opened.right, opened.bottom) > opened.Width() * opened.Height() / 4;
      },
      pktest::kWaitMs))
      << "the page dropped on the frame did not open (08-page-opened.png)";
  Shot(8, "page-opened");
  KillProgram();
}

// The upload box (a start on a page): a tone of the user's folder dragged
// from the tone palette onto the material palette's upload box goes into it
// (the box holds it when the program has ended); a tone of the factory folder
// dragged there says why it does not.
TEST_F(DragCensusPageRoad, AToneOfTheUsersGoesIntoTheUploadBoxAndAFactoryToneSaysWhyNot) {
  // The user's tone folder, with one tone, before the start that would make it empty.
  const std::string userTones = root + "/home/.local/share/HARBROOK/Quillpage/Max/3.0/Settings/Tone/" +
                                std::string("我的网纸");
  std::filesystem::create_directories(std::filesystem::path(userTones).parent_path());
  ASSERT_TRUE(PKTOOL::PKToneFolder().CreateFolder(KxFilePath(pkUtf8ToAnsi(userTones).c_str()), 0));
  const std::string userTone = userTones + "/42.5L_20.tne";
  std::filesystem::copy_file(std::string(PK_BINARY_DIR) + "/Settings/Tone/网点/42.5L_20.tne", userTone);
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, 2400, 3400));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));

  // The material palette on its upload box (the extranet group's second item).
  materials = OpenMaterialPalette();
  ASSERT_NE(materials, 0u) << "the material palette is not shown (F10)";
  ASSERT_NO_FATAL_FAILURE(MaterialsOnTop());
  ClickMaterials(40, pkroad::material::kTreeTop + 8);
  driver->Keys("End Right Down Down");
  driver->WaitIdle();
  const PkShot empty = Shot(materials, 1, "upload-box");
  // The tone palette beside it, on the user's folder 我的网纸 (the second root).
  const Window tone = OpenTonePalette();
  ASSERT_NE(tone, 0u) << "the tone palette is not shown (F6)";
  ASSERT_TRUE(Place(tone));
  Raise(tone);
  const auto toneAt = [&](int x, int y) { return At(tone, x, y); };
  constexpr int kToneTreeRow = 18, kToneTreeTop = kToolBarHeight + 20 + 2;
  // The first click on a palette after one on another palette is lost: a
  // click on the list's empty lower right comes first.
  const auto wake = [&] {
    Raise(tone);
    const POINT empty = toneAt(440, 300);
    driver->Xdotool("mousemove " + N(empty.x) + " " + N(empty.y) + " click 1");
    driver->WaitIdle();
  };
  wake();
  {
    const POINT users = toneAt(40, kToneTreeTop + kToneTreeRow + kToneTreeRow / 2);
    driver->Xdotool("mousemove " + N(users.x) + " " + N(users.y) + " click 1");
    driver->WaitIdle();
    const POINT folder = toneAt(kFirstIconX, kFirstIconY);
    driver->Xdotool("mousemove " + N(folder.x) + " " + N(folder.y) + " click --repeat 2 --delay 80 1");
    driver->WaitIdle();
  }
  Shot(tone, 2, "users-tones");
  const auto dragOntoTheBox = [&](int step, const char* name) {
    const POINT first = toneAt(kFirstIconX, kFirstIconY);
    // Picked a few pixels off the drag's press, so that the two make no double click.
    driver->Xdotool("mousemove " + N(first.x + 6) + " " + N(first.y + 6) + " click 1");
    driver->WaitIdle();
    ASSERT_NO_FATAL_FAILURE(MaterialsOnTop());
    const KxPoint box = MaterialsAt(pkroad::material::kTreeWidth + 120, pkroad::material::kTreeTop + 100);
    Drag(first.x, first.y, box.x, box.y, 12);
    const Window said = WaitDialog(pktest::kWaitMs);
    EXPECT_NE(said, 0u) << "the tone dropped on the upload box said nothing (" << N(step) << "-" << name << ".png)";
    Screen(step, name);
    if (said) {
      PointAtCaption(said);
      driver->Keys("Return");
      EXPECT_TRUE(DialogsGone(pktest::kWaitMs));
    }
  };
  ASSERT_NO_FATAL_FAILURE(dragOntoTheBox(3, "users-tone-dropped"));
  ASSERT_NO_FATAL_FAILURE(MaterialsOnTop());
  const PkShot holding = Shot(materials, 4, "upload-box-holds-the-tone");
  KxPoint row;
  EXPECT_TRUE(ListChange(holding, empty, &row)) << "the upload box shows no tone (04-upload-box-holds-the-tone.png)";

  // A factory tone (默认 > 网点, its first) refused with a message.
  wake();
  {
    const POINT factory = toneAt(40, kToneTreeTop + kToneTreeRow / 2);
    driver->Xdotool("mousemove " + N(factory.x) + " " + N(factory.y) + " click 1");
    driver->WaitIdle();
    const POINT dots = toneAt(kFirstIconX + 75, kFirstIconY);
    driver->Xdotool("mousemove " + N(dots.x) + " " + N(dots.y) + " click --repeat 2 --delay 80 1");
    driver->WaitIdle();
  }
  Shot(tone, 5, "factory-tones");
  ASSERT_NO_FATAL_FAILURE(dragOntoTheBox(6, "factory-tone-dropped"));

  // What the box holds when the program has ended.
  Exit();
  const std::filesystem::path prefs = pkroad::FindUnder(root + "/home", "Material.pff", false);
  ASSERT_FALSE(prefs.empty()) << "the material palette kept no preferences";
  KxPreferenceFile file;
  ASSERT_EQ(file.OpenPreferenceFile(0, KxFilePath(prefs.string().c_str())), 1);
  int count = 0;
  ASSERT_TRUE(file.GetPreferenceFile("MaterialUploadPathCount", count));
  EXPECT_EQ(count, 1);
  KxString held;
  ASSERT_TRUE(file.GetPreferenceFile("MaterialUploadPath0", held));
  EXPECT_EQ(pkAnsiToUtf8(held.GetStr()), userTone);
}

}  // namespace
