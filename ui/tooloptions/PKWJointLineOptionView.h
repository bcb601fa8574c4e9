// The joint-line tool's options: the width of a joint and the colour of the
// lines joined (black, white or transparent). Only the colours the current
// layer can draw are offered; a stored colour the layer cannot draw moves on
// to one it can.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKJointLineParam;

class PKWJointLineOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 487 };
  enum : int { kWidth = 1209, kBlack = 1210, kWhite = 1211, kTransparent = 1212, kWidthPopup = 100 };

  PKWJointLineOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  void OnLayerChanged(PKLayer* layer) override;

  // Checks the button of colour 0, 1 or 2 and unchecks the others; any other
  // value changes nothing.
  void ShowJointColor(int color);
  // The stored colour corrected for a layer's drawing flags (bit 1 black,
  // bit 2 white, bit 4 transparent); flags without any of them keep it.
  static int32_t CorrectJointColor(int32_t color, uint32_t flags);

  KxWEdit& WidthEdit() { return m_width.edit; }
  const KxWFlatButton& ColorButton(int color) const { return m_colors[color]; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKJointLineParam* Param() const;

  PKOptionValueRow m_width;
  KxWFlatButton m_colors[3];
};

}  // namespace PKTOOL
