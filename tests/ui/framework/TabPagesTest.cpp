/*
 * Checks how a tab control places and shows its pages, and how a combo box turns a typed font size
 * into another unit. Each test creates its control inside the fixture's host window, drives it by
 * method calls or plain messages, and reads the outcome from the real windows: rectangles, style
 * bits, pixels or text. Pages are children of the host and so siblings of the tab control, which
 * is why positions are compared in the host's client coordinates.
 */
#include <gtest/gtest.h>

#include "KxLength.h"
#include "KxWTabCtrl.h"
#include "PKWFontSizeComboBox.h"
#include "PkColourControlHost.h"
#include "win32/commctrl.h"

namespace {

struct TabPages : ::testing::Test {
  KxWTabCtrl tab;
  PKWFontSizeComboBox size;
  PkColourControlHost host{400, 300};
};

// Reads the window's own style bit. IsWindowVisible would also need every ancestor to be visible,
// so it would test the host as well.
bool Shown(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }

TEST_F(TabPages, PagesLieOverTheDisplayAreaAndOnlyTheSelectedOneShows) {
  ASSERT_TRUE(tab.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 7, "", 10, 10, 300, 200));
  HWND one = CreateWindowExA(0, "STATIC", "one", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, host.hwnd, nullptr, nullptr, nullptr);
  HWND two = CreateWindowExA(0, "STATIC", "two", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, host.hwnd, nullptr, nullptr, nullptr);
  EXPECT_EQ(tab.InsertPage(0, "One", one), 0);
  EXPECT_EQ(tab.InsertPage(1, "Two", two), 1);
  EXPECT_EQ(tab.GetPage(1), two);
  EXPECT_EQ(tab.GetPage(2), nullptr);
  // The tab control's own rectangle in the host: 10 + 300 and 10 + 200. TCM_ADJUSTRECT with FALSE
  // shrinks it to the display area in place.
  RECT area{10, 10, 310, 210};
  SendMessageA(tab.GetHandle(), TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  RECT r{};
  GetWindowRect(two, &r);
  MapWindowPoints(nullptr, host.hwnd, (POINT*)&r, 2);
  EXPECT_EQ(r.left, area.left);
  EXPECT_EQ(r.top, area.top);
  EXPECT_EQ(r.right, area.right);
  EXPECT_TRUE(Shown(one));
  EXPECT_FALSE(Shown(two));

  EXPECT_EQ(tab.SelectPage(1), 1);
  EXPECT_FALSE(Shown(one));
  EXPECT_TRUE(Shown(two));
  // An index without a page returns 0 and leaves the selection where it was.
  EXPECT_EQ(tab.SelectPage(5), 0);
  EXPECT_EQ(tab.GetCurSel(), 1);

  // The user's choice, reflected back by the owner, shows that tab's page.
  SendMessageA(tab.GetHandle(), TCM_SETCURSEL, 0, 0);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is built by hand.
  NMHDR header{tab.GetHandle(), 7, (UINT)TCN_SELCHANGE};
  SendMessageA(tab.GetHandle(), WM_NOTIFY + 0x2000, 7, (LPARAM)&header);
  EXPECT_TRUE(Shown(one));
  EXPECT_FALSE(Shown(two));
}

// A page lies above its tab control: the tab control drawn again alone (as
// when its labels change) leaves the page's controls shown, not covered by
// the tab's display area.
TEST_F(TabPages, APageStaysShownWhenTheTabControlIsDrawnAgain) {
  ASSERT_TRUE(tab.Create(host.hwnd, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 7, "", 10, 10, 300, 200));
  // A black page, made after the tab control as dialogs make their pages.
  static const bool registered = [] {
    // A class name can be registered just once per process, so the static keeps the first result.
    WNDCLASSEXA wc{sizeof wc};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PkBlackTabPage";
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    return RegisterClassExA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND page = CreateWindowExA(0, "PkBlackTabPage", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, host.hwnd, nullptr, nullptr,
                              nullptr);
  ASSERT_EQ(tab.InsertPage(0, "One", page), 0);
  PkColourControlHost::Paint(host.hwnd);
  RedrawWindow(host.hwnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The page must be black beforehand, or the last check could not tell who painted over it.
  ASSERT_EQ(PkColourControlHost::Pixel(page, 2, 2), RGB(0, 0, 0));
  PkColourControlHost::Paint(tab.GetHandle());
  EXPECT_EQ(PkColourControlHost::Pixel(page, 2, 2), RGB(0, 0, 0)) << "the tab control painted over its page";
}

TEST_F(TabPages, FontSizeInTheBoxUnitAndBackInPoints) {
  ASSERT_TRUE(size.Create(host.hwnd, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0, 8, "", 10, 10, 80, 200));
  size.SetUnit(KxLength::kUnitPoint);
  size.SetSize(12, KxLength::kUnitPoint);
  char text[32] = "";
  GetWindowTextA(size.GetHandle(), text, sizeof text);
  EXPECT_STREQ(text, "12 point");
  struct Case {
    const char* typed;
    double points;
    int inRange;
  };
  // Sizes outside 3 to 300 points come back as the nearer limit, with 0 as the result.
  const Case cases[] = {{"9 point", 9, 1}, {"500", 300, 0}, {"1", 3, 0}, {"abc", 9, 0}};
  for (const Case& c : cases) {
    SetWindowTextA(size.GetHandle(), c.typed);
    double out = 0;
    EXPECT_EQ(size.GetSize(&out, KxLength::kUnitPoint, 0), c.inRange) << c.typed;
    EXPECT_DOUBLE_EQ(out, c.points) << c.typed;
  }
  // Q: a quarter millimetre; 10 points are 14.11 Q.
  size.SetUnit(KxLength::kUnitQ);
  SetWindowTextA(size.GetHandle(), "14.111");
  double points = 0;
  EXPECT_EQ(size.GetSize(&points, KxLength::kUnitPoint, 0), 1);
  // 14.111 / 4 = 3.52775 mm, and x 72 / 25.4 gives 9.9999 points, hence the tolerance.
  EXPECT_NEAR(points, 10, 0.01);
}

}  // namespace
