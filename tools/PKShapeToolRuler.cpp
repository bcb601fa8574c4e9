// The ruler side of the shape tools: a finished shape drawn on a ruler layer,
// or with "CreateRuler" on a layer that holds rulers, becomes a ruler object
// instead of ink, one undo step with the layer it may have needed.
#include "PKShapeTool.h"

#include <memory>

#include "KxLength.h"
#include "PKBitmapFolderLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKToolAppHost.h"

namespace PKTOOL {

namespace {

constexpr double kRulerUnitsPerInch = 9600.0;

}  // namespace

int PKShapeTool::IsRulerTarget(const PKLayer* layer) {
  return layer && layer->GetBaseKind() == kLayerRuler ? 1 : 0;
}

PKLayer* PKShapeTool::GetTargetLayer(int* created) {
  if (created) *created = 0;
  PKLayer* current = GetCurrentLayer();
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  if (!createRuler || !current || !v || !page || !current->CanHoldRulers()) return current;
  PKLayerArray* array = v->GetLayerArray();
  const int at = array ? array->IndexOf(current) : -1;
  if (at < 0) return current;
  if (auto* holder = dynamic_cast<PKBitmapFolderLayer*>(current))
    if (PKLayer* ruler = holder->FindActiveRuler(array, 0)) return ruler;
  std::unique_ptr<PKLayer> made(current->CreateAttachedRuler(kLayerRuler));
  if (!made) return current;
  if (auto* rulers = dynamic_cast<PKRulerLayer*>(made.get())) {
    // Its ruler set takes the page's resolution.
    const KxString name = made->GetName();
    rulers->Initialize(name.GetStr());
  }
  // The attached layer sits just below its holder, which stays current.
  array->InsertLayerAt(made.get(), made->IsActive(), at, 0);
  PKLayer* ruler = made.release();
  array->SetCurrentLayerByPointer(current, 1, 0);
  v->SyncLayerArray();
  pkGetPageServices()->NotifyLayerListChanged(page, 1);
  if (created) *created = 1;
  return ruler;
}

KxPointD PKShapeTool::PageToLayerD(const KxPoint& page, const PKLayer* layer) {
  PKPageEditView* v = GetView();
  PKPageDocument* doc = GetPage();
  if (!v || !layer || !doc) return KxPointD(page.x, page.y);
  if (IsRulerTarget(layer)) {
    // Rulers lie in units of 1/9600 inch over the whole page, whichever
    // panel the view has open.
    const double base = doc->GetPageInfo()->GetBaseResolution();
    if (base <= 0) return KxPointD(page.x, page.y);
    const KxPoint origin = v->GetFrameOrigin(base, 0);
    return KxPointD((page.x + origin.x) * kRulerUnitsPerInch / base, (page.y + origin.y) * kRulerUnitsPerInch / base);
  }
  // The view maps layer to page as a scale and an offset: inverted here
  // without rounding.
  const KxPointD o = v->LayerToPageD(0, 0, layer);
  const KxPointD u = v->LayerToPageD(kRulerUnitsPerInch, kRulerUnitsPerInch, layer);
  const double sx = (u.x - o.x) / kRulerUnitsPerInch, sy = (u.y - o.y) / kRulerUnitsPerInch;
  if (sx == 0 || sy == 0) return KxPointD(page.x, page.y);
  return KxPointD((page.x - o.x) / sx, (page.y - o.y) / sy);
}

KxPoint PKShapeTool::SnappedPage(const KxPoint& page) {
  PKPageEditView* v = GetView();
  KxPoint p = page;
  if (v && (v->GetSnapSwitch(PKPageViewBase::kSnapGrid) || v->GetSnapSwitch(PKPageViewBase::kSnapGuides)))
    SnapPoint(p, 0);
  return p;
}

KxPoint PKShapeTool::WindowToSnappedPage(const KxPoint& window) {
  PKPageEditView* v = GetView();
  return v ? SnappedPage(v->WindowToPagePoint(window.x, window.y)) : window;
}

void PKShapeTool::SuppressSelectionOutline(int suppress) {
  PKPageEditView* v = GetView();
  if (!v) return;
  v->overlaySuppressed = suppress;
  // The shape is the tool's stroke: the outline's animation waits for it too.
  v->toolStroke = suppress ? 1 : 0;
  if (!suppress) v->UpdateSelectionTimer();
}

PKRulerObject* PKShapeTool::CommitRuler(PKLayer* layer, int created, uint32_t kind,
                                        const std::vector<KxPointD>& vertices, int closed, bool ellipse) {
  auto* rulers = dynamic_cast<PKRulerLayer*>(layer);
  PKPageDocument* page = GetPage();
  PKPageEditView* v = GetView();
  PKRulerObject* stored = nullptr;
  if (rulers && page && vertices.size() >= 2) {
    std::unique_ptr<PKRulerObject> object(CreateRulerObject(kind));
    if (object) {
      for (const KxPointD& p : vertices) object->AddVertex(p);
      object->SetClosed(closed);
      const double base = page->GetPageInfo()->GetBaseResolution();
      PKToolAppHost* host = pkGetToolAppHost();
      object->SetWidth(KxLength(host->GetRulerFrameLineWidth(), KxLength::kUnitMillimeter, base));
      object->SetWidthMode(0);
      object->SetSecondWidth(KxLength(host->GetRulerCutGap(1), KxLength::kUnitMillimeter, base));
      if (ellipse) object->FindMajorAxis();
      BeginRulerChange(layer);
      stored = rulers->AddObject(object.release());
      EndRulerChange(layer, created);
      layer->MarkModified();
    }
  }
  if (!stored && created && page) {
    // Nothing was made: the layer made for it goes again.
    if (v) {
      PKLayerArray* array = v->GetLayerArray();
      if (array) array->RemoveLayer(layer, 0);
      v->SyncLayerArray();
    }
    page->GetLayers().RemoveLayer(layer, 0);
    delete layer;
    layer = nullptr;
    pkGetPageServices()->NotifyLayerListChanged(page, 1);
  }
  if (v) {
    // The rulers show and pen strokes follow them; the special rulers step back.
    v->SetSnapToRuler(1);
    v->SelectVanishRuler(0, 1);
    v->SelectConcentrateRuler(0, 1);
    v->SelectParallelRuler(0, 1);
    RefreshPageWindowBar(dynamic_cast<PKPageWindow*>(v->parent));
  }
  ClearShape();
  if (page)
    pkGetPageServices()->UpdatePageViews(
        page,
        PageViewUpdateIf(layer ? layer->RebuildImage() : 1, PageViewUpdate::Invalidate) | PageViewUpdate::Relayout);
  return stored;
}

}  // namespace PKTOOL
