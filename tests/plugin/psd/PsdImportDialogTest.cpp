// The PSD import dialog over hand-made import records: its list, what a
// folder row shows, the refusal without a layer and the shared settings.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxLength.h"
#include "KxVirtualMemory.h"
#include "PKPSDFile.h"
#include "PKWPSDImportDlg.h"
#include "PkModalDriver.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// The alert sink captures nothing, so the texts go to this function static; it outlives each test,
// hence the clearing in SetUp.
std::vector<std::string>& Alerts() {
  static std::vector<std::string> alerts;
  return alerts;
}

// Fields not set here keep the struct's own defaults; the shared settings test relies on that when
// it expects a depth of 8 on the divider.
PKPSDFile::tagPSDIMPORTLAYERINFO Record(const char* name, int depth, int folder = 0, int sectionEnd = 0) {
  PKPSDFile::tagPSDIMPORTLAYERINFO r;
  std::strcpy(r.name, name);
  r.folderDepth = depth;
  r.folder = folder;
  r.sectionEnd = sectionEnd;
  r.resolution = 600;
  if (folder) r.kind = PKPSDFile::kKindFolder, r.typeCode = 0x10001;
  return r;
}

// Records are put straight into m_imports, so the dialog runs without a PSD file being read.
class PsdImportDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    PKPSDFile::s_merge = PKPSDFile::s_whiteTransparent = PKPSDFile::s_sharedParameters = 0;
    Alerts().clear();
    // The previous sink is kept so that TearDown can put it back.
    m_sink = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT) {
      Alerts().push_back(text ? text : "");
      return IDOK;
    });
    // File order, bottom first: a layer, a group's divider, a member, the group, a top layer.
    file.m_imports = {Record("base", 0), Record("</Layer set>", 1, 0, 1), Record("member", 1),
                      Record("group", 0, 1), Record("top", 0)};
  }
  void TearDown() override {
    KxAlert::SetAlertSink(m_sink);
    PKPSDFile::s_merge = PKPSDFile::s_whiteTransparent = PKPSDFile::s_sharedParameters = 0;
  }
  // DoModal returns only once the dialog closes, so the steps must be queued on the driver
  // beforehand, ending with a button that closes it.
  INT_PTR Run(PkModalDriver& driver) {
    PKWPSDImportDlg dialog(&file, "x.psd", KxLength(16, 0, 600), KxLength(12, 0, 600), 600);
    return dialog.DoModal(nullptr);
  }
  static std::string Row(HWND dialog, int row) {
    char text[256] = "";
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendDlgItemMessageA(dialog, PKWPSDImportDlg::kListId, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&item));
    return text;
  }
  // stateMask names the bits to change; changing them makes the list notify the dialog, which then
  // switches between panel and folder text.
  static void Select(HWND dialog, int row) {
    LVITEMA item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageA(dialog, PKWPSDImportDlg::kListId, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item));
  }
  static bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }

  PKPSDFile file;
  KxAlertSink m_sink = nullptr;
};

TEST_F(PsdImportDialogTest, ListsTopFirstWithMembersIndentedAndFoldersWithoutSettings) {
  PkModalDriver driver;
  std::vector<std::string> rows;
  // Each flag starts as the opposite of what is expected, so a step that never ran fails the test.
  bool panelOnLayer = false, panelOnFolder = true, textOnFolder = false;
  driver.Then([&](HWND d) {
    if (!d) return false;
    for (int i = 0; i < 4; ++i) rows.push_back(Row(d, i));
    // Read before any Select, so this is the state for the row the dialog opens on.
    panelOnLayer = Shown(d, PKWPSDImportDlg::kPanelId);
    Select(d, 1);  // the group
    panelOnFolder = Shown(d, PKWPSDImportDlg::kPanelId);
    textOnFolder = Shown(d, PKWPSDImportDlg::kFolderTextId);
    return true;
  });
  driver.Press(IDCANCEL);
  EXPECT_EQ(Run(driver), IDCANCEL);
  EXPECT_EQ(rows, (std::vector<std::string>{"top", "group", "  member", "base"}));
  EXPECT_TRUE(panelOnLayer);
  EXPECT_FALSE(panelOnFolder);
  EXPECT_TRUE(textOnFolder);
  // Rows 0 to 3 are records 4, 3, 2 and 0: the order is reversed and the divider, record 1, is
  // skipped. Row 4 is past the end and gives -1.
  EXPECT_EQ(file.RecordIndexFromListIndex(1), 3);
  EXPECT_EQ(file.RecordIndexFromListIndex(4), -1);
}

TEST_F(PsdImportDialogTest, OnlyAFolderCheckedIsRefusedAndTheDialogStaysOpen) {
  // folder is 1 for the group alone, so every other record is unchecked.
  for (auto& r : file.m_imports) r.import = r.folder;
  PkModalDriver driver;
  size_t alertsAfterOk = 0;
  driver.Press(IDOK);
  // Counted between OK and Cancel, while the window must still exist; had OK closed the dialog,
  // Run would return IDOK.
  driver.Then([&](HWND d) {
    alertsAfterOk = Alerts().size();
    return d != nullptr;
  });
  driver.Press(IDCANCEL);
  EXPECT_EQ(Run(driver), IDCANCEL);
  ASSERT_EQ(alertsAfterOk, 1u);
  EXPECT_EQ(Alerts()[0], pkUtf8ToAnsi("没有选择导入图层。"));
}

TEST_F(PsdImportDialogTest, SharedSettingsReachEveryPlainLayerAndTheChoicesAreKept) {
  // A depth other than the default 8 makes the copy visible in the other records.
  file.m_imports[4].depth = 2;  // "top" is shown first and carries the shared settings
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d) return false;
    // CheckDlgButton sends no click notification, so the dialog has to read the boxes' state
    // itself.
    CheckDlgButton(d, PKWPSDImportDlg::kSharedId, BST_CHECKED);
    CheckDlgButton(d, PKWPSDImportDlg::kWhiteId, BST_CHECKED);
    // Row 3 is "base", record 0.
    Select(d, 3);  // leaving "top" copies its settings
    return true;
  });
  driver.Press(IDOK);
  EXPECT_EQ(Run(driver), IDOK);
  EXPECT_EQ(file.m_imports[0].depth, 2) << "base";
  EXPECT_EQ(file.m_imports[2].depth, 2) << "member";
  EXPECT_EQ(file.m_imports[3].kind, PKPSDFile::kKindFolder) << "the folder is left alone";
  EXPECT_EQ(file.m_imports[1].depth, 8) << "the divider is left alone";
  EXPECT_EQ(PKPSDFile::s_sharedParameters, 1);
  EXPECT_EQ(PKPSDFile::s_whiteTransparent, 1);
  // The merge box was not ticked, so its setting stays 0 while the other two change.
  EXPECT_EQ(PKPSDFile::s_merge, 0);
}

}  // namespace
