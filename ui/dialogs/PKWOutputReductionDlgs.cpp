// The raster and tone detail dialogs of the output options block.
#include "KxString.h"
#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKDialogsModule.h"
#include "PKWOutputCommonDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kFirstMethodText = 7526;  // "不做减色"; 7527 threshold, 7528, 7529
constexpr int kThresholdMethod = 1;
constexpr WORD kSliderChanged = 2;  // high word of the popup slider's change notification
}  // namespace

// ---- Raster ----

struct PKWOutputRasterDetailsDlg::Parts {
  KxWEdit threshold;
  KxWFlatButton button{KxWFlatButton::kPopup};
  KxWPopupSlider slider;
  KxWComboBox method;
};

PKWOutputRasterDetailsDlg::PKWOutputRasterDetailsDlg(PKOutputDetails* details, PKPageDocument* page, int kind)
    : PKWOutputDetailsDlgBase(details, page, kind), m_parts(new Parts) {}

PKWOutputRasterDetailsDlg::~PKWOutputRasterDetailsDlg() { delete m_parts; }

void PKWOutputRasterDetailsDlg::BindControls() {
  RegisterControl(&m_parts->threshold, kThresholdId);
  RegisterControl(&m_parts->button, kSliderButtonId);
  RegisterControl(&m_parts->method, kMethodId);
}

namespace {
// The method an entry of the combo stands for: RGB lists every method, monochrome starts at threshold.
int MethodOfEntry(int entry, int rgb) { return rgb ? entry : entry + 1; }
}  // namespace

int PKWOutputRasterDetailsDlg::OnInitDialog() {
  PKOutputDetails& d = *m_pDetails;
  const int rgb = d.Color == 2;
  Parts& p = *m_parts;
  p.threshold.SetRealFormat(0, 255, 0, 127, 0, nullptr);
  p.slider.BindEdit(&p.threshold, 0);
  p.button.SetStyle(KxWFlatButton::kPopup, 0);
  p.button.SetPopup(&p.slider);
  p.threshold.SetInt(d.MonoTraceThreshold);
  HWND combo = p.method.GetHandle();
  for (uint32_t id = rgb ? kFirstMethodText : kFirstMethodText + 1; id <= kFirstMethodText + 3; ++id) {
    KxString text;
    LoadDialogsString(text, id);
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  const int perLayer = d.MonoTraceType == -1;
  SetCheck(kPerLayerId, perLayer);
  SetCheck(kOwnMethodId, !perLayer);
  if (perLayer) {
    p.method.SetCurSel(0);
  } else {
    p.method.SetCurSel(rgb ? d.MonoTraceType : d.MonoTraceType - 1);
  }
  EnableItem(kMethodId, !perLayer);
  const int threshold = !perLayer && d.MonoTraceType == kThresholdMethod;
  EnableItem(kThresholdId, threshold);
  EnableItem(kSliderButtonId, threshold);
  CenterWindow(nullptr);
  m_bReady = 1;
  return 1;
}

void PKWOutputRasterDetailsDlg::ReadControls() {
  PKOutputDetails& d = *m_pDetails;
  const int rgb = d.Color == 2;
  if (IsChecked(kPerLayerId)) {
    d.MonoTraceType = -1;
  } else {
    const int entry = m_parts->method.GetCurSel();
    d.MonoTraceType = entry < 0 ? -1 : MethodOfEntry(entry, rgb);
  }
  int value = d.MonoTraceThreshold;
  if (m_parts->threshold.GetInt(&value, 0)) d.MonoTraceThreshold = value;
  StoreForPreview();
}

int PKWOutputRasterDetailsDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                                    DWORD mapId) {
  if (mapId != 0 || !m_bReady) return 0;
  const int rgb = m_pDetails->Color == 2;
  auto thresholdChosen = [&] { return MethodOfEntry(m_parts->method.GetCurSel(), rgb) == kThresholdMethod; };
  auto enableThreshold = [&](int on) {
    EnableItem(kThresholdId, on);
    EnableItem(kSliderButtonId, on);
  };
  if (message == KxWPopupSlider::kNotify && HIWORD(wParam) == kSliderChanged) {
    ReadControls();
    *result = 0;
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kPerLayerId && code == BN_CLICKED) {
    EnableItem(kMethodId, 0);
    enableThreshold(0);
  } else if (id == kOwnMethodId && code == BN_CLICKED) {
    EnableItem(kMethodId, 1);
    enableThreshold(thresholdChosen());
  } else if (id == kMethodId && code == CBN_SELCHANGE) {
    enableThreshold(thresholdChosen());
  } else if (!(id == kThresholdId && code == EN_CHANGE)) {
    return 0;
  }
  ReadControls();
  *result = 0;
  return 1;
}

// ---- Tone ----

struct PKWOutputToneDetailsDlg::Parts {
  KxWEdit black, white;
  KxWFlatButton blackButton{KxWFlatButton::kPopup}, whiteButton{KxWFlatButton::kPopup};
  KxWPopupSlider blackSlider, whiteSlider;
};

PKWOutputToneDetailsDlg::PKWOutputToneDetailsDlg(PKOutputDetails* details, PKPageDocument* page, int kind)
    : PKWOutputDetailsDlgBase(details, page, kind), m_parts(new Parts) {}

PKWOutputToneDetailsDlg::~PKWOutputToneDetailsDlg() { delete m_parts; }

void PKWOutputToneDetailsDlg::BindControls() {
  RegisterControls({{&m_parts->black, kBlackValueId}, {&m_parts->white, kWhiteValueId},
                    {&m_parts->blackButton, kBlackButtonId}, {&m_parts->whiteButton, kWhiteButtonId}});
}

int PKWOutputToneDetailsDlg::OnInitDialog() {
  PKOutputDetails& d = *m_pDetails;
  Parts& p = *m_parts;
  struct Row {
    KxWEdit& edit;
    KxWFlatButton& button;
    KxWPopupSlider& slider;
    double value;
  } rows[] = {{p.black, p.blackButton, p.blackSlider, d.ToneBlackValue},
              {p.white, p.whiteButton, p.whiteSlider, d.ToneWhiteValue}};
  for (Row& r : rows) {
    r.edit.SetRealFormat(1.0, 20.0, -20.0, 0.0, 0, "%.1f");
    r.edit.SetUnitText("%");
    r.slider.BindEdit(&r.edit, 1);
    r.button.SetStyle(KxWFlatButton::kPopup, 0);
    r.button.SetPopup(&r.slider);
    r.edit.SetReal(r.value, nullptr);
  }
  SetCheck(kBlackId, d.ToneRevisionBlack);
  SetCheck(kWhiteId, d.ToneRevisionWhite);
  EnableItem(kBlackValueId, d.ToneRevisionBlack);
  EnableItem(kBlackButtonId, d.ToneRevisionBlack);
  EnableItem(kWhiteValueId, d.ToneRevisionWhite);
  EnableItem(kWhiteButtonId, d.ToneRevisionWhite);
  const int rgb = d.Color == 2;
  const int view = rgb ? d.ToneViewType : 2;  // monochrome output is always dots
  SetCheck(kViewLayerId, view != 1 && view != 2);
  SetCheck(kViewGreyId, view == 1);
  SetCheck(kViewDotsId, view == 2);
  for (int id : {int(kViewLayerId), int(kViewGreyId), int(kViewDotsId)}) EnableItem(id, rgb);
  SetCheck(kLineResolutionId, d.ToneLineType == 1);
  SetCheck(kLineLayerId, d.ToneLineType != 1);
  CenterWindow(nullptr);
  m_bReady = 1;
  return 1;
}

void PKWOutputToneDetailsDlg::ReadControls() {
  PKOutputDetails& d = *m_pDetails;
  d.ToneRevisionBlack = IsChecked(kBlackId);
  d.ToneRevisionWhite = IsChecked(kWhiteId);
  double value = 0.0;
  if (m_parts->black.GetReal(&value, 0)) d.ToneBlackValue = value;
  if (m_parts->white.GetReal(&value, 0)) d.ToneWhiteValue = value;
  if (d.Color == 2) d.ToneViewType = IsChecked(kViewGreyId) ? 1 : IsChecked(kViewDotsId) ? 2 : 0;
  d.ToneLineType = IsChecked(kLineResolutionId) ? 1 : 0;
  StoreForPreview();
}

int PKWOutputToneDetailsDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                                  DWORD mapId) {
  if (mapId != 0 || !m_bReady) return 0;
  if (message == KxWPopupSlider::kNotify && HIWORD(wParam) == kSliderChanged) {
    ReadControls();
    *result = 0;
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if ((id == kBlackId || id == kWhiteId) && code == BN_CLICKED) {
    const int on = IsChecked(id);
    EnableItem(id == kBlackId ? kBlackValueId : kWhiteValueId, on);
    EnableItem(id == kBlackId ? kBlackButtonId : kWhiteButtonId, on);
  } else if ((id == kBlackValueId || id == kWhiteValueId) && code == EN_CHANGE) {
  } else if (id >= kViewLayerId && id <= kLineResolutionId && code == BN_CLICKED) {
  } else {
    return 0;
  }
  ReadControls();
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
