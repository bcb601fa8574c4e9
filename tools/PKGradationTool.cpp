/*
 * Turns a drag on the page into a gradation tone, either along a line or inside an ellipse frame.
 * Line gestures are handled here and marked by m_lineInProgress; circle gestures are passed on to
 * PKEllipseTool. Commit reduces either gesture to a Geometry in page units, and MakeGradation
 * builds a tone layer from it. That layer then either stays on the page as a new layer with an
 * undo step, or serves as a temporary source whose values PaintIntoCurrentLayer mixes into the
 * current layer.
 */
#include "PKGradationTool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKDoItemMulti.h"
#include "PKGeometry.h"
#include "PKGradationParam.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKTone.h"
#include "PKToneLayer.h"
#include "PKTonePaste.h"
#include "PKToolResources.h"
#include "PKVectorShapes.h"
#include "PKWColorHost.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// The layer kinds a gradation may be painted into or laid over.
constexpr uint32_t kGradationLayers = 0x1308305u;
constexpr uint32_t kNewToneStep = 17051;
constexpr int kGreyImageTone = 7;

// Brings an angle into 0 (included) to 360 (excluded): -90 becomes 270 and 360 becomes 0.
double Normalised(double degrees) {
  while (degrees < 0) degrees += 360;
  while (degrees >= 360) degrees -= 360;
  return degrees;
}

}  // namespace

PKGradationTool::PKGradationTool() { feedbackPenWidth = 1; }

PKGradationTool::~PKGradationTool() = default;

// Null when the current record is of another type, so callers test the result before use.
PKGradationParam* PKGradationTool::Params() const {
  return dynamic_cast<PKGradationParam*>(const_cast<PKGradationTool*>(this)->GetParam());
}

int PKGradationTool::CircleMode() const {
  const PKGradationParam* p = Params();
  return p && p->createMode != 0 ? 1 : 0;
}

// Quick mask mode refuses in every case. With createTone 0 a new layer is made, so the current
// layer's type does not matter; otherwise a current layer of a fitting type is required.
int PKGradationTool::CanStart() {
  PKPageDocument* page = GetPage();
  if (page && page->IsQuickMaskMode()) return 0;
  const PKGradationParam* p = Params();
  if (p && p->createTone == 0) return 1;
  PKLayer* layer = GetCurrentLayer();
  if (!layer) return 0;
  const uint32_t t = layer->GetTypeCode();
  // The lowest bit counts only when it is the whole code. Type 1 passes, while type 3 is reduced
  // to 2, which is not in the mask, and is refused.
  return ((t == 1 ? 1u : t & ~1u) & kGradationLayers) ? 1 : 0;
}

// Flag 2 asks for the short form, the screen ruling cut to a whole number: 42.5 gives "42L".
int PKGradationTool::GetDisplayName(KxString& out, int flags) {
  if (flags & 2) {
    const PKGradationParam* p = Params();
    if (!p) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%dL", static_cast<int>(p->tone.screenRuling));
    out = text;
    return 1;
  }
  return PKEllipseTool::GetDisplayName(out, flags);
}

void PKGradationTool::LoadDrawSettings(PKToolEvent* event) {
  (void)event;
  const PKGradationParam* p = Params();
  startFromCentre = p && p->startAtCentre ? 1 : 0;
  // Ctrl can only add to the setting: it turns drawing from the centre on, never off.
  if (pkGetPageWindowHost()->IsKeyDown(VK_CONTROL)) startFromCentre = 1;
  horizontalRate = p ? p->horizontalRate : 1.0;
  verticalRate = p ? p->verticalRate : 1.0;
  rotationEnabled = p && p->enableRotate ? 1 : 0;
  angle = 0;
  rotationPhase = 0;
  // No pen, tapers, drawing flags, angle lock or magnet: only Shift constrains.
  pen = _VPEN{};
  entryTaper = exitTaper = 0;
  drawFlags = 0;
  angleLock = 0;
  aspectLock = 0;
  magnetRadius = 0;
  vectorMode = 0;
}

void PKGradationTool::OnButtonDown(PKToolEvent* event) {
  if (CircleMode()) {
    // Cleared first, because OnDrag and OnButtonUp choose their path by this flag and not by the
    // creation mode. A gesture therefore ends on the path it began on.
    m_lineInProgress = 0;
    PKEllipseTool::OnButtonDown(event);
    return;
  }
  LoadDrawSettings(event);
  KxPoint p(event->windowX, event->windowY);
  SnapGesturePoint(p);
  // The event itself is changed so that the base class works from the same snapped point as this
  // class.
  event->windowX = p.x;
  event->windowY = p.y;
  PKShapeTool::OnButtonDown(event);
  startWindow = endWindow = p;
  m_lineInProgress = 1;
  // Stays in force for the whole line gesture; the release and the right button both have to lift
  // it again.
  SuppressSelectionOutline(1);
}

void PKGradationTool::OnDrag(PKToolEvent* event) {
  if (!m_lineInProgress) {
    PKEllipseTool::OnDrag(event);
    return;
  }
  KxPoint p(event->windowX, event->windowY);
  SnapGesturePoint(p);
  // The constraint comes after snapping and has the last word, so a constrained end may lie off
  // the snap target.
  if (AngleConstrained()) {
    const POINT q = SnapAngle45(startWindow.x, startWindow.y, p.x, p.y);
    p = KxPoint(q.x, q.y);
  }
  event->windowX = p.x;
  event->windowY = p.y;
  endWindow = p;
  PKShapeTool::OnDrag(event);
}

// For a line, the release point is snapped but not yet held to 45 degree steps; Commit does that
// from the event.
void PKGradationTool::OnButtonUp(PKToolEvent* event) {
  if (!m_lineInProgress) {
    PKEllipseTool::OnButtonUp(event);
    return;
  }
  m_lineInProgress = 0;
  KxPoint p(event->windowX, event->windowY);
  SnapGesturePoint(p);
  event->windowX = p.x;
  event->windowY = p.y;
  PKShapeTool::OnButtonUp(event);
  Commit(event);
  SuppressSelectionOutline(0);
}

void PKGradationTool::OnRightButtonDown(PKToolEvent* event) {
  if (m_lineInProgress) {
    // The feedback is dealt with while m_lineInProgress is still set, since DrawDragRect uses that
    // flag to choose the line over the ellipse. Nothing is committed on this path.
    if (dragging) DrawDragFeedback(0, 0, 1);
    dragging = 0;
    buttonDown = 0;
    m_lineInProgress = 0;
    SuppressSelectionOutline(0);
    PKShapeTool::OnRightButtonDown(event);
    return;
  }
  PKEllipseTool::OnRightButtonDown(event);
}

void PKGradationTool::OnMove(PKToolHoverEvent* event) {
  if (CircleMode())
    PKEllipseTool::OnMove(event);
  else
    PKShapeTool::OnMove(event);
}

void PKGradationTool::DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) {
  if (m_lineInProgress) {
    dc->InvertLine(x0, y0, x1, y1, 1);
    return;
  }
  PKEllipseTool::DrawDragRect(dc, x0, y0, x1, y1);
}

// Commits without a release event: a line then ends at endWindow, the last dragged point. The
// shape is cleared whether or not a gradation was made.
void PKGradationTool::Commit() {
  Commit(nullptr);
  ClearShape();
}

// Takes page points. From (0, 0) to (30, 40) the length is 50 and the angle about 53.13 degrees;
// as y grows downwards, angles run clockwise, and a line straight up gives 270. Aspect 100 means
// no stretch.
PKGradationTool::Geometry PKGradationTool::LineGeometry(const KxPoint& s, const KxPoint& e) {
  Geometry g;
  const double dx = double(e.x) - s.x, dy = double(e.y) - s.y;
  g.lengthPixels = std::sqrt(dx * dx + dy * dy);
  g.angle = Normalised(std::atan2(dy, dx) * kDegreesPerRadian);
  g.aspect = 100;
  g.origin = s;
  return g;
}

// Measures the ellipse by its longer half axis, converted from window to page pixels, with the
// stretch as longer to shorter side in percent. An unturned frame of 200 by 100 at zoom 2 gives
// length 50, aspect 200 and angle 90. The caller fills in the origin. A zoom of 0 gives length 0,
// which MakeGradation turns down.
PKGradationTool::Geometry PKGradationTool::CircleGeometry(const KxRect& frame, double turn, double zoomScale,
                                                          int viewDegrees, bool oneFlip) {
  Geometry g;
  const int w = frame.Width(), h = frame.Height();
  double a = -turn * kDegreesPerRadian;
  if (w > h) a += 90;
  a -= viewDegrees;
  // A single flip reverses the sense of turning, so 90 becomes 270. Two flips cancel out in this
  // respect, which is why the caller reports only an odd one.
  if (oneFlip) a = 360 - a;
  g.angle = Normalised(a);
  const int longer = std::max(w, h), shorter = std::min(w, h);
  g.lengthPixels = zoomScale > 0 ? longer * 0.5 / zoomScale : 0;
  g.aspect = shorter > 0 ? longer * 100.0 / shorter : 100;
  return g;
}

// Answers 0 for lengths under 0.1 cm, which the caller takes as nothing to draw, and caps long
// ones at 50 cm. The negated test also catches a resolution that is not a number.
double PKGradationTool::LengthInCm(double pixels, double baseResolution) {
  if (!(baseResolution > 0)) return 0;
  const double cm = KxLength(pixels, KxLength::kUnitPixel, baseResolution).GetAs(KxLength::kUnitCentimeter);
  if (cm < 0.1) return 0;
  return std::min(cm, 50.0);
}

// Limiting to the circle overrides the repeat type, but only for circular gradations. Repeat types
// other than 0 and 1 mean no repeat.
int PKGradationTool::RepeatMode(int repeatType, int circle, int inCircleOnly) {
  if (circle && inCircleOnly) return PKTone::kNoRepeat;
  switch (repeatType) {
    case 0: return PKTone::kRepeat;
    case 1: return PKTone::kBackAndForth;
    default: return PKTone::kNoRepeat;
  }
}

// Index 2 differs from white only when painting into a layer, because AddGradationPixel writes 0
// for it and 2 for white in a 2-bit image. A new layer gets white for both.
uint32_t PKGradationTool::ColorWord(int colorIndex, int intoLayer) {
  switch (colorIndex) {
    case 1: return 0xFFFFFFu;
    case 2: return intoLayer ? 0xFF00FFu : 0xFFFFFFu;
    default: return 0;
  }
}

// A ruling of 60 and a length of 5 give "60L 5.00cm".
void PKGradationTool::LayerName(char* out, size_t size, double lines, double cm) {
  std::snprintf(out, size, "%dL %02.2fcm", static_cast<int>(lines), cm);
}

int PKGradationTool::CurrentColorIndex() const {
  PKWColorHost* colors = pkGetColorHost();
  return colors ? colors->GetCurrentIndex() : 0;
}

// A 0 is no refusal: MakeGradation then creates a new tone layer instead. Among tone layers, only
// those of the grey image kind are painted into.
int PKGradationTool::PaintsIntoCurrentLayer() const {
  const PKGradationParam* p = Params();
  if (!p || p->createTone != 1) return 0;
  PKLayer* layer = const_cast<PKGradationTool*>(this)->GetCurrentLayer();
  if (!layer) return 0;
  const uint32_t t = layer->GetTypeCode();
  if (LayerTypeHas(t, kColPlainRaster)) return 1;
  if (t == kLayerTone) {
    const auto* tone = dynamic_cast<const PKToneLayer*>(layer);
    return tone && tone->GetToneKind() == kGreyImageTone ? 1 : 0;
  }
  return 0;
}

int PKGradationTool::Commit(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (!v) return 0;
  Geometry g;
  if (!CircleMode()) {
    KxPoint e = event ? KxPoint(event->windowX, event->windowY) : endWindow;
    // The line is constrained in window points, before the change to page points, so the 45 degree
    // steps hold as seen on the screen even in a turned view.
    if (AngleConstrained()) {
      const POINT q = SnapAngle45(startWindow.x, startWindow.y, e.x, e.y);
      e = KxPoint(q.x, q.y);
    }
    g = LineGeometry(v->WindowToPagePoint(startWindow.x, startWindow.y), v->WindowToPagePoint(e.x, e.y));
  } else {
    KxRect frame;
    GetShapeRect(frame, 1);
    const bool oneFlip = (v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0);
    g = CircleGeometry(frame, angle, v->GetZoomScale(), v->GetRotationAngle(), oneFlip);
    // The sum is made in 64 bits so that large coordinates cannot overflow before halving.
    const KxPoint centre(int((int64_t(frame.left) + frame.right) / 2), int((int64_t(frame.top) + frame.bottom) / 2));
    g.origin = v->WindowToPagePoint(centre.x, centre.y);
  }
  return MakeGradation(g);
}

// Answers 1 only when a new layer was added and recorded. Painting into the current layer also
// ends with 0, so the result does not tell whether something was drawn.
int PKGradationTool::MakeGradation(const Geometry& g) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  const PKGradationParam* p = Params();
  if (!v || !page || !p) return 0;
  const double base = page->GetPageInfo()->GetBaseResolution();
  const double cm = LengthInCm(g.lengthPixels, base);
  if (cm <= 0) return 0;
  const int circle = CircleMode();
  const int intoLayer = PaintsIntoCurrentLayer();

  PKTone tone;
  tone.kind = PKTone::kGradation;
  tone.gradationShape = circle ? PKTone::kGradationCircular : PKTone::kGradationLinear;
  tone.gradationAspect = circle ? g.aspect : 100.0;
  tone.gradationRepeat = RepeatMode(p->repeatType, circle, p->inCircleOnly);
  tone.gradationLength = cm;
  // The fraction is dropped: 53.13 becomes 53.
  tone.rotation = static_cast<int>(g.angle);
  std::vector<int32_t> pairs;
  // Bounded by the array as well as the count, so a count above 32 cannot read past the curve.
  for (int i = 0; i < p->curveCount && i < PKGradationParam::kMaxCurvePoints; ++i) {
    pairs.push_back(p->curve[i].x);
    pairs.push_back(p->curve[i].y);
  }
  // The second argument counts points, not numbers, hence the halving.
  tone.SetPolygonPoints(pairs.data(), static_cast<int>(pairs.size() / 2));
  tone.color = ColorWord(CurrentColorIndex(), intoLayer);
  // Ruling and screen angle matter for a new tone layer only; painting into a layer mixes or
  // dithers the values pixel by pixel.
  if (!intoLayer) {
    tone.linesPerInch = p->tone.screenRuling;
    tone.angle = p->tone.screenAngle;
  }

  KxWaitCursor wait;
  PKToneLayer* layer = PasteToneAsLayer(page, tone, intoLayer ? 0 : 1, 0);
  if (!layer) return 0;
  // When painting, the tone layer is only a source and is deleted on leaving this method. A new
  // layer belongs to the page, so the pointer stays empty.
  std::unique_ptr<PKToneLayer> work(intoLayer ? layer : nullptr);
  // The gradation is anchored at the origin point (in an opened panel frame, on the page).
  // The layer's points move in units of its base resolution (the page's high one).
  const KxPoint frameOrigin = v->GetFrameOrigin(base, 0);
  // With a page base of 600 and a layer base of 1200 the factor is 2, and an origin at 100 moves
  // the tone by 200.
  const double toBase = layer->GetBaseResolution() / base;
  layer->MoveToneOrigin(static_cast<int>((g.origin.x + frameOrigin.x) * toBase),
                        static_cast<int>((g.origin.y + frameOrigin.y) * toBase));
  // Has to be settled before painting, as PaintIntoCurrentLayer reads it to decide whether the
  // tone's area limits the pixels.
  m_clippedToEllipse = 0;
  if (circle && p->inCircleOnly == 1) {
    ClipToEllipse(layer);
    m_clippedToEllipse = 1;
  } else {
    layer->OptimizeImage(0);
  }
  if (intoLayer) {
    PaintIntoCurrentLayer(layer, tone.color);
    return 0;
  }

  char name[64];
  LayerName(name, sizeof name, p->tone.screenRuling, cm);
  layer->SetName(name);
  // The layer is already on the page here. If recording fails, it is removed again before the
  // error goes on, so no layer is left without its undo step.
  try {
    auto group = std::make_unique<PKDoItemMulti>();
    KxString title;
    LoadToolString(title, kNewToneStep);
    group->SetName(title.GetStr());
    KxTArray<PKLayer*> members;
    page->GetActiveLayerArray()->CollectFolderMembers(layer, 1, members);
    std::vector<PKLayer*> added;
    for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
    // With no members collected, the layer itself is still recorded.
    if (added.empty()) added.push_back(layer);
    RecordNewLayersUndo(page, added, group.release());
  } catch (...) {
    page->RemoveLayer(layer, 1);
    throw;
  }
  layer->MarkModified();
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return 1;
}

// Draws the ellipse into a mask of the image's own size, depth and resolution, then clears the
// image wherever the mask is empty. Pixels are never set here, so an area limited beforehand stays
// limited.
void PKGradationTool::ClipToEllipse(PKToneLayer* layer) {
  PKPageEditView* v = GetView();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!v || !image) return;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> mask(
      pool ? KxVOffscreen::CreateOffscreen(image->GetBitCount()) : nullptr,
      [](KxVOffscreen* m) { KxVOffscreen::DeleteOffscreen(m); });
  if (!mask) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  mask->Create(pool, image->GetWidth(), image->GetHeight(), image->GetResolution());
  KxRect frame;
  GetShapeRect(frame, 1);
  const KxPoint window[4] = {KxPoint(frame.left, frame.top), KxPoint(frame.left, frame.bottom),
                             KxPoint(frame.right, frame.bottom), KxPoint(frame.right, frame.top)};
  KxPoint corners[4];
  // All four corners are converted, since a frame upright in the window may be turned on the layer
  // when the view is rotated.
  for (int i = 0; i < 4; ++i) {
    const KxPoint pagePoint = v->WindowToPagePoint(window[i].x, window[i].y);
    corners[i] = v->PageToLayerPoint(pagePoint.x, pagePoint.y, layer);
  }
  const bool oneFlip = (v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0);
  std::vector<KxPoint> outline;
  // Under a single flip the angle is mirrored here too, in radians: 0.5 becomes about 5.78.
  if (EllipseToPolygon(corners, &outline, nullptr, oneFlip ? 2 * 3.141592653589793 - angle : angle, 8, 256) < 3)
    return;
  mask->FillPolygon(outline.data(), static_cast<int>(outline.size()), nullptr, 0xFF000000u);
  KxTArray<RECT> blocks;
  if (!image->GetBlockArea(KxRect(0, 0, image->GetWidth(), image->GetHeight()), blocks, 1)) return;
  KxVOffscreenAutoLock imageLock(image, 1), maskLock(mask.get(), 0);
  for (int i = 0; i < blocks.GetSize(); ++i) {
    const RECT& b = blocks[i];
    if (!image->GetBlockExist(b.left, b.top)) continue;
    // A block missing from the mask was not touched by the ellipse, so the whole image block is
    // dropped without visiting its pixels.
    if (!mask->GetBlockExist(b.left, b.top)) {
      image->DestroyBlock(b.left, b.top);
      continue;
    }
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        mask->MoveCursor(x, y);
        if (mask->Get1BitColor()) continue;
        image->MoveCursor(x, y);
        image->Set1BitColor(0);
      }
  }
}

// Works on the pixel at the image's cursor, so MoveCursor has to come first. In 8 bits, a value of
// 2048 is a step of 128: colour 0 takes a pixel of 200 to 255 (capped), any other colour takes it
// to 72. In 2 and 1 bits the step is a dither threshold, and a pixel that fails it keeps its old
// content. Other depths are left alone.
void PKGradationTool::AddGradationPixel(KxVOffscreen* image, int value, uint32_t color) {
  const int d = value >> 4;
  switch (image->GetBitCount()) {
    case 8: {
      const int g = image->Get8BitColor();
      image->Set8BitColor(static_cast<uint8_t>(color == 0 ? std::min(255, g + d) : std::max(0, g - d)));
      break;
    }
    case 2:
      if (image->GetDitherValue255(d)) image->Set2BitColor(color == 0 ? 3 : color == 0xFFFFFFu ? 2 : 0);
      break;
    case 1:
      if (image->GetDitherValue255(d)) image->Set1BitColor(color != 0 ? 0 : 1);
      break;
    default: break;
  }
}

// Reads the gradation from the work layer and mixes it into the current layer's own pixels. Both
// layers may differ in resolution and position, so each target pixel is mapped to a work pixel.
void PKGradationTool::PaintIntoCurrentLayer(PKToneLayer* work, uint32_t color) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayer* layer = GetCurrentLayer();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  KxVOffscreen* area = work->GetImage();
  if (!v || !page || !image || !area || !(image->GetResolution() > 0)) return;
  work->SetToneType(2);
  work->InvalidateToneCaches();
  if (!work->BeginGradation()) return;
  // Ends the gradation on every way out, including the early returns below and exceptions.
  struct Closer {
    PKToneLayer* work;
    ~Closer() { work->EndGradation(); }
  } closer{work};
  // Work pixels per layer pixel; the resolution check above keeps the divisor from being 0. With
  // scale 2 and the layer at 5, layer pixel 10 reads work pixel 30.
  const double scale = area->GetResolution() / image->GetResolution();
  const KxPoint at = layer->GetPositionInLayerPixels();
  const KxPoint frameOrigin = v->GetFrameOrigin(page->GetPageInfo()->GetBaseResolution(), 0);
  // Only the tone's area is painted when it is not the whole canvas: a
  // selection, the ellipse, or an opened panel frame.
  const bool byArea = v->HasSelection() || m_clippedToEllipse || frameOrigin.x != 0 || frameOrigin.y != 0;
  const KxSize size = page->GetPageInfo()->GetPagePixelSize();
  KxRect todo = v->PageToLayerRect(KxRect(0, 0, size.cx, size.cy), layer);
  if (byArea) {
    RECT extent{};
    if (!area->GetExtentRect(extent)) return;
    // Rounded outwards so that partly covered edge pixels are kept. At scale 2 with the layer at
    // 5, an extent from 31 to 61 gives 10 to 26.
    const KxRect e(int(std::floor(extent.left / scale)) - at.x, int(std::floor(extent.top / scale)) - at.y,
                   int(std::ceil(extent.right / scale)) - at.x, int(std::ceil(extent.bottom / scale)) - at.y);
    todo = KxRect(std::max(todo.left, e.left), std::max(todo.top, e.top), std::min(todo.right, e.right),
                  std::min(todo.bottom, e.bottom));
  }
  // Leaves before BeginDraw, so an empty area starts no drawing step.
  if (todo.IsRectEmpty()) return;
  BeginDraw();
  const KxRect pageRect = v->LayerToPageRect(todo, layer);
  // The changed area is announced before any pixel is written.
  AddChangedRect(pageRect);
  {
    KxVOffscreenAutoLock imageLock(image, 1), areaLock(area, 0);
    for (int y = todo.top; y < todo.bottom; ++y)
      for (int x = todo.left; x < todo.right; ++x) {
        const int wx = static_cast<int>((x + at.x) * scale), wy = static_cast<int>((y + at.y) * scale);
        // The extent is only a bounding box, so the tone's shape is tested again for each pixel.
        // Positions off the work image or in absent blocks are skipped before the cursor is moved
        // there.
        if (byArea) {
          if (wx < 0 || wy < 0 || wx >= area->GetWidth() || wy >= area->GetHeight()) continue;
          if (!area->GetBlockExist(wx, wy)) continue;
          area->MoveCursor(wx, wy);
          if (!area->Get1BitColor()) continue;
        }
        image->MoveCursor(x, y);
        AddGradationPixel(image, work->GetGradationValue(wx, wy), color);
      }
  }
  // Runs after the block above has closed, when both image locks are released.
  FinishPendingDraw(0);
  layer->MarkModified();
  RedrawRect(pageRect);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
}

}  // namespace PKTOOL
