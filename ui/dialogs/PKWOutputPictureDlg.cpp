/*
 * Keeps the output size, the resolution and the ratio of a page image export in step while the
 * user edits them. Prepare must run before the dialog opens: it fills m_current, the working copy,
 * and m_initial, the copy that OnCancel hands back to the document. A typed size reaches
 * ProcessWindowMessage, becomes a percentage, and SetRatio recomputes both lengths from it.
 * m_bReady is the shared guard: it is 0 while code rewrites fields, so their change messages do
 * not start another round. The fields show both pages of a spread as one width, while
 * m_current.Width holds the width of one page.
 */
#include "PKWOutputPictureDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KxString.h"
#include "PKDialogsModule.h"
#include "PKOutputSize.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Runs parallel to kResolutionTexts: a combo position is used as an index into both. The loops and
// range checks below use a literal 6, so a new entry means changing both arrays and those numbers.
constexpr int kResolutions[] = {72, 150, 300, 350, 600, 1200};
constexpr const char* kResolutionTexts[] = {"  72", " 150", " 300", " 350", " 600", "1200"};
constexpr int kMinResolution = 72, kMaxResolution = 2400;
constexpr double kCmPerInch = 2.54;

// A length in inches; pixels without a resolution of their own count at `fallback`.
double Inches(const KxLength& length, double fallback) {
  // For example, 600 pixels without a resolution and a fallback of 300 give 2 inches. With neither
  // resolution positive the result is 0 instead of a division by zero.
  if (length.GetUnit() == KxLength::kUnitPixel) {
    const double r = length.GetResolution() > 0.0 ? length.GetResolution() : fallback;
    return r > 0.0 ? length.GetData() / r : 0.0;
  }
  return length.GetAs(KxLength::kUnitInch);
}

// Halves up, as the shown pixel counts are rounded.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

// The whole text of a window, blanks trimmed: 1 when it is an integer.
int ParseInt(HWND window, int& value) {
  char text[64] = "";
  ::GetWindowTextA(window, text, sizeof text);
  char* p = text;
  while (*p == ' ') ++p;
  if (!*p) return 0;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  while (end && *end == ' ') ++end;
  // Anything but blanks after the digits rejects the whole text, so "300 " gives 300 but "300x"
  // fails. Text without digits fails here too, because strtol then leaves end at the first
  // character.
  if (!end || *end) return 0;
  value = int(v);
  return 1;
}

}  // namespace

PKWOutputPictureDlg::PKWOutputPictureDlg()
    : PKWOutputCommonDlg(kExportKind),
      m_widthButton(KxWFlatButton::kPopup),
      m_heightButton(KxWFlatButton::kPopup),
      m_ratioButton(KxWFlatButton::kPopup) {}

PKWOutputPictureDlg::~PKWOutputPictureDlg() = default;

const PkDialogTemplate* PKWOutputPictureDlg::GetTemplate() { return LoadDialogsTemplate(GetTemplateId()); }

namespace {

// The lengths of an output area's source.
void AreaLengths(const PKOutputSettings& s, int area, const KxLength*& w, const KxLength*& h) {
  w = &s.WholeWidth;
  h = &s.WholeHeight;
  switch (area) {
    case 0: w = &s.FinishWidth, h = &s.FinishHeight; break;
    case 1: w = &s.BleedWidth, h = &s.BleedHeight; break;
    case 3: w = &s.SelectionWidth, h = &s.SelectionHeight; break;
    default: break;
  }
}

}  // namespace

void PKWOutputPictureDlg::SourcePixelsOf(int area, double& width, double& height) const {
  const PKOutputSettings& s = m_current;
  const KxLength *w = nullptr, *h = nullptr;
  AreaLengths(s, area, w, h);
  // Pixel counts as they are (a spread's page may end in a half pixel), other
  // lengths in whole pixels as the export counts the page.
  const auto pixels = [&s](const KxLength& l) {
    // A pixel count with its own resolution is converted: 1000 pixels at 300 dpi with
    // SrcResolution 600 become 2000. Without one, the multiplication cancels the division in
    // Inches and the count comes back.
    return l.GetUnit() == KxLength::kUnitPixel ? Inches(l, s.SrcResolution) * s.SrcResolution
                                               : double(l.GetAsPixel(s.SrcResolution));
  };
  width = pixels(*w);
  height = pixels(*h);
}

void PKWOutputPictureDlg::SourceSizeOf(int area, double& width, double& height) const {
  const PKOutputSettings& s = m_current;
  const KxLength *w = nullptr, *h = nullptr;
  AreaLengths(s, area, w, h);
  // Inches times this factor gives the size unit: 2.54 for centimetres, otherwise pixels at
  // SrcResolution. Nothing is rounded here; ShowLength rounds when it displays pixels.
  const double scale = s.SizeUnit == 1 ? kCmPerInch : s.SrcResolution;
  width = Inches(*w, s.SrcResolution) * scale;
  height = Inches(*h, s.SrcResolution) * scale;
}

// Goes through whole pixels even when centimetres are asked for, so the shown length matches a
// size that can be written. ScaleOutputSize gets one page's size plus the both-pages flag, and the
// width that comes back covers both pages.
void PKWOutputPictureDlg::OutputSizeOf(int area, double& width, double& height) const {
  const PKOutputSettings& s = m_current;
  double sw = 0.0, sh = 0.0;
  SourcePixelsOf(area, sw, sh);
  int pw = 0, ph = 0;
  ScaleOutputSize(sw, sh, IsBothPages(), OutputScaleOfRatio(m_dRatio), pw, ph);
  width = pw;
  height = ph;
  if (s.SizeUnit == 1) {
    // The written pixels at the resolution written into the file.
    const double toCm = s.DstResolution > 0.0 ? kCmPerInch / s.DstResolution : 0.0;
    width *= toCm;
    height *= toCm;
  }
}

void PKWOutputPictureDlg::Prepare(const PKOutputSettings& settings, PKPageDocument* page) {
  m_current = settings;
  m_initial = settings;
  m_pDocument = page;
  m_dMaxRatio = kMaxRatio;
  // The order matters: the zoom is clamped before it becomes the working ratio, and OutputSizeOf
  // reads both m_current and m_dRatio.
  m_current.ClampZoom();
  m_dRatio = m_current.Zoom;
  double w = 0.0, h = 0.0;
  OutputSizeOf(m_current.Details.OutputArea, w, h);
  if (IsBothPages()) w /= 2;
  const int cm = m_current.SizeUnit == 1;
  m_current.Width = KxLength(w, cm ? KxLength::kUnitCentimeter : KxLength::kUnitPixel,
                             cm ? m_current.DstResolution : m_current.SrcResolution);
  m_current.Height = KxLength(h, cm ? KxLength::kUnitCentimeter : KxLength::kUnitPixel,
                              cm ? m_current.DstResolution : m_current.SrcResolution);
  // The shared block works on the details inside m_current through this pointer, so it is tied to
  // this very object; a copied dialog would still point into the old one.
  m_pDetails = &m_current.Details;
  m_nResult = kCancelled;
  m_bReady = 1;
}

void PKWOutputPictureDlg::BindControls() {
  RegisterControls({{&m_width, kWidthId}, {&m_height, kHeightId}, {&m_ratio, kRatioId},
                    {&m_sourceWidth, kSourceWidthId}, {&m_sourceHeight, kSourceHeightId},
                    {&m_sourceResolution, kSourceResolutionId}, {&m_resolution, kResolutionId},
                    {&m_widthButton, kWidthButtonId}, {&m_heightButton, kHeightButtonId},
                    {&m_ratioButton, kRatioButtonId}});
  PKWOutputCommonDlg::BindControls();
}

void PKWOutputPictureDlg::ShowLength(KxWEdit& edit, double value) {
  if (m_current.SizeUnit == 1)
    edit.SetReal(value, nullptr);
  else
    edit.SetInt(int(RoundHalfUp(value)));
}

double PKWOutputPictureDlg::ReadLength(KxWEdit& edit) {
  if (m_current.SizeUnit == 1) {
    double v = 0.0;
    edit.GetReal(&v, 0);
    return v;
  }
  int v = 0;
  edit.GetInt(&v, 0);
  return v;
}

int PKWOutputPictureDlg::OnInitDialog() {
  // 1.
  PKWOutputCommonDlg::OnInitDialog();
  PKOutputSettings& s = m_current;
  // 2. A panel has no side and no crop marks.
  if (s.Kind == 2) {
    for (int id : {int(kLeftId), int(kRightId), int(kBothId), int(kAreaFinishId), int(kAreaBleedId)}) EnableItem(id, 0);
    if (s.Details.OutputArea == 0 || s.Details.OutputArea == 1) {
      s.Details.OutputArea = 2;
      SetCheck(kAreaFinishId, 0);
      SetCheck(kAreaBleedId, 0);
      SetCheck(kAreaWholeId, 1);
    }
    KxString caption;
    LoadDialogsString(caption, kWholePanelText);
    ::SetDlgItemTextA(m_hWnd, kAreaWholeId, caption.GetStr());
  }
  // 3.
  if (s.Spread != 1) {
    s.Side = 0;
    SetCheck(kLeftId, 1);
    SetCheck(kRightId, 0);
    SetCheck(kBothId, 0);
    for (int id : {int(kLeftId), int(kRightId), int(kBothId)}) EnableItem(id, 0);
  } else {
    SetCheck(kLeftId, s.Side == 0);
    SetCheck(kRightId, s.Side == 1);
    SetCheck(kBothId, s.Side != 0 && s.Side != 1);
  }
  // 4. Size edits in the unit.
  KxWEdit* sizes[] = {&m_width, &m_height, &m_sourceWidth, &m_sourceHeight};
  // Formats and units are set before RefreshArea writes the values, and ShowLength and ReadLength
  // choose real or integer access by the same SizeUnit test.
  for (KxWEdit* e : sizes) {
    if (s.SizeUnit == 1) {
      e->SetRealFormat(1.0, 100.0, 1.0, 1.0, 0, "%.2f");
      e->SetUnitText("cm");
    } else {
      e->SetRealFormat(0, 32000, 1, 1, 0, nullptr);
      e->SetUnitTextFromResource(kPixelUnitText, pkDialogsModule());
    }
  }
  m_sourceResolution.SetRealFormat(0, 100000, 1, 600, 0, nullptr);
  m_sourceResolution.SetUnitText("dpi");
  m_sourceResolution.SetInt(int(RoundHalfUp(s.SrcResolution)));
  const int decimals = s.SizeUnit == 1 ? 2 : 0;
  m_widthSlider.BindEdit(&m_width, decimals);
  m_heightSlider.BindEdit(&m_height, decimals);
  m_widthButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_widthButton.SetPopup(&m_widthSlider);
  m_heightButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_heightButton.SetPopup(&m_heightSlider);
  // 5.
  HWND combo = m_resolution.GetHandle();
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int chosen = -1;
  for (int i = 0; i < 6; ++i) {
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kResolutionTexts[i]);
    if (s.DstResolution == kResolutions[i]) chosen = i;
  }
  // A resolution outside the list, such as 400, is put in the combo's text part with no entry
  // selected.
  if (chosen >= 0) {
    m_resolution.SetCurSel(chosen);
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%d", int(RoundHalfUp(s.DstResolution)));
    ::SetWindowTextA(combo, text);
  }
  // 6.
  m_ratio.SetRealFormat(1.0, m_dMaxRatio, PKOutputSettings::kMinZoom, 100.0, 0, "%.1f");
  m_ratio.SetUnitText("%");
  m_ratio.SetReal(m_dRatio, nullptr);
  m_ratioSlider.BindEdit(&m_ratio, 1);
  m_ratioButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_ratioButton.SetPopup(&m_ratioSlider);
  // 7.
  SetCheck(kLayerMergeId, s.Details.PSLayerMerge);
  SetCheck(kUseLayerSetId, s.Details.PSUseLayerSet);
  SetCheck(kFlatSetsId, s.Details.PSLayerClass == 0);
  SetCheck(kNestedSetsId, s.Details.PSLayerClass == 1);
  UpdateLayeredControls();
  // 8.
  RefreshArea(s.Details.OutputArea);
  m_bReady = 1;
  // 9.
  if (s.Kind != 0) {
    SetCheck(kPreviewId, m_bPreview);
    ApplySimplePreview();
  }
  return 1;
}

// The set options depend on a chain: layers must stay unmerged, and layer sets must be switched
// on, before flat or nested can be chosen. Disabling leaves the check marks alone, so
// ReadLayeredOptions still reads the earlier choice.
void PKWOutputPictureDlg::UpdateLayeredControls() {
  const int unmerged = !IsChecked(kLayerMergeId);
  EnableItem(kUseLayerSetId, unmerged);
  const int sets = unmerged && IsChecked(kUseLayerSetId);
  EnableItem(kFlatSetsId, sets);
  EnableItem(kNestedSetsId, sets);
}

void PKWOutputPictureDlg::ReadLayeredOptions() {
  m_current.Details.PSLayerMerge = IsChecked(kLayerMergeId);
  m_current.Details.PSUseLayerSet = IsChecked(kUseLayerSetId);
  m_current.Details.PSLayerClass = IsChecked(kFlatSetsId) ? 0 : 1;
}

void PKWOutputPictureDlg::RefreshArea(int area) {
  PKOutputSettings& s = m_current;
  // 1.
  EnableItem(kTombowId, area == 2);
  // Stored before the sizes are computed, because IsBothPages looks at it: the selection, area 3,
  // is never doubled.
  s.Details.OutputArea = area;
  m_bReady = 0;
  // 2.
  double sw = 0.0, sh = 0.0;
  SourceSizeOf(area, sw, sh);
  ShowLength(m_sourceWidth, IsBothPages() ? 2 * sw : sw);
  ShowLength(m_sourceHeight, sh);
  // 3.
  double w = 0.0, h = 0.0;
  OutputSizeOf(area, w, h);
  ShowLength(m_width, w);
  ShowLength(m_height, h);
  const int cm = s.SizeUnit == 1;
  // One page's width is kept, as OnWidthChanged halves the typed value before comparing it with
  // this. A shown 2000 pixels for both pages is stored as 1000.
  s.Width = KxLength(IsBothPages() ? w / 2 : w, cm ? KxLength::kUnitCentimeter : KxLength::kUnitPixel,
                     cm ? s.DstResolution : s.SrcResolution);
  s.Height = KxLength(h, cm ? KxLength::kUnitCentimeter : KxLength::kUnitPixel, cm ? s.DstResolution : s.SrcResolution);
  // 4.
  m_bReady = 1;
}

int PKWOutputPictureDlg::ReadResolution(double& dpi) {
  int v = 0;
  // Out-of-range numbers fail rather than being clamped, and dpi stays untouched. While "60" is
  // being typed towards "600", callers therefore keep their previous resolution.
  if (!ParseInt(m_resolution.GetHandle(), v) || v < kMinResolution || v > kMaxResolution) return 0;
  dpi = v;
  return 1;
}

void PKWOutputPictureDlg::SetRatio(double ratio) {
  PKOutputSettings& s = m_current;
  // 1.
  m_dRatio = ratio < 0.0 ? 0.0 : ratio;
  m_bReady = 0;
  // 2.
  double dpi = 0.0;
  // The resolution is taken over before OutputSizeOf runs, since a size in centimetres is divided
  // by DstResolution.
  if (ReadResolution(dpi)) {
    s.DstResolution = dpi;
    s.Details.Resolution = dpi;
  }
  // 3.
  double w = 0.0, h = 0.0;
  OutputSizeOf(s.Details.OutputArea, w, h);
  const int cm = s.SizeUnit == 1;
  s.Width = KxLength(IsBothPages() ? w / 2 : w, cm ? KxLength::kUnitCentimeter : KxLength::kUnitPixel,
                     cm ? s.DstResolution : s.SrcResolution);
  s.Height = KxLength(h, cm ? KxLength::kUnitCentimeter : KxLength::kUnitPixel, cm ? s.DstResolution : s.SrcResolution);
  // 4. The field being typed in keeps its text.
  HWND focus = ::GetFocus();
  // Rewriting the focused field would disturb the typing, for instance by replacing a half-entered
  // number with its formatted value.
  if (focus != m_width.GetHandle()) ShowLength(m_width, w);
  if (focus != m_height.GetHandle()) ShowLength(m_height, h);
  if (focus != m_ratio.GetHandle()) m_ratio.SetReal(m_dRatio, nullptr);
  m_bReady = 1;
}

void PKWOutputPictureDlg::OnWidthChanged() {
  const PKOutputSettings& s = m_current;
  double value = ReadLength(m_width);
  if (IsBothPages()) value /= 2;
  const double stored = s.SizeUnit == 1 ? s.Width.GetAs(KxLength::kUnitCentimeter) : s.Width.GetData();
  // An unchanged length must not reach SetRatio: the ratio would be recomputed from a rounded size
  // and could lose its fraction.
  if (value == stored) return;
  double source = ReadLength(m_sourceWidth);
  // In pixels the shown total is halved as an integer, so 2001 gives 1000 for one page.
  if (IsBothPages()) source = s.SizeUnit == 1 ? source / 2 : double(int(source) / 2);
  if (source <= 0.0) return;
  double ratio = value / source * 100.0;
  // Centimetres are measured at two resolutions, so their quotient alone is not the pixel ratio. A
  // 10 cm source at 600 dpi written as 5 cm at 1200 dpi gives 50 * 1200 / 600 = 100 percent.
  if (s.SizeUnit == 1 && s.SrcResolution > 0.0) ratio *= s.DstResolution / s.SrcResolution;
  SetRatio(ratio);
}

void PKWOutputPictureDlg::OnHeightChanged() {
  const PKOutputSettings& s = m_current;
  // Pages of a spread lie side by side, so the height is never halved, unlike the width in
  // OnWidthChanged.
  const double value = ReadLength(m_height);
  const double stored = s.SizeUnit == 1 ? s.Height.GetAs(KxLength::kUnitCentimeter) : s.Height.GetData();
  if (value == stored) return;
  const double source = ReadLength(m_sourceHeight);
  if (source <= 0.0) return;
  double ratio = value / source * 100.0;
  if (s.SizeUnit == 1 && s.SrcResolution > 0.0) ratio *= s.DstResolution / s.SrcResolution;
  SetRatio(ratio);
}

void PKWOutputPictureDlg::OnRatioChanged() {
  double value = 0.0;
  if (!m_ratio.GetReal(&value, 0)) return;
  // Compared in tenths, the precision the field shows. A working ratio of 50.04 appears as 50.0,
  // and both sides give 500, so the finer value survives.
  if (int(value * 10.0) != int(std::lround(m_dRatio * 10.0))) SetRatio(value);
}

void PKWOutputPictureDlg::OnResolutionChanged(int selected) {
  PKOutputSettings& s = m_current;
  // With sizes in pixels the resolution does not affect the ratio, so nothing is recalculated
  // here; OnOK and SetRatio still pick the number up from the field.
  if (s.SizeUnit != 1 || !m_bReady) return;
  double dpi = 600.0;
  if (selected) {
    // On CBN_SELCHANGE the combo's text is not updated yet, so the value comes from the selected
    // index instead.
    const int i = m_resolution.GetCurSel();
    dpi = i >= 0 && i < 6 ? kResolutions[i] : 600.0;
  } else {
    int v = 0;
    if (!ParseInt(m_resolution.GetHandle(), v)) return;
    dpi = v < kMinResolution ? kMinResolution : v > kMaxResolution ? kMaxResolution : v;
  }
  s.DstResolution = dpi;
  s.Details.Resolution = dpi;
  double width = ReadLength(m_width);
  if (IsBothPages()) width /= 2;
  double sw = 0.0, sh = 0.0;
  SourceSizeOf(s.Details.OutputArea, sw, sh);
  const double sourcePixels = sw / kCmPerInch * s.SrcResolution;
  if (sourcePixels <= 0.0) return;
  // The width in centimetres is held and the ratio follows. A width of 5.08 cm at 300 dpi needs
  // 600 pixels; from 1200 source pixels that is 50 percent.
  m_dRatio = width / kCmPerInch * dpi / sourcePixels * 100.0;
  if (::GetFocus() != m_ratio.GetHandle()) {
    m_bReady = 0;
    m_ratio.SetReal(m_dRatio, nullptr);
    m_bReady = 1;
  }
}

void PKWOutputPictureDlg::ApplySimplePreview() {
  if (!m_pDocument) return;
  // The controls are copied into m_current first, so the settings stored for the preview include
  // the latest choices. Without a document nothing happens at all, not even this copy.
  ReadControls();
  ReadLayeredOptions();
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument);
  if (IsChecked(kPreviewId)) {
    // This changes the document's stored settings while the dialog is still open, which is why
    // OnCancel stores m_initial again.
    PKPageDocument::StoreDefaultOutputSettings(m_current);
    if (view) view->outputPreviewMode = 2;
  } else if (view) {
    view->outputPreviewMode = 0;
  }
  if (view) view->Update(1, 1);
}

int PKWOutputPictureDlg::OnOK() {
  PKOutputSettings& s = m_current;
  // 1.
  if (s.Kind != 0) m_bPreview = IsChecked(kPreviewId);
  // 2.
  PKWOutputCommonDlg::OnOK();
  // 3.
  if (m_pDocument)
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument)) {
      view->outputPreviewMode = 0;
      view->Update(1, 1);
    }
  // 4.
  if (s.Spread != 1) s.Side = 0;
  else s.Side = IsChecked(kLeftId) ? 0 : IsChecked(kRightId) ? 1 : 2;
  // 5.
  double dpi = 0.0;
  if (ReadResolution(dpi)) {
    s.DstResolution = dpi;
    s.Details.Resolution = dpi;
  }
  // 6.
  const int cm = s.SizeUnit == 1;
  double w = ReadLength(m_width);
  if (IsBothPages()) w = cm ? w / 2 : double(int(w) / 2);
  const double h = ReadLength(m_height);
  const int unit = cm ? KxLength::kUnitCentimeter : KxLength::kUnitPixel;
  s.Width = KxLength(w, unit, s.DstResolution);
  s.Height = KxLength(h, unit, s.DstResolution);
  // 7.
  s.Zoom = OutputScaleOfRatio(m_dRatio);
  // 8.
  ReadLayeredOptions();
  // 9.
  m_nResult = kOk;
  return 1;
}

int PKWOutputPictureDlg::OnCancel() {
  if (m_current.Kind != 0) m_bPreview = IsChecked(kPreviewId);
  EndCancel();
  if (m_pDocument) {
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument);
    // The preview mode is cleared and the initial settings are stored before the update, so the
    // view is refreshed with both already in place.
    if (view) view->outputPreviewMode = 0;
    PKPageDocument::StoreDefaultOutputSettings(m_initial);
    if (view) view->Update(1, 1);
  }
  m_nResult = kCancelled;
  return 1;
}

// Relies on the four area buttons having consecutive ids in area order: finish 0, bleed 1, whole
// 2, selection 3.
void PKWOutputPictureDlg::OnAreaClicked(int id) { RefreshArea(id - kAreaFinishId); }

int PKWOutputPictureDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                              DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    int handled = 1;
    if (id == kWidthId && code == EN_CHANGE) {
      // A change made by code while m_bReady is 0 still counts as handled; it is dropped here and
      // not passed to the base class.
      if (m_bReady) OnWidthChanged();
    } else if (id == kHeightId && code == EN_CHANGE) {
      if (m_bReady) OnHeightChanged();
    } else if (id == kRatioId && code == EN_CHANGE) {
      if (m_bReady) OnRatioChanged();
    } else if (id == kResolutionId && code == CBN_KILLFOCUS) {
      // Letters count as 0; negatives and values above the range become the largest.
      int v = 0;
      if (!ParseInt(m_resolution.GetHandle(), v)) v = 0;
      if (v < 0 || v > kMaxResolution) v = kMaxResolution;
      else if (v < kMinResolution) v = kMinResolution;
      char text[16];
      std::snprintf(text, sizeof text, "%d", v);
      int shown = 0;
      // Compared by value, so a list text padded with blanks, such as " 300", is not rewritten.
      if (!ParseInt(m_resolution.GetHandle(), shown) || shown != v) ::SetWindowTextA(m_resolution.GetHandle(), text);
      m_current.DstResolution = v;
      m_current.Details.Resolution = v;
    } else if (id == kResolutionId && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
      OnResolutionChanged(code == CBN_SELCHANGE);
    } else if ((id == kLeftId || id == kRightId || id == kBothId) && code == BN_CLICKED) {
      // Needs the left, right and both ids to stay consecutive, giving 0, 1 and 2.
      m_current.Side = id - kLeftId;
      if (m_bReady) RefreshArea(m_current.Details.OutputArea);
    } else if ((id == kLayerMergeId || id == kUseLayerSetId) && code == BN_CLICKED) {
      UpdateLayeredControls();
    } else if (id == kPreviewId && code == BN_CLICKED) {
      ApplySimplePreview();
    } else {
      handled = 0;
    }
    if (handled) {
      *result = 0;
      return 1;
    }
  }
  return PKWOutputCommonDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
