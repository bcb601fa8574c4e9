// Asks for the total page count of the printed book when a story switches to
// its submission view: a whole number from the minimum to 1000 that must be
// even. The result is read after OK.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWStoryPageCountDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 540, kCountId = 1227 };
  static constexpr uint32_t kAlertOddCount = 0x800004B2u;

  explicit PKWStoryPageCountDlg(int minimum);
  ~PKWStoryPageCountDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;

  int GetResult() const { return m_nResult; }

 private:
  KxWEdit m_count;
  int32_t m_nMinimum;
  int32_t m_nResult = 0;
};

}  // namespace PKTOOL
