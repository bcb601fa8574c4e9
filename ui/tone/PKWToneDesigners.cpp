/*
 * Runs the controls through which a tone's parameters are edited: a point designer with its kind
 * pages, and a smaller designer for template tones. A change in an edit or combo box goes straight
 * into the tone the designer holds, and ToneChanged then lets the designer react. Pages keep no
 * tone of their own and ask the designer for it when they need it. While the code fills controls
 * it holds m_updating at 1, so that the notifications this causes are not taken for user input.
 * Typed numbers reach the tone only when they parse completely, lie in range and differ from the
 * value already there.
 */
#include "PKWToneDesigners.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxGdi.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKBitmap.h"
#include "PKFPIModule.h"
#include "PKJpegImage.h"
#include "PKToneLayer.h"
#include "PKToneUIModule.h"
#include "PKWFPIDialog.h"
#include "qzw/qzLastError.h"
#include "win32/commdlg.h"
#include "win32/gdi.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The combo box filled with the strings first..last, the index selected.
void FillCombo(HWND combo, uint32_t first, uint32_t last, int index) {
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Both ends are included and the ids must be consecutive, because callers turn a list index back
  // into a tone value. With 11020 to 11022, string 11022 is index 2. Equal ends give a box with a
  // single entry.
  for (uint32_t id = first; id <= last; ++id) {
    KxString text;
    LoadToneUIString(text, id);
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
  }
  ::SendMessageA(combo, CB_SETCURSEL, index, 0);
}

// With nothing selected a combo box answers CB_ERR, which is -1, so code that maps the index to a
// tone value has to expect it.
int Selection(HWND combo) { return static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

// Ties an edit, its slider and the button that opens the slider into one integer field. The
// minimum comes before the maximum here, while SetRealFormat takes the maximum first; swapped
// arguments would still compile.
void SetupInt(KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int minimum, int maximum,
              int fallback, int value, int largeStep, const char* unit = nullptr) {
  edit.SetRealFormat(0, maximum, minimum, fallback, 1, "%d");
  if (unit) edit.SetUnitText(unit);
  edit.SetInt(value);
  slider.BindEdit(&edit, 0);
  // An integer field sets only the page step; the line step keeps whatever the slider starts with.
  slider.m_nPageStep = largeStep;
  button.SetPopup(&slider);
}

// The real-number counterpart of SetupInt. The decimals go to the slider and the format to the
// edit, so the two have to agree: callers pair 1 with "%.1f" and 2 with "%.2f".
void SetupReal(KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, double minimum, double maximum,
               double fallback, double value, int decimals, int smallStep, int largeStep, const char* format,
               const char* unit = nullptr) {
  edit.SetRealFormat(1, maximum, minimum, fallback, 1, format);
  if (unit) edit.SetUnitText(unit);
  edit.SetReal(value, format);
  slider.BindEdit(&edit, decimals);
  slider.m_nLineStep = smallStep;
  slider.m_nPageStep = largeStep;
  button.SetPopup(&slider);
}

// The edit's text, without its unit, read whole as a number.
bool ReadNumber(KxWEdit& edit, double* out) {
  KxString text;
  // A control without a window, or a text that cannot be fetched, counts as unreadable, and the
  // caller then leaves the tone as it is.
  if (!edit.GetHandle() || !edit.GetTextWithoutUnit(text) || !text.GetStr()) return false;
  const char* start = text.GetStr();
  while (*start == ' ') ++start;
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  // No digits were consumed, as with an empty field or a lone minus sign. This is normal while the
  // user is typing and must not be read as zero.
  if (end == start) return false;
  while (*end == ' ') ++end;
  // Anything but blanks after the number refuses the whole text: "12 " gives 12, "12x" gives
  // nothing.
  if (*end != '\0') return false;
  *out = v;
  return true;
}

// The edit's integer when it reads as one inside [minimum, maximum].
bool ReadInt(KxWEdit& edit, int minimum, int maximum, int* out) {
  double v = 0;
  // The range is tested on the double before the cast, so a number too large for an int is refused
  // instead of overflowing. "30.0" passes as 30, "30.5" does not.
  if (!ReadNumber(edit, &v) || v != std::floor(v) || v < minimum || v > maximum) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ReadReal(KxWEdit& edit, double minimum, double maximum, double* out) {
  double v = 0;
  // A value out of range is refused, not clamped. In a field from 10 to 2000, typing "150" passes
  // through "1", which leaves the tone alone, and then "15" and "150", which are taken.
  if (!ReadNumber(edit, &v) || v < minimum || v > maximum) return false;
  *out = v;
  return true;
}

// Whether a window of the tree under parent (parent itself excluded) has the id.
bool IdInUse(HWND parent, int id) {
  // The search goes down through nested children as well, so an id used inside a control's own
  // child window also counts as taken.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::GetDlgCtrlID(child) == id || IdInUse(child, id)) return true;
  return false;
}

// A null handle is skipped, so callers can pass controls that a template lacks or that were not
// created.
void Enable(HWND window, bool on) {
  if (window) ::EnableWindow(window, on ? TRUE : FALSE);
}

}  // namespace

// ---- Kind pages ------------------------------------------------------------------------------

const PkDialogTemplate* PKWToneChildDlg::GetTemplate() { return LoadToneUITemplate(GetTemplateId()); }

// Fetched anew on each call and not cached, so a page follows the designer when its tone is
// replaced or cleared. The result is null without a designer or without a tone, and callers test
// for it.
PKTone* PKWToneChildDlg::Tone() const { return m_designer ? m_designer->GetCurrentTone() : nullptr; }

int PKWToneChildDlg::IsReadOnly() const { return m_designer && m_designer->IsReadOnly(); }

void PKWToneChildDlg::Changed() {
  if (m_designer) m_designer->ToneChanged();
}

void PKWToneNormalDlg::BindControls() {
  RegisterControl(&m_density, kDensityEdit);
  RegisterControl(&m_button, kDensityButton);
}

int PKWToneNormalDlg::OnInitDialog() {
  // Setting an edit's text makes Windows send EN_CHANGE to this dialog at once. The flag keeps the
  // first fill from being treated as a change made by the user.
  m_updating = 1;
  PKTone* tone = Tone();
  // The limits 0 and 100 are repeated in ProcessWindowMessage, where typed text is checked; the
  // two places have to be changed together.
  SetupInt(m_density, m_slider, m_button, 0, 100, 30, tone ? tone->density : 30, 5, "%");
  Enable(m_density.GetHandle(), !IsReadOnly());
  Enable(m_button.GetHandle(), !IsReadOnly());
  m_updating = 0;
  return 0;
}

// The designer calls this when it brings the page to the front, so the field shows the tone as it
// is now and not as it was when the page was created.
void PKWToneNormalDlg::ReadTone() {
  if (PKTone* tone = Tone()) {
    m_updating = 1;
    m_density.SetInt(tone->density);
    m_updating = 0;
  }
}

// Direction 1 loads the slider from the tone, direction 2 stores the slider into the tone. Storing
// cuts the fraction off: 37.9 becomes 37.
void PKWToneNormalDlg::ExchangeSliderValue(KxWPopupSlider* slider, int direction) {
  PKTone* tone = Tone();
  if (slider != &m_slider || !tone) return;
  if (direction == 1)
    m_slider.SetValue(tone->density);
  else if (direction == 2)
    tone->density = static_cast<int32_t>(std::trunc(m_slider.GetValue()));
}

int PKWToneNormalDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && LOWORD(wParam) == kDensityEdit && HIWORD(wParam) == EN_CHANGE) {
    PKTone* tone = Tone();
    int v = 0;
    // Comparing with the stored density keeps a mere rewriting, such as "30" to "030", from
    // triggering a refresh of the designer.
    if (!m_updating && tone && ReadInt(m_density, 0, 100, &v) && v != tone->density) {
      tone->density = v;
      Changed();
    }
    return 1;
  }
  // The slider is recognised by its window in lParam. Code 1 asks for its starting value; the
  // other codes are consumed without effect.
  if (mapId == 0 && message == KxWPopupSlider::kNotify && reinterpret_cast<HWND>(lParam) == m_slider.GetHandle()) {
    const int code = HIWORD(wParam);
    if (code == 1) ExchangeSliderValue(&m_slider, 1);
    *result = 0;
    return 1;
  }
  // Reached only by messages that the page has not answered itself, since the cases above have
  // already returned.
  if (mapId == 0 && pkReflectToToneControl(m_hWnd, message, wParam, lParam, result)) return 1;
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWToneGradationDlg::BindControls() {
  RegisterControls({{&m_shape, kShapeCombo}, {&m_aspect, kAspectEdit}, {&m_aspectButton, kAspectButton},
                    {&m_length, kLengthEdit}, {&m_lengthButton, kLengthButton}, {&m_repeat, kRepeatCombo}});
}

int PKWToneGradationDlg::OnInitDialog() {
  m_updating = 1;
  PKTone* tone = Tone();
  SetupReal(m_aspect, m_aspectSlider, m_aspectButton, 0.1, 1000.0, 100.0, tone ? tone->gradationAspect : 100.0, 1, 1,
            500, "%.1f");
  SetupReal(m_length, m_lengthSlider, m_lengthButton, 0.1, 50.0, 5.0, tone ? tone->gradationLength : 5.0, 2, 10, 100,
            "%.2f", "cm");
  // A shape other than linear selects the second entry, so an unexpected shape value is shown as
  // circular.
  FillCombo(m_shape.GetHandle(), 11030, 11031, tone && tone->gradationShape != PKTone::kGradationLinear ? 1 : 0);
  // Repeat 1 and 2 map to entries 0 and 1, and any other value to entry 2. Choosing an entry
  // stores its index plus 1, so a stored 7 shows the third entry and becomes 3 once that entry is
  // picked.
  const int repeat = tone ? tone->gradationRepeat : 1;
  FillCombo(m_repeat.GetHandle(), 11040, 11042, repeat == 1 ? 0 : repeat == 2 ? 1 : 2);
  // The density graph takes the place of its hidden static, under the first free id from 1000.
  if (HWND place = ::GetDlgItem(m_hWnd, kGraphPlace)) {
    // GetWindowRect answers in screen coordinates, while a child window is placed in its parent's
    // client coordinates; hence the mapping below before the graph is created.
    RECT r{};
    ::GetWindowRect(place, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    int id = 1000;
    while (IdInUse(m_hWnd, id)) ++id;
    // The graph's limit equals the size of the tone's point array and of the local arrays used to
    // exchange points, so a full graph still fits in them.
    m_graph.maxPoints = PKTone::kMaxGradationPoints;
    m_graph.Create(m_hWnd, id, r);
  }
  // Cleared before ReadTone, which raises and lowers the flag itself. ReadTone has to run after
  // the graph exists, because it puts the points into it and then sets the enabling of the
  // controls.
  m_updating = 0;
  ReadTone();
  return 0;
}

// Copies the graph's points back into the tone. It is the reverse of the point loop in ReadTone
// and must use the same conversion.
void PKWToneGradationDlg::TakeGraphPoints() {
  PKTone* tone = Tone();
  if (!tone || !m_graph.GetHandle()) return;
  POINT points[PKTone::kMaxGradationPoints];
  const int count = m_graph.GetPoints(points, PKTone::kMaxGradationPoints);
  tone->gradationPointCount = count;
  // Graph y grows downward while tone values grow upward, so the scale is turned over: y 0 becomes
  // 255 and y 200 becomes 55. ReadTone applies the same subtraction, so a round trip changes
  // nothing.
  for (int i = 0; i < count; ++i) tone->gradationPoints[i] = PKToneGradationPoint{points[i].x, 255 - points[i].y};
  Changed();
}

void PKWToneGradationDlg::ReadTone() {
  PKTone* tone = Tone();
  if (!tone) return;
  m_updating = 1;
  m_aspect.SetReal(tone->gradationAspect, "%.1f");
  m_length.SetReal(tone->gradationLength, "%.2f");
  ::SendMessageA(m_shape.GetHandle(), CB_SETCURSEL, tone->gradationShape != PKTone::kGradationLinear ? 1 : 0, 0);
  const int repeat = tone->gradationRepeat;
  ::SendMessageA(m_repeat.GetHandle(), CB_SETCURSEL, repeat == 1 ? 0 : repeat == 2 ? 1 : 2, 0);
  if (m_graph.GetHandle()) {
    POINT points[PKTone::kMaxGradationPoints];
    // The count comes from the tone and indexes a local array of fixed size, so it is forced into
    // range first: -1 becomes 0, and a count above the limit is cut to the limit.
    const int count = std::clamp<int>(tone->gradationPointCount, 0, PKTone::kMaxGradationPoints);
    for (int i = 0; i < count; ++i) points[i] = POINT{tone->gradationPoints[i].position, 255 - tone->gradationPoints[i].value};
    m_graph.SetPoints(points, count);
    ::InvalidateRect(m_graph.GetHandle(), nullptr, TRUE);
  }
  m_updating = 0;
  // The shape just read decides whether the aspect controls are usable, so the enabling has to
  // follow each reading of the tone.
  UpdateEnables();
}

void PKWToneGradationDlg::UpdateEnables() {
  const bool writable = !IsReadOnly();
  PKTone* tone = Tone();
  // The aspect applies to circular gradations only; its edit and button stay disabled for linear
  // ones, and without a tone.
  const bool circular = tone && tone->gradationShape == PKTone::kGradationCircular;
  Enable(m_shape.GetHandle(), writable);
  Enable(m_repeat.GetHandle(), writable);
  Enable(m_length.GetHandle(), writable);
  Enable(m_lengthButton.GetHandle(), writable);
  Enable(m_graph.GetHandle(), writable);
  Enable(m_aspect.GetHandle(), writable && circular);
  Enable(m_aspectButton.GetHandle(), writable && circular);
}

void PKWToneGradationDlg::ExchangeSliderValues(KxWPopupSlider* slider, int direction) {
  PKTone* tone = Tone();
  if (!tone) return;
  // The slider's identity selects the tone field, so both sliders share the transfer code below. A
  // slider that is neither of the two changes nothing.
  double* field = slider == &m_aspectSlider ? &tone->gradationAspect
                  : slider == &m_lengthSlider ? &tone->gradationLength
                                              : nullptr;
  if (!field) return;
  if (direction == 1)
    slider->SetValue(*field);
  else if (direction == 2)
    *field = slider->GetValue();
}

void PKWToneGradationDlg::OnRealChanged(KxWEdit& edit, double& field, double minimum, double maximum) {
  double v = 0;
  if (m_updating || !ReadReal(edit, minimum, maximum, &v) || v == field) return;
  const double old = field;
  // Asked before the new value goes in, since afterwards the answer would already include this
  // change. The designer cannot be null here: the field belongs to a tone that was obtained
  // through it.
  const int wasModified = m_designer->IsModified();
  field = v;
  Changed();
  // A change within the hundredths' rounding is no modification of its own.
  if (!wasModified) {
    // Going from 5.001 to 5.004 gives 500 both times and clears the flag; going from 5.00 to 5.01
    // gives 500 and 501 and sets it. This is done only for a tone that was unmodified, as
    // otherwise a tiny edit would wipe out the record of an earlier change.
    m_designer->SetModifiedFlag(std::lround(old * 100.0) != std::lround(v * 100.0) ? 1 : 0);
    // The enabling of the update button depends on the modified state, so it is worked out again
    // after the flag has been corrected.
    m_designer->UpdateControls();
  }
}

int PKWToneGradationDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  PKTone* tone = Tone();
  if (mapId == 0 && message == WM_COMMAND && tone) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kAspectEdit && code == EN_CHANGE) {
      OnRealChanged(m_aspect, tone->gradationAspect, 0.1, 1000.0);
      return 1;
    }
    if (id == kLengthEdit && code == EN_CHANGE) {
      OnRealChanged(m_length, tone->gradationLength, 0.1, 50.0);
      return 1;
    }
    // The graph is recognised by its window and not by an id constant, because its id was picked
    // at run time. Points are taken on the release code only; its other commands end here.
    if (m_graph.GetHandle() && reinterpret_cast<HWND>(lParam) == m_graph.GetHandle()) {
      if (code == PKWCurveGraph::kCodeReleased && !m_updating) TakeGraphPoints();
      return 1;
    }
    if ((id == kShapeCombo || id == kRepeatCombo) && code == CBN_SELCHANGE && !m_updating) {
      if (id == kShapeCombo)
        tone->gradationShape = Selection(m_shape.GetHandle()) == 1 ? PKTone::kGradationCircular
                                                                  : PKTone::kGradationLinear;
      else
        tone->gradationRepeat = Selection(m_repeat.GetHandle()) + 1;
      // Choosing circular or linear switches the aspect controls on or off, so the enabling is
      // renewed before the designer is told.
      UpdateEnables();
      Changed();
      return 1;
    }
  }
  if (mapId == 0 && message == KxWPopupSlider::kNotify) {
    // Both sliders send the same message, so the window in lParam decides which one is meant. A
    // notification from neither is still answered with 0.
    auto* slider = reinterpret_cast<HWND>(lParam) == m_aspectSlider.GetHandle()   ? &m_aspectSlider
                   : reinterpret_cast<HWND>(lParam) == m_lengthSlider.GetHandle() ? &m_lengthSlider
                                                                                 : nullptr;
    if (slider && HIWORD(wParam) == 1) ExchangeSliderValues(slider, 1);
    *result = 0;
    return 1;
  }
  if (mapId == 0 && pkReflectToToneControl(m_hWnd, message, wParam, lParam, result)) return 1;
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWToneMosaicDlg::BindControls() {
  RegisterControls({{&m_brightness, kBrightnessEdit}, {&m_brightnessButton, kBrightnessButton},
                    {&m_contrast, kContrastEdit}, {&m_contrastButton, kContrastButton},
                    {&m_transparent, kTransparent}});
}

int PKWToneMosaicDlg::OnInitDialog() {
  m_updating = 1;
  PKTone* tone = Tone();
  ::SendMessageA(m_transparent.GetHandle(), BM_SETCHECK, tone && tone->density == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  SetupInt(m_brightness, m_brightnessSlider, m_brightnessButton, -100, 100, 0, tone ? tone->brightness : 0, 20);
  SetupInt(m_contrast, m_contrastSlider, m_contrastButton, -100, 100, 0, tone ? tone->contrast : 0, 20);
  for (HWND w : {m_brightness.GetHandle(), m_brightnessButton.GetHandle(), m_contrast.GetHandle(),
                 m_contrastButton.GetHandle(), m_transparent.GetHandle()})
    Enable(w, !IsReadOnly());
  m_updating = 0;
  return 0;
}

int PKWToneMosaicDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  PKTone* tone = Tone();
  // While the page is being filled, commands skip this whole block and go on to the reflection and
  // the base class.
  if (mapId == 0 && message == WM_COMMAND && tone && !m_updating) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kTransparent) {
      // For a mosaic the density serves as a switch: 0 when the box is checked, 1 when it is not.
      // OnInitDialog checks the box only for 0, so any other density shows it unchecked.
      tone->density = ::SendMessageA(m_transparent.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
      Changed();
      return 1;
    }
    if ((id == kBrightnessEdit || id == kContrastEdit) && code == EN_CHANGE) {
      // The reference picks the field that belongs to the edit, so brightness and contrast share
      // one path with the same limits of -100 to 100.
      int32_t& field = id == kBrightnessEdit ? tone->brightness : tone->contrast;
      int v = 0;
      if (ReadInt(id == kBrightnessEdit ? m_brightness : m_contrast, -100, 100, &v) && v != field) {
        field = v;
        Changed();
      }
      return 1;
    }
  }
  if (mapId == 0 && pkReflectToToneControl(m_hWnd, message, wParam, lParam, result)) return 1;
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- The image page ------------------------------------------------------------------------------

void PKWToneImageDlg::BindControls() {
  RegisterControls({{&m_thumbnail, kThumbnail}, {&m_load, kLoadButton}, {&m_scale, kScaleEdit},
                    {&m_scaleButton, kScaleButton}, {&m_brightness, kBrightnessEdit},
                    {&m_brightnessButton, kBrightnessButton}, {&m_contrast, kContrastEdit},
                    {&m_contrastButton, kContrastButton}, {&m_optimize, kOptimize}});
}

int PKWToneImageDlg::OnInitDialog() {
  m_updating = 1;
  PKTone* tone = Tone();
  if (HBITMAP picture = LoadToneUIBitmap(kLoadPicture)) {
    m_load.SetBitmap(picture, 0, 0, 0, 0, 0xFF00FF);
    ::DeleteObject(picture);
  }
  SetupReal(m_scale, m_scaleSlider, m_scaleButton, 10.0, 2000.0, 100.0, tone ? tone->scale : 100.0, 1, 1, 100,
            "%.1f");
  SetupInt(m_brightness, m_brightnessSlider, m_brightnessButton, -100, 100, 0, tone ? tone->brightness : 0, 20);
  SetupInt(m_contrast, m_contrastSlider, m_contrastButton, -100, 100, 0, tone ? tone->contrast : 0, 20);
  ::SendMessageA(m_optimize.GetHandle(), BM_SETCHECK, tone && tone->optimizeOnImport ? BST_CHECKED : BST_UNCHECKED,
                 0);
  UpdateEnables();
  m_updating = 0;
  return 0;
}

void PKWToneImageDlg::ReadTone() {
  PKTone* tone = Tone();
  // The window is tested too, because the designer keeps a page object even when its window could
  // not be created.
  if (!tone || !m_hWnd) return;
  m_updating = 1;
  m_scale.SetReal(tone->scale, "%.1f");
  m_brightness.SetInt(tone->brightness);
  m_contrast.SetInt(tone->contrast);
  ::SendMessageA(m_optimize.GetHandle(), BM_SETCHECK, tone->optimizeOnImport ? BST_CHECKED : BST_UNCHECKED, 0);
  m_updating = 0;
  UpdateEnables();
  ::InvalidateRect(m_thumbnail.GetHandle(), nullptr, FALSE);
}

// An image tone counts as complete only once it holds pattern data. The point designer relies on
// this to block its action buttons and to report state 7 until a picture has been loaded.
int PKWToneImageDlg::IsComplete() {
  PKTone* tone = Tone();
  return tone && tone->HasPatternData() ? 1 : 0;
}

void PKWToneImageDlg::UpdateEnables() {
  if (!m_hWnd) return;
  const bool readOnly = IsReadOnly() != 0;
  // The parameters need a picture to act on, so they wait for one. The load button depends on
  // read-only alone, as it is the way to get a first picture.
  const bool pattern = !readOnly && IsComplete();
  Enable(m_load.GetHandle(), !readOnly);
  for (HWND w : {m_scale.GetHandle(), m_scaleButton.GetHandle(), m_brightness.GetHandle(),
                 m_brightnessButton.GetHandle(), m_contrast.GetHandle(), m_contrastButton.GetHandle(),
                 m_optimize.GetHandle()})
    Enable(w, pattern);
}

void PKWToneImageDlg::DrawThumbnail(const DRAWITEMSTRUCT* item) {
  RECT r = item->rcItem;
  PKTone* tone = Tone();
  // The thumbnail is requested only when there is pattern data; otherwise, or when none comes
  // back, the area is filled with the dialog's face colour.
  KxVOffscreen* thumbnail = tone && tone->HasPatternData() ? tone->GetThumbnailImage() : nullptr;
  if (thumbnail) {
    KxGdi gdi(item->hDC);
    PKBitmap::DrawOffscreen(gdi, r.left, r.top, r.right - r.left, r.bottom - r.top, thumbnail, 0, 0,
                            thumbnail->GetWidth(), thumbnail->GetHeight());
  } else {
    ::FillRect(item->hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  }
  ::DrawEdge(item->hDC, &r, BDR_SUNKENINNER, BF_TOPLEFT);
  ::DrawEdge(item->hDC, &r, BDR_SUNKENOUTER, BF_BOTTOMRIGHT);
}

void PKWToneImageDlg::OnLoad() {
  try {
    PKWFPIDialog dialog(PKWFPIDialog::kMaskImport, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER, m_hWnd,
                        nullptr);
    // Any result but 1 leaves the tone and the page untouched.
    if (dialog.DoModal() != 1) return;
    KxFilePath chosen;
    dialog.GetPathAt(chosen, 0);
    if (chosen.IsEmpty()) return;
    PKFPIModule* module = dialog.GetSelectedModule();
    // The reader holds the module pointer only for the length of this call. LoadImageFile runs it
    // before returning, while the dialog the module came from still exists.
    LoadImageFile(chosen, [module](const KxFilePath& path) -> KxVOffscreen* {
      return module ? module->Import(path, 0) : nullptr;
    });
  } catch (KxException& e) {
    e.doAlert(m_hWnd);
  } catch (const std::bad_alloc&) {
    KxException(8, KXALERT_FROM_CODE).doAlert(m_hWnd);
  } catch (...) {
    // An exception of another type carries no text to show, so the last error code is used, and
    // nothing is shown when it is 0. LoadImageFile resets that code at its start.
    if (const int last = qzGetLastError()) KxException(last, KXALERT_FROM_CODE).doAlert(m_hWnd);
  }
}

// Brings a picture file into the tone. A JPEG file is handed over directly; any other format is
// decoded by the reader, written to a temporary JPEG file and taken from there. A failure in this
// part ends quietly, and the controls are refreshed either way.
void PKWToneImageDlg::LoadImageFile(const KxFilePath& chosen, const Reader& read) {
  PKTone* tone = Tone();
  if (!tone) return;
  {
    KxWaitCursor wait;
    // Without the reset, a code left by earlier work could be reported by OnLoad as the failure of
    // this load.
    qzSetLastError(0);
    KxString name, extension;
    chosen.GetNameAndExtension(name, extension);
    // The extension alone decides, compared without regard to case; the content of the file is not
    // looked at here.
    const bool jpeg = extension.CompareNoCase("jpg") == 0 || extension.CompareNoCase("jpe") == 0 ||
                      extension.CompareNoCase("jpeg") == 0;
    KxFilePath temporary;
    try {
      KxFilePath source = chosen;
      if (!jpeg) {
        // The pointer releases the decoded image through DeleteOffscreen on every way out,
        // including an exception while the JPEG file is being written. Without a reader the image
        // is null and nothing is loaded.
        std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(read ? read(chosen) : nullptr,
                                                                      &KxVOffscreen::DeleteOffscreen);
        if (image) {
          // The private temporary folder of the program's user.
          char folder[1024] = "";
          // Emptied before the folder is asked for, so that when no temporary folder can be found
          // nothing is loaded, rather than the original file in a format that is not JPEG.
          source = KxFilePath();
          if (::GetTempPathA(sizeof folder, folder) != 0) {
            temporary.GetSequencialFilePath(folder, 2, "jpg", "qst");
            WriteOffscreenAsJpegFile(temporary, 0, image.get(), 100);
            source = temporary;
          }
        } else {
          source = KxFilePath();
        }
      }
      if (!source.IsEmpty()) {
        // The pattern goes in before the name. If taking the pattern throws, the tone keeps its
        // old pattern name; an empty source changes neither.
        tone->SetPatternFromFile(source);
        tone->patternName = name;
      }
    } catch (...) {
      // Nothing is said: the tone keeps what it took.
    }
    // Placed after the catch so the temporary file also goes when something threw. The tone must
    // have finished with the file by now. For a JPEG the path is still empty, so the user's own
    // file is never deleted.
    if (!temporary.IsEmpty() && temporary.IsExistence()) temporary.Delete();
  }
  UpdateEnables();
  // The block above has ended, and the wait cursor with it, before the designer reacts. The
  // buttons are refreshed because a first picture can make the tone complete.
  if (m_designer) {
    m_designer->UpdateControls();
    m_designer->ToneChanged();
  }
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int PKWToneImageDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0 && message == WM_DRAWITEM) {
    auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Only the thumbnail is drawn here. Draw requests of the other controls go on to the
    // reflection below, where flat buttons get theirs.
    if (item && static_cast<int>(item->CtlID) == kThumbnail) {
      DrawThumbnail(item);
      *result = 1;
      return 1;
    }
  }
  PKTone* tone = Tone();
  if (mapId == 0 && message == WM_COMMAND && tone && !m_updating) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kLoadButton && code == BN_CLICKED) {
      OnLoad();
      return 1;
    }
    if (id == kOptimize) {
      tone->optimizeOnImport = ::SendMessageA(m_optimize.GetHandle(), BM_GETCHECK, 0, 0) > 0 ? 1 : 0;
      return 1;
    }
    if (id == kScaleEdit && code == EN_CHANGE) {
      double v = 0;
      if (ReadReal(m_scale, 10.0, 2000.0, &v) && v != tone->scale) {
        tone->scale = v;
        Changed();
      }
      return 1;
    }
    if ((id == kBrightnessEdit || id == kContrastEdit) && code == EN_CHANGE) {
      int32_t& field = id == kBrightnessEdit ? tone->brightness : tone->contrast;
      int v = 0;
      if (ReadInt(id == kBrightnessEdit ? m_brightness : m_contrast, -100, 100, &v) && v != field) {
        field = v;
        Changed();
      }
      return 1;
    }
  }
  if (mapId == 0 && pkReflectToToneControl(m_hWnd, message, wParam, lParam, result)) return 1;
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- The point designer ------------------------------------------------------------------------

constexpr double PKWPointToneDesigner::kLineCounts[10];

// Inside a constructor the call reaches this class's own Reset, even for an object of a class
// derived from it.
PKWPointToneDesigner::PKWPointToneDesigner() { Reset(); }

// The pages may already be gone, since WM_DESTROY removes them as well. DestroyPages sets its
// pointers to null, so a second run does nothing.
PKWPointToneDesigner::~PKWPointToneDesigner() { DestroyPages(); }

const PkDialogTemplate* PKWPointToneDesigner::GetTemplate() { return LoadToneUITemplate(348); }

void PKWPointToneDesigner::Reset() {
  PKWToneDesigner::Reset();
  m_currentPage = nullptr;
}

void PKWPointToneDesigner::BindControls() {
  RegisterControls({{&m_lines, kLinesEdit}, {&m_linesMenu, kLinesMenuButton}, {&m_angle, kAngleEdit},
                    {&m_angleButton, kAngleButton}, {&m_angleFollows, kAngleFollows}, {&m_color, kColorCombo},
                    {&m_shape, kShapeCombo}, {&m_noiseSize, kNoiseSizeEdit}, {&m_noiseSizeButton, kNoiseSizeButton},
                    {&m_noiseStretch, kNoiseStretchEdit}, {&m_noiseStretchButton, kNoiseStretchButton},
                    {&m_rotation, kRotationEdit}, {&m_rotationButton, kRotationButton}, {&m_display, kDisplayCombo},
                    {&m_kind, kKindCombo}, {&m_kindGroup, kKindGroup}, {&m_changeName, kChangeName}});
  PKWToneDesigner::BindControls();
}

// An id outside the four listed gives the line count edit. OnEditChanged handles the line count
// before it gets here and passes only ids from its table.
KxWEdit& PKWPointToneDesigner::Edit(int id) {
  switch (id) {
    case kAngleEdit: return m_angle;
    case kNoiseSizeEdit: return m_noiseSize;
    case kNoiseStretchEdit: return m_noiseStretch;
    case kRotationEdit: return m_rotation;
    default: return m_lines;
  }
}

int PKWPointToneDesigner::OnInitDialog() {
  PKWToneDesigner::OnInitDialog();
  m_updating = 1;
  PKTone* tone = m_tone;
  PKTone defaults;
  // Without a tone the controls show the values of a default one, which spares the setup below a
  // null test for each field.
  const PKTone& t = tone ? *tone : defaults;
  // The line-count button opens its menu, not a slider.
  m_linesMenu.ModifyStyle(0, KxWFlatButton::kArrowFace, 0);
  m_lines.SetRealFormat(1, 85.0, 5.0, 60.0, 1, "%.1f");
  m_lines.SetReal(t.linesPerInch, "%.1f");
  SetupInt(m_angle, m_angleSlider, m_angleButton, 0, 359, 0, t.angle, 45);
  SetupInt(m_noiseSize, m_noiseSizeSlider, m_noiseSizeButton, 10, 1000, 100, t.noiseSize, 25);
  SetupInt(m_noiseStretch, m_noiseStretchSlider, m_noiseStretchButton, 0, 1000, 0, t.noiseStretch, 25);
  SetupInt(m_rotation, m_rotationSlider, m_rotationButton, 0, 359, 0, t.rotation, 45);
  ::SendMessageA(m_angleFollows.GetHandle(), BM_SETCHECK, t.angleFollowsPage ? BST_CHECKED : BST_UNCHECKED, 0);
  FillCombo(m_color.GetHandle(), 11010, 11011, t.color != 0 ? 1 : 0);
  // Shapes 1 to 7 match entries 0 to 6, so shape 4 selects entry 3; a shape outside that range
  // falls back to the first entry. OnComboChanged adds the 1 again.
  FillCombo(m_shape.GetHandle(), 11000, 11006, t.dotShape >= 2 && t.dotShape <= 7 ? t.dotShape - 1 : 0);
  FillCombo(m_display.GetHandle(), 11060, 11062, t.displayMode >= 2 && t.displayMode <= 3 ? t.displayMode - 1 : 0);
  ::SendMessageA(m_changeName.GetHandle(), BM_SETCHECK, ChangeNameChoice() ? BST_CHECKED : BST_UNCHECKED, 0);
  // Has to follow the filling of the shape box, because it reads the selected shape to decide
  // which fields are enabled.
  UpdateParameterControls();
  const int kind = t.kind;
  // The three kinds are consecutive and start at 1, which is why kind - 1 is the list index and
  // OnComboChanged stores index + 1.
  if (kind >= PKTone::kDotScreen && kind <= PKTone::kImagePattern) {
    FillCombo(m_kind.GetHandle(), 11020, 11022, kind - 1);
    CreatePages(0);
  } else if (kind == PKTone::kMosaic) {
    FillCombo(m_kind.GetHandle(), 11026, 11026, 0);
    // A mosaic cannot be turned into another kind. The disabled box is also a signal: ShowKindPage
    // and UpdateControls test it and stop early.
    Enable(m_kind.GetHandle(), false);
    CreatePages(1);
    if (PKWToneChildDlg* mosaic = m_pages[kPageMosaic]) {
      ::ShowWindow(mosaic->GetHandle(), SW_SHOW);
      m_currentPage = mosaic;
    }
  } else if (kind == PKTone::kGrey) {
    FillCombo(m_kind.GetHandle(), 11025, 11025, 0);
    Enable(m_kind.GetHandle(), false);
  } else {
    // An unknown kind is shown as the first entry, but the tone itself is not altered until the
    // user chooses something.
    FillCombo(m_kind.GetHandle(), 11020, 11022, 0);
    CreatePages(0);
  }
  m_updating = 0;
  // A read-only designer (its kind box disabled) shows the kind's page too.
  if (kind != PKTone::kMosaic && kind != PKTone::kGrey) ShowKindPage(Selection(m_kind.GetHandle()));
  // Called here as well because ShowKindPage returns before its own update when the kind box is
  // disabled, and is not called at all for mosaic and grey tones.
  UpdateControls();
  return 0;
}

void PKWPointToneDesigner::CreatePages(int mosaic) {
  // The kind area: the group box inside its frame, below the kind combo box.
  RECT group{}, combo{};
  ::GetWindowRect(m_kindGroup.GetHandle(), &group);
  ::GetWindowRect(m_kind.GetHandle(), &combo);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&group), 2);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&combo), 2);
  // The pages get the group box inset by 2 pixels, starting 2 pixels below the combo box, all in
  // the designer's client coordinates.
  RECT area{group.left + 2, combo.bottom + 2, group.right - 2, group.bottom - 2};
  if (mosaic) {
    m_pages[kPageMosaic] = new PKWToneMosaicDlg(this);
  } else {
    m_pages[kPageNormal] = new PKWToneNormalDlg(this);
    m_pages[kPageGradation] = new PKWToneGradationDlg(this);
    m_pages[kPageImage] = new PKWToneImageDlg(this);
  }
  for (PKWToneChildDlg* page : m_pages) {
    if (!page) continue;
    // A page whose window fails to open stays in the array without a handle, so later code has to
    // test the handle and not just the pointer.
    if (!page->Create(m_hWnd, 0)) continue;
    ::SetWindowPos(page->GetHandle(), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(page->GetHandle(), SW_HIDE);
  }
}

void PKWPointToneDesigner::DestroyPages() {
  // This pointer only refers to one of the pages deleted below, so it is cleared first and cannot
  // be left dangling.
  m_currentPage = nullptr;
  for (PKWToneChildDlg*& page : m_pages) {
    if (!page) continue;
    // The window goes before its object, because messages sent during destruction still reach the
    // object. It may have been destroyed already, hence the IsWindow test.
    if (page->GetHandle() && ::IsWindow(page->GetHandle())) ::DestroyWindow(page->GetHandle());
    delete page;
    page = nullptr;
  }
}

void PKWPointToneDesigner::ShowKindPage(int index) {
  const bool enabled = ::IsWindowEnabled(m_kind.GetHandle()) != 0;
  for (int i = 0; i < 3; ++i)
    if (m_pages[i] && m_pages[i]->GetHandle()) ::ShowWindow(m_pages[i]->GetHandle(), i == index ? SW_SHOW : SW_HIDE);
  // With the kind box disabled, the visible page is switched but the current page and the buttons
  // stay as they are.
  if (!enabled) return;
  m_currentPage = index >= 0 && index < 3 ? m_pages[index] : nullptr;
  // The tone may have changed since the page was last in front, so its controls are read anew
  // before the user sees them.
  if (m_currentPage) m_currentPage->ReadTone();
  UpdateControls();
}

int PKWPointToneDesigner::PageComplete(int index) {
  // Index 0 has two meanings: in a mosaic's one-entry box it stands for the mosaic page, otherwise
  // for the normal page. The tone's kind tells them apart.
  PKWToneChildDlg* page = index == 0 ? (m_tone && m_tone->kind == PKTone::kMosaic ? m_pages[kPageMosaic]
                                                                                   : m_pages[kPageNormal])
                          : index == 1 ? m_pages[kPageGradation]
                          : index == 2 ? m_pages[kPageImage]
                                       : nullptr;
  // An index without a page, such as -1 for no selection, does not block anything. An index whose
  // page was never created counts as incomplete.
  if (index < 0 || index > 2) return 1;
  return page ? page->IsComplete() : 0;
}

int PKWPointToneDesigner::GetApplyState() {
  // A tone without a current page, such as a grey one, has nothing to complete and can be applied.
  return !m_currentPage || m_currentPage->IsComplete() ? 6 : 7;
}

void PKWPointToneDesigner::UpdateParameterControls() {
  const HWND all[] = {m_lines.GetHandle(), m_linesMenu.GetHandle(), m_angle.GetHandle(), m_angleButton.GetHandle(),
                      m_noiseSize.GetHandle(), m_noiseSizeButton.GetHandle(), m_noiseStretch.GetHandle(),
                      m_noiseStretchButton.GetHandle(), m_rotation.GetHandle(), m_rotationButton.GetHandle(),
                      m_color.GetHandle(), m_shape.GetHandle(), m_display.GetHandle(), m_kind.GetHandle(),
                      m_angleFollows.GetHandle(), m_changeName.GetHandle(), ::GetDlgItem(m_hWnd, IDOK)};
  if (m_readOnly) {
    for (HWND w : all) Enable(w, false);
    return;
  }
  // List index plus 1 is the shape number. Noise uses size and stretch in place of a line count,
  // so the two groups are enabled in turn.
  const bool noise = Selection(m_shape.GetHandle()) + 1 == PKTone::kNoise;
  Enable(m_noiseSize.GetHandle(), noise);
  Enable(m_noiseSizeButton.GetHandle(), noise);
  Enable(m_noiseStretch.GetHandle(), noise);
  Enable(m_noiseStretchButton.GetHandle(), noise);
  Enable(m_lines.GetHandle(), !noise);
  Enable(m_linesMenu.GetHandle(), !noise);
  // A new tone has the name box checked and locked, a mosaic has it unchecked and locked. OnClose
  // reads the check mark even when the box is disabled, so setting it here decides whether the
  // name is rebuilt.
  if (m_newTone) {
    Enable(m_changeName.GetHandle(), false);
    ::SendMessageA(m_changeName.GetHandle(), BM_SETCHECK, BST_CHECKED, 0);
  } else if (m_tone && m_tone->kind == PKTone::kMosaic) {
    Enable(m_changeName.GetHandle(), false);
    ::SendMessageA(m_changeName.GetHandle(), BM_SETCHECK, BST_UNCHECKED, 0);
  } else {
    Enable(m_changeName.GetHandle(), true);
  }
  const bool grey = m_tone && m_tone->kind == PKTone::kGrey;
  Enable(m_rotation.GetHandle(), !grey);
  Enable(m_rotationButton.GetHandle(), !grey);
}

void PKWPointToneDesigner::UpdateControls() {
  // The base class goes first; the enabling below then replaces its settings for the buttons both
  // of them handle.
  PKWToneDesigner::UpdateControls();
  if (!m_hWnd) return;
  PKPageDocument* page = GetActivePageDocument();
  const bool onPage = ::SendMessageA(m_showOnPageBox.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  const int index = Selection(m_kind.GetHandle());
  if (m_tone && m_tone->kind == PKTone::kGrey) {
    Enable(m_modeButtons[1].GetHandle(), false);
    Enable(m_modeButtons[2].GetHandle(), false);
    // Moving and rotating are disabled for a grey tone, so the pointer also returns to the hand;
    // otherwise a mode whose button is disabled could remain active.
    SetPointerMode(kModeHand);
  } else if (PageComplete(index) && page) {
    Enable(m_modeButtons[1].GetHandle(), onPage || m_layer);
    Enable(m_modeButtons[2].GetHandle(), onPage || m_layer);
  }
  // For read-only, mosaic and grey tones the action buttons stay as the base class set them.
  if (m_readOnly || !::IsWindowEnabled(m_kind.GetHandle())) return;
  const bool complete = m_tone && PageComplete(index);
  Enable(m_pasteButton.GetHandle(), complete && page && !m_layer);
  Enable(m_showOnPageBox.GetHandle(), complete && page && !m_layer);
  // Updating is for an existing tone that was changed, creating for a new one, so the two buttons
  // are never enabled together. Neither is offered while a layer's tone is being edited.
  Enable(m_updateButton.GetHandle(), complete && IsModified() && !m_layer && !m_newTone);
  Enable(m_createButton.GetHandle(), complete && m_newTone && !m_layer);
  for (auto& b : m_modeButtons) Enable(b.GetHandle(), complete && page && (onPage || m_layer));
}

void PKWPointToneDesigner::RefreshDisplayAngle() {
  m_updating = 1;
  if (PKTone* tone = pkToneOfLayer(m_layer)) m_rotation.SetInt(tone->rotation);
  // Read after the edited layer, so when both layers exist the preview layer's rotation is the one
  // left in the field. The flag around both keeps the displayed value from being written into the
  // tone.
  if (PKTone* tone = pkToneOfLayer(m_pagePreview)) m_rotation.SetInt(tone->rotation);
  m_updating = 0;
}

int PKWPointToneDesigner::OnClose(int result) {
  // A repeated close returns here, before the tone or its name can be touched again.
  if (++m_nCloseCount > 1) return 1;
  if (result == 1 && m_tone) {
    // Pattern data belongs to image and mosaic tones only. It is dropped on applying and not when
    // the kind changes, so a loaded picture survives switching to another kind and back while the
    // designer is open.
    if (m_tone->kind != PKTone::kImagePattern && m_tone->kind != PKTone::kMosaic) m_tone->ClearPattern();
    // Only a choice the user was free to make is remembered. A check mark forced by a new tone or
    // a mosaic must not change the shared setting for later designers.
    if (::IsWindowEnabled(m_changeName.GetHandle()))
      ChangeNameChoice() = ::SendMessageA(m_changeName.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (::SendMessageA(m_changeName.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED) {
      m_tone->BuildDescription();
      if (m_layer) m_layer->SetName(m_tone->description.GetStr());
    }
  }
  // Comes last, so the base class applies the tone with its pattern already cleared and its name
  // already rebuilt.
  return PKWToneDesigner::OnClose(result);
}

int PKWPointToneDesigner::LineCountItem(double lines) {
  // The comparison is exact, so a line count typed between two presets gives 0 and no menu entry
  // is marked. Items count from 1 because 0 means none.
  for (int i = 0; i < 10; ++i)
    if (kLineCounts[i] == lines) return i + 1;
  return 0;
}

void PKWPointToneDesigner::ChooseLineCount(int item) {
  // Dismissing the menu yields 0, which ends here without a change.
  if (item < 1 || item > 10) return;
  char text[32];
  // The tone is not written here. The new text triggers EN_CHANGE, and OnEditChanged checks and
  // stores the value as if it had been typed.
  std::snprintf(text, sizeof text, "%.1f", kLineCounts[item - 1]);
  ::SetWindowTextA(m_lines.GetHandle(), text);
  ::InvalidateRect(m_linesMenu.GetHandle(), nullptr, FALSE);
}

void PKWPointToneDesigner::OnComboChanged(int id) {
  if (!m_tone || m_updating) return;
  const int index = Selection(::GetDlgItem(m_hWnd, id));
  switch (id) {
    case kKindCombo:
      // Stored before ShowKindPage runs, because that call updates the buttons, which look at the
      // tone's kind to judge whether it is complete.
      m_tone->kind = index >= 0 && index <= 2 ? index + 1 : 0;
      ShowKindPage(index);
      break;
    case kShapeCombo: m_tone->dotShape = index + 1; break;
    case kColorCombo: m_tone->color = index == 1 ? 0xFFFFFFu : 0u; break;
    case kDisplayCombo: m_tone->displayMode = index >= 0 && index <= 2 ? index + 1 : 0; break;
    default: return;
  }
  // A new shape may switch between the noise fields and the line count, so the enabling is renewed
  // before the designer reacts.
  UpdateParameterControls();
  ToneChanged();
}

void PKWPointToneDesigner::OnEditChanged(int id) {
  if (!m_tone || m_updating) return;
  if (id == kLinesEdit) {
    double v = 0;
    if (ReadReal(m_lines, 5.0, 85.0, &v) && v != m_tone->linesPerInch) {
      m_tone->linesPerInch = v;
      ToneChanged();
    }
    return;
  }
  // Joins each edit's id to its limits and its tone field. The limits repeat those given to
  // SetupInt in OnInitDialog and have to stay equal to them.
  struct Field {
    int id, minimum, maximum;
    int32_t* value;
  } fields[] = {{kAngleEdit, 0, 359, &m_tone->angle},
                {kNoiseSizeEdit, 10, 1000, &m_tone->noiseSize},
                {kNoiseStretchEdit, 0, 1000, &m_tone->noiseStretch},
                {kRotationEdit, 0, 359, &m_tone->rotation}};
  for (const Field& f : fields) {
    if (f.id != id) continue;
    int v = 0;
    if (ReadInt(Edit(id), f.minimum, f.maximum, &v) && v != *f.value) {
      *f.value = v;
      ToneChanged();
    }
  }
}

int PKWPointToneDesigner::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
      case kKindCombo:
      case kShapeCombo:
      case kColorCombo:
      case kDisplayCombo:
        if (code == CBN_SELCHANGE) OnComboChanged(id);
        return 1;
      case kLinesEdit:
      case kAngleEdit:
      case kNoiseSizeEdit:
      case kNoiseStretchEdit:
      case kRotationEdit:
        if (code == EN_CHANGE) OnEditChanged(id);
        return 1;
      case kAngleFollows:
        // The flag test keeps a notification that arrives while controls are being filled from
        // changing the tone.
        if (m_tone && !m_updating) {
          m_tone->angleFollowsPage = ::SendMessageA(m_angleFollows.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
          ToneChanged();
        }
        return 1;
      case kLinesMenuButton: {
        HMENU menu = ::CreatePopupMenu();
        KxString format;
        LoadToneUIString(format, 11070);
        const int current = m_tone ? LineCountItem(m_tone->linesPerInch) : 0;
        for (int i = 0; i < 10; ++i) {
          char text[64];
          // The loaded string is used as the print format and receives one double, so it must
          // contain exactly one floating-point conversion. Text longer than 63 characters is cut.
          std::snprintf(text, sizeof text, format.GetStr() ? format.GetStr() : "%4.1f", kLineCounts[i]);
          ::AppendMenuA(menu, MF_STRING | (current == i + 1 ? MF_CHECKED : 0), i + 1, text);
        }
        RECT button{};
        ::GetWindowRect(m_linesMenu.GetHandle(), &button);
        // TPM_RETURNCMD returns the chosen item and sends no WM_COMMAND, so the item numbers 1 to
        // 10 cannot be mistaken for control ids in this switch.
        const int chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, button.left,
                                            button.bottom, 0, m_hWnd, nullptr);
        ::DestroyMenu(menu);
        ChooseLineCount(chosen);
        return 1;
      }
      default: break;
    }
  }
  if (mapId == 0 && message == WM_DESTROY) {
    // The pages go while the designer's window still exists; the message then continues to the
    // base class for its own cleanup.
    DestroyPages();
  }
  return PKWToneDesigner::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- The pattern designer ----------------------------------------------------------------------

PKWPatternToneDesigner::PKWPatternToneDesigner() { m_keepName = 1; }

const PkDialogTemplate* PKWPatternToneDesigner::GetTemplate() { return LoadToneUITemplate(531); }

void PKWPatternToneDesigner::BindControls() {
  RegisterControls({{&m_rotation, kRotationEdit}, {&m_rotationButton, kRotationButton}, {&m_scale, kScaleFieldEdit},
                    {&m_scaleButton, kScaleFieldButton}});
  PKWToneDesigner::BindControls();
}

int PKWPatternToneDesigner::OnInitDialog() {
  PKWToneDesigner::OnInitDialog();
  m_updating = 1;
  PKTone defaults;
  // As in the point designer, a default tone supplies the values when there is none to edit.
  const PKTone& t = m_tone ? *m_tone : defaults;
  SetupInt(m_rotation, m_rotationSlider, m_rotationButton, 0, 359, 0, t.rotation, 45);
  SetupReal(m_scale, m_scaleSlider, m_scaleButton, 10.0, 2000.0, 100.0, t.scale, 1, 1, 100, "%.1f");
  for (HWND w : {m_rotation.GetHandle(), m_rotationButton.GetHandle(), m_scale.GetHandle(), m_scaleButton.GetHandle(),
                 ::GetDlgItem(m_hWnd, IDOK)})
    Enable(w, !m_readOnly);
  m_updating = 0;
  // Needed after the flag is lowered, since the enabling of the base class's buttons depends on
  // the tone now shown.
  UpdateControls();
  return 0;
}

int PKWPatternToneDesigner::OnClose(int result) {
  if (++m_nCloseCount > 1) return 1;
  return PKWToneDesigner::OnClose(result);
}

// Only the edited layer is consulted here; unlike the point designer, the rotation of the preview
// layer is not shown.
void PKWPatternToneDesigner::RefreshDisplayAngle() {
  m_updating = 1;
  if (PKTone* tone = pkToneOfLayer(m_layer)) m_rotation.SetInt(tone->rotation);
  m_updating = 0;
}

int PKWPatternToneDesigner::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT* result, DWORD mapId) {
  // Only edit changes with a tone present are examined. Button clicks and other commands go to the
  // base class.
  if (mapId == 0 && message == WM_COMMAND && m_tone && HIWORD(wParam) == EN_CHANGE) {
    const int id = LOWORD(wParam);
    if (id == kRotationEdit) {
      int v = 0;
      if (!m_updating && ReadInt(m_rotation, 0, 359, &v) && v != m_tone->rotation) {
        m_tone->rotation = v;
        ToneChanged();
      }
      return 1;
    }
    if (id == kScaleFieldEdit) {
      double v = 0;
      if (!m_updating && ReadReal(m_scale, 10.0, 2000.0, &v) && v != m_tone->scale) {
        m_tone->scale = v;
        ToneChanged();
      }
      return 1;
    }
  }
  return PKWToneDesigner::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

PKWToneDesigner* pkMakeToneDesigner(const PKTone* tone) {
  // Both template kinds get the pattern designer. Every other kind, and a null tone, gets the
  // point designer, which copes with a missing tone by showing defaults. The object comes from new
  // and nothing here keeps it, so it is in the caller's hands.
  if (tone && (tone->kind == PKTone::kVectorTemplate || tone->kind == PKTone::kImageTemplate))
    return new PKWPatternToneDesigner;
  return new PKWPointToneDesigner;
}

}  // namespace PKTOOL
