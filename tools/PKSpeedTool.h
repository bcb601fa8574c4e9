// The speed line tool (kind 45): inside the marked area of a raster or colour
// layer every pixel takes the colour of a pixel further along a direction, by
// a length that varies from one thin band across the direction to the next,
// so the drawing is drawn out into streaks ("速度线化", one undo step). With a
// brush-stroke area the stroke itself, from its press to its release, gives
// the direction and length unless the settings fix them; a rubber-band line
// shows them while the stroke is painted.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "PKFilterTool.h"

namespace PKTOOL {

class PKSpeedParam;

class PKSpeedTool : public PKFilterTool {
public:
  enum : int { kCursor = 295, kNameString = 5067 };
  // Streak lengths a stroke can give, millimetres.
  static constexpr double kMinLength = 0.1, kMaxLength = 30.0;

  PKSpeedTool();
  ~PKSpeedTool() override;
  // A visible, unlocked raster (1, 5) or colour (0x8001) layer.
  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  // No brush outline while the button is down.
  void DrawCursorShape(KxGdi* dc, int x, int y) override;
  void ApplyEffect(PKLayer* workLayer, const KxRect& rect) override;

  // The streaks' direction (degrees) and length (millimetres) for a stroke
  // of (dx, dy) page pixels at the page's base resolution: the settings'
  // values unless they leave it to a brush-stroke area. The direction points
  // back along the stroke, where the source pixels are looked for.
  static void StreakGeometry(const PKSpeedParam& p, int strokeShaped, double dx, double dy, double baseResolution,
                             double& direction, double& length);
  int IsRubberBandShown() const { return buttonDown && !lineNotDrawn; }
  const KxPoint& StrokeStartPage() const { return startPage; }
  const KxPoint& StrokeEndPage() const { return endPage; }

private:
  PKSpeedParam* Params() const;
  int TracksStroke() const;
  void InvertRubberBand();

  KxPoint strokeStart;    // window point of the press
  KxPoint strokeCurrent;  // window point of the last drag (end of the rubber band)
  KxPoint startPage;      // page point of the press
  KxPoint endPage;        // page point of the release
  int32_t buttonDown = 0;
  int32_t lineNotDrawn = 1;
};

}  // namespace PKTOOL
