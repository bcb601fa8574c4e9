/*
 * Drives the 2DRX conversion of a placed image: it shows a PK2DRXSettings in the controls,
 * previews each change and runs the final conversion. SetTarget must come first, as it supplies
 * the page, the settings and the job that OnInitDialog uses. ReadControls is the one route from
 * the controls to a settings record; previews pass it a copy of m_settings, while an accepted
 * close writes to m_settings itself. The tone slider, the fake slider and the density list show
 * the same densities, and SliderChanged keeps them in step. PageJob passes the results on to the
 * page's PKImageTransformer.
 */
#include "PKWImport2DRXDlg.h"

#include <algorithm>
#include <iterator>

#include "KxAlert.h"
#include "KxException.h"
#include "KxWWindowProcThunk.h"
#include "PK2DRXInfo.h"
#include "PKAppHost.h"
#include "PKDialogPlaces.h"
#include "PKDialogsModule.h"
#include "PKImageImportHost.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The row is 5 minus the width: +5 is row 0, 0 is row 5 and -5 is row 10. OnInitDialog and
// ReadControls both use this relation, so the order and the number of rows matter.
const char* const kLineWidths[] = {"+5", "+4", "+3", "+2", "+1", " 0", "-1", "-2", "-3", "-4", "-5"};

// The placement job of the page, reached through the job's own operations.
class PageJob : public PK2DRXConversionJob {
public:
  // Neither pointer is owned, so page and job must outlive this object. The job may be null:
  // settings and previews are then ignored, Execute returns 0 and GetName is empty.
  PageJob(PKPageDocument* page, PKImageTransformer* job) : m_page(page), m_job(job) {}
  void SetConversionSettings(const PK2DRXSettings& settings) override {
    if (m_job) m_job->SetConversionSettings(settings);
  }
  void RenderPreview(int kind) override {
    // A job that is no longer placing is left alone.
    if (!m_job || !m_job->IsPlacing()) return;
    m_job->previewKind = kind;
    m_job->Render(1);
    UpdateView();
  }
  // A preview run passes its arguments straight on and refreshes the view; a null name is accepted
  // there. The final run first stores the name in the job, where GetName finds it.
  int Execute(int preview, int displayColour, int previewResolution, const char* name) override {
    if (!m_job || !m_job->IsPlacing()) return 0;
    if (preview) {
      const int done = m_job->Execute(1, displayColour, previewResolution, name);
      UpdateView();
      return done;
    }
    if (name) m_job->name = KxString(name);
    // The group is made here; the free transform's commit that follows only
    // ends the job, which knows it is converted.
    return m_job->Execute(0, displayColour, previewResolution, name);
  }
  PKLayer* GetTargetLayer() override { return m_job ? m_job->targetLayer : nullptr; }
  // The page's edit view shows the preview.
  void UpdateView() {
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_page)) view->Update(1, 1);
  }
  KxString GetName() override { return m_job ? m_job->name : KxString(); }

private:
  PKPageDocument* m_page;
  PKImageTransformer* m_job;
};

// The record's item data word of a resolution combo (the choice's resolution)
// or a depth combo (the depth); 0 without a selection.
int SelectedResolution(HWND combo) {
  const LRESULT item = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (item < 0) return 0;
  const LRESULT data = ::SendMessageA(combo, CB_GETITEMDATA, (WPARAM)item, 0);
  // The item data is a record pointer, so both null and CB_ERR are turned into 0 before it is
  // followed.
  return data && data != CB_ERR ? reinterpret_cast<const PKLayerKindChoice*>(data)->resolution : 0;
}

int SelectedDepth(HWND combo) {
  const LRESULT item = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (item < 0) return 0;
  const LRESULT data = ::SendMessageA(combo, CB_GETITEMDATA, (WPARAM)item, 0);
  return data == CB_ERR ? 0 : int(data);
}

// These are the layer types whose rows in SetTypeControls have the shade box checked.
bool HasTones(int type) { return type == 1 || type == 3 || type == 4; }

}  // namespace

std::unique_ptr<PK2DRXConversionJob> pkMake2DRXConversionJob(PKPageDocument* page, PKImageTransformer* job) {
  return std::make_unique<PageJob>(page, job);
}

PKWImport2DRXDlg::PKWImport2DRXDlg() { m_nKind = kKindImport2DRX; }

// Destroying the window here lets its WM_DESTROY still reach this class's handler while the
// controls and the job exist. In the base destructor it would be too late for both.
PKWImport2DRXDlg::~PKWImport2DRXDlg() { Destroy(); }

const PkDialogTemplate* PKWImport2DRXDlg::GetTemplate() { return LoadDialogsTemplate(kTemplate); }

int PKWImport2DRXDlg::CreateAsChild(HWND parent) { return Create(parent, 0) ? 1 : 0; }

void PKWImport2DRXDlg::AttachControls() {
  RegisterControls({{&m_lineThreshold.edit, kLineThreshold}, {&m_noise.edit, kNoise}, {&m_low.edit, kLow},
                    {&m_high.edit, kHigh}, {&m_shadeArea.edit, kShadeArea}, {&m_shave.edit, kShave}});
}

// Has to run before the window is created, because OnInitDialog fills the controls from
// m_settings. A job that is already set is kept; otherwise one is made for the page, with a null
// transformer if there is no page.
void PKWImport2DRXDlg::SetTarget(PKPageDocument* page, const PK2DRXSettings& settings, int mode, int value) {
  m_page = page;
  if (!m_job) m_job = pkMake2DRXConversionJob(page, page ? page->GetTransformer() : nullptr);
  m_settings = settings;
  const PKPageInfo* info = page ? page->GetPageInfo() : nullptr;
  m_pageResolution = info ? int(info->GetBaseResolution()) : 0;
  m_standardResolution = int(pkGetAppHost()->GetPageResolutionStandard());
  std::copy(settings.Density, settings.Density + PKWDensityListCtrl::kMaxDensities, m_densities);
  // Linked gradations share one table, so the fake table starts as a copy of the tone table, count
  // included.
  if (m_settings.LinkGradation == 1) {
    m_settings.FakeCount = m_settings.ToneCount;
    std::copy(std::begin(m_settings.Tone), std::end(m_settings.Tone), m_settings.Fake);
  }
  m_settings.DensityCount = std::min(m_settings.DensityCount, int32_t(PKWDensityListCtrl::kMaxDensities));
  m_mode = mode;
  m_value = value;
}

// The edit must already be attached and laid out, since the button is placed from its rectangle: a
// square of the edit's height at its right edge. Real values show one decimal, others none.
void PKWImport2DRXDlg::SetUpEdit(NumberEdit& e, int buttonId, bool real, double minimum, double maximum,
                                 double fallback) {
  e.edit.SetRealFormat(real ? 1.0 : 0.0, maximum, minimum, fallback, 0, real ? "%.1f" : "%d");
  e.slider.BindEdit(&e.edit, 1);
  const RECT r = pkRectInDialog(m_hWnd, e.edit.GetHandle());
  const int side = r.bottom - r.top;
  e.button.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, buttonId, "", r.right, r.top, side, side);
  e.button.SetStyle(KxWFlatButton::kPopup, 0);
  e.button.SetPopup(&e.slider);
}

int PKWImport2DRXDlg::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0; }

void PKWImport2DRXDlg::Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }

void PKWImport2DRXDlg::Alert(uint32_t id) const {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(nullptr);
}

void PKWImport2DRXDlg::FillResolution(int kind) {
  HWND combo = ::GetDlgItem(m_hWnd, kResolution);
  // The list is refilled whenever the layer type changes, so the records of the previous filling
  // are released first.
  ClearComboWithData(combo);
  PKLayerProperties stored;
  pkGetAppHost()->CopyLayerKindSettings(stored, kind);
  PKLayerKindChoice current{};
  // A kind without a stored resolution falls back to the page's own.
  current.resolution = stored.resolution ? stored.resolution : m_pageResolution;
  FillResolutionCombo(combo, kind, m_standardResolution, current, 0);
}

// Indexes the table without a check, so type must be 0 to 4. Type 3, for example, checks finished,
// shade and raster tone, enables both tone buttons and lists the resolutions of the raster kind.
void PKWImport2DRXDlg::SetTypeControls(int type) {
  struct Row {
    int sketch, shade, raster, tonesEnabled;
  };
  static constexpr Row kRows[] = {{1, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 1, 0}, {0, 1, 1, 1}, {0, 1, 0, 1}};
  const Row& r = kRows[type];
  ::CheckDlgButton(m_hWnd, kSketch, r.sketch ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kFinished, r.sketch ? BST_UNCHECKED : BST_CHECKED);
  ::CheckDlgButton(m_hWnd, kShade, r.shade ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kRasterTone, r.raster ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kMultiTone, r.raster ? BST_UNCHECKED : BST_CHECKED);
  Enable(kRasterTone, r.tonesEnabled != 0);
  Enable(kMultiTone, r.tonesEnabled != 0);
  ::SendDlgItemMessageA(m_hWnd, kLayerType, CB_SETCURSEL, (WPARAM)type, 0);
  FillResolution(r.sketch ? kUiKindDraft : kUiKindRaster);
}

// While linked, the fake slider is locked and mirrors the tone slider, and the shave controls are
// disabled. Unlinking does not restore earlier thumbs; it unlocks the ones copied last.
void PKWImport2DRXDlg::LinkSliders() {
  const bool on = Checked(kLinkGradation) != 0;
  if (on) {
    int32_t values[PKWToneSliderCtrl::kSlots] = {};
    for (int i = 0; i < PKWToneSliderCtrl::kSlots; ++i) values[i] = toneSlider.thumbs[i].density;
    fakeSlider.SetThumbValues(values);
    // Copying whole thumbs carries over their positions as well as their densities. It bypasses
    // the control's own methods, so callers redraw the slider afterwards.
    std::copy(std::begin(toneSlider.thumbs), std::end(toneSlider.thumbs), fakeSlider.thumbs);
  }
  fakeSlider.SetLocked(on ? 1 : 0);
  Enable(kShave, !on);
  Enable(kShaveButton, !on);
}

// The two methods use separate settings: the first takes line threshold, line edges and noise, the
// second the low and high thresholds and the shade area. The unused group is greyed out.
void PKWImport2DRXDlg::EnableMethod(int algorithm1) {
  for (int id : {kLineThreshold, kLineThresholdButton, kLineTop, kLineLeft, kLineRight, kLineBottom, kNoise,
                 kNoiseButton})
    Enable(id, algorithm1 != 0);
  for (int id : {kLow, kLowButton, kHigh, kHighButton, kShadeArea, kShadeAreaButton}) Enable(id, algorithm1 == 0);
}

int PKWImport2DRXDlg::OnInitDialog() {
  HWND h = m_hWnd;
  const PK2DRXSettings& s = m_settings;
  // 1.
  ::ShowWindow(::GetDlgItem(h, kFrame), SW_HIDE);
  // 2.
  HWND widths = ::GetDlgItem(h, kLineWidth);
  // The selection below is clamped to the eleven rows: a width of 2 selects row 5 - 2 = 3, "+2",
  // and a width of 7 stops at row 0.
  for (const char* text : kLineWidths) ::SendMessageA(widths, CB_ADDSTRING, 0, (LPARAM)text);
  ::SendMessageA(widths, CB_SETCURSEL, (WPARAM)std::clamp(5 - s.LineWidth, 0, 10), 0);
  SetUpEdit(m_noise, kNoiseButton, false, 0, 3, 0);
  m_noise.edit.SetInt(s.Noise);
  SetUpEdit(m_lineThreshold, kLineThresholdButton, false, 0, 255, 0);
  m_lineThreshold.edit.SetInt(s.LineThreshold);
  SetUpEdit(m_shave, kShaveButton, false, 1, 32, 1);
  m_shave.edit.SetInt(s.Shave);
  SetUpEdit(m_low, kLowButton, true, 0, 10, 0);
  SetUpEdit(m_high, kHighButton, true, 0, 10, 0);
  SetUpEdit(m_shadeArea, kShadeAreaButton, true, 0.5, 3.0, 0);
  ::CheckDlgButton(h, kLineTop, s.LineTop ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kLineLeft, s.LineLeft ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kLineRight, s.LineRight ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kLineBottom, s.LineBottom ? BST_CHECKED : BST_UNCHECKED);
  // 3.
  blackSlider.SetDrawMode(PKWToneSliderCtrl::kModeBlack);
  blackSlider.SetMaxThumbs(1);
  toneSlider.SetDrawMode(PKWToneSliderCtrl::kModeDensity);
  toneSlider.SetMaxThumbs(10);
  fakeSlider.SetDrawMode(PKWToneSliderCtrl::kModeRaster);
  fakeSlider.SetMaxThumbs(10);
  for (PKWToneSliderCtrl* slider : {&blackSlider, &toneSlider, &fakeSlider}) slider->SetOwner(h);
  blackSlider.Create(h, kBlackSlider, 180, 113, 180);
  fakeSlider.Create(h, kFakeSlider, 180, 153, 180);
  toneSlider.Create(h, kToneSlider, 180, 211, 180);
  HWND list = ::CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 205, 256, 120, 145, h,
                              (HMENU)(INT_PTR)kDensityList, nullptr, nullptr);
  // The list control is taken over only if its window could be created.
  if (list) densityList.SubclassWindow(list);
  densityList.SetLines(s.ToneLine);
  m_toneLine = s.ToneLine;
  // 4.
  HWND types = ::GetDlgItem(h, kLayerType);
  // Five consecutive strings name the types 0 to 4 in order, so a row number in this list is also
  // the layer type.
  for (UINT id = kLayerTypeNames; id < kLayerTypeNames + 5; ++id) {
    KxString text;
    LoadDialogsString(text, id);
    ::SendMessageA(types, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  // SetTypeControls uses the type as a table index, so a value outside 0 to 4 becomes 4 first.
  if (m_settings.LayersType < 0 || m_settings.LayersType > 4) m_settings.LayersType = 4;
  // Refills the resolution list, so the stored ResolutionIndex has to be selected after it. An
  // index of -1 leaves the selection made here.
  SetTypeControls(m_settings.LayersType);
  // 5.
  ::CheckDlgButton(h, kSmooth, s.Smooth ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kBlack, s.Black ? BST_CHECKED : BST_UNCHECKED);
  m_low.edit.SetReal(s.LowThreshold, "%.1f");
  m_high.edit.SetReal(s.HighThreshold, "%.1f");
  m_shadeArea.edit.SetReal(std::max(0.5, s.ShadeArea), "%.1f");
  ::CheckDlgButton(h, kLinkGradation, s.LinkGradation ? BST_CHECKED : BST_UNCHECKED);
  // 6.
  if (s.ResolutionIndex != -1) ::SendDlgItemMessageA(h, kResolution, CB_SETCURSEL, (WPARAM)s.ResolutionIndex, 0);
  toneSlider.SetThumbValues(m_densities);
  fakeSlider.SetThumbValues(m_densities);
  // The last entry of each level table is the closing 255 added by ReadControls, not a thumb. A
  // count of 4 therefore places 3 thumbs, and a count of 1 places none.
  toneSlider.SetThumbLevels(s.Tone, std::max(0, s.ToneCount - 1));
  fakeSlider.SetThumbLevels(s.Fake, std::max(0, s.FakeCount - 1));
  if (s.Black == 1) {
    const int32_t level = s.BlackPos;
    blackSlider.SetThumbLevels(&level, 1);
  }
  // The settings keep densities in the opposite order to the list, with a closing 0. Density {10,
  // 20, 30, 0} with a count of 4 gives 3 rows: 30, 20, 10.
  int32_t reversed[PKWDensityListCtrl::kMaxDensities] = {};
  const int rows = std::clamp(s.DensityCount - 1, 0, int(PKWDensityListCtrl::kMaxDensities));
  for (int i = 0; i < rows; ++i) reversed[i] = s.Density[rows - 1 - i];
  densityList.SetDensities(reversed, rows);
  // Both sliders are sorted before LinkSliders, which copies thumbs slot by slot.
  toneSlider.SortThumbs();
  fakeSlider.SortThumbs();
  LinkSliders();
  ::RedrawWindow(toneSlider.GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  ::RedrawWindow(fakeSlider.GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  // 7.
  ::CheckRadioButton(h, kAlgorithm1, kAlgorithm2, s.UseAlgorithm1 == 1 ? kAlgorithm1 : kAlgorithm2);
  EnableMethod(s.UseAlgorithm1 == 1);
  // 8.
  PKLayerProperties stored;
  pkGetAppHost()->CopyLayerKindSettings(stored, kUiKindGroup);
  PKLayer* target = m_job ? m_job->GetTargetLayer() : nullptr;
  // The target layer's name comes first, then the job's, then the default string. OnClose follows
  // the same order when the name field is left empty.
  KxString name = target ? target->GetName() : (m_job ? m_job->GetName() : KxString());
  if (name.IsEmpty()) LoadDialogsString(name, kDefaultGroupName);
  ::SetDlgItemTextA(h, kGroupName, name.GetStr());
  PKLayerKindChoice current{};
  current.resolution = target ? int(target->GetResolution()) : stored.resolution;
  FillResolutionCombo(::GetDlgItem(h, kPreviewResolution), kUiKindGroup, m_standardResolution, current, 0);
  FillColorDepthCombo(::GetDlgItem(h, kDisplayColour), kUiKindGroup, target ? target->GetBitDepth() : stored.bitDepth);
  // 9.
  m_initialised = 1;
  UpdatePreview();
  // 10.
  if (m_mode == 2) {
    // In mode 2 the group's name, resolution and colour cannot be edited, so the focus goes to the
    // resolution list instead of the disabled name field.
    for (int id : {kGroupName, kPreviewResolution, kDisplayColour}) Enable(id, false);
    ::SetFocus(::GetDlgItem(h, kResolution));
  } else {
    ::SetFocus(::GetDlgItem(h, kGroupName));
  }
  // Cleared last, so filling the controls does not count as a change by the user.
  m_changed = 0;
  return 0;  // the focus is set
}

// Returns 0 if the density list does not finish its open cell edit, and out is then untouched.
// Otherwise it fills out and returns 1. It also refreshes m_densities and m_toneLine, even when
// out is a temporary copy.
int PKWImport2DRXDlg::ReadControls(PK2DRXSettings& out) {
  HWND h = m_hWnd;
  // 1.
  if (densityList.CommitEdit()) return 0;
  // 2.
  if (const int resolution = SelectedResolution(::GetDlgItem(h, kResolution))) out.Resolution = resolution;
  // 3.
  if (Checked(kSketch)) {
    // A sketch gives type 1 when both shade and raster tone are checked, else type 0, and is
    // converted with a BitCount of 1.
    out.LayersType = Checked(kShade) && Checked(kRasterTone) ? 1 : 0;
    out.BitCount = 1;
  } else {
    // Read from left to right: finished without shade is type 2, with shade and raster tone type
    // 3, with shade and multi tone type 4.
    out.LayersType = !Checked(kFinished) ? 4 : !Checked(kShade) ? 2 : Checked(kRasterTone) ? 3 : 4;
    out.BitCount = 2;
  }
  // 4.
  const PKWDensityListCtrl::Densities listed = densityList.GetDensities();
  std::copy(std::begin(listed.value), std::end(listed.value), m_densities);
  const int n = toneSlider.GetThumbCount();
  // Reverses the list's order and closes the table with 0: three rows of 30, 20, 10 become {10,
  // 20, 30, 0} with a count of 4. OnInitDialog undoes this when the settings are shown again.
  for (int i = 0; i < n; ++i) out.Density[i] = m_densities[n - 1 - i];
  out.Density[n] = 0;
  out.DensityCount = n + 1;
  out.ToneLine = m_toneLine = densityList.lines;
  // 5. The thumbs come rightmost first; the tables rise.
  auto levels = [](PKWToneSliderCtrl& slider, int32_t& count, int32_t* table) {
    int32_t got[PKWToneSliderCtrl::kSlots] = {};
    const int k = slider.GetThumbCount();
    slider.GetThumbLevels(got);
    // Levels of 200, 120 and 40 become {40, 120, 200, 255} with a count of 4. Without thumbs the
    // table is {255} with a count of 1, which CorrectedType takes to mean that no tone is set.
    for (int i = 0; i < k; ++i) table[i] = got[k - 1 - i];
    table[k] = 255;
    count = k + 1;
  };
  levels(toneSlider, out.ToneCount, out.Tone);
  levels(fakeSlider, out.FakeCount, out.Fake);
  // 6.
  out.Black = Checked(kBlack);
  if (blackSlider.GetThumbCount() > 0) blackSlider.GetThumbLevels(&out.BlackPos);
  else out.BlackPos = 0;
  // The inverse of the selection in OnInitDialog: row 3 gives a width of 2.
  out.LineWidth = 5 - int(::SendDlgItemMessageA(h, kLineWidth, CB_GETCURSEL, 0, 0));
  int value = 0;
  m_noise.edit.GetInt(&value, 1);
  out.Noise = value;
  m_shave.edit.GetInt(&value, 1);
  out.Shave = value;
  m_lineThreshold.edit.GetInt(&value, 1);
  out.LineThreshold = value;
  out.LineTop = Checked(kLineTop);
  out.LineLeft = Checked(kLineLeft);
  out.LineRight = Checked(kLineRight);
  out.LineBottom = Checked(kLineBottom);
  out.UseAlgorithm1 = Checked(kAlgorithm1);
  double real = 0;
  m_low.edit.GetReal(&real, 1);
  out.LowThreshold = real;
  m_high.edit.GetReal(&real, 1);
  out.HighThreshold = real;
  m_shadeArea.edit.GetReal(&real, 1);
  // The same lower limit of 0.5 is applied when the value is shown, so a smaller number neither
  // appears nor is passed on.
  out.ShadeArea = std::max(0.5, real);
  out.Smooth = Checked(kSmooth);
  out.ResolutionIndex = int32_t(::SendDlgItemMessageA(h, kResolution, CB_GETCURSEL, 0, 0));
  out.LinkGradation = Checked(kLinkGradation);
  return 1;
}

// Returns a type that can be converted with the tones present and leaves s unchanged, so callers
// must store the result themselves. Without fake tones type 1 drops to 0 and type 3 to 2; without
// screen tones type 4 drops to 2. A type outside 0 to 4 gives 2 without an alert.
int PKWImport2DRXDlg::CorrectedType(const PK2DRXSettings& s, bool alert) {
  int type = s.LayersType;
  if (type < 0 || type > 4) return 2;
  if (type == 4 && s.ToneCount == 1) {
    if (alert) Alert(kScreenToneNotSet);
    return 2;
  }
  if ((type == 1 || type == 3) && s.FakeCount == 1) {
    if (alert) Alert(kToneNotSet);
    return type == 1 ? 0 : 2;
  }
  return type;
}

void PKWImport2DRXDlg::UpdatePreview() {
  if (!m_job || !m_initialised) return;
  // A copy is filled so that a passing preview does not alter the accepted settings.
  PK2DRXSettings fresh = m_settings;
  if (!ReadControls(fresh)) return;
  const int type = fresh.LayersType;
  const bool usable = ((type == 1 || type == 3) && fresh.FakeCount != 1) || (type == 4 && fresh.ToneCount != 1);
  // Kind 2 is requested when the type has tones and the table it uses holds at least one thumb;
  // everything else is previewed as kind 1.
  const int kind = HasTones(type) && usable ? 2 : 1;
  try {
    m_job->SetConversionSettings(fresh);
    m_job->RenderPreview(kind);
  } catch (const KxException&) {
    // If the conversion throws, the settings are handed over again and the simpler kind 1 is
    // drawn, so the page still shows a preview.
    m_job->SetConversionSettings(fresh);
    m_job->RenderPreview(1);
  }
}

void PKWImport2DRXDlg::RunPreview() {
  if (!m_job) return;
  PK2DRXSettings fresh = m_settings;
  if (!ReadControls(fresh)) return;
  const int type = CorrectedType(fresh, true);
  ReadControls(m_settings);
  // ReadControls has just written the type that the buttons show, so the corrected type must be
  // stored after it.
  m_settings.LayersType = type;
  m_job->SetConversionSettings(m_settings);
  m_job->Execute(1, 0, 0, nullptr);
}

// An unfinished density edit is what holds the user here. Missing tones bring up an alert but do
// not stop the step, because OnClose corrects the type itself.
int PKWImport2DRXDlg::Validate() {
  PK2DRXSettings fresh = m_settings;
  if (densityList.CommitEdit() || !ReadControls(fresh)) return kStay;
  CorrectedType(fresh, true);
  return kGo;
}

int PKWImport2DRXDlg::OnClose(int result) {
  // A call that arrives while a close is already under way returns 1 at once, so the conversion
  // cannot run twice. Paths that refuse to close lower the counter again, or the next attempt
  // would skip the work.
  if (m_nCloseCount++) return 1;
  if (result == 1) {
    if (!ReadControls(m_settings)) {
      --m_nCloseCount;
      return 0;
    }
    m_settings.LayersType = CorrectedType(m_settings, true);
    m_groupResolution = SelectedResolution(::GetDlgItem(m_hWnd, kPreviewResolution));
    m_groupColour = SelectedDepth(::GetDlgItem(m_hWnd, kDisplayColour));
    char text[256] = "";
    ::GetDlgItemTextA(m_hWnd, kGroupName, text, sizeof text);
    m_groupName = KxString(text);
    if (m_groupName.IsEmpty()) {
      PKLayer* target = m_job ? m_job->GetTargetLayer() : nullptr;
      m_groupName = target ? target->GetName() : (m_job ? m_job->GetName() : KxString());
      if (m_groupName.IsEmpty()) LoadDialogsString(m_groupName, kDefaultGroupName);
      ::SetDlgItemTextA(m_hWnd, kGroupName, m_groupName.GetStr());
    }
    if (m_job) {
      // The job converts with the settings it was last given, so they are passed before Execute.
      m_job->SetConversionSettings(m_settings);
      m_job->Execute(0, m_groupColour, m_groupResolution, m_groupName.GetStr());
    }
    return 1;
  }
  // Cancelling also waits for an open cell edit in the density list to be finished.
  if (densityList.CommitEdit()) {
    --m_nCloseCount;
    return 0;
  }
  // The layers the conversion listed leave the page.
  if (m_page && m_settings.createdLayers.GetSize() > 0) {
    for (int i = 0; i < m_settings.createdLayers.GetSize(); ++i)
      m_page->GetLayers().RemoveLayer(m_settings.createdLayers[i], 0);
    // Sent once after the loop, when the layer list has reached its final state.
    pkGetPageServices()->NotifyLayerListChanged(m_page, 1);
  }
  return 1;
}

void PKWImport2DRXDlg::OnDestroy() {
  // These two lists own the records behind their items, while the colour list holds plain numbers
  // and is simply reset.
  for (int id : {kResolution, kPreviewResolution}) ClearComboWithData(::GetDlgItem(m_hWnd, id));
  ::SendDlgItemMessageA(m_hWnd, kDisplayColour, CB_RESETCONTENT, 0, 0);
}

// Keeps the density views in step, whichever of them was changed. Code 3 updates the controls but
// skips the preview, which codes 2 and 4 run. The fake slider's own changes are not passed back to
// the others.
void PKWImport2DRXDlg::SliderChanged(int id, int code) {
  if (id == kToneSlider && (code == 2 || code == 3 || code == 4)) {
    // The list's rows follow the thumbs from the right, as their slots do.
    int32_t values[PKWToneSliderCtrl::kSlots] = {};
    toneSlider.GetThumbValues(values);
    densityList.SetDensities(values, toneSlider.GetThumbCount());
    int32_t slots[PKWToneSliderCtrl::kSlots] = {};
    for (int i = 0; i < PKWToneSliderCtrl::kSlots; ++i) slots[i] = toneSlider.thumbs[i].density;
    fakeSlider.SetThumbValues(slots);
    // When linked, the thumb positions must follow too, not just the densities set above.
    if (Checked(kLinkGradation)) std::copy(std::begin(toneSlider.thumbs), std::end(toneSlider.thumbs), fakeSlider.thumbs);
    ::RedrawWindow(fakeSlider.GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
    if (code != 3) UpdatePreview();
    SetChanged(1);
  } else if (id == kFakeSlider && (code == 2 || code == 3 || code == 4)) {
    if (code != 3) UpdatePreview();
    SetChanged(1);
  } else if (id == kDensityList && (code == 2 || code == 16)) {
    // The reverse direction: edited rows set the densities of both sliders, which are then
    // redrawn. Code 16 also runs the preview and moves the focus to the group name.
    const PKWDensityListCtrl::Densities d = densityList.GetDensities();
    toneSlider.SetThumbValues(d.value);
    fakeSlider.SetThumbValues(d.value);
    m_toneLine = densityList.lines;
    ::RedrawWindow(toneSlider.GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
    ::RedrawWindow(fakeSlider.GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
    if (code == 16) {
      UpdatePreview();
      ::SetFocus(::GetDlgItem(m_hWnd, kGroupName));
    }
    SetChanged(1);
  } else if (id == kBlackSlider && code == 2) {
    // The black level has no effect on the preview while its box is unchecked.
    if (Checked(kBlack)) UpdatePreview();
  }
}

int PKWImport2DRXDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_DESTROY) {
    OnDestroy();
    return 0;
  }
  if (message == KxWPopupSlider::kNotify) {
    // Code 16 refreshes the preview; other codes from a popup slider are consumed without action.
    if (HIWORD(wParam) == 16) {
      UpdatePreview();
      SetChanged(1);
    }
    *result = 0;
    return 1;
  }
  // The edits' slider buttons draw themselves and pop up their sliders when
  // their notifications come back to them.
  if (message == WM_DRAWITEM || message == WM_CTLCOLORBTN || message == WM_COMMAND) {
    // WM_DRAWITEM names the control inside its structure, the other two messages carry its handle
    // in lParam. That handle is null for menu and accelerator commands, hence the test for child
    // below.
    HWND child = message == WM_DRAWITEM ? (lParam ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr)
                                        : reinterpret_cast<HWND>(lParam);
    for (const NumberEdit* e : {&m_lineThreshold, &m_noise, &m_low, &m_high, &m_shadeArea, &m_shave})
      if (child && e->button.GetHandle() == child) return ReflectToChildControl(hwnd, child, message, wParam, lParam, result);
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case kLineTop: case kLineLeft: case kLineRight: case kLineBottom: case kSmooth: case kRasterTone: case kMultiTone:
      // These controls mark the settings as changed without a new preview; the preview button or a
      // later update picks them up.
      if (code == BN_CLICKED) SetChanged(1);
      break;
    case kResolution: case kPreviewResolution: case kLineWidth: case kDisplayColour:
      if (code == CBN_SELCHANGE) SetChanged(1);
      break;
    case kNoise: case kShave: case kLineThreshold: case kLow: case kHigh: case kShadeArea:
      if (code == EN_CHANGE) SetChanged(1);
      break;
    case kLayerType:
      if (code == CBN_SELCHANGE) {
        const int type = int(::SendDlgItemMessageA(hwnd, kLayerType, CB_GETCURSEL, 0, 0));
        // Types 0 and 1 are the sketch rows of SetTypeControls, so they use the draft kind's
        // resolutions and the rest use the raster kind's.
        FillResolution(type <= 1 ? kUiKindDraft : kUiKindRaster);
        Enable(kResolution, true);
        UpdatePreview();
        SetChanged(1);
      }
      break;
    case kBlack:
      if (code == BN_CLICKED) {
        SetChanged(1);
        UpdatePreview();
      }
      break;
    case kLinkGradation:
      if (code == BN_CLICKED) {
        LinkSliders();
        ::RedrawWindow(fakeSlider.GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
        SetChanged(1);
      }
      break;
    case kAlgorithm1: case kAlgorithm2:
      if (code == BN_CLICKED) {
        EnableMethod(Checked(kAlgorithm1));
        SetChanged(1);
      }
      break;
    case kPreview:
      if (code == BN_CLICKED) RunPreview();
      break;
    case kSketch:
      if (code == BN_CLICKED && Checked(kSketch)) {
        ::CheckDlgButton(hwnd, kRasterTone, BST_CHECKED);
        ::CheckDlgButton(hwnd, kMultiTone, BST_UNCHECKED);
        // A sketch takes raster tone alone, so multi tone is cleared and disabled, and raster tone
        // can be used only while shade is checked.
        Enable(kRasterTone, Checked(kShade) != 0);
        Enable(kMultiTone, false);
        SetChanged(1);
      }
      break;
    case kFinished:
      if (code == BN_CLICKED && Checked(kFinished)) {
        Enable(kRasterTone, Checked(kShade) != 0);
        Enable(kMultiTone, Checked(kShade) != 0);
        SetChanged(1);
      }
      break;
    case kShade:
      if (code == BN_CLICKED) {
        // Without shade neither tone button applies. With it, a sketch is forced to raster tone,
        // while a finished image may use either.
        if (!Checked(kShade)) {
          Enable(kRasterTone, false);
          Enable(kMultiTone, false);
        } else if (Checked(kSketch)) {
          Enable(kRasterTone, true);
          ::CheckDlgButton(hwnd, kRasterTone, BST_CHECKED);
          Enable(kMultiTone, false);
          ::CheckDlgButton(hwnd, kMultiTone, BST_UNCHECKED);
        } else {
          Enable(kRasterTone, true);
          Enable(kMultiTone, true);
        }
        SetChanged(1);
      }
      break;
    case kToneSlider: case kFakeSlider: case kDensityList: case kBlackSlider:
      // The sliders and the density list report through WM_COMMAND too, with their own codes in
      // the high word.
      SliderChanged(id, code);
      break;
    default:
      // Zero leaves commands from other controls to further handling; the cases above end with a
      // result of 1.
      return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
