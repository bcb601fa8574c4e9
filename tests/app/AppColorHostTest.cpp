// The colour settings dialog reached from the program: a colour picker's
// "other colour" choice runs it through the application's colour host, which
// keeps the colour sets and the channel axis between openings.
#include <gtest/gtest.h>

#include <functional>

#include "AppTestSupport.h"
#include "PKAppColorHost.h"
#include "PKAppColorSet.h"
#include "PKColorSet.h"
#include "PKWColorHost.h"
#include "PKWColorSelect.h"
#include "PKWColorSettingsDlg.h"
#include "PkModalDriver.h"
#include "win32/windows.h"

namespace {

using apptest::StartedApp;
using PKTOOL::PKAppColorHost;
using Dlg = PKTOOL::PKWColorSettingsDlg;

// The dialog as the picker opens it: work on it, then press a button.
int ChooseOther(COLORREF* color, const std::function<void(HWND)>& work, int button) {
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, Dlg::kSetComboId)) return false;
    work(d);
    return true;
  });
  driver.Press(button);
  PKWColorSelect picker;
  return picker.ChooseOtherColor(nullptr, color);
}

void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }

TEST_F(StartedApp, OtherColourRunsTheColourSettingsDialogOfTheProgram) {
  auto* host = dynamic_cast<PKAppColorHost*>(pkGetColorHost());
  ASSERT_NE(host, nullptr);
  // The icons read the application's colour set.
  app->GetColorSet().SelectColor(PKTOOL::PKAppColorSet::kBackground);
  EXPECT_EQ(host->GetCurrentIndex(), 1);
  EXPECT_EQ(host->GetCurrentColor(), 0xffffffu);

  // Typed channels, OK: the picker gets the colour; the host keeps the
  // default set the dialog made and the axis chosen.
  COLORREF color = 0x00102030;
  EXPECT_EQ(ChooseOther(&color, [&](HWND d) {
    Click(d, Dlg::kRadioGId);
    SetFocus(GetDlgItem(d, Dlg::kEditRId));
    SetDlgItemTextA(d, Dlg::kEditRId, "255");
    SetFocus(GetDlgItem(d, Dlg::kEditBId));
    SetDlgItemTextA(d, Dlg::kEditBId, "0");
    SetFocus(GetDlgItem(d, Dlg::kEditGId));
    SetDlgItemTextA(d, Dlg::kEditGId, "128");
  }, IDOK), 1);
  EXPECT_EQ(color, 0x000080ffu);
  ASSERT_EQ(host->GetColorSets().GetCount(), 1);
  EXPECT_EQ(host->GetColorSets()[0]->GetCount(), 48);
  EXPECT_EQ(host->GetColorDialogAxis(), Dlg::kAxisG);

  // The next opening starts on that axis; Cancel leaves the colour.
  bool greenChecked = false;
  EXPECT_EQ(ChooseOther(&color, [&](HWND d) {
    greenChecked = IsDlgButtonChecked(d, Dlg::kRadioGId) == BST_CHECKED;
    SetFocus(GetDlgItem(d, Dlg::kEditRId));
    SetDlgItemTextA(d, Dlg::kEditRId, "1");
  }, IDCANCEL), 0);
  EXPECT_TRUE(greenChecked);
  EXPECT_EQ(color, 0x000080ffu);
}

}  // namespace

// ---- The tone entry follows the tone palette -----------------------------------------------

#include <filesystem>

#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKAppColorSetHost.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PKToneFolder.h"
#include "PKWTonePalette.h"
#include "PKWToneIconCtrl.h"
#include "PkFakeToolAppHost.h"
#include "PkImagePool.h"
#include "PkScratchFolder.h"
#include "win32/commctrl.h"

namespace {

// The control's drawing in a 32-bit bitmap, top row first.
std::vector<uint32_t> DrawnIcon(PKWToneIconCtrl& control, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP target = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, target);
  {
    KxGdi gdi(dc);
    RECT all{0, 0, width, height};
    control.DrawIcon(&gdi, &all);
  }
  std::vector<uint32_t> out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(target);
  return out;
}

TEST(AppToneEntry, TheToneIconFollowsTheChosenToneAndShowsWhatTheRasteriserDraws) {
  pktest::EnsurePool();
  pktest::ScratchFolder dir("test_app_tone_entry_");
  pktest::FakeToolAppHost tools;
  const std::string folder = dir.Path() + "/dots";
  ASSERT_TRUE(PKTOOL::PKToneFolder().CreateFolder(KxFilePath(folder.c_str()), 0));
  {
    PKTOOL::PKTone tone;
    tone.linesPerInch = 27.5;
    tone.density = 40;
    tone.angle = 45;
    tone.BuildDescription();
    KxFilePath path((folder + "/a.tne").c_str());
    ASSERT_EQ(tone.OnSaveDocument(&path), 1);
  }

  PKAppColorHost colors;
  PKTOOL::PKAppColorSetHost setHost(colors);
  PKTOOL::PKAppColorSet set(&setHost);
  colors.SetColorSet(&set);
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.colorHost = &colors; }));
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, 0);
  PKWToneIconCtrl control;
  ASSERT_TRUE(control.Create(parent, 110, RECT{0, 0, 48, 47}));
  EXPECT_FALSE(setHost.TonePaletteExists());
  EXPECT_EQ(colors.GetToneIcon(), nullptr);

  auto palette = std::make_unique<PKTOOL::PKWTonePalette>();
  palette->Create(nullptr);
  EXPECT_TRUE(setHost.TonePaletteExists());
  EXPECT_FALSE(setHost.HasCurrentTone());
  PKTOOL::PKWToneListCtrl& list = palette->GetToneList();
  list.SetFolder(KxFilePath(folder.c_str()));
  ASSERT_EQ(list.GetRowCount(), 1);
  // Choosing the row makes it the colour set's tone.
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list.GetHandle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  ASSERT_TRUE(setHost.HasCurrentTone());
  ASSERT_NE(colors.GetToneIcon(), nullptr);
  EXPECT_STREQ(colors.GetToneLabel(), palette->GetCurrentTone()->description.GetStr());
  EXPECT_GT(std::strlen(colors.GetToneLabel()), 0u);

  // The icon's picture inside its frame is the rasteriser's drawing of the tone.
  const std::vector<uint32_t> shown = DrawnIcon(control, 48, 47);
  const RECT place = control.IconRect();
  KxVOffscreen* fresh = KxVOffscreen::CreateOffscreen(24);
  fresh->Create(kxGetVirtualMemory(), 30, 30, 600.0);
  palette->GetCurrentTone()->DrawPreview(fresh);
  int differing = 0, inked = 0;
  {
    KxVOffscreenAutoLock lock(fresh, 0);
    for (int y = 1; y < 29; ++y)
      for (int x = 1; x < 29; ++x) {
        fresh->MoveCursor(x, y);
        const uint32_t c = fresh->Get24BitImage() & 0xFFFFFF;  // 0x00BBGGRR
        const uint32_t p = shown[(place.top + y) * 48 + place.left + x] & 0xFFFFFF;  // 0x00RRGGBB
        const uint32_t asColor = (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16;
        differing += asColor != c;
        inked += (c & 0xFF) < 0x80;
      }
  }
  KxVOffscreen::DeleteOffscreen(fresh);
  EXPECT_GT(inked, 50) << "the tone draws no dots";
  EXPECT_EQ(differing, 0);

  // The chosen row going leaves no tone behind.
  ::SendMessageA(list.GetHandle(), LVM_DELETEALLITEMS, 0, 0);
  EXPECT_FALSE(setHost.HasCurrentTone());
  EXPECT_EQ(colors.GetToneIcon(), nullptr);
  const std::vector<uint32_t> empty = DrawnIcon(control, 48, 47);
  EXPECT_EQ(empty[(place.top + 15) * 48 + place.left + 15], empty[0]) << "the picture's place is not blank";
  ::DestroyWindow(parent);
}

}  // namespace
