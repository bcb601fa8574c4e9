// What the program's roads share: a private Xvfb and program driver, the
// program started with a fresh home and ended through File > Exit, the main
// window and the palettes placed so that none covers the page or another
// (PlaceWindows: the main window 1280 x 900 at the top left, the palettes in
// columns to its right and then in a row below it), and pictures of windows
// and of the whole screen kept in build/e2e/<test>/NN-name.png, the new story
// dialog and the page windows opened from the story window, a page saved
// here for the program to open, pen strokes, and clicks and typing at client
// points of a palette.
#pragma once

#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PkProgramDriver.h"
#include "PkSavedPage.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

// A window's place on the screen.
struct PkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Overlaps(const PkBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

class PkRoadTest : public ::testing::Test {
public:
  // The memory pool that the page documents a road saves and reads use.
  static void EnsureMemoryPool() {
    static bool pool = [] {
      pktest::EnsurePool();
      return true;
    }();
    (void)pool;
  }

protected:
  // The screen, the main window's place and where the palettes go.
  static constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
  static constexpr int kMainWidth = 1280, kMainHeight = 900;
  static constexpr int kColumnsLeft = 1290, kRowTop = 910, kGap = 4;

  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    ASSERT_FALSE(root.empty());
    docs = root + "/docs";
    mkdir(docs.c_str(), 0700);
    driver = std::make_unique<PkProgramDriver>(xvfb, root);
    ASSERT_TRUE(driver->Connected());
    shots = std::string(PK_BINARY_DIR) + "/e2e/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(shots);
    for (const auto& e : std::filesystem::directory_iterator(shots))
      if (e.path().extension() == ".png") std::filesystem::remove(e.path());
  }
  void TearDown() override { driver.reset(); }

  // Starts the program (with the test's home, fresh at the first start) and
  // waits for its main window.
  void Start(const std::vector<std::string>& args = {}) {
    program = driver->Start(args);
    main = driver->WaitMainWindow(60000);
    ASSERT_NE(main, 0u) << "the main window did not show";
    driver->WaitIdle();
  }
  // Ends the program through File > Exit, as a person does, and waits for it.
  void Exit() {
    ChooseExit();
    EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
    main = 0;
  }
  // File > Exit with a changed page: the save question answered 否(N), and
  // the program waited for until it ended.
  void ExitWithoutSaving() {
    ChooseExit();
    const Window question = WaitDialog(pktest::kWaitMs, PkProgramDriver::kMainTitle);
    ASSERT_NE(question, 0u) << "File > Exit asked nothing about the changed page";
    PointAtCaption(question);
    driver->Keys("n");
    EXPECT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end after 否(N)";
    main = 0;
  }
  std::string W() const { return std::to_string(main); }
  static std::string N(long v) { return std::to_string(v); }

  PkBox Box(Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    driver->Geometry(w, &x, &y, &width, &height);
    return PkBox{x, y, x + width, y + height};
  }
  // The shown palettes (the program's tool windows), sorted by title.
  std::vector<Window> Palettes() {
    std::vector<Window> out = driver->Shown("UTILITY");
    std::sort(out.begin(), out.end(), [&](Window a, Window b) { return driver->Title(a) < driver->Title(b); });
    return out;
  }
  // The shown palette whose title holds the text; 0 when none.
  Window Palette(const std::string& title) {
    for (Window w : driver->Shown("UTILITY"))
      if (driver->Title(w).find(title) != std::string::npos) return w;
    return 0;
  }
  // A file the program wrote (an export) copied beside the road's pictures
  // for a person to look at. The test writes and reads its own in its private
  // folder: runs side by side share the pictures' folder.
  void KeepBesidePictures(const std::string& file) {
    std::error_code ignored;
    std::filesystem::copy_file(file, shots + "/" + std::filesystem::path(file).filename().string(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
  // The tool option palette's title, which names the current tool.
  std::string OptionTitle() {
    const Window w = Palette("工具选项");
    return w ? driver->Title(w) : std::string();
  }
  // A key pressed until the tool option palette's title names the tool (a
  // key goes round its group of tools). Not pressed when the tool is already
  // chosen (a start keeps the tool of the last end): the key would take the
  // next tool of the group while the title, not yet following, still named
  // this one.
  bool ChooseTool(const char* key, const char* title) {
    if (OptionTitle().find(title) != std::string::npos) return true;
    for (int i = 0; i < 7; ++i) {
      driver->Keys(key);
      if (driver->WaitFor([&] { return OptionTitle().find(title) != std::string::npos; }, 1000)) return true;
    }
    return false;
  }

  // The main window 1280 x 900 at the top left; the palettes packed top to
  // bottom in columns from x 1290 to the screen's right edge, then left to
  // right in a row below the main window (y 910 to the bottom).
  void PlaceWindows() {
    // The palettes at the sizes the program gives them (a tool's option views, say, grow the
    // option palette only after its title has followed the tool).
    driver->WaitIdle();
    ASSERT_TRUE(driver->Xdotool("windowsize " + W() + " " + N(kMainWidth) + " " + N(kMainHeight) + " windowmove " +
                                W() + " 0 0"));
    int x = kColumnsLeft, y = 0, columnWidth = 0;
    bool inRow = false;
    for (Window w : Palettes()) {
      const PkBox b = Box(w);
      if (!inRow && y > 0 && y + b.Height() > kScreenHeight) {
        // The next column.
        x += columnWidth + kGap;
        y = 0;
        columnWidth = 0;
      }
      if (!inRow && x + b.Width() > kScreenWidth) {
        inRow = true;
        x = 0;
        y = kRowTop;
      }
      if (inRow && x > 0 && x + b.Width() > kColumnsLeft) ADD_FAILURE() << "no room left for " << driver->Title(w);
      driver->Xdotool("windowmove " + N((long)w) + " " + N(x) + " " + N(y));
      if (inRow) {
        x += b.Width() + kGap;
      } else {
        y += b.Height() + kGap;
        columnWidth = std::max(columnWidth, b.Width());
      }
    }
    driver->WaitIdle();
  }
  // No palette covers the main window's client part below its bars or another palette.
  void ExpectNothingCovered() {
    const std::vector<Window> palettes = Palettes();
    const PkBox page = Box(main);
    for (size_t i = 0; i < palettes.size(); ++i) {
      const PkBox a = Box(palettes[i]);
      EXPECT_FALSE(a.Overlaps(page)) << driver->Title(palettes[i]) << " covers the main window";
      for (size_t j = i + 1; j < palettes.size(); ++j)
        EXPECT_FALSE(a.Overlaps(Box(palettes[j]))) << driver->Title(palettes[i]) << " / " << driver->Title(palettes[j]);
    }
  }

  // Drags with the left button from one screen point to another in steps.
  void Drag(int x0, int y0, int x1, int y1, int steps = 8) {
    driver->Xdotool("mousemove " + N(x0) + " " + N(y0) + " mousedown 1");
    driver->WaitIdle();
    for (int i = 1; i <= steps; ++i) {
      driver->Xdotool("mousemove " + N(x0 + (x1 - x0) * i / steps) + " " + N(y0 + (y1 - y0) * i / steps));
      driver->WaitIdle();
    }
    driver->Xdotool("mouseup 1");
    driver->WaitIdle();
  }
  // A drag as a quick hand makes it: pressed at a screen point and moved by
  // (dx, dy) in four steps, the program idle after each but the last, which
  // comes together with the release.
  void QuickDrag(int x0, int y0, int dx, int dy) {
    driver->Xdotool("mousemove " + N(x0) + " " + N(y0) + " mousedown 1");
    driver->WaitIdle();
    for (int i = 1; i <= 3; ++i) {
      driver->Xdotool("mousemove " + N(x0 + dx * i / 4) + " " + N(y0 + dy * i / 4));
      driver->WaitIdle();
    }
    driver->Xdotool("mousemove " + N(x0 + dx) + " " + N(y0 + dy) + " mouseup 1");
  }

  // The window's picture once settled, kept as NN-name.png.
  PkShot Shot(Window w, int step, const char* name) {
    PkShot shot = driver->Settled(w);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(shot.SavePng(shots + file)) << shots + file;
    return shot;
  }
  // The whole screen as a person sees it: the shown top-level windows drawn
  // bottom to top over the grey of an empty screen.
  PkShot Screen(int step, const char* name) {
    driver->WaitIdle();
    Display* dpy = driver->GetDisplay();
    PkShot screen;
    screen.width = kScreenWidth;
    screen.height = kScreenHeight;
    screen.pixels.assign(size_t(screen.width) * screen.height, 0x404040);
    XSync(dpy, False);
    Window rootWin, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &rootWin, &parent, &kids, &n);
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
      if (a.width >= screen.width && a.height >= screen.height) continue;
      const PkShot w = driver->Grab(kids[i]);
      for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x) {
          const int sx = a.x + x, sy = a.y + y;
          if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
            screen.pixels[size_t(sy) * screen.width + sx] = w.At(x, y);
        }
    }
    if (kids) XFree(kids);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(screen.SavePng(shots + file)) << shots + file;
    return screen;
  }

  // Starts the program and places its windows; false (with a failure) when
  // no main window came.
  bool StartProgram(const std::vector<std::string>& args = {}) {
    program = driver->Start(args);
    main = driver->WaitMainWindow(60000);
    if (!main) {
      ADD_FAILURE() << "the main window did not appear";
      return false;
    }
    PlaceWindows();
    return true;
  }
  PkShot Shot(int step, const char* name) { return Shot(main, step, name); }

  // The tool palette: the window titled exactly "工具"; 0 when not shown.
  Window ToolPalette() {
    for (Window w : driver->Shown("UTILITY"))
      if (driver->Title(w) == "工具") return w;
    return 0;
  }
  // The screen point of the tool palette's button `skip` of the run after
  // the separator `run` (1 the first). The separators are found in the
  // palette's picture: lines across the client in one colour, other than the
  // background's; the caption's rows are passed over. A run wraps into rows
  // of as many buttons as the palette is wide.
  bool ToolButtonPoint(int run, int skip, int* sx, int* sy) {
    constexpr int kFrame = 4, kCaption = 17, kButtonWidth = 24, kButtonHeight = 22, kSeparatorSize = 5;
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
        const int top = y - 2 + kSeparatorSize, columns = std::max(1, inner / kButtonWidth);
        *sx = box.left + kFrame + skip % columns * kButtonWidth + kButtonWidth / 2;
        *sy = box.top + top + skip / columns * kButtonHeight + kButtonHeight / 2;
        return true;
      }
    }
    return false;
  }

  // The pointer on a window's caption, so that keys go to that window.
  void PointAtCaption(Window w) {
    int x, y, width, height;
    driver->Geometry(w, &x, &y, &width, &height);
    driver->Xdotool("mousemove " + std::to_string(x + width / 2) + " " + std::to_string(y + 8));
  }
  // The pointer over the main window's document area.
  // The page file's folder and its layer folder: each file's name, size and age,
  // for a failure's message.
  static std::string FolderListing(const std::string& page) {
    namespace fs = std::filesystem;
    std::string out;
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(page).parent_path(), error)) {
      const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - e.last_write_time(error)).count();
      out += "  " + e.path().string() + (e.is_directory(error) ? "/" : " " + std::to_string(e.file_size(error))) +
             " (" + std::to_string(age) + " s old)\n";
    }
    return out;
  }
  void PointAtMain() { driver->Xdotool("mousemove --window " + W() + " 600 400"); }

  // The dialog shown next (any title when none is given), 0 after ms.
  Window WaitDialog(int ms, const char* title = nullptr) { return driver->WaitShown("DIALOG", title, ms); }
  bool DialogsGone(int ms) {
    return driver->WaitFor([&] { return driver->Shown("DIALOG").empty(); }, ms);
  }

  // File > Exit: Alt selects the menu bar, Down opens File, Up wraps to Exit.
  void ChooseExit() {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("Up Return");
  }

  // A new story through the new story dialog (File > New > Story,
  // Ctrl+Alt+N): paper of width x height centimetres typed over the factory
  // paper, the page count and the name; its file is waited for at `story`.
  void NewStory(const char* widthCm, const char* heightCm, int pages, const std::string& story,
                const char* dialogShot) {
    ASSERT_TRUE(driver->Xdotool("mousemove --window " + W() + " 600 400 key ctrl+alt+n"));
    const Window dialog = WaitDialog(5000);
    ASSERT_NE(dialog, 0u) << "the new story command (File > New > Story, Ctrl+Alt+N) opened no dialog";
    PointAtCaption(dialog);
    // Alt and a label's letter selects the field after the label.
    const std::string count = std::to_string(pages);
    const std::string name = std::filesystem::path(story).stem().string();
    for (const auto& [key, text] : {std::pair<const char*, const char*>{"alt+w", widthCm}, {"alt+h", heightCm},
                                    {"alt+p", count.c_str()}, {"alt+n", name.c_str()}}) {
      driver->Keys(key);
      driver->Xdotool(std::string("type --delay 40 ") + text);
    }
    if (dialogShot) { EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/" + dialogShot)); }
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the new story dialog did not close";
    ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(story); }, 30000)) << "no story at " << story;
  }

  // The patches of pure white in the main window's document area (below the
  // bars: from `top` to `bottomMargin` above the picture's bottom), in window
  // pixels, with their pixel counts.
  static std::vector<std::pair<KxRect, int>> WhitePatches(const PkShot& shot, int top = 80, int bottomMargin = 30) {
    const int bottom = shot.height - bottomMargin;
    std::vector<uint8_t> seen(shot.pixels.size(), 0);
    std::vector<int> stack;
    std::vector<std::pair<KxRect, int>> out;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < shot.width; ++x) {
        if (seen[size_t(y) * shot.width + x] || shot.At(x, y) != 0xFFFFFF) continue;
        KxRect box(x, y, x + 1, y + 1);
        int count = 0;
        stack.assign(1, y * shot.width + x);
        seen[size_t(y) * shot.width + x] = 1;
        while (!stack.empty()) {
          const int i = stack.back();
          stack.pop_back();
          const int px = i % shot.width, py = i / shot.width;
          ++count;
          box = KxRect(std::min<int>(box.left, px), std::min<int>(box.top, py), std::max<int>(box.right, px + 1),
                       std::max<int>(box.bottom, py + 1));
          const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
          for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= shot.width || n[1] < top || n[1] >= bottom) continue;
            const size_t j = size_t(n[1]) * shot.width + n[0];
            if (seen[j] || shot.pixels[j] != 0xFFFFFF) continue;
            seen[j] = 1;
            stack.push_back(int(j));
          }
        }
        out.push_back({box, count});
      }
    return out;
  }
  // The page on screen: the largest white patch; false when there is none of
  // a page's size, at least `least` wide and `leastHeight` high (`least` when
  // not given; story thumbnails are smaller).
  static bool FindPage(const PkShot& shot, KxRect* page, int least = 120, int leastHeight = -1) {
    int best = 0;
    for (const auto& [box, count] : WhitePatches(shot))
      if (count > best) {
        best = count;
        *page = box;
      }
    return best > 0 && page->Width() >= least && page->Height() >= (leastHeight < 0 ? least : leastHeight);
  }
  // The page thumbnails of the story window, page 1 first: pages run from
  // right to left and row by row, each a mostly white patch taller than wide.
  static std::vector<KxRect> Thumbnails(const PkShot& shot) {
    std::vector<KxRect> out;
    for (const auto& [box, count] : WhitePatches(shot)) {
      if (box.Width() < 30 || box.Height() < 40 || box.Width() >= 120 || box.Height() >= 160) continue;
      if (box.Height() <= box.Width() || count < box.Width() * box.Height() * 3 / 4) continue;
      out.push_back(box);
    }
    std::sort(out.begin(), out.end(), [](const KxRect& a, const KxRect& b) {
      if (std::abs(a.top - b.top) > a.Height() / 2) return a.top < b.top;
      return a.left > b.left;
    });
    return out;
  }
  // Opens page n (from 1) from the story window shown in the main window: a
  // double click on its thumbnail runs the story's page-open command. On a
  // loaded machine the thumbnails may come late and two clicks may arrive
  // too far apart to make a double-click: tried up to three times.
  bool OpenPageFromStory(int n, KxRect* page, int least = 120) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::vector<KxRect> thumbnails;
      if (!driver->WaitFor(
              [&] {
                thumbnails = Thumbnails(driver->Settled(main));
                return int(thumbnails.size()) >= n;
              },
              30000))
        return false;
      const KxPoint centre = thumbnails[size_t(n - 1)].CenterPoint();
      driver->Xdotool("mousemove --window " + W() + " " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                      " click --repeat 2 --delay 80 1");
      if (driver->WaitFor([&] { return FindPage(driver->Grab(main), page, least); }, 30000)) return true;
      std::fprintf(stderr, "no page window 30 s after double-click %d on thumbnail %d\n", attempt + 1, n);
    }
    return false;
  }

  // The pixels of the page in view that differ from those of `before`'s page,
  // from the pages' corners on (the window may lie elsewhere), over `overlap`.
  // The view composites in passes that yield to input, so a loaded machine
  // may catch it before the last pass: the picture (kept as NN-name.png) is
  // taken again until it matches or a while has passed (a few seconds at
  // most; longer under the sanitizers on a machine busy with other builds).
  int DifferingOnceSettled(const PkShot& before, int step, const char* name, KxSize* overlap) {
    KxRect was, shown;
    if (!FindPage(before, &was)) return -1;
    int differing = -1;
    driver->WaitFor(
        [&] {
          const PkShot now = Shot(step, name);
          if (!FindPage(now, &shown)) return false;
          const int cw = std::min(shown.Width(), was.Width()), ch = std::min(shown.Height(), was.Height());
          *overlap = KxSize(cw, ch);
          differing = 0;
          for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
              differing += now.At(shown.left + x, shown.top + y) != before.At(was.left + x, was.top + y);
          return differing == 0;
        },
        20000);
    return differing;
  }

  // ---- Pages saved here, pen strokes, palettes' client points ----

  static std::string PenStream(const char* name) { return std::string(PK_TEST_DATA_DIR) + "/pen/" + name; }

  // A page at 600 dpi of paper and one 8-bit drawing layer (the current one,
  // as in a new page), black inside `black` when one is given, painted by
  // `paint` when one is given, saved at path.
  static bool SavePage(const std::string& path, int width, int height, const KxRect* black = nullptr,
                       const std::function<void(KxVOffscreen*)>& paint = nullptr) {
    EnsureMemoryPool();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return pktest::SaveDrawingPage(path, width, height, black, "layer 1", 600, paint);
  }

  // The program started on a page file, its windows placed and the page
  // shown; the page's place in the main window goes to `page`.
  void StartOnPage(const std::string& pageFile, KxRect* page) {
    ASSERT_TRUE(StartProgram({pageFile}));
    ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), page); }, 90000)) << "no page shown";
    // The palettes that serve page windows show with the page, after the
    // start's placing or before it, as the start's timing goes: placed again
    // now, the layout is the same on every run and no palette covers another.
    PlaceWindows();
    ASSERT_TRUE(FindPage(driver->Settled(main), page));
  }
  // Ctrl+S on the page in view, waited for on its file.
  void Save(const std::string& pageFile) {
    // A page opened for the first time has no file yet.
    std::error_code error;
    const auto before = std::filesystem::last_write_time(pageFile, error);
    PointAtMain();
    driver->Keys("ctrl+s");
    ASSERT_TRUE(driver->WaitFor(
        [&] {
          std::error_code now;
          const auto at = std::filesystem::last_write_time(pageFile, now);
          return !now && (error || at != before);
        },
        15000))
        << "Ctrl+S did not save " << pageFile;
  }
  // File > Close (Alt, Down, C): back to the story window.
  void ClosePage() {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("c");
    driver->WaitIdle();
  }
  // Ends the program at once (the roads that do not walk the end).
  void KillProgram() {
    if (program <= 0) return;
    PkProgramDriver::Kill(program);
    program = -1;
  }

  // A copy of the built program in the test's folder `name`: its executable
  // copied (the program finds its folders from its own path), the libraries,
  // plug-ins and the Settings entries of the build linked in, but for the
  // Settings entry `leftOut` when one is named.
  std::string ProgramCopy(const std::string& name, const char* leftOut = nullptr) {
    namespace fs = std::filesystem;
    const fs::path build = PK_BINARY_DIR, copy = fs::path(root) / name;
    fs::create_directories(copy / "bin");
    fs::create_directories(copy / "Settings");
    for (const auto& e : fs::directory_iterator(build / "bin"))
      if (e.path().filename().string().find(".so") != std::string::npos)
        fs::create_symlink(e.path(), copy / "bin" / e.path().filename());
    fs::copy_file(build / "bin/PK_MAX", copy / "bin/PK_MAX");
    fs::create_directory_symlink(build / "PlugIn", copy / "PlugIn");
    for (const auto& e : fs::directory_iterator(build / "Settings"))
      if (!leftOut || e.path().filename() != leftOut) fs::create_symlink(e.path(), copy / "Settings" / e.path().filename());
    return (copy / "bin/PK_MAX").string();
  }

  // A pen stream drawn with its origin at the main window's point.
  void Stroke(const char* stream, int x, int y) {
    int wx, wy, ww, wh;
    driver->Geometry(main, &wx, &wy, &ww, &wh);
    std::string why;
    EXPECT_TRUE(driver->Stroke(PenStream(stream), wx + x, wy + y, &why)) << stream << ": " << why;
  }

  // The palettes' frame styles: fixed, and sizable.
  static constexpr DWORD kFixed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  static constexpr DWORD kSizable = kFixed | WS_THICKFRAME;
  // The offset of a palette's client area inside its frame, for the style.
  // The middles of the bands of highlighted rows in a picture of the layer palette (the
  // selected layers' rows), top first, read down the column of the rows' names.
  static std::vector<int> SelectedLayerRows(const PkShot& palette) {
    constexpr int kNameX = 120, kRow = 21;  // a layer row's name, and its height
    std::vector<int> out;
    const int x = ClientOffset(kSizable).x + kNameX + 30;
    int first = -1;
    for (int y = 0; y <= palette.height; ++y) {
      const uint32_t p = y < palette.height ? palette.At(x, y) : 0;
      const bool lit = (p & 0xFF) > 0xE0 && (p >> 16 & 0xFF) < 0xC0;
      if (lit && first < 0) first = y;
      if (!lit && first >= 0) {
        if (y - first >= kRow / 2) out.push_back((first + y) / 2);
        first = -1;
      }
    }
    return out;
  }
  static POINT ClientOffset(DWORD style) {
    RECT r{0, 0, 100, 100};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
    return POINT{-r.left, -r.top};
  }
  void ClickClient(Window w, DWORD style, int x, int y) {
    const POINT o = ClientOffset(style);
    driver->Xdotool("mousemove --window " + N((long)w) + " " + N(o.x + x) + " " + N(o.y + y) + " click 1");
    driver->WaitIdle();
  }
  // The layer palette's and the layer property palette's titles.
  static constexpr char kLayerPaletteTitle[] = "图层";
  static constexpr char kLayerPropertyTitle[] = "图层属性";
  // The layer palette's top row chosen: the property palette shows that
  // layer's attribute page (it grows to it), placed with the others.
  Window TopLayerChosen(int step) {
    const Window layers = driver->WaitShown("UTILITY", kLayerPaletteTitle, 10000);
    if (!layers) {
      ADD_FAILURE() << "the layer palette is not shown";
      return 0;
    }
    // The client area: the first row of the palette's face colour below its caption.
    const PkShot palette = driver->Settled(layers);
    int clientTop = 0, clientLeft = 0;
    for (int y = 0; y < palette.height && !clientTop; ++y)
      if ((palette.At(palette.width / 2, y) & 0xFFFFFF) == 0xF0F0F0) clientTop = y;
    for (int x = 0; x < palette.width / 2 && !clientLeft; ++x)
      if ((palette.At(x, clientTop + 1) & 0xFFFFFF) == 0xF0F0F0) clientLeft = x;
    Window property = driver->WaitShown("UTILITY", kLayerPropertyTitle, 10000);
    if (!clientTop || !property) {
      ADD_FAILURE() << "no layer palette's client area or no property palette";
      return 0;
    }
    // (While the page is still being set up a click may come too early: again.)
    bool chosen = false;
    for (int attempt = 0; attempt < 5 && !chosen; ++attempt) {
      driver->Xdotool("mousemove --window " + N((long)layers) + " " + N(clientLeft + 120) + " " +
                      N(clientTop + 26 + 1 + 14 + 10) + " click 1");
      chosen = driver->WaitFor([&] { return Box(property).Height() > 160; }, 3000);
    }
    Shot(layers, step, "top-layer-chosen");
    PlaceWindows();
    property = driver->WaitShown("UTILITY", kLayerPropertyTitle, 5000);
    if (!chosen) {
      ADD_FAILURE() << "the property palette shows no layer page";
      return 0;
    }
    return property;
  }
  // The tone tab (right of the attribute tab) clicked: the tone designer
  // shows and the palette grows to it.
  // The designer's picture goes to *shot when one is asked for.
  Window ToneDesignerTab(Window property, int step, PkShot* shot = nullptr) {
    const int attributeHeight = Box(property).Height();
    bool designer = false;
    for (int x : {56, 48, 66, 76}) {
      ClickClient(property, kFixed, 2 + x, (by + 6) / 2);
      designer = driver->WaitFor([&] { return Box(property).Height() > attributeHeight + 60; }, 3000);
      if (designer) break;
    }
    PlaceWindows();
    property = driver->WaitShown("UTILITY", kLayerPropertyTitle, 5000);
    if (property) {
      const PkShot picture = Shot(property, step, "tone-designer");
      if (shot) *shot = picture;
    }
    if (!designer) {
      ADD_FAILURE() << "the tone tab shows no designer (" << N(step) << "-tone-designer.png)";
      return 0;
    }
    return property;
  }
  // Replaces an edit's text at a client point of a palette with text and Enter.
  void TypeInto(Window w, DWORD style, int x, int y, const std::string& text) {
    ClickClient(w, style, x, y);
    driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    std::string keys;
    for (char c : text) keys += std::string(c == '.' ? "period" : std::string(1, c)) + " ";
    driver->Keys(keys + "Return");
    driver->WaitIdle();
  }

  // The dialog base units of the templates' font (9 point "宋体"), as the
  // window system takes them, into bx and by; X and Y turn dialog units
  // into pixels.
  void BaseUnits() {
    const std::string face = pkUtf8ToAnsi("宋体");
    HFONT font =
        CreateFontA(-((9 * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    SIZE size{};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &tm) && tm.tmHeight > 0 && GetTextExtentPoint32A(dc, kLetters, 52, &size) && size.cx > 0) {
      by = tm.tmHeight;
      bx = (size.cx / 26 + 1) / 2;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
  }
  int X(int units) const { return units * bx / 4; }
  int Y(int units) const { return units * by / 8; }

  PkXvfb xvfb;
  pktest::ScratchFolder scratch{"pkroad-", "/tmp"};  // the program's sockets go there: a short path
  const std::string root = scratch.Path();
  std::string docs, shots;
  std::unique_ptr<PkProgramDriver> driver;
  pid_t program = -1;
  Window main = 0;
  int bx = 8, by = 16;  // the dialog base units (BaseUnits)
};

namespace pkroad {

// A page file the program saved, opened in the test's own process (the pool made on first
// use, no thumbnail); false with the reason in *why when it does not open.
inline bool OpenSavedPage(PKTOOL::PKPageDocument& doc, const std::string& path, std::string* why) {
  PkRoadTest::EnsureMemoryPool();
  doc.SetNoThumbnail(1);
  KxFilePath file(path.c_str());
  try {
    if (doc.OnOpenDocument(file) == 1) return true;
    *why = "the page did not open";
  } catch (const KxException& e) {
    *why = "the page is unreadable: code " + std::to_string(e.GetErrorCode());
  } catch (...) {
    *why = "the page is unreadable";
  }
  return false;
}

// The drawing layer a new page holds ("layer 1") of a page the program saved,
// opened into doc; null with the reason in *why when the page does not open or
// holds no such layer with an image.
inline PKTOOL::PKLayer* SavedDrawingLayer(PKTOOL::PKPageDocument& doc, const std::string& path, std::string* why) {
  if (!OpenSavedPage(doc, path, why)) return nullptr;
  const PKTOOL::PKLayerArray& layers = doc.GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    PKTOOL::PKLayer* l = layers.GetLayer(i);
    if (l->GetName() == "layer 1" && l->GetImage()) return l;
  }
  *why = "no layer \"layer 1\" with an image";
  return nullptr;
}

// The box in page pixels of a layer's black (128 and above), empty when it has
// none; *pixels, when asked, how many black pixels it holds.
inline KxRect BlackBox(PKTOOL::PKLayer* l, int* pixels = nullptr) {
  KxVOffscreen* image = l->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, n = 0;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      if (image->Get8BitColor() < 128) continue;
      ++n;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    }
  if (pixels) *pixels = n;
  if (x1 < 0) return KxRect();
  const KxPoint at = l->GetPosition();
  return KxRect(at.x + x0, at.y + y0, at.x + x1, at.y + y1);
}

}  // namespace pkroad
