// Panels with caption bars stacked in a palette, headless: the caption's
// frame, hit test, shade button and double click with the palette following,
// the shade button's tip texts, the panel's keys in the preference file and
// their use at start-up; the stack's layout at the widest panel's width,
// scrolling within the stack by wheel, scroll bar and drag, a drop's place,
// the width kept while sizing, the palette's own keys; the property palette
// sized to its one captionless panel, its forwarding and its animated move.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "KxPreferenceFile.h"
#include "PKPaletteWindow.h"
#include "PKWChildView.h"
#include "PKWChildViewPaletteT.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyView.h"
#include "PKWTransformPalette.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// A panel on the option palette's empty template, sized by the test.
struct TestView : PKWChildViewDialog {
  UINT GetTemplateId() override { return 193; }
  void OnShadeChanged() override { ++shadeChanges; }
  void OnEnableChanged() override { ++enableChanges; }
  int shadeChanges = 0;
  int enableChanges = 0;
};

struct StackLogic : PKPaletteWindow {
  StackLogic() : PKPaletteWindow(kTransform) {}
  void GetDefaultRect(KxRect* out) const override { *out = KxRect(100, 100, 300, 400); }
};

struct StackPalette : PKWChildViewPaletteT<StackLogic> {
  explicit StackPalette(bool sizable = true) : sizable(sizable) {}
  void GetWndClassName(KxString* out) override { *out = "PKTestStackPalette"; }
  HWND CreateWindowHandle() override {
    return CreatePaletteWindow("Stack", sizable ? PKWPaletteWindowDefs::kSizableStyle : PKWPaletteWindowDefs::kStyle);
  }
  void OnViewsReordered() override { ++reorders; }
  // Window messages the panels send or post to the palette, as they came.
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (message == PKWChildView::kMsgViewShaded) shadeNotes.push_back(static_cast<int>(wParam));
    return PKWChildViewPaletteT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }
  bool sizable;
  int reorders = 0;
  std::vector<int> shadeNotes;
};

RECT WindowRect(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return r;
}

int Height(HWND hwnd) {
  const RECT r = WindowRect(hwnd);
  return r.bottom - r.top;
}

RECT ClientRect(HWND hwnd) {
  RECT r{};
  ::GetClientRect(hwnd, &r);
  return r;
}

// The window's rectangle in the parent's client coordinates.
RECT RectIn(HWND window, HWND parent) {
  RECT r = WindowRect(window);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A wheel turn's wParam: the delta in the high word.
WPARAM Wheel(int delta) { return static_cast<WPARAM>(static_cast<WORD>(delta)) << 16; }

LPARAM ScreenPoint(int x, int y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Takes every queued message off without dispatching it.
void DrainQueue() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class ChildViews : public ::testing::Test {
protected:
  void SetUp() override {
    PkMonitorSpec monitor[] = {{{0, 0, 1600, 1000}, {0, 0, 1600, 1000}}};
    pkSetMonitors(monitor, 1);
  }
  void TearDown() override {
    DrainQueue();
    pkSetMonitors(nullptr, 0);
  }

  // A palette with panels of the sizes given (width, height), laid out.
  void MakeStack(StackPalette& palette, const std::vector<std::pair<int, int>>& sizes, uint16_t style = 0) {
    palette.Create(nullptr);
    ASSERT_NE(palette.GetHandle(), nullptr);
    for (auto [w, h] : sizes) {
      auto* view = new TestView;
      ASSERT_EQ(view->CreateAsChild(palette.GetHandle()), 1);
      view->SetStyle(style);
      ::SetWindowPos(view->GetHandle(), nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      ::ShowWindow(view->GetHandle(), SW_SHOWNA);
      palette.AddView(view);
    }
    palette.LayoutViews();
  }
  // Sizes the palette so its client area is that tall (the views' width wide).
  static void SetClientHeight(StackPalette& palette, int height) {
    const RECT w = WindowRect(palette.GetHandle()), c = ClientRect(palette.GetHandle());
    ::SetWindowPos(palette.GetHandle(), nullptr, 0, 0, w.right - w.left, height + (w.bottom - w.top) - c.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  static std::vector<HWND> Order(const StackPalette& palette) {
    std::vector<HWND> order;
    for (int i = 0; i < palette.GetViewCount(); ++i) order.push_back(palette.GetView(i)->GetHandle());
    return order;
  }

  pktest::ScratchFolder folder{"childviews"};
  std::string path = folder.File("Stack.pff");
};

TEST_F(ChildViews, TheCaptionBarLiesAboveTheClientAreaAndIsHitAsTheCaption) {
  StackPalette palette;
  MakeStack(palette, {{160, 80}});
  auto* view = static_cast<TestView*>(palette.GetView(0));
  HWND hwnd = view->GetHandle();
  const int c = ::GetSystemMetrics(SM_CYSMCAPTION);
  RECT client = ClientRect(hwnd);
  EXPECT_EQ(client.right, 160);
  EXPECT_EQ(client.bottom, 80 - c);
  // The caption and its button: the button's top centres it in the bar.
  RECT caption{}, button{};
  view->GetCaptionRect(&caption);
  view->GetCaptionButtonRect(&button);
  EXPECT_EQ(caption.right, 160);
  EXPECT_EQ(caption.bottom, c);
  const int top = c / 2 - (c - 4) / 2;
  EXPECT_EQ(button.left, 2);
  EXPECT_EQ(button.top, top);
  EXPECT_EQ(button.right, c - 2);
  EXPECT_EQ(button.bottom, top + c - 4);
  const RECT w = WindowRect(hwnd);
  EXPECT_EQ(::SendMessageA(hwnd, WM_NCHITTEST, 0, ScreenPoint(w.left + 80, w.top + c - 1)), HTCAPTION);
  EXPECT_EQ(::SendMessageA(hwnd, WM_NCHITTEST, 0, ScreenPoint(w.left + 80, w.top + c)), HTCLIENT);
  // Without a caption bar the client area starts at the window's top.
  view->SetStyle(PKWChildView::kStyleNoCaption);
  client = ClientRect(hwnd);
  EXPECT_EQ(client.bottom, 80);
  EXPECT_EQ(::SendMessageA(hwnd, WM_NCHITTEST, 0, ScreenPoint(w.left + 80, w.top + 1)), HTCLIENT);
  // The caption's face is the button face a little darker.
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), darker = PKWChildView::GetCaptionFaceColor();
  for (int shift : {0, 8, 16}) {
    // The value channel is 16 bits wide: 8-bit f stands for f * 257.
    const int f = (face >> shift) & 0xFF, d = (darker >> shift) & 0xFF;
    EXPECT_NEAR(d, (f * 257.0 - 4000) / 257.0, 1.0) << "channel at bit " << shift;
  }
}

TEST_F(ChildViews, TheCaptionShadesTheViewAndThePaletteFollows) {
  StackPalette palette;
  MakeStack(palette, {{160, 80}, {160, 60}});
  auto* view = static_cast<TestView*>(palette.GetView(0));
  HWND hwnd = view->GetHandle();
  const int c = ::GetSystemMetrics(SM_CYSMCAPTION);
  // The palette fits its views.
  SetClientHeight(palette, 140);
  const int fitted = Height(palette.GetHandle());
  const RECT w = WindowRect(hwnd);
  RECT button{};
  view->GetCaptionButtonRect(&button);
  const LPARAM inButton = ScreenPoint(w.left + button.left + 1, w.top + button.top + 1);
  const LPARAM onCaption = ScreenPoint(w.left + 100, w.top + 2);
  // A press in the shade button collapses the view to its caption; the
  // palette shrinks by the view's old client height, the view below follows.
  ::SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, inButton);
  EXPECT_EQ(view->IsShaded(), 1);
  EXPECT_EQ(Height(hwnd), c);
  EXPECT_EQ(view->GetUnshadedHeight(), 80);
  EXPECT_EQ(Height(palette.GetHandle()), fitted - (80 - c));
  EXPECT_EQ(RectIn(palette.GetView(1)->GetHandle(), palette.GetHandle()).top, c);
  // A picture for people: the first panel collapsed, the second open.
  ::SetWindowTextA(hwnd, "General");
  ::SetWindowTextA(palette.GetView(1)->GetHandle(), "Stroke");
  ::RedrawWindow(palette.GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  for (int i = 0; i < 2; ++i) ::SendMessageA(palette.GetView(i)->GetHandle(), WM_NCPAINT, 1, 0);
  EXPECT_TRUE(pkSaveWindowPng(palette.GetHandle(), PK_BINARY_DIR "/child_view_palette.png"));
  // A double click anywhere on the caption toggles once: open again, the
  // palette grows back by the same height.
  ::SendMessageA(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, onCaption);
  EXPECT_EQ(view->IsShaded(), 0);
  EXPECT_EQ(Height(hwnd), 80);
  EXPECT_EQ(Height(palette.GetHandle()), fitted);
  EXPECT_EQ(palette.shadeNotes, (std::vector<int>{1, 0}));
  EXPECT_EQ(view->shadeChanges, 2);
  // A press elsewhere on the caption posts the start of a drag and shades nothing.
  ::SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, onCaption);
  EXPECT_EQ(view->IsShaded(), 0);
  MSG posted{};
  ASSERT_TRUE(::PeekMessageA(&posted, palette.GetHandle(), PKWChildView::kMsgDragView, PKWChildView::kMsgDragView,
                             PM_REMOVE));
  EXPECT_EQ(reinterpret_cast<HWND>(posted.lParam), hwnd);
  // The palettes' own way tells the palette nothing.
  view->SetShade(1);
  EXPECT_EQ(view->IsShaded(), 1);
  EXPECT_EQ(palette.shadeNotes.size(), 2u);
  EXPECT_EQ(Height(palette.GetHandle()), fitted);
}

TEST_F(ChildViews, TheShadeButtonsTipShowsTheShortTextForTheState) {
  StackPalette palette;
  MakeStack(palette, {{160, 80}});
  auto* view = static_cast<TestView*>(palette.GetView(0));
  HWND tip = view->GetCaptionToolTip().GetHandle();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // The tool sits on the button, in client coordinates above the client area.
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = view->GetHandle();
  info.uId = PKWChildView::kShadeTool;
  ASSERT_TRUE(::SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
  RECT button{};
  view->GetCaptionButtonRect(&button);
  EXPECT_EQ(info.rect.left, button.left);
  EXPECT_EQ(info.rect.top, button.top - ::GetSystemMetrics(SM_CYSMCAPTION));
  auto text = [&] {
    NMTTDISPINFOA need{};
    need.hdr.hwndFrom = tip;
    need.hdr.idFrom = PKWChildView::kShadeTool;
    need.hdr.code = TTN_NEEDTEXT;
    ::SendMessageA(view->GetHandle(), WM_NOTIFY, PKWChildView::kShadeTool, reinterpret_cast<LPARAM>(&need));
    return std::string(need.lpszText ? need.lpszText : "");
  };
  EXPECT_EQ(text(), pkUtf8ToAnsi("缩小"));
  view->SetShade(1);
  EXPECT_EQ(text(), pkUtf8ToAnsi("回复原来"));
}

TEST_F(ChildViews, TheSecondButtonSwitchesTheViewAndItsTipSaysWhatAPressDoes) {
  StackPalette palette;
  MakeStack(palette, {{160, 80}}, PKWChildView::kStyleSecondButton);
  auto* view = static_cast<TestView*>(palette.GetView(0));
  HWND hwnd = view->GetHandle(), tip = view->GetCaptionToolTip().GetHandle();
  ASSERT_NE(tip, nullptr);
  const int c = ::GetSystemMetrics(SM_CYSMCAPTION);
  // The bit keeps the caption bar; the button is the shade button's size at
  // the bar's right end, and its tool sits on it.
  EXPECT_TRUE(view->HasCaption());
  EXPECT_EQ(ClientRect(hwnd).bottom, 80 - c);
  RECT shade{}, second{};
  view->GetCaptionButtonRect(&shade);
  view->GetSecondButtonRect(&second);
  EXPECT_EQ(second.right, 160 - 2);
  EXPECT_EQ(second.right - second.left, shade.right - shade.left);
  EXPECT_EQ(second.top, shade.top);
  EXPECT_EQ(second.bottom, shade.bottom);
  EXPECT_EQ(::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = hwnd;
  info.uId = PKWChildView::kEnableTool;
  ASSERT_TRUE(::SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(info.rect.left, second.left);
  EXPECT_EQ(info.rect.top, second.top - c);
  auto text = [&](UINT_PTR tool) {
    NMTTDISPINFOA need{};
    need.hdr.hwndFrom = tip;
    need.hdr.idFrom = tool;
    need.hdr.code = TTN_NEEDTEXT;
    ::SendMessageA(hwnd, WM_NOTIFY, tool, reinterpret_cast<LPARAM>(&need));
    return std::string(need.lpszText ? need.lpszText : "");
  };
  // A view starts on: the tip offers to switch it off.
  EXPECT_EQ(view->IsViewEnabled(), 1);
  EXPECT_EQ(text(PKWChildView::kEnableTool), pkUtf8ToAnsi("无效"));
  EXPECT_EQ(text(PKWChildView::kShadeTool), pkUtf8ToAnsi("缩小"));
  // A press in the button switches the view off: no shading, no drag.
  const RECT w = WindowRect(hwnd);
  const LPARAM inSecond = ScreenPoint(w.left + second.left + 1, w.top + second.top + 1);
  ::SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, inSecond);
  EXPECT_EQ(view->IsViewEnabled(), 0);
  EXPECT_EQ(view->enableChanges, 1);
  EXPECT_EQ(view->IsShaded(), 0);
  MSG posted{};
  EXPECT_FALSE(::PeekMessageA(&posted, palette.GetHandle(), PKWChildView::kMsgDragView, PKWChildView::kMsgDragView,
                              PM_REMOVE));
  EXPECT_EQ(text(PKWChildView::kEnableTool), pkUtf8ToAnsi("有效"));
  // A picture for people: the view switched off, titled.
  ::SetWindowTextA(hwnd, "General");
  ::SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  EXPECT_TRUE(pkSaveWindowPng(palette.GetHandle(), PK_BINARY_DIR "/child_view_second_button.png"));
  // A double click's second press is a press of the button too: on again,
  // and the view stays open.
  ::SendMessageA(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, inSecond);
  EXPECT_EQ(view->IsViewEnabled(), 1);
  EXPECT_EQ(view->enableChanges, 2);
  EXPECT_EQ(view->IsShaded(), 0);
  // The palettes' way changes only a differing state.
  view->SetViewEnabled(1);
  EXPECT_EQ(view->enableChanges, 2);
  // Without the bit the button, its tool and its presses are gone: the same
  // press starts a drag.
  view->SetStyle(0);
  EXPECT_EQ(::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  ::SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, inSecond);
  EXPECT_EQ(view->enableChanges, 2);
  EXPECT_TRUE(::PeekMessageA(&posted, palette.GetHandle(), PKWChildView::kMsgDragView, PKWChildView::kMsgDragView,
                             PM_REMOVE));
  // With no caption bar the bit gives no button either.
  view->SetStyle(PKWChildView::kStyleNoCaption | PKWChildView::kStyleSecondButton);
  EXPECT_FALSE(view->HasSecondButton());
  EXPECT_EQ(ClientRect(hwnd).bottom, 80);
}

TEST_F(ChildViews, AViewSavedShadedComesBackShadedAndOpensToItsStoredHeight) {
  const int c = ::GetSystemMetrics(SM_CYSMCAPTION);
  {
    StackPalette palette;
    MakeStack(palette, {{160, 90}, {160, 50}});
    SetClientHeight(palette, 60);
    palette.ScrollBy(30);
    ::SendMessageA(palette.GetView(0)->GetHandle(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    ASSERT_EQ(palette.GetView(0)->IsShaded(), 1);
    KxPreferenceFile out;
    out.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    palette.SaveAndDestroy(&out);
    out.ClosePreferenceFile();
  }
  auto key = [&](const char* name) {
    KxPreferenceFile in;
    in.OpenPreferenceFile(0, KxFilePath(path.c_str()));
    int v = -1;
    in.GetPreferenceFile(name, v);
    return v;
  };
  EXPECT_EQ(key("ChildViewCount"), 2);
  EXPECT_EQ(key("ChildViewShade0"), 1);
  EXPECT_EQ(key("ChildViewHeight0"), c);
  EXPECT_EQ(key("ChildViewOldHeight0"), 90);
  EXPECT_EQ(key("ChildViewShade1"), 0);
  EXPECT_EQ(key("ChildViewHeight1"), 50);
  // At start-up the panels, made from their templates, take the stored
  // layout once the keys were read.
  StackPalette again;
  again.Create(nullptr);
  for (int i = 0; i < 2; ++i) {
    auto* view = new TestView;
    ASSERT_EQ(view->CreateAsChild(again.GetHandle()), 1);
    ::ShowWindow(view->GetHandle(), SW_SHOWNA);
    again.AddView(view);
  }
  {
    KxPreferenceFile in;
    in.OpenPreferenceFile(0, KxFilePath(path.c_str()));
    again.ReadPreferences(&in);
  }
  again.InitialUpdate();
  PKWChildView* first = again.GetView(0);
  EXPECT_EQ(first->IsShaded(), 1);
  EXPECT_EQ(Height(first->GetHandle()), c);
  EXPECT_EQ(Height(again.GetView(1)->GetHandle()), 50);
  EXPECT_EQ(RectIn(again.GetView(1)->GetHandle(), again.GetHandle()).top, c - again.GetScrollPos());
  first->ToggleShade();
  EXPECT_EQ(Height(first->GetHandle()), 90);
}

TEST_F(ChildViews, MissingKeysStopTheReadingAndAStoredCountReadsOnlyExistingViews) {
  struct Case {
    std::vector<std::pair<const char*, int>> keys;
    int scroll, storedShade, height;
  };
  const int c = ::GetSystemMetrics(SM_CYSMCAPTION);
  const std::vector<Case> cases = {
      {{}, 0, 0, 70},                                                           // nothing: as made
      {{{"ScrollPos", 5}}, 5, 0, 70},                                           // no count: views as made
      {{{"ScrollPos", 5}, {"ChildViewCount", 9}, {"ChildViewShade0", 1}}, 5, 1, c},  // shade only
      {{{"ScrollPos", 0}, {"ChildViewCount", 1}, {"ChildViewShade0", 0}, {"ChildViewHeight0", 44}}, 0, 0, 44},
  };
  for (const Case& t : cases) {
    {
      KxPreferenceFile out;
      out.OpenPreferenceFile(1, KxFilePath(path.c_str()));
      for (auto& [k, v] : t.keys) out.SetPreferenceFile(k, v);
      out.ClosePreferenceFile();
    }
    StackPalette palette;
    MakeStack(palette, {{160, 70}});
    KxPreferenceFile in;
    in.OpenPreferenceFile(0, KxFilePath(path.c_str()));
    palette.ReadPreferences(&in);
    EXPECT_EQ(palette.GetScrollPos(), t.scroll) << t.keys.size() << " keys";
    palette.GetView(0)->ApplyStoredLayout();
    EXPECT_EQ(palette.GetView(0)->IsShaded(), t.storedShade) << t.keys.size() << " keys";
    EXPECT_EQ(Height(palette.GetView(0)->GetHandle()), t.height) << t.keys.size() << " keys";
  }
}

TEST_F(ChildViews, ViewsStackAtTheWidestWidthAndScrollOnlyWithinTheStack) {
  StackPalette palette;
  MakeStack(palette, {{120, 50}, {180, 70}, {150, 40}});
  HWND hwnd = palette.GetHandle();
  EXPECT_EQ(palette.GetViewsHeight(), 160);
  int y = 0;
  for (int i = 0; i < 3; ++i) {
    const RECT r = RectIn(palette.GetView(i)->GetHandle(), hwnd);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, 180);
    y = r.bottom;
  }
  // A stack shorter than the client area never scrolls.
  SetClientHeight(palette, 200);
  ::SendMessageA(hwnd, WM_MOUSEWHEEL, Wheel(-120), 0);
  ::SendMessageA(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
  ::SendMessageA(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(palette.GetScrollPos(), 0);
  // Shorter than the stack: the wheel and the scroll bar move it by their
  // steps, never past the stack's last row (maximum 159 less the page).
  SetClientHeight(palette, 100);
  const int last = 159 - 100;
  struct Step {
    UINT message;
    WPARAM wParam;
    int expected;
  };
  const Step steps[] = {
      {WM_MOUSEWHEEL, Wheel(-120), 10},  // down 10
      {WM_MOUSEWHEEL, Wheel(0), 20},                         // a zero delta scrolls down too
      {WM_VSCROLL, SB_LINEDOWN, 21},
      {WM_MOUSEWHEEL, Wheel(120), 11},  // up 10
      {WM_VSCROLL, SB_LINEUP, 10},
      {WM_VSCROLL, SB_PAGEDOWN, last},  // a page, held at the end
      {WM_VSCROLL, SB_TOP, 0},
      {WM_VSCROLL, static_cast<WPARAM>(MAKELONG(SB_THUMBTRACK, 33)), 33},
      {WM_VSCROLL, SB_BOTTOM, last},
  };
  for (const Step& s : steps) {
    ::SendMessageA(hwnd, s.message, s.wParam, 0);
    EXPECT_EQ(palette.GetScrollPos(), s.expected) << "message " << s.message << " " << s.wParam;
    // The views move with it.
    EXPECT_EQ(RectIn(palette.GetView(0)->GetHandle(), hwnd).top, -s.expected);
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(hwnd, SB_VERT, &info);
  EXPECT_EQ(info.nMax, 159);
  EXPECT_EQ(static_cast<int>(info.nPage), 100);
  EXPECT_EQ(info.nPos, last);
  // A palette grown past its stack shows it from the top again.
  SetClientHeight(palette, 170);
  EXPECT_EQ(palette.GetScrollPos(), 0);
  EXPECT_EQ(RectIn(palette.GetView(0)->GetHandle(), hwnd).top, 0);
}

TEST_F(ChildViews, ADroppedViewGoesBeforeTheViewWhoseMiddleIsBelowThePointer) {
  // Views 40 high: middles at 20, 60, 100. A drop other than on the view's
  // own place counts as a move, also when the order stays (just below itself).
  struct Case {
    int from, y;
    std::vector<int> order;
    int moved;
  };
  const std::vector<Case> cases = {
      {0, 19, {0, 1, 2}, 0},   // its own place
      {0, 45, {0, 1, 2}, 1},   // just below itself, above the middle of the next
      {0, 61, {1, 0, 2}, 1},   // below the next one's middle: after it
      {0, 119, {1, 2, 0}, 1},  // past every middle: the end
      {2, 59, {0, 2, 1}, 1},   // the upper half of a view: before it
      {2, 0, {2, 0, 1}, 1},
  };
  for (const Case& t : cases) {
    StackPalette palette;
    MakeStack(palette, {{100, 40}, {100, 40}, {100, 40}});
    const std::vector<HWND> before = Order(palette);
    const int to = palette.GetInsertIndex(t.y);
    EXPECT_EQ(palette.MoveView(t.from, to), t.moved) << "from " << t.from << " to y " << t.y;
    std::vector<HWND> expected;
    for (int k : t.order) expected.push_back(before[static_cast<size_t>(k)]);
    EXPECT_EQ(Order(palette), expected) << "from " << t.from << " to y " << t.y;
    EXPECT_EQ(palette.reorders, t.moved) << "from " << t.from << " to y " << t.y;
    // Laid out again in the new order.
    EXPECT_EQ(RectIn(palette.GetView(2)->GetHandle(), palette.GetHandle()).top, 80);
  }
}

TEST_F(ChildViews, ADragFollowsTheHeldButtonAndDropsWhereItIsReleased) {
  StackPalette palette;
  MakeStack(palette, {{100, 40}, {100, 40}, {100, 40}});
  SetClientHeight(palette, 120);
  const std::vector<HWND> before = Order(palette);
  POINT origin{0, 0};
  ::ClientToScreen(palette.GetHandle(), &origin);
  // Pressed and released without moving: nothing changes.
  ::SetCursorPos(origin.x + 50, origin.y + 5);
  ::mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ::mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  });
  palette.DragView(before[0]);
  release.join();
  EXPECT_EQ(Order(palette), before);
  EXPECT_EQ(palette.reorders, 0);
  // Dragged below the last view's middle and released there: the end.
  ::SetCursorPos(origin.x + 50, origin.y + 5);
  ::mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  std::thread drag([origin] {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    ::mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, origin.x + 50, origin.y + 110, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ::mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  });
  palette.DragView(before[0]);
  drag.join();
  EXPECT_EQ(Order(palette), (std::vector<HWND>{before[1], before[2], before[0]}));
  EXPECT_EQ(palette.reorders, 1);
  // A window that is no panel of the palette drags nothing.
  palette.DragView(palette.GetHandle());
  EXPECT_EQ(palette.reorders, 1);
}

TEST_F(ChildViews, DraggingAboveTheClientAreaScrollsTheStackToItsTop) {
  StackPalette palette;
  MakeStack(palette, {{100, 40}, {100, 40}, {100, 40}, {100, 40}});
  SetClientHeight(palette, 60);
  ::SendMessageA(palette.GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_EQ(palette.GetScrollPos(), 159 - 60);
  POINT origin{0, 0};
  ::ClientToScreen(palette.GetHandle(), &origin);
  ::SetCursorPos(origin.x + 50, origin.y - 20);
  ::mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  // 99 pixels in steps of 10 every 10 ms: the top is reached well within a second.
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ::mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  });
  palette.DragView(palette.GetView(3)->GetHandle());
  release.join();
  EXPECT_EQ(palette.GetScrollPos(), 0);
}

TEST_F(ChildViews, SizingKeepsThePalettesWidthAndItsSidesNeverSizeIt) {
  StackPalette palette;
  MakeStack(palette, {{100, 40}});
  HWND hwnd = palette.GetHandle();
  const RECT w = WindowRect(hwnd);
  const int width = w.right - w.left;
  struct Case {
    WPARAM edge;
    bool rightStays;
  };
  for (Case t : {Case{WMSZ_LEFT, true}, Case{WMSZ_TOPLEFT, true}, Case{WMSZ_BOTTOM, true},
                 Case{WMSZ_BOTTOMLEFT, true}, Case{WMSZ_RIGHT, false}, Case{WMSZ_TOP, false},
                 Case{WMSZ_TOPRIGHT, false}, Case{WMSZ_BOTTOMRIGHT, false}}) {
    RECT proposed{w.left - 30, w.top - 7, w.right + 40, w.bottom + 9};
    const RECT asked = proposed;
    ::SendMessageA(hwnd, WM_SIZING, t.edge, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.right - proposed.left, width) << "edge " << t.edge;
    EXPECT_EQ(t.rightStays ? proposed.right : proposed.left, t.rightStays ? asked.right : asked.left)
        << "edge " << t.edge;
    EXPECT_EQ(proposed.top, asked.top);
    EXPECT_EQ(proposed.bottom, asked.bottom);
  }
  // The side borders are plain borders; the bottom one sizes.
  const LRESULT left = ::SendMessageA(hwnd, WM_NCHITTEST, 0, ScreenPoint(w.left + 1, (w.top + w.bottom) / 2));
  const LRESULT right = ::SendMessageA(hwnd, WM_NCHITTEST, 0, ScreenPoint(w.right - 2, (w.top + w.bottom) / 2));
  const LRESULT bottom = ::SendMessageA(hwnd, WM_NCHITTEST, 0, ScreenPoint((w.left + w.right) / 2, w.bottom - 2));
  EXPECT_EQ(left, HTBORDER);
  EXPECT_EQ(right, HTBORDER);
  EXPECT_EQ(bottom, HTBOTTOM);
}

TEST_F(ChildViews, DestroyingThePaletteDeletesItsViews) {
  StackPalette palette;
  MakeStack(palette, {{100, 40}, {100, 30}});
  HWND view = palette.GetView(1)->GetHandle();
  ::DestroyWindow(palette.GetHandle());
  EXPECT_EQ(palette.GetViewCount(), 0);
  EXPECT_FALSE(::IsWindow(view));
}

// ---- The property palette ----

class PropertyPalette : public ChildViews {};

TEST_F(PropertyPalette, ShowsOneCaptionlessViewAndTakesItsSizeWhenShown) {
  PKWPropertyPalette palette;
  palette.Create(nullptr);
  HWND hwnd = palette.GetHandle();
  ASSERT_NE(hwnd, nullptr);
  char name[64] = "";
  ::GetClassNameA(hwnd, name, sizeof name);
  EXPECT_STREQ(name, "PKPropertyPalette");
  const DWORD style = static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE));
  EXPECT_EQ(style & ~static_cast<DWORD>(WS_VISIBLE | WS_CLIPSIBLINGS) & 0xFFFF0000u, 0x82C80000u);
  EXPECT_FALSE(palette.IsResizable());
  ASSERT_EQ(palette.GetViewCount(), 1);
  PKWPropertyView* view = palette.GetFirstView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetStyle(), PKWChildView::kStyleNoCaption);
  // Until a layer is chosen the layer page says so.
  EXPECT_EQ(palette.GetCurrentPage(), PKPropertyPalette::kPageLayer);
  EXPECT_EQ(palette.GetTargetLayer(), nullptr);
  char title[64] = "";
  ::GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_EQ(std::string(title), pkUtf8ToAnsi("图层属性"));
  HWND page = view->GetPageWindow(PKPropertyPalette::kPageLayer);
  ASSERT_NE(page, nullptr);
  char text[64] = "";
  ::GetDlgItemTextA(page, PKWPropertyErrorDlg::kMessageControl, text, sizeof text);
  EXPECT_EQ(std::string(text), pkUtf8ToAnsi("图层没被选择"));
  // Shown, the palette is its view's size with the frame and the caption around.
  palette.Show(1, 1);
  const RECT v = WindowRect(view->GetHandle()), client = ClientRect(hwnd);
  EXPECT_EQ(client.right, v.right - v.left);
  EXPECT_EQ(client.bottom, v.bottom - v.top);
  EXPECT_GE(v.right - v.left, PKWPropertyView::kMinWidth);
  // The page's bottom is the view's bottom, and it sits 2 pixels in.
  const RECT p = RectIn(page, view->GetHandle());
  EXPECT_EQ(p.left, 2);
  EXPECT_EQ(p.bottom, v.bottom - v.top);
  SIZE ideal{};
  palette.GetIdealSize(&ideal);
  const RECT w = WindowRect(hwnd);
  EXPECT_EQ(w.right - w.left, ideal.cx);
  EXPECT_EQ(w.bottom - w.top, ideal.cy);
}

TEST_F(PropertyPalette, FittingUnderAMoveLockOnlyRecordsTheSizeAndAShadedPaletteOpensToIt) {
  PKWPropertyPalette palette;
  palette.Create(nullptr);
  HWND hwnd = palette.GetHandle();
  ::SetWindowPos(hwnd, nullptr, 10, 10, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  SIZE ideal{};
  palette.FitToViews(0);
  palette.GetIdealSize(&ideal);
  ::SetWindowPos(hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  palette.LockMoveWindow();
  palette.FitToViews(1);
  EXPECT_EQ(WindowRect(hwnd).right - WindowRect(hwnd).left, 400);  // still as it was
  EXPECT_EQ(palette.UnlockMoveWindow(), 1);
  EXPECT_EQ(WindowRect(hwnd).right - WindowRect(hwnd).left, ideal.cx);
  EXPECT_EQ(WindowRect(hwnd).bottom - WindowRect(hwnd).top, ideal.cy);
  // Shaded, the palette stays at its caption and opens to its fitted size.
  palette.ToggleShade();
  const int shadedHeight = Height(hwnd);
  palette.FitToViews(1);
  EXPECT_EQ(Height(hwnd), shadedHeight);
  palette.ToggleShade();
  EXPECT_EQ(Height(hwnd), ideal.cy);
}

TEST_F(PropertyPalette, ASmoothMoveOfLessThanTenPixelsDoesNothing) {
  PKWPropertyPalette palette;
  palette.Create(nullptr);
  HWND hwnd = palette.GetHandle();
  ::SetWindowPos(hwnd, nullptr, 100, 100, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(palette.SmoothMoveWindow(109, 91, 209, 141, 0), 0);
  EXPECT_EQ(WindowRect(hwnd).left, 100);
  // A real move ends exactly at the target with the view shown again.
  EXPECT_EQ(palette.SmoothMoveWindow(237, 160, 0, 0, 1), 1);
  const RECT w = WindowRect(hwnd);
  EXPECT_EQ(w.left, 237);
  EXPECT_EQ(w.top, 160);
  EXPECT_EQ(w.right - w.left, 200);
  EXPECT_TRUE(::GetWindowLongA(palette.GetFirstView()->GetHandle(), GWL_STYLE) & WS_VISIBLE);
}

// The transform palette's animated move: the panel is hidden while the
// window moves with its moving flag set, and shown again at the end.
class WatchedTransformPalette : public PKWTransformPalette {
public:
  int watching = 0, moves = 0, panelShown = 0, notMoving = 0;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (watching && mapId == 0 && message == WM_WINDOWPOSCHANGED) {
      ++moves;
      panelShown += (::GetWindowLongA(GetFirstView()->GetHandle(), GWL_STYLE) & WS_VISIBLE) != 0;
      notMoving += m_smoothMove != 1;
    }
    return PKWTransformPalette::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }
  int MovingFlag() const { return m_smoothMove; }
};

TEST_F(PropertyPalette, TheTransformPalettesSmoothMoveHidesItsPanelMeanwhile) {
  WatchedTransformPalette palette;
  palette.Create(nullptr);
  HWND hwnd = palette.GetHandle();
  ASSERT_NE(palette.GetFirstView(), nullptr);
  ::SetWindowPos(hwnd, nullptr, 100, 100, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(palette.GetFirstView()->GetHandle(), SW_SHOW);
  struct Case {
    int x, y, w, h;
    uint32_t flags;
    int answer;
    RECT end;
  } cases[] = {
      {109, 91, 209, 141, 0, 0, {100, 100, 300, 250}},  // steps of nothing: no move at all
      {500, 500, 209, 141, 1, 1, {500, 500, 700, 650}},  // flag 1 keeps the size
      {0, 0, 300, 300, 2, 1, {500, 500, 800, 800}},      // flag 2 keeps the place
  };
  for (const Case& c : cases) {
    palette.watching = 1;
    palette.moves = palette.panelShown = palette.notMoving = 0;
    EXPECT_EQ(palette.SmoothMoveWindow(c.x, c.y, c.w, c.h, c.flags), c.answer) << c.flags;
    palette.watching = 0;
    const RECT w = WindowRect(hwnd);
    EXPECT_EQ(w.left, c.end.left) << c.flags;
    EXPECT_EQ(w.top, c.end.top) << c.flags;
    EXPECT_EQ(w.right, c.end.right) << c.flags;
    EXPECT_EQ(w.bottom, c.end.bottom) << c.flags;
    EXPECT_EQ(palette.moves, c.answer ? 11 : 0) << "ten steps and the target";
    EXPECT_EQ(palette.panelShown, 0) << "the panel is hidden while the window moves";
    EXPECT_EQ(palette.notMoving, 0);
    EXPECT_EQ(palette.MovingFlag(), 0);
    EXPECT_TRUE(::GetWindowLongA(palette.GetFirstView()->GetHandle(), GWL_STYLE) & WS_VISIBLE);
  }
}

// The free transform asks the palette's logic for the numeric page; the
// view edits no layer.
TEST_F(PropertyPalette, TheTransformPaletteFindsItsNumericPageThroughItsLogic) {
  PKWTransformPalette palette;
  PKTransformPalette& logic = palette;
  EXPECT_EQ(logic.FindTransformDlg(0), nullptr) << "no view yet";
  EXPECT_EQ(logic.FindChild(1, 0), nullptr);
  palette.Create(nullptr);
  PKWTransformView* view = palette.GetFirstView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(logic.FindTransformDlg(0), nullptr) << "no page before a transform";
  logic.OpenTransform(nullptr, nullptr);
  ASSERT_NE(view->FindTransformDlg(), nullptr);
  EXPECT_EQ(logic.FindTransformDlg(1), view->FindTransformDlg());
  EXPECT_EQ(logic.FindChild(1, 1), view->FindTransformDlg());
  EXPECT_EQ(logic.FindChild(3, 0), nullptr) << "no layer page without an import";
  EXPECT_EQ(view->GetCurrentTab(), 0);
  EXPECT_EQ(view->GetPreviousTab(), 0);
  EXPECT_EQ(view->GetTargetLayer(), nullptr);
}

}  // namespace
