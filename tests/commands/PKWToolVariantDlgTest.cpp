// The tool setting information dialogs: the name refused while its folder
// exists (its own name accepted), the icon picked and drawn or reset, and
// the custom brush's style list with its separator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommandTestSupport.h"
#include "KxVOffscreen.h"
#include "PKWCustombrushVariantDlg.h"
#include "PKWToolVariantDlg.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/gdi.h"

namespace cmdtest {
namespace {

// Runs the tool and custom-brush setting dialogs modally under a scripted driver and checks what
// they show, refuse and hand back. The steps are queued on a PkModalDriver before DoModal is
// called, because DoModal does not return until the script has closed the dialog. The steps store
// what they see in locals of the test, and the expectations read those locals after DoModal
// returns. Window text arrives in the ANSI code page and is converted to UTF-8 here, so that it
// can be compared with the literals. The fixture's scratch folder supplies the existing names, and
// its alert log counts the refusals.
std::string VariantDlgText(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return pkAnsiToUtf8(text);
}

// The folders "taken" and "mine" exist on disk before each test, so either name collides unless
// the dialog treats it as its own.
struct VariantDlgTest : ::testing::Test {
  pktest::ScratchFolder scratch;
  AlertLog alerts;
  void SetUp() override {
    std::filesystem::create_directory(scratch.File("taken"));
    std::filesystem::create_directory(scratch.File("mine"));
  }
  // Types name into the running dialog and presses OK; answers whether the
  // dialog stayed open.
  static PkModalDriver::Step TypeName(const char* name) {
    // The step captures the pointer and not the characters, so name has to stay valid until
    // DoModal runs the step. String literals meet this.
    return [name](HWND active) {
      if (!active || !GetDlgItem(active, PKWToolVariantDlg::kNameId)) return false;
      SetDlgItemTextA(active, PKWToolVariantDlg::kNameId, name);
      return true;
    };
  }
};

TEST_F(VariantDlgTest, ANewSettingIsRefusedANameWhoseFolderExists) {
  // Built from the parent folder and with no settingFolder, the dialog works as a new setting,
  // which the title checked below confirms.
  PKWToolVariantDlg dialog{KxFilePath(scratch.Path().c_str())};
  dialog.name = "proposed";
  std::string title, shown;
  bool stayed = false;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        if (!active || !GetDlgItem(active, PKWToolVariantDlg::kNameId)) return false;
        title = VariantDlgText(active);
        shown = VariantDlgText(GetDlgItem(active, PKWToolVariantDlg::kNameId));
        return true;
      })
      .Then(TypeName("taken"))
      .Press(IDOK)
      .Then([&](HWND active) {
        // Sampled after the first OK: if the dialog had accepted "taken", the name field would no
        // longer be there to find.
        stayed = active && GetDlgItem(active, PKWToolVariantDlg::kNameId);
        return true;
      })
      .Then(TypeName("fresh"))
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(title, "新建工具选择设置");
  EXPECT_EQ(shown, "proposed");
  EXPECT_TRUE(stayed);
  // One alert for two presses of OK: "taken" is refused and "fresh", which has no folder, passes
  // silently.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(pkAnsiToUtf8(alerts.shown[0].text), "文件夹「taken」已经存在！");
  EXPECT_STREQ(dialog.name.GetStr(), "fresh");
}

TEST_F(VariantDlgTest, AnEditedSettingKeepsItsOwnNameButNotAnothers) {
  PKWToolVariantDlg dialog;
  // Setting settingFolder turns the dialog into an edit of that setting. The folder "mine" really
  // exists, so a bare check for an existing folder would refuse the unchanged name.
  dialog.settingFolder = KxFilePath(scratch.File("mine").c_str());
  dialog.name = "mine";
  std::string title;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        if (!active || !GetDlgItem(active, PKWToolVariantDlg::kNameId)) return false;
        title = VariantDlgText(active);
        return true;
      })
      .Then(TypeName("taken"))
      .Press(IDOK)
      .Then(TypeName("mine"))
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(title, "更改工具选择设置");
  // The single alert belongs to "taken"; going back to "mine" adds none.
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_STREQ(dialog.name.GetStr(), "mine");
}

// A dialog whose file choice is scripted.
struct PickingDlg : PKWToolVariantDlg {
  using PKWToolVariantDlg::PKWToolVariantDlg;
  // Stands for the user's choice in the file dialog: an empty string acts as a cancelled choice
  // and answers 0, anything else is handed out as the path with answer 1.
  std::string picked;
  int ChooseIconFile(KxFilePath& out) override {
    if (picked.empty()) return 0;
    out = picked.c_str();
    return 1;
  }
};

TEST_F(VariantDlgTest, APickedIconIsShownAndResetGoesBackToTheDefault) {
  pktest::EnsurePool();
  PickingDlg dialog;
  dialog.settingFolder = KxFilePath(scratch.File("mine").c_str());
  dialog.name = "mine";
  dialog.picked = scratch.File("icon.jpg");
  std::string asked;
  // Replaces the image loader, so no icon.jpg has to exist. It notes the path asked for and
  // returns a 32 by 32 image filled with red, a colour the test can recognise on screen.
  dialog.loadIcon = [&](const KxFilePath& path) {
    asked = static_cast<const char*>(path);
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
    image->Create(kxGetVirtualMemory(), 32, 32, 600.0);
    image->RectFill(KxRect(0, 0, 32, 32), 0, RGB(255, 0, 0));
    return image;
  };
  // Created without pixel data, because the test compares just the handle and never looks at this
  // bitmap's contents.
  HBITMAP defaultIcon = CreateBitmap(8, 8, 1, 32, nullptr);
  dialog.SetDefaultIcon(defaultIcon);
  COLORREF centre = 0;
  int resetFlag = -1;
  HBITMAP afterReset = nullptr;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) { return active && GetDlgItem(active, PKWToolVariantDlg::kChooseId); })
      .Press(PKWToolVariantDlg::kChooseId)
      .Then([&](HWND active) {
        HWND icon = GetDlgItem(active, PKWToolVariantDlg::kIconId);
        // Forces any pending paint of the icon control now; otherwise GetPixel could read the
        // surface before the new icon is drawn.
        UpdateWindow(icon);
        HDC dc = GetDC(icon);
        // The mask keeps the three colour bytes. A failed read gives CLR_INVALID, which becomes
        // 0xFFFFFF here and so cannot pass for red.
        centre = GetPixel(dc, PKWToolVariantDlg::kIconEdge / 2, PKWToolVariantDlg::kIconEdge / 2) & 0xFFFFFF;
        ReleaseDC(icon, dc);
        return true;
      })
      .Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(asked, scratch.File("icon.jpg"));
  // The picked path stays in the dialog object even though this run ends with Cancel, which gives
  // the next run an icon to reset.
  EXPECT_EQ(std::string(static_cast<const char*>(dialog.iconPath)), scratch.File("icon.jpg"));
  EXPECT_EQ(centre, RGB(255, 0, 0));
  EXPECT_NE(dialog.GetShownIcon(), defaultIcon);

  // The same dialog object is run a second time, so Reset starts from the icon picked in the first
  // run.
  PkModalDriver again;
  again.Then([&](HWND active) { return active && GetDlgItem(active, PKWToolVariantDlg::kResetId); })
      .Press(PKWToolVariantDlg::kResetId)
      .Then([&](HWND) {
        // Both values are taken while the dialog is still open, which ties them to the Reset
        // button and not to the OK that follows.
        resetFlag = dialog.iconReset;
        afterReset = dialog.GetShownIcon();
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(resetFlag, 1);
  EXPECT_EQ(afterReset, defaultIcon);
  EXPECT_TRUE(dialog.iconPath.IsEmpty());
  DeleteObject(defaultIcon);
}

TEST_F(VariantDlgTest, TheCustomBrushDialogRefusesTheSeparator) {
  PKWCustombrushVariantDlg dialog{KxFilePath(scratch.Path().c_str())};
  dialog.name = "brush";
  int count = 0;
  LRESULT opened = -1;
  std::string description, separator;
  BOOL okWithSeparator = TRUE;
  bool stayed = false;
  // LB_SETCURSEL does not make a list box notify its parent, so the LBN_SELCHANGE that a real
  // click would cause is sent by hand. Without it the dialog would not learn of the new row.
  auto select = [](HWND active, int index) {
    HWND list = GetDlgItem(active, PKWCustombrushVariantDlg::kStyleListId);
    SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(active, WM_COMMAND, MAKELONG(PKWCustombrushVariantDlg::kStyleListId, LBN_SELCHANGE), LPARAM(list));
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        HWND list = active ? GetDlgItem(active, PKWCustombrushVariantDlg::kStyleListId) : nullptr;
        if (!list) return false;
        count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        opened = SendMessageA(list, LB_GETCURSEL, 0, 0);
        description = VariantDlgText(GetDlgItem(active, PKWCustombrushVariantDlg::kDescriptionId));
        char text[128] = "";
        // Row 1 is the separator. Its 36 dashes and the terminator fit well within the 128 bytes.
        SendMessageA(list, LB_GETTEXT, 1, LPARAM(text));
        separator = text;
        select(active, 1);
        // Read right after the selection change. The script still presses OK afterwards, so the
        // refusal is checked apart from the button's state.
        okWithSeparator = IsWindowEnabled(GetDlgItem(active, IDOK));
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND active) {
        stayed = active && GetDlgItem(active, PKWCustombrushVariantDlg::kStyleListId);
        // Row 2 is the first real style of a new setting, after the copy row and the separator;
        // the test expects it to give kStyleStamp.
        select(active, 2);
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  // Five rows: the copy entry, the separator and the three styles. The list opens on row 0, whose
  // description is the one checked below.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(description, "制作复制现在的设置新的设置。");
  EXPECT_EQ(separator, std::string(36, '-'));
  EXPECT_FALSE(okWithSeparator);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(dialog.style, PKWCustombrushVariantDlg::kStyleStamp);

  // An existing setting lists the three styles and opens on its own.
  PKWCustombrushVariantDlg existing;
  existing.settingFolder = KxFilePath(scratch.File("mine").c_str());
  existing.name = "mine";
  existing.style = PKWCustombrushVariantDlg::kStyleAirbrush;
  PkModalDriver second;
  second
      .Then([&](HWND active) {
        HWND list = active ? GetDlgItem(active, PKWCustombrushVariantDlg::kStyleListId) : nullptr;
        if (!list) return false;
        count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        opened = SendMessageA(list, LB_GETCURSEL, 0, 0);
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(existing.DoModal(nullptr), IDOK);
  EXPECT_EQ(count, 3);
  // Without the copy row and the separator the styles start at row 0, so airbrush, the third, is
  // row 2. In a new setting's list row 2 is the stamp, so a row number has to be read together
  // with the kind of list.
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(existing.style, PKWCustombrushVariantDlg::kStyleAirbrush);
}

}  // namespace
}  // namespace cmdtest
