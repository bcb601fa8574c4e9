#include "PKPageViewBase.h"

#include "PKBitmap.h"
#include "PKLayerOutputRules.h"

namespace PKTOOL {

PKPageViewBase::~PKPageViewBase() = default;

int PKPageViewBase::GetLayerOutputRules(PKLayerOutputRules& out) const {
  out = PKLayerOutputRules();
  return outputPreviewMode;
}

void PKPageViewBase::GetViewRect(KxRect& out, int) const {
  const PKBitmap* bitmap = GetDisplayBitmap();
  out = bitmap ? KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()) : KxRect();
}

void PKPageViewBase::GetFrameOrigin(KxPoint& out, double) const { out = KxPoint(0, 0); }
void PKPageViewBase::GetFrameOriginPx(KxPoint& out) const { out = KxPoint(0, 0); }
}  // namespace PKTOOL
