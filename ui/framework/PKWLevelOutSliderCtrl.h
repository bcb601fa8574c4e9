// The output-level marker strip: black and white markers, which may pass each other (an
// inverted output range).
#pragma once

#include "PKWLevelSliderCtrl.h"

class PKWLevelOutSliderCtrl : public PKWLevelSliderCtrl {
 public:
  PKWLevelOutSliderCtrl() = default;

  void GetWndClassName(KxString* out) override;
  void DrawStrip(KxGdi* gdi) override;

 private:
  void OnButtonDown(int x) override;
  void OnMove(int x) override;
};
