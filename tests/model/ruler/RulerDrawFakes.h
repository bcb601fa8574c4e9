// A page view for drawing rulers into: page pixels scaled by a zoom and moved
// by an offset, a 32-bit display bitmap, an optional opened panel and the
// view's mirror, snap and special-ruler switches; and an application whose two
// ruler drawing preferences a test sets.
#pragma once

#include <cmath>

#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKPageViewBase.h"
#include "PKServices.h"

namespace rulertest {

class DrawView : public PKTOOL::PKPageViewBase {
public:
  DrawView(int w, int h) { bitmap.Create(w, h, 32); }
  PKTOOL::PKBitmap* GetDisplayBitmap() const override { return const_cast<PKTOOL::PKBitmap*>(&bitmap); }
  double GetZoomScale() const override { return zoom; }
  int GetRotationAngle() const override { return rotation; }
  int GetFlipHorizontal() const override { return mirrorH; }
  int GetFlipVertical() const override { return mirrorV; }
  KxPointD PageToWindowD(double x, double y) const override { return KxPointD(x * zoom + offset, y * zoom + offset); }
  KxPointD WindowToPageD2(double x, double y) const override {
    return KxPointD((x - offset) / zoom, (y - offset) / zoom);
  }
  KxPoint PageToWindowPoint(int x, int y) const override {
    const KxPointD p = PageToWindowD(x, y);
    return KxPoint(int(std::lround(p.x)), int(std::lround(p.y)));
  }
  // The view rectangle starts at (left, top) in the window; the bitmap is its size.
  KxRect GetViewRect(int) const override {
    return KxRect(left, top, left + bitmap.GetWidth(), top + bitmap.GetHeight());
  }
  KxPoint GetFrameOrigin(double resolution, int) const override {
    return KxPoint(int(frameOrigin.x * resolution / 9600.0), int(frameOrigin.y * resolution / 9600.0));
  }
  KxSize GetCanvasSize(double resolution, int) const override {
    return KxSize(int(canvas.cx * resolution / 9600.0), int(canvas.cy * resolution / 9600.0));
  }
  int GetSnapSwitch(int which) const override {
    return which == kSnapMaster ? snap : which == kSnapRulers ? snapRulers : 0;
  }
  int IsSpecialRulerChosen(int kind) const override { return kind == chosenKind ? 1 : 0; }

  // The display-bitmap pixel, 0 where nothing was drawn.
  uint32_t At(int x, int y) const { return bitmap.GetPixel(x, y); }
  int CountDrawn() const {
    int n = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      for (int x = 0; x < bitmap.GetWidth(); ++x) n += bitmap.GetPixel(x, y) != 0;
    return n;
  }

  PKTOOL::PKBitmap bitmap;
  double zoom = 1.0;
  double offset = 0;
  int left = 0, top = 0;
  int rotation = 0, mirrorH = 0, mirrorV = 0;
  KxPointD frameOrigin;  // ruler units
  KxSize canvas;         // ruler units
  int snap = 0, snapRulers = 0;  // the view's snap switch and its plain ruler target
  int chosenKind = -1;          // the special-ruler kind chosen for snapping
};

class RulerPrefs : public PKTOOL::PKAppHost {
public:
  RulerPrefs() : m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  int32_t GetRulerShowDivision() const override { return division; }
  int32_t GetRulerOffsetParallel() const override { return offsetParallel; }
  int32_t division = 0;
  int32_t offsetParallel = 0;

private:
  PKServicesScope m_wiring;
};

}  // namespace rulertest
