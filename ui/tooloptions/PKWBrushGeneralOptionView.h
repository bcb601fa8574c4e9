// A brush's general values: size, in and out tapers, stroke correction, the
// deletion of overlapped vector lines, the magnet and the eraser's vector
// modes, and whether the size follows the view's zoom. Rows the brush does
// not carry are hidden and the shown ones packed below the size row; the
// vector-line rows are usable only on a vector layer.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKOptionViewControls.h"
#include "PKWPenHeadCtrl.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKBrushParam;

class PKWBrushGeneralOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 190 };
  enum : int {
    kSize = 1015, kTaperIn = 1016, kTaperOut = 1017, kLevel = 1018, kTaperInOn = 1012, kTaperOutOn = 1013,
    kCorrectionOn = 1014, kRemoveVector = 1504, kMagnetOn = 1019, kMagnetPower = 1488, kEraseTouched = 1501,
    kEraseCrossings = 1502, kEraseLine = 1503, kViewScale = 1391, kSizeSlider = 1474, kInSlider = 1476,
    kOutSlider = 1477, kLevelSlider = 1475
  };

  PKWBrushGeneralOptionView();
  ~PKWBrushGeneralOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // The vector-line rows follow the current layer (pen, marker and eraser).
  void OnLayerChanged(PKLayer* layer) override;
  // The head preview shows the brush size.
  void UpdatePreview() override;
  KxWEdit& Edit(int id);
  KxWPopupSlider& LevelSlider() { return m_level.slider; }
  KxWFlatButton& EraseButton(int index) { return m_erase[index]; }
  PKWPenHeadCtrl* Preview() const { return m_preview.get(); }
  // Whether the current layer is a vector layer.
  virtual int IsVectorLayer() const;

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKBrushParam* Brush() const;
  void CheckEraseMode(int mode);
  void PackRows();
  void ShowRow(std::initializer_list<int> ids, bool shown, bool enabled);

  PKOptionValueRow m_size, m_taperIn, m_taperOut, m_level;
  KxWFlatButton m_erase[3];
  std::unique_ptr<PKWPenHeadCtrl> m_preview;
};

}  // namespace PKTOOL
