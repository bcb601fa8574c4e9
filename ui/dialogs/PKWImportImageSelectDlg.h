// Asks how an image that arrives on a page (a scan, a dropped image file) is
// brought in: as a plain raster layer (mode 0) or through the conversion into
// line and tone layers (mode 1). The last choice is offered again for the
// rest of the program run.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWImportImageSelectDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 704, kPlainId = 1357, kConvertId = 1358 };

  PKWImportImageSelectDlg();
  ~PKWImportImageSelectDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  // 0 plain, 1 line and tone; valid after IDOK.
  int32_t m_nMode;
  // The choice remembered while the program runs (never stored).
  static int32_t s_mode;
};

}  // namespace PKTOOL
