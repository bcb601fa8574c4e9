// The font-size combo box: 25 sizes in points, and selecting the listed size
// that matches the typed text when the list drops down.
#pragma once

#include "KxWComboBoxEx.h"

class PKWFontSizeComboBox : public KxWComboBoxEx {
 public:
  explicit PKWFontSizeComboBox(HWND hwnd = nullptr) : KxWComboBoxEx(hwnd) {}
  void FillSizes();
  void SelectTextSize();
  // After a size was chosen from the list: the text, a blank and the unit's
  // name ("pixel", "cm", "mm", "inch", "pica", "point" or "Q").
  void OnSelChange();
  int GetUnit() const { return m_unit; }
  void SetUnit(int unit) { m_unit = unit; }
  // Shows a size given in a unit (KxLength's) in the box's unit, with the unit's name.
  void SetSize(double value, int unit);
  // The typed size in the given unit; 1 when it was a number within 3 to 300
  // points. Outside, the nearest bound is given (and shown with correct);
  // without a number, 9 points.
  int GetSize(double* out, int unit, int correct);
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

 private:
  int m_unit = 6;  // the display unit of sizes (KxLength's units; 6 is Q)
};
