// The material settings dialog and the material folder dialog, driven as a
// user would: what they show, what OK keeps, and a taken folder name refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "PKMaterial.h"
#include "PKWMaterialDlg.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

// The controls hold text in the ANSI code page, while the literals in these tests are UTF-8, so
// text is converted on the way out here and on the way in by SetItemText. At most 511 bytes come
// back.
std::string ItemText(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return pkAnsiToUtf8(text);
}

void SetItemText(HWND dialog, int id, const std::string& utf8) {
  SetDlgItemTextA(dialog, id, pkUtf8ToAnsi(utf8).c_str());
}

// Each test works in its own scratch folder with an alert sink that records messages in place of
// showing them. A real alert box would wait for a click and stall the test.
class MaterialDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    ASSERT_FALSE(scratch.Path().empty());
    // The list is a static shared by the tests of one process, so messages of an earlier test have
    // to go before this one counts its own.
    alerts().clear();
    m_previous = KxAlert::SetAlertSink(&Record);
  }
  void TearDown() override { KxAlert::SetAlertSink(m_previous); }
  static std::vector<std::string>& alerts() {
    static std::vector<std::string> shown;
    return shown;
  }
  // Static, because the sink is a plain function pointer and has no fixture object; that is also
  // why alerts() is static. IDOK answers as a user who closes the message would, and a null text
  // is recorded as an empty string.
  static int Record(HWND, LPCSTR text, LPCSTR, UINT) {
    alerts().push_back(pkAnsiToUtf8(text ? text : ""));
    return IDOK;
  }
  KxFilePath Path(const std::string& utf8) const {
    return KxFilePath(pkUtf8ToAnsi(scratch.File(utf8)).c_str());
  }

  pktest::ScratchFolder scratch{"materialdlg"};
  KxAlertSink m_previous = nullptr;
};

TEST_F(MaterialDialogsTest, SettingsShowTheMaterialAndOkWritesNameAndDescription) {
  std::filesystem::create_directories(scratch.File("背景"));
  std::filesystem::create_directories(scratch.File("work"));
  std::ofstream(scratch.File("work/sky.txt")) << "sky";
  PKMaterial made;
  ASSERT_EQ(made.CreateFromFile(Path("背景"), Path("work/sky.txt"), nullptr), 0);
  KxFilePath folder;
  made.GetFolderPath(folder);

  std::string kind, category, file;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        // False says that the dialog is not up yet: the kind control exists in the material dialog
        // and tells it from another active window.
        if (!active || !GetDlgItem(active, PKWMaterialDlg::kKindId)) return false;
        // Copied into locals of the test, because the controls are gone once EditSettings returns.
        kind = ItemText(active, PKWMaterialDlg::kKindId);
        category = ItemText(active, PKWMaterialDlg::kFolderId);
        file = ItemText(active, PKWMaterialDlg::kPathId);
        EXPECT_EQ(ItemText(active, PKWMaterialDlg::kNameId), "sky.txt");
        SetItemText(active, PKWMaterialDlg::kNameId, "天空");
        SetItemText(active, PKWMaterialDlg::kDescriptionId, "傍晚");
        return true;
      })
      .Press(IDOK);
  // The driver's steps have to be queued before this call, which is modal and comes back after OK
  // has closed the dialog.
  ASSERT_TRUE(made.EditSettings(nullptr));
  EXPECT_EQ(kind, "TXT 文件");
  EXPECT_EQ(category, "背景");
  EXPECT_EQ(pkUtf8ToAnsi(file), static_cast<const char*>(made.GetMainFilePath()));

  // A second object opened from the folder shows that OK wrote to disk and did not just change the
  // object in memory.
  PKMaterial read;
  ASSERT_TRUE(read.Open(folder));
  EXPECT_EQ(pkAnsiToUtf8(read.GetName().GetStr()), "天空");
  EXPECT_EQ(pkAnsiToUtf8(read.GetDescription().GetStr()), "傍晚");

  // Cancel keeps what is stored.
  PkModalDriver cancel;
  cancel.Then([](HWND active) {
    if (!active || !GetDlgItem(active, PKWMaterialDlg::kNameId)) return false;
    SetItemText(active, PKWMaterialDlg::kNameId, "changed");
    return true;
  }).Press(IDCANCEL);
  EXPECT_FALSE(read.EditSettings(nullptr));
  PKMaterial again;
  ASSERT_TRUE(again.Open(folder));
  EXPECT_EQ(pkAnsiToUtf8(again.GetName().GetStr()), "天空");
}

TEST_F(MaterialDialogsTest, NewFolderOffersAFreeNameAndRefusesATakenOne) {
  // The default name is already taken on disk, so the dialog has to offer it with " (1)" added.
  std::filesystem::create_directories(scratch.File("lib/新的文件夹"));
  std::filesystem::create_directories(scratch.File("lib/taken"));
  std::string offered;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        if (!active || !GetDlgItem(active, PKWMaterialFolderDlg::kChooseIconId)) return false;
        offered = ItemText(active, PKWMaterialFolderDlg::kNameId);
        SetItemText(active, PKWMaterialFolderDlg::kNameId, "taken");
        return true;
      })
      .Press(IDOK)
      .Then([](HWND active) {
        // The refusal was shown and the dialog stays open.
        if (alerts().empty()) return false;
        // This step waits for the alert raised by the first OK, then types a free name into the
        // same dialog for the second OK.
        EXPECT_TRUE(active && GetDlgItem(active, PKWMaterialFolderDlg::kNameId));
        SetItemText(active, PKWMaterialFolderDlg::kNameId, "人物");
        return true;
      })
      .Press(IDOK);
  PKMaterialFolder folder;
  ASSERT_TRUE(folder.Create(Path("lib"), nullptr));
  EXPECT_EQ(offered, "新的文件夹 (1)");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("taken"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.File("lib/人物")));
  EXPECT_EQ(pkAnsiToUtf8(folder.GetName().GetStr()), "人物");
  EXPECT_TRUE(folder.GetIconPath().IsEmpty());

  // Editing it: its own name is no clash; a new name renames it in place.
  PkModalDriver rename;
  rename.Then([](HWND active) {
    if (!active || !GetDlgItem(active, PKWMaterialFolderDlg::kNameId)) return false;
    EXPECT_EQ(ItemText(active, PKWMaterialFolderDlg::kNameId), "人物");
    SetItemText(active, PKWMaterialFolderDlg::kNameId, "人物二");
    return true;
  }).Press(IDOK);
  ASSERT_TRUE(folder.EditSettings(nullptr));
  EXPECT_FALSE(std::filesystem::exists(scratch.File("lib/人物")));
  EXPECT_TRUE(std::filesystem::is_directory(scratch.File("lib/人物二")));
  // Still the one alert from the refused "taken": renaming from 人物 to 人物二 added none.
  EXPECT_EQ(alerts().size(), 1u);
}

}  // namespace
