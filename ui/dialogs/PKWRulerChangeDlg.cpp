/*
 * Asks where drawing along a ruler should go: into the ruler's own layer, the current layer, or a
 * new raster or vector layer. The constructors fix which targets are offered, and OnInitDialog
 * fills the lists and edits from the members. Each change of target runs EnableForTarget, so only
 * the fields that matter for it can be edited. OnOK reads the controls back into the members for
 * the caller.
 */
#include "PKWRulerChangeDlg.h"

#include "PKAppHost.h"
#include "PKDialogsModule.h"
#include "PKLayerKindTable.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kHolderText = 10109;  // "draw into this ruler's layer"
constexpr uint32_t kRasterText = 10110;  // "new raster layer"
constexpr uint32_t kVectorText = 10111;  // "new vector layer"
constexpr uint32_t kCurrentText = 10113;  // "draw into the layer being edited"

}  // namespace

PKWRulerChangeDlg::PKWRulerChangeDlg(int holderAllowed, int keepForced)
    : m_holderAllowed(holderAllowed), m_keepForced(keepForced) {
  // A forced keep starts out ticked; EnableForTarget then holds the box disabled, so the user sees
  // the setting but cannot change it.
  if (m_keepForced) m_keep = 1;
}

PKWRulerChangeDlg::PKWRulerChangeDlg(int32_t resolution, int currentExcluded, int holderAllowed, int keepForced)
    : PKWRulerChangeDlg(holderAllowed, keepForced) {
  m_resolution = resolution;
  // The argument says excluded while the member says allowed, hence the inversion.
  m_currentAllowed = currentExcluded ? 0 : 1;
}

PKWRulerChangeDlg::~PKWRulerChangeDlg() = default;

const PkDialogTemplate* PKWRulerChangeDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWRulerChangeDlg::BindControls() {
  RegisterControl(&m_nameEdit, kNameId);
  RegisterControl(&m_widthEdit, kWidthId);
  m_widthEdit.m_bValidateEnabled = 0;
}

// The target comes from the row's item data, not its position, since rows shift with the targets
// offered: without the holder, row 0 is the current layer and row 1 the raster layer. With no row
// selected the answer is a new raster layer.
int PKWRulerChangeDlg::ChosenTarget() const {
  HWND list = ::GetDlgItem(m_hWnd, kTargetId);
  const LRESULT item = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (item < 0) return kTargetRaster;
  return static_cast<int>(::SendMessageA(list, CB_GETITEMDATA, (WPARAM)item, 0));
}

void PKWRulerChangeDlg::EnableForTarget(int target) const {
  // Name and keep option apply to a new layer of either kind, the resolution to a raster layer
  // only.
  const BOOL newLayer = target == kTargetRaster || target == kTargetVector;
  ::EnableWindow(m_nameEdit.GetHandle(), newLayer);
  ::EnableWindow(::GetDlgItem(m_hWnd, kKindLabelId), newLayer);
  ::EnableWindow(::GetDlgItem(m_hWnd, kResolutionId), target == kTargetRaster);
  ::EnableWindow(::GetDlgItem(m_hWnd, kKeepId), newLayer && !m_keepForced);
}

int PKWRulerChangeDlg::OnInitDialog() {
  HWND h = m_hWnd;
  ::ShowWindow(::GetDlgItem(h, kKindLabelId), SW_HIDE);
  // The targets offered: the holder when it can be drawn into, the current
  // layer when it can, a new raster layer and a new vector layer.
  HWND list = ::GetDlgItem(h, kTargetId);
  // The code is stored at the position CB_ADDSTRING returns, so it stays with its label even if
  // the list sorts its rows. The row matching m_target is selected on the way.
  auto add = [&](uint32_t text, int code) {
    KxString label;
    LoadDialogsString(label, text);
    const LRESULT at = ::SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)label.GetStr());
    ::SendMessageA(list, CB_SETITEMDATA, (WPARAM)at, (LPARAM)code);
    if (code == m_target) ::SendMessageA(list, CB_SETCURSEL, (WPARAM)at, 0);
  };
  if (m_holderAllowed) add(kHolderText, kTargetHolder);
  if (m_currentAllowed) add(kCurrentText, kTargetCurrent);
  add(kRasterText, kTargetRaster);
  add(kVectorText, kTargetVector);
  // The earlier target may not be among those offered, in which case no row was selected; the
  // first row is taken so that the list is never blank.
  if (::SendMessageA(list, CB_GETCURSEL, 0, 0) < 0) ::SendMessageA(list, CB_SETCURSEL, 0, 0);

  PKLayerKindChoice current{};
  current.resolution = m_resolution;
  FillResolutionCombo(::GetDlgItem(h, kResolutionId), kUiKindRasterV3, pkGetAppHost()->GetPageResolutionStandard(),
                      current, 0);
  PKLayerKindChoice choices[4];
  // Asks for the same choices the list was filled with, so that choice i stands for row i. If none
  // has the stored resolution, the selection stays as the filling left it.
  const int n = GetLayerKindChoices(kUiKindRasterV3, pkGetAppHost()->GetPageResolutionStandard(), choices, 4);
  for (int i = 0; i < n; ++i)
    if (choices[i].resolution == m_resolution) ::SendDlgItemMessageA(h, kResolutionId, CB_SETCURSEL, (WPARAM)i, 0);

  ::SetWindowTextA(m_nameEdit.GetHandle(), m_name.GetStr());
  m_widthEdit.SetRealFormat(1.0, 10.0, 0.1, m_widthMm, 0, "%.1f");
  m_widthEdit.SetUnitText("mm");
  m_widthEdit.SetReal(m_widthMm, "%.1f");
  ::CheckDlgButton(h, kKeepId, m_keep ? BST_CHECKED : BST_UNCHECKED);
  // Runs after the target list has its selection, on which the enabling depends.
  EnableForTarget(ChosenTarget());
  ::SetFocus(m_nameEdit.GetHandle());
  CenterWindow(nullptr);
  // By the Win32 convention 0 tells the dialog manager to leave the focus where it was just set,
  // in the name edit.
  return 0;
}

int PKWRulerChangeDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                            DWORD mapId) {
  if (message == WM_COMMAND && LOWORD(wParam) == kTargetId && HIWORD(wParam) == CBN_SELCHANGE)
    EnableForTarget(ChosenTarget());
  // The resolution list owns its items' records.
  if (message == WM_DESTROY) ClearComboWithData(::GetDlgItem(hwnd, kResolutionId));
  // The selection change and the destruction are passed on as well; the steps above only add to
  // the base handling.
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// Everything is read before the base class ends the dialog, while the controls and the resolution
// records still exist.
int PKWRulerChangeDlg::OnOK() {
  HWND h = m_hWnd;
  m_target = ChosenTarget();
  m_newLayer = m_target == kTargetRaster || m_target == kTargetVector ? 1 : 0;
  const LRESULT item = ::SendDlgItemMessageA(h, kResolutionId, CB_GETCURSEL, 0, 0);
  // The item data is a pointer to the row's record; 0 stands for no selection and CB_ERR for a
  // failed query, and neither may be dereferenced. For other targets m_resolution keeps its value.
  const LRESULT data = item >= 0 ? ::SendDlgItemMessageA(h, kResolutionId, CB_GETITEMDATA, (WPARAM)item, 0) : 0;
  if (m_target == kTargetRaster && data && data != CB_ERR)
    m_resolution = reinterpret_cast<const PKLayerKindChoice*>(data)->resolution;
  // A name longer than 255 bytes is cut to fit the buffer.
  char text[256] = "";
  ::GetWindowTextA(m_nameEdit.GetHandle(), text, sizeof text);
  m_name = text;
  // Starts from the present width, so a read that stores nothing leaves it unchanged.
  double width = m_widthMm;
  m_widthEdit.GetReal(&width, 1);
  m_widthMm = width;
  // A forced keep wins whatever the box shows.
  m_keep = m_keepForced || ::IsDlgButtonChecked(h, kKeepId) == BST_CHECKED ? 1 : 0;
  return KxWDialogImplT<KxWindow>::OnOK();
}

}  // namespace PKTOOL
