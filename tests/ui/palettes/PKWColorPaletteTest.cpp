// The colour palette's window, headless: its 188 x 147 client area, the grey
// slider and its edit, registering and deleting grid cells, and a picked cell
// becoming the grey the drawing colour is applied with.
#include <gtest/gtest.h>

#include <string>

#include "KxWColorPicker.h"
#include "PKColorSet.h"
#include "PKWColorPalette.h"
#include "PKWColorSliderCtrl.h"
#include "PkFakeToolAppHost.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

namespace {

using PKTOOL::PKWColorPalette;

class ColorPaletteWindow : public ::testing::Test {
protected:
  void SetUp() override {
    host.dataFolders[PKWColorPalette::kColorFolder] = KxFilePath((folder.Path() + "/ColorSet").c_str());
    host.dataFolders[PKWColorPalette::kGrayFolder] = KxFilePath((folder.Path() + "/GraySet").c_str());
    palette.Create(nullptr);
    palette.Show(1, 1);  // a palette without a placement file starts hidden
    ASSERT_NE(palette.GetHandle(), nullptr);
  }
  void TearDown() override {
    if (palette.GetHandle()) ::DestroyWindow(palette.GetHandle());
  }
  void Type(const char* text) {
    ::SetWindowTextA(palette.GetEdit().GetHandle(), text);  // EN_CHANGE reaches the palette
  }
  void Click(int id) {
    ::SendMessageA(palette.GetHandle(), WM_COMMAND, MAKELONG(id, BN_CLICKED),
                   (LPARAM)::GetDlgItem(palette.GetHandle(), id));
  }
  void Pick(int cell) {
    KxWColorPickNotify n{palette.GetGrid()->GetHandle(), PKWColorPalette::kGrid, 1,
                         palette.GetGrid()->GetColorAt(cell)};
    ::SendMessageA(palette.GetHandle(), WM_NOTIFY, PKWColorPalette::kGrid, (LPARAM)&n);
  }

  pktest::ScratchFolder folder;
  pktest::FakeToolAppHost host;
  PKWColorPalette palette;
};

TEST_F(ColorPaletteWindow, KeepsItsClientSizeAndShowsTheSavedGrey) {
  RECT client{};
  ::GetClientRect(palette.GetHandle(), &client);
  EXPECT_EQ(client.right, 188);
  EXPECT_EQ(client.bottom, 147);
  // No preference file: full ink.
  EXPECT_EQ(palette.GetGrayColor(), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(palette.GetGrayLevel(), (double)(765.0f * 0.33333334f) / 255.0);
  EXPECT_EQ(palette.GetSlider()->GetComponent(), 100);
}

TEST_F(ColorPaletteWindow, TypedPercentMovesTheSliderButNotTheSavedGrey) {
  Type("50");
  EXPECT_EQ(palette.GetSlider()->GetComponent(), 50);
  EXPECT_EQ(palette.GetGrayColor(), 0x808080u);
  EXPECT_EQ(palette.GetSavedGray(), 0xFFFFFFFFu);  // as it started
  // Out of range: the slider stays at its end.
  Type("250");
  EXPECT_EQ(palette.GetSlider()->GetComponent(), 100);
}

TEST_F(ColorPaletteWindow, RegisteredLevelsFillTheGridAndAPickSetsTheGrey) {
  Click(PKWColorPalette::kRegisterButton);  // 100 %: level 255, a black cell
  Type("40");
  Click(PKWColorPalette::kRegisterButton);  // 40 %: level 102
  Type("0");
  Click(PKWColorPalette::kRegisterButton);  // 0 %: nothing added, cell 0 selected
  const PKTOOL::PKColorSet* set = palette.GetCurrentGraySetObject();
  ASSERT_EQ(set->GetCount(), 2);
  EXPECT_EQ(palette.GetGrid()->GetColorAt(0), 0x999999u);  // display grey 255 - 102
  EXPECT_EQ(palette.GetGrid()->GetColorAt(1), 0x000000u);
  EXPECT_EQ(palette.GetGrid()->GetColorAt(2), 0xFFFFFFu);
  EXPECT_EQ(palette.GetGrid()->GetSelectedIndex(), 0);

  // A picked cell is the grey of its ink level; the drawing colour follows.
  Pick(0);
  EXPECT_EQ(palette.GetGrayColor(), 0x666666u);
  EXPECT_NEAR(palette.GetGrayLevel(), 102.0 / 255.0, 1e-6);
  Pick(5);  // an empty cell: no ink
  EXPECT_EQ(palette.GetGrayColor(), 0u);

  // Deleting the selected last entry leaves the grey at the removed level.
  palette.GetGrid()->SetSelectedIndex(1, 0);
  Click(PKWColorPalette::kDeleteButton);
  EXPECT_EQ(set->GetCount(), 1);
  EXPECT_EQ(palette.GetGrayColor(), 0xFFFFFFu);
  // Beyond the entries nothing is deleted.
  palette.GetGrid()->SetSelectedIndex(3, 0);
  Click(PKWColorPalette::kDeleteButton);
  EXPECT_EQ(set->GetCount(), 1);
}

}  // namespace
