/*
 * Edits a polygon brush head in an outline editor whose vertex count can also be typed or set with
 * a popup slider. SetPoints keeps the polygon it was given in m_initial and hands it to the
 * editor, so it has to run before the dialog opens. A changed count replaces the outline by a
 * regular polygon, and reset goes back to m_initial. m_guard separates counts written by the
 * dialog from those entered by the user.
 */
#include "PKWBrushHeadSettingDlg.h"

#include <algorithm>

#include "PKDialogReflect.h"
#include "PKPalettesTemplates.h"
#include "win32/user.h"

namespace PKTOOL {

PKWBrushHeadSettingDlg::PKWBrushHeadSettingDlg() : m_sliderButton(KxWFlatButton::kPopup) {}

PKWBrushHeadSettingDlg::~PKWBrushHeadSettingDlg() = default;

const PkDialogTemplate* PKWBrushHeadSettingDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWBrushHeadSettingDlg::SetPoints(const POINT* points, int count, int halfWidth, int halfHeight) {
  // A larger polygon is cut to its first eight points, and a negative count becomes 0, so the
  // range copied next is never reversed.
  count = std::clamp(count, 0, static_cast<int>(kMaxVertices));
  m_initial.assign(points, points + count);
  m_halfWidth = halfWidth;
  m_halfHeight = halfHeight;
  m_editor.SetPolygon(m_initial.data(), count, halfWidth, halfHeight);
}

void PKWBrushHeadSettingDlg::BindControls() { RegisterControl(&m_count, kCountEdit); }

void PKWBrushHeadSettingDlg::ShowInitialCount() {
  // The edit's own change notification is not the user's.
  m_guard = 1;
  m_count.SetInt(static_cast<int>(m_initial.size()));
  m_guard = 0;
  m_slider.BindEdit(&m_count, 0);
}

int PKWBrushHeadSettingDlg::OnInitDialog() {
  m_count.SetRealFormat(0, kMaxVertices, kMinVertices, kMinVertices, 0, "%d");
  m_slider.BindEdit(&m_count, 0);
  RECT r{};
  ::GetWindowRect(m_count.GetHandle(), &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The edit's height gives the side of the square slider button, which sits directly against the
  // edit's right edge.
  const int side = r.bottom - r.top;
  m_sliderButton.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kSliderButton, "", r.right, r.top, side, side);
  m_sliderButton.SetPopup(&m_slider);
  m_editor.Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, (HMENU)(INT_PTR)kEditor, "", 10, 10, 100, 100);
  ShowInitialCount();
  return 1;
}

void PKWBrushHeadSettingDlg::OnReset() {
  // Editing never writes to m_initial, so reset works any number of times.
  m_editor.SetPolygon(m_initial.data(), static_cast<int>(m_initial.size()), m_halfWidth, m_halfHeight);
  ::InvalidateRect(m_editor.GetHandle(), nullptr, TRUE);
  ShowInitialCount();
}

void PKWBrushHeadSettingDlg::OnCountChanged() {
  // SetInt in ShowInitialCount also raises EN_CHANGE. Without this return, reset could replace the
  // restored outline by a regular one.
  if (m_guard) return;
  int count = 0;
  m_count.GetInt(&count, 0);
  // The same count keeps the dragged vertices.
  if (count == m_editor.points.GetCount()) return;
  m_editor.MakeRegularPolygon(count);
  ::InvalidateRect(m_editor.GetHandle(), nullptr, TRUE);
}

int PKWBrushHeadSettingDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                                 DWORD mapId) {
  if (mapId != 0) return 0;
  // The slider's button draws itself and opens the slider.
  if (message != WM_COMMAND || LOWORD(wParam) == kSliderButton)
    return pkReflectToFrameworkControl(m_hWnd, message, wParam, lParam, result);
  // Commands other than a reset click or a changed count return 0 and stay unhandled.
  if (LOWORD(wParam) == kReset && HIWORD(wParam) == BN_CLICKED)
    OnReset();
  else if (LOWORD(wParam) == kCountEdit && HIWORD(wParam) == EN_CHANGE)
    OnCountChanged();
  else
    return 0;
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
