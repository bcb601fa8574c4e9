#include "PKFrameCutTool.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "KxAlert.h"
#include "KxCursor.h"
#include "KxGdi.h"
#include "KxLength.h"
#include "KxString.h"
#include "PKCommandTable.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocWindow.h"
#include "PKFrameCutParam.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageLayerBuilders.h"
#include "PKPageViewUpdates.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kXorMix = 7;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMinPanelMm = 5.0;
constexpr uint32_t kLayerAddedName = 17050;
// The tool's page windows are document windows of this kind.
constexpr uint32_t kPageWindowKind = 2;
constexpr int kVkReturn = 0x0D, kVkEscape = 0x1B;

bool KeyDown(int vk) {
  PKPageWindowHost* host = pkGetPageWindowHost();
  return host && host->IsKeyDown(vk);
}

}  // namespace

PKFrameCutTool::PKFrameCutTool() : PKTool(kOptAutoScroll | kOptRubberBand) { SetSegmentDrawer(&strokeDrawer); }

PKFrameCutTool::~PKFrameCutTool() = default;

PKFrameCutParam* PKFrameCutTool::Param() const { return dynamic_cast<PKFrameCutParam*>(param); }

int PKFrameCutTool::IsRectangleMode() const {
  const PKFrameCutParam* p = Param();
  return !p || (p->createType == kCreateRect && !p->enableRotate) ? 1 : 0;
}

int PKFrameCutTool::ViewSnaps() {
  PKPageEditView* v = GetView();
  return v && (v->GetSnapSwitch(PKPageViewBase::kSnapGuides) || v->GetSnapSwitch(PKPageViewBase::kSnapGrid)) ? 1
                                                                                                              : 0;
}

KxPoint PKFrameCutTool::SnappedPage(KxPoint page) {
  if (ViewSnaps()) SnapPoint(page, 0);
  return page;
}

// ---- Settings taken per shape ----

int PKFrameCutTool::ComputeLineWidth(PKPageEditView* target) const {
  const PKFrameCutParam* p = Param();
  if (!target || !p) return 1;
  const double inches = p->general.brushSize.GetAs(KxLength::kUnitInch);
  return std::max(1, target->PageToWindowLength(target->InchToPixel(inches)));
}

void PKFrameCutTool::BeginShape(PKToolEvent* event) {
  PKFrameCutParam* p = Param();
  if (!p) return;
  tip = _VPEN{};
  tip.tipRatio = static_cast<float>(p->shape.roundness * 0.01);
  tip.tipAngle = static_cast<float>((360.0 - p->shape.orientation) * kPi / 180.0);
  // Half the size in 1/4800 inch.
  tip.tipSize = static_cast<float>(p->general.brushSize.GetAs(KxLength::kUnitInch) * 2400.0);
  tip.tipShape = static_cast<uint16_t>(p->shape.headType);
  if (p->shape.headType == PKBrushShapeParam::kHeadPolygon) {
    // The record holds eight points; a longer custom tip is cut to them.
    const int n = std::clamp<int>(p->shape.polygonCount, 0, PKBrushShapeParam::kMaxPolygonPoints);
    tip.tipVertexCount = static_cast<uint16_t>(n);
    for (int i = 0; i < n; ++i) {
      tip.vertices[2 * i] = static_cast<int16_t>(p->shape.polygon[i].x);
      tip.vertices[2 * i + 1] = static_cast<int16_t>(p->shape.polygon[i].y);
    }
  }
  shapeColor = event ? event->color : 0xFF000000u;
  lineWidth = ComputeLineWidth(GetView());
  tipTurns = p->shape.headDoesNotRotate ? 0 : 1;
  angleLock = p->angleLock;
  lineAngleLock = p->lineAngleLock;
  aspectLock = p->proportionLock;
  horzRate = p->horizontalRate;
  vertRate = p->verticalRate;
  rotateAfterSize = p->enableRotate;
  polygonCorners = static_cast<int32_t>(p->polygonCorners);
  spline = p->polylineSpline;
  fromCentre = p->startAtCentre || KeyDown(VK_CONTROL) ? 1 : 0;
  strokeFlags = 0;
  rotation = 0.0;
  rotating = 0;
}

int PKFrameCutTool::OnViewChanged(PKPageEditView* target) {
  if (target) lineWidth = ComputeLineWidth(target);
  return 1;
}

void PKFrameCutTool::ResetShape() {
  shapeButtonDown = 0;
  rotating = 0;
  rotation = referenceAngle = 0.0;
  deadZone = 0;
  shapeRect = KxRect();
  shapeCentre = KxPoint(0, 0);
  lastBandEnd = KxPoint(0, 0);
}

void PKFrameCutTool::CancelOperation() {
  ResetShape();
  SetShapeInProgress(0);
  if (PKPageDocument* page = GetPage()) UpdatePageViews(page, PageViewUpdate::Invalidate);
}

// ---- Event dispatch ----

// Shape modes ignore the pointer in a turned view: their shapes are page-aligned.
bool PKFrameCutTool::ShapeModeBlocked() {
  PKPageEditView* v = GetView();
  return v && v->GetRotationAngle() != 0;
}

void PKFrameCutTool::OnButtonDown(PKToolEvent* event) {
  if (IsRectangleMode()) return RectButtonDown(event);
  if (ShapeModeBlocked()) return;
  if (!rotating) BeginShape(event);
  const int type = CreateType();
  if (type <= kCreatePolygon) return ShapeButtonDown(event);
  if (type == kCreatePolyline) return PolylineButtonDown(event);
  LassoButtonDown(event);
}

void PKFrameCutTool::OnDrag(PKToolEvent* event) {
  if (IsRectangleMode()) return RectDrag(event);
  if (ShapeModeBlocked()) return;
  const int type = CreateType();
  if (type <= kCreatePolygon) return ShapeDrag(event);
  if (type == kCreateLasso) return LassoDrag(event);
  PKTool::OnDrag(event);
}

void PKFrameCutTool::OnButtonUp(PKToolEvent* event) {
  if (IsRectangleMode()) return RectButtonUp(event);
  if (ShapeModeBlocked()) return;
  const int type = CreateType();
  if (type <= kCreatePolygon) return ShapeButtonUp(event);
  if (type == kCreateLasso) return LassoButtonUp(event);
  PKTool::OnButtonUp(event);
}

int PKFrameCutTool::OnDoubleClick(PKToolEvent* event) {
  if (IsRectangleMode()) return PKTool::OnDoubleClick(event);
  if (ShapeModeBlocked()) return 0;
  if (CreateType() == kCreatePolyline && shapeButtonDown) FinishPolyline(KxPoint(event->windowX, event->windowY));
  return PKTool::OnDoubleClick(event);
}

void PKFrameCutTool::OnRightButtonDown(PKToolEvent* event) {
  if (IsRectangleMode()) return PKTool::OnRightButtonDown(event);
  if (ShapeModeBlocked()) return;
  if (CreateType() <= kCreatePolygon) return ShapeRightButtonDown(event);
  if (CreateType() == kCreatePolyline && shapeButtonDown)
    RemoveLastPolylinePoint(KxPoint(event->windowX, event->windowY));
  PKTool::OnRightButtonDown(event);
}

void PKFrameCutTool::OnMove(PKToolHoverEvent* event) {
  if (IsRectangleMode()) return PKTool::OnMove(event);
  PKPageEditView* v = GetView();
  if (ShapeModeBlocked()) {
    if (v && v->GetHandle()) {
      KxCursor cursor(v->GetHandle());
      cursor.LoadCursorA(IDC_NO);
      cursor.SetCursor(nullptr);
    }
    return;
  }
  if (CreateType() <= kCreatePolygon) return ShapeMove(event);
  if (CreateType() == kCreatePolyline) return PolylineMove(event);
  // The lasso shows its own cursor.
  if (v && v->GetHandle()) {
    KxCursor cursor(v->GetHandle());
    cursor.LoadCursorA(GetModuleHandleA(nullptr), kLassoCursorId);
    cursor.SetCursor(nullptr);
  }
}

int PKFrameCutTool::DrawCursor(PKPageEditView* target) {
  if (!IsRectangleMode() && rotating && CreateType() <= kCreatePolygon) DrawShapePreview(rotation, 0);
  if (!IsRectangleMode() && CreateType() == kCreatePolyline && shapeButtonDown && !polyWindow.empty() && view) {
    // The view painted over both: the points follow the page, then the rubber segment is drawn again.
    for (size_t i = 0; i < polyPage.size(); ++i) polyWindow[i] = view->PageToWindowPoint(polyPage[i].x, polyPage[i].y);
    DrawPolyline(0);
    rubberDrawn = 0;
    DrawPolylineRubber(lastBandEnd);
  }
  return PKTool::DrawCursor(target);
}

// ---- Rectangle mode ----

void PKFrameCutTool::DrawBand(KxPoint a, KxPoint b) {
  KxGdi* dc = BeginViewDraw();
  if (!dc) return;
  dc->LockPort();
  dc->PushROP(kXorMix);
  DrawDragRect(dc, a.x, a.y, b.x, b.y);
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
}

void PKFrameCutTool::DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) {
  PKPageEditView* v = GetView();
  if (!dc || !v) return;
  if (!IsRectangleMode()) {
    if (CreateType() <= kCreatePolygon) InvertShapeBand(dc, KxPoint(x0, y0), KxPoint(x1, y1));
    return;
  }
  // The page-aligned rectangle of the two corners, seen through the view:
  // in a turned view it is drawn turned.
  const KxPoint a = v->WindowToPagePoint(x0, y0), b = v->WindowToPagePoint(x1, y1);
  const KxPoint corners[4] = {v->PageToWindowPoint(a.x, a.y), v->PageToWindowPoint(b.x, a.y),
                              v->PageToWindowPoint(b.x, b.y), v->PageToWindowPoint(a.x, b.y)};
  for (int i = 0; i < 4; ++i) {
    const KxPoint& p = corners[i];
    const KxPoint& q = corners[(i + 1) % 4];
    dc->DrawLine(p.x, p.y, q.x, q.y, 2, kBandColor);
  }
}

void PKFrameCutTool::RectButtonDown(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (!v) return;
  KxPoint page(event->pageX, event->pageY);
  KxPoint window(event->windowX, event->windowY);
  if (ViewSnaps() && SnapPoint(page, 0)) window = v->PageToWindowPoint(page.x, page.y);
  startPage = fixedPage = currentPage = page;
  fixedWindow = currentWindow = window;
  startPoint = lastPoint = window;
  buttonDown = 1;
  // The band is the view's until the release: the selection outline waits.
  v->toolStroke = 1;
  DrawBand(fixedWindow, currentWindow);
  bandDrawn = 1;
}

void PKFrameCutTool::RectDrag(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (!v || !buttonDown) return;
  const KxPoint pointer(event->windowX, event->windowY);
  if (pointer == lastPoint) return;
  lastPoint = pointer;
  KxPoint page(event->pageX, event->pageY);
  KxPoint window = pointer;
  if (ViewSnaps() && SnapPoint(page, 0)) window = v->PageToWindowPoint(page.x, page.y);
  const bool centre = KeyDown(VK_CONTROL) || (Param() && Param()->startAtCentre);
  const PKFrameCutParam* p = Param();
  if (p && p->proportionLock) {
    KxPoint anchor = fixedPage;
    if (centre && (page.x < fixedPage.x || page.y < fixedPage.y)) anchor = startPage;
    page = ApplyAspectRatio(anchor, page, p->horizontalRate, p->verticalRate);
    window = v->PageToWindowPoint(page.x, page.y);
  } else if (KeyDown(VK_SHIFT)) {
    // The shorter side takes the longer one's length, on the pointer's side.
    const int dx = std::abs(page.x - fixedPage.x), dy = std::abs(page.y - fixedPage.y);
    if (dx < dy)
      page.x = fixedPage.x + (page.x < fixedPage.x ? -dy : dy);
    else
      page.y = fixedPage.y + (page.y < fixedPage.y ? -dx : dx);
    window = v->PageToWindowPoint(page.x, page.y);
  }
  const KxPoint fixed = centre ? KxPoint(2 * startPage.x - page.x, 2 * startPage.y - page.y) : startPage;
  const KxPoint fixedWin = v->PageToWindowPoint(fixed.x, fixed.y);
  currentPage = page;
  fixedPage = fixed;
  if (fixedWin == fixedWindow && window == currentWindow) return;
  if (bandDrawn) DrawBand(fixedWindow, currentWindow);
  fixedWindow = fixedWin;
  currentWindow = window;
  AutoScroll(currentWindow, nullptr);
  // A scroll moved the page under the window: both corners follow it.
  fixedWindow = v->PageToWindowPoint(fixedPage.x, fixedPage.y);
  currentWindow = v->PageToWindowPoint(currentPage.x, currentPage.y);
  DrawBand(fixedWindow, currentWindow);
  bandDrawn = 1;
}

void PKFrameCutTool::RectButtonUp(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (!v || !buttonDown) return;
  // The release point takes the drag's rules (snap, aspect, square, centre)
  // as a last drag would, so that the panel is the shape the band showed.
  RectDrag(event);
  buttonDown = 0;
  bandDrawn = 0;
  v->toolStroke = 0;
  PKPageDocument* doc = GetPage();
  if (CreatePanel(fixedWindow.x, fixedWindow.y, currentWindow.x, currentWindow.y, 0) && doc)
    UpdatePageViews(doc, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  startPoint = lastPoint = KxPoint(0, 0);
}

KxPoint PKFrameCutTool::ApplyAspectRatio(KxPoint anchor, KxPoint point, double horz, double vert) {
  if (!(horz > 0) || !std::isfinite(horz) || !std::isfinite(vert)) return point;
  const int offset = static_cast<int>(std::abs(point.x - anchor.x) * vert / horz);
  point.y = point.y < anchor.y ? anchor.y - offset : anchor.y + offset;
  return point;
}

// ---- Panels ----

PKLayer* PKFrameCutTool::CreatePanel(int x0, int y0, int x1, int y1, int inPage) {
  PKPageEditView* v = GetView();
  if (!v) return nullptr;
  try {
    PKPageDocument* page = v->GetDocument();
    PKFrameCutParam* p = Param();
    if (!page || !p || x0 == x1 || y0 == y1) {
      v->Update(1, 0);
      return nullptr;
    }
    if (v->GetOpenedFrame()) {
      KxAlert alert;
      alert.SetAlertID(kPanelInPanelAlert, 0);
      alert.doAlert(nullptr);
      v->Update(1, 0);
      return nullptr;
    }
    const KxPoint a = inPage ? KxPoint(x0, y0) : v->WindowToPagePoint(x0, y0);
    const KxPoint b = inPage ? KxPoint(x1, y1) : v->WindowToPagePoint(x1, y1);
    const KxSize canvas = v->GetCanvasPixelSize(0);
    KxRect r(std::max(0, std::min(a.x, b.x)), std::max(0, std::min(a.y, b.y)),
             std::min<int>(canvas.cx, std::max(a.x, b.x)), std::min<int>(canvas.cy, std::max(a.y, b.y)));
    const double base = page->GetPageInfo()->GetBaseResolution();
    const int least = KxLength(kMinPanelMm, KxLength::kUnitMillimeter).GetAsPixel(base);
    if (!(r.Width() > least && r.Height() > least) || base <= 0) {
      v->Update(1, 0);
      return nullptr;
    }
    const double resolution = page->NearestResolution(p->previewResolution);
    auto scale = [&](int c) { return static_cast<int32_t>(c * resolution / base); };
    KxString name = p->layerName;
    v->MakeUniqueLayerName(name);
    PKPanelRecord record;
    record.bits = p->previewBitCount;
    record.resolution = resolution;
    record.name = name;
    record.frameData[0] = scale(r.left);
    record.frameData[1] = scale(r.top);
    record.frameData[2] = scale(r.right);
    record.frameData[3] = scale(r.bottom);
    record.withMask = p->createType != kCreateRect || p->enableRotate ? 1 : 0;
    record.select = 1;
    PKLayer* layer = page->CreatePanelLayer(record);
    if (!layer) {
      v->Update(1, 0);
      return nullptr;
    }
    if (group) {
      PKDoItem* added = CreateLayerAddedItem(page, layer, nullptr);
      if (added) {
        pkNameUndoItem(added, kLayerAddedName);
        group->AddChild(added);
      }
      UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    } else {
      AddLayerAddedUndo(page, layer, kLayerAddedName, nullptr);
    }
    return layer;
  } catch (...) {
    // No panel: the view drops the band, and the edit view reports the failure.
    v->Update(1, 0);
    throw;
  }
}

int PKFrameCutTool::OpenPanels() {
  PKDocWindow* top = GetFirstDocWindow(kPageWindowKind);
  auto* window = dynamic_cast<PKPageWindow*>(top);
  PKPageDocument* page = window ? window->GetPageDocument() : GetPage();
  if (!page) return 0;
  // Opening a panel brings a new window forward: the panels are chosen first.
  std::vector<PKLayer*> panels;
  PKLayerArray& layers = page->GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    PKLayer* layer = layers.GetLayer(i);
    if (layer && layer->GetTypeCode() == kLayerPanel && layer->IsVisible() && layer->IsSelected() &&
        !layer->IsLockedEffective())
      panels.push_back(layer);
  }
  for (PKLayer* panel : panels) page->OpenFrameLayer(panel);
  return static_cast<int>(panels.size());
}

// ---- Keys and commands ----

int PKFrameCutTool::OnKeyDown(PKToolKeyEvent* event) {
  const PKFrameCutParam* p = Param();
  const int vk = event->virtualKey;
  if (p && p->createType == kCreatePolyline) {
    const KxPoint pointer(event->windowX, event->windowY);
    if (!event->down && vk == kVkEscape && shapeButtonDown) {
      RemoveLastPolylinePoint(pointer);
      return 0;
    }
    if (!event->down && vk == kVkReturn && shapeButtonDown) {
      FinishPolyline(pointer);
      return 0;
    }
    if (vk == kVkReturn && event->down && !shapeButtonDown) {
      OpenPanels();
      return 0;
    }
    return PKTool::OnKeyDown(event);
  }
  if (vk == kVkReturn && event->down) {
    OpenPanels();
    return 0;
  }
  return 1;
}

double PKFrameCutTool::StepLineSize(double mm, int up) {
  double step;
  if (up)
    step = mm < 2.0 ? 0.1 : mm < 5.0 ? 0.5 : 1.0;
  else
    step = mm <= 2.0 ? 0.1 : mm <= 5.0 ? 0.5 : 1.0;
  // Sizes are kept to a thousandth of a millimetre so that ten steps of 0.1
  // land on the whole millimetre the next rule starts from.
  const double next = std::round((up ? mm + step : mm - step) * 1000.0) / 1000.0;
  return std::clamp(next, 0.1, 10.0);
}

int PKFrameCutTool::OnToolCommand(int command) {
  PKFrameCutParam* p = Param();
  if (!p) return 1;
  switch (command) {
    case kCmdToolCheckDecideRotate:
      p->enableRotate = p->enableRotate ? 0 : 1;
      break;
    case kCmdToolBrushSizePlus:
    case kCmdToolBrushSizeMinus: {
      KxLength& size = p->general.brushSize;
      const double mm = std::round(size.GetAs(KxLength::kUnitMillimeter) * 1000.0) / 1000.0;
      const double next = StepLineSize(mm, command == kCmdToolBrushSizePlus ? 1 : 0);
      if (next != mm) {
        const int unit = size.GetUnit();
        size.Set(KxLength(next, KxLength::kUnitMillimeter, size.GetResolution()).GetAs(unit), unit,
                 size.GetResolution());
      }
      break;
    }
    default:
      return 1;
  }
  if (PKPageWindowHost* host = pkGetPageWindowHost()) host->RefreshToolOptionViews();
  return 0;
}

}  // namespace PKTOOL
