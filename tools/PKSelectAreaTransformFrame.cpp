/*
 * Answers the tool's queries from the attached transform and passes its edits on to it. With
 * nothing attached, queries return 0 or a default point and edits do nothing. An edit changes the
 * transform first and calls Changed() last, so the area updates its record from the new state.
 */
#include "PKSelectAreaTransformFrame.h"

#include "PKSelectArea.h"
#include "PKTransform.h"

namespace PKTOOL {

namespace {
// Corner indexes outside 0..3 read the first corner rather than past the quad.
int Corner(int index) { return index >= 0 && index < 4 ? index : 0; }
}  // namespace

PKSelectAreaTransformFrame::~PKSelectAreaTransformFrame() = default;

void PKSelectAreaTransformFrame::Changed() {
  // The area may have been left out of Attach() or may hold a different transform by now; its
  // record is updated only while it still holds the one edited here.
  if (m_area && m_area->GetTransform() == m_transform) m_area->UpdateTransformRecord();
}

int PKSelectAreaTransformFrame::GetState() const { return m_transform ? 1 : 0; }

KxPoint PKSelectAreaTransformFrame::GetCorner(int index) const {
  return m_transform ? m_transform->quad[Corner(index)] : KxPoint();
}

KxPoint PKSelectAreaTransformFrame::GetReferenceCorner(int index) const {
  return m_transform ? m_transform->initialQuad[Corner(index)] : KxPoint();
}

KxPoint PKSelectAreaTransformFrame::GetCentre() const { return m_transform ? m_transform->reference : KxPoint(); }

int PKSelectAreaTransformFrame::HasSteps() const {
  // The placement flag counts only with a transform attached, so a flag left set after detaching
  // still gives 0.
  return m_transform && (m_placing || !m_transform->Steps().empty()) ? 1 : 0;
}

void PKSelectAreaTransformFrame::SetReferencePoint(KxPoint centre, int autoCentre) {
  if (!m_transform) return;
  m_transform->SetReferencePoint(centre, autoCentre);
  Changed();
}

void PKSelectAreaTransformFrame::Translate(KxPoint delta, int merge) {
  if (!m_transform) return;
  m_transform->Translate(delta, merge);
  Changed();
}

void PKSelectAreaTransformFrame::Rotate(double angle, int merge, int absolute) {
  if (!m_transform) return;
  m_transform->Rotate(angle, merge, absolute);
  Changed();
}

void PKSelectAreaTransformFrame::RotateAbout(double angle, int x, int y, int merge, int absolute) {
  if (!m_transform) return;
  m_transform->RotateAbout(angle, x, y, merge, absolute);
  Changed();
}

void PKSelectAreaTransformFrame::MoveCorner(int index, KxPoint point, int merge) {
  // Index 4 reads corner 0 in GetCorner(), but here it is refused, so a bad index cannot move a
  // corner.
  if (!m_transform || index < 0 || index >= 4) return;
  m_transform->MoveCorner(index, point, merge);
  Changed();
}

}  // namespace PKTOOL
