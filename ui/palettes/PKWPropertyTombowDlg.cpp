/*
 * Feeds the values of an embedded page-size panel into one crop-mark layer through ApplySettings.
 * SetLayer copies the layer's geometry and begins a settings edit; change messages from the panel
 * then go to Preview, and OnClose ends the edit by applying, restoring or discarding. The
 * read-only bit in the panel's mode word decides which of these paths is open, so SetLayer has to
 * run before the dialog is created.
 */
#include "PKWPropertyTombowDlg.h"

#include "KxWMessageLoop.h"
#include "PKDoItemTombowSettings.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageView.h"
#include "PKPageViewUpdates.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKTombowLayer.h"
#include "PKWModelessHost.h"
#include "win32/user.h"

namespace PKTOOL {

PKWPropertyTombowDlg::~PKWPropertyTombowDlg() {
  // A page deleted without closing leaves no pending edit in the layer.
  if (m_layer && m_nCloseCount == 0) m_layer->DiscardPendingSettings();
  // The page-size panel is a child window held as a member: the windows go
  // while it still exists.
  DestroyWindowNow();
}

const PkDialogTemplate* PKWPropertyTombowDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

PKPageDocument* PKWPropertyTombowDlg::GetActivePageDocument() { return PKTOOL::GetActivePageDocument(); }

void PKWPropertyTombowDlg::SetLayer(PKTombowLayer* layer, int readOnly) {
  // A null layer, or one without page info, leaves a default PKPageInfo in all three copies.
  // m_saved is what a cancel puts back, so it is taken before any preview can alter the layer.
  m_layer = layer;
  const PKPageInfo* info = layer ? layer->GetPageInfo() : nullptr;
  m_edited = info ? *info : PKPageInfo();
  m_saved = m_edited;
  m_input.m_pageInfo = m_edited;
  // Only the structure and size-editable bits are cleared; other mode bits survive, including a
  // read-only bit set earlier.
  uint16_t mode = m_input.m_wMode & static_cast<uint16_t>(~(PKWPageInputCtrl::kStructure | PKWPageInputCtrl::kSizeEditable));
  if (readOnly == 1) mode |= PKWPageInputCtrl::kReadOnly;
  m_input.m_wMode = mode;
  if (layer) layer->BeginSettingsEdit();
  m_modified = 0;
}

int PKWPropertyTombowDlg::OnInitDialog() {
  PKWModelessHost* host = pkGetModelessHost();
  m_input.CreateInLoop(host ? host->GetMessageLoop() : nullptr, m_hWnd);
  if (HWND input = m_input.GetHandle()) {
    ::SetWindowPos(input, nullptr, kInset, kInset, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(input, SW_SHOW);
  }
  m_modified = 0;
  return 1;
}

int PKWPropertyTombowDlg::QueryLeaveTab() { return IsReadOnly() || m_input.Validate() ? IDYES : IDCANCEL; }

int PKWPropertyTombowDlg::IsModified() { return IsReadOnly() ? 0 : m_modified; }

void PKWPropertyTombowDlg::Preview() {
  // The panel's values are copied first, so the layer works from a fixed set. The page counts as
  // modified only when ApplySettings returns 1, but the view is updated either way.
  const PKPageInfo shown = m_input.m_pageInfo;
  if (m_layer && m_layer->ApplySettings(shown, 0, nullptr) == 1) SetModified(1);
  if (PKPageDocument* document = GetActivePageDocument())
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(document)) view->Update(0, 1);
}

int PKWPropertyTombowDlg::OnClose(int result) {
  // Only the first accepted close does any work; a repeated one returns 1 at once. A refused
  // decide takes the count from 0 to 1 and back to 0, so the destructor still sees an unclosed
  // page and discards the edit.
  if (++m_nCloseCount >= 2) return 1;
  PKPageDocument* document = GetActivePageDocument();
  PKPageEditViewBase* view = document ? PKPageDocument::FindPageEditView(document) : nullptr;
  PKPageUndoReceiver undo(document, view);
  // Result 1 decides and any other value cancels. The cancel path passes 0 as the second argument,
  // as Preview does; only a decide passes 1.
  if (result != 1) {
    m_edited = m_saved;
    if (m_layer) m_layer->ApplySettings(m_edited, 0, &undo);
  } else if (!IsReadOnly()) {
    if (!m_input.Validate()) {
      // Refused: the page stays as it was, and the next decide is a first one.
      --m_nCloseCount;
      return 0;
    }
    m_edited = m_input.m_pageInfo;
    if (m_layer) m_layer->ApplySettings(m_edited, 1, &undo);
  } else if (m_layer) {
    // Nothing was applied: the pending edit goes without a step.
    m_layer->DiscardPendingSettings();
  }
  if (document) UpdatePageViews(document, PageViewUpdate::Relayout);
  return 1;
}

int PKWPropertyTombowDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == PKWPageInputCtrl::kPageSettingChanged) {
    // The last test matters while the panel has no window: a null lParam would otherwise equal the
    // null handle and start a preview. The message counts as handled even when its sender or code
    // does not match.
    if (LOWORD(wParam) == 1 && reinterpret_cast<HWND>(lParam) == m_input.GetHandle() && m_input.GetHandle())
      Preview();
    *result = 0;
    return 1;
  }
  return PKWPropertyChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
