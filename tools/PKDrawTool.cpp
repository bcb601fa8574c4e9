#include "PKDrawTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "KxAlert.h"
#include "KxLength.h"
#include "KxString.h"
#include "PKBrushAirbrushParam.h"
#include "PKBrushColorParam.h"
#include "PKBrushGeneralParam.h"
#include "KxVOffscreen.h"
#include "PKCommandTable.h"
#include "PKDoItemBitmapLayer.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "PKServices.h"
#include "PKToolParamParts.h"
#include "PKToolHost.h"
#include "PKUndoManager.h"
#include "PKVector.h"
#include "PKVectorDataBase.h"
#include "PKVectorPacket.h"
#include "PKVectorTypes.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

void ViewWindowTimer(HWND window, unsigned id, int elapseMs) {
  if (!window) return;
  if (elapseMs < 0)
    ::KillTimer(window, id);
  else
    ::SetTimer(window, id, static_cast<UINT>(elapseMs), nullptr);
}

// The brush tools keep their item open for the undo delay after each stroke.
bool IsBrushKind(int32_t kind) { return kind >= 15 && kind <= 20; }

PKPageWindow* TopPageWindow() { return dynamic_cast<PKPageWindow*>(PKPageWindowBase::GetFirst()); }

// One step of a length in millimetres: below the first threshold the small
// step, below the second the middle one, else the large one. Stepping down
// compares with "at most", stepping up with "below", so a value on a
// threshold goes down by the smaller step and up by the larger one. A value
// read back from a length in another unit may miss a threshold by a rounding
// error; the tolerance keeps it on the threshold.
double StepLength(double v, int up, double t1, double t2, const double steps[3], double lo, double hi) {
  constexpr double eps = 1e-9;
  const int tier = up ? (v < t1 - eps ? 0 : v < t2 - eps ? 1 : 2) : (v <= t1 + eps ? 0 : v <= t2 + eps ? 1 : 2);
  const double next = up ? v + steps[tier] : v - steps[tier];
  return std::clamp(next, lo, hi);
}

}  // namespace

PKDrawTool::PKDrawTool(uint32_t flags) : PKTool(flags | kOptDraw) { SetSegmentDrawer(&strokeDrawer); }

// A tool that goes while its raster item is still open (the undo delay had
// not run out) closes it first, so the stroke lands in the page's undo list
// and the undo manager keeps no pointer to the tool.
PKDrawTool::~PKDrawTool() {
  try {
    if (itemOpen) FinishPendingDraw(1);
  } catch (...) {
    // The change stays in the layer; only its undo step is lost.
  }
  LeaveUndoManager();
  delete rasterItem;
  delete vectorItem;
}

void PKDrawTool::LeaveUndoManager() {
  PKUndoManager* undo = pendingUndo;
  pendingUndo = nullptr;
  // The manager asks this tool to finish again, which finds nothing open.
  if (undo) undo->SetPendingDraw(nullptr);
}

// ---- PKTool ----

int PKDrawTool::CanStart() {
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective()) return 0;
  return LayerTypeHas(layer->GetTypeCode(), kColDrawTools) ? 1 : 0;
}

uint32_t PKDrawTool::RefusalAlert(const PKLayer* layer) {
  if (!layer) return 0;
  if (LayerTypeHas(layer->GetTypeCode(), kColToolsSeeGroup)) return kAlertGroupLayer;
  if (!layer->IsVisible()) return kAlertHiddenLayer;
  if (layer->IsLockedEffective()) return kAlertLockedLayer;
  if (!layer->IsActive()) return 0;
  if (LayerTypeHas(layer->GetTypeCode(), kColDrawTools)) return 0;
  return kAlertNoDrawingLayer;
}

void PKDrawTool::ExplainRefusal() {
  if (PKDrawTool::CanStart() != 0) return;
  if (const uint32_t id = RefusalAlert(GetCurrentLayer())) {
    KxAlert alert;
    alert.SetAlertID(id, 0);
    alert.doAlert(nullptr);
  }
}

void PKDrawTool::OnButtonUp(PKToolEvent* event) {
  if (dragging)
    if (PKPageWindow* top = TopPageWindow()) top->RedrawSiblings();
  PKTool::OnButtonUp(event);
}

int PKDrawTool::OnToolCommand(int command) {
  PKBrushGeneralParam* general = GetToolGeneralParam(this);
  PKBrushAirbrushParam* airbrush = GetToolAirbrushParam(this);
  PKBrushColorParam* color = GetToolColorParam(this);
  int handled = 0;
  auto toggle = [&](uint32_t bit, int32_t PKBrushGeneralParam::*field) {
    if (!general || !(general->flags & bit)) return;
    general->*field = general->*field ? 0 : 1;
    handled = 1;
  };
  // A size step; the brush outline follows the new size at once.
  auto step = [&](KxLength& length, double (*stepper)(double, int), int up) {
    handled = 1;
    const double v = length.GetAs(KxLength::kUnitMillimeter);
    const double next = stepper(v, up);
    if (next == v) return;
    const bool outline = ShowsBrushCursor() && view && CanStart() == 1;
    if (outline) EraseCursorFeedback();
    const int unit = length.GetUnit();
    const double inUnit = KxLength(next, KxLength::kUnitMillimeter, length.GetResolution()).GetAs(unit);
    length.Set(inUnit, unit, length.GetResolution());
    if (outline) {
      POINT p{0, 0};
      GetCursorPos(&p);
      if (view->GetHandle()) ScreenToClient(view->GetHandle(), &p);
      DrawCursorFeedback(nullptr, p.x, p.y, 0);
    }
  };
  switch (command) {
    case kCmdToolCheckSmoothIn: toggle(PKBrushGeneralParam::kTapers, &PKBrushGeneralParam::taperInOn); break;
    case kCmdToolCheckSmoothOut: toggle(PKBrushGeneralParam::kTapers, &PKBrushGeneralParam::taperOutOn); break;
    case kCmdToolCheckSampling: toggle(PKBrushGeneralParam::kCorrection, &PKBrushGeneralParam::correctionOn); break;
    case kCmdToolCheckMagnet: toggle(PKBrushGeneralParam::kMagnet, &PKBrushGeneralParam::magnetOn); break;
    case kCmdToolBrushSizePlus: if (general) step(general->brushSize, StepBrushSize, 1); break;
    case kCmdToolBrushSizeMinus: if (general) step(general->brushSize, StepBrushSize, 0); break;
    case kCmdToolBrushSprayPlus: if (airbrush) step(airbrush->spraySize, StepSpraySize, 1); break;
    case kCmdToolBrushSprayMinus: if (airbrush) step(airbrush->spraySize, StepSpraySize, 0); break;
    case kCmdToolBrushDensityPlus:
      if (airbrush) airbrush->density = std::min(airbrush->density + 1, 16), handled = 1;
      break;
    case kCmdToolBrushDensityMinus:
      if (airbrush) airbrush->density = std::max(airbrush->density - 1, 1), handled = 1;
      break;
    case kCmdToolBrushOpacityPlus:
      if (color) color->opacity = std::min(color->opacity + 1, 100), handled = 1;
      break;
    case kCmdToolBrushOpacityMinus:
      if (color) color->opacity = std::max(color->opacity - 1, 1), handled = 1;
      break;
    default:
      break;
  }
  if (!handled) return 1;
  pkGetPageWindowHost()->RefreshToolOptionViews();
  return 0;
}

// ---- Raster item ----

void PKDrawTool::ArmUndoTimer(int milliseconds) {
  PKPageEditView* v = GetView();
  auto timer = pkServices().undoDelayTimer;
  (timer ? timer : ViewWindowTimer)(v ? v->GetHandle() : nullptr, kTimerPendingDraw, milliseconds);
}

void PKDrawTool::BeginDraw() {
  if (vectorMode) return;
  ArmUndoTimer(-1);
  // A stroke joins the waiting item only when the pen came down within the
  // delay of the last button-up, by the input's own times: on a busy machine
  // the button-up and the next press are taken together, before the timer
  // could fire, however far apart the pen lifted and touched.
  if (itemOpen && deferred && uint32_t(::GetMessageTime()) - deferredAt > deferredMs) FinishPendingDraw(1);
  deferred = false;
  if (itemOpen) return;
  PKPageDocument* page = GetPage();
  PKLayer* layer = GetCurrentLayer();
  if (!page || !layer) return;
  PKToolContext* context = PrepareDrawContext(page);
  auto item = std::make_unique<PKDoItemBitmapLayer>();
  item->SetLayerId(layer->GetId());
  KxString name;
  GetName(name, 1);
  item->SetName(name.GetStr());
  item->Begin(layer);
  (void)context;
  rasterItem = item.release();
  itemOpen = 1;
  if (PKUndoManager* undo = page->GetUndoManager()) {
    undo->SetPendingDraw(this);
    pendingUndo = undo;
  }
}

void PKDrawTool::AddChangedRect(const KxRect& pageRect) {
  if (vectorMode || !rasterItem) return;
  PKLayer* layer = GetCurrentLayer();
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  if (!layer || !v || !page) return;
  KxRect r = pageRect;
  r.NormalizeRect();
  KxRect layerRect = v->PageToLayerRect(r, layer);
  // A page pixel covering several layer pixels of a coarser layer: a partly
  // covered layer pixel is included. A layer finer than the page (ratio
  // below 1) needs no growth, and the ratio never divides.
  const KxVOffscreen* image = layer->GetImage();
  const double layerRes = image ? image->GetResolution() : layer->GetResolution();
  const double baseRes = page->GetPageInfo()->GetBaseResolution();
  const int ratio = layerRes > 0 ? static_cast<int>(baseRes / layerRes) : 0;
  if (ratio > 1) {
    layerRect.right += r.right % ratio;
    layerRect.bottom += r.bottom % ratio;
  }
  rasterItem->AddChangedRect(layerRect);
}

int PKDrawTool::FinishPendingDraw(int force) {
  if (vectorMode) {
    EmptyDrawLayer();
    return 1;
  }
  // An open ruler item is closed only by EndRulerChange.
  if (!itemOpen || rulerItem) return 1;
  if (force != 1) {
    PKToolHost* host = pkGetToolHost();
    PKTool* selected = host->GetSelectedTool();
    const double delay = host->GetUndoTime();
    if (selected && IsBrushKind(selected->kind) && delay > 0) {
      ArmUndoTimer(-1);
      ArmUndoTimer(static_cast<int>(delay * 1000.0));
      deferred = true;
      deferredAt = uint32_t(::GetMessageTime());
      deferredMs = static_cast<uint32_t>(delay * 1000.0);
      return 0;
    }
  }
  deferred = false;
  // The item leaves the tool before the manager hears of it: clearing the
  // manager's pending tool asks this tool to finish again.
  std::unique_ptr<PKDoItemBitmapLayer> item(rasterItem);
  rasterItem = nullptr;
  itemOpen = 0;
  // The item belongs to the page it was opened on, which need not be the
  // top page any longer (the timer fires late, or the page is closing): its
  // layer is looked up there, never through whichever view is on top now.
  PKPageDocument* page = pendingContext ? pendingContext->document : GetPage();
  PKUndoManager* undo = page ? page->GetUndoManager() : nullptr;
  PKLayer* layer = page && item ? page->GetLayers().FindById(item->GetLayerId()) : nullptr;
  PKPageEditView* shown = view && view->GetDocument() == page ? view : nullptr;
  // An item whose stroke altered no pixel keeps no piece: it is dropped like
  // one that recorded no change at all.
  const bool keep = item && layer && item->Finish(layer, pendingContext) && !item->GetSavedPieces().empty();
  // Whether kept or dropped, the item is closed: the manager this tool
  // registered with forgets it before anything else can reach it.
  LeaveUndoManager();
  if (keep && undo) undo->AddItem(item.release(), shown);
  FreePendingContext();
  EmptyDrawLayer();
  return 1;
}

void PKDrawTool::EmptyDrawLayer() {
  // Only the tool's own view: with none, no other page's scratch layer is touched.
  if (PKLayer* scratch = view ? view->GetWorkLayer() : nullptr)
    if (KxVOffscreen* image = scratch->GetImage()) image->DestroyAllBlock();
}

// ---- Vector items ----

namespace {

// The current layer's strokes as the undo item keeps them, with the layer
// rectangle in vector units; null without vector data.
PKVectorUndoStore* VectorStoreOf(PKLayer* layer, const KxRect& layerRect, KxRect& vectorRect) {
  auto* vector = dynamic_cast<PKVector*>(layer ? layer->GetVectorData() : nullptr);
  if (!vector) return nullptr;
  vectorRect = vector->PixelToVectorRect(layerRect);
  return vector;
}

}  // namespace

void PKDrawTool::BeginVectorDraw() {
  if (!vectorMode) return;
  if (itemOpen) {
    delete vectorItem;
    vectorItem = nullptr;
    itemOpen = 0;
  }
  PKPageDocument* page = GetPage();
  PKLayer* layer = GetCurrentLayer();
  if (!page || !layer) return;
  PrepareDrawContext(page);
  auto item = std::make_unique<PKDoItemVectorLayer>(layer->GetId());
  KxString name;
  GetName(name, 1);
  item->SetName(name.GetStr());
  vectorItem = item.release();
  itemOpen = 1;
  if (PKUndoManager* undo = page->GetUndoManager()) {
    undo->SetPendingDraw(this);
    pendingUndo = undo;
  }
}

void PKDrawTool::SaveVectorBefore(const KxRect& layerRect) {
  if (!vectorMode || !vectorItem) return;
  KxRect area;
  if (PKVectorUndoStore* store = VectorStoreOf(GetCurrentLayer(), layerRect, area))
    vectorItem->SaveRect(PKDoItemVectorLayer::kBefore, &area, *store, area);
}

void PKDrawTool::SaveVectorAfter(const KxRect& layerRect) {
  if (!vectorMode || !vectorItem) return;
  KxRect area;
  if (PKVectorUndoStore* store = VectorStoreOf(GetCurrentLayer(), layerRect, area))
    vectorItem->SaveRect(PKDoItemVectorLayer::kAfter, &area, *store, area);
}

int PKDrawTool::CommitVectorDraw() {
  if (!vectorMode || !itemOpen) return 0;
  // An item that did not record both states describes no change: dropped.
  std::unique_ptr<PKDoItemVectorLayer> item(vectorItem);
  vectorItem = nullptr;
  itemOpen = 0;
  PKPageDocument* page = pendingContext ? pendingContext->document : GetPage();
  PKUndoManager* undo = page ? page->GetUndoManager() : nullptr;
  // Kept or dropped, the item is closed: the manager forgets this tool first.
  LeaveUndoManager();
  if (item && item->IsComplete() && undo)
    undo->AddItem(item.release(), view && view->GetDocument() == page ? view : nullptr);
  return FreePendingContext();
}

int PKDrawTool::FindVectorLineNear(int radius, int preferEnds, KxPoint& viewPoint, KxPoint* pagePoint,
                                   KxPoint* vectorPoint) {
  PKLayer* layer = GetCurrentLayer();
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  auto* vector = layer ? dynamic_cast<PKVector*>(layer->GetVectorData()) : nullptr;
  if (!vector || !v || !page) return 0;
  PKVectorDataBase& db = vector->DataBase();
  if (!db.IsInitialized()) return 0;
  const KxVOffscreen* image = layer->GetImage();
  const double layerRes = image && image->GetResolution() > 0 ? image->GetResolution() : layer->GetResolution();
  const double baseRes = page->GetPageInfo()->GetBaseResolution();
  if (layerRes <= 0 || baseRes <= 0) return 0;

  // The search point in vector units of the layer.
  KxPoint q;
  if (vectorPoint) {
    q = *vectorPoint;
  } else {
    const KxPoint p = pagePoint ? *pagePoint : v->WindowToPagePoint(viewPoint.x, viewPoint.y);
    const KxPoint l = v->PageToLayerPoint(p.x, p.y, layer);
    q = KxPoint(static_cast<int>(std::lround(l.x * kVectorUnitsPerInch / layerRes)),
                static_cast<int>(std::lround(l.y * kVectorUnitsPerInch / layerRes)));
  }
  const double zoom = v->GetZoomScale();
  double pagePixels = zoom > 0 ? radius / zoom : radius;
  if (pagePixels < 1) pagePixels = 1;
  const double reach = pagePixels / baseRes * kVectorUnitsPerInch;
  const int r = static_cast<int>(std::ceil(reach));
  db.Search().FindInRect(db.Store(), KxRect(q.x - r, q.y - r, q.x + r + 1, q.y + r + 1));
  const std::vector<int32_t> strokes = db.Search().GetResults();
  if (strokes.empty()) return 0;

  const PKVectorPacket& store = db.Store();
  double best = reach;
  bool found = false;
  KxPoint hit;
  auto consider = [&](const KxPoint& candidate) {
    const double d = std::hypot(double(candidate.x) - q.x, double(candidate.y) - q.y);
    if (d < best) {
      best = d;
      hit = candidate;
      found = true;
    }
  };
  if (preferEnds) {
    for (int stroke : strokes) {
      const _VPACKET& packet = store.StrokeAt(stroke);
      consider(KxPoint(packet.startX, packet.startY));
      int last = 0;
      for (int point = packet.firstPoint; point; point = store.NextPoint(point)) last = point;
      if (last) consider(KxPoint(store.PointAt(last).endX, store.PointAt(last).endY));
    }
  }
  if (!found) {
    for (int stroke : strokes) {
      KxPoint nearest;
      if (store.FindNearestPoint(stroke, q, nearest) >= 0) consider(nearest);
    }
  }
  if (!found) return 0;
  if (vectorPoint) {
    *vectorPoint = hit;
    return 1;
  }
  const KxPoint l(static_cast<int>(std::lround(hit.x * layerRes / kVectorUnitsPerInch)),
                  static_cast<int>(std::lround(hit.y * layerRes / kVectorUnitsPerInch)));
  const KxPoint p = v->LayerToPagePoint(l.x, l.y, layer);
  if (pagePoint)
    *pagePoint = p;
  else
    viewPoint = v->PageToWindowPoint(p.x, p.y);
  return 1;
}

// ---- Layers ----

PKLayer* PKDrawTool::GetDrawLayer() {
  PKPageEditView* v = GetView();
  return v ? v->GetWorkLayer() : nullptr;
}

void PKDrawTool::GetLayerDrawRect(KxRect& out, PKLayer* layer) {
  out = KxRect();
  PKPageEditView* v = GetView();
  if (!v || !layer) return;
  const KxVOffscreen* image = layer->GetImage();
  const double res = image ? image->GetResolution() : layer->GetResolution();
  const KxPoint frame = v->GetFrameOrigin(res, 0);
  const KxPoint position = layer->GetPositionInLayerPixels();
  const KxSize canvas = v->GetCanvasSize(res, 0);
  out = KxRect(frame.x - position.x, frame.y - position.y, frame.x - position.x + canvas.cx,
               frame.y - position.y + canvas.cy);
  if (image) {
    const KxRect bounds(0, 0, image->GetWidth(), image->GetHeight());
    if (!out.IntersectRect(out, bounds)) out = KxRect();
  }
}

void PKDrawTool::GetCurrentLayerDrawRect(KxRect& out) { GetLayerDrawRect(out, GetCurrentLayer()); }

// ---- Size steps ----

double PKDrawTool::StepBrushSize(double mm, int up) {
  static const double steps[3] = {0.1, 0.5, 1.0};
  return StepLength(mm, up, 2.0, 5.0, steps, 0.1, 10.0);
}

double PKDrawTool::StepSpraySize(double mm, int up) {
  static const double steps[3] = {1.0, 5.0, 10.0};
  return StepLength(mm, up, 20.0, 50.0, steps, 1.0, 100.0);
}

void PKDrawTool::ApplySizeStep(KxLength& size, double next, bool outline) {
  if (next != size.GetAs(KxLength::kUnitMillimeter)) {
    if (outline) EraseCursorFeedback();
    const int unit = size.GetUnit();
    const double resolution = size.GetResolution();
    size.Set(KxLength(next, KxLength::kUnitMillimeter, resolution).GetAs(unit), unit, resolution);
    if (outline) {
      POINT at{0, 0};
      GetCursorPos(&at);
      if (view->GetHandle()) ScreenToClient(view->GetHandle(), &at);
      DrawCursorFeedback(nullptr, at.x, at.y, 0);
    }
  }
  pkGetPageWindowHost()->RefreshToolOptionViews();
}

}  // namespace PKTOOL
