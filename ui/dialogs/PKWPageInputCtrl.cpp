/*
 * Keeps a page's geometry in m_pageInfo in step with the fields, sliders and preset boxes of a
 * child panel. A change enters through ProcessWindowMessage and OnCommand; its handler stores the
 * value in m_pageInfo, refreshes what depends on it and then tells the parent. Resolution, unit
 * and the single or spread choice stay in their controls until Validate puts them into the page.
 * The m_showing counter is raised around the panel's own writes so that they are not taken for
 * user input. m_pageInfo and m_wMode have to be set before the panel is created, because the
 * template and the initial contents depend on them.
 */
#include "PKWPageInputCtrl.h"

#include <cstdio>
#include <cstdlib>

#include "KxAlert.h"
#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

// Both id tables follow the order of Field, not ascending ids: the offset is edit 1164 with button
// 1166, and the bleed after it is edit 1162 with button 1163.
const int PKWPageInputCtrl::kEditIds[kFieldCount] = {1151, 1152, 1153, 1155, 1158, 1160, 1164, 1162};
const int PKWPageInputCtrl::kButtonIds[kFieldCount] = {1148, 1149, 1154, 1156, 1159, 1161, 1166, 1163};
// Each row is width, then height, in portrait. The row number is also the entry number in the
// preset boxes and the index into kPresetPaperType, so the two tables and the names in FillPresets
// must change together: entry 4 is 210 by 297, A4.
const double PKWPageInputCtrl::kPresetMm[8][2] = {{257, 364}, {182, 257}, {128, 182}, {297, 420},
                                                  {210, 297}, {148, 210}, {105, 148}, {100, 148}};
const int PKWPageInputCtrl::kPresetPaperType[8] = {PKPageInfo::kPaperB4, PKPageInfo::kPaperB5, PKPageInfo::kPaperB6,
                                                   PKPageInfo::kPaperA3, PKPageInfo::kPaperA4, PKPageInfo::kPaperA5,
                                                   PKPageInfo::kPaperA6, PKPageInfo::kPaperPostcard};

namespace {

// OnInitDialog walks this table with a literal count of 5, so a new preset needs that loop changed
// too.
constexpr int kResolutionPresets[] = {300, 350, 600, 720, 1200};
// Entries of the unit box and the length units they stand for.
constexpr const char* kUnitNames[] = {"cm", "mm", "inch", "pixel"};
// OnInitDialog spells out the reverse mapping by hand when it selects the initial entry;
// reordering the units means changing both places.
constexpr int kUnitOfEntry[] = {KxLength::kUnitCentimeter, KxLength::kUnitMillimeter, KxLength::kUnitInch,
                                KxLength::kUnitPixel};
constexpr int kGroupLabelIds[] = {1527, 1528, 1529, 1530, 1531, 1532, 1533, 1534, 1535, 1537, 1137,
                                  1138, 1134, 1526, 1523};

KxLength Mm(double value) { return KxLength(value, KxLength::kUnitMillimeter); }

// A length in millimetres, a pixel length taken at the given resolution; no
// rounding to whole pixels, so a size exactly 1 mm off a preset stays off it.
double InMm(const KxLength& length, double resolution) {
  return KxLength(length.GetData(), length.GetUnit(), resolution).GetAs(KxLength::kUnitMillimeter);
}

// Strictly within the tolerance, in millimetres.
bool NearlyEqual(double presetMm, const KxLength& length, double resolution, double toleranceMm) {
  // Both bounds are exclusive: with a preset of 210 and a tolerance of 1, 209.5 and 210.9 match
  // while 209 and 211 do not.
  const double mm = InMm(length, resolution);
  return mm > presetMm - toleranceMm && mm < presetMm + toleranceMm;
}

// Limits of the eight fields in millimetres: maximum, minimum (also the
// fallback) and the slider's page step.
struct FieldRange {
  double maximum, minimum;
  int sliderStep;
};
// The rows follow the order of Field. Only the offset may be negative, since it shifts the frame
// to either side of the centre.
constexpr FieldRange kRanges[PKWPageInputCtrl::kFieldCount] = {
    {420, 30, 100}, {420, 30, 100}, {420, 1, 100}, {420, 1, 100},
    {420, 1, 100},  {420, 1, 100},  {100, -100, 10}, {100, 0, 10},
};

}  // namespace

PKWPageInputCtrl::PKWPageInputCtrl() = default;

PKWPageInputCtrl::~PKWPageInputCtrl() = default;

UINT PKWPageInputCtrl::GetTemplateId() {
  // The mode is consulted when the template is fetched, so changing kStructure after creation does
  // not bring the radio buttons in.
  return (m_wMode & kStructure) ? kTemplateWithStructure : kTemplateWithoutStructure;
}

const PkDialogTemplate* PKWPageInputCtrl::GetTemplate() { return LoadDialogsTemplate(GetTemplateId()); }

void PKWPageInputCtrl::BindControls() {
  // The extended combo box keeps its edit control as a separate child window, which has to be
  // asked for once the box is bound. Subclassing it gives the resolution text number formatting
  // and the dpi unit.
  RegisterControl(&m_resolutionBox, kResolutionBox);
  if (HWND edit = (HWND)::SendMessageA(m_resolutionBox.GetHandle(), CBEM_GETEDITCONTROL, 0, 0))
    m_resolutionEdit.SubclassWindow(edit);
  RegisterControls({{&m_unitBox, kUnitBox}, {&m_paperBox, kPaperBox}, {&m_finishBox, kFinishBox},
                    {&m_frameBox, kFrameBox}});
  for (int f = 0; f < kFieldCount; ++f) {
    RegisterControl(&m_lengths[f].edit, kEditIds[f]);
    RegisterControl(&m_lengths[f].button, kButtonIds[f]);
  }
}

int PKWPageInputCtrl::OnInitDialog() {
  // The counter stays raised until all fields are filled. Otherwise the change message of an early
  // field would run its handler while later fields are still empty.
  ++m_showing;
  // 1. With the structure choice the panel edits one page of a spread.
  if (m_wMode & kStructure) {
    // Structure 0 is a spread. Once the page has been reduced to one side below, only the radio
    // button remembers that choice, and Validate reads it from there. This has to come before the
    // fields are filled, or they would show the double width.
    const int spread = m_pageInfo.GetStructure() == 0;
    ::CheckRadioButton(m_hWnd, kSingleRadio, kSpreadRadio, spread ? kSpreadRadio : kSingleRadio);
    if (spread) m_pageInfo.SetSpread(1, 1);
  }
  // 2. Everything keeps its offset from the centre of the panel.
  m_resize.Attach(m_hWnd);
  const int boxes[] = {kResolutionBox, kUnitBox, kPaperBox, kFinishBox, kFrameBox, kDimensionCheck, kSingleRadio,
                       kSpreadRadio};
  for (int id : boxes) m_resize.Add(::GetDlgItem(m_hWnd, id), PKWControlResize::kKeepCentred);
  for (int f = 0; f < kFieldCount; ++f) {
    m_resize.Add(::GetDlgItem(m_hWnd, kEditIds[f]), PKWControlResize::kKeepCentred);
    m_resize.Add(::GetDlgItem(m_hWnd, kButtonIds[f]), PKWControlResize::kKeepCentred);
  }
  for (int id : kGroupLabelIds) m_resize.Add(::GetDlgItem(m_hWnd, id), PKWControlResize::kKeepCentred);

  // 3. Base resolution.
  const double resolution = m_pageInfo.GetBaseResolution();
  int selected = 0;
  for (int i = 0; i < 5; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%d dpi", kResolutionPresets[i]);
    ::SendMessageA(m_resolutionBox.GetHandle(), CB_ADDSTRING, 0, (LPARAM)text);
    if (kResolutionPresets[i] == resolution) selected = i;
  }
  // A resolution that is not a preset selects entry 0, which puts 300 dpi into the edit. The real
  // value must therefore be written afterwards: for 400, the list stands at 300 but the text reads
  // 400.
  m_resolutionBox.SetCurSel(selected);
  m_resolutionEdit.SetRealFormat(0.0, 1200.0, 72.0, 600.0, 0, nullptr);
  m_resolutionEdit.SetUnitText("dpi");
  m_resolutionEdit.SetInt(static_cast<int>(resolution));

  // 4. Unit.
  for (const char* name : kUnitNames) ::SendMessageA(m_unitBox.GetHandle(), CB_ADDSTRING, 0, (LPARAM)name);
  const int unit = m_pageInfo.GetUnit();
  // A unit without an entry of its own falls back to entry 0, centimetres, the same fallback as in
  // SelectedUnit.
  m_unitBox.SetCurSel(unit == KxLength::kUnitPixel ? 3 : unit == KxLength::kUnitMillimeter ? 1
                      : unit == KxLength::kUnitInch ? 2 : 0);

  // 5. Length fields, with the check box and the preset boxes between them.
  const int shownUnit = SelectedUnit();
  // The resolution text must already be in place here, because the matching of the preset boxes
  // reads it through TypedResolution.
  for (int f = 0; f < kFieldCount; ++f) {
    LengthField& field = m_lengths[f];
    const FieldRange& r = kRanges[f];
    // The range and display unit are set before ShowField writes the first value into the field.
    field.edit.SetRange(shownUnit, Mm(r.maximum), Mm(r.minimum), Mm(r.minimum), &field.slider, resolution, 0);
    field.edit.SetSliderPageStep(r.sliderStep);
    ShowField(static_cast<Field>(f));
    field.button.SetPopup(&field.slider);
    if (f == kPaperH) {
      ::CheckDlgButton(m_hWnd, kDimensionCheck, m_pageInfo.GetFinishDimensions() ? BST_CHECKED : BST_UNCHECKED);
      FillPresets(m_paperBox);
      MatchPaper();
    } else if (f == kFinishH) {
      FillPresets(m_finishBox);
      MatchFinish();
    } else if (f == kFrameH) {
      FillPresets(m_frameBox);
      MatchFrame();
    }
  }
  --m_showing;
  // 6.
  UpdateControlStates();
  return 1;
}

// Two switches decide what is enabled: the mode flag kSizeEditable for the paper, the check box
// for the inner sizes. Read-only mode leaves the edits of an enabled group enabled but locked,
// while their slider buttons and preset boxes are disabled. The check box must hold its final
// state before this is called.
void PKWPageInputCtrl::UpdateControlStates() {
  const bool sizeEditable = (m_wMode & kSizeEditable) != 0;
  const bool readOnly = (m_wMode & kReadOnly) != 0;
  const bool inner = ::IsDlgButtonChecked(m_hWnd, kDimensionCheck) == BST_CHECKED;
  ::EnableWindow(m_resolutionBox.GetHandle(), sizeEditable);
  for (int f = 0; f < kFieldCount; ++f) {
    const bool paper = f == kPaperW || f == kPaperH;
    const bool enabled = paper ? sizeEditable : inner;
    HWND edit = m_lengths[f].edit.GetHandle();
    ::EnableWindow(edit, enabled);
    ::SendMessageA(edit, EM_SETREADONLY, paper ? (!sizeEditable || readOnly) : readOnly, 0);
    ::EnableWindow(m_lengths[f].button.GetHandle(), enabled && !readOnly);
  }
  ::EnableWindow(m_paperBox.GetHandle(), sizeEditable && !readOnly);
  ::EnableWindow(m_finishBox.GetHandle(), inner && !readOnly);
  ::EnableWindow(m_frameBox.GetHandle(), inner && !readOnly);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDimensionCheck), !readOnly);
  // In other modes the radio buttons are not touched and keep the state given by the template.
  if (sizeEditable && (m_wMode & kStructure)) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kSingleRadio), !readOnly);
    ::EnableWindow(::GetDlgItem(m_hWnd, kSpreadRadio), !readOnly);
  }
  ::EnableWindow(m_unitBox.GetHandle(), TRUE);
}

// Gives a usable resolution at any moment of typing, without touching the text. Empty text, zero,
// negative numbers and values above 100000 count as 72; trailing characters are ignored, and 351
// gives 352. Validate is stricter and does not use this method.
int PKWPageInputCtrl::TypedResolution() {
  KxString text;
  m_resolutionEdit.GetTextWithoutUnit(text);
  char* end = nullptr;
  long value = std::strtol(text.GetStr(), &end, 10);
  if (end == text.GetStr() || value <= 0 || value > 100000) value = 72;
  if (value % 2) ++value;
  return static_cast<int>(value);
}

int PKWPageInputCtrl::SelectedUnit() {
  const int entry = m_unitBox.GetCurSel();
  return entry >= 0 && entry < 4 ? kUnitOfEntry[entry] : KxLength::kUnitCentimeter;
}

// The entries must be added in the order of kPresetMm: seven named sizes, then the postcard as
// entry 7 and the custom size as entry 8. The list is emptied first so that a second call does not
// double it.
void PKWPageInputCtrl::FillPresets(KxWComboBox& box) {
  HWND h = box.GetHandle();
  ::SendMessageA(h, CB_RESETCONTENT, 0, 0);
  static const char* const kNames[7] = {"B4", "B5", "B6", "A3", "A4", "A5", "A6"};
  for (const char* name : kNames) ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)name);
  KxString text;
  LoadDialogsString(text, 15010);
  ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  LoadDialogsString(text, 15011);
  ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
}

void PKWPageInputCtrl::MatchPresets(KxWComboBox& box, const KxLength& width, const KxLength& height) {
  const double resolution = TypedResolution();
  int entry = 8;
  for (int i = 0; i < 8; ++i) {
    if (NearlyEqual(kPresetMm[i][0], width, resolution, 1.0) &&
        NearlyEqual(kPresetMm[i][1], height, resolution, 1.0)) {
      entry = i;
      break;
    }
  }
  box.SetCurSel(entry);
}

void PKWPageInputCtrl::MatchPaper() {
  MatchPresets(m_paperBox, m_pageInfo.GetPageWidth(), m_pageInfo.GetPageHeight());
}

void PKWPageInputCtrl::MatchFinish() {
  MatchPresets(m_finishBox, m_pageInfo.GetEffectiveFinishWidth(), m_pageInfo.GetEffectiveFinishHeight());
}

void PKWPageInputCtrl::MatchFrame() {
  MatchPresets(m_frameBox, m_pageInfo.GetEffectiveFrameWidth(), m_pageInfo.GetEffectiveFrameHeight());
}

// Writes one value from m_pageInfo into its field. The counter is incremented rather than set, so
// the method also works inside a caller that has already raised it.
void PKWPageInputCtrl::ShowField(Field f) {
  KxLength value;
  switch (f) {
    case kPaperW: value = m_pageInfo.GetPageWidth(); break;
    case kPaperH: value = m_pageInfo.GetPageHeight(); break;
    case kFinishW: value = m_pageInfo.GetEffectiveFinishWidth(); break;
    case kFinishH: value = m_pageInfo.GetEffectiveFinishHeight(); break;
    case kFrameW: value = m_pageInfo.GetEffectiveFrameWidth(); break;
    case kFrameH: value = m_pageInfo.GetEffectiveFrameHeight(); break;
    case kOffset: value = m_pageInfo.GetFrameOffset(); break;
    default: value = m_pageInfo.GetEffectiveBleed(); break;
  }
  ++m_showing;
  m_lengths[f].edit.SetLength(value);
  --m_showing;
}

// Relies on Field placing everything but the two paper sizes from kFinishW onwards.
void PKWPageInputCtrl::ShowInnerFields() {
  for (int f = kFinishW; f < kFieldCount; ++f) ShowField(static_cast<Field>(f));
}

// Puts the paper's pixel size into the group caption, using the resolution being typed and not the
// one stored in the page: 10 inches at 600 dpi read as 6000. A caption too long for the buffer is
// cut.
void PKWPageInputCtrl::ShowPaperPixels() {
  const double resolution = TypedResolution();
  KxString title;
  LoadDialogsString(title, 15007);
  char text[200];
  std::snprintf(text, sizeof text, "%s (%d * %d pixel)", title.GetStr(),
                m_pageInfo.GetPageWidth().GetAsPixel(resolution), m_pageInfo.GetPageHeight().GetAsPixel(resolution));
  ::SetDlgItemTextA(m_hWnd, kPaperGroup, text);
}

// The message is sent, not posted, so the parent may read m_pageInfo before this returns. Handlers
// therefore call it last, when the page is up to date.
void PKWPageInputCtrl::Notify() {
  ::SendMessageA(::GetParent(m_hWnd), kPageSettingChanged, 1, (LPARAM)m_hWnd);
}

int PKWPageInputCtrl::Alert(uint32_t alertId) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  return alert.doAlert(::GetParent(m_hWnd));
}

// Takes one edited field into m_pageInfo. An unreadable text leaves the stored length as it was;
// the size fields still match their preset box and notify, while offset and bleed return at once.
void PKWPageInputCtrl::OnLengthChanged(Field f) {
  KxLength value;
  const int valid = m_lengths[f].edit.GetLength(&value, 0);
  switch (f) {
    case kPaperW:
    case kPaperH: {
      if (valid) {
        if (f == kPaperW) m_pageInfo.SetPageWidth(value);
        else m_pageInfo.SetPageHeight(value);
      }
      // Typing a paper size derives the frames from it; a change made by the
      // slider or by correction leaves them to their own handlers.
      HWND focus = ::GetFocus();
      if (focus == m_lengths[kPaperW].edit.GetHandle() || focus == m_lengths[kPaperH].edit.GetHandle()) {
        // The inner sizes are recalculated in the page first and only then shown. ShowField raises
        // m_showing, so these writes do not come back here as edits.
        m_pageInfo.UpdateFrameLengths();
        ShowInnerFields();
      }
      MatchPaper();
      ShowPaperPixels();
      Notify();
      return;
    }
    case kFinishW:
    case kFinishH:
      if (valid) {
        // The page takes both sides in one call, so the side that was not edited is passed back
        // with its stored value.
        if (f == kFinishW) m_pageInfo.SetFinishSize(value, m_pageInfo.GetFinishHeight());
        else m_pageInfo.SetFinishSize(m_pageInfo.GetFinishWidth(), value);
      }
      MatchFinish();
      Notify();
      return;
    case kFrameW:
    case kFrameH:
      if (valid) {
        if (f == kFrameW) m_pageInfo.SetFrameSize(value, m_pageInfo.GetFrameHeight());
        else m_pageInfo.SetFrameSize(m_pageInfo.GetFrameWidth(), value);
      }
      MatchFrame();
      Notify();
      return;
    case kOffset:
      // These two fields have no preset box to match, so without a readable value nothing is left
      // to do.
      if (!valid) return;
      m_pageInfo.SetFrameOffset(value);
      Notify();
      return;
    default:
      if (!valid) return;
      m_pageInfo.SetBleed(value);
      Notify();
      return;
  }
}

// The custom entry leaves the page unchanged. All fields are rewritten from m_pageInfo in either
// case, which also replaces a text that could not be read.
void PKWPageInputCtrl::OnPaperBox() {
  const int entry = m_paperBox.GetCurSel();
  if (entry >= 0 && entry < 8) m_pageInfo.SetPaper(kPresetPaperType[entry], 0);
  for (int f = 0; f < kFieldCount; ++f) ShowField(static_cast<Field>(f));
  MatchFinish();
  MatchFrame();
  Notify();
}

// Serves both the finish and the frame box. The first argument must be kFinishW or kFrameW,
// because the matching height is taken as the next Field value. Entry 4 sets 210 by 297 mm; the
// custom entry only shows the stored size again.
void PKWPageInputCtrl::OnInnerBox(Field width, KxWComboBox& box) {
  const int entry = box.GetCurSel();
  if (entry >= 0 && entry < 8) {
    const KxLength w = Mm(kPresetMm[entry][0]), h = Mm(kPresetMm[entry][1]);
    if (width == kFinishW) m_pageInfo.SetFinishSize(w, h);
    else m_pageInfo.SetFrameSize(w, h);
  }
  ShowField(width);
  ShowField(static_cast<Field>(width + 1));
  Notify();
}

void PKWPageInputCtrl::OnDimensionClicked() {
  // The page has to know the new state of the check box before SetPaper or UpdateFrameLengths
  // works on its sizes.
  m_pageInfo.SetFinishDimensions(::IsDlgButtonChecked(m_hWnd, kDimensionCheck) == BST_CHECKED);
  const int entry = m_paperBox.GetCurSel();
  // A preset paper is applied again by its type, while a custom paper keeps its size and only has
  // its inner lengths updated.
  if (entry >= 0 && entry < 8) m_pageInfo.SetPaper(kPresetPaperType[entry], 0);
  else m_pageInfo.UpdateFrameLengths();
  ShowInnerFields();
  MatchPaper();
  MatchFrame();
  UpdateControlStates();
  Notify();
}

// Does not read the slider: it starts from the paper size already in m_pageInfo and renews the
// inner sizes, which OnLengthChanged leaves alone unless a paper edit has the focus.
void PKWPageInputCtrl::OnPaperSlider() {
  m_pageInfo.UpdateFrameLengths();
  ShowInnerFields();
  MatchPaper();
  Notify();
}

int PKWPageInputCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_SIZE) {
    m_resize.Apply();
    // Returning 0 after moving the controls lets the normal handling of the size message go on.
    return 0;
  }
  if (message == KxWPopupSlider::kNotify) {
    // Slider messages are consumed even when nothing is done with them; only a change of the two
    // paper sliders, outside the panel's own writes, has work here.
    if (HIWORD(wParam) == HIWORD(KxWPopupSlider::kChanged) && !m_showing) {
      HWND slider = (HWND)lParam;
      if (slider && (slider == m_lengths[kPaperW].slider.GetHandle() ||
                     slider == m_lengths[kPaperH].slider.GetHandle()))
        OnPaperSlider();
    }
    *result = 0;
    return 1;
  }
  // While the panel writes its own fields the handlers are skipped, but the command still reaches
  // the reflection below, so the controls themselves see it.
  if (message == WM_COMMAND && !m_showing && OnCommand(LOWORD(wParam), HIWORD(wParam))) return 1;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

// Answers 1 when a handler took the command. On 0 the caller passes it on to the control it came
// from.
int PKWPageInputCtrl::OnCommand(int id, int code) {
  if (code == EN_CHANGE) {
    for (int f = 0; f < kFieldCount; ++f)
      if (id == kEditIds[f]) {
        OnLengthChanged(static_cast<Field>(f));
        return 1;
      }
    return 0;
  }
  if (id == kResolutionBox && code == CBN_EDITCHANGE) {
    // Only typing counts. A text change while the focus is elsewhere comes from the program and
    // must not convert the fields again.
    if (::GetFocus() != m_resolutionEdit.GetHandle()) return 0;
    const int resolution = TypedResolution();
    ++m_showing;
    // The fields get the new resolution for their own conversions. The page keeps its base
    // resolution until Validate.
    for (LengthField& field : m_lengths) field.edit.SetResolution(resolution);
    --m_showing;
    return 1;
  }
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kUnitBox: {
        const int unit = SelectedUnit();
        ++m_showing;
        // A new unit changes only how the lengths are displayed; without the raised counter, the
        // rewritten texts would be read back as edits.
        for (LengthField& field : m_lengths) field.edit.SetUnit(unit);
        --m_showing;
        return 1;
      }
      case kPaperBox: OnPaperBox(); return 1;
      case kFinishBox: OnInnerBox(kFinishW, m_finishBox); return 1;
      case kFrameBox: OnInnerBox(kFrameW, m_frameBox); return 1;
      default: return 0;
    }
  }
  if (id == kDimensionCheck && code == BN_CLICKED) {
    OnDimensionClicked();
    return 1;
  }
  return 0;
}

// Checks run from the resolution to the paper and then the inner sizes, stopping at the first
// failure. The changes go into a copy that replaces m_pageInfo only at the end, so a refusal never
// leaves the page half converted. The paper size in the copy is the one stored by OnLengthChanged;
// the lengths read here serve the checks.
int PKWPageInputCtrl::Validate() {
  // 1.
  if (m_wMode & kReadOnly) return 1;
  // 2.
  PKPageInfo copy(m_pageInfo);
  // 3, 4. The field corrects an unreadable or out-of-range text itself.
  int resolution = 0;
  if (!m_resolutionEdit.GetInt(&resolution, 1)) return 0;
  // An odd value is raised in the field, 351 to 352, and the input is refused once so that the
  // user sees the corrected number before accepting it.
  if (resolution % 2) {
    m_resolutionEdit.SetInt(resolution + 1);
    ::MessageBeep(MB_ICONEXCLAMATION);
    return 0;
  }
  // 5.
  copy.SetBaseResolution(resolution);
  // 6, 7.
  KxLength width, height;
  if (!m_lengths[kPaperW].edit.GetLength(&width, 1) || !m_lengths[kPaperH].edit.GetLength(&height, 1)) return 0;
  for (Field f : {kPaperW, kPaperH}) {
    const KxLength& side = f == kPaperW ? width : height;
    // The limit is in pixels, so it depends on the resolution: 30 mm is about 354 pixels at 300
    // dpi and passes, but about 85 at 72 dpi and fails. The side is then set to exactly 256
    // pixels, and the user has to confirm again.
    if (side.GetAsPixel(resolution) < 256) {
      m_lengths[f].edit.SetLength(KxLength(256, KxLength::kUnitPixel, resolution));
      Alert(0x800000EDu);
      return 0;
    }
  }
  // 8. The inner frames must nest: frame in finish, finish in the paper less
  //    the bleed, and the shifted frame inside the finish horizontally.
  if (::IsDlgButtonChecked(m_hWnd, kDimensionCheck) == BST_CHECKED) {
    KxLength l[kFieldCount];
    l[kPaperW] = width;
    l[kPaperH] = height;
    for (int f = kFinishW; f < kFieldCount; ++f)
      if (!m_lengths[f].edit.GetLength(&l[f], 1)) return 0;
    double cm[kFieldCount];
    // The fields may use different units, so all are brought to centimetres before they are
    // compared.
    for (int f = 0; f < kFieldCount; ++f) cm[f] = l[f].GetAs(KxLength::kUnitCentimeter);
    // Equal sizes are accepted; only a frame larger than the finish in either direction is
    // refused.
    if (cm[kFinishW] < cm[kFrameW] || cm[kFinishH] < cm[kFrameH]) {
      Alert(0x800000DFu);
      return 0;
    }
    // The bleed is taken off each dimension once, not once per edge: a paper width of 210 mm with
    // a bleed of 3 mm allows a finish of up to 207 mm.
    if (cm[kPaperW] - cm[kBleed] < cm[kFinishW] || cm[kPaperH] - cm[kBleed] < cm[kFinishH]) {
      Alert(0x800000E0u);
      return 0;
    }
    // Finish and frame are both centred on the paper, and the offset then shifts the frame. With
    // paper 257, finish 210 and frame 150 mm, the finish spans 23.5 to 233.5. An offset of 30 puts
    // the frame at 83.5 to 233.5 and passes; 31 ends at 234.5 and is refused.
    const double finishLeft = cm[kPaperW] / 2 - cm[kFinishW] / 2;
    const double finishRight = finishLeft + cm[kFinishW];
    const double frameLeft = cm[kPaperW] / 2 - cm[kFrameW] / 2 + cm[kOffset];
    if (frameLeft < finishLeft || finishRight < frameLeft + cm[kFrameW]) {
      Alert(0x800000ECu);
      return 0;
    }
  }
  // 9.
  if (m_wMode & kStructure)
    copy.SetSpread(::IsDlgButtonChecked(m_hWnd, kSpreadRadio) == BST_CHECKED ? 0 : 1, 1);
  // 10.
  if (::IsDlgButtonChecked(m_hWnd, kDimensionCheck) != BST_CHECKED) copy.UpdateFrameLengths();
  // 11, 12.
  copy.SetUnit(SelectedUnit());
  // The checks above apply to a single page, so the spread is restored on the copy only after they
  // have passed. From here on m_pageInfo again describes the whole spread.
  m_pageInfo = copy;
  return 1;
}

}  // namespace PKTOOL
