/*
 * Checks how a colour is chosen through a dialog, with a fake host giving the answer and recording
 * each owner window. The button keeps its colour on cancel and notifies its parent only when the
 * colour really changes. Two top-level windows let the tests tell the main window from the
 * button's parent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PKServices.h"
#include "PKWColorButtonSelect.h"
#include "PKWColorSelect.h"
#include "PkColourControlHost.h"
#include "kxwWindowState.h"

namespace {

struct ColourSelectFixture : ::testing::Test {
  PkFakeColorHost colours;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.colorHost = &colours; })};
  PKWColorButtonSelect button;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost mainWindow{50, 50};
  PkColourControlHost host{300, 200};  // made last: the one that records
  void SetUp() override {
    kxwSetMainWnd(mainWindow.hwnd, nullptr);
    button.SetStyle(KxWFlatButton::kColor, 0);
    ASSERT_TRUE(button.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 31, "", 10, 10, 40, 24));
    button.SetColor(RGB(10, 20, 30), 0);
  }
  // Runs before the members are destroyed, so the global main window is cleared while its window
  // still exists.
  void TearDown() override { kxwSetMainWnd(nullptr, nullptr); }
  std::vector<UINT> HostCodes() { return host.Codes(); }
};

// The cases share one button and run in order: the second needs the starting colour intact, and
// the third changes it. Accepting the same colour still returns 1 but sends nothing.
TEST_F(ColourSelectFixture, ButtonTakesAChangedColourAndTellsItsParent) {
  struct Case {
    int answer;
    COLORREF chosen;
    int result;
    COLORREF shown;
    bool notified;
  };
  const Case cases[] = {
      {IDCANCEL, RGB(1, 2, 3), 0, RGB(10, 20, 30), false},   // cancelled
      {IDOK, RGB(10, 20, 30), 1, RGB(10, 20, 30), false},   // the same colour again
      {IDOK, RGB(200, 100, 0), 1, RGB(200, 100, 0), true},  // a new colour
  };
  for (const auto& c : cases) {
    // Each case must see only its own notifications.
    host.events.clear();
    colours.dialogAnswer = c.answer;
    colours.dialogColour = c.chosen;
    EXPECT_EQ(button.ChooseColorFromDialog(), c.result);
    EXPECT_EQ(button.GetColor(), c.shown);
    if (c.notified) {
      ASSERT_EQ(HostCodes(), (std::vector<UINT>{0x2000}));
      EXPECT_EQ(host.events[0].id, 31u);
      EXPECT_EQ((HWND)host.events[0].lParam, button.GetHandle());
    } else {
      EXPECT_TRUE(HostCodes().empty());
    }
  }
}

TEST_F(ColourSelectFixture, AClickOnTheColourButtonRunsTheDialog) {
  colours.dialogAnswer = IDOK;
  colours.dialogColour = RGB(0, 0, 255);
  // The click as the parent reflects it back to the button.
  SendMessageA(button.GetHandle(), WM_COMMAND + 0x2000, (WPARAM)(DWORD)MAKELONG(31, BN_CLICKED),
               (LPARAM)button.GetHandle());
  // Exactly one dialog opened for the one click.
  EXPECT_EQ(colours.dialogOwners.size(), 1u);
  EXPECT_EQ(button.GetColor(), RGB(0, 0, 255));
}

// With no modal dialog counted, the main window owns the colour dialog even though the button
// asks. While one is counted the button does, and a null asker falls back to the main window.
TEST_F(ColourSelectFixture, DialogOwnerIsTheAskingWindowOnlyOverAModalDialog) {
  PKWColorSelect select;
  COLORREF colour = RGB(5, 5, 5);
  select.ChooseOtherColor(button.GetHandle(), &colour);
  kxwIncrementShowDlgCount(1);
  select.ChooseOtherColor(button.GetHandle(), &colour);
  select.ChooseOtherColor(nullptr, &colour);
  // Undoes the count raised above, which is shared state that later tests would otherwise inherit.
  kxwIncrementShowDlgCount(0);
  EXPECT_EQ(colours.dialogOwners, (std::vector<HWND>{mainWindow.hwnd, button.GetHandle(), mainWindow.hwnd}));
  EXPECT_EQ(colour, RGB(5, 5, 5));  // cancelled every time
}

}  // namespace
