/*
 * Checks owner-drawn flat buttons together with the image items they draw, the sliders they open
 * and the lists that choose among several items. Painting is tested by drawing straight into
 * memory canvases and comparing pixels with the system colours. Behaviour is tested through a host
 * window that records the commands and hint messages the buttons send. Messages sent directly are
 * handled before the call returns; injected mouse input and closing popups need the message queue
 * pumped, so those tests wait with a time limit. Make() has to create the fixture's button before
 * a test paints or clicks it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "ButtonBitmaps.h"
#include "ButtonTestHost.h"
#include "KxWButtonPopupList.h"
#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PkGdiCanvas.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);

COLORREF Sys(int index) { return GetSysColor(index); }

// ---- Image items -------------------------------------------------------------------------

TEST(ImageItem, TwoStateStripGivesHalfWidthItems) {
  HBITMAP strip = MakeBitmap(32, 16, [](int x, int) { return x < 16 ? kRed : kGreen; });
  KxWFBResource item;
  // The fourth argument marks the strip as two-state, so the 32 columns give a 16-pixel item; with
  // 0 below, the same bitmap counts as one 32-pixel image.
  item.SetBitmap(strip, 0, 0, 1, kMagenta);
  EXPECT_EQ(item.m_nWidth, 16);
  EXPECT_EQ(item.m_nHeight, 16);
  EXPECT_EQ(item.m_nBitDepth, 32);
  item.SetBitmap(strip, 0, 0, 0, kMagenta);
  EXPECT_EQ(item.m_nWidth, 32);
  // A part is taken at the width asked for, columns 14 to 17, so the join between red and green
  // falls between its columns 1 and 2.
  item.SetBitmapPart(strip, 14, 0, 4, 8, kMagenta);
  EXPECT_EQ(item.m_nWidth, 4);
  EXPECT_EQ(item.m_bTwoState, 0);
  GdiCanvas part(4, 8);
  CopyToCanvas(item.m_hImage, part);
  EXPECT_EQ(part.at(1, 0), kRed);  // x 15 of the strip
  EXPECT_EQ(part.at(2, 7), kGreen);  // x 16
  DeleteObject(strip);
}

TEST(ImageItem, DisabledImageRampsFromShadowToFaceAndKeepsTransparency) {
  HBITMAP source = MakeBitmap(3, 1, [](int x, int) {
    return x == 0 ? RGB(255, 255, 255) : x == 1 ? RGB(0, 0, 0) : kMagenta;
  });
  KxWFBResource item;
  item.SetBitmap(source, 0, 0, 0, kMagenta);
  // Deleted before the disabled image is made, which therefore has to come from the item's own
  // copy.
  DeleteObject(source);
  HBITMAP disabled = item.MakeDisabledImage();
  ASSERT_TRUE(disabled);
  // The item keeps the handle it returns, so the caller must not delete it.
  EXPECT_EQ(item.m_hDisabledImage, disabled);
  GdiCanvas out(3, 1);
  CopyToCanvas(disabled, out);
  // Brightness picks the place on the ramp: white gives the face colour and black the shadow. The
  // transparent colour is passed through so that it can still be masked out.
  EXPECT_EQ(out.at(0, 0), Sys(COLOR_BTNFACE));
  EXPECT_EQ(out.at(1, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(out.at(2, 0), kMagenta);
}

TEST(ImageItem, CopiesOwnTheirBitmaps) {
  HBITMAP source = MakeBitmap(4, 4, [](int, int) { return kRed; });
  KxWFBResource item;
  item.SetBitmap(source, 0, 0, 0, kMagenta);
  item.m_strCaption = "caption";
  DeleteObject(source);
  {
    KxWFBResource copy(item);
    EXPECT_NE(copy.m_hImage, item.m_hImage);
    EXPECT_STREQ(copy.m_strCaption, "caption");
    // Clearing frees only the copy's bitmap; had the handle been shared, item would lose its image
    // too.
    copy.Clear();
    EXPECT_FALSE(copy.m_hImage);
  }
  GdiCanvas out(4, 4);
  CopyToCanvas(item.m_hImage, out);  // still drawable after the copy went
  EXPECT_EQ(out.at(2, 2), kRed);
  KxWFBResource assigned;
  assigned = item;
  EXPECT_NE(assigned.m_hImage, item.m_hImage);
  EXPECT_EQ(assigned.m_nWidth, 4);
}

// ---- Flat buttons ------------------------------------------------------------------------

struct FlatButtonFixture : ::testing::Test {
  ButtonTestHost host;
  KxWFlatButton button;
  static constexpr int W = 40, H = 30;

  void SetUp() override { ASSERT_TRUE(host.Open()); }
  void Make(uint32_t flags) {
    button.SetStyle(flags, 0);
    ASSERT_TRUE(button.Create(host, WS_CHILD | WS_VISIBLE, 0, 5, "", 10, 10, W, H));
  }
  // Puts the pointer over the button (or away from it) as a move does.
  void Hover(bool over) {
    POINT p = over ? ScreenPointOf(button, W / 2, H / 2) : POINT{5, 5};
    SetCursorPos(p.x, p.y);
    // The message is sent as well as the cursor moved, so the button has changed its hot state by
    // the time Hover() returns.
    if (over) SendMessageA(button, WM_MOUSEMOVE, 0, ClientPoint(W / 2, H / 2));
    else SendMessageA(button, WM_MOUSELEAVE, 0, 0);
  }
  // Pressed and disabled are passed in, so no real press is needed, but hot and checked come from
  // the button's own state; call Hover() and SetCheck() first.
  void PaintInto(GdiCanvas& c, int pressed = 0, int disabled = 0) {
    RECT r{0, 0, W, H};
    button.Paint(c.dc, &r, pressed, disabled, 0);
  }
  void Click() {
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, ClientPoint(5, 5));
  }
};

TEST_F(FlatButtonFixture, StyleAlwaysPlacesTheImage) {
  // With no placement given, the constructor and SetStyle() add 0x10000000; a placement already
  // present is left alone.
  EXPECT_EQ(KxWFlatButton(0).GetStyle(), 0x10000000u);
  EXPECT_EQ(KxWFlatButton(0x20000000).GetStyle(), 0x20000000u);
  button.SetStyle(0, 0);
  EXPECT_EQ(button.GetStyle(), 0x10000000u);
  Make(KxWFlatButton::kSeeThrough);
  GdiCanvas c(W, H);
  PaintInto(c);
  EXPECT_TRUE(button.m_hBackgroundDC);  // captured on the first paint
  button.ModifyStyle(KxWFlatButton::kSeeThrough, 0, 0);
  EXPECT_FALSE(button.m_hBackgroundDC);
  button.SetPopup(nullptr);
  EXPECT_EQ(button.GetStyle() & 0x1000004u, 0x1000004u);
}

TEST_F(FlatButtonFixture, AttachingMakesAnOwnerDrawnButtonWithItsTooltip) {
  Make(0);
  EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  ASSERT_TRUE(button.GetToolTipWindow());
  EXPECT_EQ(SendMessageA(button.GetToolTipWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
  // Only the message is sent, so the button's own window is still there; the tooltip has to go
  // with the message itself.
  SendMessageA(button, WM_DESTROY, 0, 0);
  EXPECT_FALSE(IsWindow(button.GetToolTipWindow()));
}

TEST_F(FlatButtonFixture, EdgesShowOnlyWhenHotPressedOrChecked) {
  Make(0);
  COLORREF face = Sys(COLOR_BTNFACE);
  GdiCanvas normal(W, H), hot(W, H), pressed(W, H);
  Hover(false);
  PaintInto(normal);
  EXPECT_EQ(normal.count(face), W * H);  // flat: nothing but the face
  Hover(true);
  PaintInto(hot);
  // Painted while still hot, so the pressed edge has to win over the raised one.
  PaintInto(pressed, 1);
  EXPECT_NE(hot.at(0, 0), face);
  EXPECT_NE(pressed.at(0, 0), face);
  EXPECT_NE(hot.at(0, 0), pressed.at(0, 0));  // raised and sunken differ
  EXPECT_EQ(hot.at(W / 2, H / 2), face);
}

TEST_F(FlatButtonFixture, CheckedButtonShowsTheDitherAndASunkenEdge) {
  Make(KxWFlatButton::kCheck);
  Hover(false);
  button.SetCheck(1, 0);
  GdiCanvas c(W, H);
  PaintInto(c);
  COLORREF face = Sys(COLOR_BTNFACE), light = Sys(COLOR_BTNHIGHLIGHT);
  // Colours must alternate along the row and between rows 10 and 11; comparing neighbours leaves
  // open which of the two comes first.
  for (int x = 5; x < 9; ++x) {
    EXPECT_TRUE(c.at(x, 10) == face || c.at(x, 10) == light);
    EXPECT_NE(c.at(x, 10), c.at(x + 1, 10));  // a checkerboard
    EXPECT_NE(c.at(x, 10), c.at(x, 11));
  }
  EXPECT_NE(c.at(0, 0), face);
  EXPECT_NE(c.at(0, 0), light);
  // Hot, the checked button is filled plainly again.
  Hover(true);
  GdiCanvas hot(W, H);
  PaintInto(hot);
  EXPECT_EQ(hot.at(6, 10), hot.at(7, 10));
}

TEST_F(FlatButtonFixture, ImageDrawsItsHalvesAndNeverTheTransparentColour) {
  // Left half red (hot half green), a magenta border that must never show.
  HBITMAP strip = MakeBitmap(32, 16, [](int x, int y) {
    if (y == 0 || x % 16 == 0) return kMagenta;
    return x < 16 ? kRed : kGreen;
  });
  Make(0);
  ASSERT_EQ(button.SetBitmap(strip, -1, 0, 0, 1, kMagenta), 1);
  DeleteObject(strip);
  // The 16-pixel item is centred at (12, 7) in the 40 by 30 button; 8 further in gives (20, 15),
  // well clear of the magenta row and column.
  int cx = (W - 16) / 2 + 8, cy = (H - 16) / 2 + 8;
  GdiCanvas normal(W, H), hot(W, H), disabled(W, H);
  Hover(false);
  PaintInto(normal);
  EXPECT_EQ(normal.at(cx, cy), kRed);
  EXPECT_EQ(normal.count(kGreen), 0);
  Hover(true);
  PaintInto(hot);
  EXPECT_EQ(hot.at(cx, cy), kGreen);
  PaintInto(disabled, 0, 1);
  EXPECT_EQ(disabled.count(kRed) + disabled.count(kGreen), 0);
  for (GdiCanvas* c : {&normal, &hot, &disabled}) EXPECT_EQ(c->count(kMagenta), 0);
  // Pressed moves the image one pixel right and down.
  GdiCanvas pressed(W, H);
  // The image's left edge moves from 12 to 13, so its magenta column lies at 13 and green starts
  // at 14; unmoved, 13 would already be green.
  PaintInto(pressed, 1);
  EXPECT_EQ(pressed.at((W - 16) / 2 + 1, cy), Sys(COLOR_BTNFACE));  // its magenta column
  EXPECT_EQ(pressed.at((W - 16) / 2 + 2, cy), kGreen);
}

TEST_F(FlatButtonFixture, DisabledImageShowsTheShadowRamp) {
  HBITMAP black = MakeBitmap(16, 16, [](int, int) { return RGB(0, 0, 0); });
  Make(0);
  button.SetBitmap(black, -1, 0, 0, 0, kMagenta);
  DeleteObject(black);
  GdiCanvas c(W, H);
  Hover(false);
  PaintInto(c, 0, 1);
  EXPECT_EQ(c.at(W / 2, H / 2), Sys(COLOR_BTNSHADOW));
  // A colour change drops the ramp so that it follows the new colours.
  SendMessageA(button, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_FALSE(button.GetItem(0)->resource->m_hDisabledImage);
}

TEST_F(FlatButtonFixture, FacesOfColourArrowFramedAndItemListButtons) {
  COLORREF face = Sys(COLOR_BTNFACE);
  Hover(false);
  Make(KxWFlatButton::kColor);
  button.SetColor(RGB(10, 200, 30), 0);
  GdiCanvas swatch(W, H);
  PaintInto(swatch);
  EXPECT_EQ(swatch.at(W / 2, H / 2), RGB(10, 200, 30));
  // (2, 2) is still face and (3, 3) already the border, so the swatch starts three pixels in.
  EXPECT_EQ(swatch.at(3, 3), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(swatch.at(2, 2), face);

  button.SetStyle(KxWFlatButton::kArrowFace | KxWFlatButton::kFramed, 0);
  GdiCanvas arrow(W, H);
  PaintInto(arrow);
  EXPECT_EQ(arrow.at(W / 2 - 1, H / 2), RGB(0, 0, 0));
  EXPECT_EQ(arrow.at(0, 0), button.m_crFrame);

  button.SetStyle(KxWFlatButton::kItemList, 0);
  // -1 appends an item. The corner arrow shows only from the second one on, since a single item
  // leaves nothing to choose.
  button.SetItemText("one", -1);
  GdiCanvas single(W, H);
  PaintInto(single);
  EXPECT_EQ(single.at(W - 3, H - 3), face);  // one item: no corner arrow
  button.SetItemText("two", -1);
  GdiCanvas several(W, H);
  PaintInto(several);
  EXPECT_EQ(several.at(W - 3, H - 3), RGB(0, 0, 0));
}

TEST_F(FlatButtonFixture, CaptionFollowsItsAlignment) {
  // Finds the first and last column with a pixel that is not face. A blank canvas gives (w, -1),
  // which the check of l.second >= 0 catches before the comparisons.
  auto inkColumns = [](const GdiCanvas& c, COLORREF face) {
    int first = c.w, last = -1;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        if (c.at(x, y) != face) first = std::min(first, x), last = std::max(last, x);
    return std::pair<int, int>(first, last);
  };
  Make(KxWFlatButton::kCaptionLeft);
  SetWindowTextA(button, "Ab");  // no items: the window text is the caption
  Hover(false);
  COLORREF face = Sys(COLOR_BTNFACE);
  GdiCanvas left(W, H), right(W, H), centred(W, H);
  PaintInto(left);
  button.SetStyle(KxWFlatButton::kCaptionRight, 0);
  PaintInto(right);
  button.SetStyle(0, 0);
  PaintInto(centred);
  auto l = inkColumns(left, face), r = inkColumns(right, face), c = inkColumns(centred, face);
  ASSERT_GE(l.second, 0);
  EXPECT_LE(l.first, 4);
  EXPECT_GE(r.second, W - 5);
  EXPECT_GT(c.first, l.first);
  EXPECT_LT(c.second, r.second);
}

// Counts into a static: the button frees its owned items after the test body.
struct Counted : KxWFBResource {
  static inline int deaths = 0;
  explicit Counted(int*) {}
  // Runs also when the button deletes through the base pointer, since the base destructor is
  // virtual.
  ~Counted() override { ++deaths; }
};

TEST_F(FlatButtonFixture, ItemsAppendOrReplaceAndFreeWhatTheyOwn) {
  Counted::deaths = 0;
  int& deaths = Counted::deaths;
  Make(0);
  auto* shared = new Counted(&deaths);
  EXPECT_EQ(button.InsertImage(new Counted(&deaths), -1, nullptr, 1, 1), 1);
  // The last argument tells whether the button owns the resource: 1 frees it on replacement, 0
  // leaves that to the caller, here the delete at the end.
  EXPECT_EQ(button.InsertImagePart(shared, 0, 0, 8, 8, 7, nullptr, 1, 0), 1);  // 7: beyond, appends
  EXPECT_EQ(button.GetItemCount(), 2);
  EXPECT_EQ(button.InsertImage(new Counted(&deaths), 0, host, 1, 1), 1);  // replaces the owned one
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(button.GetHintWindow(), host.GetHandle());
  EXPECT_EQ(button.GetItemCount(), 2);
  // Index 5 lies beyond the two items, so the text is appended as item 2, which the next call then
  // renames in place.
  EXPECT_EQ(button.SetItemText("third", 5), 1);
  EXPECT_EQ(button.GetItemCount(), 3);
  EXPECT_EQ(button.SetItemText("renamed", 2), 1);
  EXPECT_STREQ(button.GetItem(2)->resource->m_strCaption, "renamed");
  button.InsertImage(nullptr, 1, nullptr, 1, 0);  // the shared strip is not deleted
  EXPECT_EQ(deaths, 1);
  delete shared;
  EXPECT_EQ(deaths, 2);
}

TEST_F(FlatButtonFixture, TooltipAndStatusTextsComeFromTheHint) {
  Make(KxWFlatButton::kColor);
  button.SetColor(RGB(1, 2, 3), 0);
  // The text before the line feed goes to the status line, the text after it to the tooltip.
  button.SetItemHint("Status line\nTip", -1, host, 1);
  HWND tip = button.GetToolTipWindow();
  // Asks for the text as a tooltip control would and copies it to a string, so that each check
  // compares its own answer; a null text counts as empty.
  auto needText = [&] {
    static NMTTDISPINFOA di;
    di = NMTTDISPINFOA{};
    di.hdr = {tip, KxWFlatButton::kToolId, TTN_NEEDTEXT};
    SendMessageA(button, WM_NOTIFY, KxWFlatButton::kToolId, (LPARAM)&di);
    return std::string(di.lpszText ? di.lpszText : "");
  };
  EXPECT_EQ(needText(), "Tip R:1 G:2 B:3");
  button.SetStyle(0, 0);
  EXPECT_EQ(needText(), "Tip");
  // 100 double-byte characters are cut to 39 whole ones (78 bytes).
  std::string longHint(200, '\xb0');
  button.SetItemHint(longHint.c_str(), 0, host, 1);
  // 78 is the largest even length that fits 80 bytes with a terminator; 79 would split a
  // double-byte character.
  EXPECT_EQ(needText().size(), 78u);

  button.SetItemHint("Status line\nTip", 0, host, 1);
  NMHDR show{tip, KxWFlatButton::kToolId, TTN_SHOW}, pop{tip, KxWFlatButton::kToolId, TTN_POP};
  SendMessageA(button, WM_NOTIFY, 0, (LPARAM)&show);
  SendMessageA(button, WM_NOTIFY, 0, (LPARAM)&pop);
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0].message, 2025u);
  EXPECT_EQ(host.events[0].text, "Status line");
  EXPECT_EQ(host.events[1].message, 2024u);
  EXPECT_EQ((HWND)host.events[1].wParam, button.GetHandle());
  // Without a line feed there is no status text to send.
  button.SetItemHint("Only a tip", 0, host, 1);
  SendMessageA(button, WM_NOTIFY, 0, (LPARAM)&show);
  EXPECT_EQ(host.events.size(), 2u);
}

TEST_F(FlatButtonFixture, CheckButtonToggles) {
  Make(KxWFlatButton::kCheck);
  Click();
  EXPECT_EQ(button.GetCheck(), 1);
  EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), 1);
  // 2 is ignored and leaves the check at 1. Setting the check by message reports nothing to the
  // host, so the single BN_CLICKED is from Click().
  SendMessageA(button, BM_SETCHECK, 2, 0);  // only 0 and 1 are states
  EXPECT_EQ(button.GetCheck(), 1);
  SendMessageA(button, BM_SETCHECK, 0, 0);
  EXPECT_EQ(button.GetCheck(), 0);
  EXPECT_EQ(host.Codes(button), (std::vector<int>{BN_CLICKED}));
}

TEST_F(FlatButtonFixture, DoubleClickIsReportedBeforeItsClick) {
  Make(0);
  SendMessageA(button, WM_LBUTTONDBLCLK, MK_LBUTTON, ClientPoint(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, ClientPoint(5, 5));
  EXPECT_EQ(host.Codes(button), (std::vector<int>{BN_DOUBLECLICKED, BN_CLICKED}));
}

TEST_F(FlatButtonFixture, AutoRepeatClicksWhileHeldThenReportsTheRelease) {
  Make(KxWFlatButton::kAutoRepeat);
  using clock = std::chrono::steady_clock;
  POINT at = ScreenPointOf(button, 5, 5);
  const auto pressed = clock::now();
  InjectMouse(MOUSEEVENTF_LEFTDOWN, at);
  // Held for a second at least and until two repeats came (however slow the
  // machine), noting when each click arrived: a load can only make them
  // later and fewer, never sooner or more.
  std::vector<clock::time_point> arrived;
  ASSERT_TRUE(PumpUntil(
      [&] {
        while (arrived.size() < host.Codes(button).size()) arrived.push_back(clock::now());
        // Three clicks are the press and two repeats. The clicks are timed when seen, never
        // earlier than they came, which keeps the lower bound on the first repeat valid.
        return arrived.size() >= 3 && clock::now() - pressed >= std::chrono::milliseconds(1000);
      },
      20000));
  InjectMouse(MOUSEEVENTF_LEFTUP, at);
  // Taken after the release is injected, so it covers the whole hold and the upper bound on
  // repeats is not too tight.
  const auto held = clock::now() - pressed;
  ASSERT_TRUE(PumpUntil(
      [&] {
        auto codes = host.Codes(button);
        return !codes.empty() && codes.back() == KxWFlatButton::kRepeatReleased;
      },
      20000));
  // Gives a stray late repeat time to arrive, so that it would show as a last code other than the
  // release.
  PumpFor(20);
  std::vector<int> codes = host.Codes(button);
  ASSERT_GE(codes.size(), 4u);  // the press, two repeats at least, the release
  for (size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], BN_CLICKED);
  EXPECT_EQ(codes.back(), KxWFlatButton::kRepeatReleased);
  // The first repeat waits for the hold, the next ones come at the repeat step
  // at most: a slow machine only makes them fewer (the last one may be under
  // way as the button comes up).
  EXPECT_GE(arrived[1] - pressed, std::chrono::milliseconds(500));
  const long repeats = long(codes.size()) - 2;
  // Held for 1000 ms, repeats fall at 500, 600 and so on to 1000, six in all; (1000 - 500) / 100 +
  // 2 = 7 adds room for one under way.
  EXPECT_LE(repeats, (held - std::chrono::milliseconds(500)) / std::chrono::milliseconds(100) + 2);
}

struct PopupCase {
  const char* name;
  uint32_t extra;
  int holdMs;  // -1: held until the popup opens
  int byHold;
};

class FlatButtonPopup : public FlatButtonFixture, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(FlatButtonPopup, OpensByClickOrByHold) {
  const PopupCase& c = GetParam();
  KxWPopupSlider slider;
  slider.SetRange(100, 0, 50);
  Make(c.extra);
  button.SetPopup(&slider);
  POINT at = ScreenPointOf(button, 5, 5);
  InjectMouse(MOUSEEVENTF_LEFTDOWN, at);
  std::thread release;
  if (c.holdMs >= 0) {
    // The release comes from another thread because this one is busy pumping and may be waiting
    // inside the press.
    release = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
      InjectMouse(MOUSEEVENTF_LEFTUP, at);
    });
  }
  auto start = std::chrono::steady_clock::now();
  bool opened = PumpUntil([&] { return slider.GetHandle() && IsWindow(slider.GetHandle()); }, 3000);
  auto took = std::chrono::steady_clock::now() - start;
  // Joined before the ASSERT: leaving the test with a std::thread still joinable would end the
  // process.
  if (release.joinable()) release.join();
  ASSERT_TRUE(opened);
  EXPECT_EQ(slider.IsOpenedByHold(), c.byHold);
  // A popup opened by holding waits the hold out first.
  if (c.byHold && !(c.extra & KxWFlatButton::kOpenAtOnce)) { EXPECT_GE(took, std::chrono::milliseconds(500)); }
  if (c.holdMs < 0) {
    InjectMouse(MOUSEEVENTF_LEFTUP, at);  // a slider opened by holding closes on release
    // Also keeps the slider alive until its window is gone.
    EXPECT_TRUE(PumpUntil([&] { return !slider.GetHandle(); }));
  }
}

// The case names become part of the test names, so each must be unique and use letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Popup, FlatButtonPopup,
                         ::testing::Values(PopupCase{"released", 0, 80, 0}, PopupCase{"held", 0, -1, 1},
                                           PopupCase{"atOnce", KxWFlatButton::kOpenAtOnce, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// An open-at-once popup opens within the press itself, as a hold would open
// it, without waiting to see whether the button stays down; a plain popup
// button released at once leaves the opening to the click.
TEST_F(FlatButtonFixture, AnOpenAtOncePopupOpensWithinThePress) {
  for (uint32_t extra : {uint32_t(0), uint32_t(KxWFlatButton::kOpenAtOnce)}) {
    SCOPED_TRACE(extra);
    KxWPopupSlider slider;
    slider.SetRange(100, 0, 50);
    // Declared after the slider it points to, so it is destroyed first.
    KxWFlatButton popup;
    popup.SetStyle(KxWFlatButton::kPopup | extra, 0);
    ASSERT_TRUE(popup.Create(host, WS_CHILD | WS_VISIBLE, 0, 6, "", 10, 40, W, H));
    popup.SetPopup(&slider);
    SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(5, 5));  // the button is not held down
    const bool open = slider.GetHandle() && IsWindow(slider.GetHandle());
    EXPECT_EQ(open, extra != 0);
    if (open) { EXPECT_EQ(slider.IsOpenedByHold(), 1); }
    SendMessageA(popup, WM_LBUTTONUP, 0, ClientPoint(5, 5));
    PumpFor(10);
  }
}

TEST_F(FlatButtonFixture, ItemListChoosesTheClickedItem) {
  Make(KxWFlatButton::kItemList);
  for (const char* hint : {"first\nOne", "second\nTwo", "third\nThree"}) button.SetItemHint(hint, -1, host, 1);
  // Filled while the notice is being handled, which shows that the current item changes before the
  // host is told.
  int currentAtNotice = -1;
  host.onCommand = [&](const HostEvent& e) {
    if (HIWORD(e.wParam) == KxWFlatButton::kItemChosen) currentAtNotice = button.GetCurrentItem();
  };
  SendMessageA(button, WM_RBUTTONDOWN, MK_RBUTTON, ClientPoint(5, 5));
  KxWButtonPopupList* list = button.GetItemListPopup();
  ASSERT_TRUE(list && list->GetHandle());
  ASSERT_EQ(list->GetChildCount(), 3);
  EXPECT_EQ(list->GetChild(0)->GetCheck(), 1);
  EXPECT_EQ(list->GetChild(1)->GetCheck(), 0);
  EXPECT_STREQ(list->GetChild(2)->GetItem(0)->resource->m_strCaption, "Three");  // hint texts as captions
  // The current item's button lies exactly over the owner.
  RECT owner, first;
  GetWindowRect(button, &owner);
  GetWindowRect(list->GetChild(0)->GetHandle(), &first);
  EXPECT_EQ(first.left, owner.left);
  EXPECT_EQ(first.top, owner.top);

  HWND third = list->GetChild(2)->GetHandle();
  SendMessageA(third, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(3, 3));
  SendMessageA(third, WM_LBUTTONUP, 0, ClientPoint(3, 3));
  EXPECT_EQ(currentAtNotice, 2);
  EXPECT_EQ(host.Codes(button).back(), KxWFlatButton::kItemChosen);
  // Closing completes once messages are pumped; the list object itself stays, with a null handle
  // and no children.
  EXPECT_TRUE(PumpUntil([&] { return !list->GetHandle(); }));
  EXPECT_EQ(list->GetChildCount(), 0);
}

TEST_F(FlatButtonFixture, ItemListInARowClosesWhenTheFocusLeaves) {
  Make(KxWFlatButton::kItemList);
  for (const char* text : {"a", "b", "c"}) button.SetItemText(text, -1);
  button.SetCurrentItem(1, 0);
  // Installed before ShowItemList() so that the list opens as a row.
  button.m_pItemList = new KxWButtonPopupList;
  button.m_pItemList->m_dwListFlags = KxWButtonPopupList::kRow;
  button.ShowItemList();
  KxWButtonPopupList* list = button.GetItemListPopup();
  ASSERT_TRUE(list->GetHandle());
  RECT owner, a, b;
  GetWindowRect(button, &owner);
  GetWindowRect(list->GetChild(0)->GetHandle(), &a);
  GetWindowRect(list->GetChild(1)->GetHandle(), &b);
  EXPECT_EQ(b.left, owner.left);  // the current item lies over the owner
  EXPECT_EQ(b.top, owner.top);
  // 40 + 2 = 42, so item 0 lies 42 pixels left of the owner.
  EXPECT_EQ(b.left - a.left, W + 2);  // side by side, 2 pixels apart
  EXPECT_EQ(a.top, b.top);
  SetFocus(list->GetChild(2)->GetHandle());
  // Lets pending focus handling run; without it the next check could pass before a close had its
  // chance.
  PumpPending();
  EXPECT_TRUE(list->GetHandle());  // its own buttons keep it open
  SetFocus(host);
  EXPECT_TRUE(PumpUntil([&] { return !list->GetHandle(); }));
  EXPECT_EQ(button.GetCurrentItem(), 1);
}

TEST_F(FlatButtonFixture, ItemListWithOneItemIgnoresRightClicks) {
  Make(KxWFlatButton::kItemList);
  button.SetItemText("only", -1);
  SendMessageA(button, WM_RBUTTONDOWN, MK_RBUTTON, ClientPoint(5, 5));
  EXPECT_FALSE(button.GetItemListPopup());
}

}  // namespace
