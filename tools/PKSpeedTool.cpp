/*
 * Turns a drag into streaks on a raster layer. Press and release record the stroke's two page
 * points while the base tool handles the area; ApplyEffect then reads that area as a mask and
 * replaces marked pixels with pixels from a copy of the layer, at positions that PKFPKazeLine
 * maps. For round and square shapes the stroke can supply direction and length through
 * StreakGeometry; other shapes use the parameters. While such a stroke is dragged, an inverted
 * line follows the pointer, and lineNotDrawn tells whether there is one to erase.
 */
#include "PKSpeedTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "KxException.h"
#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDustTool.h"
#include "PKFPKazeLine.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKProgress.h"
#include "PKSpeedParam.h"
#include "PKToolEvent.h"
#include "qzw/qzAbort.h"

namespace PKTOOL {

namespace {

// 16.16 fixed point, rounded to nearest: 0.8 becomes 52429. Values from 32768 upward do not fit
// the result.
int32_t Fixed16(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

int IsStrokeShape(int shape) { return shape == PKFilterTool::kRound || shape == PKFilterTool::kSquare; }

// Whether the pixel under the cursor marks the area.
int MaskSet(KxVOffscreen* mask) {
  // Shallow masks have a reserved transparent value, 8-bit ones use 0 for unmarked, and deeper
  // ones are judged by their top byte alone.
  switch (mask->GetBitCount()) {
    case 1: return mask->Get1BitColor() != KxVOffscreen::cbTransmit1Bit;
    case 2: return mask->Get2BitColor() != KxVOffscreen::cbTransmit2Bit;
    case 8: return mask->Get8BitColor() != 0;
    default: return (mask->GetColor() >> 24) != 0;
  }
}

// The pixel under from's cursor into the pixel under to's cursor, both of one depth.
void CopyPixel(KxVOffscreen* from, KxVOffscreen* to) {
  switch (to->GetBitCount()) {
    case 1: to->Set1BitColor(from->Get1BitColor()); break;
    case 2: to->Set2BitColor(from->Get2BitColor()); break;
    case 8: to->Set8BitColor(from->Get8BitColor()); break;
    case 16: to->Set16BitColor(from->Get16BitColor()); break;
    case 24: to->Set24BitColor(from->Get24BitColor()); break;
    default: to->Set32BitColor(from->Get32BitColor()); break;
  }
}

struct DeleteImage {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImageCopy = std::unique_ptr<KxVOffscreen, DeleteImage>;

int Inside(const KxVOffscreen* image, int x, int y) {
  return x >= 0 && y >= 0 && x < image->GetWidth() && y < image->GetHeight();
}

}  // namespace

PKSpeedTool::PKSpeedTool() { cursorId = kCursor; }

PKSpeedTool::~PKSpeedTool() = default;

PKSpeedParam* PKSpeedTool::Params() const { return dynamic_cast<PKSpeedParam*>(param); }

int PKSpeedTool::CanStart() { return CanFilterRasterLayer(GetCurrentLayer(), 0); }

// The line is shown only while the stroke decides something; with direction and length both taken
// from the parameters it would tell nothing.
int PKSpeedTool::TracksStroke() const {
  const PKSpeedParam* p = Params();
  return p && IsStrokeShape(AreaShape()) && !(p->useDirection == 1 && p->useLength == 1);
}

void PKSpeedTool::StreakGeometry(const PKSpeedParam& p, int strokeShaped, double dx, double dy, double baseResolution,
                                 double& direction, double& length) {
  // atan2 gives -180 to 180, so the sum runs from 0 to 360 and points back along the stroke: dx
  // 100, dy 0 gives 180.
  direction = p.useDirection == 0 && strokeShaped ? std::atan2(dy, dx) * 180.0 / std::numbers::pi + 180.0 : p.direction;
  // A 300 by 400 pixel stroke at 600 per inch gives 500 * 12.7 / 600, about 10.6, before the
  // clamp. The parameter's own length is not clamped here.
  if (p.useLength == 0 && strokeShaped && baseResolution > 0)
    // Stroke pixels into half as many millimetres.
    length = std::clamp(std::hypot(dx, dy) * 12.7 / baseResolution, kMinLength, kMaxLength);
  else
    length = p.length;
}

// Inverting the same line twice restores the view, so strokeCurrent may change only while the line
// is off.
void PKSpeedTool::InvertRubberBand() {
  KxGdi* dc = BeginViewDraw();
  if (!dc) return;
  dc->LockPort();
  dc->InvertLine(strokeStart.x, strokeStart.y, strokeCurrent.x, strokeCurrent.y, 1);
  dc->UnlockPort();
  EndViewDraw(dc);
}

void PKSpeedTool::OnButtonDown(PKToolEvent* event) {
  buttonDown = 1;
  lineNotDrawn = 1;
  strokeStart = strokeCurrent = KxPoint(event->windowX, event->windowY);
  startPage = endPage = KxPoint(event->pageX, event->pageY);
  PKFilterTool::OnButtonDown(event);
}

void PKSpeedTool::OnDrag(PKToolEvent* event) {
  const KxPoint window(event->windowX, event->windowY);
  const int track = buttonDown && TracksStroke() && window != strokeCurrent;
  // The band comes off before the area is painted under it, and goes on again after.
  if (track) {
    // Erased with the old end point, before strokeCurrent moves; the first drag has no line to
    // erase.
    if (!lineNotDrawn) InvertRubberBand();
    strokeCurrent = window;
  }
  PKFilterTool::OnDrag(event);
  if (track) {
    InvertRubberBand();
    lineNotDrawn = 0;
  }
}

void PKSpeedTool::OnButtonUp(PKToolEvent* event) {
  buttonDown = 0;
  endPage = KxPoint(event->pageX, event->pageY);
  const int strokeShaped = IsStrokeShape(AreaShape());
  PKFilterTool::OnButtonUp(event);
  if (strokeShaped) {
    // Laying the views out again takes the rubber band away.
    lineNotDrawn = 1;
    RefreshViews();
  }
}

void PKSpeedTool::DrawCursorShape(KxGdi* dc, int x, int y) {
  if (buttonDown) return;
  PKFilterTool::DrawCursorShape(dc, x, y);
}

void PKSpeedTool::ApplyEffect(PKLayer* workLayer, const KxRect& rect) {
  const PKSpeedParam* p = Params();
  KxVOffscreen* mask = workLayer ? workLayer->GetImage() : nullptr;
  if (!p || !mask) return;
  const int strokeShaped = IsStrokeShape(AreaShape());
  const double dx = endPage.x - startPage.x, dy = endPage.y - startPage.y;
  // A click without movement has no direction, so nothing is drawn, even when the parameters give
  // both values.
  if (strokeShaped && dx == 0 && dy == 0) return;
  RunRasterStep([&](PKLayer& layer, PKPageDocument& page, PKPageEditView& v) -> KxRect {
    KxVOffscreen* target = layer.GetImage();
    // Sources are read from a copy, so streaks never feed on changed pixels.
    // Without the copy the effect ends with the layer unchanged.
    ImageCopy copy;
    try {
      copy.reset(target->CreateAndCopyAll());
    } catch (const KxException&) {
    }
    // A right edge left of the left edge makes an empty rectangle: no area changed. The abort path
    // returns the same.
    if (!copy) return KxRect(1, 1, 0, 0);
    const KxPoint targetAt = layer.GetPositionInLayerPixels(), workAt = workLayer->GetPositionInLayerPixels();
    // Adding the offset turns layer pixels into work layer pixels: with the layer at 100 and the
    // work layer at 40 it is 60, so layer x 15 is mask x 75.
    const int offX = targetAt.x - workAt.x, offY = targetAt.y - workAt.y;
    KxRect area = rect;
    area.OffsetRect(-offX, -offY);

    PKFPKazeLine streaks;
    PKFPImageInfo& info = streaks.m_info;
    info.width = target->GetWidth();
    info.height = target->GetHeight();
    info.depth = target->GetBitCount();
    info.resolution = Fixed16(target->GetResolution() > 0 ? target->GetResolution() : layer.GetResolution());
    info.originX = offX;
    info.originY = offY;
    info.left = area.left, info.top = area.top, info.right = area.right, info.bottom = area.bottom;
    double direction = 0, length = 0;
    StreakGeometry(*p, strokeShaped, dx, dy, page.GetPageInfo()->GetBaseResolution(), direction, length);
    streaks.SetCenter(0, 0);
    streaks.SetAngle(Fixed16(direction));
    streaks.SetSeed(0);
    streaks.SetLength(Fixed16(length));
    streaks.SetLengthJitter(Fixed16(p->lengthDisorder));
    streaks.SetPitch(Fixed16(p->spacing));
    streaks.SetWidthJitter(Fixed16(p->spacingDisorder));
    streaks.Prepare();

    int aborted = 0;
    try {
      // The locks live inside the try block, so they are released before either CopyAll below
      // restores the layer.
      KxVOffscreenAutoLock maskLock(mask, rect.left, rect.top, 0);
      KxVOffscreenAutoLock targetLock(target, rect.left, rect.top, 1);
      KxVOffscreenAutoLock copyLock(copy.get(), 0, 0, 0);
      PKProgress progress(rect.Height(), kNameString, 0);
      for (int y = rect.top; y < rect.bottom && !aborted; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
          mask->MoveCursor(x, y);
          if (!MaskSet(mask)) continue;
          const int u = x - offX, w = y - offY;
          if (!Inside(target, u, w)) continue;
          int su = u, sw = w;
          if (!streaks.MapPoint(su, sw)) continue;
          // The source must lie in the marked area too, so streaks pull nothing in from outside
          // it.
          if (!Inside(mask, su + offX, sw + offY)) continue;
          mask->MoveCursor(su + offX, sw + offY);
          if (!MaskSet(mask)) continue;
          copy->MoveCursor(su, sw);
          target->MoveCursor(u, w);
          CopyPixel(copy.get(), target);
        }
        progress.Step();
        // Polled once a row, so an abort takes effect after the current row is finished.
        aborted = qzAbort() != 0;
      }
    } catch (...) {
      // A failure part way leaves the layer as it was, like an abort.
      target->CopyAll(copy.get());
      throw;
    }
    if (aborted) {
      target->CopyAll(copy.get());
      return KxRect(1, 1, 0, 0);
    }
    return v.LayerToPageRect(area, &layer);
  });
}

}  // namespace PKTOOL
