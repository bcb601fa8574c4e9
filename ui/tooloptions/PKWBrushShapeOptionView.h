// The head of a brush or shape: roundness and direction with their sliders,
// a preview of the head (in which the user can turn it), and the head-type
// button whose menu also edits the polygon head. For the brushes the
// direction caption is a button that opens the brush control dialog on its
// direction page; shapes and panel cuts have a fixed-direction check box
// instead.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKCommandTable.h"
#include "PKWPenHeadCtrl.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKBrushShapeParam;

class PKWBrushShapeOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 897, kHeadMenu = 325, kEditPolygon = kCmdBrushShapeEditPolygon };
  enum : int {
    kRoundness = 1017, kRoundnessSlider = 1466, kDirection = 1019, kDirectionSlider = 1468, kControlButton = 1476,
    kDirectionLabel = 1018, kFixedDirection = 1189, kHeadTypeButton = 100, kPreview = 101, kFirstHeadCommand = 65001,
    kPolygonExtent = 30, kDirectionPage = 3
  };

  PKWBrushShapeOptionView();
  ~PKWBrushShapeOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // The head-type button's caption and hint and the preview follow the type.
  void SetHeadTypeButton(uint32_t headType);
  // The head-type menu: the three types (the current one checked), then the
  // polygon editor (the caller destroys it).
  HMENU BuildHeadMenu() const;
  // Runs a command of the head-type menu.
  void OnHeadCommand(int command);
  // The head-type button: the head menu at the button's bottom-left corner.
  void OnHeadTypeButton();
  // Runs the polygon editor on the head's polygon; 1 after OK.
  virtual int EditPolygon(PKBrushShapeParam& shape);
  // Runs the brush control dialog on a page for the view's tool.
  virtual void OpenBrushControlDialog(int page);

  const PKWPenHeadCtrl& Preview() const { return m_preview; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  void UpdatePreviews();

  PKOptionValueRow m_roundness, m_direction;
  KxWFlatButton m_controlButton, m_headType;
  PKWPenHeadCtrl m_preview;
};

}  // namespace PKTOOL
