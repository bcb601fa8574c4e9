// The colour palette's window, headless: its 188 x 147 client area, the grey
// slider and its edit, registering and deleting grid cells, and a picked cell
// becoming the grey the drawing colour is applied with.
#include <gtest/gtest.h>

#include <string>

#include "KxWColorPicker.h"
#include "PKColorSet.h"
#include "PKColorSetOwner.h"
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

// ---- The tone icon --------------------------------------------------------

#include "KxGdi.h"
#include "PKServices.h"
#include "PKWColorHost.h"
#include "PKWToneIconCtrl.h"
#include "win32/gdi.h"

namespace {

// A colour host with a chosen tone of a plain blue picture (or none).
struct ToneHost : PKWColorHost {
  uint32_t GetCurrentColor() override { return 0; }
  int GetCurrentIndex() override { return 3; }
  PKWToolColorState GetToolColorState() override { return {}; }
  void BringUpColorPalette() override { ++bringUps; }
  int RunColorSettingsDialog(HWND, uint32_t*) override { return IDCANCEL; }
  HBITMAP GetToneIcon() override { return icon; }
  const char* GetToneLabel() override { return label; }
  HBITMAP icon = nullptr;
  const char* label = "";
  int bringUps = 0;
};

// The control's picture drawn into a memory bitmap: the pixel at (x, y).
COLORREF PixelOf(PKWToneIconCtrl& control, int x, int y) {
  RECT client{};
  ::GetClientRect(control.GetHandle(), &client);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  {
    KxGdi gdi(dc);
    control.DrawIcon(&gdi, &client);
  }
  const COLORREF pixel = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return pixel;
}

// The colour pick tool hands its picked ink level through the owner side:
// while dragging only the grey follows, a final pick keeps the level in the
// grey set and selects its cell (an existing entry is selected again).
TEST_F(ColorPaletteWindow, AFinalPickedLevelIsKeptInTheGreySetAndSelected) {
  PKTOOL::PKColorSetOwner& owner = palette;
  const PKTOOL::PKColorSet* set = palette.GetCurrentGraySetObject();
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->GetCount(), 0);
  struct Case {
    int level, final;
    int count, selected;  // grey set entries; selected cell, -1: not looked at
  } cases[] = {{102, 0, 0, -1}, {102, 1, 1, 0}, {200, 1, 2, 1}, {102, 1, 2, 0}, {60, 0, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " final " << c.final);
    owner.SetGrayLevel(c.level, c.final);
    EXPECT_EQ(palette.GetGrayColor(), (uint32_t)c.level * 0x010101u);
    EXPECT_EQ(palette.GetSavedGray(), (uint32_t)c.level * 0x010101u);
    EXPECT_EQ(set->GetCount(), c.count);
    if (c.selected >= 0) {
      EXPECT_EQ(palette.GetGrid()->GetSelectedIndex(), c.selected);
      EXPECT_EQ(palette.GetGrid()->GetColorAt(c.selected), (uint32_t)(255 - c.level) * 0x010101u);
    }
  }
}

TEST_F(ColorPaletteWindow, TheToneIconShowsTheChosenToneOrOnlyItsFrame) {
  HWND icon = ::GetDlgItem(palette.GetHandle(), PKWColorPalette::kToneIcon);
  ASSERT_NE(icon, nullptr);
  char cls[64] = "";
  ::GetClassNameA(icon, cls, sizeof cls);
  EXPECT_STREQ(cls, "PKToneIconCtrl");

  ToneHost tones;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.colorHost = &tones; }));
  PKWToneIconCtrl control;
  const RECT place{0, 0, 48, 47};
  ASSERT_TRUE(control.Create(palette.GetHandle(), 4242, place));
  control.text = "网纸";
  const RECT picture = control.IconRect();
  EXPECT_EQ(picture.left, 9);
  EXPECT_EQ(picture.top, 3);
  // No tone chosen: the name is empty and the picture's place shows the face.
  KxString tip;
  control.GetTipText(&tip);
  EXPECT_STREQ(tip.GetStr(), "网纸 []");
  EXPECT_EQ(PixelOf(control, 24, 18), ::GetSysColor(COLOR_BTNFACE));
  // A chosen tone: its picture, and the red frame once it is selected.
  HDC screen = ::GetDC(nullptr);
  tones.icon = ::CreateCompatibleBitmap(screen, 30, 30);
  ::ReleaseDC(nullptr, screen);
  {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, tones.icon);
    RECT all{0, 0, 30, 30};
    HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 200));
    ::FillRect(dc, &all, blue);
    ::DeleteObject(blue);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
  }
  tones.label = "Dots 10%";
  tip.Empty();
  control.GetTipText(&tip);
  EXPECT_STREQ(tip.GetStr(), "网纸 [Dots 10%]");
  EXPECT_EQ(PixelOf(control, 24, 18), RGB(0, 0, 200));
  EXPECT_EQ(PixelOf(control, picture.left + 1, picture.top + 1), RGB(0, 0, 200));
  ::SendMessageA(control.GetHandle(), WM_LBUTTONDOWN, 0, MAKELONG(24, 18));
  EXPECT_EQ(control.selected, 1);
  EXPECT_EQ(PixelOf(control, picture.left + 1, picture.top + 1), RGB(255, 0, 0));
  // A disabled control ignores presses and shows only its frame.
  control.selected = 0;
  control.enabled = 0;
  ::SendMessageA(control.GetHandle(), WM_LBUTTONDOWN, 0, MAKELONG(24, 18));
  ::SendMessageA(control.GetHandle(), WM_LBUTTONDBLCLK, 0, MAKELONG(24, 18));
  EXPECT_EQ(control.selected, 0);
  EXPECT_EQ(PixelOf(control, 24, 18), ::GetSysColor(COLOR_BTNFACE));
  ::DestroyWindow(control.GetHandle());
  ::DeleteObject(tones.icon);
}

}  // namespace

// ---- The factory sets at a reset start --------------------------------------

#include <sys/stat.h>

#include <fstream>

namespace {

TEST(ColorPaletteReset, AResetStartTakesTheFactorySetFoldersInPlaceOfTheUsers) {
  pktest::ScratchFolder folder;
  pktest::FakeToolAppHost host;
  const std::string root = folder.Path();
  host.dataFolders[PKWColorPalette::kFactoryColorFolder] = KxFilePath((root + "/Settings/ColorSet").c_str());
  host.dataFolders[PKWColorPalette::kColorFolder] = KxFilePath((root + "/ColorSet").c_str());
  host.dataFolders[PKWColorPalette::kFactoryGrayFolder] = KxFilePath((root + "/Settings/GraySet").c_str());
  host.dataFolders[PKWColorPalette::kGrayFolder] = KxFilePath((root + "/GraySet").c_str());
  for (const char* dir : {"/Settings", "/Settings/ColorSet", "/Settings/GraySet", "/ColorSet", "/GraySet"})
    ASSERT_EQ(::mkdir((root + dir).c_str(), 0700), 0) << dir;
  auto touch = [&](const std::string& path) { std::ofstream(root + path) << "x"; };
  auto exists = [&](const std::string& path) { return std::ifstream(root + path).good(); };
  touch("/Settings/ColorSet/factory.txt");
  touch("/Settings/GraySet/factory.txt");
  touch("/ColorSet/mine.txt");
  touch("/GraySet/mine.txt");
  // Only the colour sets are reset at this start.
  host.colorSetResetStart = 1;
  {
    PKWColorPalette palette;
    palette.Create(nullptr);
    ASSERT_NE(palette.GetHandle(), nullptr);
    ::DestroyWindow(palette.GetHandle());
  }
  EXPECT_TRUE(exists("/ColorSet/factory.txt"));
  EXPECT_FALSE(exists("/ColorSet/mine.txt"));
  EXPECT_TRUE(exists("/GraySet/mine.txt"));
  EXPECT_FALSE(exists("/GraySet/factory.txt"));
}

}  // namespace

// ---- The grey-set chooser ----------------------------------------------------

namespace {

// The chooser under the name button lists the initial set, a separator and
// every grey set; the keys posted ahead answer its menu. A chosen set
// becomes current and the chooser says so; a cancelled menu changes nothing.
TEST(ColorPaletteChooser, AChosenGreySetBecomesCurrentAndACancelChangesNothing) {
  pktest::ScratchFolder folder;
  pktest::FakeToolAppHost host;
  const std::string root = folder.Path();
  host.dataFolders[PKWColorPalette::kColorFolder] = KxFilePath((root + "/ColorSet").c_str());
  host.dataFolders[PKWColorPalette::kGrayFolder] = KxFilePath((root + "/GraySet").c_str());
  ASSERT_EQ(::mkdir((root + "/GraySet").c_str(), 0700), 0);
  const struct {
    const char* file;
    const char* name;
    uint32_t color;
  } sets[] = {{"/GraySet/a.qls", "Dark", 0x202020}, {"/GraySet/b.qls", "Light", 0xC0C0C0}};
  for (const auto& s : sets) {
    PKTOOL::PKColorSet set;
    set.m_strName = s.name;
    set.AddColor(s.color);
    KxFilePath path((root + s.file).c_str());
    set.OnSaveDocument(&path);
  }
  PKWColorPalette palette;
  palette.Create(nullptr);
  palette.Show(1, 1);
  HWND h = palette.GetHandle();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(palette.GetGraySets().GetCount(), 3);  // the built-in set, then the files
  ASSERT_EQ(palette.GetCurrentGraySet(), 0);
  auto keys = [&](int downs, WPARAM last) {
    for (int i = 0; i < downs; ++i) ::PostMessageA(h, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(h, WM_KEYDOWN, last, 0);
  };

  keys(4, VK_ESCAPE);
  EXPECT_EQ(palette.ShowGraySetChooser(), 0);
  EXPECT_EQ(palette.GetCurrentGraySet(), 0);

  // Down past the initial set and the built-in set to "Light".
  keys(4, VK_RETURN);
  EXPECT_EQ(palette.ShowGraySetChooser(), 1);
  EXPECT_EQ(palette.GetCurrentGraySet(), 2);
  EXPECT_EQ(palette.GetGrid()->GetColorAt(0) & 0xFFFFFF, 0xC0C0C0u);

  // A click on the name button opens the same chooser.
  keys(3, VK_RETURN);
  ::SendMessageA(h, WM_COMMAND, MAKELONG(PKWColorPalette::kNameButton, BN_CLICKED),
                 (LPARAM)::GetDlgItem(h, PKWColorPalette::kNameButton));
  EXPECT_EQ(palette.GetCurrentGraySet(), 1);
  EXPECT_EQ(palette.GetGrid()->GetColorAt(0) & 0xFFFFFF, 0x202020u);
  ::DestroyWindow(h);
}

}  // namespace
