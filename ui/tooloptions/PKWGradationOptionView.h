// The gradation tool's options: linear or elliptic, the density curve with a
// preview strip under it, the repeat type, drawing only inside the circle,
// and whether the gradation is drawn into the selected layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxWControl.h"
#include "KxWFlatButton.h"
#include "PKWToolOptionView.h"

class PKWCurveGraph;

namespace PKTOOL {

class PKGradationParam;

class PKWGradationOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 661, kLinearBitmap = 659, kEllipseBitmap = 660 };
  enum : UINT { kStringStart = 5600, kStringEnd = 5601, kStringCentre = 5602, kStringCircumference = 5603,
                kStringLinearHint = 5604, kStringEllipseHint = 5605, kStringFirstRepeat = 11040,
                kStringLastRepeat = 11042 };
  enum : int { kLinear = 1212, kEllipse = 1213, kInCircleOnly = 1351, kToneCreate = 1353, kGraphPlace = 1012,
               kStartLabel = 1355, kEndLabel = 1356, kRepeatType = 1072, kGraphId = 100 };
  enum : int { kStripHeight = 20, kCell = 5 };

  PKWGradationOptionView();
  ~PKWGradationOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  void OnColorsChanged() override;
  void OnLayerChanged(PKLayer* layer) override;

  // 0 linear, 1 elliptic: the mode buttons, the labels under the graph and
  // the inside-the-circle box; other values change nothing.
  void ShowCreateMode(int mode);

  // The grey levels of a preview strip of the given size (row by row): a
  // checkerboard of kCell cells per column from the curve's value v of that
  // column, framed in black. drawingColour: the drawing colour is current.
  static std::vector<uint8_t> BuildStrip(const int* values, int width, int height, bool drawingColour);

  PKWCurveGraph* Graph() const { return m_graph.get(); }
  // The strip rectangle (view client coordinates) and its grey levels.
  const RECT& StripRect() const { return m_stripRect; }
  const std::vector<uint8_t>& Strip() const { return m_strip; }
  const KxWFlatButton& ModeButton(int mode) const { return mode ? m_ellipse : m_linear; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKGradationParam* Param() const;
  void RebuildStrip();
  void PaintStrip(HDC dc);

  KxWFlatButton m_linear, m_ellipse;
  KxWControl m_repeat;
  std::unique_ptr<PKWCurveGraph> m_graph;
  RECT m_stripRect{};
  std::vector<uint8_t> m_strip;
};

}  // namespace PKTOOL
