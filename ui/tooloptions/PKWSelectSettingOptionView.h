// The setting row of the five selection tools: the two tools of the pair
// (rectangle and ellipse, or lasso and polygon lasso), how a new selection
// combines with the one there is, the amount the result grows or shrinks,
// and which parts inside the outline are selected.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKSelectParam;

class PKWSelectSettingOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 980 };
  enum : int { kFirstTool = 1566, kSecondTool = 1567, kFirstMode = 1521, kPowerUse = 1024, kPower = 1420,
               kPowerPopup = 1421, kFirstShrink = 1517, kRowGap = 12 };

  PKWSelectSettingOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  // The pair of tool kinds the switch buttons stand for with a tool kind current.
  static void PairOf(int kind, int out[2]);
  // Kinds 4 to 7: the switch button of the kind checked, the other not.
  void ShowCurrentSelectTool(int kind);
  // The button of the value checked; the grow/shrink box and amount enabled
  // as the value and the magic wand allow.
  void ShowShrinkType(int type);
  // The switch button (0 or 1) clicked: its tool becomes the current one.
  void ChooseTool(int index);

  const KxWFlatButton& ToolButton(int index) const { return m_tools[index]; }
  const KxWFlatButton& ModeButton(int mode) const { return m_modes[mode]; }
  const KxWFlatButton& ShrinkButton(int type) const { return m_shrink[type]; }
  KxWEdit& PowerEdit() { return m_power.edit; }
  const KxWFlatButton& PowerPopup() const { return m_power.popup; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKSelectParam* Param() const;
  bool IsMagicWand() const;
  void ShowMode(int mode);
  void LayOutRows(bool shrinkRow);

  KxWFlatButton m_tools[2];
  KxWFlatButton m_modes[4];
  KxWFlatButton m_shrink[4];
  PKOptionValueRow m_power;
};

}  // namespace PKTOOL
