// The raster and tone detail dialogs of the output options block.
#include <utility>

#include "KxString.h"
#include "PKDialogsModule.h"
#include "PKWOutputCommonDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kFirstMethodText = 7526;  // "不做减色"; 7527 threshold, 7528, 7529
constexpr int kThresholdMethod = 1;
constexpr WORD kSliderChanged = 2;  // high word of the popup slider's change notification
}  // namespace

// ---- Both ----

int PKWOutputLiveDetailsDlg::OnInitDialog() {
  // ShowDetails runs while m_ready is still false. Filling the controls can send change
  // notifications, and reading back at that point would store half-filled controls in the details.
  ShowDetails();
  CenterWindow(nullptr);
  m_ready = true;
  return 1;
}

// Every accepted change is written straight into the details: OnControlCommand first adjusts which
// controls are enabled, then ReadControls takes over the whole dialog. A 0 leaves the message to
// others.
int PKWOutputLiveDetailsDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                                  DWORD mapId) {
  if (mapId != 0 || !m_ready) return 0;
  const bool slid = message == KxWPopupSlider::kNotify && HIWORD(wParam) == kSliderChanged;
  // A slider change needs no further test and is read at once. A command is read only if
  // OnControlCommand recognises it.
  if (!slid && (message != WM_COMMAND || !OnControlCommand(LOWORD(wParam), HIWORD(wParam)))) return 0;
  ReadControls();
  *result = 0;
  return 1;
}

// ---- Raster ----

void PKWOutputRasterDetailsDlg::BindControls() {
  RegisterControl(&m_threshold.edit, kThresholdId);
  RegisterControl(&m_threshold.button, kSliderButtonId);
  RegisterControl(&m_method, kMethodId);
}

namespace {
// The method an entry of the combo stands for: RGB lists every method, monochrome starts at threshold.
int MethodOfEntry(int entry, int rgb) { return rgb ? entry : entry + 1; }
}  // namespace

// The edit and its slider button form one input, so they are switched together.
void PKWOutputRasterDetailsDlg::EnableThreshold(int enable) {
  EnableItem(kThresholdId, enable);
  EnableItem(kSliderButtonId, enable);
}

void PKWOutputRasterDetailsDlg::ShowDetails() {
  PKOutputDetails& d = *m_pDetails;
  const int rgb = d.Color == 2;
  m_threshold.edit.SetRealFormat(0, 255, 0, 127, 0, nullptr);
  m_threshold.Attach(0);
  m_threshold.edit.SetInt(d.MonoTraceThreshold);
  HWND combo = m_method.GetHandle();
  // The text of method m has id 7526 + m. RGB adds 7526 to 7529, four entries; otherwise 7527 to
  // 7529, so entry 0 is already method 1. MethodOfEntry depends on this order.
  for (uint32_t id = rgb ? kFirstMethodText : kFirstMethodText + 1; id <= kFirstMethodText + 3; ++id) {
    KxString text;
    LoadDialogsString(text, id);
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  const int perLayer = d.MonoTraceType == -1;
  SetCheck(kPerLayerId, perLayer);
  SetCheck(kOwnMethodId, !perLayer);
  if (perLayer) {
    // The entry shown here is only a placeholder in a disabled box; ReadControls tests the
    // per-layer button first and keeps -1.
    m_method.SetCurSel(0);
  } else {
    // This is the inverse of MethodOfEntry: method 2 is entry 2 in RGB and entry 1 in monochrome.
    m_method.SetCurSel(rgb ? d.MonoTraceType : d.MonoTraceType - 1);
  }
  EnableItem(kMethodId, !perLayer);
  EnableThreshold(!perLayer && d.MonoTraceType == kThresholdMethod);
}

void PKWOutputRasterDetailsDlg::ReadControls() {
  PKOutputDetails& d = *m_pDetails;
  const int rgb = d.Color == 2;
  if (IsChecked(kPerLayerId)) {
    d.MonoTraceType = -1;
  } else {
    const int entry = m_method.GetCurSel();
    // An empty selection is stored as -1, the same as per layer. In monochrome, entry 1 gives
    // method 2.
    d.MonoTraceType = entry < 0 ? -1 : MethodOfEntry(entry, rgb);
  }
  // The stored threshold is replaced only when the field yields a number, so an empty or
  // half-typed text keeps the last good value.
  int value = d.MonoTraceThreshold;
  if (m_threshold.edit.GetInt(&value, 0)) d.MonoTraceThreshold = value;
  StoreForPreview();
}

// Answers true for commands that change something ReadControls has to pick up, after bringing the
// enabled state into line with the new choice.
bool PKWOutputRasterDetailsDlg::OnControlCommand(int id, int code) {
  const int rgb = m_pDetails->Color == 2;
  // Without a selection the entry is -1, which maps to -1 or 0 and so never counts as the
  // threshold method.
  auto thresholdChosen = [&] { return MethodOfEntry(m_method.GetCurSel(), rgb) == kThresholdMethod; };
  if (id == kPerLayerId && code == BN_CLICKED) {
    EnableItem(kMethodId, 0);
    EnableThreshold(0);
  } else if (id == kOwnMethodId && code == BN_CLICKED) {
    EnableItem(kMethodId, 1);
    EnableThreshold(thresholdChosen());
  } else if (id == kMethodId && code == CBN_SELCHANGE) {
    EnableThreshold(thresholdChosen());
  } else {
    return id == kThresholdId && code == EN_CHANGE;
  }
  return true;
}

// ---- Tone ----

void PKWOutputToneDetailsDlg::BindControls() {
  RegisterControls({{&m_black.edit, kBlackValueId}, {&m_white.edit, kWhiteValueId},
                    {&m_black.button, kBlackButtonId}, {&m_white.button, kWhiteButtonId}});
}

void PKWOutputToneDetailsDlg::ShowDetails() {
  PKOutputDetails& d = *m_pDetails;
  const std::pair<PKWSliderEdit*, double> values[] = {{&m_black, d.ToneBlackValue}, {&m_white, d.ToneWhiteValue}};
  for (const auto& [field, value] : values) {
    field->edit.SetRealFormat(1.0, 20.0, -20.0, 0.0, 0, "%.1f");
    field->edit.SetUnitText("%");
    field->Attach(1);
    field->edit.SetReal(value, nullptr);
  }
  SetCheck(kBlackId, d.ToneRevisionBlack);
  SetCheck(kWhiteId, d.ToneRevisionWhite);
  EnableItem(kBlackValueId, d.ToneRevisionBlack);
  EnableItem(kBlackButtonId, d.ToneRevisionBlack);
  EnableItem(kWhiteValueId, d.ToneRevisionWhite);
  EnableItem(kWhiteButtonId, d.ToneRevisionWhite);
  const int rgb = d.Color == 2;
  // The forced 2 is for display only: ReadControls leaves ToneViewType alone unless Color is 2, so
  // the choice made for RGB survives a monochrome visit.
  const int view = rgb ? d.ToneViewType : 2;  // monochrome output is always dots
  // Any stored value other than 1 or 2 is shown as the layer choice, and in RGB it is read back as
  // 0.
  SetCheck(kViewLayerId, view != 1 && view != 2);
  SetCheck(kViewGreyId, view == 1);
  SetCheck(kViewDotsId, view == 2);
  for (int id : {int(kViewLayerId), int(kViewGreyId), int(kViewDotsId)}) EnableItem(id, rgb);
  SetCheck(kLineResolutionId, d.ToneLineType == 1);
  SetCheck(kLineLayerId, d.ToneLineType != 1);
}

void PKWOutputToneDetailsDlg::ReadControls() {
  PKOutputDetails& d = *m_pDetails;
  d.ToneRevisionBlack = IsChecked(kBlackId);
  d.ToneRevisionWhite = IsChecked(kWhiteId);
  // The variable serves both fields in turn; each value is stored only after its own successful
  // read, so an unreadable field keeps its previous percentage.
  double value = 0.0;
  if (m_black.edit.GetReal(&value, 0)) d.ToneBlackValue = value;
  if (m_white.edit.GetReal(&value, 0)) d.ToneWhiteValue = value;
  if (d.Color == 2) d.ToneViewType = IsChecked(kViewGreyId) ? 1 : IsChecked(kViewDotsId) ? 2 : 0;
  d.ToneLineType = IsChecked(kLineResolutionId) ? 1 : 0;
  StoreForPreview();
}

bool PKWOutputToneDetailsDlg::OnControlCommand(int id, int code) {
  if ((id == kBlackId || id == kWhiteId) && code == BN_CLICKED) {
    // Each check box governs its own value field and slider button and leaves the other pair as it
    // is.
    const int on = IsChecked(id);
    EnableItem(id == kBlackId ? kBlackValueId : kWhiteValueId, on);
    EnableItem(id == kBlackId ? kBlackButtonId : kWhiteButtonId, on);
    return true;
  }
  // The radio buttons are recognised as one range of ids, so renumbering the dialog items can
  // silently drop one of them from the preview update.
  return ((id == kBlackValueId || id == kWhiteValueId) && code == EN_CHANGE) ||
         (id >= kViewLayerId && id <= kLineResolutionId && code == BN_CLICKED);
}

}  // namespace PKTOOL
