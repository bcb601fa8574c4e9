// The tone folder dialog: the proposed name, the icon, and names it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "PKWToneFolderDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

using PKTOOL::PKWToneFolderDlg;

namespace {

// The alert sink below is a lambda without captures, so the texts it collects need a place it can
// reach by name. The list outlives a single test, which is why SetUp empties it before the sink
// goes in.
std::vector<std::string>& Alerts() {
  static std::vector<std::string> alerts;
  return alerts;
}

class ToneFolderDialog : public ::testing::Test {
protected:
  void SetUp() override {
    Alerts().clear();
    // Returning IDOK answers an alert at once, so no message box waits for a user. The sink that
    // was set before comes back as the result, and TearDown installs it again.
    m_previous = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT) {
      Alerts().push_back(text ? text : "");
      return IDOK;
    });
  }
  void TearDown() override { KxAlert::SetAlertSink(m_previous); }

  // Makes the folder on disk and returns its path in the program's code page, the form the dialog
  // works with. The name itself is given in UTF-8.
  std::string Folder(const std::string& utf8Name) {
    const std::string path = m_dir.File(utf8Name);
    std::filesystem::create_directories(path);
    return pkUtf8ToAnsi(path);
  }
  KxFilePath Root() const { return KxFilePath(pkUtf8ToAnsi(m_dir.Path()).c_str()); }

  pktest::ScratchFolder m_dir{"test_tone_ui_"};

private:
  KxAlertSink m_previous = nullptr;
};

// Wraps an action as a driver step. The step answers false as long as the active window has no
// name field, so act never runs on some other window.
PkModalDriver::Step When(std::function<void(HWND)> act) {
  return [act](HWND active) {
    if (!active || !GetDlgItem(active, PKWToneFolderDlg::kNameId)) return false;
    act(active);
    return true;
  };
}

std::string Text(HWND window) {
  char buffer[512] = "";
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

TEST_F(ToneFolderDialog, ANewFolderTakesTheFirstFreeNameAndIconThreeWithoutAChoice) {
  Folder("新的文件夹");
  Folder("新的文件夹 (1)");
  PKWToneFolderDlg dialog(Root(), true);
  // An index of -1 means that no icon is chosen yet, and OK is then expected to give icon 3.
  dialog.SetIconIndex(-1);
  std::string name, caption;
  int items = 0;
  PkModalDriver driver;
  driver
      .Then(When([&](HWND d) {
        // The controls exist only while DoModal runs, so their texts are copied out here and
        // compared afterwards.
        name = Text(GetDlgItem(d, PKWToneFolderDlg::kNameId));
        caption = Text(d);
        items = static_cast<int>(SendDlgItemMessageA(d, PKWToneFolderDlg::kIconListId, LVM_GETITEMCOUNT, 0, 0));
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(name, pkUtf8ToAnsi("新的文件夹 (2)"));
  EXPECT_EQ(caption, pkUtf8ToAnsi("新建网纸文件夹"));
  EXPECT_EQ(items, 19);
  EXPECT_EQ(dialog.GetIconIndex(), 3);
  EXPECT_STREQ(static_cast<const char*>(dialog.GetFolderPath()),
               pkUtf8ToAnsi(m_dir.File("新的文件夹 (2)")).c_str());
}

TEST_F(ToneFolderDialog, RenamingKeepsItsOwnNameAndRefusesAnother) {
  const std::string folder = Folder("Dots");
  Folder("Lines");
  {
    PKWToneFolderDlg dialog(KxFilePath(folder.c_str()), false);
    dialog.SetIconIndex(7);
    std::string name, caption;
    // The list answers -1 when no row is selected, so -2 is left over only if the step never ran.
    LRESULT selected = -2;
    PkModalDriver driver;
    driver
        .Then(When([&](HWND d) {
          name = Text(GetDlgItem(d, PKWToneFolderDlg::kNameId));
          caption = Text(d);
          selected = SendDlgItemMessageA(d, PKWToneFolderDlg::kIconListId, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
        }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), 1);
    EXPECT_EQ(name, "Dots");
    EXPECT_EQ(caption, pkUtf8ToAnsi("更改网纸文件夹"));
    EXPECT_EQ(selected, 7);
    EXPECT_EQ(dialog.GetIconIndex(), 7);
    EXPECT_STREQ(static_cast<const char*>(dialog.GetFolderPath()), folder.c_str());
    // The folder's own name exists on disk too, yet keeping it counts as no clash and raises no
    // alert.
    EXPECT_TRUE(Alerts().empty());
  }
  PKWToneFolderDlg dialog(KxFilePath(folder.c_str()), false);
  bool stillOpen = false;
  PkModalDriver driver;
  driver.Then(When([](HWND d) { SetDlgItemTextA(d, PKWToneFolderDlg::kNameId, "Lines"); }))
      .Press(IDOK)
      .Then(When([&](HWND d) { stillOpen = IsWindowVisible(d) != 0; }))
      .Press(IDCANCEL);
  // The refused OK leaves the dialog open, so the driver needs its last step, Cancel, to end
  // DoModal, which then returns 2.
  EXPECT_EQ(dialog.DoModal(nullptr), 2);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_NE(Alerts()[0].find("Lines"), std::string::npos);
}

TEST_F(ToneFolderDialog, TrailingBlanksAreDroppedLeadingOnesKept) {
  PKWToneFolderDlg dialog(Root(), true);
  PkModalDriver driver;
  driver.Then(When([](HWND d) {
          SetDlgItemTextA(d, PKWToneFolderDlg::kNameId, "  Mine  ");
          // A choice in the list is the icon.
          LVITEMA state{};
          state.stateMask = LVIS_SELECTED;
          state.state = LVIS_SELECTED;
          // The row goes in wParam, here 12, and the record carries just the state bit and its
          // mask.
          SendDlgItemMessageA(d, PKWToneFolderDlg::kIconListId, LVM_SETITEMSTATE, 12, (LPARAM)&state);
        }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_STREQ(dialog.GetName().GetStr(), "  Mine");
  EXPECT_STREQ(static_cast<const char*>(dialog.GetFolderPath()), (pkUtf8ToAnsi(m_dir.Path()) + "/  Mine").c_str());
  EXPECT_EQ(dialog.GetIconIndex(), 12);
}
