/*
 * Turns the control points of a curve editor into a 256-entry tone table and applies it to the
 * current layer or hands it to a client. InitValues loads the editor from m_params, TakeCurve
 * brings points and table back, and Preview and ApplyOk work from that block. Releasing the mouse
 * in the editor and the reset button both ask for a preview.
 */
#include "PKWToneCurveDlg.h"

#include <algorithm>

#include "KxWaitCursor.h"
#include "PKDialogsModule.h"
#include "PKPixelFilterEngine.h"
#include "PKCurrentLayerFilters.h"
#include "PKWCurveGraph.h"
#include "ResampleCurve.h"
#include "win32/user.h"

namespace PKTOOL {

// Starts with a table that changes nothing, since TakeCurve can return without filling the curve.
PKWToneCurveDlg::PKWToneCurveDlg() { PKPixelFilter::MakeIdentityTable(m_params.curve); }

PKWToneCurveDlg::~PKWToneCurveDlg() = default;

const PkDialogTemplate* PKWToneCurveDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWToneCurveDlg::InitValues() {
  // The editor is made afresh from the block at every opening, over its frame.
  m_editor = std::make_unique<PKWCurveGraph>();
  m_editor->maxPoints = kMaxPoints;
  RECT frame{};
  // The frame control only marks the place: its rectangle is converted to client coordinates for
  // the editor, and the frame itself is hidden.
  HWND place = ::GetDlgItem(m_hWnd, kEditorFrameId);
  ::GetWindowRect(place, &frame);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
  ::ShowWindow(place, SW_HIDE);
  m_editor->Create(m_hWnd, kEditorId, frame);
  // Limits the stored count to the local array, so a block with 40 points would load its first 32.
  const int count = m_params.pointCount > kMaxPoints ? kMaxPoints : m_params.pointCount;
  if (count > 0) {
    tagPOINT points[kMaxPoints];
    for (int i = 0; i < count; ++i) points[i] = {m_params.points[i].x, m_params.points[i].y};
    m_editor->SetPoints(points, count);
  } else {
    m_editor->SetPoints(nullptr, 0);
  }
}

void PKWToneCurveDlg::TakeCurve() {
  // Before the editor has a window the block keeps its points and curve.
  if (!m_editor || !m_editor->GetHandle()) return;
  tagPOINT points[kMaxPoints];
  // The points are stored first; with fewer than two of them, or when the resampling fails, the
  // curve keeps its earlier entries.
  m_params.pointCount = m_editor->GetPoints(points, kMaxPoints);
  for (int i = 0; i < m_params.pointCount; ++i) m_params.points[i] = {points[i].x, points[i].y};
  // Sampled at every input 0..254 (the editor's own table spreads 256
  // samples over 255 steps, so a straight diagonal would not give entry i =
  // i), then the last point for input 255.
  if (m_params.pointCount < 2) return;
  int table[256] = {};
  if (!ResampleCurve(points, static_cast<unsigned>(m_params.pointCount), table, 255)) return;
  table[255] = points[m_params.pointCount - 1].y;
  // Sampled values can leave the byte range, and a cast alone would wrap them: 260 becomes 255
  // here and not 4.
  for (int i = 0; i < 256; ++i) m_params.curve[i] = static_cast<uint8_t>(std::clamp(table[i], 0, 255));
}

void PKWToneCurveDlg::Preview() {
  TakeCurve();
  m_params.brightness = 0;
  m_params.contrast = 0;
  if (m_pClient) {
    PKPixelFilterEngine engine(m_params);
    engine.MakeBrightnessContrastTable(m_params.curve);
    // With a client the block goes to it, and the page is left alone.
    m_pClient->StepSettingsChanged(&m_params, 1);
    return;
  }
  if (PKPageDocument* page = GetPage()) ApplyToneTableToCurrentLayer(page, m_params);
}

void PKWToneCurveDlg::ApplyOk(PKPageDocument* page) {
  ApplyToneTableWithUndo(page, m_params, m_bPreview, kToneNameCurve);
}

void PKWToneCurveDlg::Reset() {
  KxWaitCursor wait;
  // Two end points give the straight diagonal, where entry i is i. The editor must exist by now,
  // so this runs only after InitValues.
  const tagPOINT ends[2] = {{0, 0}, {255, 255}};
  m_editor->SetPoints(ends, 2);
  ::InvalidateRect(m_editor->GetHandle(), nullptr, TRUE);
  PreviewIfOn();
}

int PKWToneCurveDlg::OnFilterMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kEditorId && code == PKWCurveGraph::kCodeReleased) return RunMapEntry(result, [&] { PreviewIfOn(); });
  if (id == kResetId && code == BN_CLICKED) return RunMapEntry(result, [&] { Reset(); });
  return 0;
}

}  // namespace PKTOOL
