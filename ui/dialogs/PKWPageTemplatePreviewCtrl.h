// The panel that shows what a page will look like: a picture of the page (the
// template's thumbnail when one is given, with the outline, crop marks and
// frames drawn over it) and, in template mode, the template's name as the
// panel title, its paper, finish and basic frame sizes, its bleed and memo.
// Hosts create it in place of a place-holder and feed it a page whenever the
// page settings or the template browser change.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWModelessDialogImplT.h"
#include "KxWStatic.h"
#include "PKPageInfo.h"
#include "PKWControlResize.h"

class KxVOffscreen;

namespace PKTOOL {

class PKWPageTemplatePreviewCtrl : public KxWModelessDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 947, kPanelId = 1138, kPictureId = 1077, kPromptId1 = 1139, kPromptId2 = 1140,
    kPaperTextId = 1134, kFinishTextId = 1135, kFrameTextId = 1136, kBleedTextId = 1137, kMemoId = 1166,
  };

  PKWPageTemplatePreviewCtrl();
  ~PKWPageTemplatePreviewCtrl() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void SetTemplateMode(int on);
  int GetTemplateMode() const { return m_nTemplateMode; }
  // Copies the page (null: none is shown); the thumbnail stays the caller's,
  // who calls again before deleting it.
  void SetPageInfo(const PKPageInfo* info, KxVOffscreen* thumbnail, int redraw);
  int HasPageInfo() const { return m_bHasPageInfo; }
  // The page shown (meaningful while HasPageInfo).
  const PKPageInfo& GetPageInfo() const { return m_pageInfo; }

 private:
  void LayoutPicture();
  void RefreshTexts();
  void DrawPicture(const DRAWITEMSTRUCT& item);

  KxWStatic m_paperText, m_finishText, m_frameText, m_bleedText;
  KxWEdit m_memo;
  KxWStatic m_panel;
  KxWStatic m_picture;
  PKWControlResize m_resize;
  int32_t m_nTemplateMode = 1;
  PKPageInfo m_pageInfo;
  int32_t m_bHasPageInfo = 0;
  KxVOffscreen* m_pThumbnail = nullptr;  // not owned
};

}  // namespace PKTOOL
