#include "PKJointLineTool.h"

#include <algorithm>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKDoItemVectorLayer.h"
#include "PKJointLineParam.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKVector.h"
#include "PKVectorVJL.h"

namespace PKTOOL {

PKJointLineTool::PKJointLineTool() : PKDrawTool(kOptAutoScroll | kOptRubberBand) {}

PKJointLineTool::~PKJointLineTool() = default;

PKJointLineParam* PKJointLineTool::Params() { return dynamic_cast<PKJointLineParam*>(GetParam()); }

void PKJointLineTool::OnButtonDown(PKToolEvent* event) {
  if (!dragging) {
    PKLayer* layer = GetCurrentLayer();
    vectorMode = layer && layer->GetTypeCode() == kLayerVector ? 1 : 0;
    // The rubber band is the view's to keep until the release: the selection
    // outline's animation waits.
    if (PKPageEditView* v = GetView()) v->toolStroke = 1;
  }
  PKDrawTool::OnButtonDown(event);
}

int PKJointLineTool::JointWidthInLayer(PKLayer* layer) {
  PKPageEditView* v = GetView();
  PKJointLineParam* p = Params();
  if (!v || !p || !layer) return 0;
  const int pagePixels = v->InchToPixel(p->jointWidth.GetAs(KxLength::kUnitInch));
  return v->ScaleToLayer(pagePixels, layer);
}

void PKJointLineTool::OnButtonUp(PKToolEvent* event) {
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: the pointer's last move may have had
  // no step yet, and the release is where the pointer ended: a drag whose
  // steps stayed near the press is a frame all the same when let go far off.
  if (event) OnDrag(event);
  const int dragged = dragging;
  const KxPoint start = startPoint;
  PKPageEditView* v = GetView();
  PKLayer* layer = GetCurrentLayer();
  PKPageDocument* page = GetPage();
  PKJointLineParam* p = Params();
  if (dragged && v && layer && page && p) {
    // The rubber band goes before anything is drawn.
    DrawDragFeedback(0, 0, 1);
    dragging = 0;
    const KxPoint end(event->windowX, event->windowY);
    const KxPoint corners[4] = {v->WindowToPagePoint(start.x, start.y), v->WindowToPagePoint(end.x, start.y),
                                v->WindowToPagePoint(end.x, end.y), v->WindowToPagePoint(start.x, end.y)};
    KxRect area(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const KxPoint& c : corners) {
      area.left = std::min(area.left, c.x);
      area.top = std::min(area.top, c.y);
      area.right = std::max(area.right, c.x);
      area.bottom = std::max(area.bottom, c.y);
    }
    const KxVOffscreen* image = layer->GetImage();
    const int mode = image && image->GetBitCount() == 8 ? PKVectorRJL::kNotTransparent : p->jointColor;
    const int width = JointWidthInLayer(layer);
    const KxSize size = page->GetPageInfo()->GetPagePixelSize();
    KxRect inside;
    if (inside.IntersectRect(area, KxRect(0, 0, size.cx, size.cy))) {
      if (layer->GetTypeCode() == kLayerVector)
        JoinVector(inside, mode, event->color, width);
      else
        JoinRaster(inside, mode, event->color, width);
    }
  }
  // Also after a press that never became a drag: the flag must not outlive the press.
  if (v) v->toolStroke = 0;
  PKDrawTool::OnButtonUp(event);
}

int PKJointLineTool::JoinRaster(const KxRect& pageRect, int colorMode, uint32_t color, int width) {
  KxWaitCursor wait;
  PKLayer* layer = GetCurrentLayer();
  PKPageEditView* v = GetView();
  if (!layer || !v || !layer->GetImage()) return 0;
  const KxRect rect = v->PageToLayerRect(pageRect, layer);
  PKVectorRJL joiner;
  joiner.Initialize();
  BeginDraw();
  KxRect changed(0, 0, 0, 0);
  const int joined = joiner.JoinLineEnds(layer, rect, colorMode, color, 1, width, changed);
  KxRect pageChanged;
  if (joined && ChangedLayerToPage(layer, changed, pageChanged)) {
    AddChangedRect(pageChanged);
    RedrawRect(pageChanged);
  }
  // An item that saw no change is dropped when it closes.
  FinishPendingDraw(0);
  if (joined) layer->MarkModified();
  return joined && !changed.IsRectEmpty() ? 1 : 0;
}

int PKJointLineTool::JoinVector(const KxRect& pageRect, int colorMode, uint32_t color, int width) {
  KxWaitCursor wait;
  PKLayer* layer = GetCurrentLayer();
  PKPageEditView* v = GetView();
  auto* vector = layer ? dynamic_cast<PKVector*>(layer->GetVectorData()) : nullptr;
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!vector || !v || !image) return 0;
  const KxRect rect = v->PageToLayerRect(pageRect, layer);
  PKVectorVJL joiner;
  joiner.Initialize();
  BeginVectorDraw();
  KxRect changed(0, 0, 0, 0);
  const int joined = vectorItem && joiner.JoinLineEnds(*vector, image, rect, colorMode, color, kVectorJoinSetting,
                                                       width, changed, vectorItem);
  if (!joined) {
    // Nothing joined: the open item is dropped and the commit hands nothing over.
    delete vectorItem;
    vectorItem = nullptr;
  }
  CommitVectorDraw();
  if (!joined) return 0;
  if (!changed.IsRectEmpty()) {
    _VDRAWREQUEST request;
    request.clip = changed;
    request.origin = layer->GetPosition();
    request.resolution = layer->GetBaseResolution();
    request.clearFirst = 1;
    vector->Draw(image, request);
    RedrawRect(v->LayerToPageRect(changed, layer));
  }
  layer->MarkModified();
  return 1;
}

}  // namespace PKTOOL
