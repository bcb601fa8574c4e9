// Changes the crop marks of a whole story: the page-setting panel with the
// resolution and paper fixed (finish frame, bleed and basic frame editable)
// beside a plain preview. After OK the caller reads m_pageInfo.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKPageInfo.h"
#include "PKWPageInputCtrl.h"
#include "PKWPageTemplatePreviewCtrl.h"

namespace PKTOOL {

class PKWChangeTombowDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 957, kInputPlaceId = 1139, kPreviewPlaceId = 1138 };

  explicit PKWChangeTombowDlg(const PKPageInfo& info);
  ~PKWChangeTombowDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnPageSettingChanged(HWND sender);

  PKWPageInputCtrl& Input() { return m_input; }
  PKWPageTemplatePreviewCtrl& Preview() { return m_preview; }

  PKPageInfo m_pageInfo;

 private:
  PKWPageInputCtrl m_input;
  PKWPageTemplatePreviewCtrl m_preview;
};

}  // namespace PKTOOL
