// The numeric control of the filter dialogs: a caption, a number edit, and a flat button
// that pops up a slider bound to the edit. A control may be bound to one parameter (its
// tag) of a framework filter and then takes its value, range, unit and step from the
// filter's parameter blocks; with tag 0 it is configured by hand (the speed-line option
// view does that). The dialog subclasses the edit and the button onto its own items.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"

class PKFPParam;

class PKWFPValueControl {
 public:
  // Unit codes of range items.
  enum : int {
    kUnitMillimeter = 257,
    kUnitCentimeter = 258,
    kUnitMeter = 259,
    kUnitKilometer = 260,
    kUnitDegree = 513,
    kUnitPercent = 1281,
  };

  PKWFPValueControl(int labelId, int editId, int buttonId, int tag);
  virtual ~PKWFPValueControl();
  PKWFPValueControl(const PKWFPValueControl&) = delete;
  PKWFPValueControl& operator=(const PKWFPValueControl&) = delete;

  // The text a number format gets after it for a unit code (in the program's code
  // page; "%%" for the percent sign, which is a format escape).
  static KxString GetUnitText(int unit);

  void AttachPopup();
  // Number format of the edit, the value shown, and the slider bound to the edit.
  void Configure(int real, double value, double maximum, double minimum, double fallback, int pageStep,
                 int decimals, const char* format);
  // The same without showing a value and without AttachPopup.
  void ConfigureRange(int real, double maximum, double minimum, double fallback, int pageStep, int decimals,
                      const char* format);
  // From the filter's current values and its range descriptions (see the .cpp).
  void InitFromParams(const PKFPParam& values, const PKFPParam& ranges);

  int GetLabelId() const { return m_labelId; }
  int GetEditId() const { return m_editId; }
  int GetButtonId() const { return m_buttonId; }
  int16_t GetTag() const { return static_cast<int16_t>(m_tag); }

  KxWEdit m_edit;
  KxWFlatButton m_button;
  KxWPopupSlider m_slider;

 private:
  int m_labelId;
  int m_editId;
  int m_buttonId;
  int m_tag;
};
