/*
 * Undoes and redoes a panel resize by setting the rectangle saved before or after it. Both
 * directions go through Apply, which finds the panel again by layer id, so a panel that is gone
 * yields 0.
 */
#include "PKDoItemFrameResize.h"

#include "PKEditContext.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kFrameWindowShowsPanel = 0x8000084Du;
}  // namespace

int PKDoItemFrameResize::SaveBefore(int layerId, const KxRect& area, const KxPoint& position) {
  m_layerId = layerId;
  m_before = area;
  m_position = position;
  return 1;
}

int PKDoItemFrameResize::SaveAfter(const KxRect& area) {
  m_after = area;
  return 1;
}

int PKDoItemFrameResize::Apply(PKEditContext* context, const KxRect& area) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return 0;
  auto* panel = dynamic_cast<PKGroupLayer*>(page->GetLayers().FindById(m_layerId));
  if (!panel || panel->GetTypeCode() != kLayerPanel) return 0;
  // Checked before anything is modified, so a refusal leaves panel and page as they were.
  if (PKPageDocument::FindFrameWindow(page, panel, 0)) {
    pkCommandAlert(kFrameWindowShowsPanel);
    return 0;
  }
  // Shifts the rectangle by the panel's movement since SaveBefore: saved at x 10 and now at 30, a
  // left edge of 100 becomes 80, the same place on the page (110).
  KxRect moved = area;
  const KxPoint now = panel->GetPosition();
  moved.OffsetRect(m_position.x - now.x, m_position.y - now.y);
  panel->SetPanelRect(moved);
  panel->MarkModified();
  page->PushModify();
  context->changedRect.SetRectEmpty();
  context->wholeView = 1;
  context->invalidate = 1;
  context->relayout = 1;
  context->palettes = 1;
  context->panel = 0;
  return 1;
}

int PKDoItemFrameResize::Undo(PKEditContext* context) { return Apply(context, m_before); }

int PKDoItemFrameResize::Redo(PKEditContext* context) { return Apply(context, m_after); }

}  // namespace PKTOOL
