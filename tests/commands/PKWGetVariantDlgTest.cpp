// The setting-name dialogs, driven through their own modal loop.
#include <gtest/gtest.h>

#include <string>

#include "CommandTestSupport.h"
#include "PKCommandHost.h"
#include "PKWGetVariantAndAccelDlg.h"
#include "PKWGetVariantDlg.h"
#include "PkModalDriver.h"
#include "PKServices.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

using namespace PKTOOL;

namespace {

// Drives the setting-name dialogs through their real modal loop and checks what they show and what
// they give back. DoModal returns only when the dialog has closed, so each test first queues its
// actions on a PkModalDriver: a step that looks at the controls or fills them, then a button
// press. The steps copy window texts into locals, since the controls are gone afterwards, and Text
// converts them from ANSI to UTF-8. The later tests reach the dialogs through the command host, or
// install a host of their own to supply the font.
std::string Text(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return pkAnsiToUtf8(text);
}

TEST(SettingNameDialogs, TheNameDialogGivesBackWhatWasTyped) {
  PKWGetVariantDlg dialog;
  dialog.title = "Title";
  dialog.name = "proposed";
  std::string shownName, shownTitle;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        // Returning false means that the dialog is not up yet, so nothing is read from missing
        // controls.
        if (!active || !GetDlgItem(active, PKWGetVariantDlg::kNameId)) return false;
        shownTitle = Text(active);
        shownName = Text(GetDlgItem(active, PKWGetVariantDlg::kNameId));
        // The proposed name is read before it is cleared; the other way round the check would see
        // only the empty text.
        SetDlgItemTextA(active, PKWGetVariantDlg::kNameId, "");
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(shownTitle, "Title");
  EXPECT_EQ(shownName, "proposed");
  EXPECT_STREQ(dialog.name.GetStr(), "");  // an empty name is accepted
}

TEST(SettingNameDialogs, TheKeyListOffersNoneAndTheDigits) {
  PKWGetVariantAndAccelDlg dialog;
  dialog.name = "set";
  // 53 is the character code of '5'; the key is kept as a character and not as a list index.
  dialog.accelKey = 53;
  int count = 0;
  LRESULT opened = -1;
  std::string first;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        HWND list = active ? GetDlgItem(active, PKWGetVariantAndAccelDlg::kKeyId) : nullptr;
        if (!list) return false;
        count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
        opened = SendMessageA(list, CB_GETCURSEL, 0, 0);
        char text[64] = "";
        SendMessageA(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        first = pkAnsiToUtf8(text);
        // Entry 0 stands for no key, so OK has to turn the stored 53 into 0.
        SendMessageA(list, CB_SETCURSEL, 0, 0);
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  // One entry for no key and ten digits.
  EXPECT_EQ(count, 11);
  EXPECT_EQ(opened, 6);  // '5' follows "none" and '0' to '4'
  EXPECT_EQ(first, "没有设置");
  EXPECT_EQ(dialog.accelKey, 0);
}

TEST(SettingNameDialogs, TheCommandHostAsksThroughTheKeyDialog) {
  PKCommandHost host;
  KxString name("old");
  uint16_t key = '2';
  std::string title;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        HWND list = active ? GetDlgItem(active, PKWGetVariantAndAccelDlg::kKeyId) : nullptr;
        if (!list) return false;
        title = Text(active);
        SetDlgItemTextA(active, PKWGetVariantDlg::kNameId, "new");
        // Digits start at index 1, so index 10 is '9'.
        SendMessageA(list, CB_SETCURSEL, 10, 0);
        return true;
      })
      .Press(IDOK);
  // Name and key go in as proposals and come back changed, because OK was pressed.
  EXPECT_EQ(host.AskSettingName(2971, name, key), IDOK);
  EXPECT_EQ(title, "更改设置名");
  EXPECT_STREQ(name.GetStr(), "new");
  EXPECT_EQ(key, '9');

  PkModalDriver cancel;
  cancel.Press(IDCANCEL);
  EXPECT_EQ(host.AskSettingName(2970, name, key), IDCANCEL);
  // Cancel leaves the caller's name as the first dialog set it.
  EXPECT_STREQ(name.GetStr(), "new");
}

// The name is typed in the palettes' font, whichever dialog asks: the edit
// takes the font the command host gives the palettes, not the dialog's.
TEST(SettingNameDialogs, TheNameIsTypedInThePalettesFont) {
  // The host owns the font and deletes it at the end. It is declared before the scope and the
  // dialogs, so it outlives both.
  struct FontHost : PKCommandHost {
    HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    ~FontHost() override { DeleteObject(font); }
    // A request for the bold font gets nothing, so the check below passes only if the dialog asks
    // for the normal one.
    HFONT GetPaletteFont(int bold) override { return bold ? nullptr : font; }
  } host;
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) { s.commandHost = &host; })};
  for (int withKey : {0, 1}) {
    SCOPED_TRACE(withKey);
    PKWGetVariantDlg plain;
    PKWGetVariantAndAccelDlg keyed;
    // Both dialogs are driven through the base type, as the keyed one shares the name edit and its
    // id.
    PKWGetVariantDlg& dialog = withKey ? keyed : plain;
    HFONT used = nullptr, label = nullptr;
    PkModalDriver driver;
    driver
        .Then([&](HWND active) {
          if (!active || !GetDlgItem(active, PKWGetVariantDlg::kNameId)) return false;
          // The edit's font and the dialog's own are read separately: the first must be the
          // palette font, the second must not.
          used = (HFONT)SendDlgItemMessageA(active, PKWGetVariantDlg::kNameId, WM_GETFONT, 0, 0);
          label = (HFONT)SendMessageA(active, WM_GETFONT, 0, 0);
          return true;
        })
        .Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    // The handles are compared, so a font that merely looks the same would not pass.
    EXPECT_EQ(used, host.font) << "the name edit does not use the palette font";
    EXPECT_NE(label, host.font) << "the dialog's own font changed";
  }
}

}  // namespace
