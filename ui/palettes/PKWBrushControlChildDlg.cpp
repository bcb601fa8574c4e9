/*
 * Lets the user pick the input source that drives a brush value and, for pressure and tilt, edit
 * that source's curve. List rows carry the source bits as item data; showing a row writes its bit
 * into m_working, then makes or destroys the graph and swaps the texts to match. RefreshPage and
 * OnShowWindow load points from PKBrushControlCurves into the graph, and OnCurveChanged stores
 * them back.
 */
#include "PKWBrushControlChildDlg.h"

#include "KxString.h"
#include "PKBrushControlCurves.h"
#include "PKPalettesTemplates.h"
#include "PKWCurveGraph.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// The sources in the order a page lists them, with their name and
// description strings; "none" comes first in every list.
struct Source {
  uint32_t bit, name, description;
};
constexpr Source kNone{0, 5250, 5260};
constexpr Source kSources[] = {
    {kDrivePressure, 5251, 5261},        {kDriveTilt, 5252, 5262},           {kDrivePenDirection, 5253, 5263},
    {kDriveBarrelRotation, 5257, 5267},  {kDriveStrokeSpeed, 5254, 5264},    {kDriveStrokeDirection, 5255, 5265},
    {kDriveRandom, 5256, 5266}};
constexpr int kCurveTexts[] = {1492, 1493, 1010, 1608, 1607, 1011};
constexpr uint32_t kStringPressureInput = 5215, kStringTiltInput = 5216;

// A value equal to no listed bit gives kNone, so a mask with two source bits set also reads as no
// source.
const Source& SourceOf(uint32_t bit) {
  for (const Source& s : kSources)
    if (s.bit == bit) return s;
  return kNone;
}

}  // namespace

PKWBrushControlChildDlg::PKWBrushControlChildDlg(int page, const PKBrushControlParam& allowed,
                                                 const PKBrushControlParam& edited)
    : m_page(page) {
  // Both are copies: m_allowed limits the list and m_working takes the edits, so the caller's
  // values are not changed here.
  m_allowed.Copy(allowed);
  m_working.Copy(edited);
}

PKWBrushControlChildDlg::~PKWBrushControlChildDlg() {
  // The IsWindow test covers a graph window that has already gone, as a child does when its parent
  // is destroyed.
  if (m_graph && m_graph->GetHandle() && ::IsWindow(m_graph->GetHandle())) ::DestroyWindow(m_graph->GetHandle());
  Destroy();
}

const PkDialogTemplate* PKWBrushControlChildDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

int PKWBrushControlChildDlg::OnInitDialog() {
  HWND list = ::GetDlgItem(m_hWnd, kSourceList);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  auto add = [&](const Source& source) {
    KxString name;
    LoadPalettesString(name, source.name);
    const LRESULT row = ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name.GetStr());
    ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(source.bit));
  };
  add(kNone);
  int selected = 0, row = 0;
  for (const Source& source : kSources) {
    if (!(m_allowed.drive & source.bit)) continue;
    add(source);
    // Counts only the rows added, with "none" at 0: if just tilt and random are allowed, random is
    // row 2. This matches the list box only while it keeps the order of insertion.
    ++row;
    // With several source bits set, the last allowed one in list order wins.
    if (m_working.drive & source.bit) selected = row;
  }
  ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // This also writes the row's source into m_working, so an edited source that is not allowed
  // becomes "none" as soon as the dialog opens.
  ShowSource(selected);
  return 1;
}

uint32_t PKWBrushControlChildDlg::SelectedSource() const { return m_working.drive & kDriveMask; }

void PKWBrushControlChildDlg::SetSourceOf(int row) {
  const LRESULT bit = ::SendDlgItemMessageA(m_hWnd, kSourceList, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  // The bits below the sources belong to the value, not to the dialog.
  m_working.drive = (m_working.drive & ~kDriveMask) | (static_cast<uint32_t>(bit) & kDriveMask);
}

void PKWBrushControlChildDlg::ShowSource(int row) {
  // LB_GETCURSEL answers -1 when no row is selected; the page then stays as it was.
  if (row < 0) return;
  // Must come first, because SelectedSource and RefreshPage read the source back from m_working.
  SetSourceOf(row);
  const uint32_t source = SelectedSource();
  const bool curve = source == kDrivePressure || source == kDriveTilt;
  if (curve) {
    if (!m_graph) {
      // The placeholder's rectangle arrives in screen coordinates and is mapped, as two points, to
      // the dialog's client coordinates in which a child window is placed.
      RECT place{};
      ::GetWindowRect(::GetDlgItem(m_hWnd, kGraphPlace), &place);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
      auto graph = std::make_unique<PKWCurveGraph>();
      graph->maxPoints = PKBrushControlCurves::kMaxPoints;
      // m_graph is set only once the window exists; after a failed creation the next curve source
      // shown tries again.
      if (graph->Create(m_hWnd, kGraphId, place)) m_graph = std::move(graph);
    }
    // Also needed when the graph already exists: going from pressure to tilt keeps the window and
    // loads the other curve.
    RefreshPage();
    KxString input;
    LoadPalettesString(input, source == kDrivePressure ? kStringPressureInput : kStringTiltInput);
    ::SetDlgItemTextA(m_hWnd, kInputLabel, input.GetStr());
    ::SetDlgItemTextA(m_hWnd, kInputLow, source == kDrivePressure ? "0%" : "0");
    ::SetDlgItemTextA(m_hWnd, kInputHigh, source == kDrivePressure ? "100%" : "90");
  } else if (m_graph) {
    // The window is destroyed before its object is released, so it does not outlive it.
    if (m_graph->GetHandle() && ::IsWindow(m_graph->GetHandle())) ::DestroyWindow(m_graph->GetHandle());
    m_graph.reset();
  }
  for (int id : kCurveTexts) ::ShowWindow(::GetDlgItem(m_hWnd, id), curve ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kNoSetting), curve ? SW_HIDE : SW_SHOWNA);
  KxString description;
  LoadPalettesString(description, SourceOf(source).description);
  ::SetDlgItemTextA(m_hWnd, kDescription, description.GetStr());
}

void PKWBrushControlChildDlg::RefreshPage() {
  if (!m_graph) return;
  if (const PKBrushControlCurves::Curve* curve = PKBrushControlCurves::Get(SelectedSource()))
    m_graph->SetPoints(curve->points, curve->count);
  ::InvalidateRect(m_graph->GetHandle(), nullptr, TRUE);
}

void PKWBrushControlChildDlg::OnCurveChanged() {
  if (!m_graph) return;
  POINT points[PKBrushControlCurves::kMaxPoints] = {};
  const int count = m_graph->GetPoints(points, PKBrushControlCurves::kMaxPoints);
  // The points go straight to the curve store under the current source, not into m_working, so
  // they do not wait for OnOK.
  PKBrushControlCurves::Set(SelectedSource(), points, count);
}

int PKWBrushControlChildDlg::OnOK() {
  const LRESULT row = ::SendDlgItemMessageA(m_hWnd, kSourceList, LB_GETCURSEL, 0, 0);
  // Without a selected row m_working keeps the source it last had.
  if (row >= 0) SetSourceOf(static_cast<int>(row));
  return 1;
}

void PKWBrushControlChildDlg::OnShowWindow(WPARAM shown, LPARAM status) {
  // Curves are stored by source and not by page, so the points are loaded again on showing in case
  // they were changed elsewhere meanwhile.
  if (shown && m_graph && ::IsWindow(m_graph->GetHandle())) {
    const LRESULT row = ::SendDlgItemMessageA(m_hWnd, kSourceList, LB_GETCURSEL, 0, 0);
    const auto input = static_cast<uint32_t>(
        ::SendDlgItemMessageA(m_hWnd, kSourceList, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    if (input == kDrivePressure || input == kDriveTilt) {
      const PKBrushControlCurves::Curve* curve = PKBrushControlCurves::Get(input);
      if (curve) m_graph->SetPoints(curve->points, curve->count);
    }
  }
  ::DefWindowProcA(m_hWnd, WM_SHOWWINDOW, shown, status);
}

int PKWBrushControlChildDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                                  DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_SHOWWINDOW) {
    OnShowWindow(wParam, lParam);
    *result = 0;
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  if (LOWORD(wParam) == kSourceList && HIWORD(wParam) == LBN_SELCHANGE) {
    ShowSource(static_cast<int>(::SendDlgItemMessageA(m_hWnd, kSourceList, LB_GETCURSEL, 0, 0)));
  } else if (LOWORD(wParam) == kGraphId &&
             (HIWORD(wParam) == PKWCurveGraph::kCodeReleased || HIWORD(wParam) == PKWCurveGraph::kCodeChanged)) {
    OnCurveChanged();
  } else {
    // Other commands stay unhandled and leave the result unwritten.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
