// Shows or edits one paper template: its page geometry in the page-setting
// panel, a preview, its name and its memo. Read-only templates (the factory's
// and the older version's) show everything and change nothing. After OK the
// caller reads m_pageInfo, name and memo included.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWindow.h"
#include "PKPageInfo.h"
#include "PKWPageInputCtrl.h"
#include "PKWPageTemplatePreviewCtrl.h"

class KxVOffscreen;

namespace PKTOOL {

class PKWPageTemplateDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 423, kInputPlaceId = 1139, kPreviewPlaceId = 1138, kNameId = 1164, kMemoId = 1166 };

  PKWPageTemplateDlg(const PKPageInfo& info, int readOnly, int sizeEditable);
  ~PKWPageTemplateDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnPageSettingChanged(HWND sender);

  PKWPageInputCtrl& Input() { return m_input; }
  PKWPageTemplatePreviewCtrl& Preview() { return m_preview; }

  PKPageInfo m_pageInfo;
  KxVOffscreen* m_pThumbnail = nullptr;  // the caller's, for the preview

 private:
  PKWPageInputCtrl m_input;
  PKWPageTemplatePreviewCtrl m_preview;
  KxWEdit m_name;
  KxWEdit m_memo;
};

}  // namespace PKTOOL
