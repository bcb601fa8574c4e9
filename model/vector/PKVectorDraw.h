// Turns vector lines into pixels. Every line is drawn as a chain of small
// convex pieces: at each step the pen tip outline is placed at the previous
// and at the current position (each with its own size, ratio and
// direction), the convex hull of both is taken and filled by the scan
// converter. A drawer is a short-lived working object: Initialize, open a
// pass on a target image (Begin or DrawLayer), draw, Terminate.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxPointF.h"
#include "KxTArray.h"
#include "KxVOffscreenAutoLock.h"
#include "PKVectorBase.h"
#include "PKVectorScanConv.h"
#include "PKVectorTypes.h"
#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
class PKSelectAreaBase;
class PKVectorDataBase;

// One curve piece of a stored stroke as DrawStroke receives it.
struct _VDRAWSEGMENT {
  int32_t startX, startY, ctrlX, ctrlY, endX, endY;
  float length;
  int32_t cursor;  // first pressure entry to search from
  int32_t entryCount;
};

class PKVectorDraw : public PKVectorBase {
public:
  PKVectorDraw();
  ~PKVectorDraw() override;

  void Initialize();
  void Uninitialize();
  bool Begin(KxVOffscreen* target, const KxPoint& origin, double resolution, double baseResolution,
             PKVectorDataBase* dataBase, PKSelectAreaBase* selection, const RECT* clip);
  bool DrawLayer(PKBitmapLayer* layer, PKVectorDataBase* dataBase, PKSelectAreaBase* selection, const RECT* clip);
  void Terminate();
  bool IsDrawing() const { return m_drawing; }

  bool DrawSegment(const _VSTROKE samples[2], const _VPEN& pen, uint32_t color, int flags, RECT* changed);
  bool DrawStroke(const _VDRAWSEGMENT& seg, const _VVPRESSURE* entries, const _VBIGPENHEAD& pen, uint32_t color,
                  int flags, RECT* changed);
  bool DrawPacket(int stroke, RECT* changed);
  bool FillOutline(const float* points, int count, uint32_t color, int flags, RECT* changed);
  // Scatters `count` dots (at most 256) of the fixed spray pattern, turned at
  // random, around a centre; radii in vector units.
  bool DrawSpray(const KxPoint& centre, float radius, float dotRadius, uint32_t color, int count, bool randomSize,
                 int flags, RECT* changed);
  // Floods the area of the seed pixel's colour (target pixels) inside the
  // pass's clip and selection, run by run.
  bool SeedFill(const KxPoint& seed, uint32_t color, RECT* changed);
  // The i-th point of the spray pattern, inside the unit circle.
  static KxPointF SprayOffset(int i);

  // Display colour settings of the pass (reset by Begin).
  int substituteColors = 0;
  uint32_t blackColor = 0;
  uint32_t whiteColor = 0;
  int opacity = 256;
  // 1: DrawStroke appends each step's centre (vector units) to collectedPoints.
  int collectPoints = 0;
  KxTArray<KxPoint> collectedPoints;

  // Building blocks, public for the tools and for tests.
  // The tip outline around a centre (vector units) as float pairs appended to out; returns the count.
  int BuildPenOutline(const _VBIGPENHEAD& pen, float cx, float cy, float scale, float angle, float ratio,
                      std::vector<float>& out) const;
  int BuildPenOutline(const _VPEN& pen, float cx, float cy, float scale, float angle, float ratio,
                      std::vector<float>& out) const {
    return BuildPenOutline(pkBigPen(pen), cx, cy, scale, angle, ratio, out);
  }
  // Convex hull of n float pairs, closed (first point repeated); returns its count.
  int ConvexHull(const float* points, int n, std::vector<float>& out) const;
  uint32_t AdjustColor(uint32_t c) const;
  void InterpolatePressure(const _VVPRESSURE* entries, int count, float p, int& cursor, _VVPRESSURE& out) const;

private:
  bool DrawStrokePath(int stroke, RECT* changed);
  bool DrawFilledArea(int stroke, RECT* changed);
  bool DrawHull(const _VBIGPENHEAD& pen, float x0, float y0, float w0, float a0, float r0, float x1, float y1, float w1,
                float a1, float r1, uint32_t color, int flags, RECT* changed);
  KxRect ToTargetRect(const KxRect& v) const;
  KxPoint ToTargetPoint(const KxPoint& v) const;
  bool Selected(int x, int y, const POINT& m) const;
  int ScanRunLeft(int x, int y, uint32_t s, int limit, const POINT& m) const;
  int ScanRunRight(int x, int y, uint32_t s, int limit, const POINT& m) const;
  int Random();
  POINT GetMaskOffset() const;

  bool m_initialized = false;
  bool m_drawing = false;
  KxVOffscreen* m_target = nullptr;
  KxPoint m_origin;
  double m_resolution = 600.0;
  double m_baseResolution = 1200.0;
  PKVectorDataBase* m_dataBase = nullptr;
  PKSelectAreaBase* m_selection = nullptr;
  KxVOffscreen* m_selectionImage = nullptr;
  PKVectorScanConv m_scan;
  KxVOffscreenAutoLock m_targetLock;
  KxVOffscreenAutoLock m_selectionLock;
  RECT m_clip{0, 0, 0, 0};
  std::vector<float> m_outline;  // both tip outlines
  std::vector<float> m_hull;
  std::vector<float> m_work;
  uint32_t m_randomState = 12345;
};

}  // namespace PKTOOL
