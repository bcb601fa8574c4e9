/*
 * Selects a region of similar pixels at the press and combines it with the page's selection.
 * OnButtonDown either hands the press to PKSelectTool, when it lands on the existing selection in
 * new mode, or runs Click. Click wraps Search with an undo record and a backup copy, then records
 * the step and refreshes the views. Search picks the reference image, aligns it with the selection
 * layer and lets PKSelectWand do the region search.
 */
#include "PKSelectMagicWandTool.h"

#include <memory>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKDoItemSelectArea.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKSelectArea.h"
#include "PKSelectParam.h"
#include "PKSelectWand.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr int kCursorWand = 112;

int Pixels(double mm, double resolution) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(resolution); }

}  // namespace

PKSelectMagicWandTool::PKSelectMagicWandTool() : PKSelectTool(kOptAutoScroll) { cursorId = kCursorWand; }

int PKSelectMagicWandTool::CursorForMode(int mode, int overSelection) const {
  switch (mode) {
    case kModeAdd: return 114;
    case kModeSubtract: return 113;
    case kModeIntersect: return 886;
    default: return overSelection ? 292 : kCursorWand;
  }
}

int PKSelectMagicWandTool::SamplesAllLayers() {
  const PKSelectParam* p = GetSelectParam();
  const int option = p && p->flood.allLayers ? 1 : 0;
  return pkGetPageWindowHost()->IsKeyDown(VK_CONTROL) ? !option : option;
}

int PKSelectMagicWandTool::IsAcceptedReference(uint32_t code) {
  return LayerTypeHas(code, kColWandSource) ? 1 : 0;
}

int PKSelectMagicWandTool::CanStart() {
  // With all layers sampled, the state of the current layer does not matter here, though Click
  // still returns early when there is no current layer.
  if (SamplesAllLayers()) return 1;
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective() == 1) return 0;
  const uint32_t code = layer->GetTypeCode();
  // A folder is accepted before the kind table is asked, because Search compares against its
  // members.
  if (code == kLayerFolder) return 1;
  return LayerTypeHas(code, kColWandSource) ? 1 : 0;
}

void PKSelectMagicWandTool::OnDrag(PKToolEvent* event) {
  // Without a move in progress the work was finished at the press, so neither the drag nor the
  // release has anything to do.
  if (moving) PKSelectTool::OnDrag(event);
}

void PKSelectMagicWandTool::OnButtonUp(PKToolEvent* event) {
  if (moving) PKSelectTool::OnButtonUp(event);
}

void PKSelectMagicWandTool::OnButtonDown(PKToolEvent* event) {
  // Has to be set before Click, which passes combineMode on to Search and to the recorded step.
  combineMode = GetCombineMode();
  if (combineMode == kModeNew && HitSelection(KxPoint(event->pageX, event->pageY))) {
    PKSelectTool::OnButtonDown(event);
    return;
  }
  KxWaitCursor wait;
  Click(event);
}

void PKSelectMagicWandTool::Click(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  PKSelectArea* area = GetSelectArea();
  PKPageDocument* page = GetPage();
  PKLayer* current = GetCurrentLayer();
  const PKSelectParam* p = GetSelectParam();
  if (!v || !area || !area->GetLayer() || !area->GetImage() || !page || !current || !p) return;
  PKLayer* selectionLayer = area->GetLayer();
  // The search wants the seed in selection-layer pixels, while the recorded step further down
  // keeps the clicked page point.
  const KxPoint seed = v->PageToLayerPoint(event->pageX, event->pageY, selectionLayer);
  const int all = SamplesAllLayers();
  if (!all && !current->KeepsImage()) return;

  const double base = page->GetPageInfo()->GetBaseResolution();
  // Paired with FreePendingContext, which is called on both the normal and the failure path; a new
  // early return after this line has to call it too.
  PrepareDrawContext(page);
  auto item = std::make_unique<PKDoItemSelectArea>();
  KxString name;
  GetName(name, 1);
  item->SetName(name);
  item->SaveBefore(*area);
  // A failed search leaves the selection as it was before the click.
  PKSelectArea before;
  before.CopyFrom(*area);
  int searched = 0;
  try {
    const int gap = p->flood.closeGapOn ? Pixels(p->flood.closeGap, base) : 0;
    const int n = p->effectPowerOn == 1 && p->effectPower != 0 ? Pixels(p->effectPower, base) : 0;
    // The percentage becomes a byte by integer division: 20 gives 51, 33 gives 84 and 100 gives
    // 255.
    searched = Search(v, page, current, all, seed, combineMode, gap, n, ToleranceByte(p->flood.colorMargin),
                      &IsAcceptedReference);
  } catch (...) {
    area->CopyFrom(before);
    item->SaveAfter(*area);
    FreePendingContext();
    return;
  }
  const int changed = item->SaveAfter(*area);
  // Ownership passes to the page only when the selection changed; otherwise the unique_ptr deletes
  // the item on return. The step below depends on searched instead, so it is recorded even if the
  // search left the selection as it was.
  if (changed) page->AddUndoItem(item.release(), v);
  FreePendingContext();
  if (!searched) return;
  PKSelectStep step{PKSelectStep::kMagicWand, PKSelectStep::kShapeMagicWand, {}, {}};
  step.seed = KxPoint(event->pageX, event->pageY);
  step.allLayers = all;
  pkRecordSelectStep(step, combineMode, p, *page);
  pkGetPageServices()->SetSelectionDisplayMode(page, 0, 0);
  v->Update(1, 0);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

int PKSelectMagicWandTool::Search(PKPageEditView* v, PKPageDocument* page, PKLayer* current, int all, KxPoint seed,
                                  int mode, int gap, int n, int tolerance, int (*accepts)(uint32_t)) {
  PKSelectArea* area = page->GetSelectArea();
  PKLayer* selectionLayer = area ? area->GetLayer() : nullptr;
  if (!selectionLayer || !area->GetImage() || !current) return 0;
  const PKPageInfo* info = page->GetPageInfo();
  const double base = info->GetBaseResolution();
  auto wand = std::make_unique<PKSelectWand>(area, page);
  PKLayer* reference = nullptr;
  // The first matching case wins: a mask layer is compared by itself even with all set, a folder
  // through its members, and a layer below the base resolution is prepared at that resolution.
  if (all && current->GetTypeCode() != kLayerMask)
    reference = wand->CollectReferenceLayers(base);
  else if (current->GetTypeCode() == kLayerFolder)
    reference = wand->CollectFolderLayers(current, base);
  else if (current->GetResolution() < base)
    reference = wand->SetTargetLayerAt(current, base);
  else
    reference = wand->SetTargetLayer(current);
  if (!reference || !reference->GetImage()) return 0;

  KxVOffscreen* copy = nullptr;
  try {
    const double r = reference->GetImage()->GetResolution();
    const double b = reference->GetBaseResolution() > 0 ? reference->GetBaseResolution() : r;
    const double s = area->GetImage()->GetResolution();
    // The selection layer's position is brought to the reference's resolution: with r 300 and b
    // 600, a position of 1200 becomes 600. A reference at 650 then lies at offset 50 from the
    // selection layer.
    const KxPoint selPos(int(selectionLayer->GetPosition().x * r / b), int(selectionLayer->GetPosition().y * r / b));
    const KxPoint refPos = reference->GetPositionInLayerPixels();
    const KxPoint offset(refPos.x - selPos.x, refPos.y - selPos.y);
    const KxPoint origin = v->GetFrameOrigin(r, 0);
    const KxSize size = v->GetCanvasSize(s, 0);
    // The canvas size is measured at the selection's resolution s and rescaled to r: 1000 pixels
    // at s 600 are 500 at r 300. The following shift makes the rectangle relative to the selection
    // layer.
    KxRect bounds(origin.x, origin.y, origin.x + int(size.cx * r / s), origin.y + int(size.cy * r / s));
    bounds.OffsetRect(-selPos.x, -selPos.y);
    KxRect pageRect(0, 0, info->GetPagePixelWidth(), info->GetPagePixelHeight());
    pageRect.OffsetRect(-selPos.x, -selPos.y);
    KxRect clipped;
    if (!clipped.IntersectRect(bounds, pageRect)) clipped = KxRect();

    const bool accepted = accepts(reference->GetTypeCode());
    // Growing works on the whole mask, so a region added directly would make the earlier selection
    // grow with it. The region is therefore searched as new, grown alone and only then combined
    // with the copy. Intersecting takes this way even without growth.
    const bool viaCopy = mode == kModeIntersect || (mode != kModeNew && n != 0);
    if (viaCopy) {
      copy = area->GetImage()->CreateAndCopyAll();
      if (accepted) wand->SelectAt(offset, seed, clipped, kModeNew, gap, tolerance);
      if (n > 0) area->ExpandArea(n, PKSelectArea::kPenSquare, 1);
      if (mode == kModeIntersect)
        area->IntersectWithMask(copy);
      else
        area->ApplyToMask(copy, mode == kModeAdd ? 1 : 0);
      KxVOffscreen::DeleteOffscreen(copy);
      // Cleared at once, so that an exception from UpdateBounds does not make the handler below
      // delete the copy a second time.
      copy = nullptr;
      area->UpdateBounds(nullptr);
    } else {
      if (accepted) wand->SelectAt(offset, seed, clipped, mode, gap, tolerance);
      if (n > 0) area->ExpandArea(n, PKSelectArea::kPenSquare, 1);
    }
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(copy);
    // The selection may be half changed here; Click puts it back from its backup.
    throw;
  }
  return 1;
}

}  // namespace PKTOOL
