// The open dialog restricted to page files whose layout matches the story the
// page is imported into: a page of another size or resolution is refused
// inside the dialog, which stays open on the same folder.
#pragma once

#include <cstdint>

#include "PKPageInfo.h"
#include "PKWOpenDocDlg.h"

namespace PKTOOL {

class PKWImportPageDlg : public PKWOpenDocDlg {
 public:
  static constexpr unsigned kPageFilter = 507;
  static constexpr uint32_t kAlertOtherLayout = 0x800004B5u;

  PKWImportPageDlg(const PKPageInfo& storyPage, const char* folder, HWND owner);
  ~PKWImportPageDlg() override;

  // 1 refuses the chosen file.
  int OnFileOK() override;

  // 1 when the accepted page is a two-page spread.
  int32_t m_bSpread = 0;

 private:
  PKPageInfo m_storyPage;
};

}  // namespace PKTOOL
