/*
 * Cuts the frames of a frame-line layer along a dragged line. The drag only shows the line; the
 * release snaps its end if the angle is locked, turns both ends from window pixels into ruler
 * units and has the layer cut its frames. The layer is saved before and after the cut, and the
 * pair becomes one undo item if the cut reports a change.
 */
#include "PKRulerCutTool.h"

#include <memory>

#include "KxGdi.h"
#include "KxString.h"
#include "PKBitmapFolderLayer.h"
#include "PKDoItemRuler.h"
#include "PKFrameLineLayer.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageWindowHost.h"
#include "PKRulerCutParam.h"
#include "PKUndoManager.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kRulerUnitsPerInch = 9600.0;

}  // namespace

PKRulerCutTool::PKRulerCutTool() : PKTool(kOptAutoScroll | kOptRubberBand) {}

PKRulerCutTool::~PKRulerCutTool() = default;

PKRulerCutParam* PKRulerCutTool::Param() const { return dynamic_cast<PKRulerCutParam*>(param); }

int PKRulerCutTool::AngleLocked() const {
  PKPageWindowHost* host = pkGetPageWindowHost();
  const PKRulerCutParam* p = Param();
  // Either Shift or the stored lock is enough, and a missing host or parameter record counts as
  // not locked.
  return (host && host->IsKeyDown(VK_SHIFT)) || (p && p->angleLock == 1) ? 1 : 0;
}

PKLayer* PKRulerCutTool::GetTargetLayer() {
  PKLayer* current = GetCurrentLayer();
  PKPageEditView* v = GetView();
  if (!current || !v) return nullptr;
  if (current->GetTypeCode() == kLayerFrameLine) return current;
  if (!current->CanHoldRulers()) return nullptr;
  auto* holder = dynamic_cast<PKBitmapFolderLayer*>(current);
  return holder ? holder->FindFrameLineRuler(v->GetLayerArray()) : nullptr;
}

int PKRulerCutTool::CanStart() {
  PKLayer* current = GetCurrentLayer();
  if (!current || current->IsLockedEffective() || !current->IsVisibleEffective()) return 0;
  return GetTargetLayer() ? 1 : 0;
}

void PKRulerCutTool::DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) {
  if (dc) dc->DrawLine(x0, y0, x1, y1, 1, 0);
}

void PKRulerCutTool::OnButtonDown(PKToolEvent* event) {
  if (PKPageEditView* v = GetView()) v->toolStroke = 1;
  PKTool::OnButtonDown(event);
}

void PKRulerCutTool::OnDrag(PKToolEvent* event) {
  if (AngleLocked()) {
    const POINT p = SnapAngle45(startPoint.x, startPoint.y, event->windowX, event->windowY);
    // The snapped point is written back into the event so that the base class goes on with it.
    event->windowX = p.x;
    event->windowY = p.y;
  }
  PKTool::OnDrag(event);
}

KxPointD PKRulerCutTool::WindowToRuler(KxPoint window) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  const KxPoint p = v->WindowToPagePoint(window.x, window.y);
  const double base = page->GetPageInfo()->GetBaseResolution();
  // Rulers lie over the whole page, whichever panel the view has open.
  const KxPoint origin = v->GetFrameOrigin(base, 0);
  // The page resolution cancels out: at 600 pixels per inch, page pixel 300 becomes 300 * 9600 /
  // 600 = 4800 units, half an inch.
  return KxPointD((p.x + origin.x) * kRulerUnitsPerInch / base, (p.y + origin.y) * kRulerUnitsPerInch / base);
}

void PKRulerCutTool::OnButtonUp(PKToolEvent* event) {
  const KxPoint start = startPoint;
  KxPoint end(event->windowX, event->windowY);
  // The release event carries its own pointer position, so the lock is applied again here;
  // otherwise the cut could leave the line shown during the drag.
  if (AngleLocked()) {
    const POINT p = SnapAngle45(start.x, start.y, end.x, end.y);
    end = KxPoint(p.x, p.y);
  }
  // The band goes before the frames change under it.
  PKTool::OnButtonUp(event);
  PKPageEditView* v = GetView();
  // The flag is cleared ahead of the early returns below, so a click without a drag or a locked
  // target can't leave it set.
  if (v) v->toolStroke = 0;
  PKPageDocument* page = GetPage();
  PKRulerCutParam* p = Param();
  PKLayer* target = GetTargetLayer();
  if (!v || !page || !p || !target || start == end || target->IsLockedEffective()) return;
  auto* frames = dynamic_cast<PKFrameLineLayer*>(target);
  if (!frames || page->GetPageInfo()->GetBaseResolution() <= 0) return;
  auto item = std::make_unique<PKDoItemRuler>();
  KxString name;
  GetName(name, 1);
  item->SetName(name.GetStr());
  // The old state must be stored before CutRulersByLine changes the frames.
  item->SaveBefore(target, nullptr);
  if (frames->CutRulersByLine(WindowToRuler(start), WindowToRuler(end), p->horizontalInterval,
                              p->verticalInterval) == 1 &&
      item->SaveAfter(target, nullptr)) {
    frames->RebuildImage();
    // The undo manager gets the raw pointer; on the other paths the unique_ptr still owns the item
    // and frees it.
    if (PKUndoManager* undo = page->GetUndoManager()) undo->AddItem(item.release(), v);
  }
  v->Update(1, 1);
  target->MarkModified();
}

}  // namespace PKTOOL
