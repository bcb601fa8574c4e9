/*
 * Turns one check box into the pair of colour codes that the base class filters with. OnInitDialog
 * finds out whether the current layer has white and sets the pair before the base class starts the
 * loop. A later click sets the pair again and refreshes a preview that is on.
 */
#include "PKWDustDlg.h"

#include "KxVOffscreen.h"
#include "PKDialogsModule.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "win32/user.h"

namespace PKTOOL {

PKWDustDlg::PKWDustDlg() = default;

PKWDustDlg::~PKWDustDlg() = default;

const PkDialogTemplate* PKWDustDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWDustDlg::SetRemoveWhite(int on) {
  // On gives specks 2 and drawing 3, or 0 and 3 on a layer without white; off gives 3 and 0.
  m_dustColour = on ? (m_noWhite ? kClearCode : kWhiteCode) : kBlackCode;
  m_drawColour = on ? kBlackCode : kClearCode;
  if (m_hWnd) ::CheckDlgButton(m_hWnd, kWhiteId, on ? BST_CHECKED : BST_UNCHECKED);
}

int PKWDustDlg::OnInitDialog() {
  m_noWhite = 0;
  if (PKPageDocument* page = GetPage()) {
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
    PKLayer* layer = list ? list->GetCurrentLayer() : nullptr;
    const uint32_t type = layer ? layer->GetTypeCode() : 0;
    const int depth = layer && layer->GetImage() ? layer->GetImage()->GetBitCount() : 0;
    m_noWhite = LayerTypeHas(type, kColPlainRaster) && (depth == 1 || depth == 8);
    if (type == kLayerVector) {
      // Only black lines are taken from a vector layer, without a preview.
      ::EnableWindow(::GetDlgItem(m_hWnd, kWhiteId), FALSE);
      ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewId), FALSE);
      m_dustColour = kBlackCode;
      m_bPreview = 0;
    }
  }
  // A choice kept from the last opening is fitted to this layer: a stored 2 becomes 0 where there
  // is no white, and 0 becomes 2 elsewhere.
  SetRemoveWhite(RemovesWhite());
  return PKWDustEntBaseDlg::OnInitDialog();
}

int PKWDustDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                     DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && LOWORD(wParam) == kWhiteId && HIWORD(wParam) == BN_CLICKED) {
    return RunMapEntry(result, [this] {
      SetRemoveWhite(::IsDlgButtonChecked(m_hWnd, kWhiteId) == BST_CHECKED);
      PreviewIfOn();
    });
  }
  return PKWDustEntBaseDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
