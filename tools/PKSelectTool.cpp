/*
 * Carries a selection gesture from the press to its undo item. A press fixes combineMode; in mode
 * new on selected pixels it also starts a move, whose steps go to both the selection and moveItem
 * until the release. Finished shapes pass through CommitSelection, directly or by way of
 * CommitPolygon. With a shrink type the old selection is first copied to savedSelection, then the
 * shape replaces it, and ApplyShrinkAndCombine joins the two. PrepareDrawContext and
 * FreePendingContext bracket a move, a clear and a commit, so a new exit path between them has to
 * free the context too.
 */
#include "PKSelectTool.h"

#include <cmath>
#include <cstdlib>

#include "KxCursor.h"
#include "KxLength.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKDocumentStrings.h"
#include "PKDoItemMoveSelectArea.h"
#include "PKDoItemSelectArea.h"
#include "PKFilterPaint.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKSelectArea.h"
#include "PKSelectParam.h"
#include "PKUndoManager.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStrMoveSelection = 17137;
constexpr uint32_t kStrDeselect = 17131;

int KeyDown(int vk) { return pkGetPageWindowHost()->IsKeyDown(vk); }

// Hands a finished item to the page's history, or drops it when nothing changed.
void Record(PKPageDocument* page, PKDoItem* item, int changed, PKPageViewBase* view) {
  // The item's ownership ends here: the page takes it or it is deleted. Callers pass a released
  // pointer and must not use it afterwards.
  if (changed && page)
    page->AddUndoItem(item, view);
  else
    delete item;
}

}  // namespace

PKSelectTool::PKSelectTool(uint32_t optionFlags) : PKTool(optionFlags) {}

// Defined in this file because moveItem is a unique_ptr to a class the header merely
// forward-declares; deleting it needs the complete type.
PKSelectTool::~PKSelectTool() { KxVOffscreen::DeleteOffscreen(savedSelection); }

PKSelectParam* PKSelectTool::GetSelectParam() { return dynamic_cast<PKSelectParam*>(GetParam()); }

int PKSelectTool::GetCombineMode() {
  const bool shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
  // Both keys together have to be tested first, or Shift alone would already answer with add.
  if (shift && alt) return kModeIntersect;
  if (shift) return kModeAdd;
  if (alt) return kModeSubtract;
  const PKSelectParam* p = GetSelectParam();
  const int option = p ? p->selectionLock : 0;
  // A stored option outside 1 to 3 counts as new.
  return option >= 1 && option <= 3 ? option : kModeNew;
}

int PKSelectTool::HitSelection(KxPoint page) {
  PKSelectArea* area = GetSelectArea();
  return area && !area->IsEmpty() && area->IsPointSelected(page.x, page.y) ? 1 : 0;
}

void PKSelectTool::RefreshViews() {
  PKPageDocument* page = GetPage();
  if (!page) return;
  PKPageServices* services = pkGetPageServices();
  services->SetSelectionDisplayMode(page, 0, 1);
  services->UpdatePageViews(page, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

void PKSelectTool::OnButtonDown(PKToolEvent* event) {
  // Fixed for the whole gesture: releasing Shift or Alt during the drag does not change how the
  // shape is combined.
  combineMode = GetCombineMode();
  PKSelectArea* area = GetSelectArea();
  if (combineMode == kModeNew && area && HitSelection(KxPoint(event->pageX, event->pageY))) {
    PrepareDrawContext(GetPage());
    auto item = std::make_unique<PKDoItemMoveSelectArea>();
    NameDoItem(*item, kStrMoveSelection);
    // The state before must be taken while the selection still stands at its old position, since
    // SaveAfter at the release decides from it whether anything changed.
    item->SaveBefore(area);
    moveItem = std::move(item);
    moving = 1;
  }
  PKTool::OnButtonDown(event);
}

void PKSelectTool::OnDrag(PKToolEvent* event) {
  if (moving && moveItem) {
    PKPageEditView* v = GetView();
    PKPageDocument* page = GetPage();
    PKSelectArea* area = GetSelectArea();
    if (v && page && area) {
      // The step in page pixels, carried into the selection layer's position
      // units (the page's high resolution).
      const KxPointD now = v->WindowToPageD(event->windowX, event->windowY);
      const KxPointD last = v->WindowToPageD(lastPoint.x, lastPoint.y);
      const PKPageInfo* info = page->GetPageInfo();
      // With a base resolution of 100 and a high resolution of 400, k is 4, and a drag of 2.6 page
      // pixels gives 10.4, cut to a step of 10 units. A base resolution of zero falls back to a
      // factor of 1 instead of dividing by it.
      const double k = info->GetBaseResolution() > 0 ? info->GetHighResolution() / info->GetBaseResolution() : 1.0;
      const KxPoint step{int((now.x - last.x) * k), int((now.y - last.y) * k)};
      if (step.x || step.y) {
        // The undo item and the selection receive the same step, so that both describe the same
        // total shift.
        moveItem->Offset(step);
        area->MoveBy(step.x, step.y);
        v->Update(1, 0);
        pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout);
      }
      // Only the part of the pointer's move that became a step is used up.
      if (!step.x && !step.y) return;
    }
  }
  PKTool::OnDrag(event);
}

void PKSelectTool::OnButtonUp(PKToolEvent* event) {
  if (moving) {
    // A mouse drag's steps come with the stroke's ticks and a waiting release
    // is taken before a tick that is due: the pointer's last move may have had
    // no step yet, and the selection goes where the button went up.
    if (event) PKSelectTool::OnDrag(event);
    // Taking the item out of the member ends the tool's hold on it before it goes to the history.
    // A press on the selection without any movement reports no change, and Record then drops the
    // item.
    std::unique_ptr<PKDoItemMoveSelectArea> item = std::move(moveItem);
    PKPageDocument* page = GetPage();
    if (item) {
      const int changed = item->SaveAfter(GetSelectArea());
      Record(page, item.release(), changed, GetView());
    }
    FreePendingContext();
    if (page) {
      pkGetPageServices()->SetSelectionDisplayMode(page, 0, 1);
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout);
    }
    moving = 0;
  }
  PKTool::OnButtonUp(event);
}

void PKSelectTool::DeselectAll() {
  KxWaitCursor wait;
  PKSelectArea* area = GetSelectArea();
  PKPageDocument* page = GetPage();
  // An empty selection gets no undo item and no recorded step, just the refresh below.
  if (area && !area->IsEmpty()) {
    PrepareDrawContext(page);
    auto item = std::make_unique<PKDoItemSelectArea>();
    NameDoItem(*item, kStrDeselect);
    item->SaveBefore(*area);
    area->Clear(1);
    // Recorded after the clear, with the clear mode in place of the gesture's combine mode.
    if (page) pkRecordSelectStep(ClearStep(), PKSelectStep::kModeClear, GetSelectParam(), *page);
    const int changed = item->SaveAfter(*area);
    Record(page, item.release(), changed, GetView());
    FreePendingContext();
  }
  RefreshViews();
}

void PKSelectTool::CommitSelection(const std::function<void(PKSelectArea&, int)>& apply, const PKSelectStep& step) {
  PKSelectArea* area = GetSelectArea();
  // Without a selection image nothing happens, not even a refresh or a recorded step.
  if (!area || !area->GetImage()) return;
  KxWaitCursor wait;
  PKPageDocument* page = GetPage();
  PrepareDrawContext(page);
  auto item = std::make_unique<PKDoItemSelectArea>();
  KxString name;
  GetName(name, 1);
  item->SetName(name);
  item->SaveBefore(*area);
  const PKSelectParam* p = GetSelectParam();
  const int shrink = p ? p->selectionMode : 0;
  // The post-processing can fail or be aborted halfway: the selection before
  // is kept so that a failed commit changes nothing.
  std::unique_ptr<PKSelectArea> before;
  try {
    if (shrink != 0) {
      // In this branch the old selection is held twice for different ends: before restores it
      // after a failure, while savedSelection is the operand that the shrunk shape is combined
      // with. The shape goes in with mode new because combining it now would let the shrinking eat
      // into the old selection as well.
      before = std::make_unique<PKSelectArea>();
      before->CopyFrom(*area);
      SaveSelectionForCombine();
      apply(*area, kModeNew);
      ApplyShrinkAndCombine();
    } else {
      apply(*area, combineMode);
    }
  } catch (...) {
    if (before) area->CopyFrom(*before);
    item->SaveAfter(*area);
    FreePendingContext();
    RefreshViews();
    throw;
  }
  // Reached only when apply and the post-processing did not throw, so a failed gesture leaves no
  // step in the action. A shape that ends up changing nothing is still recorded, though it gets no
  // undo entry.
  if (page) pkRecordSelectStep(step, combineMode, GetSelectParam(), *page);
  const int changed = item->SaveAfter(*area);
  Record(page, item.release(), changed, GetView());
  FreePendingContext();
  RefreshViews();
}

KxRect PKSelectTool::SelectionLayerArea() {
  PKSelectArea* area = GetSelectArea();
  PKPageEditView* v = GetView();
  if (!area || !area->GetLayer() || !v) return KxRect();
  // Origin, size and position are all taken at the layer's own resolution so that they can be
  // subtracted. An 800 by 600 canvas at origin 0, 0 with the layer at -20, 10 gives the rectangle
  // from 20, -10 to 820, 590.
  const double res = area->GetLayer()->GetResolution();
  const KxPoint origin = v->GetFrameOrigin(res, 0);
  const KxSize size = v->GetCanvasSize(res, 0);
  const KxPoint pos = area->GetLayer()->GetPositionInLayerPixels();
  return KxRect(origin.x - pos.x, origin.y - pos.y, origin.x - pos.x + size.cx, origin.y - pos.y + size.cy);
}

int PKSelectTool::CommitPolygon(const std::vector<KxPoint>& pagePoints, int32_t stepNumber, int32_t stepShape) {
  PKPageEditView* v = GetView();
  PKSelectArea* area = GetSelectArea();
  if (!v || !area || !area->GetLayer() || pagePoints.size() < 2) return 0;
  PKLayer* layer = area->GetLayer();
  std::vector<KxPoint> points;
  points.reserve(pagePoints.size());
  KxRect box;
  for (const KxPoint& p : pagePoints) {
    points.push_back(v->PageToLayerPoint(p.x, p.y, layer));
    // A point is given the extent of one pixel, as an empty rectangle would count for nothing in
    // the union and would leave box looking unstarted.
    const KxRect one(points.back().x, points.back().y, points.back().x + 1, points.back().y + 1);
    if (box.IsRectEmpty())
      box = one;
    else
      box.UnionRect(box, one);
  }
  box.InflateRect(1, 1);
  const KxRect page = v->LayerToPageRect(box, layer);
  const KxPoint a = v->PageToWindowPoint(page.left, page.top), b = v->PageToWindowPoint(page.right, page.bottom);
  // Measured on screen, so the same polygon may count as a click when zoomed out and as a shape
  // when zoomed in: 6 by 6 window pixels make 36 and are refused, 5 by 8 make 40 and pass. The
  // 64-bit product cannot overflow for large zooms.
  const int64_t windowArea = int64_t(std::abs(b.x - a.x)) * std::abs(b.y - a.y);
  const KxRect canvas = SelectionLayerArea();
  KxRect meet;
  if (windowArea < 40 || !meet.IntersectRect(box, canvas)) return 0;
  // The lambda may capture locals by reference because CommitSelection runs it before returning.
  // The shape uses the converted layer points, whereas the step keeps the page points, which is
  // what the recorder expects.
  CommitSelection([&](PKSelectArea& s, int mode) { s.SelectPolygon(points.data(), int(points.size()), &canvas, mode); },
                  PKSelectStep{stepNumber, stepShape, {}, pagePoints});
  return 1;
}

void PKSelectTool::SaveSelectionForCombine() {
  // The copy from an earlier commit is freed first. A null savedSelection afterwards tells
  // ApplyShrinkAndCombine that there is nothing to combine with.
  KxVOffscreen::DeleteOffscreen(savedSelection);
  savedSelection = nullptr;
  PKSelectArea* area = GetSelectArea();
  if (!area || area->IsEmpty() || combineMode == kModeNew) return;
  savedSelection = area->GetImage()->CreateAndCopyAll();
}

int PKSelectTool::ShrinkToLayer(int shrinkType) { return ShrinkSelection(GetView(), GetCurrentLayer(), shrinkType); }

int PKSelectTool::ShrinkSelection(PKPageEditView* v, PKLayer* layer, int shrinkType) {
  PKPageDocument* page = v ? v->GetDocument() : nullptr;
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKLayer* selection = area ? area->GetLayer() : nullptr;
  if (!area || !v || !selection || !layer || !layer->GetImage()) return 0;
  // A type other than 1 to 3 searches with the plain closed mode.
  const int kind = shrinkType == 1   ? PKFilterPaint::kModeClosedStrict
                   : shrinkType == 2 ? PKFilterPaint::kModeClosedTransparent
                   : shrinkType == 3 ? PKFilterPaint::kModeClosedInk
                                     : PKFilterPaint::kModeClosed;
  KxRect keptRect;
  PKFilterPaint filter;
  // The found area is owned here and released through DeleteOffscreen on each way out, including
  // the early returns below.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> kept(
      filter.FindClosedArea(&keptRect, layer, kind, selection, 1), [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
  if (!kept || keptRect.IsRectEmpty()) return 0;
  // The kept rectangle in the selection's grid; each selection row and column
  // reads the layer pixel under it (selection grid to page to layer grid).
  const KxRect rect = v->PageToLayerRect(v->LayerToPageRect(keptRect, layer), selection);
  if (rect.IsRectEmpty()) return 0;
  // One table entry per column and per row replaces a conversion for each pixel. If the layer had
  // half the selection's resolution, successive columns would read layer columns such as 0, 0, 1,
  // 1, 2, 2.
  std::vector<int> columns(size_t(rect.Width())), rows(size_t(rect.Height()));
  for (int x = rect.left; x < rect.right; ++x) {
    const KxPoint page = v->LayerToPagePoint(x, rect.top, selection);
    columns[size_t(x - rect.left)] = v->PageToLayerPoint(page.x, page.y, layer).x;
  }
  for (int y = rect.top; y < rect.bottom; ++y) {
    const KxPoint page = v->LayerToPagePoint(rect.left, y, selection);
    rows[size_t(y - rect.top)] = v->PageToLayerPoint(page.x, page.y, layer).y;
  }
  area->SelectFromMapped(kept.get(), rect, columns, rows, 1);
  return 1;
}

void PKSelectTool::ApplyShrinkAndCombine() {
  PKSelectArea* area = GetSelectArea();
  PKPageDocument* page = GetPage();
  const PKSelectParam* p = GetSelectParam();
  if (!area || !page || !p) return;
  // When nothing is kept the new shape stays as drawn and does not grow; it
  // is still combined with the selection before, as the gesture's mode asks.
  if (!area->IsEmpty() && ShrinkToLayer(p->selectionMode) && p->effectPowerOn == 1 && p->effectPower != 0 &&
      !area->IsEmpty()) {
    const double base = page->GetPageInfo()->GetBaseResolution();
    // A small width can round to zero pixels, and then the growth is skipped. Growing comes before
    // the combination below so that it affects the new shape and not the selection it joins.
    const int n = KxLength(p->effectPower, KxLength::kUnitMillimeter).GetAsPixel(base);
    if (n != 0) area->ExpandArea(n, PKSelectArea::kPenSquare, 1);
  }
  if (savedSelection) {
    if (combineMode == kModeIntersect) {
      area->IntersectWithMask(savedSelection);
    } else if (combineMode == kModeAdd || combineMode == kModeSubtract) {
      // The copy, with the new area set or cleared in it, becomes the selection.
      area->ApplyToMask(savedSelection, combineMode == kModeAdd ? 1 : 0);
    }
  }
  // The mask may have been shrunk, grown or replaced above, so the bounds are brought up to date
  // last.
  area->UpdateBounds(nullptr);
}

int PKSelectTool::OnToolCommand(int command) {
  PKSelectParam* p = GetSelectParam();
  if (!p) return 1;
  if (command >= kCmdNew && command <= kCmdIntersect) {
    // The difference is the stored value, so the menu's command numbers must stay consecutive and
    // in the order of the combine modes. The shrink types below depend on the same rule. The
    // result is 0 for a command that was carried out and 1 for one that was not.
    p->selectionLock = command - kCmdNew;
  } else if (command >= kCmdNormal && command <= kCmdShapeSelection) {
    if (!(p->GetFlags() & PKSelectParam::kFlagSelectionModes)) return 1;
    p->selectionMode = command - kCmdNormal;
  } else if (command == kCmdRotateAfterSizing) {
    p->enableRotate = p->enableRotate ? 0 : 1;
  } else if (command == kCmdAllLayers) {
    p->flood.allLayers = p->flood.allLayers ? 0 : 1;
  } else if (command == kCmdCloseGaps) {
    if (!(p->flood.flags & PKFloodParam::kCloseGap)) return 1;
    p->flood.closeGapOn = p->flood.closeGapOn ? 0 : 1;
  } else {
    return 1;
  }
  return 0;
}

int PKSelectTool::CursorForMode(int mode, int overSelection) const {
  switch (mode) {
    case kModeAdd: return 291;
    case kModeSubtract: return 288;
    case kModeIntersect: return 884;
    default: return overSelection ? 292 : 287;
  }
}

void PKSelectTool::SetCursor(KxCursor& cursor, int x, int y) {
  // During a gesture the cursor shows the mode fixed at the press; before it, the keys are read
  // afresh so that the cursor follows Shift and Alt.
  int mode = buttonDown ? combineMode : GetCombineMode();
  int over = 0;
  // Being over the selection matters in mode new alone, as only there does a press drag it.
  if (mode == kModeNew)
    if (PKPageEditView* v = GetView()) over = HitSelection(v->WindowToPagePoint(x, y));
  SetCursorId(CursorForMode(mode, over));
  PKTool::SetCursor(cursor, x, y);
}

}  // namespace PKTOOL
