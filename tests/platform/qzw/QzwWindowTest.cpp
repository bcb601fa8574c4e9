// Window services of the utility library over the headless window system.
#include <gtest/gtest.h>

#include "qzw/qzwWindow.h"
#include "win32/user.h"

namespace {

// Leaves every message to the default handling, so the window adds no behaviour of its own to what
// the tests see.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Gives each test its own visible window with nothing waiting to be painted.
class QzwWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "QzwPlainWindow";
    // Runs before each test, so the class may already exist. The result is not checked because the
    // window creation that follows fails if there is no such class.
    RegisterClassExA(&wc);
    // A popup without a border, so the client area is the full 100 x 80 that the tests expect.
    window = CreateWindowExA(0, "QzwPlainWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, 0, 0, 0, 0);
    ASSERT_NE(window, nullptr);
    // Clears the update region left by showing the window; otherwise the first rectangle read in a
    // test could cover more than the test invalidated.
    ValidateRect(window, nullptr);
  }
  void TearDown() override { DestroyWindow(window); }
  HWND window = nullptr;
};

TEST_F(QzwWindowTest, InvalidateAndValidateTheUpdateRegion) {
  RECT part{10, 20, 30, 40};
  EXPECT_TRUE(qzInvalidateRect(window, &part));
  RECT r{};
  ASSERT_TRUE(GetUpdateRect(window, &r, FALSE));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 40);
  EXPECT_TRUE(qzValidateRect(window, &part));
  EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));

  EXPECT_TRUE(qzInvalidateRect(window, nullptr));  // null: the whole client area
  ASSERT_TRUE(GetUpdateRect(window, &r, FALSE));
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 80);
  EXPECT_TRUE(qzValidateRect(window, nullptr));
  EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));

  // Win32's own InvalidateRect takes a null window to mean every window; here both calls refuse
  // it.
  EXPECT_FALSE(qzInvalidateRect(nullptr, nullptr));
  EXPECT_FALSE(qzValidateRect(nullptr, nullptr));
}

TEST_F(QzwWindowTest, PortRectIsTheClientRectangle) {
  RECT r{1, 2, 3, 4};
  qzPortRect(window, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 80);
  HWND gone = CreateWindowExA(0, "QzwPlainWindow", "", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, 0);
  DestroyWindow(gone);
  for (HWND bad : {HWND(nullptr), gone}) {
    // Refilled before each call, so the zeros checked below must have been written for that
    // window.
    r = RECT{1, 2, 3, 4};
    qzPortRect(bad, &r);
    EXPECT_EQ(r.right - r.left + r.bottom - r.top, 0);
    EXPECT_EQ(r.left, 0);
  }
  // A null rectangle has nothing to check afterwards; the call only has to return.
  qzPortRect(window, nullptr);
}

TEST_F(QzwWindowTest, CursorPositionIsInScreenCoordinates) {
  ASSERT_TRUE(SetCursorPos(123, 45));
  POINT p{-1, -1};
  EXPECT_TRUE(qzGetCursorPos(window, &p));
  EXPECT_EQ(p.x, 123);
  EXPECT_EQ(p.y, 45);
  EXPECT_FALSE(qzGetCursorPos(window, nullptr));
}

TEST(QzwMenuTest, LoadMenuFillsTheHandleInEveryCase) {
  // A non-null start value shows that the handle is written in both cases: with the menu on
  // success, with null on failure.
  HMENU menu = reinterpret_cast<HMENU>(1);
  EXPECT_TRUE(qzLoadMenu(nullptr, 269, &menu));  // the test program's own menu table
  ASSERT_NE(menu, nullptr);
  EXPECT_GT(GetMenuItemCount(menu), 0);
  DestroyMenu(menu);

  menu = reinterpret_cast<HMENU>(1);
  EXPECT_FALSE(qzLoadMenu(nullptr, 4242, &menu));
  EXPECT_EQ(menu, nullptr);
}

TEST(QzwMonitorTest, MonitorAndWorkRectanglesByIndex) {
  // Two screens side by side, each with a work area smaller than the screen: 40 rows less at the
  // bottom of the first, 30 less at the top of the second.
  PkMonitorSpec two[2] = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                          {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}}};
  pkSetMonitors(two, 2);
  EXPECT_EQ(qzwGetMonitorCount(), 2);
  QZWMONITORINFO info{};
  ASSERT_TRUE(qzwGetMonitorInfo(1, &info));
  EXPECT_EQ(info.monitor.left, 1920);
  EXPECT_EQ(info.monitor.top, 0);
  EXPECT_EQ(info.work.top, 30);
  EXPECT_EQ(info.work.right, 3200);
  ASSERT_TRUE(qzwGetMonitorInfo(0, &info));
  EXPECT_EQ(info.work.bottom, 1040);
  // The indexes just outside the valid 0 and 1. The 7 set before each call shows that a failed
  // query still clears the result.
  for (int bad : {-1, 2}) {
    info.monitor.left = 7;
    EXPECT_FALSE(qzwGetMonitorInfo(bad, &info));
    EXPECT_EQ(info.monitor.left, 0);  // cleared
  }
  pkSetMonitors(nullptr, 0);  // back to the default screen
  EXPECT_EQ(qzwGetMonitorCount(), 1);
}

}  // namespace
