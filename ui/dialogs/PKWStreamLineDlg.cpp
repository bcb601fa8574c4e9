/*
 * Supplies what is special to stream lines to a base page that does the shared line-effect work:
 * tables of ids, modes and number rows, the line count, the arrangement and the alignment reset. A
 * committed number, an arrangement click or the align button changes the filter's settings and
 * redraws the preview. These three handlers return early while the page is initialising or has no
 * filter, so filling the controls writes nothing back.
 */
#include "PKWStreamLineDlg.h"

#include <cstdlib>
#include <memory>

#include "PKBitmapLayer.h"
#include "PKFilterStreamLineCommand.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

using D = _STREAMLINE_DATA;
using Page = PKWStreamLineDlg;

constexpr int kModeIds[3] = {Page::kHandButton, Page::kMoveButton, Page::kMoveDrawingButton};
// Parallel to kModeIds, as are the bitmaps and hints below: the same index must mean the same mode
// in all four tables.
constexpr int32_t kModes[3] = {PKFilterStreamLine::kEditHand, PKFilterStreamLine::kEditMove,
                               PKFilterStreamLine::kEditMoveDrawing};
constexpr uint16_t kModeBitmaps[3] = {163, 978, 169};
constexpr UINT kModeHints[3] = {15313, 15314, 15315};
// The arrangement radio buttons and the ArrangeType each stands for.
constexpr int kArrangeIds[3] = {Page::kArrangeStart, Page::kArrangeCentre, Page::kArrangeEnd};
// Not in button order: centre is stored as 0, start as 1 and end as 2.
constexpr int32_t kArrangeTypes[3] = {1, 0, 2};

const Page::Layout kLayout = {Page::kTemplateId, Page::kRows, kModeIds, kModeBitmaps, kModeHints, kModes,
                              Page::kCountRow, 1, 1, &pkEffectLineStep<PKFilterStreamLineCommand, PKFilterStreamLine>};

// Whether an edit's text (its unit aside) starts with a number.
bool HoldsNumber(KxWEdit& edit) {
  KxString text;
  edit.GetTextWithoutUnit(text);
  const char* start = text.GetStr();
  char* end = nullptr;
  // strtod stops at the first character it cannot use, so "12abc" counts as a number, while "abc"
  // and an empty text leave end at the start.
  std::strtod(start ? start : "", &end);
  return start && end != start;
}

}  // namespace

// Rows are indexed like m_edits. The count row has a null field, which CommitNumber tests to take
// the integer path into LineCount instead of writing through a member pointer.
const PKWStreamLineDlg::NumberRow PKWStreamLineDlg::kRows[kNumberCount] = {
    {kCountEdit, 1343, 1.0, 300.0, 8.0, "", nullptr, 0, nullptr, 1},
    {1255, 1256, 1.0, 600.0, 30.0, "mm", &D::LineLength, 0, nullptr, 1},
    {1360, 1361, 0.0, 4.0, 0.0, "", &D::DisturbLength, 1254, &D::LengthCheck, 1},
    {1077, 1190, 0.0, 10.0, 0.25, "mm", &D::LineWidth, 0, nullptr, 2},
    {1024, 1199, 0.0, 4.0, 0.0, "", &D::DisturbLineWidth, 1257, &D::WidthCheck, 1},
    {1050, 1052, 0.0, 359.9, 0.0, nullptr, &D::Angle, 0, nullptr, 1},
    {1025, 1200, 0.0, 4.0, 0.0, "", &D::DisturbAngle, 1260, &D::AngleCheck, 1},
    {1023, 1198, -100.0, 100.0, 0.0, "%", &D::Curve, 0, nullptr, 1},
    {1027, 1202, 0.0, 4.0, 0.0, "", &D::DisturbCurve, 1234, &D::CurveCheck, 1},
    {1021, 1194, 0.0, 50.0, 2.0, "mm", &D::CenterLength, 0, nullptr, 1},
    {1028, 1203, 0.0, 4.0, 0.0, "", &D::DisturbCenterLength, 1262, &D::CenterLengthCheck, 1},
    {1020, 1193, 0.0, 150.0, 0.0, "mm", &D::LineLag, 0, nullptr, 1},
};

PKWStreamLineDlg::PKWStreamLineDlg() : PKWEffectLineLinesPage(kLayout) {}

const PKLayer* PKWStreamLineDlg::PasteLayer() const {
  if (!m_filter) return nullptr;
  if (const PKLayer* layer = m_filter->GetLayer()) return layer;
  return m_filter->GetTargetLayer();
}

void PKWStreamLineDlg::ShowOwnSettings() {
  const D& s = m_filter->settings;
  m_edits[kCountRow].SetInt(s.LineCount);
  for (int i = 0; i < 3; ++i) SetCheck(m_hWnd, kArrangeIds[i], s.ArrangeType == kArrangeTypes[i]);
}

void PKWStreamLineDlg::CommitNumber(int row) {
  if (m_initialising || !m_filter || row < 0 || row >= kNumberCount) return;
  D& s = m_filter->settings;
  // Text that is no number shows the fallback and changes nothing.
  if (!HoldsNumber(m_edits[row])) {
    if (kRows[row].field) m_edits[row].SetReal(kRows[row].fallback, nullptr);
    else m_edits[row].SetInt(int(kRows[row].fallback));
    return;
  }
  if (!kRows[row].field) {
    int count = 0;
    m_edits[row].GetInt(&count, 1);
    // An unchanged count returns before the filter is marked changed or the preview redrawn.
    if (count == s.LineCount) return;
    s.LineCount = count;
    m_filter->SetChanged(1);
    RedrawPreview();
    return;
  }
  double value = 0.0;
  m_edits[row].GetReal(&value, 1);
  // An edit left as it showed the value changes nothing: a value with more
  // decimals than the edit shows stays as it was.
  if (pkEditShowsField(m_edits[row], value, s.*kRows[row].field)) return;
  if (TakeNumber(row, value)) RedrawPreview();
}

void PKWStreamLineDlg::OnArrange(int id) {
  if (m_initialising || !m_filter) return;
  for (int i = 0; i < 3; ++i)
    if (kArrangeIds[i] == id) m_filter->settings.ArrangeType = kArrangeTypes[i];
  // Sets the three buttons again from the stored type, so they show the setting even if the id
  // matched none.
  for (int i = 0; i < 3; ++i) SetCheck(m_hWnd, kArrangeIds[i], m_filter->settings.ArrangeType == kArrangeTypes[i]);
  m_filter->SetChanged(1);
  RedrawPreview();
}

void PKWStreamLineDlg::OnAlign() {
  if (m_initialising || !m_filter) return;
  // Zeroes the per-line shifts; the LineLag number itself stays.
  for (double& lag : m_filter->settings.LagTable) lag = 0.0;
  m_filter->SetChanged(1);
  RedrawPreview();
}

int PKWStreamLineDlg::OnOwnCommand(int id, int, LRESULT* result) {
  switch (id) {
    case kAlignButton: return RunMapEntry(result, [this] { OnAlign(); });
    case kArrangeStart: case kArrangeCentre: case kArrangeEnd:
      return RunMapEntry(result, [this, id] { OnArrange(id); });
    // Returning 0 reports the command as not handled here.
    default: return 0;
  }
}

}  // namespace PKTOOL
