// The curve tool (kind 11): one quadratic bend made in two gestures. The
// chord is dragged from the start to the end point like a line; then the
// pointer bends the curve and a click fixes its control point (the pull
// point). Entry and exit tapers ramp the pen pressure along the curve.
#pragma once

#include <vector>

#include "PKLineTool.h"

namespace PKTOOL {

class PKCurveTool : public PKLineTool {
public:
  PKCurveTool();
  ~PKCurveTool() override;

  void OnButtonDown(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  int DrawCursor(PKPageEditView* target) override;
  void Commit() override;

  int IsBending() const { return rotationPhase; }
  const KxPoint& GetPullPoint() const { return pull; }
  // Draws the curve from start to end bent by the pull point (window
  // points) into the current layer; 1 when anything changed.
  int DrawCurve(const KxPoint& start, const KxPoint& end, const KxPoint& pullPoint);
  // The pressure entries of a curve of length L with entry and exit tapers.
  static std::vector<_VVPRESSURE> CurvePressures(float length, float entry, float exit, float tipAngle);
  // Appends a quarter-sine ramp from position a to b (at most 64 entries in all).
  static void AddTaperPressures(std::vector<_VVPRESSURE>& entries, float a, float b, bool falling, float tipAngle);

private:
  void ShowFeedback();

  KxPoint pull;
  int32_t chordDragged = 0;  // a chord is being dragged
};

}  // namespace PKTOOL
