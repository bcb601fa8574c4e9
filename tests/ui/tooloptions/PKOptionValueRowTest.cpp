// The option views' value row: the popup button it makes sits square against
// the edit's right edge and goes with the row while the view still stands; a
// button of the view's template stays the dialog's; the edit, slider and
// button enable together.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "PKOptionViewControls.h"
#include "win32/user.h"

namespace {

using PKTOOL::PKOptionValueRow;

TEST(OptionValueRow, AButtonItMakesSitsAtTheEditAndGoesWithTheRow) {
  PkControlHost host;
  ASSERT_TRUE(host.hwnd);
  HWND button = nullptr;
  {
    PKOptionValueRow row;
    ASSERT_TRUE(row.edit.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 7, "", 10, 12, 120, 22));
    row.slider.m_nPageStep = 7;
    ASSERT_TRUE(row.CreatePopup(host.hwnd, 8, 1));
    button = row.popup.GetHandle();
    ASSERT_TRUE(::IsWindow(button));
    EXPECT_EQ(::GetParent(button), host.hwnd);
    EXPECT_EQ(::GetDlgCtrlID(button), 8);
    RECT r{};
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, host.hwnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 12);
    EXPECT_EQ(r.right - r.left, 22);
    EXPECT_EQ(r.bottom - r.top, 22);
    // Without a step of its own the slider keeps the one it had.
    EXPECT_EQ(row.slider.m_nPageStep, 7);
    PKOptionValueRow stepped;
    ASSERT_TRUE(stepped.edit.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 9, "", 10, 40, 120, 22));
    ASSERT_TRUE(stepped.CreatePopup(host.hwnd, 10, 0, 5));
    EXPECT_EQ(stepped.slider.m_nPageStep, 5);
  }
  EXPECT_FALSE(::IsWindow(button));
  EXPECT_TRUE(::IsWindow(host.hwnd));
}

TEST(OptionValueRow, ATemplateButtonStaysTheDialogs) {
  PkControlHost host;
  ASSERT_TRUE(host.hwnd);
  HWND button = host.Child("BUTTON", 0, 130, 12, 22, 22, 8);
  ASSERT_TRUE(button);
  {
    PKOptionValueRow row;
    ASSERT_TRUE(row.edit.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 7, "", 10, 12, 120, 22));
    row.popup.SubclassWindow(button);
    row.BindPopup(0, 5);
    EXPECT_EQ(row.slider.m_nPageStep, 5);
    EXPECT_EQ(row.popup.GetHandle(), button);
  }
  EXPECT_TRUE(::IsWindow(button));
}

TEST(OptionValueRow, EnablesItsControlsTogether) {
  PkControlHost host;
  ASSERT_TRUE(host.hwnd);
  PKOptionValueRow row;
  ASSERT_TRUE(row.edit.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 7, "", 10, 12, 120, 22));
  ASSERT_TRUE(row.CreatePopup(host.hwnd, 8, 1));
  for (bool on : {false, true, false}) {
    row.Enable(on);
    EXPECT_EQ(::IsWindowEnabled(row.edit.GetHandle()) != FALSE, on);
    EXPECT_EQ(::IsWindowEnabled(row.popup.GetHandle()) != FALSE, on);
  }
  // A row whose button was never made enables its edit alone.
  PKOptionValueRow bare;
  ASSERT_TRUE(bare.edit.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 9, "", 10, 40, 120, 22));
  bare.Enable(false);
  EXPECT_FALSE(::IsWindowEnabled(bare.edit.GetHandle()));
}

}  // namespace
