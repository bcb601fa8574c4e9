/*
 * Projects the ends of the other sides onto the infinite line through the base's two points.
 * Prepare collects the entries through the base class and, if that succeeds, runs Arrange, which
 * computes from the start points and passes the result to ApplyEnds and Refresh.
 */
#include "PKWRulerSideDlg.h"

#include <cmath>

#include "PKDialogsModule.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kUndoName = 17031;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

PKWRulerSideDlg::PKWRulerSideDlg() = default;

PKWRulerSideDlg::~PKWRulerSideDlg() = default;

const PkDialogTemplate* PKWRulerSideDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWRulerSideDlg::Prepare(const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
                              const KxTArray<int>& indices, PKPageEditViewBase* view) {
  PrepareEntries(layers, objects, indices, view, kUndoName);
  if (m_ready) Arrange(1);
}

void PKWRulerSideDlg::Arrange(int refreshFrames) {
  if (!m_ready) return;
  const Entry& base = m_entries[m_base];
  const KxPointD a = base.start[0], b = base.start[1];
  const bool horizontal = IsHorizontalDegrees(BaseDegrees());
  for (int i = 0; i < GetEntryCount(); ++i) {
    Entry& e = m_entries[i];
    e.ends[0] = e.start[0], e.ends[1] = e.start[1];
    if (i == m_base) continue;
    // With a base from (0,0) to (100,10), a point at x = 50 gets y = 0 + 50 * 10 / 100 = 5. The
    // equality tests prevent a division by zero.
    for (KxPointD& end : e.ends) {
      if (horizontal)
        end.y = a.x == b.x ? a.y : a.y + (end.x - a.x) * (b.y - a.y) / (b.x - a.x);
      else
        end.x = a.y == b.y ? a.x : a.x + (end.y - a.y) * (b.x - a.x) / (b.y - a.y);
    }
  }
  ApplyEnds(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / kPi);
  Refresh(refreshFrames);
}

}  // namespace PKTOOL
