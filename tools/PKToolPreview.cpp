/*
 * Turns a tool's size, shape and opacity and the page view's flips into the state of the pen-head
 * preview control. UpdatePenHeadCtrl sets size, density and mirroring first and calls
 * SetPenHeadShape last, because that call does the optional repaint and so shows them all
 * together. Zoom and flips come from the first page window found, while the layer query asks the
 * active page edit view.
 */
#include "PKToolPreview.h"

#include "KxLength.h"
#include "PKBrushColorParam.h"
#include "PKBrushShapeParam.h"
#include "PKDocWindow.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKToolParamParts.h"
#include "PKWPenHeadCtrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kPageWindowKind = 2;
constexpr int kPolygonExtent = 30;
}

int GetToolSizeForPreview(const KxLength* size, int unzoomed) {
  if (!size) return 0;
  auto* window = dynamic_cast<PKPageWindow*>(GetFirstDocWindow(kPageWindowKind));
  if (!window) return int(size->GetAs(KxLength::kUnitMillimeter));
  PKPageEditView& view = window->GetView();
  double inches = size->GetAs(KxLength::kUnitInch);
  // Zoom is applied in inches, before the conversion to pixels: 0.5 inch at a scale of 2 is
  // converted as 1 inch.
  if (!unzoomed) inches *= view.GetZoomScale();
  return view.InchToPixel(inches);
}

int IsVectorLayerCurrent() {
  PKPageEditView* view = GetActivePageEditView();
  const PKLayer* layer = view ? view->GetCurrentLayer() : nullptr;
  return layer && layer->GetTypeCode() == kLayerVector ? 1 : 0;
}

void SetPenHeadShape(PKWPenHeadCtrl* ctrl, const PKBrushShapeParam* shape, int redraw) {
  if (!ctrl || !shape) return;
  ctrl->headType = static_cast<int32_t>(shape->headType);
  if (shape->headType == PKBrushShapeParam::kHeadPolygon)
    ctrl->SetPolygon(shape->polygon, shape->polygonCount, kPolygonExtent, kPolygonExtent);
  ctrl->SetThickness(shape->roundness * 0.01);
  ctrl->SetDirection(shape->orientation);
  // Without a window handle the values are just stored, so the control can be set up before its
  // window exists.
  if (redraw && ctrl->GetHandle()) {
    ::InvalidateRect(ctrl->GetHandle(), nullptr, TRUE);
    ::UpdateWindow(ctrl->GetHandle());
  }
}

void UpdatePenHeadCtrl(PKWPenHeadCtrl* ctrl, PKTool* tool, const KxLength* size, int unzoomed, int redraw) {
  if (!ctrl || !size) return;
  ctrl->SetSize(GetToolSizeForPreview(size, unzoomed));
  // An opacity of 100 gives 255; a tool without a colour part keeps the density set before.
  if (const PKBrushColorParam* color = GetToolColorParam(tool)) ctrl->density = color->opacity * 255 / 100;
  // The preview is mirrored as the page is.
  if (auto* window = dynamic_cast<PKPageWindow*>(GetFirstDocWindow(kPageWindowKind))) {
    ctrl->mirrorX = window->GetView().GetFlipHorizontal();
    ctrl->mirrorY = window->GetView().GetFlipVertical();
  }
  SetPenHeadShape(ctrl, GetToolShapeParam(tool), redraw);
}

}  // namespace PKTOOL
