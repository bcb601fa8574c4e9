// A first day with the program, as a person new to it walks it under a private
// Xvfb: a new page from File > New, strokes whose pressure rises with each
// pen, the tool option palette in both its modes, the save of a new page
// without choosing a folder, the shortcut and customise dialogs, the menus by
// pointer and keys, the preferences. Each test drives the running program by
// keys, pointer and replayed pen streams only, and reads what its windows show
// or what it wrote. Pictures go to build/e2e/<test>/NN-step.png.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PKGridLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PkPdfTools.h"
#include "PkProgramDriver.h"
#include "PkRoadFixture.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

namespace {

int Luma(uint32_t p) { return int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3; }

class FirstDay : public PkRoadTest {
 protected:
  // The tool option palette: the utility window whose title ends in
  // "工具选项" (the tool's name and key lead it).
  Window OptionPalette() {
    for (Window w : driver->Shown("UTILITY"))
      if (driver->Title(w).find("工具选项") != std::string::npos) return w;
    return 0;
  }
  // Presses the tool key until the option palette names the tool: tools
  // that share a key take turns.
  bool ChooseTool(const char* key, const char* name) {
    for (int i = 0; i < 4; ++i) {
      driver->Xdotool("mousemove --window " + W() + " 600 500");
      driver->Keys(key);
      driver->WaitIdle();
      const Window w = OptionPalette();
      if (w && driver->Title(w).find(name) != std::string::npos) return true;
    }
    return false;
  }

  // A new page through File > New (Ctrl+N) with the dialog's defaults, shown
  // at 100 % in a main window of 1280 x 900 at the screen's top left, the
  // palettes moved beside it. The page's visible part in window pixels.
  void NewPage(PkBox* page) {
    ASSERT_TRUE(driver->Xdotool("windowsize " + W() + " 1280 900 windowmove " + W() + " 0 0"));
    driver->WaitIdle();
    driver->Xdotool("mousemove --window " + W() + " 600 400");
    driver->Keys("ctrl+n");
    const Window dialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
    ASSERT_NE(dialog, 0u) << "File > New opened no dialog";
    Shot(dialog, 1, "new-page-dialog");
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 10000));
    // The page window fills the main window; at 100 % page pixels are screen pixels.
    driver->WaitIdle();
    driver->Xdotool("mousemove --window " + W() + " 600 500");
    driver->Keys("ctrl+alt+0");
    int y = 0;
    for (Window palette : driver->Shown("UTILITY")) {
      driver->Xdotool("windowmove " + std::to_string(palette) + " 1300 " + std::to_string(y));
      y += 120;
    }
    ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), page); }, 30000)) << "no page shown";
    ASSERT_TRUE(FindPage(Shot(main, 1, "new-page"), page));
  }
  // The page on screen: the largest patch of paper white below the bars, at
  // least 500 x 300.
  static bool FindPage(const PkShot& shot, PkBox* page) {
    KxRect r;
    if (!PkRoadTest::FindPage(shot, &r, 500, 300)) return false;
    *page = PkBox{r.left, r.top, r.right, r.bottom};
    return true;
  }
};

// What a column across a horizontal stroke shows: how far the ink reaches
// across it (first to last inked pixel), and how dark the ink is about the
// stroke's middle (0 paper to 1 black; a dithered grey counts its dots).
struct Column {
  int width = 0;
  double density = 0;
};
Column ColumnAt(const PkShot& shot, int x, int y0, int y1) {
  Column c;
  int first = -1, last = -1;
  for (int y = y0; y < y1; ++y)
    if (shot.At(x, y) != 0xFFFFFF) {
      if (first < 0) first = y;
      last = y;
    }
  if (first < 0) return c;
  c.width = last - first + 1;
  const int mid = (first + last) / 2;
  double sum = 0;
  int n = 0;
  for (int dx = -4; dx <= 4; ++dx)
    for (int dy = -1; dy <= 1; ++dy, ++n) sum += 1.0 - Luma(shot.At(x + dx, mid + dy)) / 255.0;
  c.density = sum / n;
  return c;
}

// ---- Pressure ----------------------------------------------------------

// The ramp stream: a straight stroke 400 pixels long from (100, 100) of its
// origin, the pressure rising evenly from 0.02 to 1.0.
constexpr int kRampX = 100, kRampLength = 400, kRampY = 100;
double RampPressure(double along) { return 0.02 + 0.98 * along; }
// The default brush size, 0.5 mm, at the new page's 600 dpi, in pixels.
constexpr double kDefaultWidth = 0.5 / 25.4 * 600;

// The default pen and pencil draw a pressure ramp narrow where the pen
// barely touches and full width where it presses hard; the pencil's ink also
// grows darker with the pressure. The marker follows the pen's tilt by
// default (an upright pen: one width all along) and follows the pressure
// once its option view's pressure check box is on.
TEST_F(FirstDay, PressureRampShapesEveryPen) {
  Start();
  PkBox page;
  NewPage(&page);
  if (HasFatalFailure()) return;
  struct Pen {
    const char* key;
    const char* name;
    bool widthFollows;    // the width grows with the pressure
    bool densityFollows;  // the ink grows darker with the pressure
  };
  const Pen pens[] = {{"p", "钢笔", true, false}, {"p", "铅笔", true, true}, {"p", "马克笔", false, false}};
  int row = 0;
  for (const Pen& pen : pens) {
    SCOPED_TRACE(pen.name);
    ASSERT_TRUE(ChooseTool(pen.key, pen.name)) << "the tool key did not choose the " << pen.name;
    const int ox = page.left + 40 - kRampX, oy = page.top + 40 + row * 60 - kRampY;
    ++row;
    const PkShot before = driver->Settled(main);
    Stroke("ramp.txt", ox, oy);
    const PkShot after = Shot(main, 2, pen.name);
    const int y = oy + kRampY;
    // Widths and darkness along the stroke, away from its round ends.
    std::vector<Column> along;
    const double fs[] = {0.15, 0.3, 0.5, 0.7, 0.9};
    for (double f : fs) {
      const int x = ox + kRampX + int(f * kRampLength);
      along.push_back(ColumnAt(after, x, y - 25, y + 25));
      EXPECT_EQ(ColumnAt(before, x, y - 25, y + 25).width, 0);
    }
    std::string seen;
    for (const Column& c : along)
      seen += std::to_string(c.width) + "/" + std::to_string(int(std::lround(c.density * 100))) + "% ";
    SCOPED_TRACE("width/density along the stroke: " + seen);
    if (pen.widthFollows && !pen.densityFollows) {
      // The width follows the pressure (the input is averaged over a few
      // samples, so it lags a little behind the ramp), full where the pen
      // presses hard.
      for (size_t i = 0; i < along.size(); ++i)
        EXPECT_NEAR(along[i].width, kDefaultWidth * RampPressure(fs[i]), 2.5) << "at " << fs[i] << " of the stroke";
      EXPECT_LT(along.front().width * 3, along.back().width);
      // It widens smoothly: from one column to the next by a pixel at most,
      // through odd and even widths alike.
      int jumps = 0, odd = 0, even = 0;
      const int from = ox + kRampX + int(0.15 * kRampLength), to = ox + kRampX + int(0.9 * kRampLength);
      for (int x = from, previous = -1; x < to; ++x) {
        const int width = ColumnAt(after, x, y - 25, y + 25).width;
        if (previous >= 0 && std::abs(width - previous) > 1) ++jumps;
        (width % 2 ? odd : even) += 1;
        previous = width;
      }
      EXPECT_EQ(jumps, 0) << "the width grows in steps of more than a pixel (see 02-" << pen.name << ".png)";
      EXPECT_GT(odd, 20);
      EXPECT_GT(even, 20);
    } else if (pen.widthFollows) {
      // A light grey is dithered: its outermost dots may be missing, so the
      // width shows only as growing to the full one.
      EXPECT_LE(along[2].width, kDefaultWidth * 0.75) << "half way the stroke is nearly full width";
      EXPECT_NEAR(along.back().width, kDefaultWidth, 2.5) << "the stroke is not full width where the pen presses hard";
    } else {
      // The same width all along, whatever the pressure.
      for (const Column& c : along) EXPECT_NEAR(c.width, along.front().width, 1) << "the width changes along the stroke";
      EXPECT_GE(along.front().width, 4);
    }
    if (pen.densityFollows) {
      EXPECT_LT(along[1].density, 0.6) << "the ink is as dark where the pen barely touches";
      EXPECT_GT(along.back().density, along[1].density + 0.3) << "the ink does not darken with the pressure";
    } else {
      for (const Column& c : along)
        if (c.width >= 3) { EXPECT_GT(c.density, 0.6) << "the ink is not black"; }
    }
  }
}

// ---- The tool option palette -------------------------------------------

// Where a window lies on the 1920 x 1080 screen.
struct Placed {
  int x = 0, y = 0, width = 0, height = 0;
  bool OnScreen() const { return x >= 0 && y >= 0 && x + width <= 1920 && y + height <= 1080; }
  std::string Text() const {
    return std::to_string(width) + " x " + std::to_string(height) + " at (" + std::to_string(x) + ", " +
           std::to_string(y) + ")";
  }
};

// The check boxes of a picture: squares of 9 to 15 pixels framed by a darker
// line with a ring of paper inside it; their centres.
std::vector<std::pair<int, int>> CheckBoxes(const PkShot& shot, int y0, int y1) {
  std::vector<std::pair<int, int>> found;
  for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
    for (int x = 0; x < shot.width; ++x)
      for (int side = 9; side <= 15; ++side) {
        if (x + side >= shot.width || y + side >= shot.height) break;
        bool frame = true, inside = true;
        for (int i = 0; i <= side && frame; ++i)
          frame = Luma(shot.At(x + i, y)) < 170 && Luma(shot.At(x + i, y + side)) < 170 &&
                  Luma(shot.At(x, y + i)) < 170 && Luma(shot.At(x + side, y + i)) < 170;
        // Just inside the frame a ring of paper (the tick, if any, sits
        // within it).
        for (int i = 1; i < side && frame && inside; ++i)
          inside = Luma(shot.At(x + i, y + 1)) > 200 && Luma(shot.At(x + i, y + side - 1)) > 200 &&
                   Luma(shot.At(x + 1, y + i)) > 200 && Luma(shot.At(x + side - 1, y + i)) > 200;
        if (frame && inside) {
          bool near = false;
          for (auto& [fx, fy] : found) near = near || (std::abs(fx - x - side / 2) < 6 && std::abs(fy - y - side / 2) < 6);
          if (!near) found.push_back({x + side / 2, y + side / 2});
          break;
        }
      }
  return found;
}

// The tool option palette lies on the screen when the program starts, when
// a tool is chosen and in its detailed mode, and so does its menu; the
// detailed mode shows the tool's option views (the marker's pen settings
// among them, whose pressure check box makes the marker follow the
// pressure), and the simple mode comes back.
TEST_F(FirstDay, OptionPaletteStaysOnScreenInBothModes) {
  Start();
  auto placed = [&](Window w) {
    Placed p;
    driver->Geometry(w, &p.x, &p.y, &p.width, &p.height);
    return p;
  };
  Window palette = OptionPalette();
  ASSERT_NE(palette, 0u) << "no tool option palette";
  Placed start = placed(palette);
  EXPECT_TRUE(start.OnScreen()) << "at start the palette is " << start.Text();
  PkBox page;
  NewPage(&page);
  if (HasFatalFailure()) return;
  // NewPage moved the palettes beside the main window; the palette's own
  // growth must keep it on the screen wherever it is: it goes back to the
  // screen's right edge.
  driver->Xdotool("windowmove " + std::to_string(palette) + " 1900 105");
  driver->WaitIdle();
  ASSERT_TRUE(ChooseTool("p", "马克笔"));
  driver->WaitIdle();
  const Placed simple = placed(palette);
  Screen(4, "simple-mode");
  EXPECT_TRUE(simple.OnScreen()) << "with the marker chosen the palette is " << simple.Text();
  EXPECT_GE(simple.width, 120) << simple.Text();
  // The setting menu opens from the button at the right of the setting name.
  auto openMenu = [&] {
    const Placed p = placed(palette);
    driver->Xdotool("mousemove " + std::to_string(p.x + p.width - 18) + " " + std::to_string(p.y + 46) + " click 1");
    return driver->WaitShown("POPUP_MENU", nullptr, 5000);
  };
  const Window menu = openMenu();
  ASSERT_NE(menu, 0u) << "the setting menu did not open";
  const Placed menuAt = placed(menu);
  Screen(4, "setting-menu");
  EXPECT_TRUE(menuAt.OnScreen()) << "the setting menu is " << menuAt.Text();
  // Its second item is the detailed mode.
  driver->Keys("Down Down Return");
  driver->WaitIdle();
  const Placed detailed = placed(palette);
  const PkShot detail = Shot(palette, 4, "detailed-mode");
  EXPECT_TRUE(detailed.OnScreen()) << "in the detailed mode the palette is " << detailed.Text();
  EXPECT_GT(detailed.height, simple.height + 100) << "the detailed mode shows no more views: " << detailed.Text();
  // The marker's pen settings close the stack: its two check boxes (the
  // tilt and the pressure) on its last row.
  const auto boxes = CheckBoxes(detail, detail.height - 40, detail.height);
  ASSERT_GE(boxes.size(), 2u) << "the marker's pen settings show no check boxes (see 04-detailed-mode.png)";
  const auto pressure = *std::max_element(boxes.begin(), boxes.end());
  driver->Xdotool("mousemove " + std::to_string(detailed.x + pressure.first) + " " +
                  std::to_string(detailed.y + pressure.second) + " click 1");
  driver->WaitIdle();
  Shot(palette, 4, "marker-pressure-on");
  // The marker now follows the pressure.
  const int ox = page.left + 40 - kRampX, oy = page.top + 60 - kRampY;
  Stroke("ramp.txt", ox, oy);
  const PkShot after = Shot(main, 4, "marker-with-pressure");
  const Column light = ColumnAt(after, ox + kRampX + int(0.15 * kRampLength), oy + kRampY - 25, oy + kRampY + 25);
  const Column firm = ColumnAt(after, ox + kRampX + int(0.9 * kRampLength), oy + kRampY - 25, oy + kRampY + 25);
  EXPECT_LT(light.width * 3, firm.width) << "the marker's width does not follow the pressure: " << light.width
                                         << " then " << firm.width;
  // Back to the simple mode: its first item.
  ASSERT_NE(openMenu(), 0u);
  driver->Keys("Down Return");
  driver->WaitIdle();
  const Placed back = placed(palette);
  EXPECT_NEAR(back.height, simple.height, 4) << "the simple mode did not come back: " << back.Text();
  EXPECT_TRUE(back.OnScreen()) << back.Text();
}

// A palette whose kept place lies off the screen (a monitor since taken
// away) comes back inside the screen at the next start.
TEST_F(FirstDay, OptionPaletteKeptOffScreenComesBackOnScreen) {
  Start();
  Window palette = OptionPalette();
  ASSERT_NE(palette, 0u) << "no tool option palette";
  driver->Xdotool("windowmove " + std::to_string(palette) + " 2600 1500");
  driver->WaitIdle();
  Placed moved;
  driver->Geometry(palette, &moved.x, &moved.y, &moved.width, &moved.height);
  ASSERT_FALSE(moved.OnScreen()) << "the palette could not be moved away: " << moved.Text();
  ChooseExit();
  ASSERT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
  Start();
  palette = OptionPalette();
  ASSERT_NE(palette, 0u) << "no tool option palette after the start again";
  Placed back;
  driver->Geometry(palette, &back.x, &back.y, &back.width, &back.height);
  Screen(4, "palette-back");
  EXPECT_TRUE(back.OnScreen()) << "the palette kept off the screen starts at " << back.Text();
}

// ---- Saving a new page -------------------------------------------------

// Ctrl+S on a new page offers the user's documents folder, and OK saves the
// page there at once: no message, no folder to choose first.
TEST_F(FirstDay, NewPageSavesIntoTheDocumentsFolder) {
  // The user's documents folder is ~/Documents when it exists.
  mkdir((root + "/home/Documents").c_str(), 0700);
  Start();
  PkBox page;
  NewPage(&page);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ChooseTool("p", "钢笔"));
  Stroke("pressure.txt", page.left + 100 - 150, page.top + 100 - 200);
  driver->Xdotool("mousemove --window " + W() + " 600 500");
  driver->Keys("ctrl+s");
  const Window dialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(dialog, 0u) << "Ctrl+S on a new page opened no save dialog";
  Shot(dialog, 3, "save-dialog");
  PointAtCaption(dialog);
  driver->Keys("Return");
  const std::string saved = root + "/home/Documents/页面文件/页面文件.qpg";
  const bool closed = driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 10000);
  if (!closed) Screen(3, "after-ok");
  EXPECT_TRUE(closed) << "OK did not save: a message or the dialog is still open (see 03-after-ok.png)";
  EXPECT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(saved); }, 10000)) << "no page at " << saved;
  if (!closed) driver->Keys("Return Escape Escape");
  ChooseExit();
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the saved page did not let the program end";
}

// ---- Printing a new page ---------------------------------------------------

// A new page printed at once (Ctrl+P, the print dialog as it comes: the "PDF
// file" printer, the page's A4 paper) says it is done and leaves
// "新建页面.pdf" in the documents folder (the home itself in a fresh home):
// one A4 page. With that paper kept in the page set-up, a second new page,
// 42 cm wide (A3 across), printed on it gives "新建页面 (2).pdf" of one A4
// page too. pdftoppm draws each to look at.
TEST_F(FirstDay, NewPagePrintsToAPdfInTheDocumentsFolder) {
  if (!pktest::HaveTool("pdfinfo") || !pktest::HaveTool("pdftoppm")) GTEST_SKIP() << "needs poppler-utils";
  unsetenv("PK_PRINT_FILE");
  const std::string home = root + "/home";
  Start();
  PkBox page;
  NewPage(&page);
  if (HasFatalFailure()) return;
  auto print = [&](int step, const std::string& file) {
    PointAtMain();
    driver->Keys("ctrl+p");
    const Window dialog = WaitDialog(pktest::kWaitMs);
    ASSERT_NE(dialog, 0u) << "Ctrl+P opened no print dialog";
    Shot(dialog, step, "print-dialog");
    PointAtCaption(dialog);
    driver->Keys("Return");
    // The message that ends the print, under the program's title.
    const Window alert = WaitDialog(pktest::kWaitMs, PkProgramDriver::kMainTitle);
    ASSERT_NE(alert, 0u) << "the print ended with no message";
    Shot(alert, step + 1, "print-message");
    std::string said;
    for (const std::string& line : driver->Describe(alert)) said += line + "\n";
    PointAtCaption(alert);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the print's message did not close";
    EXPECT_NE(said.find("打印处理完成。"), std::string::npos)
        << "the print did not say it was done; the message:\n" << said;
    const std::string pdf = home + "/" + file;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "no " << file << " in the documents folder " << home;
    std::string info;
    ASSERT_EQ(pktest::RunTool("pdfinfo '" + pdf + "'", &info), 0) << info;
    std::fprintf(stderr, "%s:\n%s", file.c_str(), info.c_str());
    EXPECT_EQ(pktest::PdfPageCount(pdf), 1) << info;
    double w = 0, h = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
    // A4, 210 x 297 mm, in the printer's whole pixels at its resolution.
    EXPECT_NEAR(w, 595.3, 1.0) << "the printed page is not A4:\n" << info;
    EXPECT_NEAR(h, 841.9, 1.0) << "the printed page is not A4:\n" << info;
    pktest::Raster sheet;
    ASSERT_TRUE(pktest::RenderPdfPage(pdf, 1, 50, true, root + "/printed", sheet));
    PkShot look;
    look.width = sheet.width;
    look.height = sheet.height;
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x) look.pixels.push_back(*sheet.At(x, y) * 0x010101u);
    EXPECT_TRUE(look.SavePng(shots + "/" + (step + 2 < 10 ? "0" : "") + N(step + 2) + "-printed.png"));
  };
  print(4, "新建页面.pdf");
  if (HasFatalFailure()) return;

  // The paper kept as it is in the page set-up (File > 页面设置, Alt+Shift+P):
  // what is printed no longer brings its own paper.
  PointAtMain();
  driver->Keys("alt+shift+p");
  const Window setup = WaitDialog(pktest::kWaitMs);
  ASSERT_NE(setup, 0u) << "Alt+Shift+P opened no page set-up dialog";
  Shot(setup, 7, "page-setup");
  PointAtCaption(setup);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the page set-up dialog did not close";

  // A page of A3 across (42 x 29.7 cm), typed over the new page dialog's A4.
  PointAtMain();
  driver->Keys("ctrl+n");
  const Window dialog = WaitDialog(pktest::kWaitMs);
  ASSERT_NE(dialog, 0u) << "File > New opened no dialog";
  PointAtCaption(dialog);
  for (const auto& [key, text] : {std::pair<const char*, const char*>{"alt+w", "42"}, {"alt+h", "29.7"}}) {
    driver->Keys(key);
    driver->Xdotool(std::string("type --delay 40 ") + text);
  }
  Shot(dialog, 8, "a3-across-dialog");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the new page dialog did not close";
  driver->WaitIdle();
  Shot(8, "a3-across-page");
  print(9, "新建页面 (2).pdf");
  if (HasFatalFailure()) return;
  // File > Exit asks about each new page: 否(N).
  ChooseExit();
  for (int page = 0; page < 2; ++page) {
    const Window question = WaitDialog(pktest::kWaitMs, PkProgramDriver::kMainTitle);
    ASSERT_NE(question, 0u) << "File > Exit asked nothing about new page " << page + 1;
    PointAtCaption(question);
    driver->Keys("n");
    driver->WaitFor(
        [&] {
          const std::vector<Window> shown = driver->Shown("DIALOG");
          return std::find(shown.begin(), shown.end(), question) == shown.end();
        },
        10000);
  }
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
}

// ---- The new page dialog --------------------------------------------------

// The new page dialog's controls draw and answer: the resolution list is one
// closed box inside its group, and a click on the paper size list drops the
// list down while the paper group keeps its labels and fields.
TEST_F(FirstDay, NewPageDialogListsDropDown) {
  Start();
  driver->Xdotool("mousemove --window " + W() + " 600 400");
  driver->Keys("ctrl+n");
  const Window dialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(dialog, 0u) << "File > New opened no dialog";
  const PkShot before = Shot(dialog, 10, "new-page-dialog");
  // Places in the dialog's picture (frame included), as its template lays
  // them out: the resolution group's lower part under its box, the paper
  // group's labels, the paper size list.
  const PkBox underResolution{128, 168, 212, 181}, paperLabels{40, 220, 125, 310};
  int stray = 0;
  for (int y = underResolution.top; y < underResolution.bottom; ++y)
    for (int x = underResolution.left; x < underResolution.right; ++x)
      stray += before.At(x, y) != before.At(underResolution.left, underResolution.top);
  EXPECT_EQ(stray, 0) << "the resolution box reaches below its line (see 10-new-page-dialog.png)";
  const size_t utilities = driver->Shown("UTILITY").size();
  int dx, dy, dw, dh;
  driver->Geometry(dialog, &dx, &dy, &dw, &dh);
  auto dropsDown = [&](int x, int y) {
    driver->Xdotool("mousemove " + std::to_string(dx + x) + " " + std::to_string(dy + y) + " click 1");
    return driver->WaitFor([&] { return driver->Shown("UTILITY").size() > utilities; }, 3000);
  };
  // The unit list, right under the resolution box.
  EXPECT_TRUE(dropsDown(170, 231)) << "a click on the unit list dropped no list";
  Screen(10, "unit-list");
  driver->Keys("Escape");
  EXPECT_TRUE(driver->WaitFor([&] { return driver->Shown("UTILITY").size() == utilities; }, 3000));
  const bool dropped = dropsDown(260, 265);
  Screen(10, "paper-list");
  EXPECT_TRUE(dropped) << "a click on the paper size list dropped no list (see 10-paper-list.png)";
  const PkShot after = driver->Settled(dialog);
  EXPECT_EQ(after.Differing(before, paperLabels.left, paperLabels.top, paperLabels.right, paperLabels.bottom), 0)
      << "the paper group's labels changed (see 10-paper-list.png)";
  driver->Keys("Escape");
}

// ---- Fill on a layer it cannot paint --------------------------------------

// Ctrl+U fills the selection on drawing layers only: on a vector layer it
// leaves the page as it is and says on the status bar why.
TEST_F(FirstDay, FillKeyOnAVectorLayerSaysWhy) {
  Start();
  PkBox page;
  NewPage(&page);
  if (HasFatalFailure()) return;
  // A vector layer: Layer > New layer, its kind list (Alt+T) one down.
  driver->Xdotool("mousemove --window " + W() + " 600 500");
  driver->Keys("ctrl+shift+n");
  const Window layerDialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(layerDialog, 0u) << "Ctrl+Shift+N opened no dialog";
  PointAtCaption(layerDialog);
  driver->Keys("alt+t Down");
  Shot(layerDialog, 9, "new-vector-layer");
  driver->Keys("Return");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000));
  // A rectangle selection on the page.
  const PkBox box{page.left + 60, page.top + 60, page.left + 260, page.top + 180};
  driver->Xdotool("mousemove --window " + W() + " 600 500");
  driver->Keys("m");
  driver->Xdotool("mousemove --window " + W() + " " + std::to_string(box.left) + " " + std::to_string(box.top) +
                  " mousedown 1 mousemove --window " + W() + " " + std::to_string(box.left + 60) + " " +
                  std::to_string(box.top + 40) + " mousemove --window " + W() + " " + std::to_string(box.right) + " " +
                  std::to_string(box.bottom) + " mouseup 1");
  const PkShot selected = Shot(main, 9, "selection");
  driver->Keys("ctrl+u");
  const PkShot after = Shot(main, 9, "fill-refused");
  EXPECT_EQ(after.Differing(selected, box.left + 5, box.top + 5, box.right - 5, box.bottom - 5), 0)
      << "the fill painted the vector layer";
  // The status bar runs along the window's bottom edge.
  EXPECT_GT(after.Differing(selected, 0, after.height - 26, after.width / 2, after.height - 2), 30)
      << "the status bar says nothing (see 09-fill-refused.png)";
}

// ---- Dialogs of the File menu ---------------------------------------------

// Runs a File menu item from the keyboard: Alt selects the menu bar, Down
// opens File, Up walks from its end (Exit) back to the item.
void FileItemFromEnd(PkProgramDriver& driver, Window main, int ups) {
  driver.AltToMenuBar(main);
  driver.Keys("Down");
  std::string keys;
  for (int i = 0; i < ups; ++i) keys += "Up ";
  driver.Keys(keys + "Return");
}
constexpr int kPreferencesFromEnd = 5, kCustomiseFromEnd = 4, kShortcutsFromEnd = 3;

// File > shortcut settings and File > customise open dialogs of their own;
// each page of the shortcut dialog lists its categories and commands, and
// clicking through them leaves the program running.
TEST_F(FirstDay, ShortcutAndCustomiseDialogsShowTheirPages) {
  Start();
  driver->Xdotool("windowsize " + W() + " 1280 900 windowmove " + W() + " 0 0");
  FileItemFromEnd(*driver, main, kShortcutsFromEnd);
  const Window shortcuts = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(shortcuts, 0u) << "File > shortcut settings opened no dialog";
  EXPECT_EQ(driver->Title(shortcuts), "自定义设置");
  int dx, dy, dw, dh;
  driver->Geometry(shortcuts, &dx, &dy, &dw, &dh);
  // The tabs along the top: menu, tool, other.
  const int tabX[3] = {27, 62, 98};
  const char* names[3] = {"menu-page", "tool-page", "other-page"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    driver->Xdotool("mousemove " + std::to_string(dx + tabX[i]) + " " + std::to_string(dy + 46) + " click 1");
    driver->WaitIdle();
    ASSERT_EQ(PkProgramDriver::WaitExit(program, 0), -1) << "the program ended on a click on the " << names[i];
    const PkShot page = Shot(shortcuts, 5, names[i]);
    // The page's lists and labels inside the tab's display area.
    EXPECT_GT(page.Dark(15, 62, page.width - 15, page.height - 50), 400)
        << "the page shows nothing (see 05-" << names[i] << ".png)";
  }
  driver->Keys("Escape");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000));
  FileItemFromEnd(*driver, main, kCustomiseFromEnd);
  const Window customise = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(customise, 0u) << "File > customise opened no dialog";
  Shot(customise, 5, "customise");
  EXPECT_EQ(driver->Title(customise), "自定义工具调板设置");
  driver->Keys("Escape");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000));
  EXPECT_EQ(PkProgramDriver::WaitExit(program, 0), -1);
}

// The rightmost vertical scroll bar left of `right` in a picture: a column
// with a run of the track's colour, reaching up and down to the list's frame.
struct ScrollBarSeen {
  int x = -1;               // a column through the bar's middle
  int top = 0, bottom = 0;  // inside the list's frame
};
constexpr uint32_t kTrack = 0xC8C8C8, kThumbFace = 0xF0F0F0, kListFrame = 0x646464;
ScrollBarSeen FindScrollBar(const PkShot& shot, int right) {
  ScrollBarSeen bar;
  for (int x = std::min(right, shot.width) - 1; x >= 0 && bar.x < 0; --x) {
    int run = 0;
    for (int y = 0; y <= shot.height && bar.x < 0; ++y) {
      if (y < shot.height && (shot.At(x, y) & 0xFFFFFF) == kTrack) {
        ++run;
        continue;
      }
      // The bar's middle: the track's run of the column 7 pixels left.
      if (run >= 30) bar.x = x - 7, bar.top = y - run, bar.bottom = y;
      run = 0;
    }
  }
  if (bar.x < 0) return bar;
  while (bar.top > 0 && (shot.At(bar.x, bar.top - 1) & 0xFFFFFF) != kListFrame) --bar.top;
  while (bar.bottom < shot.height && (shot.At(bar.x, bar.bottom) & 0xFFFFFF) != kListFrame) ++bar.bottom;
  return bar;
}
// Black pixels of the arrow glyph within 20 rows of the bar's top (or bottom).
int ArrowInk(const PkShot& shot, const ScrollBarSeen& bar, bool top) {
  int ink = 0;
  for (int y = top ? bar.top : bar.bottom - 20; y < (top ? bar.top + 20 : bar.bottom); ++y)
    for (int x = bar.x - 6; x <= bar.x + 6; ++x) ink += (shot.At(x, y) & 0xFFFFFF) == 0;
  return ink;
}
// The long runs (20 rows and more) of the thumb's face (F) and the track (T)
// down the bar: "FT" is a thumb at the top, "TF" one at the bottom. The
// arrow buttons are shorter.
std::string ThumbAndTrack(const PkShot& shot, const ScrollBarSeen& bar) {
  std::string runs;
  uint32_t colour = 0;
  int run = 0;
  for (int y = bar.top; y <= bar.bottom; ++y) {
    const uint32_t c = y < bar.bottom ? shot.At(bar.x, y) & 0xFFFFFF : 0;
    if (c == colour) {
      ++run;
      continue;
    }
    if (run >= 20 && (colour == kTrack || colour == kThumbFace)) runs += colour == kTrack ? 'T' : 'F';
    colour = c, run = 1;
  }
  return runs;
}

// The shortcut dialog's command list shows a scroll bar with both arrows
// and a thumb that follows the list to its end. A key another command holds
// asks whether to replace it: the question's buttons speak the interface's
// language and all three lines of the question show whole.
TEST_F(FirstDay, ShortcutDialogScrollsAndAsksInTheInterfaceLanguage) {
  Start();
  driver->Xdotool("windowsize " + W() + " 1280 900 windowmove " + W() + " 0 0");
  FileItemFromEnd(*driver, main, kShortcutsFromEnd);
  const Window shortcuts = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(shortcuts, 0u) << "File > shortcut settings opened no dialog";
  PointAtCaption(shortcuts);
  // The command list: its first command, then its last.
  driver->Keys("alt+d Home");
  const PkShot first = Shot(shortcuts, 11, "commands-first");
  // The command list lies left of the key group, which has no scroll bar.
  const ScrollBarSeen bar = FindScrollBar(first, first.width * 2 / 3);
  ASSERT_GE(bar.x, 0) << "no scroll bar track in the dialog (see 11-commands-first.png)";
  SCOPED_TRACE("bar at x " + std::to_string(bar.x) + ", y " + std::to_string(bar.top) + " to " +
               std::to_string(bar.bottom));
  EXPECT_GE(ArrowInk(first, bar, true), 3) << "no up arrow (see 11-commands-first.png)";
  EXPECT_GE(ArrowInk(first, bar, false), 3) << "no down arrow (see 11-commands-first.png)";
  EXPECT_EQ(ThumbAndTrack(first, bar), "FT") << "no thumb at the top (see 11-commands-first.png)";
  driver->Keys("End");
  const PkShot last = Shot(shortcuts, 11, "commands-last");
  EXPECT_EQ(ThumbAndTrack(last, bar), "TF") << "the thumb did not follow the list (see 11-commands-last.png)";

  // The first command takes Ctrl+O, which opening a page holds.
  driver->Keys("Home");
  driver->Keys("alt+n");
  driver->Keys("ctrl+o");
  driver->Keys("Tab space");
  Window question = 0;
  driver->WaitFor(
      [&] {
        for (Window w : driver->Shown("DIALOG"))
          if (w != shortcuts) question = w;
        return question != 0;
      },
      5000);
  Screen(11, "after-assign");
  ASSERT_NE(question, 0u) << "assigning a held key asked nothing (see 11-after-assign.png)";
  const PkShot asked = Shot(question, 11, "replace-question");
  // The buttons' frames: the first rows under the caption with long runs of
  // the frames' greys; each run is a button.
  auto frame = [&](int x, int y) { return Luma(asked.At(x, y)) >= 80 && Luma(asked.At(x, y)) < 200; };
  auto runs = [&](int y) {
    std::vector<std::pair<int, int>> found;
    for (int x = 4, start = -1; x <= asked.width - 4; ++x) {
      const bool on = x < asked.width - 4 && frame(x, y);
      if (on && start < 0) start = x;
      if (!on && start >= 0) {
        if (x - start >= 40) found.push_back({start, x});
        start = -1;
      }
    }
    return found;
  };
  const int captionBottom = 30;
  int buttonTop = -1, buttonBottom = -1;
  for (int y = captionBottom; y < asked.height - 4 && buttonBottom < 0; ++y)
    if (runs(y).size() >= 2) (buttonTop < 0 ? buttonTop : buttonBottom) = y;
  ASSERT_GT(buttonBottom, buttonTop + 8) << "no buttons found (see 11-replace-question.png)";
  const auto buttons = runs(buttonTop);
  ASSERT_EQ(buttons.size(), 2u);
  // Each label in the interface's language: a character and its key in
  // brackets, about 30 pixels of ink across, where "Yes" or "No" is under 22.
  for (const auto& [left, right] : buttons) {
    int first = -1, last = -1;
    for (int x = left + 2; x < right - 2; ++x)
      for (int y = buttonTop + 2; y < buttonBottom - 1; ++y)
        if (Luma(asked.At(x, y)) < 80) {
          if (first < 0) first = x;
          last = x;
        }
    EXPECT_GE(last - first + 1, 26) << "a button's label is not in the interface's language (see "
                                       "11-replace-question.png)";
  }
  // The question's three lines, each whole: bands of rows with ink above the
  // buttons, as high as each other, right of the question's icon (the box's
  // first 60 pixels).
  std::vector<int> bands;
  for (int y = captionBottom, start = -1; y <= buttonTop; ++y) {
    bool ink = false;
    for (int x = 60; x < asked.width - 4 && !ink && y < buttonTop; ++x) ink = Luma(asked.At(x, y)) < 80;
    if (ink && start < 0) start = y;
    if (!ink && start >= 0) bands.push_back(y - start), start = -1;
  }
  ASSERT_EQ(bands.size(), 3u) << "the question does not show its three lines (see 11-replace-question.png)";
  EXPECT_GE(*std::min_element(bands.begin(), bands.end()), *std::max_element(bands.begin(), bands.end()) - 2)
      << "a line of the question is cut (see 11-replace-question.png)";
  driver->Keys("Escape");
}

// Preferences confirmed with OK are on disk at once: a program killed
// afterwards keeps them. The dialog opens on the first page of its tree,
// then on the page last used.
TEST_F(FirstDay, PreferencesConfirmedSurviveAKill) {
  Start();
  driver->Xdotool("windowsize " + W() + " 1280 900 windowmove " + W() + " 0 0");
  ASSERT_FALSE(std::filesystem::exists(driver->MainPreferenceFile()));
  FileItemFromEnd(*driver, main, kPreferencesFromEnd);
  const Window prefs = driver->WaitShown("DIALOG", "环境设置", pktest::kWaitMs);
  ASSERT_NE(prefs, 0u) << "File > preferences opened no dialog";
  Shot(prefs, 6, "preferences");
  // The network page's receive-comment button opens its own dialog; the
  // comment typed there is kept with the confirmed preferences.
  // A click at a point of a dialog given in its template's units.
  const auto clickUnits = [&](Window dialog, int templateWidth, int templateHeight, int ux, int uy) {
    int x = 0, y = 0, width = 0, height = 0;
    driver->Geometry(dialog, &x, &y, &width, &height);
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, 0);
    const int clientWidth = width - (frame.right - frame.left - 100);
    const int clientHeight = height - (frame.bottom - frame.top - 100);
    const int px = -frame.left + ux * clientWidth / templateWidth, py = -frame.top + uy * clientHeight / templateHeight;
    driver->Xdotool("mousemove --window " + std::to_string(dialog) + " " + std::to_string(px) + " " +
                    std::to_string(py) + " click 1");
  };
  // The button's middle: the page area starts at (101, 3), the button at
  // (12, 190) on the page, 90 x 14.
  clickUnits(prefs, 375, 256, 158, 200);
  const Window comment = driver->WaitShown("DIALOG", "收信说明", pktest::kWaitMs);
  ASSERT_NE(comment, 0u) << "the receive-comment button opened no dialog";
  driver->Xdotool("type --delay 40 got-it");
  Shot(comment, 7, "receive-comment");
  clickUnits(comment, 220, 100, 133, 86);  // OK
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG", "收信说明").empty(); }, 5000))
      << "OK did not close the receive-comment dialog";
  clickUnits(prefs, 375, 256, 281, 242);  // OK of the preferences
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000)) << "OK did not close it";
  EXPECT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(driver->MainPreferenceFile()); }, 5000))
      << "the confirmed preferences are not written";
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        std::ifstream in(driver->MainPreferenceFile(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("got-it") != std::string::npos;
      },
      5000))
      << "the receive comment is not kept (see 07-receive-comment.png)";
  kill(program, SIGKILL);
  PkProgramDriver::WaitExit(program, pktest::kWaitMs);
  EXPECT_TRUE(std::filesystem::exists(driver->MainPreferenceFile())) << "a killed program lost its preferences";
}

// ---- Menus ---------------------------------------------------------------

// A sub-menu opens as the pointer rests on its item; Right opens one with
// its first item highlighted, so Return runs it; a letter runs the item it
// marks.
TEST_F(FirstDay, MenusAnswerPointerAndKeys) {
  Start();
  driver->Xdotool("windowsize " + W() + " 1280 900 windowmove " + W() + " 0 0");
  driver->WaitIdle();
  // File on the menu bar by the pointer, then the pointer on New, its first item.
  driver->Xdotool("mousemove --window " + W() + " 30 37 click 1");
  const Window file = driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs);
  ASSERT_NE(file, 0u) << "a click on File opened no menu";
  int fx, fy, fw, fh;
  driver->Geometry(file, &fx, &fy, &fw, &fh);
  driver->Xdotool("mousemove " + std::to_string(fx + 40) + " " + std::to_string(fy + 8));
  driver->Xdotool("mousemove " + std::to_string(fx + 42) + " " + std::to_string(fy + 10));
  EXPECT_TRUE(driver->WaitFor([&] { return driver->Shown("POPUP_MENU").size() == 2; }, 3000))
      << "the New sub-menu did not open under the pointer";
  Screen(7, "hover");
  driver->Keys("Escape Escape Escape");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("POPUP_MENU").empty(); }, 3000));
  // Alt, Down: File opens on New; Right opens New on "Page...", Return runs it.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("Right");
  driver->WaitIdle();
  Screen(7, "right");
  driver->Keys("Return");
  const Window newPage = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  EXPECT_NE(newPage, 0u) << "Right and Return in File did not run New > Page";
  if (newPage) {
    driver->Keys("Escape");
    ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 5000));
  }
  // Alt, Down, H: the shortcut settings.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("h");
  const Window shortcuts = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  EXPECT_NE(shortcuts, 0u) << "H in the File menu did not run its item";
  if (shortcuts) { EXPECT_EQ(driver->Title(shortcuts), "自定义设置"); }
}

// How many bars of text cross the box: runs of rows each holding at least
// `least` dark pixels side by side.
int Bars(const PkShot& shot, int x0, int x1, int y0, int y1, int least = 6) {
  int bars = 0;
  bool inBar = false;
  for (int y = y0; y < y1; ++y) {
    int run = 0, longest = 0;
    for (int x = x0; x < x1; ++x) {
      run = Luma(shot.At(x, y)) < 128 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    const bool bar = longest >= least;
    if (bar && !inBar) ++bars;
    inBar = bar;
  }
  return bars;
}

// The Window menu's 100 % and fit items do what their keys do: the item
// chosen by its letter shows the page as the key shown beside it does. The
// menu's text is whole at its size.
TEST_F(FirstDay, ZoomItemsMatchTheirKeys) {
  Start();
  PkBox page;
  NewPage(&page);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ChooseTool("p", "钢笔"));
  Stroke("pressure.txt", page.left + 200 - 150, page.top + 150 - 200);
  auto view = [&](const char* keys) {
    driver->Xdotool("mousemove --window " + W() + " 600 500");
    driver->Keys(keys);
    return driver->Settled(main);
  };
  // The Window menu by its letter on the menu bar, its item by its letter.
  PkShot menu;
  auto viewItem = [&](const char* letter, int step, const char* name) {
    driver->AltToMenuBar(main);
    driver->Keys("w");
    const Window shown = driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs);
    EXPECT_NE(shown, 0u) << "the Window menu did not open";
    driver->WaitIdle();
    Screen(step, name);
    if (shown) menu = driver->Settled(shown);
    driver->Keys(letter);
    return driver->Settled(main);
  };
  // Each zoom is taken from the same one before it, so that the page lies
  // at the same place whichever way the zoom is chosen.
  view("ctrl+0");
  const PkShot actual = view("ctrl+alt+0");
  const PkShot fit = view("ctrl+0");
  const int area = actual.width * actual.height;
  ASSERT_GT(actual.Differing(fit, 0, 80, actual.width, actual.height - 30), area / 100)
      << "100 % and fit look alike: the test cannot tell them apart";
  const PkShot byActualItem = viewItem("a", 8, "window-menu");
  ASSERT_FALSE(menu.Empty());
  // The menu's text keeps every stroke at its size: in "放大显示", 显 shows
  // the three bars of 日 and the one below, 示 its two bars; the key of
  // "缩小显示", Ctrl+Num -, keeps its hyphen at the right end of its row.
  // Rows are 20 pixels high inside a 1-pixel border; the text starts 20
  // pixels in, each character 12 pixels wide; the keys end 16 pixels before
  // the right edge.
  const int zoomIn = 1 + 20, zoomOut = 1 + 40, text = 1 + 20;
  EXPECT_GE(Bars(menu, text + 24, text + 36, zoomIn, zoomIn + 20), 4) << "显 lost strokes (see 08-window-menu.png)";
  EXPECT_GE(Bars(menu, text + 36, text + 48, zoomIn, zoomIn + 20), 2) << "示 lost strokes (see 08-window-menu.png)";
  const int keysEnd = menu.width - 1 - 16;
  EXPECT_GE(Bars(menu, keysEnd - 8, keysEnd + 2, zoomOut, zoomOut + 20, 3), 1)
      << "Ctrl+Num - lost its hyphen (see 08-window-menu.png)";
  EXPECT_EQ(byActualItem.Differing(actual, 0, 80, actual.width, actual.height - 30), 0)
      << "Window > actual pixels does not show the page as Ctrl+Alt+0 does";
  const PkShot byFitItem = viewItem("w", 8, "window-menu-again");
  EXPECT_EQ(byFitItem.Differing(fit, 0, 80, fit.width, fit.height - 30), 0)
      << "Window > fit does not show the page as Ctrl+0 does";
}

}  // namespace

// ---- The grid --------------------------------------------------------------

// View > Grid (Ctrl+Shift+3) shows the new page's grid over the page: at
// 100 % a line every 2.5 mm (59 or 60 screen pixels at 600 dpi), every fourth
// one a main line in a colour of its own; the same keys hide it again. Shown
// and saved, the page keeps its grid as it was.
TEST_F(FirstDay, GridShowsOverThePageAndSavesWithIt) {
  mkdir((root + "/home/Documents").c_str(), 0700);
  Start();
  PkBox page;
  NewPage(&page);
  if (HasFatalFailure()) return;
  const PkShot plain = Shot(main, 2, "page");
  const int cx = page.left + page.Width() / 2, cy = page.top + page.Height() / 2;
  driver->Xdotool("mousemove --window " + W() + " " + std::to_string(cx) + " " + std::to_string(cy));
  driver->Keys("ctrl+shift+3");
  driver->WaitIdle();
  const PkShot shown = Shot(main, 2, "grid-shown");
  auto lineAt = [&](int x, int y) { return shown.At(x, y) != 0xFFFFFF && plain.At(x, y) == 0xFFFFFF; };
  // A row and a column inside the page that no grid line runs along.
  int row = cy, column = cx;
  for (int n = 0; row < page.bottom; ++row, n = 0) {
    for (int x = page.left; x < page.right; ++x) n += lineAt(x, row);
    if (n < page.Width() / 4) break;
  }
  for (int n = 0; column < page.right; ++column, n = 0) {
    for (int y = page.top; y < page.bottom; ++y) n += lineAt(column, y);
    if (n < page.Height() / 4) break;
  }
  // The lines crossing the row: their columns and colours.
  std::vector<int> at;
  std::vector<uint32_t> colours;
  for (int x = page.left; x < page.right; ++x)
    if (lineAt(x, row)) {
      at.push_back(x);
      colours.push_back(shown.At(x, row));
    }
  ASSERT_GE(at.size(), 6u) << "no grid lines across the page (see 02-grid-shown.png)";
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 59) << "lines at " << at[i - 1] << " and " << at[i];
    EXPECT_LE(at[i] - at[i - 1], 60) << "lines at " << at[i - 1] << " and " << at[i];
  }
  // Every fourth line is a main line, the others share the minor colour.
  std::vector<uint32_t> distinct(colours);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_EQ(distinct.size(), 2u) << "main and minor lines should differ in colour";
  for (size_t i = 0; i + 4 < colours.size(); ++i) EXPECT_EQ(colours[i], colours[i + 4]) << "line " << i;
  // Horizontal lines cross the column at the same step.
  int across = 0;
  for (int y = page.top; y < page.bottom; ++y) across += lineAt(column, y);
  EXPECT_GE(across, page.Height() / 60 - 1);

  // Saved while shown, the page keeps the grid shown and its settings.
  driver->Keys("ctrl+s");
  const Window dialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(dialog, 0u) << "Ctrl+S on a new page opened no save dialog";
  int dx, dy, dw, dh;
  driver->Geometry(dialog, &dx, &dy, &dw, &dh);
  driver->Xdotool("mousemove " + std::to_string(dx + dw / 2) + " " + std::to_string(dy + 8));
  driver->Keys("Return");
  const std::string saved = root + "/home/Documents/页面文件/页面文件.qpg";
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 10000));
  ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(saved); }, 10000)) << "no page at " << saved;

  // Hidden again by the same keys: the page is as before.
  driver->Xdotool("mousemove --window " + W() + " " + std::to_string(cx) + " " + std::to_string(cy));
  driver->Keys("ctrl+shift+3");
  driver->WaitIdle();
  const PkShot hidden = Shot(main, 3, "grid-hidden");
  EXPECT_EQ(hidden.Differing(plain, page.left, page.top, page.right, page.bottom), 0);
  // Hiding the grid changed the page (the grid keeps it in its file): the
  // end asks whether to save, and No leaves the page as saved, grid shown.
  ChooseExit();
  const Window question = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(question, 0u) << "the end did not ask to save the changed page";
  Shot(question, 3, "save-question");
  PointAtCaption(question);
  driver->Keys("alt+n");
  EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0);

  static bool pool = [] {
    pktest::EnsurePool();
    return true;
  }();
  (void)pool;
  PKTOOL::PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath file(pkUtf8ToAnsi(saved).c_str());  // program paths are in the ANSI code page
  try {
    ASSERT_EQ(doc.OnOpenDocument(file), 1);
  } catch (const KxException& e) {
    FAIL() << "the saved page does not read: code " << e.GetErrorCode();
  }
  auto* grid = dynamic_cast<PKTOOL::PKGridLayer*>(doc.GetLayers().GetByType(PKTOOL::kLayerGrid, 0));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->IsVisible(), 1);
  EXPECT_DOUBLE_EQ(grid->GetInterval().GetAs(KxLength::kUnitMillimeter), 10.0);
  EXPECT_EQ(grid->GetDivisions(), 4);
  EXPECT_DOUBLE_EQ(grid->GetOriginX().GetAs(KxLength::kUnitMillimeter), 0.0);
}
