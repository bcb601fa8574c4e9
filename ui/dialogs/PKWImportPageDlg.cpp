#include "PKWImportPageDlg.h"

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKCaughtException.h"
#include "PKPageDocument.h"
#include "win32/user.h"

namespace PKTOOL {

PKWImportPageDlg::PKWImportPageDlg(const PKPageInfo& storyPage, const char* folder, HWND owner)
    : PKWOpenDocDlg(folder, 0, kPageFilter, owner), m_storyPage(storyPage) {}

PKWImportPageDlg::~PKWImportPageDlg() = default;

int PKWImportPageDlg::OnFileOK() {
  char chosen[MAX_PATH] = "";
  FocusedPath(chosen, sizeof chosen);
  KxFilePath path(chosen);
  if (!chosen[0] || !path.IsExistence() || path.IsFolder() || !path.IsExtensionFile("qpg")) return 1;
  PKPageInfo page;
  try {
    PKPageDocument::ReadPageInfoFromFile(page, path);
  } catch (...) {
    // A protected file shows its own alert; so does any other failure, and a
    // page that cannot be read cannot be imported either, so both are refused.
    pkAlertCaughtException(CommonDialog());
    return 1;
  }
  if (!PKPageInfo::IsSameLayout(m_storyPage, page)) {
    KxAlert alert;
    alert.SetAlertID(kAlertOtherLayout, 0);
    alert.doAlert(CommonDialog());
    return 1;
  }
  m_bSpread = page.GetStructure() == 0 ? 1 : 0;
  return 0;
}

}  // namespace PKTOOL
