// The pen input curve of a brush: the tilt curve for the marker, the
// pressure curve for the others, edited in a curve graph; for the pencil and
// the marker a check box says whether that input drives the brush size.
#pragma once

#include <memory>

#include "PKWToolOptionView.h"

class PKWCurveGraph;

namespace PKTOOL {

class PKBrushParam;

class PKWBrushStylusOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 192, kStringTitle = 5204, kStringPressure = 5215, kStringTilt = 5216 };
  enum : int {
    kGraphPlace = 1012, kGraphId = 100, kSizeCheck = 1234, kPressureCheck = 1235, kInputLabel = 1011, kInputLow = 1607, kInputHigh = 1608,
    kCurveMax = 254, kMaxPoints = 8
  };

  PKWBrushStylusOptionView();
  ~PKWBrushStylusOptionView() override;

  int OnInitDialog() override;
  void Refresh() override;
  // The graph shows the tool's curve (tilt for the marker, else pressure)
  // with its input's labels, and is redrawn.
  void LoadCurve();
  PKWCurveGraph* GetGraph() const { return m_graph.get(); }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  // The marker's input is the tilt, every other brush's the pressure.
  bool UsesTilt() const;
  PKBrushParam* Brush() const;

  std::unique_ptr<PKWCurveGraph> m_graph;
};

}  // namespace PKTOOL
