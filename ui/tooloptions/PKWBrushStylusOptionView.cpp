/*
 * Shows one input curve of the current brush in a graph and stores the edited points back in the
 * brush. UsesTilt decides between the tilt and the pressure half of the parameters; Refresh,
 * LoadCurve and OnViewMessage each ask it anew, so the view follows a change of tool. Refresh
 * carries the parameters into the controls, while OnViewMessage goes the other way and stores a
 * released graph edit or a check box click at once. Both check boxes work on the same drive bits
 * of the size control.
 */
#include "PKWBrushStylusOptionView.h"

#include <algorithm>
#include <cstdio>

#include "KxString.h"
#include "PKBrushControlParam.h"
#include "PKBrushParam.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKWCurveGraph.h"
#include "win32/user.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

PKWBrushStylusOptionView::PKWBrushStylusOptionView() : PKWToolOptionView(kOptionPanelBrushStylus, kTemplate) {}

PKWBrushStylusOptionView::~PKWBrushStylusOptionView() {
  // The graph is created in code and not by the dialog template, so the view hands it over here
  // itself. The pointer is null if OnInitDialog never produced a graph.
  DestroyOwnWindows({m_graph.get()});
}

bool PKWBrushStylusOptionView::UsesTilt() const { return tool && tool->kind == kToolKindMagic; }

PKBrushParam* PKWBrushStylusOptionView::Brush() const { return ToolParam<PKBrushParam>(); }

int PKWBrushStylusOptionView::OnInitDialog() {
  // A placeholder in the template marks where the graph goes. GetWindowRect gives screen
  // coordinates, and mapping both corners turns them into the client coordinates a child window is
  // placed with.
  RECT place{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kGraphPlace), &place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  auto graph = std::make_unique<PKWCurveGraph>();
  graph->xMax = graph->yMax = kCurveMax;
  graph->maxPoints = kMaxPoints;
  // The graph is kept only when its window exists, so a non-null m_graph implies a usable handle;
  // the other methods test the pointer for that reason.
  if (graph->Create(m_hWnd, kGraphId, place)) m_graph = std::move(graph);
  return PKWToolOptionView::OnInitDialog();
}

void PKWBrushStylusOptionView::LoadCurve() {
  const bool tilt = UsesTilt();
  KxString input;
  LoadPalettesString(input, tilt ? kStringTilt : kStringPressure);
  PKBrushParam* brush = Brush();
  // Without a brush the graph keeps its former points, though the labels below still change to the
  // current input.
  if (m_graph && brush) m_graph->SetPoints(tilt ? brush->tiltCurve : brush->pressureCurve, tilt ? brush->tiltCount : brush->pressureCount);
  ::SetDlgItemTextA(m_hWnd, kInputLabel, input.GetStr());
  ::SetDlgItemTextA(m_hWnd, kInputLow, tilt ? "0" : "0%");
  ::SetDlgItemTextA(m_hWnd, kInputHigh, tilt ? "90" : "100%");
  if (m_graph) ::InvalidateRect(m_graph->GetHandle(), nullptr, TRUE);
}

void PKWBrushStylusOptionView::Refresh() {
  const bool tilt = UsesTilt();
  KxString format, input;
  LoadPalettesString(format, kStringTitle);
  LoadPalettesString(input, tilt ? kStringTilt : kStringPressure);
  char title[128];
  // The loaded title string serves as the format and may consume one string argument, the input's
  // name; snprintf cuts the title at 127 characters.
  snprintf(title, sizeof title, format.GetStr(), input.GetStr());
  SetTitle(title);
  PKBrushParam* brush = Brush();
  // With no brush no drive bit is set, so both boxes end up unchecked.
  const uint32_t drive = brush ? brush->general.sizeControl.drive : 0;
  ::CheckDlgButton(m_hWnd, kSizeCheck, (drive & (kDrivePressure | kDriveTilt)) ? BST_CHECKED : BST_UNCHECKED);
  LoadCurve();
  const bool sizeCheck = tool && (tool->kind == kToolKindPencil || tool->kind == kToolKindMagic);
  ::ShowWindow(::GetDlgItem(m_hWnd, kSizeCheck), sizeCheck ? SW_SHOWNA : SW_HIDE);
  // The marker's size follows the tilt by default; its pressure can drive
  // the size as well (the pressure wins where both are on).
  ::CheckDlgButton(m_hWnd, kPressureCheck, (drive & kDrivePressure) ? BST_CHECKED : BST_UNCHECKED);
  ::ShowWindow(::GetDlgItem(m_hWnd, kPressureCheck), tilt ? SW_SHOWNA : SW_HIDE);
}

int PKWBrushStylusOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKBrushParam* brush = Brush();
  const bool tilt = UsesTilt();
  if (LOWORD(wParam) == kGraphId && HIWORD(wParam) == PKWCurveGraph::kCodeReleased) {
    if (brush && m_graph) {
      POINT* curve = tilt ? brush->tiltCurve : brush->pressureCurve;
      int32_t& count = tilt ? brush->tiltCount : brush->pressureCount;
      // Clearing the whole array first leaves (0, 0) in the slots that GetPoints does not fill, so
      // a shortened curve keeps no old points past its count. The table is rebuilt last, once
      // points and count are both stored.
      std::fill(curve, curve + PKBrushParam::kMaxCurvePoints, POINT{});
      count = m_graph->GetPoints(curve, PKBrushParam::kMaxCurvePoints);
      if (tilt)
        brush->BuildTiltTable();
      else
        brush->BuildPressureTable();
    }
  } else if (LOWORD(wParam) == kSizeCheck && HIWORD(wParam) == BN_CLICKED) {
    if (brush) {
      // Only the bit of the current input is changed; other drives in the same word survive the
      // click.
      const uint32_t bit = tilt ? kDriveTilt : kDrivePressure;
      uint32_t& drive = brush->general.sizeControl.drive;
      drive = ::IsDlgButtonChecked(m_hWnd, kSizeCheck) == BST_CHECKED ? (drive | bit) : (drive & ~bit);
    }
  } else if (LOWORD(wParam) == kPressureCheck && HIWORD(wParam) == BN_CLICKED) {
    if (brush) {
      uint32_t& drive = brush->general.sizeControl.drive;
      drive = ::IsDlgButtonChecked(m_hWnd, kPressureCheck) == BST_CHECKED ? (drive | kDrivePressure)
                                                                          : (drive & ~kDrivePressure);
    }
  } else {
    // Zero reports the message as not handled and leaves *result untouched. A recognised command
    // returns 1 even when there was no brush to change.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
