#include "PKWNewLayerDlg.h"

#include "PKDialogPlaces.h"
#include "PKDialogsModule.h"
#include "PKLayerDialogMemory.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
bool IsMerge(int mode) { return mode == 2 || mode == 3 || mode == 4 || mode == 7; }
bool IsConvert(int mode) { return mode == 5 || mode == 6; }
}  // namespace

PKWNewLayerDlg::PKWNewLayerDlg(const PKNewLayerRecord& r)
    : m_ctrl(r.width, r.height, r.resolutionLimit, static_cast<int16_t>(r.mode), r.purpose),
      m_nMode(r.mode),
      m_bKeepSource(pkLayerDialogMemory().keepSource) {}

PKWNewLayerDlg::~PKWNewLayerDlg() = default;

const PkDialogTemplate* PKWNewLayerDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWNewLayerDlg::SetKind(int32_t kind) {
  m_ctrl.m_nKind = kind;
  m_ctrl.m_nTypeCode = PKWNewLayerCtrl::LayerTypeFromItem(kind);
}

int PKWNewLayerDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // 1. The panel keeps its own size at the placeholder's top-left corner.
  const RECT r = pkTakePlaceHolder(h, kPlaceId);
  m_ctrl.Create(h);
  ::SetWindowLongPtrA(m_ctrl.GetHandle(), GWLP_ID, kPanelId);
  ::SetWindowPos(m_ctrl.GetHandle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_ctrl.GetHandle(), SW_SHOW);
  // 2.
  const bool merge = IsMerge(m_nMode), convert = IsConvert(m_nMode);
  ::ShowWindow(::GetDlgItem(h, kHintNewId), merge || convert ? SW_HIDE : SW_SHOWNA);
  ::ShowWindow(::GetDlgItem(h, kHintMergeId), merge ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(::GetDlgItem(h, kHintConvertId), convert ? SW_SHOWNA : SW_HIDE);
  HWND keep = ::GetDlgItem(h, kKeepSourceId);
  if (merge || convert) {
    ::ShowWindow(keep, SW_SHOWNA);
    ::CheckDlgButton(h, kKeepSourceId, m_bKeepSource ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(keep, m_nMode == 6 ? FALSE : TRUE);
  } else {
    ::ShowWindow(keep, SW_HIDE);
  }
  // 3.
  KxString title;
  LoadDialogsString(title, merge ? 17067 : convert ? 17068 : 17050);
  ::SetWindowTextA(h, title.GetStr());
  // 4.
  ::SetFocus(::GetDlgItem(m_ctrl.GetHandle(), PKWNewLayerCtrl::kNameId));
  CenterWindow(nullptr);
  return 0;
}

int PKWNewLayerDlg::OnOK() {
  // 1.
  if (!m_ctrl.Validate(0)) return 0;
  // 2. Only a shown box updates the remembered choice: a new layer leaves the
  // next merge's or conversion's choice as it was.
  m_bKeepSource = ::IsDlgButtonChecked(m_hWnd, kKeepSourceId) == BST_CHECKED ? 1 : 0;
  if (m_nMode >= 2 && m_nMode <= 7) pkLayerDialogMemory().keepSource = m_bKeepSource;
  return 1;
}

}  // namespace PKTOOL
