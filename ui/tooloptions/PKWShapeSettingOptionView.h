// The setting row of the shape tools: three buttons with the shapes of the
// tool's group (line, curve and polyline, or rectangle, ellipse and polygon),
// the tool's own checked, which make another shape the current tool; the
// toggle with which the shapes become rulers ("CreateRuler"); and the
// setting menu's button.
#pragma once

#include "KxWFlatButton.h"
#include "PKWSettingOptionView.h"

namespace PKTOOL {

class PKShapeParam;

class PKWShapeSettingOptionView : public PKWSettingOptionView {
public:
  enum : UINT { kShapeTemplate = 973, kStringRulerHint = 5811, kRulerBitmap = 578 };
  enum : int { kFirstShape = 1566, kSecondShape = 1567, kThirdShape = 1565, kRulerToggle = 1562 };

  PKWShapeSettingOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  // The group's pictures with the tool's own shape checked, and the toggle.
  void Refresh() override;
  // The three tool kinds of the group of a shape kind, left to right.
  static void GroupOf(int kind, int out[3]);
  // Makes the shape of a button (0 to 2) the current tool.
  void ChooseShape(int index);
  // "CreateRuler" turned round; the toggle follows.
  void ToggleCreateRuler();
  const KxWFlatButton& ShapeButton(int index) const { return m_shapes[index]; }
  const KxWFlatButton& RulerToggle() const { return m_ruler; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKShapeParam* Param() const;

  KxWFlatButton m_shapes[3];
  KxWFlatButton m_ruler;
};

}  // namespace PKTOOL
