// The palette window base and its window template: placement read from and
// written to the palette's file (a shaded, sizable palette keeps its full
// height), showing and hiding without moving, shading, the snapping rule, and
// the frame's caption: double click and shade button, a drag that snaps,
// no sizing while shaded, a close box that only hides.
#include <gtest/gtest.h>

#include <string>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKPaletteWindow.h"
#include "PKWPaletteWindowT.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

struct TestLogic : PKPaletteWindow {
  TestLogic() : PKPaletteWindow(kLayer) {}
  uint32_t GetRequiredDocKinds() const override { return docKinds; }
  void GetDefaultRect(KxRect* out) const override { *out = defaultRect; }
  void InitialUpdate() override { ++initialised; }
  void ReadPreferences(KxPreferenceFile* file) override {
    int v = 0;
    if (file->GetPreferenceFile("Own", v)) ownValue = v;
  }
  void WritePreferences(KxPreferenceFile* file) override { file->SetPreferenceFile("Own", ownValue); }

  uint32_t docKinds = 0;
  KxRect defaultRect{0, 0, 180, 240};
  int initialised = 0;
  int ownValue = 0;
};

struct TestPalette : PKWPaletteWindowT<TestLogic> {
  explicit TestPalette(bool sizable = false, bool fail = false) : sizable(sizable), fail(fail) {}
  ~TestPalette() override {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }
  void GetWndClassName(KxString* out) override { *out = "PKTestPalette"; }
  HWND CreateWindowHandle() override {
    if (fail) return nullptr;
    return CreatePaletteWindow("Test", sizable ? PKWPaletteWindowDefs::kSizableStyle : PKWPaletteWindowDefs::kStyle);
  }
  RECT Rect() const {
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    return r;
  }
  bool sizable;
  bool fail;
};

struct FakeList : PKPaletteList {
  int32_t GetPaletteCount() const override { return (int32_t)palettes.size(); }
  PKPaletteWindow* GetPalette(int32_t i) const override { return palettes[(size_t)i]; }
  std::vector<PKPaletteWindow*> palettes;
};

class PaletteWindow : public ::testing::Test {
protected:
  void SetUp() override {
    PkMonitorSpec monitor[] = {{{0, 0, 1600, 1000}, {0, 0, 1600, 1000}}};
    pkSetMonitors(monitor, 1);
  }
  void TearDown() override { pkSetMonitors(nullptr, 0); }

  // Writes keys into the palette file and opens it for reading.
  void WriteFile(const std::vector<std::pair<const char*, int>>& keys) {
    KxPreferenceFile out;
    out.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    for (auto& [k, v] : keys) out.SetPreferenceFile(k, v);
    out.ClosePreferenceFile();
  }
  // Creates the palette from the file (null when it has none).
  void CreateFrom(TestPalette& p, bool withFile = true) {
    if (!withFile) return p.Create(nullptr);
    KxPreferenceFile in;
    in.OpenPreferenceFile(0, KxFilePath(path.c_str()));
    p.Create(&in);
    in.ClosePreferenceFile();
  }
  void SaveAndDestroy(TestPalette& p) {
    KxPreferenceFile out;
    out.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    p.SaveAndDestroy(&out);
    out.ClosePreferenceFile();
  }
  int Key(const char* key) {
    KxPreferenceFile in;
    in.OpenPreferenceFile(0, KxFilePath(path.c_str()));
    int v = -12345;
    in.GetPreferenceFile(key, v);
    in.ClosePreferenceFile();
    return v;
  }
  static int CaptionHeight(bool sizable) {
    return GetSystemMetrics(SM_CYSMCAPTION) + 2 * GetSystemMetrics(sizable ? SM_CYFRAME : SM_CYDLGFRAME);
  }
  // Posts the pointer's path (screen points) and the release, then presses
  // the caption at the first point: the frame's loop follows the queue.
  static void Press(HWND hwnd, POINT at, std::vector<POINT> path, UINT hit = HTCAPTION) {
    SetCursorPos(at.x, at.y);
    for (POINT p : path) {
      SetCursorPos(p.x, p.y);
      PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, 0);
    }
    PostMessageA(hwnd, WM_LBUTTONUP, 0, 0);
    SetCursorPos(at.x, at.y);
    SendMessageA(hwnd, WM_NCLBUTTONDOWN, hit, MAKELONG((WORD)at.x, (WORD)at.y));
  }

  pktest::ScratchFolder folder{"palettewindow"};
  std::string path = folder.File("Layer.pff");
};

TEST_F(PaletteWindow, SnapsEdgesCloserThanTenPixelsInsideAndOutside) {
  // Target (100, 100, 300, 300); r is 50 x 50.
  struct Case {
    KxRect in;
    int moved;
    LONG left, top;
  } cases[] = {
      {{41, 120, 91, 170}, 1, 50, 120},     // right edge 9 left of the target's left: outside
      {{40, 120, 90, 170}, 0, 40, 120},     // 10 away: stays
      {{109, 120, 159, 170}, 1, 100, 120},  // left edge 9 inside the left: inside
      {{309, 120, 359, 170}, 1, 300, 120},  // left edge near the right: outside
      {{259, 120, 309, 170}, 1, 250, 120},  // right edge near the right: inside
      {{150, 41, 200, 91}, 1, 150, 50},     // bottom near the top: above
      {{150, 291, 200, 341}, 1, 150, 300},  // top near the bottom: below
      {{41, 41, 91, 91}, 0, 41, 41},        // diagonally off a corner: no overlap either way
      {{41, 95, 91, 145}, 1, 50, 100},      // beside the top edge: both axes
      {{41, 310, 91, 360}, 0, 41, 310},     // near in x but no vertical overlap
      {{45, 300, 95, 350}, 1, 50, 300},     // touching the corner counts as overlap
      {{50, 120, 100, 170}, 0, 50, 120},    // already against the edge: nothing moves
  };
  for (const Case& c : cases) {
    KxRect r = c.in;
    EXPECT_EQ(PKPaletteWindow::SnapRectToRect(&r, 100, 100, 300, 300), c.moved) << c.in.left << "," << c.in.top;
    EXPECT_EQ(r.left, c.left) << c.in.left << "," << c.in.top;
    EXPECT_EQ(r.top, c.top) << c.in.left << "," << c.in.top;
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 50);
  }
}

TEST_F(PaletteWindow, SnapRectTakesVisibleOtherPalettesAndTheMonitors) {
  TestPalette a, b, hidden;
  a.Create(nullptr);
  b.Create(nullptr);
  hidden.Create(nullptr);
  SetWindowPos(b, nullptr, 400, 300, 180, 240, SWP_NOZORDER);
  b.Show(1, 1);
  SetWindowPos(hidden, nullptr, 700, 300, 180, 240, SWP_NOZORDER);
  FakeList list;
  list.palettes = {&a, &b, &hidden};
  a.SetPaletteList(&list);
  KxRect r(213, 350, 393, 590);  // right edge 7 left of b's left edge
  EXPECT_EQ(a.SnapRect(&r), 1);
  EXPECT_EQ(r.left, 220);
  KxRect h(885, 350, 1065, 590);  // near the hidden one's right edge: no snap
  EXPECT_EQ(a.SnapRect(&h), 0);
  EXPECT_EQ(h.left, 885);
  KxRect m(5, 994, 185, 1234);  // the monitor's left edge from inside, and its bottom
  EXPECT_EQ(a.SnapRect(&m), 1);
  EXPECT_EQ(m.left, 0);
  EXPECT_EQ(m.top, 1000);
}

TEST_F(PaletteWindow, WithoutAFileStartsAtTheDefaultRectangleHidden) {
  TestPalette p;
  CreateFrom(p, false);
  EXPECT_EQ(p.initialised, 1);
  EXPECT_EQ(p.IsShownFlag(), 0);
  EXPECT_FALSE(IsWindowVisible(p));
  EXPECT_EQ(p.IsShaded(), 0);
  RECT r = p.Rect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 180);
  EXPECT_EQ(r.bottom, 240);
  EXPECT_EQ(GetWindow(p, GW_OWNER), kxwGetMainWnd());
  EXPECT_TRUE(GetWindowLongA(p, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // The system menu offers no minimise, maximise or restore.
  HMENU system = GetSystemMenu(p, FALSE);
  ASSERT_TRUE(system);
  for (UINT command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
    EXPECT_TRUE(GetMenuState(system, command, MF_BYCOMMAND) & MF_GRAYED) << command;
}

TEST_F(PaletteWindow, AFailedWindowThrowsCodeZero) {
  TestPalette p(false, true);
  try {
    p.Create(nullptr);
    FAIL() << "no exception";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0);
  }
  EXPECT_EQ(p.GetHandle(), nullptr);
}

TEST_F(PaletteWindow, PlacementFromTheFile) {
  // A fixed-size palette keeps its default size even when the file has one.
  WriteFile({{"Visible", 1}, {"Shade", 0}, {"Left", 300}, {"Top", 200}, {"Right", 900}, {"Bottom", 900}, {"Own", 7}});
  {
    TestPalette p;
    CreateFrom(p);
    RECT r = p.Rect();
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 180);
    EXPECT_EQ(r.bottom - r.top, 240);
    EXPECT_TRUE(IsWindowVisible(p));
    EXPECT_EQ(p.ownValue, 7);
  }
  // A sizable one takes it.
  {
    TestPalette p(true);
    CreateFrom(p);
    RECT r = p.Rect();
    EXPECT_EQ(r.right, 900);
    EXPECT_EQ(r.bottom, 900);
  }
  // A missing key: the default rectangle, hidden, unshaded, own keys still read.
  path = folder.File("Other.pff");
  WriteFile({{"Visible", 1}, {"Shade", 1}, {"Left", 300}, {"Own", 9}});
  {
    TestPalette p;
    KxPreferenceFile in;
    in.OpenPreferenceFile(0, KxFilePath(path.c_str()));
    PKPalettePlacement placement{};
    p.defaultRect = KxRect(20, 30, 220, 330);
    EXPECT_EQ(p.ReadPlacement(&in, &placement), 0);
    EXPECT_EQ(placement.visible, 0);
    EXPECT_EQ(placement.shade, 0);
    EXPECT_EQ(placement.left, 20);
    EXPECT_EQ(placement.bottom, 330);
    p.Create(&in);
    in.ClosePreferenceFile();
    EXPECT_FALSE(IsWindowVisible(p));
    EXPECT_EQ(p.IsShaded(), 0);
    EXPECT_EQ(p.Rect().left, 20);
    EXPECT_EQ(p.ownValue, 9);
  }
}

TEST_F(PaletteWindow, APaletteNeedingADocumentStaysHiddenWithItsFlagSet) {
  WriteFile({{"Visible", 1}, {"Shade", 0}, {"Left", 50}, {"Top", 60}});
  TestPalette p;
  p.docKinds = PKWindow::kPageWindow;
  CreateFrom(p);
  EXPECT_EQ(p.IsShownFlag(), 1);
  EXPECT_FALSE(IsWindowVisible(p));
  EXPECT_FALSE(p.Serves(0));
  EXPECT_TRUE(p.Serves(PKWindow::kPageWindow));
  EXPECT_FALSE(p.Serves(PKWindow::kStoryWindow));
}

// The place a shaded, sizable palette was saved at comes back at its full
// size: un-shading after the next start restores the height it had.
TEST_F(PaletteWindow, AShadedSizablePaletteComesBackShadedWithItsFullSize) {
  {
    TestPalette p(true);
    CreateFrom(p, false);
    SetWindowPos(p, nullptr, 400, 120, 260, 494, SWP_NOZORDER);
    p.Show(1, 1);
    p.ToggleShade();
    EXPECT_EQ(p.Rect().bottom - p.Rect().top, CaptionHeight(true));
    SaveAndDestroy(p);
    EXPECT_EQ(p.GetHandle(), nullptr);
  }
  EXPECT_EQ(Key("Shade"), 1);
  EXPECT_EQ(Key("Visible"), 1);
  EXPECT_EQ(Key("Top"), 120);
  EXPECT_EQ(Key("Bottom"), 120 + 494);
  EXPECT_EQ(Key("Right"), 400 + 260);
  TestPalette again(true);
  CreateFrom(again);
  EXPECT_EQ(again.IsShaded(), 1);
  EXPECT_TRUE(IsWindowVisible(again));
  RECT r = again.Rect();
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.bottom - r.top, CaptionHeight(true));
  again.ToggleShade();
  r = again.Rect();
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, 260);
  EXPECT_EQ(r.bottom - r.top, 494);
  EXPECT_EQ(again.GetUnshadedRect().bottom, 614);
}

TEST_F(PaletteWindow, ShowingAndClosingKeepThePosition) {
  TestPalette p;
  CreateFrom(p, false);
  SetWindowPos(p, nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  p.ToggleVisible();
  EXPECT_TRUE(IsWindowVisible(p));
  EXPECT_EQ(p.IsShownFlag(), 1);
  EXPECT_EQ(p.Rect().left, 333);
  EXPECT_EQ(p.Rect().top, 222);
  // The close box hides the palette; the window stays where it was.
  SendMessageA(p, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(p));
  EXPECT_FALSE(IsWindowVisible(p));
  EXPECT_EQ(p.IsShownFlag(), 0);
  p.ToggleVisibleNoActivate();
  EXPECT_TRUE(IsWindowVisible(p));
  EXPECT_EQ(p.Rect().left, 333);
  // Show without apply only records the wish.
  p.Show(0, 0);
  EXPECT_EQ(p.IsShownFlag(), 0);
  EXPECT_TRUE(IsWindowVisible(p));
}

TEST_F(PaletteWindow, CaptionDoubleClickShadesAndAShadedPaletteCannotBeSized) {
  TestPalette p(true);
  CreateFrom(p, false);
  SetWindowPos(p, nullptr, 100, 100, 200, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
  const int frame = GetSystemMetrics(SM_CXFRAME);
  const LPARAM rightBorder = MAKELONG(300 - frame / 2 - 1, 200);
  EXPECT_EQ(SendMessageA(p, WM_NCHITTEST, 0, rightBorder), HTRIGHT);
  SendMessageA(p, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELONG(150, 105));
  ASSERT_EQ(p.IsShaded(), 1);
  EXPECT_EQ(p.Rect().bottom - p.Rect().top, CaptionHeight(true));
  const RECT shaded = p.Rect();
  for (LPARAM at : {MAKELONG(300 - frame / 2 - 1, shaded.top + 10), MAKELONG(100, shaded.bottom - 1),
                    MAKELONG(299, shaded.bottom - 1)})
    EXPECT_EQ(SendMessageA(p, WM_NCHITTEST, 0, at), HTBORDER);
  SendMessageA(p, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELONG(150, 105));
  EXPECT_EQ(p.IsShaded(), 0);
  EXPECT_EQ(p.Rect().bottom - p.Rect().top, 300);
  // A double click elsewhere than on the caption does not shade.
  SendMessageA(p, WM_NCLBUTTONDBLCLK, HTRIGHT, rightBorder);
  EXPECT_EQ(p.IsShaded(), 0);
}

TEST_F(PaletteWindow, TheShadeButtonShadesOnlyWhenReleasedOverIt) {
  TestPalette p;
  CreateFrom(p, false);
  SetWindowPos(p, nullptr, 100, 100, 200, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
  ASSERT_TRUE(p.HasCaptionButton());
  const RECT b = p.GetCaptionButtonRect();
  const POINT on{100 + b.left + 2, 100 + b.top + 2};
  const POINT off{100 + b.left - 30, 100 + b.top + 2};
  Press(p, on, {off});
  EXPECT_EQ(p.IsShaded(), 0);
  EXPECT_EQ(p.Rect().left, 100);  // the press on the button never drags
  Press(p, on, {off, on});
  EXPECT_EQ(p.IsShaded(), 1);
  Press(p, on, {});
  EXPECT_EQ(p.IsShaded(), 0);
  // The right edge of the button is outside it: a press there drags instead.
  Press(p, POINT{100 + b.right, on.y}, {POINT{100 + b.right + 40, on.y + 50}});
  EXPECT_EQ(p.IsShaded(), 0);
  EXPECT_EQ(p.Rect().left, 140);
}

TEST_F(PaletteWindow, ACaptionDragMovesThePaletteSnapped) {
  TestPalette p, other;
  CreateFrom(p, false);
  CreateFrom(other, false);
  SetWindowPos(p, nullptr, 100, 100, 180, 240, SWP_NOZORDER | SWP_SHOWWINDOW);
  SetWindowPos(other, nullptr, 600, 100, 180, 240, SWP_NOZORDER | SWP_SHOWWINDOW);
  FakeList list;
  list.palettes = {&p, &other};
  p.SetPaletteList(&list);
  const POINT grip{150, 105};
  // Dropped 6 pixels short of the other palette's left edge: it docks there.
  Press(p, grip, {POINT{200, 160}, POINT{464, 109}});
  EXPECT_EQ(p.Rect().left, 600 - 180);
  EXPECT_EQ(p.Rect().top, 100);  // and its top aligns with the other's
  EXPECT_EQ(p.Rect().bottom - p.Rect().top, 240);
  // Near the screen's left edge from inside.
  const POINT grip2{p.Rect().left + 50, 105};
  Press(p, grip2, {POINT{grip2.x - 413, 305}});
  EXPECT_EQ(p.Rect().left, 0);
  EXPECT_EQ(p.Rect().top, 300);
  // A press and release without movement leaves it alone.
  Press(p, POINT{50, 305}, {});
  EXPECT_EQ(p.Rect().left, 0);
  EXPECT_EQ(p.Rect().top, 300);
}

TEST_F(PaletteWindow, ANarrowPaletteHasNoShadeButton) {
  TestPalette p;
  p.defaultRect = KxRect(0, 0, 30, 100);
  CreateFrom(p, false);
  SetWindowPos(p, nullptr, 100, 100, 30, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
  EXPECT_FALSE(p.HasCaptionButton());
  Press(p, POINT{110, 105}, {POINT{160, 205}});
  EXPECT_EQ(p.IsShaded(), 0);
  EXPECT_EQ(p.Rect().left, 150);
}

}  // namespace
