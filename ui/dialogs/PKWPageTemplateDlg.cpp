/*
 * Lets the user view or edit one template by joining a page settings panel, a preview and two text
 * fields in a dialog. The constructor copies the settings into the panel and fixes its mode, and
 * initialisation creates the panel and the preview and fills the fields. Changes in the panel are
 * passed to the preview as they happen, but m_pageInfo stays as given until OK collects the
 * result.
 */
#include "PKWPageTemplateDlg.h"

#include "KxControl.h"
#include "KxString.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
KxString TextOf(HWND item) {
  KxString text;
  KxControl(item).GetText(text);
  return text;
}
}  // namespace

PKWPageTemplateDlg::PKWPageTemplateDlg(const PKPageInfo& info, int readOnly, int sizeEditable) : m_pageInfo(info) {
  m_input.m_pageInfo = info;
  // The size flag can only be taken away here: a nonzero sizeEditable leaves the panel's default
  // as it is.
  uint16_t mode = m_input.m_wMode & static_cast<uint16_t>(~PKWPageInputCtrl::kStructure);
  if (readOnly) mode |= PKWPageInputCtrl::kReadOnly;
  if (!sizeEditable) mode &= static_cast<uint16_t>(~PKWPageInputCtrl::kSizeEditable);
  m_input.m_wMode = mode;
}

PKWPageTemplateDlg::~PKWPageTemplateDlg() = default;

const PkDialogTemplate* PKWPageTemplateDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWPageTemplateDlg::BindControls() {
  RegisterControl(&m_name, kNameId);
  RegisterControl(&m_memo, kMemoId);
  m_name.m_bValidateEnabled = 0;
  m_memo.m_bValidateEnabled = 0;
}

int PKWPageTemplateDlg::OnInitDialog() {
  m_input.Create(m_hWnd);
  m_preview.Create(m_hWnd);
  m_preview.SetTemplateMode(0);
  // The thumbnail pointer is read here, so the caller has to set it before running the dialog.
  m_preview.SetPageInfo(&m_pageInfo, m_pThumbnail, 0);
  pkPlaceInputAndPreview(m_hWnd, m_input.GetHandle(), kInputPlaceId, m_preview.GetHandle(), kPreviewPlaceId);
  KxString name = m_pageInfo.GetTemplateName();
  if (name.IsEmpty()) LoadDialogsString(name, 4);
  ::SetWindowTextA(m_name.GetHandle(), name.GetStr());
  ::SetWindowTextA(m_memo.GetHandle(), m_pageInfo.GetTemplateMemo().GetStr());
  const BOOL readOnly = (m_input.m_wMode & PKWPageInputCtrl::kReadOnly) != 0;
  ::SendMessageA(m_name.GetHandle(), EM_SETREADONLY, readOnly, 0);
  ::SendMessageA(m_memo.GetHandle(), EM_SETREADONLY, readOnly, 0);
  CenterWindow(nullptr);
  return 1;
}

void PKWPageTemplateDlg::OnPageSettingChanged(HWND sender) {
  if (sender != m_input.GetHandle() || !m_preview.GetHandle()) return;
  // Shows the panel's current values without storing them, so a cancelled dialog leaves m_pageInfo
  // untouched.
  const PKPageInfo shown = m_input.m_pageInfo;
  m_preview.SetPageInfo(&shown, m_pThumbnail, 1);
}

int PKWPageTemplateDlg::OnOK() {
  if (!m_input.Validate()) return 0;
  // Saved before the panel's copy replaces m_pageInfo, so a read-only dialog can put the original
  // name and memo back.
  const KxString name = m_pageInfo.GetTemplateName(), memo = m_pageInfo.GetTemplateMemo();
  m_pageInfo = m_input.m_pageInfo;
  if (m_input.m_wMode & PKWPageInputCtrl::kReadOnly) {
    m_pageInfo.SetTemplateName(name);
    m_pageInfo.SetTemplateMemo(memo);
  } else {
    m_pageInfo.SetTemplateName(TextOf(m_name.GetHandle()));
    m_pageInfo.SetTemplateMemo(TextOf(m_memo.GetHandle()));
  }
  return 1;
}

int PKWPageTemplateDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  // Only the main message map is handled; anything but the panel's change notice goes to the
  // framework's reflection.
  if (mapId) return 0;
  if (message == PKWPageInputCtrl::kPageSettingChanged && LOWORD(wParam) == 1) {
    OnPageSettingChanged((HWND)lParam);
    *result = 0;
    return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
