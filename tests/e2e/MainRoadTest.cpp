// The main road through the running program, as a person walks it: a new
// story of two B4 pages at 600 dpi made through the new story dialog, page 1
// opened from the story window, a pressure stroke with the pen and part of it
// erased, undo and redo, a rectangle selection filled and dropped, a vector
// layer with a stroke of its own, the view zoomed and turned and turned back,
// then saved, the program ended through the File menu, started again and the
// page opened, which must show what was on screen before the save; the saved
// files drawn headless in this process must show it too, pixel for pixel.
// Every step leaves a picture of the main window in build/e2e/<test>/NN-step.png.
//
// Also: the program killed at random moments while it saves leaves the old
// page or the new one on disk, readable (PK_E2E_KILLS runs, 16 by default,
// half of them where the save writes; scripts/e2e-kill.sh runs more).
//
// And the rulers' road: a ruler layer, a curve ruler drawn with the curve
// tool, a pen stroke the ruler carries onto its curve, the ruler cut and
// pasted through the Ruler menu, a vanishing-point ruler and pen strokes it
// turns towards its point, the rulers turned and scaled with the ruler
// manipulator and each gesture undone in one step, the grid shown, a guide
// added from the ruler band and dragged in steps of its snap interval, the
// page saved and started again from the command line.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstdio>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKGridLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKStoryDocument.h"
#include "PKRasterDrawEntry.h"
#include "PKRulerGeometry.h"
#include "PKRulerLayer.h"
#include "PKGuideLayer.h"
#include "PKRulerObject.h"
#include "PKRulerVanishV3.h"
#include "PKServices.h"
#include "PKStoryLayer.h"
#include "PKToneEngine.h"
#include "PKWPageWindow.h"
#include "HeadlessPageView.h"
#include "KillWhileSaving.h"
#include "PkMdiFrame.h"
#include "PkImage.h"
#include "PkProgramDriver.h"
#include "PkRoadFixture.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// B4 (257 x 364 mm) at 600 dpi.
constexpr int kB4Width = 6071, kB4Height = 8598;

void EnsurePool() {
  static bool done = [] {
    pktest::EnsurePool();
    return true;
  }();
  (void)done;
}

// What a headless open of a saved page finds: its layers (kind and name, top
// last) and the pixels of its first raster drawing layer, whatever its depth.
struct PageSeen {
  bool readable = false;
  std::string error;
  std::vector<std::string> layers;
  int width = 0, height = 0, depth = 0;
  std::vector<uint8_t> ink;  // the drawing layer's pixel values, rows top to bottom

  static PageSeen Of(const std::string& path) {
    EnsurePool();
    PageSeen seen;
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath p(path.c_str());
    try {
      if (doc.OnOpenDocument(p) != 1) {
        seen.error = "the page did not open";
        return seen;
      }
    } catch (const KxException& e) {
      seen.error = "unreadable, code " + std::to_string(e.GetErrorCode());
      return seen;
    }
    seen.readable = true;
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      PKLayer* l = layers.GetLayer(i);
      seen.layers.push_back(std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr());
      KxVOffscreen* image = l->GetTypeCode() == kLayerRasterV3 ? l->GetImage() : nullptr;
      if (!image || image->GetBitCount() > 8 || !seen.ink.empty()) continue;
      seen.width = image->GetWidth();
      seen.height = image->GetHeight();
      seen.depth = image->GetBitCount();
      seen.ink.assign(size_t(seen.width) * seen.height, 0);
      uint8_t* row = seen.ink.data();
      for (int y = 0; y < seen.height; ++y, row += seen.width) {
        image->MoveCursor(0, y);
        for (int x = 0; x < seen.width; ++x) {
          row[x] = uint8_t(image->GetColor());
          if (x + 1 < seen.width) image->NextCursorX();
        }
      }
    }
    return seen;
  }
  int Inked() const {
    int n = 0;
    for (uint8_t v : ink) n += v != 0;
    return n;
  }
};

class MainRoad : public PkRoadTest {
 protected:
  bool DialogShown(int ms) { return driver->WaitShown("DIALOG", nullptr, ms) != 0; }
  // For a failure's message: the windows on screen (type, title, place, top last), the
  // history's rows and the page window's texts, as the program describes them.
  std::string WhatTheProgramShows() {
    std::ostringstream out;
    out << "the pen's button went down " << driver->LastPressMs() << " ms after it began to hover; windows:";
    for (const auto& [w, type] : driver->ShownWithTypes()) {
      int x = 0, y = 0, width = 0, height = 0;
      driver->Geometry(w, &x, &y, &width, &height);
      out << " [" << type << " \"" << driver->Title(w) << "\" " << x << "," << y << " " << width << "x" << height << "]";
    }
    // A window's lines but its menu bar's items, buttons and separators.
    auto lines = [&](Window w, const char* name) {
      if (!w) return;
      out << "; " << name << ":";
      for (const std::string& line : driver->Describe(w))
        if (line.rfind("B\t", 0) != 0 && line.find("\tBUTTON\t") == std::string::npos &&
            line.find("\tSTATIC\t") == std::string::npos)
          out << " | " << line;
    };
    lines(Palette("历史记录"), "history");
    lines(main, "main window");
    return out.str();
  }

  // A new story of B4 pages at 600 dpi through the new story dialog, saved
  // below the home folder as `story`; the factory paper is A4 in centimetres
  // at 600 dpi: B4's size is typed over it.
  void NewB4Story(int pages, const std::string& story, const char* dialogShot) {
    NewStory("25.70", "36.40", pages, story, dialogShot);
  }
  // The rectangle selection tool (M) dragged over the window rectangle.
  void SelectRectangle(const KxRect& box) {
    const std::string w = std::to_string(main);
    driver->Keys("m");
    driver->Xdotool("mousemove --window " + w + " " + std::to_string(box.left) + " " + std::to_string(box.top) +
                    " mousedown 1 mousemove --window " + w + " " + std::to_string(box.left + 60) + " " +
                    std::to_string(box.top + 40) + " mousemove --window " + w + " " + std::to_string(box.right) +
                    " " + std::to_string(box.bottom) + " mouseup 1");
  }
  // Layer > New Layer (Ctrl+Shift+N) with the kind `down` entries below the
  // first of the kind list (Alt+T: raster, vector, tone), the dialog's picture
  // kept as `dialogShot`, and OK.
  void NewLayerOfKind(int down, const char* dialogShot) {
    driver->Keys("ctrl+shift+n");
    const Window layerDialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
    ASSERT_NE(layerDialog, 0u) << "the new layer dialog did not open";
    int dx, dy, dw, dh;
    driver->Geometry(layerDialog, &dx, &dy, &dw, &dh);
    driver->Xdotool("mousemove " + std::to_string(dx + dw / 2) + " " + std::to_string(dy + 8));
    std::string keys = "alt+t";
    for (int i = 0; i < down; ++i) keys += " Down";
    driver->Keys(keys.c_str());
    EXPECT_TRUE(driver->Settled(layerDialog).SavePng(shots + "/" + dialogShot));
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000))
        << "the new layer dialog did not close";
  }
  // Ctrl+S, waited for on the page file, then File > Exit: the page is saved,
  // so no question stops the end.
  void SaveAndExit(const std::string& pageFile) {
    const auto savedAt = std::filesystem::last_write_time(pageFile);
    driver->Keys("ctrl+s");
    ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::last_write_time(pageFile) != savedAt; }, 10000))
        << "Ctrl+S did not save the page";
    ChooseExit();
    EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
  }
  // The program started again on the story, with page 1 opened from its
  // window; the page's place in the window goes to `page`.
  void StartWithStory(const std::string& story, KxRect* page) {
    ASSERT_TRUE(StartProgram({story})) << "the main window did not appear again";
    driver->WaitIdle();
    ASSERT_TRUE(OpenPageFromStory(1, page)) << "page 1 did not open from the story window again";
  }
  // Differing pixels of two pictures inside the rectangle.
  static int Changed(const PkShot& a, const PkShot& b, const KxRect& r) {
    return a.Differing(b, r.left, r.top, r.right, r.bottom);
  }

};

TEST_F(MainRoad, DrawUndoSaveAndReopenAPage) {
  ASSERT_TRUE(StartProgram());
  const std::string w = W();
  const PkShot bare = Shot(0, "start");

  // ---- 1. A new story of two B4 pages at 600 dpi through the new story
  // dialog, saved below the home folder; page 1 opened from its window.
  const std::string story = root + "/home/story/story.qst";
  std::string page1;  // where page 1's file goes once the page is first opened
  ASSERT_NO_FATAL_FAILURE(NewB4Story(2, story, "01-new-story-dialog.png"));
  {
    EnsurePool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the new story does not open";
    EXPECT_EQ(doc.GetEntryCount(), 2);
    EXPECT_EQ(doc.GetPageInfo().GetPagePixelWidth(), kB4Width);
    EXPECT_EQ(doc.GetPageInfo().GetPagePixelHeight(), kB4Height);
    EXPECT_EQ(doc.GetPageInfo().GetBaseResolution(), 600.0);
    if (doc.GetEntryCount() > 0) {
      KxFilePath file;
      doc.GetEntry(0)->FindPageFile(file);
      page1 = static_cast<const char*>(file);
    }
  }
  // Page 1 from the story window.
  const PkShot storyShown = Shot(1, "story");
  EXPECT_GT(Changed(bare, storyShown, KxRect(0, 80, bare.width, bare.height - 30)), 5000) << "no story window";
  {
    // A right click on page 2's thumbnail opens the story window's menu, one
    // menu; Escape closes it.
    std::vector<KxRect> thumbnails;
    ASSERT_TRUE(driver->WaitFor(
        [&] {
          thumbnails = Thumbnails(driver->Settled(main));
          return thumbnails.size() >= 2;
        },
        30000))
        << "the story window shows no two thumbnails";
    const KxPoint c = thumbnails[1].CenterPoint();
    driver->Xdotool("mousemove --window " + w + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " click 3");
    const Window menu = driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs);
    EXPECT_NE(menu, 0u) << "a right click in the story window opened no menu";
    if (menu) {
      driver->WaitIdle();
      const PkShot shown = driver->Settled(menu);
      EXPECT_TRUE(shown.SavePng(shots + "/01-story-menu.png"));
      EXPECT_GT(shown.height, 60) << "the story menu holds hardly any items (01-story-menu.png)";
      EXPECT_EQ(driver->Shown("POPUP_MENU").size(), 1u) << "the right click opened more than one menu";
    }
    driver->Keys("Escape");
    EXPECT_TRUE(driver->WaitFor([&] { return driver->Shown("POPUP_MENU").empty(); }, 3000))
        << "Escape did not close the story menu";
  }
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  Shot(1, "page-1");
  ASSERT_FALSE(page1.empty());
  // The page as the program made it: its layers stay through the walk.
  const PageSeen made = PageSeen::Of(page1);
  ASSERT_TRUE(made.readable) << made.error;
  ASSERT_GT(made.depth, 0) << "the new page has no raster drawing layer";
  // The drawing is done at 100 %, where the strokes' pixels are the page's.
  driver->Keys("ctrl+alt+0");
  const PkShot blank = Shot(1, "page-1-100");
  ASSERT_TRUE(FindPage(blank, &page));
  // The strokes and the selection take 300 x 220 pixels about (300, 310)
  // from their origin, which goes to the middle of the page on screen.
  ASSERT_GE(page.Width(), 360);
  ASSERT_GE(page.Height(), 280);
  const int ox = page.left + page.Width() / 2 - 300, oy = page.top + page.Height() / 2 - 310;
  const KxRect area(ox + 100, oy + 150, ox + 450, oy + 500);

  // ---- 2. A pressure stroke with the pen, part of it erased.
  driver->Xdotool("mousemove --window " + w + " " + std::to_string(ox) + " " + std::to_string(oy));
  driver->Keys("p");
  Stroke("pressure.txt", ox, oy);
  const PkShot inked = Shot(2, "pen");
  const int strokeDark = inked.Dark(area.left, area.top, area.right, area.bottom) -
                         blank.Dark(area.left, area.top, area.right, area.bottom);
  EXPECT_GT(strokeDark, 100) << "the pen stroke left no ink on screen";
  driver->Keys("e");
  // The eraser rubs across the middle of the stroke.
  Stroke("eraser.txt", ox + 210, oy + 120);
  const PkShot erased = Shot(2, "eraser");
  const int left = erased.Dark(area.left, area.top, area.right, area.bottom) -
                   blank.Dark(area.left, area.top, area.right, area.bottom);
  EXPECT_LT(left, strokeDark) << "the eraser took nothing away";
  EXPECT_GT(left, strokeDark / 4) << "the eraser took away more than part of the stroke";

  // ---- 3. Undo twice (the erasing, then the stroke), redo once (the stroke).
  driver->Keys("ctrl+z");
  const PkShot undoneOnce = Shot(3, "undo");
  EXPECT_EQ(Changed(undoneOnce, inked, area), 0) << "the undo did not bring back the whole stroke";
  driver->Keys("ctrl+z");
  const PkShot undone = Shot(3, "undo-twice");
  EXPECT_EQ(Changed(undone, blank, area), 0) << "the second undo did not take the stroke off the view";
  driver->Keys("ctrl+y");
  const PkShot redone = Shot(3, "redo");
  EXPECT_EQ(Changed(redone, inked, area), 0) << "the redo did not bring back the stroke";

  // ---- 4. A rectangle selection filled with the drawing colour, then dropped.
  const KxRect box(ox + 150, oy + 330, ox + 330, oy + 420);
  SelectRectangle(box);
  const PkShot selected = Shot(4, "selection");
  EXPECT_GT(Changed(selected, redone, box), 0) << "the selection is not shown";
  driver->Keys("ctrl+u");
  driver->Keys("ctrl+d");
  const PkShot filled = Shot(4, "filled");
  const KxRect inner(box.left + 5, box.top + 5, box.right - 5, box.bottom - 5);
  const int fillDark = filled.Dark(inner.left, inner.top, inner.right, inner.bottom);
  EXPECT_GT(fillDark, inner.Width() * inner.Height() * 9 / 10) << "the selection was not filled, or only in part";
  // A selection still shown after Ctrl+D would differ from the saved page
  // drawn headless (step 8).

  // ---- 5. A vector layer with a stroke of its own.
  driver->Keys("ctrl+shift+n");
  ASSERT_TRUE(DialogShown(5000)) << "the new layer command (Layer > New Layer, Ctrl+Shift+N) opened no dialog";
  // Cancelled first: once the dialog is gone the window looks as before it.
  driver->Keys("Escape");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000));
  const PkShot cancelled = Shot(5, "new-layer-cancelled");
  EXPECT_EQ(Changed(cancelled, filled, KxRect(0, 0, filled.width, filled.height)), 0)
      << "the window is not painted again after the cancelled dialog";
  // Again, and the vector kind chosen: the kind list (Alt+T) offers the
  // raster kind first and the vector kind after it.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(1, "05-new-vector-layer.png"));
  driver->Xdotool("mousemove --window " + w + " " + std::to_string(ox + 130) + " " + std::to_string(oy + 250));
  driver->Keys("p");
  Stroke("curve.txt", ox + 130, oy + 250);
  const PkShot vector = Shot(5, "vector-stroke");
  EXPECT_GT(Changed(vector, filled, KxRect(ox + 140, oy + 250, ox + 420, oy + 330)), 50) << "the stroke is not shown";

  // ---- 6. Zoom to 400 % and back to 100 %; the view turned 15 degrees.
  driver->Keys("ctrl+alt+0");  // actual pixels: 100 %
  const PkShot actual = Shot(6, "zoom-100");
  driver->Keys("ctrl+KP_Add ctrl+KP_Add");
  const PkShot zoomed = Shot(6, "zoom-400");
  EXPECT_GT(Changed(zoomed, actual, KxRect(0, 80, actual.width, actual.height - 30)), 1000) << "the zoom did nothing";
  driver->Keys("ctrl+alt+0");
  const PkShot back = Shot(6, "zoom-back");
  // Zooming about the middle may leave the page scrolled by a pixel or two:
  // the same drawing shows, with as much ink as before.
  const int inkAt100 = actual.Dark(0, 80, actual.width, actual.height - 30);
  EXPECT_NEAR(back.Dark(0, 80, back.width, back.height - 30), inkAt100, inkAt100 / 50) << "100 % again differs";
  EXPECT_GT(inkAt100, 1000);
  driver->Keys("r");
  {
    // The rotate tool turns the view by the angle the drag sweeps round the
    // view's centre: from straight right of it, 15 degrees clockwise. At
    // 100 % the page fills the view, so the page on screen is the view.
    const KxPoint centre = page.CenterPoint();
    const int cx = centre.x, cy = centre.y, radius = 200;
    // A drag at a person's pace: the tool follows the pointer while the
    // button is held, and a flick faster than the view's redraw would end
    // before the moves are read.
    driver->Xdotool("mousemove --window " + w + " " + std::to_string(cx + radius) + " " + std::to_string(cy) +
                    " mousedown 1");
    for (int step = 1; step <= 5; ++step) {
      driver->WaitIdle();
      const double a = 15.0 * step / 5 * M_PI / 180;
      driver->Xdotool("mousemove --window " + w + " " + std::to_string(cx + int(std::lround(radius * std::cos(a)))) +
                      " " + std::to_string(cy + int(std::lround(radius * std::sin(a)))));
    }
    driver->WaitIdle();
    driver->Xdotool("mouseup 1");
  }
  const PkShot turned = Shot(6, "rotate-15");
  EXPECT_GT(Changed(turned, back, KxRect(0, 80, back.width, back.height - 30)), 1000) << "the view did not turn";
  // A double click with the rotate tool turns the view back.
  {
    const KxPoint centre = page.CenterPoint();
    driver->Xdotool("mousemove --window " + w + " " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                    " click --repeat 2 --delay 80 1");
  }
  const PkShot straight = Shot(6, "rotate-back");
  EXPECT_EQ(Changed(straight, back, KxRect(0, 80, back.width, back.height - 30)), 0) << "the view did not turn back";

  // ---- 7. Save, end through the File menu, start again, open page 1.
  // What the view shows at 100 % without rotation is what the reopened page
  // must show.
  const PkShot before = Shot(7, "before-save");
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(page1));

  ASSERT_NO_FATAL_FAILURE(StartWithStory(story, &page));

  // ---- 8. The reopened page: its layers, and the pixels it shows.
  const PageSeen seen = PageSeen::Of(page1);
  ASSERT_TRUE(seen.readable) << seen.error;
  std::string layers;
  for (const std::string& l : seen.layers) layers += l + "; ";
  // The new page's layers, and one vector layer added by step 5.
  std::vector<std::string> others;
  int vectors = 0;
  for (const std::string& l : seen.layers) {
    if (l.rfind(std::to_string(kLayerVector) + " ", 0) == 0) ++vectors;
    else others.push_back(l);
  }
  // A new layer comes with a ruler layer of its own, as the drawing layer of
  // the new page does.
  std::vector<std::string> expected = made.layers;
  for (const std::string& l : made.layers)
    if (l.rfind(std::to_string(kLayerRuler) + " ", 0) == 0) {
      expected.push_back(l);
      break;
    }
  std::sort(others.begin(), others.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(others, expected) << "the layers of the saved page: " << layers;
  EXPECT_EQ(vectors, 1) << "the layers of the saved page: " << layers;
  EXPECT_GT(seen.Inked(), 1000) << "the saved drawing layer holds no strokes";
  // The reopened view at 100 % shows the page as the view before the save
  // did.
  KxRect was;
  ASSERT_TRUE(FindPage(before, &was));
  KxSize overlap;
  const int differing = DifferingOnceSettled(before, 7, "reopened", &overlap);
  EXPECT_GT(overlap.cx * overlap.cy, was.Width() * was.Height() * 9 / 10) << "the reopened view shows less of the page";
  EXPECT_EQ(differing, 0) << "the reopened page shows other pixels than the view before the save: see "
                             "07-before-save.png and 07-reopened.png";
  EXPECT_GT(before.Dark(was.left, was.top, was.right, was.bottom), 1000) << "the view showed no ink before the save";
  Shot(8, "checked");

  ChooseExit();
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0);

  // The saved files drawn headless, in a view of the size the program's view
  // had and with the view state the program kept beside the page, show what
  // the program showed before the save, pixel for pixel.
  std::string why;
  const PkShot rendered = pkroad::HeadlessView(page1, was.Width(), was.Height(), &why);
  ASSERT_FALSE(rendered.Empty()) << why;
  EXPECT_TRUE(rendered.SavePng(shots + "/08-headless.png"));
  int renderedDiffering = 0;
  for (int y = 0; y < rendered.height; ++y)
    for (int x = 0; x < rendered.width; ++x)
      renderedDiffering += rendered.At(x, y) != before.At(was.left + x, was.top + y);
  EXPECT_EQ(renderedDiffering, 0) << "the saved page drawn headless differs from the view before the save: see "
                                     "07-before-save.png and 08-headless.png";
}

// The program killed at a random moment of the save that the question at
// exit starts: the page on disk is the old one or the new one, and opens.
TEST_F(MainRoad, KilledWhileSavingLeavesTheOldOrTheNewPage) {
  const int kills = pkroad::KillRuns("PK_E2E_KILLS", 16);
  const KxRect oldInk(100, 100, 300, 300);
  EnsurePool();
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, &oldInk));
  ASSERT_EQ(system(("cp -a '" + docs + "/page' '" + root + "/pristine'").c_str()), 0);
  const PageSeen old = PageSeen::Of(page);
  ASSERT_TRUE(old.readable) << old.error;

  // One run: the page opened, a stroke drawn, File > Exit and "Yes" to the
  // question; killed `delayMs` after the answer (never when negative). When
  // the run was not killed: the time from the answer to the end, and when
  // the page's folder was first and last written after the answer.
  int writesFromMs = -1, writesToMs = -1;
  auto run = [&](int delayMs, int* endMs) {
    ASSERT_EQ(system(("rm -rf '" + docs + "/page' && cp -a '" + root + "/pristine' '" + docs + "/page'").c_str()), 0);
    std::unique_ptr<pkroad::FolderWrites> writes;
    if (delayMs < 0) writes = std::make_unique<pkroad::FolderWrites>(docs + "/page");
    KxRect shown;
    // The program keeps its windows' places as they change, a killed run's
    // too: without its main preference file each run starts as the first did,
    // the page window laid out alike, so that the stroke lies on the page.
    std::filesystem::remove(driver->MainPreferenceFile());
    ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
    const std::string w = W();
    // Actual pixels, which the stroke's place below is measured for: a page window laid out
    // before the main window took its size opens the page fitted (at 25 %), and the stroke
    // then fell beside the page.
    PointAtMain();
    driver->Keys("ctrl+alt+0");
    // The page's place once the window has settled (the first layout may move).
    PkShot blank;
    ASSERT_TRUE(driver->WaitFor(
        [&] {
          blank = driver->Settled(main);
          return FindPage(blank, &shown) && shown.Width() > 540 && shown.Height() > 430;
        },
        15000))
        << "the page does not show at actual pixels";
    const int ox = shown.left + shown.Width() / 2 - 270, oy = shown.top + shown.Height() / 2 - 215;
    driver->Xdotool("mousemove --window " + w + " " + std::to_string(ox) + " " + std::to_string(oy));
    // Pressed until the option palette names the pen: a start's tool is the hand, and a key
    // that did not reach the page left it chosen (the stroke then scrolled the page).
    ASSERT_TRUE(ChooseTool("p", "钢笔")) << "the pen is not chosen: " << OptionTitle();
    Stroke("pressure.txt", ox, oy);
    const PkShot inked = driver->Settled(main);
    const int darkBefore = blank.Dark(shown.left, shown.top, shown.right, shown.bottom);
    const int darkAfter = inked.Dark(shown.left, shown.top, shown.right, shown.bottom);
    if (darkAfter <= darkBefore) {
      blank.SavePng(shots + "/kill-no-stroke-before.png");
      inked.SavePng(shots + "/kill-no-stroke.png");
      FAIL() << "the stroke left no ink (see kill-no-stroke-before.png and kill-no-stroke.png): dark pixels "
             << darkBefore << " before, " << darkAfter << " after, on the page at " << shown.left << "," << shown.top
             << " " << shown.Width() << " x " << shown.Height() << ", the stroke from " << ox << "," << oy << "; "
             << WhatTheProgramShows();
    }
    ChooseExit();
    if (!DialogShown(5000)) {
      driver->Grab(main).SavePng(shots + "/kill-no-question.png");
      FAIL() << "the changed page was closed without a question (see kill-no-question.png)";
    }
    const auto answered = PkProgramDriver::Clock::now();
    driver->KeysAsync("Return");
    if (delayMs >= 0) {
      pktest::WaitForMoment(answered + std::chrono::milliseconds(delayMs));
      kill(program, SIGKILL);
    }
    PkProgramDriver::WaitExit(program, pktest::kWaitMs);
    if (endMs)
      *endMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(PkProgramDriver::Clock::now() - answered).count());
    if (writes && !writes->Span(answered, &writesFromMs, &writesToMs)) writesFromMs = writesToMs = -1;
  };
  // Old, or new: the same layers, with ink only added to the old drawing.
  auto judge = [&](const PageSeen& seen, bool* isNew) {
    ASSERT_TRUE(seen.readable) << seen.error;
    ASSERT_EQ(seen.layers, old.layers);
    ASSERT_EQ(seen.ink.size(), old.ink.size());
    int added = 0, lost = 0;
    for (size_t i = 0; i < old.ink.size(); ++i) {
      if (seen.ink[i] == old.ink[i]) continue;
      if (old.ink[i] == 0) ++added;
      else ++lost;
    }
    EXPECT_EQ(lost, 0) << "old ink is gone";
    *isNew = added > 0;
  };

  int endMs = 0;
  run(-1, &endMs);
  if (HasFatalFailure()) return;
  bool isNew = false;
  judge(PageSeen::Of(page), &isNew);
  ASSERT_TRUE(isNew) << "the save at exit did not keep the stroke";
  EXPECT_GE(writesFromMs, 0) << "the save at exit was not seen writing the page's folder";
  printf("the exit ended %d ms after the answer; the save wrote from %d to %d ms\n", endMs, writesFromMs, writesToMs);

  pkroad::KillMoments moments(endMs, kills, writesFromMs, writesToMs);
  int olds = 0, news = 0;
  for (int i = 0; i < kills && !HasFailure(); ++i) {
    const int ms = moments.Next();
    SCOPED_TRACE(testing::Message() << "run " << i << ", killed " << ms << " ms after the answer");
    run(ms, nullptr);
    judge(PageSeen::Of(page), &isNew);
    (isNew ? news : olds)++;
  }
  RecordProperty("old", olds);
  RecordProperty("new", news);
  printf("%d runs killed while saving: %d left the old page, %d the new one\n", kills, olds, news);
}

// A tone over a selection: a B4 page, a rectangle selected, a tone layer made
// from the layer menu (60 lines, 30 %) lays its screen over the selection
// only; it shows at 100, 50 and 25 % with the tone's ink; saved, the program
// ended and started again, the page shows the same pixels.
TEST_F(MainRoad, ToneLayerOverASelectionAtEveryZoom) {
  ASSERT_TRUE(StartProgram());
  const std::string w = W();
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewB4Story(1, story, nullptr));
  std::string page1;
  {
    EnsurePool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1);
    ASSERT_GT(doc.GetEntryCount(), 0);
    doc.GetEntry(0)->FindPageFile(file);
    page1 = static_cast<const char*>(file);
  }
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  driver->Keys("ctrl+alt+0");
  const PkShot blank = Shot(1, "page-100");
  ASSERT_TRUE(FindPage(blank, &page));
  ASSERT_GE(page.Width(), 400);
  ASSERT_GE(page.Height(), 300);

  // ---- 1. A rectangle selected in the middle of the view.
  const KxPoint c = page.CenterPoint();
  const KxRect box(c.x - 150, c.y - 100, c.x + 150, c.y + 100);
  SelectRectangle(box);
  const PkShot selected = Shot(2, "selection");
  EXPECT_GT(Changed(selected, blank, box), 0) << "the selection is not shown";

  // ---- 2. Layer > New Layer, the tone kind (third in the kind list).
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(2, "03-new-tone-layer.png"));
  driver->Keys("ctrl+d");  // the selection dropped: only the tone shows
  const KxRect inner(box.left + 12, box.top + 12, box.right - 12, box.bottom - 12);
  // Mean ink (0..1) of a rectangle of the picture.
  auto ink = [](const PkShot& shot, const KxRect& r) {
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t p = shot.At(x, y);
        sum += 1.0 - ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / (3.0 * 255);
      }
    return sum / (double(r.Width()) * r.Height());
  };
  const PkShot toned = Shot(3, "tone-100");
  EXPECT_NEAR(ink(toned, inner), 0.30, 0.02) << "the tone at 100 % is not a 30 % screen";
  // Dots at 100 %: black and white pixels, not grey.
  EXPECT_GT(toned.Dark(inner.left, inner.top, inner.right, inner.bottom), inner.Width() * inner.Height() / 5);
  // Nothing outside the selection.
  const KxRect outside(box.right + 20, box.top, std::min(page.right, box.right + 120), box.bottom);
  EXPECT_EQ(Changed(toned, blank, outside), 0) << "the tone spilt out of the selection";

  // ---- 3. At 50 and 25 % (two zoom-out steps each: 66.7, 50, 33.3, 25):
  // the toned rectangle shrinks to half and a quarter and keeps its ink.
  // The rectangle is where the page is not white.
  auto tonedBox = [](const PkShot& shot, const KxRect& on) {
    KxRect r(on.right, on.bottom, on.left, on.top);
    for (int y = on.top; y < on.bottom; ++y)
      for (int x = on.left; x < on.right; ++x)
        if (shot.At(x, y) != 0xFFFFFF)
          r = KxRect(std::min<int>(r.left, x), std::min<int>(r.top, y), std::max<int>(r.right, x + 1),
                     std::max<int>(r.bottom, y + 1));
    return r;
  };
  const KxRect full = tonedBox(toned, page);
  EXPECT_NEAR(full.Width(), box.Width(), 4);
  const double inkFull = ink(toned, inner);
  int step = 4;
  for (const int zoom : {50, 25}) {
    for (int i = 0; i < 2; ++i) {
      driver->Xdotool("mousemove --window " + w + " " + std::to_string(c.x) + " " + std::to_string(c.y));
      driver->Keys("ctrl+KP_Subtract");
    }
    const PkShot shot = Shot(step++, ("tone-" + std::to_string(zoom)).c_str());
    KxRect shown;
    ASSERT_TRUE(FindPage(shot, &shown));
    const KxRect toneAt = tonedBox(shot, shown);
    EXPECT_NEAR(toneAt.Width(), full.Width() * zoom / 100, 3) << "not at " << zoom << " %";
    EXPECT_NEAR(toneAt.Height(), full.Height() * zoom / 100, 3) << "not at " << zoom << " %";
    const int edge = 12 * zoom / 100 + 1;
    const KxRect middle(toneAt.left + edge, toneAt.top + edge, toneAt.right - edge, toneAt.bottom - edge);
    EXPECT_NEAR(ink(shot, middle), inkFull, 0.03) << "the tone at " << zoom << " % against 100 %";
  }
  driver->Keys("ctrl+alt+0");
  const PkShot before = Shot(step++, "before-save");
  EXPECT_NEAR(ink(before, inner), ink(toned, inner), 0.02);

  // ---- 4. Saved, ended, started again: the same pixels.
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(page1));
  {
    const PageSeen seen = PageSeen::Of(page1);
    ASSERT_TRUE(seen.readable) << seen.error;
    int tones = 0;
    for (const std::string& l : seen.layers) tones += l.rfind(std::to_string(kLayerTone) + " ", 0) == 0;
    EXPECT_EQ(tones, 1) << "the saved page has no tone layer";
  }
  ASSERT_NO_FATAL_FAILURE(StartWithStory(story, &page));
  KxRect was;
  ASSERT_TRUE(FindPage(before, &was));
  KxSize overlap;
  EXPECT_EQ(DifferingOnceSettled(before, step, "reopened", &overlap), 0)
      << "the reopened page shows other pixels: see the before-save and reopened pictures";
  EXPECT_GT(overlap.cx * overlap.cy, was.Width() * was.Height() * 9 / 10) << "the reopened view shows less of the page";
  ChooseExit();
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0);
}

// The road of the rulers: a ruler layer made through the new layer dialog, a
// curve ruler drawn into it with the curve tool, a drawing layer over it and a
// pen stroke drawn by hand near the ruler, which the ruler carries onto its
// curve; the grid shown; saved, ended, and the page started again from the
// command line: the same rulers, ink and picture.
// File > Print (Ctrl+P) of a page on the PDF file printer: the print dialog's
// OK, the "done" message, and a PDF on the story's B4 paper that qpdf accepts,
// rendered at the print resolution.
TEST_F(MainRoad, PrintAPageToThePdfFilePrinter) {
  if (system("command -v qpdf >/dev/null && command -v pdftoppm >/dev/null && command -v pdfinfo >/dev/null") != 0)
    GTEST_SKIP() << "qpdf and poppler-utils are not installed";
  const std::string pdf = root + "/printed.pdf";
  setenv("PK_PRINT_FILE", pdf.c_str(), 1);
  const bool started = StartProgram();
  unsetenv("PK_PRINT_FILE");
  ASSERT_TRUE(started);
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewB4Story(1, story, nullptr));
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  // A pen stroke across the middle of the page as the window first shows it
  // (the stream runs from (150, 200) to (390, 230) from its origin).
  const PkShot opened = Shot(1, "page");
  const KxPoint middle = page.CenterPoint();
  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(middle.x) + " " +
                  std::to_string(middle.y));
  driver->Keys("p");
  Stroke("pressure.txt", middle.x - 270, middle.y - 215);
  const PkShot stroked = Shot(1, "stroke");
  ASSERT_GT(Changed(opened, stroked, page), 50) << "the pen stroke left no ink";

  driver->Keys("ctrl+p");
  const Window dialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(dialog, 0u) << "File > Print (Ctrl+P) opened no print dialog";
  EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/02-print-dialog.png"));
  int dx, dy, dw, dh;
  driver->Geometry(dialog, &dx, &dy, &dw, &dh);
  driver->Xdotool("mousemove " + std::to_string(dx + dw / 2) + " " + std::to_string(dy + 8));
  driver->Keys("Return");
  // The page renders and prints; the program says so when it is done.
  ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(pdf); }, 180000)) << "no PDF at " << pdf;
  const Window done = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(done, 0u) << "no message that printing is done";
  EXPECT_TRUE(driver->Settled(done).SavePng(shots + "/03-printed.png"));
  driver->Geometry(done, &dx, &dy, &dw, &dh);
  driver->Xdotool("mousemove " + std::to_string(dx + dw / 2) + " " + std::to_string(dy + 8));
  driver->Keys("Return");

  auto run = [](const std::string& command, std::string* out) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
    return pipe ? pclose(pipe) : -1;
  };
  std::string check, info;
  EXPECT_EQ(run("qpdf --check '" + pdf + "'", &check), 0) << check;
  ASSERT_EQ(run("pdfinfo '" + pdf + "'", &info), 0) << info;
  EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
  // On the story's paper (B4, 257 x 364 mm), which the print takes unless the
  // page set-up chose another.
  double sheetWidth = 0, sheetHeight = 0;
  const size_t size = info.find("Page size:");
  ASSERT_NE(size, std::string::npos) << info;
  ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &sheetWidth, &sheetHeight), 2) << info;
  EXPECT_NEAR(sheetWidth, 257 * 72 / 25.4, 0.5) << info;
  EXPECT_NEAR(sheetHeight, 364 * 72 / 25.4, 0.5) << info;
  // At the print resolution (the PDF printer's 300 dpi) the page fills the paper.
  std::string ignored;
  ASSERT_EQ(run("pdftoppm -r 300 -gray -singlefile '" + pdf + "' '" + root + "/printed'", &ignored), 0);
  std::error_code kept;
  std::filesystem::copy_file(root + "/printed.pgm", shots + "/04-printed.pgm",
                             std::filesystem::copy_options::overwrite_existing, kept);
  FILE* pgm = fopen((root + "/printed.pgm").c_str(), "rb");
  ASSERT_NE(pgm, nullptr);
  int w = 0, h = 0, maxValue = 0;
  ASSERT_EQ(fscanf(pgm, "P5 %d %d %d", &w, &h, &maxValue), 3);
  fgetc(pgm);
  std::vector<unsigned char> grey(size_t(w) * size_t(h));
  const size_t got = fread(grey.data(), 1, grey.size(), pgm);
  fclose(pgm);
  ASSERT_EQ(got, grey.size());
  EXPECT_GE(w, 3035);
  EXPECT_GE(h, 4299);
  // The stroke's ink, dark, a wide band about the middle of the paper where
  // the page's middle is printed, and no other ink inside the crop marks
  // (which lie near the paper's edges).
  long dark = 0;
  KxRect inked(w, h, 0, 0);
  for (int y = h / 8; y < h * 7 / 8; ++y)
    for (int x = w / 8; x < w * 7 / 8; ++x)
      if (grey[size_t(y) * w + x] < 96) {
        ++dark;
        inked = KxRect(std::min<int>(inked.left, x), std::min<int>(inked.top, y), std::max<int>(inked.right, x + 1),
                       std::max<int>(inked.bottom, y + 1));
      }
  ASSERT_GT(dark, 500) << "the printed page carries no ink (printed.pgm)";
  EXPECT_NEAR(inked.CenterPoint().x, w / 2, w / 10) << "the ink is not where the stroke is";
  EXPECT_NEAR(inked.CenterPoint().y, h / 2, h / 10) << "the ink is not where the stroke is";
  EXPECT_GT(inked.Width(), w / 4);
  EXPECT_LT(inked.Height(), h / 4);

  // Printing leaves the page as it was: the stroke is still unsaved.
  ExitWithoutSaving();
}

TEST_F(MainRoad, RulersGuideThePenAndComeBackWithThePage) {
  ASSERT_TRUE(StartProgram());
  const std::string w = W();
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewB4Story(1, story, nullptr));
  std::string page1;
  {
    EnsurePool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1);
    ASSERT_GT(doc.GetEntryCount(), 0);
    doc.GetEntry(0)->FindPageFile(file);
    page1 = static_cast<const char*>(file);
  }
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  driver->Keys("ctrl+alt+0");
  const PkShot blank = Shot(1, "page-100");
  ASSERT_TRUE(FindPage(blank, &page));
  ASSERT_GE(page.Width(), 500);
  ASSERT_GE(page.Height(), 400);
  const KxPoint c = page.CenterPoint();

  // ---- 1. Layer > New Layer, the ruler kind (seven kinds below the first:
  // the arrow keys step over the separators).
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(7, "02-new-ruler-layer.png"));

  // ---- 2. The curve tool (U until the option palette names it): the chord
  // dragged, then a click bends it; on a ruler layer the curve is a ruler.
  auto optionPalette = [&]() -> Window {
    for (Window p : driver->Shown("UTILITY"))
      if (driver->Title(p).find("工具选项") != std::string::npos) return p;
    return 0;
  };
  bool chosen = false;
  for (int i = 0; i < 7 && !chosen; ++i) {
    driver->Xdotool("mousemove --window " + w + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    driver->Keys("u");
    driver->WaitIdle();
    const Window p = optionPalette();
    chosen = p && driver->Title(p).find("曲线") != std::string::npos;
  }
  ASSERT_TRUE(chosen) << "U did not reach the curve tool";
  const KxPoint from(c.x - 220, c.y + 60), to(c.x + 220, c.y + 60), pull(c.x, c.y - 140);
  auto at = [&](const KxPoint& p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  driver->Xdotool("mousemove --window " + w + " " + at(from) + " mousedown 1");
  for (int step = 1; step <= 4; ++step) {
    driver->WaitIdle();
    const KxPoint q(from.x + (to.x - from.x) * step / 4, from.y);
    driver->Xdotool("mousemove --window " + w + " " + at(q));
  }
  driver->Xdotool("mouseup 1");
  driver->WaitIdle();
  driver->Xdotool("mousemove --window " + w + " " + at(KxPoint(c.x, c.y - 40)));
  driver->WaitIdle();
  driver->Xdotool("mousemove --window " + w + " " + at(pull) + " click 1");
  const PkShot ruled = Shot(2, "curve-ruler");

  // Ink: a dark pixel.
  auto dark = [](uint32_t p) { return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128; };
  // The box of the pixels that differ between two pictures inside `area`.
  auto changedBox = [](const PkShot& a, const PkShot& b, const KxRect& area) {
    KxRect box;
    bool any = false;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        if (a.At(x, y) == b.At(x, y)) continue;
        box = any ? KxRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                           std::max<int>(box.bottom, y + 1))
                  : KxRect(x, y, x + 1, y + 1);
        any = true;
      }
    return box;
  };
  auto move = [&](const KxPoint& p) { driver->Xdotool("mousemove --window " + w + " " + at(p)); };
  // A drag with the left button through the points, a pause at each.
  auto drag = [&](const std::vector<KxPoint>& path) {
    driver->Xdotool("mousemove --window " + w + " " + at(path[0]) + " mousedown 1");
    for (size_t i = 1; i < path.size(); ++i) {
      driver->WaitIdle();
      move(path[i]);
    }
    driver->WaitIdle();
    driver->Xdotool("mouseup 1");
    driver->WaitIdle();
  };

  // ---- 2b. The object selection tool (O) picks the whole curve ruler with
  // a rubber band round it; Ruler > Cut Ruler takes it away and Ruler >
  // Paste Ruler puts it back where it was.
  move(c);
  driver->Keys("o");
  drag({KxPoint(from.x - 40, pull.y - 40), KxPoint(c.x, c.y), KxPoint(to.x + 40, from.y + 40)});
  const PkShot picked = Shot(2, "ruler-picked");
  EXPECT_GT(Changed(picked, ruled, page), 0) << "the click showed no picked ruler (02-ruler-picked.png)";
  const KxRect curveBox(from.x - 20, pull.y - 20, to.x + 20, from.y + 20);
  // The Ruler menu by its letter on the menu bar, its item by its letter.
  auto rulerMenuItem = [&](const char* letter, const char* shot) {
    driver->AltToMenuBar(main);
    driver->Keys("r");
    const Window shown = driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs);
    EXPECT_NE(shown, 0u) << "the Ruler menu did not open";
    driver->WaitIdle();
    if (shown) { EXPECT_TRUE(driver->Settled(shown).SavePng(shots + "/" + shot)); }
    driver->Keys(letter);
    if (!driver->WaitFor([&] { return driver->Shown("POPUP_MENU").empty(); }, 3000)) {
      ADD_FAILURE() << "the Ruler menu stayed open: its item is disabled (" << shot << ")";
      driver->Keys("Escape Escape");
    }
  };
  rulerMenuItem("t", "02-ruler-menu.png");
  const PkShot cut = Shot(2, "ruler-cut");
  EXPECT_GT(Changed(cut, picked, curveBox), 300) << "Ruler > Cut Ruler left the ruler (see 02-ruler-cut.png)";
  rulerMenuItem("p", "02-ruler-menu-paste.png");
  const PkShot pasted = Shot(2, "ruler-pasted");
  EXPECT_EQ(Changed(pasted, picked, page), 0)
      << "the pasted ruler is not the cut one in its place, or the rubber band stayed (02-ruler-picked.png, 02-ruler-pasted.png)";

  // ---- 3. A drawing layer over the ruler layer, and the pen drawn by hand
  // near the ruler: up to 8 pixels off its curve, to either side.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(0, "03-new-drawing-layer.png"));
  // The ruler's curve in window pixels (at 100 % a page pixel is a window
  // pixel): the B-spline through the chord's ends and the midpoints of each
  // end and the pull point.
  std::unique_ptr<PKRulerObject> curve(CreateRulerObject(kRulerCurve));
  for (const KxPoint& p : {from, KxPoint((from.x + pull.x) / 2, (from.y + pull.y) / 2),
                           KxPoint((to.x + pull.x) / 2, (to.y + pull.y) / 2), to})
    curve->AddVertex(KxPointD(p.x, p.y));
  std::vector<KxPointD> onCurve;
  for (int s = 0; s < curve->GetVertexCount() - 2; ++s) {
    KxPointD q[3];
    curve->GetSpan(q, s);
    for (int k = 0; k < 400; ++k) onCurve.push_back(EvaluateQuadraticBSpline(q, k / 400.0));
  }
  auto distance = [&](double x, double y) {
    double best = 1e9;
    for (const KxPointD& p : onCurve) best = std::min(best, std::hypot(p.x - x, p.y - y));
    return best;
  };
  const std::string stream = root + "/along-ruler.txt";
  {
    FILE* f = fopen(stream.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "# time_ms x y pressure tiltX tiltY buttons\n");
    const size_t n = 120;
    for (size_t i = 0; i < n; ++i) {
      // From a tenth to nine tenths along the curve, wobbling across it.
      const KxPointD& p = onCurve[onCurve.size() / 10 + i * (onCurve.size() * 8 / 10) / n];
      const double wobble = 8 * std::sin(double(i) * 0.5);
      fprintf(f, "%.1f %.2f %.2f 0.8000 0.0 0.0 1\n", i * 5.0, p.x - c.x, p.y + wobble - c.y);
    }
    fclose(f);
  }
  driver->Xdotool("mousemove --window " + w + " " + at(c));
  driver->Keys("p");
  const PkShot beforeStroke = Shot(3, "before-stroke");
  {
    int wx, wy, ww, wh;
    driver->Geometry(main, &wx, &wy, &ww, &wh);
    std::string why;
    EXPECT_TRUE(driver->Stroke(stream, wx + c.x, wy + c.y, &why)) << why;
  }
  const PkShot stroked = Shot(3, "pen-along-ruler");
  // The new ink: near the curve, none where the hand wobbled away from it.
  int nearInk = 0, farInk = 0;
  for (int y = c.y - 200; y < c.y + 120; ++y)
    for (int x = c.x - 260; x < c.x + 260; ++x) {
      const uint32_t was = beforeStroke.At(x, y), now = stroked.At(x, y);
      auto dark = [](uint32_t p) { return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128; };
      if (!dark(now) || dark(was)) continue;
      (distance(x, y) <= 7.5 ? nearInk : farInk) += 1;
    }
  EXPECT_GT(nearInk, 1000) << "the pen left little ink along the ruler (see 03-pen-along-ruler.png)";
  EXPECT_LT(farInk, nearInk / 50) << "the pen's ink strays from the ruler: the hand's wobble shows";

  // ---- 4. A second ruler layer, and in it Ruler > New Perspective Ruler
  // (Ctrl+Shift+7): three vanishing points laid out round the page, the
  // first far above it; strokes snap to them.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(7, "04-new-ruler-layer.png"));
  const PkShot beforeVanish = Shot(4, "before-vanishing-ruler");
  move(c);
  driver->Keys("ctrl+shift+7");
  const PkShot vanishShown = Shot(4, "vanishing-ruler");
  EXPECT_GT(Changed(vanishShown, beforeVanish, page), 200) << "no perspective ruler shown";

  // ---- 5. View > Ruler Manipulator (Ctrl+Shift+1): the control at the page's
  // middle. Its rotate handle dragged round turns the rulers (the selected
  // one: the new perspective ruler), one Undo takes the whole turn back; its
  // enlarge handle dragged outwards scales them, one Undo takes that back;
  // the origin key (Q) puts its centre under the mouse.
  move(KxPoint(c.x + 300, c.y - 300));
  const PkShot beforeManipulator = Shot(5, "before-manipulator");
  driver->Keys("ctrl+shift+1");
  const PkShot manipulatorShown = Shot(5, "manipulator");
  const KxRect control = changedBox(manipulatorShown, beforeManipulator, page);
  ASSERT_GE(control.Width(), 60) << "no ruler manipulator drawn (05-manipulator.png)";
  ASSERT_LE(control.Width(), 90) << "more than the manipulator changed (05-manipulator.png)";
  const KxPoint hub = control.CenterPoint();
  // The rotate handle sits up and right of the hub, at 45 degrees: dragged
  // round the hub clockwise on the screen.
  {
    std::vector<KxPoint> path;
    for (int deg = 45; deg >= -25; deg -= 10)
      path.push_back(KxPoint(hub.x + int(std::lround(27 * std::cos(deg * M_PI / 180))),
                             hub.y - int(std::lround(27 * std::sin(deg * M_PI / 180)))));
    path[0] = KxPoint(hub.x + 19, hub.y - 19);
    drag(path);
  }
  move(KxPoint(c.x + 300, c.y - 300));
  const PkShot rotated = Shot(5, "rulers-rotated");
  EXPECT_GT(Changed(rotated, manipulatorShown, curveBox), 500) << "the rotate handle turned no ruler (05-rulers-rotated.png)";
  driver->Keys("ctrl+z");
  const PkShot rotateUndone = Shot(5, "rotate-undone");
  EXPECT_EQ(Changed(rotateUndone, manipulatorShown, page), 0)
      << "one Undo did not take the whole turn back (05-rotate-undone.png)";
  // The enlarge handle, up and left of the hub, dragged away from it.
  drag({KxPoint(hub.x - 20, hub.y - 20), KxPoint(hub.x - 30, hub.y - 30), KxPoint(hub.x - 45, hub.y - 45),
        KxPoint(hub.x - 60, hub.y - 60), KxPoint(hub.x - 80, hub.y - 80)});
  move(KxPoint(c.x + 300, c.y - 300));
  const PkShot scaled = Shot(5, "rulers-scaled");
  EXPECT_GT(Changed(scaled, manipulatorShown, curveBox), 500) << "the scale handle scaled no ruler (05-rulers-scaled.png)";
  driver->Keys("ctrl+z");
  const PkShot scaleUndone = Shot(5, "scale-undone");
  EXPECT_EQ(Changed(scaleUndone, manipulatorShown, page), 0)
      << "one Undo did not take the whole scaling back (05-scale-undone.png)";
  // Q with the mouse away from the control: its centre cross goes there.
  const KxPoint origin(c.x - 300, c.y + 150);
  move(origin);
  driver->Keys("q");
  move(KxPoint(c.x + 300, c.y - 300));
  const PkShot centred = Shot(5, "centre-to-mouse");
  const KxRect crossBox(origin.x - 12, origin.y - 12, origin.x + 13, origin.y + 13);
  EXPECT_GE(Changed(centred, scaleUndone, crossBox), 30) << "Q did not move the centre under the mouse (05-centre-to-mouse.png)";
  driver->Keys("ctrl+z");
  EXPECT_EQ(Changed(Shot(5, "centre-undone"), scaleUndone, page), 0) << "Undo did not put the centre back";
  driver->Keys("ctrl+shift+1");
  EXPECT_EQ(Changed(Shot(5, "manipulator-hidden"), beforeManipulator, page), 0);

  // ---- 6. A drawing layer, and two pen strokes drawn straight up by hand
  // with a wobble, left and right of the page's middle: the ruler turns each
  // towards its vanishing point above the page, so they lean in.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(0, "06-new-drawing-layer.png"));
  move(c);
  driver->Keys("p");
  const KxPoint strokeStarts[2] = {KxPoint(c.x - 300, c.y + 200), KxPoint(c.x + 300, c.y + 200)};
  constexpr int kStrokeRise = 380;
  const PkShot beforeVanishStrokes = Shot(6, "before-vanishing-strokes");
  for (int k = 0; k < 2; ++k) {
    const std::string vstream = root + "/to-vanishing-point-" + std::to_string(k) + ".txt";
    FILE* f = fopen(vstream.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "# time_ms x y pressure tiltX tiltY buttons\n");
    const int n = 100;
    for (int i = 0; i < n; ++i) {
      const double x = strokeStarts[k].x + 5 * std::sin(i * 0.45), y = strokeStarts[k].y - double(kStrokeRise) * i / (n - 1);
      fprintf(f, "%.1f %.2f %.2f 0.8000 0.0 0.0 1\n", i * 5.0, x - c.x, y - c.y);
    }
    fclose(f);
    int wx, wy, ww, wh;
    driver->Geometry(main, &wx, &wy, &ww, &wh);
    std::string why;
    EXPECT_TRUE(driver->Stroke(vstream, wx + c.x, wy + c.y, &why)) << why;
  }
  const PkShot vanishStrokes = Shot(6, "strokes-to-vanishing-point");
  // Checked against the vanishing point once the saved page tells where it is.

  // ---- 7. The grid shown over the page (View, Ctrl+Shift+3).
  move(c);
  driver->Keys("ctrl+shift+3");
  const PkShot gridded = Shot(7, "grid");
  EXPECT_GT(Changed(gridded, vanishStrokes, page), page.Width() / 2) << "no grid lines shown";

  // ---- 8. A guide layer (nine kinds below the first);
  // the ruler bands (Ctrl+R); with the object selection tool a press in the
  // top band adds a vertical guide on the nearest grid line, which a drag
  // moves in steps of the tool's snap interval (1 mm, 23.6 window pixels at
  // 100 %): a drag of 50 pixels moves it two steps.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(9, "08-new-guide-layer.png"));
  move(c);
  driver->Keys("ctrl+r");
  const PkShot banded = Shot(8, "ruler-bands");
  // The bands take the top and left edges of what showed the page; the grid
  // splits the paper's white, so the page is not found again by it.
  const KxRect view(page.left + 30, page.top + 30, page.right, page.bottom);
  driver->Keys("o");
  const int guideX = c.x - 130;
  move(KxPoint(guideX, page.top + 8));
  driver->Xdotool("click 1");
  move(c);
  const PkShot guided = Shot(8, "guide-added");
  // The column the guide took: the one with the most changed pixels.
  auto guideColumn = [&](const PkShot& a, const PkShot& b) {
    int best = -1, most = 0;
    for (int x = view.left; x < view.right; ++x) {
      int n = 0;
      for (int y = view.top; y < view.bottom; ++y) n += a.At(x, y) != b.At(x, y);
      if (n > most) most = n, best = x;
    }
    return most > view.Height() / 2 ? best : -1;
  };
  const int guideBefore = guideColumn(guided, banded);
  ASSERT_GE(guideBefore, 0) << "a press in the top ruler band added no guide (08-guide-added.png)";
  EXPECT_LE(std::abs(guideBefore - guideX), 240) << "the guide is far from the press (08-guide-added.png)";
  const int guideY = c.y + 180;
  drag({KxPoint(guideBefore, guideY), KxPoint(guideBefore + 10, guideY), KxPoint(guideBefore + 30, guideY),
        KxPoint(guideBefore + 50, guideY)});
  driver->Keys("Escape");
  move(c);
  const PkShot dragged = Shot(8, "guide-dragged");
  const int guideAfter = guideColumn(dragged, banded);
  ASSERT_GE(guideAfter, 0) << "the guide is gone (08-guide-dragged.png)";
  EXPECT_NEAR(guideAfter - guideBefore, 2 * 600 / 25.4, 1.5)
      << "a drag of 50 pixels did not move the guide two snap steps of 1 mm (08-guide-dragged.png)";
  driver->Keys("ctrl+r");

  // ---- 9. Saved and ended; the rulers and the guide are in the page file.
  const PkShot before = Shot(9, "before-save");
  ASSERT_NO_FATAL_FAILURE(SaveAndExit(page1));
  {
    EnsurePool();
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath file(page1.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1);
    std::vector<const PKRulerObject*> curves;
    const PKRulerVanishV3* vanish = nullptr;
    int vanishCount = 0;
    std::vector<double> guidesMm;
    const PKLayerArray& layers = doc.GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      if (auto* r = dynamic_cast<PKRulerLayer*>(layers.GetLayer(i)))
        for (int k = 0; k < r->GetObjectCount(); ++k) {
          if (r->GetObjectAt(k)->GetKind() == kRulerCurve) curves.push_back(r->GetObjectAt(k));
          if (auto* v = dynamic_cast<const PKRulerVanishV3*>(r->GetObjectAt(k))) vanish = v, ++vanishCount;
        }
      if (auto* g = dynamic_cast<PKGuideLayer*>(layers.GetLayer(i)))
        for (int k = 0; k < g->GetGuideCount(); ++k) guidesMm.push_back(g->GetGuide(k).position.GetAs(KxLength::kUnitMillimeter));
    }
    ASSERT_EQ(curves.size(), 1u) << "the saved page holds no curve ruler, or more than one";
    EXPECT_EQ(curves[0]->GetVertexCount(), 4);
    EXPECT_EQ(curves[0]->IsClosed(), 0);
    // 440 window pixels at 100 % of a 600-dpi page: 16 ruler units a pixel.
    EXPECT_NEAR(curves[0]->GetVertex(3).x - curves[0]->GetVertex(0).x, 440 * 16.0, 3 * 16.0);
    ASSERT_EQ(vanishCount, 1) << "the saved page holds no perspective ruler, or more than one";
    // The guide, placed on a grid line and moved two snap steps: whole millimetres.
    ASSERT_EQ(guidesMm.size(), 1u);
    EXPECT_NEAR(guidesMm[0], std::round(guidesMm[0]), 0.01) << "the guide moved off the millimetre steps";
    std::string kinds;
    int shownGrids = 0;
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      kinds += std::to_string(layers.GetLayer(i)->GetTypeCode()) + (layers.GetLayer(i)->IsVisible() ? "+ " : "- ");
      shownGrids += layers.GetLayer(i)->GetTypeCode() == kLayerGrid && layers.GetLayer(i)->IsVisible();
    }
    EXPECT_EQ(shownGrids, 1) << "the saved page's layers (type, shown): " << kinds;

    // The strokes of step 6 against the vanishing point: the window shows
    // page pixel p at p + shift (100 %), which the curve's first vertex,
    // placed at `from`, gives.
    const KxPointD shift(from.x - curves[0]->GetVertex(0).x / 16.0, from.y - curves[0]->GetVertex(0).y / 16.0);
    const KxPointD vp(vanish->GetEntry(0).position.x / 16.0 + shift.x, vanish->GetEntry(0).position.y / 16.0 + shift.y);
    EXPECT_LT(vp.y, page.top) << "the first vanishing point is not above the page";
    // Each row of a stroke's new ink is centred on the line from the
    // stroke's start towards the vanishing point; the hand went straight up.
    for (int k = 0; k < 2; ++k) {
      const KxPointD s(strokeStarts[k].x, strokeStarts[k].y);
      const double slope = (vp.x - s.x) / (vp.y - s.y);
      int rows = 0;
      double worst = 0, lean = 0;
      for (int y = strokeStarts[k].y - kStrokeRise + 10; y < strokeStarts[k].y - 10; ++y) {
        int n = 0;
        double sum = 0;
        for (int x = strokeStarts[k].x - 60; x < strokeStarts[k].x + 60; ++x)
          if (dark(vanishStrokes.At(x, y)) && !dark(beforeVanishStrokes.At(x, y))) ++n, sum += x;
        if (n == 0) continue;
        ++rows;
        const double expected = s.x + (y - s.y) * slope;
        worst = std::max(worst, std::fabs(sum / n - expected));
        lean = std::max(lean, std::fabs(expected - s.x));
      }
      EXPECT_GT(rows, (kStrokeRise - 20) * 9 / 10) << "stroke " << k << " left little ink (06-strokes-to-vanishing-point.png)";
      EXPECT_GT(lean, 8.0) << "the vanishing point is too far for the stroke to show it";
      EXPECT_LT(worst, 2.5) << "stroke " << k << " strays from the line to the vanishing point: the hand shows";
    }
  }

  // ---- 10. Started again with the page on the command line: the same picture.
  ASSERT_TRUE(StartProgram({page1})) << "the main window did not appear again";
  // The page window comes back where it was, with its view: the page's part
  // of the picture is compared in place (the grid lines split the paper's
  // white, so the page is not found by it). The view draws in passes: the
  // picture is taken again until it matches or a while has passed.
  int differing = -1;
  driver->WaitFor([&] { return (differing = Changed(Shot(10, "reopened"), before, page)) == 0; }, 20000);
  EXPECT_EQ(differing, 0)
      << "the page started from the command line shows other pixels: see 09-before-save.png and 10-reopened.png";
  ChooseExit();
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0);
}

}  // namespace
