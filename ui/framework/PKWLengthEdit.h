// A numeric edit for a length: the owner gives limits and a fallback as
// lengths in any unit and a display unit; the field shows and accepts the
// value in the display unit with the unit's name after it ("12.50 mm",
// "600 pixel"), range-checked by the edit's number modes, and hands it back as
// a length. Real values are shown cut (not rounded) to two decimals; integer
// mode shows whole numbers. Changing the unit or the resolution re-shows the
// current value. A bound popup slider follows the field.
#pragma once

#include "KxLength.h"
#include "KxString.h"
#include "KxWEdit.h"

class KxWPopupSlider;

class PKWLengthEdit : public KxWEdit {
 public:
  PKWLengthEdit();
  ~PKWLengthEdit() override;

  // Stores everything; a resolution of 0 keeps the stored one. Shows nothing yet.
  void SetRange(int unit, const KxLength& maximum, const KxLength& minimum, const KxLength& fallback,
                KxWPopupSlider* slider, double resolution, int integerMode);
  void SetLength(const KxLength& value);
  void SetValueIn(int unit, double value);
  // The field's value as a length in the display unit at the edit's resolution;
  // 1 when the text held a value inside the range.
  int GetLength(KxLength* out, int correct);
  int GetValueIn(int unit, double* out, int correct);
  void SetUnit(int unit);
  void SetResolution(double resolution);
  void SetSliderPageStep(int step);
  // "pixel", "cm", "mm", "inch", "pica", "point", "Q"; empty for other codes.
  void GetUnitText(KxString* out) const;
  void ShowLength(const KxLength& value);

  int32_t unit = KxLength::kUnitCentimeter;
  double resolution = 600.0;
  KxWPopupSlider* slider = nullptr;  // not owned
  KxLength maximum{0.0, KxLength::kUnitNone};
  KxLength minimum{0.0, KxLength::kUnitNone};
  KxLength fallback{0.0, KxLength::kUnitNone};
  int32_t sliderPageStep = 100;
  int32_t integerMode = 0;
};
