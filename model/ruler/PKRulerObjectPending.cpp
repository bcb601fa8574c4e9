// Placeholders for the ruler objects' geometry, moving and drawing (the view
// vertex, Move, ResetPlacement, MakeHorizontal and MakeVertical, Draw and
// DrawPreview, and the special rulers' guide lines), which their own sources
// replace: until then a ruler neither moves, straightens nor draws, and a
// special ruler has no guide lines. The file goes when those sources come.
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"

namespace PKTOOL {

KxPointD PKRulerObject::GetViewVertex(int index, const PKPageViewBase*) const { return GetVertex(index); }
void PKRulerObject::Move(const PKRulerMove&) {}
void PKRulerObject::ResetPlacement(const PKPageViewBase*) {}
int PKRulerObject::MakeHorizontal() { return 0; }
int PKRulerObject::MakeVertical() { return 0; }
void PKRulerObject::Draw(const PKPageViewBase*, const PKRuler*, PKBitmap*, int, int, uint32_t, uint32_t, uint32_t,
                         uint32_t) {}
void PKRulerObject::DrawPreview(KxVOffscreen*, const PKPageInfo*, uint32_t) {}

int PKRulerSpecialObject::GetDrawLineCount() const { return 0; }
int PKRulerSpecialObject::FindDrawLine(int, int, KxPointD&, KxPointD&) const { return 0; }
int PKRulerSpecialObject::FindDrawLineByKey(int, KxPointD&, KxPointD&) const { return 0; }
int PKRulerSpecialObject::GetDrawLines(KxTArray<KxPointD>&, KxTArray<KxPointD>&) const { return 0; }
int PKRulerSpecialObject::FindDrawLineOfKind2(KxPointD&, KxPointD&) const { return 0; }
int PKRulerSpecialObject::FindDrawLineOfKind1(KxPointD&, KxPointD&) const { return 0; }

KxPointD PKRulerConcentrateV3::GetViewVertex(int index, const PKPageViewBase*) const { return GetVertex(index); }
void PKRulerConcentrateV3::Move(const PKRulerMove&) {}
void PKRulerConcentrateV3::ResetPlacement(const PKPageViewBase*) {}
int PKRulerConcentrateV3::MakeHorizontal() { return 0; }
int PKRulerConcentrateV3::MakeVertical() { return 0; }
void PKRulerConcentrateV3::Draw(const PKPageViewBase*, const PKRuler*, PKBitmap*, int, int, uint32_t, uint32_t,
                                uint32_t, uint32_t) {}
void PKRulerConcentrateV3::DrawPreview(KxVOffscreen*, const PKPageInfo*, uint32_t) {}

KxPointD PKRulerParallelV3::GetViewVertex(int index, const PKPageViewBase*) const { return GetVertex(index); }
void PKRulerParallelV3::Move(const PKRulerMove&) {}
void PKRulerParallelV3::ResetPlacement(const PKPageViewBase*) {}
int PKRulerParallelV3::MakeHorizontal() { return 0; }
int PKRulerParallelV3::MakeVertical() { return 0; }
void PKRulerParallelV3::Draw(const PKPageViewBase*, const PKRuler*, PKBitmap*, int, int, uint32_t, uint32_t,
                             uint32_t, uint32_t) {}
void PKRulerParallelV3::DrawPreview(KxVOffscreen*, const PKPageInfo*, uint32_t) {}

}  // namespace PKTOOL
