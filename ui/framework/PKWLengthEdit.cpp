/*
 * Keeps a length as the text of a numeric edit and converts it on the way in and out. Every setter
 * ends in ShowLength, which formats for the current unit, mode and resolution and then rebinds the
 * slider; GetLength reads the number back and attaches the same unit and resolution. Nothing else
 * holds the current value, so those members must not change between reading and showing except
 * through the setters here.
 */
#include "PKWLengthEdit.h"

#include "KxWPopupSlider.h"
#include "qzw/qzNumber.h"

PKWLengthEdit::PKWLengthEdit() : KxWEdit(nullptr) {}

PKWLengthEdit::~PKWLengthEdit() = default;

void PKWLengthEdit::SetRange(int displayUnit, const KxLength& max, const KxLength& min, const KxLength& fb,
                             KxWPopupSlider* boundSlider, double dpi, int wholeNumbers) {
  unit = displayUnit;
  maximum = max;
  minimum = min;
  fallback = fb;
  slider = boundSlider;
  if (dpi != 0) resolution = dpi;
  integerMode = wholeNumbers;
  sliderPageStep = wholeNumbers ? 10 : 100;
}

void PKWLengthEdit::GetUnitText(KxString* out) const {
  static const char* const kNames[] = {"pixel", "cm", "mm", "inch", "pica", "point", "Q"};
  *out = unit >= 0 && unit <= 6 ? kNames[unit] : "";
}

void PKWLengthEdit::ShowLength(const KxLength& value) {
  KxString suffix;
  GetUnitText(&suffix);
  int decimals = 1;
  // Pixels come before integer mode because they need the resolution, which the other units'
  // conversions do not take.
  if (unit == KxLength::kUnitPixel) {
    SetRealFormat(0, maximum.GetAsPixel(resolution), minimum.GetAsPixel(resolution), fallback.GetAsPixel(resolution),
                  0, nullptr);
    SetUnitText(suffix);
    SetInt(value.GetAsPixel(resolution));
  } else if (integerMode) {
    // The limits go through the same conversion to int as the value, so all three are compared as
    // whole display units.
    const int hi = qzDouble2Int(maximum.GetAs(unit)), lo = qzDouble2Int(minimum.GetAs(unit));
    SetRealFormat(0, hi, lo, qzDouble2Int(fallback.GetAs(unit)), 0, nullptr);
    SetUnitText(suffix);
    int v = qzDouble2Int(value.GetAs(unit));
    if (v > hi) v = hi;
    else if (v < lo) v = lo;
    SetInt(v);
  } else {
    SetRealFormat(1, maximum.GetAs(unit), minimum.GetAs(unit), fallback.GetAs(unit), 0, "%4.2f");
    SetUnitText(suffix);
    // Cut to hundredths, limits too, so the shown value never rounds past a limit.
    const double hi = double(int64_t(maximum.GetAs(unit) * 100)), lo = double(int64_t(minimum.GetAs(unit) * 100));
    // For example, 12.999 mm becomes 1299 hundredths and is shown as 12.99.
    double v = double(int64_t(value.GetAs(unit) * 100));
    if (v > hi) v = hi;
    else if (v < lo) v = lo;
    SetReal(v * 0.01, "%4.2f");
    decimals = 2;
  }
  if (slider) {
    slider->BindEdit(this, decimals);
    slider->m_nPageStep = sliderPageStep;
  }
}

void PKWLengthEdit::SetLength(const KxLength& value) { ShowLength(value); }

void PKWLengthEdit::SetValueIn(int valueUnit, double value) { ShowLength(KxLength(value, valueUnit)); }

int PKWLengthEdit::GetLength(KxLength* out, int correct) {
  double value = 0.0;
  const int result = GetReal(&value, correct);
  if (integerMode) value = qzDouble2Int(value);
  out->Set(value, unit, resolution);
  return result;
}

int PKWLengthEdit::GetValueIn(int valueUnit, double* out, int correct) {
  KxLength length;
  const int result = GetLength(&length, correct);
  *out = length.GetAs(valueUnit);
  return result;
}

void PKWLengthEdit::SetUnit(int displayUnit) {
  KxLength current;
  // The value is read before the unit changes; the other way round, a typed 10 mm would be taken
  // as 10 inch.
  GetLength(&current, 0);
  unit = displayUnit;
  ShowLength(current);
}

void PKWLengthEdit::SetResolution(double dpi) {
  KxLength current;
  // Read at the old resolution first: 600 pixel at 600 dpi are one inch, which is shown as 300
  // pixel after a change to 300 dpi.
  GetLength(&current, 0);
  resolution = dpi;
  ShowLength(current);
}

void PKWLengthEdit::SetSliderPageStep(int step) {
  sliderPageStep = step;
  if (slider) slider->m_nPageStep = step;
}
