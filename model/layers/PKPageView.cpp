/*
 * Gives the neutral answers of a base page view: default output rules, a frame origin of (0, 0),
 * and a view rectangle covering the display bitmap or empty without one.
 */
#include "PKPageView.h"

#include "PKBitmap.h"
#include "PKLayerOutputRules.h"

namespace PKTOOL {
PKPageView::~PKPageView() = default;
void PKPageView::GetLayerOutputRules(PKLayerOutputRules& out) const { out = PKLayerOutputRules(); }

void PKPageView::GetViewRect(KxRect& out, int) const {
  const PKBitmap* bitmap = GetDisplayBitmap();
  out = bitmap ? KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()) : KxRect();
}

void PKPageView::GetFrameOrigin(KxPoint& out, double) const { out = KxPoint(0, 0); }
void PKPageView::GetFrameOriginPx(KxPoint& out) const { out = KxPoint(0, 0); }
}  // namespace PKTOOL
