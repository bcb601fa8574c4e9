/*
 * Drives the colour grid with mouse messages sent straight to its window and checks what its owner
 * learns: a WM_NOTIFY to the parent for a child grid, a WM_COMMAND code and a new colour for the
 * grid a flat button opens. SendMessageA returns only after the message is handled, so the tests
 * check results at once without pumping. The fixtures build on each other: one opens a recording
 * host, the next adds a button whose grid is already open. The choice of a further colour is
 * scripted in some tests and runs the real colour dialog in others.
 */
#include <gtest/gtest.h>

#include <string>

#include "ButtonBitmaps.h"
#include "ButtonTestHost.h"
#include "KxWColorPicker.h"
#include "KxWFlatButton.h"
#include "PkGdiCanvas.h"
#include "PkModalDriver.h"
#include "win32/commdlg.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

// Cells are 18 pixels square, eight to a row, numbered row by row: (143, 107) is column 7 of row
// 5, so 5 * 8 + 7 = 47. The further-colour button covers the 24 pixels below the cells, y 108 to
// 131, and answers 100; anything outside is -1. The custom grid has only two rows, so y = 40 is
// already on its button.
TEST(ColorPickerGrid, HitTestAndSize) {
  struct Case {
    uint32_t flags;
    int x, y, index;
  } cases[] = {
      {0, 0, 0, 0},     {0, 17, 17, 0},    {0, 18, 0, 1},     {0, 143, 107, 47}, {0, 0, 108, 100},
      {0, 143, 131, 100}, {0, 144, 110, -1}, {0, 10, 132, -1}, {0, -1, 5, -1},
      {KxWColorPicker::kNoOtherButton, 10, 110, -1}, {KxWColorPicker::kCustomGrid, 10, 20, 8},
      {KxWColorPicker::kCustomGrid, 10, 40, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    KxWColorPicker grid(c.flags);
    EXPECT_EQ(grid.HitTest(c.x, c.y), c.index);
  }
  EXPECT_EQ(KxWColorPicker(0).GetSize().cy, 6 * 18 + 24);
  EXPECT_EQ(KxWColorPicker(KxWColorPicker::kNoOtherButton).GetSize().cy, 6 * 18);
  KxWColorPicker custom(KxWColorPicker::kCustomGrid);
  EXPECT_EQ(custom.GetCount(), 16);
  EXPECT_EQ(custom.GetColorAt(15), RGB(255, 255, 255));
  // SetColorAt returns the colour it replaces, here still white. ResetColors must then bring white
  // back in place of (1, 2, 3).
  EXPECT_EQ(custom.SetColorAt(RGB(1, 2, 3), 15, 0), RGB(255, 255, 255));
  custom.ResetColors(0);
  EXPECT_EQ(custom.GetColorAt(15), RGB(255, 255, 255));
  EXPECT_EQ(KxWColorPicker(0).GetColorAt(47), RGB(0, 0, 0));
  EXPECT_EQ(KxWColorPicker(0).GetSelectedIndex(), 0);
}

// A grid whose further-colour chooser is scripted, as the program's colour
// selection replaces it with its own dialog.
struct ScriptedPicker : KxWColorPicker {
  using KxWColorPicker::KxWColorPicker;
  COLORREF answer = RGB(1, 2, 3);
  bool choose = true;
  COLORREF startedFrom = 0;
  std::function<void()> whileOpen;
  // The colour goes in as the starting point and comes out as the choice. On a cancel it stays
  // untouched and the result is 0.
  int ChooseOtherColor(HWND, COLORREF* color) override {
    startedFrom = *color;
    if (whileOpen) whileOpen();
    if (choose) *color = answer;
    return choose;
  }
};

// The host outlives the grids declared in a test body, since a fixture's members are destroyed
// after the body's locals.
struct PickerFixture : ::testing::Test {
  ButtonTestHost host;
  void SetUp() override { ASSERT_TRUE(host.Open()); }
  void Press(HWND w, int x, int y) { SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(x, y)); }
  void Release(HWND w, int x, int y) { SendMessageA(w, WM_LBUTTONUP, 0, ClientPoint(x, y)); }
};

TEST_F(PickerFixture, ChildGridReportsTheReleasedCell) {
  ScriptedPicker grid(KxWColorPicker::kMarkSelection);
  ASSERT_TRUE(grid.CreateChild(host, 44, 5, 5));
  HWND w = grid.GetHandle();
  // x = 59 falls in column 3 of row 0. The press alone already makes the cell hot and selected;
  // the notification waits for the release.
  Press(w, 3 * 18 + 5, 5);
  EXPECT_EQ(grid.GetHotIndex(), 3);
  EXPECT_EQ(grid.IsPressed(), 1);
  EXPECT_EQ(grid.GetSelectedIndex(), 3);
  // Counted after the press, so the difference is what the release alone sends.
  size_t before = host.events.size();
  Release(w, 3 * 18 + 6, 6);
  ASSERT_EQ(host.events.size(), before + 1);
  EXPECT_EQ(host.events.back().message, (UINT)WM_NOTIFY);
  EXPECT_EQ(host.events.back().wParam, 44u);
  // Released away from the pressed cell: nothing is chosen.
  Press(w, 5, 5);
  // (40, 40) lies in column 2 of row 2, outside the pressed cell 0. Leaving the cell drops the
  // press, so the release that follows has nothing to report.
  SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(40, 40));
  EXPECT_EQ(grid.GetHotIndex(), -1);
  EXPECT_EQ(grid.IsPressed(), 0);
  Release(w, 40, 40);
  EXPECT_EQ(host.events.size(), before + 1);
  // The further-colour chooser starts from the colour chosen last.
  Press(w, 20, 6 * 18 + 10);
  Release(w, 20, 6 * 18 + 10);
  // Still cell 3: the abandoned press on cell 0 did not change the starting colour.
  EXPECT_EQ(grid.startedFrom, grid.GetColorAt(3));
  EXPECT_EQ(host.events.size(), before + 2);
  grid.choose = false;  // cancelled: nothing reported
  Press(w, 20, 6 * 18 + 10);
  Release(w, 20, 6 * 18 + 10);
  EXPECT_EQ(host.events.size(), before + 2);
}

TEST_F(PickerFixture, ChildGridNotificationCarriesTheCellColour) {
  struct Recorder : ButtonTestHost {
    std::vector<KxWColorPickNotify> records;
    int ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r, DWORD id) override {
      // The record is copied while the message is being handled, because the base class keeps only
      // the raw lParam, a pointer into the sender's data.
      if (m == WM_NOTIFY && id == 0) records.push_back(*(KxWColorPickNotify*)l);
      return ButtonTestHost::ProcessWindowMessage(h, m, w, l, r, id);
    }
  } recorder;
  ASSERT_TRUE(recorder.Open(120, 120));
  KxWColorPicker grid(0);
  ASSERT_TRUE(grid.CreateChild(recorder, 45, 0, 0));
  Press(grid.GetHandle(), 18 * 7 + 2, 18 * 5 + 2);  // cell 47, black
  Release(grid.GetHandle(), 18 * 7 + 2, 18 * 5 + 2);
  Press(grid.GetHandle(), 2, 2);
  Release(grid.GetHandle(), 2, 2);
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[0].hwndFrom, grid.GetHandle());
  EXPECT_EQ(recorder.records[0].idFrom, 45u);
  EXPECT_EQ(recorder.records[0].code, 1u);
  EXPECT_EQ(recorder.records[0].color, RGB(0, 0, 0));
  EXPECT_EQ(recorder.records[1].color, RGB(255, 128, 255));
}

TEST_F(PickerFixture, TooltipNamesTheCellColour) {
  KxWColorPicker grid(0);
  ASSERT_TRUE(grid.CreateChild(host, 46, 0, 0));
  HWND tip = grid.GetToolTipWindow();
  ASSERT_TRUE(tip);
  // One tool for each of the 48 cells, none for the further-colour button.
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 48);
  NMTTDISPINFOA di{};
  // Tool id 1 stands for cell 0, whose colour is the text expected below.
  di.hdr = {tip, 1, TTN_NEEDTEXT};
  SendMessageA(grid.GetHandle(), WM_NOTIFY, 1, (LPARAM)&di);
  EXPECT_STREQ(di.lpszText, "R:255 G:128 B:255");
}

TEST_F(PickerFixture, HotAndSelectedCellsAreDrawn) {
  KxWColorPicker grid(KxWColorPicker::kMarkSelection | KxWColorPicker::kNoOtherButton);
  ASSERT_TRUE(grid.CreateChild(host, 47, 0, 0));
  // Cell 9 is column 1 of row 1, so its corner is at (18, 18) and its red frame is looked for 2
  // and 3 pixels inside that.
  grid.SetSelectedIndex(9, 0);
  SendMessageA(grid.GetHandle(), WM_MOUSEMOVE, 0, ClientPoint(2, 2));  // cell 0 hot
  // Exactly eight columns by six rows, as this grid has no further-colour button.
  GdiCanvas c(144, 108);
  grid.Draw(c.dc);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_NE(c.at(0, 0), face);  // the hot cell's edge
  EXPECT_EQ(c.at(18, 0), face);  // no edge on the next one
  EXPECT_EQ(c.at(8, 8), RGB(255, 128, 255));  // its swatch
  EXPECT_EQ(c.at(3, 3), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(c.at(18 + 2, 18 + 2), RGB(255, 0, 0));  // the marked cell's red frame
  EXPECT_EQ(c.at(18 + 3, 18 + 3), RGB(255, 0, 0));
}

TEST_F(PickerFixture, FurtherColourComesFromTheColourDialog) {
  struct Recorder : ButtonTestHost {
    std::vector<COLORREF> colours;
    int ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r, DWORD id) override {
      if (m == WM_NOTIFY && id == 0) colours.push_back(((KxWColorPickNotify*)l)->color);
      return ButtonTestHost::ProcessWindowMessage(h, m, w, l, r, id);
    }
  } recorder;
  ASSERT_TRUE(recorder.Open(150, 150));
  KxWColorPicker grid(0);
  ASSERT_TRUE(grid.CreateChild(recorder, 48, 0, 0));
  HWND w = grid.GetHandle();
  std::string startRed;
  {
    PkModalDriver driver;
    // The steps are queued before the click because the release runs the dialog modally and
    // returns only once it has closed. The starting red value is saved inside the step, while the
    // dialog's field still exists.
    driver
        .Then([&](HWND dialog) {
          if (!dialog || !GetDlgItem(dialog, COLOR_RED)) return false;
          char text[16] = "";
          GetDlgItemTextA(dialog, COLOR_RED, text, sizeof text);
          startRed = text;
          SetDlgItemTextA(dialog, COLOR_RED, "10");
          SetDlgItemTextA(dialog, COLOR_GREEN, "20");
          SetDlgItemTextA(dialog, COLOR_BLUE, "30");
          // Has the form of an edit control's own notice: id in the low word, code in the high
          // word, the control's handle in lParam. It follows the last field, when all three values
          // are in place.
          SendMessageA(dialog, WM_COMMAND, MAKELONG(COLOR_BLUE, EN_CHANGE), (LPARAM)GetDlgItem(dialog, COLOR_BLUE));
          return true;
        })
        .Press(IDOK);
    Press(w, 20, 6 * 18 + 10);
    Release(w, 20, 6 * 18 + 10);
  }
  EXPECT_EQ(startRed, "0");  // nothing chosen yet: black
  EXPECT_EQ(recorder.colours, (std::vector<COLORREF>{RGB(10, 20, 30)}));
  {
    PkModalDriver driver;
    driver.Then([](HWND dialog) { return dialog && GetDlgItem(dialog, COLOR_RED); }).Press(IDCANCEL);
    Press(w, 20, 6 * 18 + 10);
    Release(w, 20, 6 * 18 + 10);
  }
  EXPECT_EQ(recorder.colours.size(), 1u);  // cancelled: nothing reported
}

struct PopupPickerFixture : PickerFixture {
  KxWFlatButton button{KxWFlatButton::kColor};
  ScriptedPicker* picker = nullptr;
  void SetUp() override {
    PickerFixture::SetUp();
    ASSERT_TRUE(button.Create(host, WS_CHILD | WS_VISIBLE, 0, 12, "", 50, 20, 30, 20));
    // The button's grid, scripted; the button owns it.
    picker = new ScriptedPicker(0);
    // Replaced before the click below, so the grid that click opens is the scripted one.
    button.m_pColorPicker = picker;
    // A colour the tests can recognise: the chooser must start from it, and closing without a
    // choice must leave it.
    button.SetColor(RGB(9, 9, 9), 0);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(3, 3));
    SendMessageA(button, WM_LBUTTONUP, 0, ClientPoint(3, 3));
    ASSERT_TRUE(picker->GetHandle());
  }
  std::vector<int> ButtonCodes() const { return host.Codes(button); }
};

TEST_F(PopupPickerFixture, OpensUnderTheButtonAndSetsItsColour) {
  RECT b, g;
  GetWindowRect(button, &b);
  GetWindowRect(picker->GetHandle(), &g);
  EXPECT_EQ(g.top, b.bottom);
  EXPECT_EQ((g.left + g.right) / 2, (b.left + b.right) / 2);
  // The handle is kept because the choice destroys the window, which is checked at the end.
  HWND w = picker->GetHandle();
  Press(w, 18 * 2 + 5, 5);  // cell 2
  Release(w, 18 * 2 + 5, 5);
  EXPECT_EQ(button.GetColor(), RGB(249, 236, 115));
  // BN_CLICKED comes from the click in SetUp that opened the grid, the second code from the
  // choice.
  EXPECT_EQ(ButtonCodes(), (std::vector<int>{BN_CLICKED, KxWFlatButton::kColorChosen}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(PopupPickerFixture, StaysOpenWhileTheFurtherColourDialogRuns) {
  HWND w = picker->GetHandle();
  bool openMeanwhile = false;
  // Runs inside ChooseOtherColor, during the release. Losing the focus would otherwise close the
  // grid, as the last test shows; here its window must survive, disabled, until the choice is
  // delivered.
  picker->whileOpen = [&] {
    SetFocus(host);  // the dialog takes the focus away from the grid
    openMeanwhile = IsWindow(w) && !IsWindowEnabled(w);
  };
  picker->answer = RGB(7, 8, 9);
  Press(w, 20, 6 * 18 + 10);
  Release(w, 20, 6 * 18 + 10);
  EXPECT_TRUE(openMeanwhile);
  EXPECT_EQ(picker->startedFrom, RGB(9, 9, 9));
  EXPECT_EQ(button.GetColor(), RGB(7, 8, 9));
  EXPECT_EQ(ButtonCodes().back(), KxWFlatButton::kColorChosen);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(PopupPickerFixture, ClosesWhenTheFocusGoesElsewhere) {
  HWND w = picker->GetHandle();
  // The grid has to hold the focus first, or moving it to the host would take nothing away from
  // the grid.
  SetFocus(w);
  SetFocus(host);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(button.GetColor(), RGB(9, 9, 9));
}

}  // namespace
