/*
 * Joins a number edit to a pop-up slider and sets both up from one parameter's value and range.
 * InitFromParams picks the real or the whole-number form, builds the number format with its unit,
 * and hands over to Configure, which fills the edit, binds the slider to it and hangs the slider
 * on the button.
 */
#include "PKWFPValueControl.h"

#include <cstdio>

#include "PKFPParam.h"
#include "win32/codepage.h"

PKWFPValueControl::PKWFPValueControl(int labelId, int editId, int buttonId, int tag)
    : m_button(0x10000000), m_labelId(labelId), m_editId(editId), m_buttonId(buttonId), m_tag(tag) {}

PKWFPValueControl::~PKWFPValueControl() {
  // The slider goes first: it points at the edit.
  m_slider.m_pEdit = nullptr;
}

KxString PKWFPValueControl::GetUnitText(int unit) {
  switch (unit) {
    case kUnitMillimeter: return KxString("mm");
    case kUnitCentimeter: return KxString("cm");
    case kUnitMeter: return KxString("m");
    case kUnitKilometer: return KxString("km");
    case kUnitDegree: return KxString(pkUtf8ToAnsi("\u00B0").c_str());
    case kUnitPercent: return KxString("%%");
    default: return KxString("");
  }
}

void PKWFPValueControl::AttachPopup() {
  m_button.SetStyle(KxWFlatButton::kPopup, 0);
  m_button.SetPopup(&m_slider);
}

void PKWFPValueControl::ConfigureRange(int real, double maximum, double minimum, double fallback, int pageStep,
                                       int decimals, const char* format) {
  m_edit.SetRealFormat(real ? 1.0 : 0.0, maximum, minimum, fallback, 0, format);
  m_slider.BindEdit(&m_edit, decimals);
  m_slider.m_nPageStep = pageStep;
}

void PKWFPValueControl::Configure(int real, double value, double maximum, double minimum, double fallback,
                                  int pageStep, int decimals, const char* format) {
  m_edit.SetRealFormat(real ? 1.0 : 0.0, maximum, minimum, fallback, 0, format);
  if (real)
    m_edit.SetReal(value, nullptr);
  else
    m_edit.SetInt(static_cast<int>(value));
  m_slider.BindEdit(&m_edit, decimals);
  m_slider.m_nPageStep = pageStep;
  AttachPopup();
}

// The tag must be found in both blocks with matching kinds; the real pair is tried first. The
// getters take no tag, so they depend on the Find just before them having stopped at the right
// item.
void PKWFPValueControl::InitFromParams(const PKFPParam& values, const PKFPParam& ranges) {
  PKFPParamReader value(values);
  PKFPParamReader range(ranges);
  const int16_t tag = GetTag();
  char format[64];
  if (value.Find(tag, kPKFPFixed) && range.Find(tag, kPKFPRealRange)) {
    PKFPRealRange r;
    range.GetRealRange(r);
    // The number format is passed as an argument so that it is copied unexpanded. For percent the
    // result is %0.1f%%, which prints 50 as 50.0%.
    std::snprintf(format, sizeof format, "%s%s", "%0.1f", GetUnitText(r.unit).GetStr());
    Configure(1, value.GetReal(), r.maximum, r.minimum, r.fallback, r.pageStep, 1, format);
    return;
  }
  if (value.Find(tag, kPKFPInteger) && range.Find(tag, kPKFPIntRange)) {
    PKFPIntRange r;
    range.GetIntRange(r);
    std::snprintf(format, sizeof format, "%s%s", "%0.0f", GetUnitText(r.unit).GetStr());
    Configure(0, value.GetInt(), r.maximum, r.minimum, r.fallback, r.pageStep, 0, format);
    return;
  }
  // Without a matching pair the edit gets a zero range and the value 0. The slider is still bound
  // and attached, but its page step is left as it was.
  m_edit.SetRealFormat(0.0, 0, 0, 0, 0, "%d");
  m_edit.SetInt(0);
  m_slider.BindEdit(&m_edit, 0);
  AttachPopup();
}
