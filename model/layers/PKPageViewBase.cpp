/*
 * Answers for a view that has no page: frame origins and canvas size are zero, and the view
 * rectangle is the display bitmap's, or empty without one.
 */
#include "PKPageViewBase.h"

#include "PKBitmap.h"
#include "PKLayerOutputRules.h"

namespace PKTOOL {

PKPageViewBase::~PKPageViewBase() = default;

// Fills the record with defaults even when the mode returned is 0.
int PKPageViewBase::GetLayerOutputRules(PKLayerOutputRules& out) const {
  out = PKLayerOutputRules();
  return outputPreviewMode;
}

KxRect PKPageViewBase::GetViewRect(int) const {
  const PKBitmap* bitmap = GetDisplayBitmap();
  return bitmap ? KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()) : KxRect();
}

KxPoint PKPageViewBase::GetFrameOrigin(double, int) const { return KxPoint(0, 0); }
KxPoint PKPageViewBase::GetFrameOriginPx(int) const { return KxPoint(0, 0); }
KxSize PKPageViewBase::GetCanvasSize(double, int) const { return KxSize(0, 0); }
}  // namespace PKTOOL
