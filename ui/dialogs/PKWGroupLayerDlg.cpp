/*
 * Lets the user choose between a compressed group and a panel frame and collects the settings for
 * either. Selecting a kind reloads the name, resolution list and depth list from that kind's
 * stored settings, and the frame controls are enabled for the panel kind alone. OnInitDialog uses
 * the same handlers as a click, then selects rows for the stored values. OnOK reads the controls
 * into the members first, because the memory estimate that may hold up closing is computed from
 * them.
 */
#include "PKWGroupLayerDlg.h"

#include "KxAlert.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
}  // namespace

PKWGroupLayerDlg::PKWGroupLayerDlg(const PKGroupLayerRecord& record)
    : m_record(record), m_marginButton(KxWFlatButton::kPopup) {
  m_nMargin = pkGetAppHost()->GetRulerFrameMargin();
}

PKWGroupLayerDlg::~PKWGroupLayerDlg() = default;

const PkDialogTemplate* PKWGroupLayerDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWGroupLayerDlg::BindControls() {
  RegisterControl(&m_name, kNameId);
  RegisterControl(&m_margin, kMarginId);
  m_margin.m_bValidateEnabled = 0;  // read without correcting on OK
}

KxLength PKWGroupLayerDlg::GetMarginLength() const {
  return KxLength(m_nMargin, KxLength::kUnitMillimeter, pkGetAppHost()->GetPageResolutionStandard());
}

int PKWGroupLayerDlg::ChosenKind() const {
  // Asks the radio button, not m_nGroupKind, because the member lags behind the user's clicks
  // until OK.
  return ::IsDlgButtonChecked(m_hWnd, kFrameId) == BST_CHECKED ? kUiKindPanel : kUiKindGroup;
}

void PKWGroupLayerDlg::EnableFrameControls(bool on) const {
  for (int id : {int(kImageAreaId), int(kWholePageId), int(kMarginId), int(kMarginLabelId), int(kMarginButtonId)})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE);
}

// Also runs on each click on a kind button, so a name typed earlier is replaced by the stored name
// of the kind chosen.
void PKWGroupLayerDlg::LoadKindDefaults(int32_t kind) {
  PKLayerProperties stored;
  pkGetAppHost()->CopyLayerKindSettings(stored, kind);
  ::SetWindowTextA(m_name.GetHandle(), stored.name.GetStr());
  PKLayerKindChoice current{};
  current.resolution = stored.resolution;
  FillResolutionCombo(::GetDlgItem(m_hWnd, kResolutionId), kind, pkGetAppHost()->GetPageResolutionStandard(), current,
                      0);
  FillColorDepthCombo(::GetDlgItem(m_hWnd, kDepthId), kind, stored.bitDepth);
}

void PKWGroupLayerDlg::OnCompressedChosen() {
  EnableFrameControls(false);
  LoadKindDefaults(kUiKindGroup);
}

void PKWGroupLayerDlg::OnFrameChosen() {
  EnableFrameControls(true);
  LoadKindDefaults(kUiKindPanel);
}

// Returns a row number, valid while the list holds the choices of the checked kind in this order.
// With choices of 150, 300 and 600, a resolution of 300 gives row 1; an unlisted 1200 gives row 0.
int PKWGroupLayerDlg::FindResolutionItem(int32_t resolution) const {
  PKLayerKindChoice choices[4];
  const int n = GetLayerKindChoices(ChosenKind(), pkGetAppHost()->GetPageResolutionStandard(), choices, 4);
  for (int i = 0; i < n; ++i)
    if (choices[i].resolution == resolution) return i;
  return 0;
}

int PKWGroupLayerDlg::FindDepthItem(int32_t depth) const {
  int depths[3] = {};
  const int n = GetLayerKindDepths(ChosenKind(), depths);
  for (int i = 0; i < n; ++i)
    if (depths[i] == depth) return i;
  return 0;
}

// The two record flags decide the starting kind when they point the same way: not compressed by
// default and frame allowed gives 1, the reverse gives 0. Otherwise, as with the record's own
// defaults of 1 and 1, m_nGroupKind keeps the value set before opening.
int PKWGroupLayerDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // 1.
  if (!m_record.compressedDefault && m_record.frameAllowed) m_nGroupKind = 1;
  else if (m_record.compressedDefault && !m_record.frameAllowed) m_nGroupKind = 0;
  // 2.
  m_margin.SetRealFormat(0.0, 20.0, 0.0, m_nMargin, 0, "%d");
  m_margin.SetUnitText("mm");
  m_margin.SetInt(m_nMargin);
  m_marginSlider.BindEdit(&m_margin, 0);
  const RECT r = pkRectInDialog(h, m_margin.GetHandle());
  m_marginButton.Create(h, WS_CHILD | WS_VISIBLE, 0, kMarginButtonId, "", r.right, r.top, r.bottom - r.top,
                        r.bottom - r.top);
  m_marginButton.SetPopup(&m_marginSlider);
  // 3.
  if (!m_record.frameAllowed) ::EnableWindow(::GetDlgItem(h, kFrameId), FALSE);
  // 4.
  ::CheckRadioButton(h, kImageAreaId, kWholePageId, m_nFrameArea ? kImageAreaId : kWholePageId);
  // 5, 6, 7.
  ::CheckRadioButton(h, kCompressedId, kFrameId, m_nGroupKind ? kFrameId : kCompressedId);
  // The radio button is set before this because FindResolutionItem and FindDepthItem look up their
  // rows by the checked kind.
  if (m_nGroupKind) OnFrameChosen();
  else OnCompressedChosen();
  // 8.
  ::SetFocus(m_name.GetHandle());
  if (m_record.options & 1) ::EnableWindow(::GetDlgItem(h, IDCANCEL), FALSE);
  // 9. The kind's stored defaults replace a preset name, resolution and depth.
  PKLayerProperties stored;
  pkGetAppHost()->CopyLayerKindSettings(stored, ChosenKind());
  m_nResolution = stored.resolution;
  m_nDepth = stored.bitDepth;
  m_strName = stored.name;
  if (!m_strName.IsEmpty()) ::SetWindowTextA(m_name.GetHandle(), m_strName.GetStr());
  ::SendDlgItemMessageA(h, kResolutionId, CB_SETCURSEL, (WPARAM)FindResolutionItem(m_nResolution), 0);
  ::SendDlgItemMessageA(h, kDepthId, CB_SETCURSEL, (WPARAM)FindDepthItem(m_nDepth), 0);
  CenterWindow(nullptr);
  return 0;  // the focus is set
}

// Zero means there is nothing to ask: the resolution is below the low page resolution, the depth
// is not 32, or the page has no pixels. Otherwise a page of 1000 by 2000 pixels gives 1000 * 4 *
// 2000 * 2 = 16,000,000 bytes.
uint64_t PKWGroupLayerDlg::PreviewMemoryEstimate() const {
  if (m_nResolution < pkGetAppHost()->GetPageResolutionLow() || m_nDepth != 32) return 0;
  const int w = m_record.width.GetAsPixel(m_nResolution), h = m_record.height.GetAsPixel(m_nResolution);
  if (w <= 0 || h <= 0) return 0;
  // In 64 bits: an A3 spread at 600 dpi in 32 bits passes 4 GiB doubled.
  return static_cast<uint64_t>(w) * 32u / 8u * static_cast<uint64_t>(h) * 2u;
}

int PKWGroupLayerDlg::OnOK() {
  HWND h = m_hWnd;
  // 1.
  const LRESULT resItem = ::SendDlgItemMessageA(h, kResolutionId, CB_GETCURSEL, 0, 0);
  const LRESULT resData = resItem >= 0 ? ::SendDlgItemMessageA(h, kResolutionId, CB_GETITEMDATA, (WPARAM)resItem, 0) : 0;
  // The number is copied out of the record, which is released with the list when the window is
  // destroyed.
  if (resData && resData != CB_ERR) m_nResolution = reinterpret_cast<const PKLayerKindChoice*>(resData)->resolution;
  const LRESULT depthItem = ::SendDlgItemMessageA(h, kDepthId, CB_GETCURSEL, 0, 0);
  if (depthItem >= 0)
    m_nDepth = static_cast<int32_t>(::SendDlgItemMessageA(h, kDepthId, CB_GETITEMDATA, (WPARAM)depthItem, 0));
  char text[256] = "";
  ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
  m_strName = text;
  m_nFrameArea = ::IsDlgButtonChecked(h, kImageAreaId) == BST_CHECKED ? 1 : 0;
  m_nGroupKind = ::IsDlgButtonChecked(h, kFrameId) == BST_CHECKED ? 1 : 0;
  int margin = m_nMargin;
  m_margin.GetInt(&margin, 0);
  m_nMargin = margin;
  // 2. Without an image memory pool nothing is asked.
  const KxVirtualMemory* pool = kxGetVirtualMemory();
  // Uses m_nResolution and m_nDepth, so it must come after they have been read from the lists.
  const uint64_t estimate = PreviewMemoryEstimate();
  // An estimate equal to the physical memory already asks. Any answer but Yes keeps the dialog
  // open; the members then hold the new values, and the next OK reads the controls again.
  if (pool && estimate && estimate >= pool->GetPhysicalMemorySize()) {
    KxAlert alert;
    alert.SetAlertID(kAlertLowMemory, 0);
    if (alert.doAlert(h) != IDYES) return 0;
  }
  return 1;
}

// Resolution items own records that must be released with them; depth items are plain numbers, so
// resetting the list is enough.
void PKWGroupLayerDlg::ClearCombos() {
  ClearComboWithData(::GetDlgItem(m_hWnd, kResolutionId));
  ::SendDlgItemMessageA(m_hWnd, kDepthId, CB_RESETCONTENT, 0, 0);
}

int PKWGroupLayerDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  // Messages for an alternate message map are left unhandled.
  if (mapId) return 0;
  if (message == WM_DESTROY) {
    ClearCombos();
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kCompressedId) {
      OnCompressedChosen();
      return 1;
    }
    if (LOWORD(wParam) == kFrameId) {
      OnFrameChosen();
      return 1;
    }
  }
  // What is not handled above goes back to the child control it came from, which the margin's
  // slider button relies on.
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
