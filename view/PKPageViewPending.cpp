// Weak stand-ins for page-view operations that are still being written in their
// own source files (redraw, blits, overlays, notifications, view-wide updates).
// A strong definition in the library replaces each one at link time; until then
// they draw nothing, so the view can be built, sized and converted in tests.
// This file goes once every operation below has its own definition.
#include "KxGdi.h"
#include "PKPageView.h"

#define PK_PENDING __attribute__((weak))

namespace PKTOOL {

PK_PENDING int PKPageView::Paint(KxGdi*, const KxRect*) { return 1; }
PK_PENDING void PKPageView::OnPaint(KxGdi*, const KxRect*) {}
PK_PENDING int PKPageView::RenderDirtyBlocks(const KxRect*, int, int* count, int, int) {
  if (count) *count = 0;
  return 0;
}
PK_PENDING bool PKPageView::ReuseDisplayBuffer(int) { return false; }
PK_PENDING int PKPageView::CopySame(PKBitmap*, KxVOffscreen*, const KxRect&, const KxRect&, KxRect&) { return 0; }
PK_PENDING int PKPageView::CopyRotated(PKBitmap*, KxVOffscreen*, const KxRect&, KxRect&, int, int) { return 0; }
PK_PENDING void PKPageView::BlitBitmap(KxGdi*, int, int, int, int, PKBitmap*) {}
PK_PENDING void PKPageView::BlitBitmapRect(KxGdi*, int, int, int, int, PKBitmap*, int, int, int, int) {}
PK_PENDING void PKPageView::ComposeOverlay(PKBitmap*, const KxRect&) {}
PK_PENDING int PKPageView::IsAnyLayerModified() { return 0; }
PK_PENDING int PKPageView::HasSelection() const { return 0; }
PK_PENDING void PKPageView::Relayout(int, KxRect*) {}
PK_PENDING int PKPageView::FlushOverlay(const KxRect*) { return 0; }
PK_PENDING int PKPageView::DrawSelectionOutline(KxGdi*) { return 0; }
PK_PENDING int PKPageView::DrawRulers(KxGdi*) { return showRulers; }
PK_PENDING void PKPageView::DrawTransformBox(KxGdi*) {}
PK_PENDING int PKPageView::DrawFrameBox(KxGdi*) { return 0; }
PK_PENDING void UpdatePageViews(PKPageDocument*, int, int, int, int) {}
PK_PENDING void UpdatePageViewsExcept(PKPageDocument*, int, int, int, int, PKPageView*) {}
PK_PENDING void RefreshNavigatorView() {}
PK_PENDING int IsFrameRedrawPending(PKPageDocument*, PKLayer*) { return 0; }

}  // namespace PKTOOL
