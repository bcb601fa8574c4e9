/*
 * Answers the ruler guide's questions by looking up the tool's current view and page on each call,
 * keeping nothing but the tool pointer. Switches, zoom and frame origin come from the view;
 * rulers, snap lines and resolution come from the page. Without a view or page the answers fall
 * back to off, empty lists or neutral values, so the guide can ask at any time.
 */
#include "PKPageRulerGuideSource.h"

#include "KxTArray.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKRulerVanishV3.h"
#include "PKTool.h"

namespace PKTOOL {

namespace {

// Special ruler kinds as the guide asks for them.
constexpr int kConcentrateRuler = 4;
constexpr int kParallelRuler = 5;
constexpr int kVanishRuler = 6;

}  // namespace

// Only a switch value of exactly 1 counts as on; no view means off.
int PKPageRulerGuideSource::Switch(int which) const {
  PKPageEditView* view = m_tool->GetView();
  return view && view->GetSnapSwitch(which) == 1 ? 1 : 0;
}

int PKPageRulerGuideSource::IsSnapOn() const { return Switch(PKPageViewBase::kSnapMaster); }
int PKPageRulerGuideSource::SnapsToRulers() const { return Switch(PKPageViewBase::kSnapRulers); }
int PKPageRulerGuideSource::SnapsToGuides() const { return Switch(PKPageViewBase::kSnapGuides); }
int PKPageRulerGuideSource::SnapsToGrid() const { return Switch(PKPageViewBase::kSnapGrid); }

// Falls back to 600 when there is no page or no page info, so callers dividing by it do not meet a
// zero from that case.
double PKPageRulerGuideSource::GetPageResolution() const {
  PKPageDocument* page = m_tool->GetPage();
  return page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 600.0;
}

double PKPageRulerGuideSource::GetZoomScale() const {
  PKPageEditView* view = m_tool->GetView();
  return view ? view->GetZoomScale() : 1.0;
}

// The list is emptied before the page test, so a caller reusing it never sees rulers from an
// earlier call. Only pointers are copied, so they must not be used once the page's rulers change.
void PKPageRulerGuideSource::GetRulersNear(const KxRect& pageRect, std::vector<const PKRulerObject*>& out) const {
  out.clear();
  PKPageDocument* page = m_tool->GetPage();
  if (!page) return;
  KxTArray<PKRulerObject*> found;
  const RECT r = pageRect;
  page->CollectRulerObjectsInRect(found, r, 0);
  for (int i = 0; i < found.GetCount(); ++i) out.push_back(found[i]);
}

void PKPageRulerGuideSource::GetSnapLines(const KxRect& pageRect, std::vector<PKSnapLine>& out) const {
  out.clear();
  PKPageDocument* page = m_tool->GetPage();
  if (!page) return;
  KxTArray<PKPageDocument::_SNAPLINE_DATA> lines;
  const RECT r = pageRect;
  page->CollectSnapLines(lines, r);
  for (int i = 0; i < lines.GetCount(); ++i) out.push_back(PKSnapLine{lines[i].position, lines[i].vertical});
}

// Kinds other than the three listed above are reported as inactive.
int PKPageRulerGuideSource::IsSpecialRulerActive(int kind) const {
  PKPageEditView* view = m_tool->GetView();
  if (!view) return 0;
  switch (kind) {
    case kConcentrateRuler: return view->concentrateRulerActive ? 1 : 0;
    case kParallelRuler: return view->parallelRulerActive ? 1 : 0;
    case kVanishRuler: return view->vanishRulerActive ? 1 : 0;
    default: return 0;
  }
}

void PKPageRulerGuideSource::GetSpecialRulers(int kind, std::vector<const PKRulerObject*>& out) const {
  out.clear();
  PKPageDocument* page = m_tool->GetPage();
  PKLayerArray* list = page ? page->GetActiveLayerArray() : nullptr;
  // With no active layer array, the search takes in the page's own layers instead.
  if (!list && page) list = &page->GetLayers();
  if (!list) return;
  KxTArray<PKRulerObject*> found;
  list->CollectRulerObjects(found, kind, 0);
  for (int i = 0; i < found.GetCount(); ++i) out.push_back(found[i]);
}

KxPoint PKPageRulerGuideSource::GetFrameOrigin() const {
  PKPageEditView* view = m_tool->GetView();
  return view ? view->GetFrameOrigin(GetPageResolution(), 0) : KxPoint(0, 0);
}

// A null ruler or one of another class fails the cast and counts as 0.
int PKPageRulerGuideSource::GetActiveVanishPointCount(const PKRulerObject* ruler) const {
  const auto* vanish = dynamic_cast<const PKRulerVanishV3*>(ruler);
  return vanish ? vanish->CountSnappingPoints() : 0;
}

// When this returns 0, second is left untouched, so the caller must test the result first. The
// page point is cut to whole pixels before the choice: 10.9 becomes 10.
int PKPageRulerGuideSource::GetVanishLinePoint(const PKRulerObject* ruler, const KxPointD& pagePoint, double angle,
                                               KxPointD& second) const {
  const auto* vanish = dynamic_cast<const PKRulerVanishV3*>(ruler);
  if (!vanish || vanish->CountSnappingPoints() == 0) return 0;
  KxPoint target;
  vanish->ChooseGuideTarget(target, KxPoint(static_cast<int>(pagePoint.x), static_cast<int>(pagePoint.y)), angle,
                            GetPageResolution());
  second = KxPointD(target.x, target.y);
  return 1;
}

}  // namespace PKTOOL
