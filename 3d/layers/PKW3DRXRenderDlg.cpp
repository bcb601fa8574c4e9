/*
 * Keeps working copies of the owning page's render settings, shows them in the controls and writes
 * them back. Commands, slider notifications and tone list edits change the members;
 * OnSettingsChanged then runs StoreSettings before the base class redraws, so the record is
 * current by that time. ShowLoadedSettings goes the opposite way, from record to members to
 * controls. Outline kind, shadow kind and the final flag together form one output mode number.
 * While m_initialising is set, OnCommand ignores what the filling of the controls raises.
 */
#include "PKW3DRXRenderDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CMTImport3DPreview.h"
#include "CMTImport3dDepthDlg.h"
#include "JM3DRenderSettings.h"
#include "JM3DScene.h"
#include "KxString.h"
#include "PK3DLayersModule.h"
#include "PK3DUIModule.h"
#include "PKLayerKindTable.h"
#include "PKW3DRXView.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// One output mode. Its number is its position in kModes and is kept in the settings record, so
// rows must not be reordered. Outline 1, shadow 2 and final is mode 5, for example. No row has
// both outline and shadow 0, and outline 2 and shadow 3 occur only in final rows.
struct ModeRow {
  int outline, shadow;
  bool final;
};
// The output modes by number.
constexpr ModeRow kModes[16] = {
    {1, 0, false}, {1, 1, false}, {1, 2, false}, {1, 0, true}, {1, 1, true}, {1, 2, true},
    {1, 3, true},  {2, 0, true},  {2, 1, true},  {2, 2, true}, {2, 3, true}, {0, 1, false},
    {0, 2, false}, {0, 1, true},  {0, 2, true},  {0, 3, true},
};

// In the order of the menu commands from kFirstLineCommand on. All ten values are exact in binary,
// so comparing them with == against a chosen count works.
constexpr double kLineCounts[10] = {27.5, 30, 32.5, 42.5, 50, 55, 60, 65, 70, 85};

std::string PageString(UINT id) {
  KxString text;
  text.LoadStringA(id, 0, pk3DLayersModule());
  return text.GetStr();
}

// Five significant digits; trailing zeros after the point go, the point stays.
std::string LineCountText(double lines) {
  char text[32];
  std::snprintf(text, sizeof text, "%#.5g", lines);
  std::string s = text;
  // 27.5 is printed as 27.500 and becomes 27.5; 30 is printed as 30.000 and becomes "30.". Text
  // with an exponent is left alone, since zeros at its end belong to the exponent.
  if (s.find('e') == std::string::npos && s.find('.') != std::string::npos)
    while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

}  // namespace

PKW3DRXRenderDlg::PKW3DRXRenderDlg(PKW3DRXView& view) : PKW3DRXChildDlg(view) {
  m_settings = &view.GetSettings();
  m_resolutionLow = view.m_resolution3;
  m_resolutionMid = view.m_resolution2;
  m_resolutionHigh = view.m_resolution1;
  m_pageResolution = view.m_pageResolution;
  m_outputMode = m_settings->outputMode;
  // Has to come before ApplyShadowDisplay, which reads the shadow kind decoded here.
  DecodeMode(m_outputMode, m_outlineKind, m_shadowKind, m_finalOutput);
  ApplyShadowDisplay();
  m_toneLinesPerInch = m_settings->toneLines;
  // -1 means that no band's density is being edited; OnSliderNotify ignores the density slider
  // until a row is set.
  m_editedDensityRow = -1;
  for (int i = 0; i < 10; ++i) m_densities[i] = m_settings->toneStopDensities[i];
  m_textureOutput = 0;
  m_outlineWidth = m_settings->outlineWidth;
  m_edgeThreshold = m_settings->edgeThreshold;
  // Precision is what the user sees and the threshold is what is recorded; they add up to 100, so
  // a threshold of 30 appears as precision 70.
  m_precision = 100 - m_settings->edgeThreshold;
  m_outerLineEmphasis = m_settings->outerLineEmphasis;
}

PKW3DRXRenderDlg::~PKW3DRXRenderDlg() {
  // The combo entries are released while the combo windows still exist; once the window is
  // destroyed, the records behind them can no longer be reached through the entries.
  ReleaseControls();
  DestroyWindowNow();
}

// ---------------------------------------------------------------------------
// Modes

int PKW3DRXRenderDlg::EncodeMode(int outline, int shadow, bool final) {
  // Returns -1 for a combination without a row, such as neither outline nor shadow. StoreSettings
  // then keeps the previous mode.
  for (int m = 0; m < 16; ++m)
    if (kModes[m].outline == outline && kModes[m].shadow == shadow && kModes[m].final == final) return m;
  return -1;
}

// A number outside 0 to 15 leaves the three outputs as they were. Mode 9 gives outline 2, shadow 2
// and final.
bool PKW3DRXRenderDlg::DecodeMode(int mode, int& outline, int& shadow, bool& final) {
  if (mode < 0 || mode > 15) return false;
  outline = kModes[mode].outline;
  shadow = kModes[mode].shadow;
  final = kModes[mode].final;
  return true;
}

void PKW3DRXRenderDlg::ApplyShadowDisplay() {
  // The viewport gets 2 for no shadow, 0 for grey and 1 for both gradation and tone, so the last
  // two are displayed with the same value.
  m_viewport->ApplyShadowDisplay(m_shadowKind == kShadowNone ? 2 : (m_shadowKind == kShadowGreyKind ? 0 : 1));
}

// ---------------------------------------------------------------------------
// Small helpers

bool PKW3DRXRenderDlg::IsChecked(int id) const {
  return m_hWnd && ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

// CheckDlgButton changes this one button and does not clear the others of a radio group, so
// callers set each radio explicitly.
void PKW3DRXRenderDlg::SetChecked(int id, bool on) {
  if (m_hWnd) ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Works from m_outlineKind and m_shadowKind, which must be decoded from the mode first. A kind of
// none disables its radio buttons and clears them all.
void PKW3DRXRenderDlg::ShowOutputChoices(bool useDepthCurve) {
  SetChecked(kUseDepth, useDepthCurve);
  Enable(kDepthButton, useDepthCurve);
  SetChecked(kOutlineCheck, m_outlineKind != kOutlineNone);
  Enable(kOutlineRaster, m_outlineKind != kOutlineNone);
  Enable(kOutlineVector, m_outlineKind != kOutlineNone);
  SetChecked(kOutlineRaster, m_outlineKind == kOutlineRasterKind);
  SetChecked(kOutlineVector, m_outlineKind == kOutlineVectorKind);
  SetChecked(kShadowCheck, m_shadowKind != kShadowNone);
  for (int id : {kShadowGrey, kShadowGradation, kShadowTone}) Enable(id, m_shadowKind != kShadowNone);
  SetChecked(kShadowGrey, m_shadowKind == kShadowGreyKind);
  SetChecked(kShadowGradation, m_shadowKind == kShadowGradationKind);
  SetChecked(kShadowTone, m_shadowKind == kShadowToneKind);
}

void PKW3DRXRenderDlg::Enable(int id, bool on) {
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::EnableWindow(item, on ? TRUE : FALSE);
}

// A missing, disabled or unreadable edit leaves the value untouched. The callers compare with the
// value from before, so for them a failed read is simply no change.
bool PKW3DRXRenderDlg::ReadEdit(KxWEdit& edit, int& value) {
  if (!edit.GetHandle() || !::IsWindowEnabled(edit.GetHandle())) return false;
  int v = 0;
  if (!edit.GetInt(&v, 0)) return false;
  value = v;
  return true;
}

// ---------------------------------------------------------------------------
// Set-up

void PKW3DRXRenderDlg::RegisterControls() {
  RegisterPresentControls({
      {&m_widthEdit, kWidthEdit},
      {&m_precisionEdit, kPrecisionEdit},
      {&m_emphasisEdit, kEmphasisEdit},
      {&m_widthSliderButton, kWidthButton},
      {&m_precisionSliderButton, kPrecisionButton},
      {&m_emphasisSliderButton, kEmphasisButton},
      {&m_useDepthCheck, kUseDepth},
      {&m_depthButton, kDepthButton},
      {&m_toneList, kToneList},
      {&m_resolutionCombo, kResolutionCombo},
      {&m_shadowCheck, kShadowCheck},
      {&m_shadowGreyRadio, kShadowGrey},
      {&m_shadowGradationRadio, kShadowGradation},
      {&m_shadowToneRadio, kShadowTone},
      {&m_outlineCheck, kOutlineCheck},
      {&m_outlineRasterRadio, kOutlineRaster},
      {&m_outlineVectorRadio, kOutlineVector},
      {&m_finalRadio, kFinal},
      {&m_draftRadio, kDraft},
      {&m_gridOutputCheck, kGridOutput},
      {&m_gridResolutionCombo, kGridResolution},
      {&m_smoothingCheck, kSmoothing},
      {&m_smoothingTrackBar, kSmoothingTrack},
      {&m_smoothingEdit, kSmoothingEdit},
      {&m_groupResolutionCombo, kGroupResolution},
      {&m_groupColorCombo, kGroupColor},
  });
  // Items absent from the template are not registered, which is why other methods test GetHandle
  // before they use a control.
  PKW3DRXChildDlg::RegisterControls();
}

// Runs both at WM_DESTROY and from the destructor, so each combo is tested for a handle and for a
// window that still exists.
void PKW3DRXRenderDlg::ReleaseControls() {
  // The resolution entries own their records; the colour entries carry the depth itself.
  if (m_groupResolutionCombo.GetHandle() && ::IsWindow(m_groupResolutionCombo.GetHandle()))
    ClearComboWithData(m_groupResolutionCombo.GetHandle());
  if (m_groupColorCombo.GetHandle() && ::IsWindow(m_groupColorCombo.GetHandle()))
    ::SendMessageA(m_groupColorCombo.GetHandle(), CB_RESETCONTENT, 0, 0);
}

int PKW3DRXRenderDlg::OnInitDialog() {
  // Setting an edit's text raises EN_CHANGE, which OnCommand would take for user input. Every way
  // out of this method has to clear the flag again, or the page would ignore all commands.
  m_initialising = 1;
  try {
    tagRENDERSETTINGS& s = *m_settings;
    // 1. The light window.
    if (!m_lightWnd.Create(m_hWnd, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE | WS_EX_TOPMOST,
                           (HMENU)(INT_PTR)kLightWnd, "", 28, 150, 115 - 28, 237 - 150)) {
      m_initialising = 0;
      return 0;
    }
    m_lightWnd.m_created = 1;
    ::ShowWindow(m_lightWnd.GetHandle(), SW_SHOW);
    m_lightWnd.SetLightAngles(s.lightAngles);
    // 2. The gradation bar; the page above its own children in the z-order.
    const RECT bar{23, 255, 253, 293};
    if (!m_toneWnd.Create(bar, m_hWnd, kToneWnd)) {
      m_initialising = 0;
      return 0;
    }
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // 3. The stops.
    const int count = std::min<int>(std::max<int>(s.toneStopCount, 0), 10);
    for (int i = 0; i < 10; ++i) {
      if (i < count) {
        m_toneWnd.SetStopLevel(i, s.toneStopLevels[i]);
        m_densities[i] = s.toneStopDensities[i];
      } else {
        // Slots beyond the recorded count get level 0.
        m_toneWnd.SetStopLevel(i, 0);
      }
    }
    m_toneWnd.RebuildOrder();
    // Densities are recorded by rank, not by slot. OrderAt(j) gives the slot that holds rank j,
    // and it is meaningful only after RebuildOrder has seen all the levels.
    for (int j = 0; j < count; ++j) m_toneWnd.SetStopGrey(m_toneWnd.OrderAt(j), GreyOfDensity(s.toneStopDensities[j]));
    ::ShowWindow(m_toneWnd.GetHandle(), SW_SHOW);
    // 4-6. The outline values with their sliders.
    auto bind = [](KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button) {
      // Used for width, precision and emphasis alike: the button opens the slider and the slider
      // works on the edit. Each edit gets its format and value before it is bound.
      slider.BindEdit(&edit, 1);
      slider.m_nPageStep = 10;
      button.SetStyle(KxWFlatButton::kPopup, 0);
      button.SetPopup(&slider);
    };
    m_widthEdit.SetRealFormat(0, 20, 0, 1, 0, "%d");
    m_widthEdit.SetInt(s.outlineWidth);
    bind(m_widthEdit, m_widthSlider, m_widthSliderButton);
    m_widthSlider.SetPos(s.outlineWidth);
    // The member takes the slider's position rather than the recorded value, so it agrees with the
    // control if the slider altered the number.
    m_outlineWidth = m_widthSlider.GetPos();
    m_precisionEdit.SetRealFormat(0, 100, 0, 50, 0, "%d");
    m_precisionEdit.SetInt(100 - s.edgeThreshold);
    bind(m_precisionEdit, m_precisionSlider, m_precisionSliderButton);
    m_precisionSlider.SetPos(100 - s.edgeThreshold);
    m_precision = m_precisionSlider.GetPos();
    m_edgeThreshold = s.edgeThreshold;
    m_emphasisEdit.SetRealFormat(0, 100, 0, 0, 0, "%d");
    m_emphasisEdit.SetInt(s.outerLineEmphasis);
    bind(m_emphasisEdit, m_emphasisSlider, m_emphasisSliderButton);
    m_emphasisSlider.SetPos(s.outerLineEmphasis);
    m_outerLineEmphasis = m_emphasisSlider.GetPos();
    // 7, 8.
    ShowOutputChoices(s.useDepthCurve != 0);
    // 9.
    if (m_outlineKind == kOutlineVectorKind || m_shadowKind == kShadowToneKind) {
      // A vector outline or a tone shadow forces final output, so draft is disabled as well.
      // ReadChoices and ShowLoadedSettings keep the same rule.
      SetChecked(kFinal, true);
      SetChecked(kDraft, false);
      Enable(kDraft, false);
    } else {
      SetChecked(kFinal, m_finalOutput);
      SetChecked(kDraft, !m_finalOutput);
    }
    // 10.
    m_resolutionCombo.SetCurSel(s.resolutionIndex);
    // With true the entry is chosen by the page's raster resolution instead of by the selection
    // the combo had before.
    BuildResolutionList(true);
    // 11.
    SetChecked(kGridOutput, s.gridOutput != 0);
    {
      HWND combo = m_gridResolutionCombo.GetHandle();
      ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
      const std::string dpi = PageString(kStringDpi);
      auto add = [&](double resolution) {
        char text[64];
        std::snprintf(text, sizeof text, "%d%s", static_cast<int>(resolution), dpi.c_str());
        ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
      };
      // Equal neighbours are listed once: 150, 300 and 300 give two entries. The page resolution
      // is not offered here, unlike in BuildResolutionList, so an index of one combo does not fit
      // the other.
      add(m_resolutionLow);
      if (m_resolutionMid != m_resolutionLow) add(m_resolutionMid);
      if (m_resolutionHigh != m_resolutionMid) add(m_resolutionHigh);
      m_gridResolutionCombo.SetCurSel(s.gridResolutionIndex);
      Enable(kGridResolution, s.gridOutput != 0);
    }
    // 12. The 3D group layer's own display.
    if (m_page->m_sourceResolution != 0) {
      // A layer that brings its own resolution overrides the recorded group display; 0 means that
      // it brought none.
      s.groupResolution = m_page->m_sourceResolution;
      s.groupColorDepth = m_page->m_sourceColorDepth;
    }
    PKLayerKindChoice current{};
    current.resolution = static_cast<int32_t>(s.groupResolution);
    // The entries of this combo carry pointers to PKLayerKindChoice records, which StoreSettings
    // reads and ReleaseControls frees.
    FillResolutionCombo(m_groupResolutionCombo.GetHandle(), kUiKindGroup, m_pageResolution, current, 0);
    FillColorDepthCombo(m_groupColorCombo.GetHandle(), kUiKindGroup, s.groupColorDepth);
    // 13. Smoothing.
    SetChecked(kSmoothing, s.smoothing != 0);
    m_smoothingTrackBar.SetRange(1, 10, 1);
    m_smoothingTrackBar.SetPos(s.smoothingLevel, 1);
    Enable(kSmoothingTrack, s.smoothing != 0);
    m_scene->m_smoothingLevel = s.smoothingLevel;
    m_smoothingEdit.SetRealFormat(0, 10, 1, 2, 0, "%d");
    // Taken from the track bar after it was set, so edit and bar show the same number.
    m_smoothingEdit.SetInt(m_smoothingTrackBar.GetPos());
    Enable(kSmoothingEdit, s.smoothing != 0);
    // 14. The tone list.
    HWND list = m_toneList.GetHandle();
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int c = 0; c < 2; ++c) {
      // Just a width is set: the two columns, names and values, carry no heading text.
      LVCOLUMNA column{};
      column.mask = LVCF_WIDTH;
      column.cx = c == 0 ? 45 : 40;
      ::SendMessageA(list, LVM_INSERTCOLUMNA, c, (LPARAM)&column);
    }
    m_densitySlider.SetRange(100, 0, 0);
    UpdateToneList(false);
  } catch (...) {
    // The page stays as far as it came, without a message.
  }
  // Reached after an exception too, so a page that was only partly filled still reacts to its
  // controls.
  m_initialising = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Lists

void PKW3DRXRenderDlg::BuildResolutionList(bool initial) {
  HWND combo = m_resolutionCombo.GetHandle();
  if (!combo) return;
  // Read before the reset, which drops the selection. With nothing selected, entry 2 is assumed.
  int remembered = m_resolutionCombo.GetCurSel();
  if (remembered < 0) remembered = 2;
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const std::string dpi = PageString(kStringDpi);
  int k = 0;
  int lowIndex = -1, midIndex = -1, highIndex = -1, pageIndex = -1;
  auto add = [&](double resolution) {
    char text[64];
    std::snprintf(text, sizeof text, "%d%s", static_cast<int>(resolution), dpi.c_str());
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    // The record keeps the resolution behind each index, so that resolutionIndex can be turned
    // into a number. It has room for four, the most this method can add.
    if (k < 4) m_settings->resolutionList[k] = static_cast<int32_t>(resolution);
    return k++;
  };
  lowIndex = add(m_resolutionLow);
  // A resolution equal to the one before shares its index. Low 150, middle 300, high 300 and page
  // 600 give the indices 0, 1, 1 and 2.
  midIndex = m_resolutionMid != m_resolutionLow ? add(m_resolutionMid) : lowIndex;
  highIndex = m_resolutionHigh != m_resolutionMid ? add(m_resolutionHigh) : midIndex;
  // The page's own resolution gets an entry only when it exceeds the high one.
  if (m_pageResolution > m_resolutionHigh) pageIndex = add(m_pageResolution);
  int select = remembered;
  if (initial) {
    const double tone = m_page->m_rasterResolution;
    // An exact match with the raster resolution wins, tried from the page entry downwards. Without
    // a match the page entry is preferred if there is one.
    if (pageIndex >= 0 && m_pageResolution == tone) select = pageIndex;
    else if (m_resolutionHigh == tone) select = highIndex;
    else if (m_resolutionMid == tone) select = midIndex;
    else if (m_resolutionLow == tone) select = lowIndex;
    else if (pageIndex >= 0) select = pageIndex;
    else if (m_resolutionLow != m_resolutionMid && m_resolutionMid != m_resolutionHigh) select = highIndex;
    else if (m_resolutionMid != m_resolutionLow) select = midIndex;
    else select = 0;
  }
  m_resolutionCombo.SetCurSel(select);
  // Every rebuild ends here, so a switch between final and draft, which makes ReadChoices rebuild
  // the list, also refreshes the texture flag.
  UpdateTextureOutput();
}

void PKW3DRXRenderDlg::UpdateTextureOutput() {
  // Becomes 1 when shadow and final are both checked and at least one object shows a texture; the
  // loop stops at the first such object. The check boxes are read, so without a window the result
  // is 0.
  int on = 0;
  if (IsChecked(kShadowCheck) && IsChecked(kFinal)) {
    for (int i = 0; i < m_scene->ObjectCount() && !on; ++i) {
      const JM3DObject* o = m_scene->Object(i);
      if (o && o->m_textureShown && !o->m_textures.empty()) on = 1;
    }
  }
  m_textureOutput = on;
}

void PKW3DRXRenderDlg::AddToneRow(const char* name, const char* value) {
  HWND list = m_toneList.GetHandle();
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  // The current row count as index appends the row. LVM_INSERTITEM fills just the first column, so
  // the value is set separately once the new row is known.
  item.iItem = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<char*>(name);
  const int row = static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item));
  if (row >= 0) m_toneList.SetItemText(row, 1, value);
}

void PKW3DRXRenderDlg::ShowLineCount(int row) {
  m_toneList.SetItemText(row, 1, LineCountText(m_toneLinesPerInch).c_str());
}

void PKW3DRXRenderDlg::UpdateToneList(bool rebuild) {
  HWND list = m_toneList.GetHandle();
  if (!list) return;
  // Row 0 is the line count and row b the density of band b. Final grey or gradation shows row 0
  // alone, a tone shadow shows all rows, and any other state empties the list.
  const int n = m_toneWnd.StopCount();
  const std::string linesName = PageString(kStringLines), densityName = PageString(kStringDensity);
  auto rows = [&] { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); };
  auto deleteAfterFirst = [&] {
    // Deletes from the bottom up, because deleting a row moves the later ones down by one index.
    for (int r = rows() - 1; r >= 1; --r) m_toneList.DeleteItem(r);
  };
  const bool rasterShadow = m_shadowKind == kShadowGreyKind || m_shadowKind == kShadowGradationKind;
  // The light window is enabled for every shadow kind in the three branches below, the gradation
  // bar for gradation and tone.
  if (rasterShadow && m_finalOutput) {
    ::EnableWindow(m_lightWnd.GetHandle(), TRUE);
    ::EnableWindow(m_toneWnd.GetHandle(), m_shadowKind == kShadowGradationKind);
    if (rebuild) {
      ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
      AddToneRow(linesName.c_str(), "");
    } else if (rows() > 0) {
      deleteAfterFirst();
    } else {
      AddToneRow(linesName.c_str(), "");
    }
    ShowLineCount(0);
  } else if (m_shadowKind == kShadowToneKind) {
    ::EnableWindow(m_lightWnd.GetHandle(), TRUE);
    ::EnableWindow(m_toneWnd.GetHandle(), TRUE);
    if (rebuild) {
      ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
      AddToneRow(linesName.c_str(), "");
    } else {
      // Without a rebuild, row 0 stays in place and just the band rows are replaced.
      if (rows() == 0) AddToneRow(linesName.c_str(), "");
      deleteAfterFirst();
    }
    ShowLineCount(0);
    // Band 1 shows m_densities[0]. The second limit keeps the index inside the ten densities,
    // whatever the bar reports as its stop count.
    for (int band = 1; band <= n && band <= 10; ++band) {
      char name[64], value[16];
      std::snprintf(name, sizeof name, "%s%d", densityName.c_str(), band);
      std::snprintf(value, sizeof value, "%d", m_densities[band - 1]);
      AddToneRow(name, value);
    }
  } else {
    ::EnableWindow(m_lightWnd.GetHandle(), rasterShadow);
    ::EnableWindow(m_toneWnd.GetHandle(), m_shadowKind == kShadowGradationKind);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  }
}

// ---------------------------------------------------------------------------
// The record

void PKW3DRXRenderDlg::StoreSettings() {
  tagRENDERSETTINGS& s = *m_settings;
  // 1.
  const int mode = EncodeMode(m_outlineKind, m_shadowKind, m_finalOutput);
  // A combination without a number keeps the last valid mode in the record.
  if (mode >= 0) m_outputMode = mode;
  // 2.
  if (HWND combo = m_groupResolutionCombo.GetHandle()) {
    const LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel >= 0) {
      const LRESULT data = ::SendMessageA(combo, CB_GETITEMDATA, sel, 0);
      // The item data is a pointer to the entry's record, so both null and CB_ERR have to be
      // excluded before it is followed.
      if (data && data != CB_ERR) s.groupResolution = reinterpret_cast<const PKLayerKindChoice*>(data)->resolution;
    }
  }
  if (HWND combo = m_groupColorCombo.GetHandle()) {
    const LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel >= 0) {
      const LRESULT data = ::SendMessageA(combo, CB_GETITEMDATA, sel, 0);
      // Here the item data is the colour depth itself, so 0 is a value and CB_ERR alone is
      // excluded.
      if (data != CB_ERR) s.groupColorDepth = static_cast<int32_t>(data);
    }
  }
  // 3-5.
  s.outputMode = m_outputMode;
  s.resolutionIndex = m_resolutionCombo.GetHandle() ? m_resolutionCombo.GetCurSel() : -1;
  s.outlineWidth = m_outlineWidth;
  s.edgeThreshold = m_edgeThreshold;
  s.outerLineEmphasis = m_outerLineEmphasis;
  // The check boxes are read from the window and not from members, so the window must exist when
  // the record is stored.
  s.useDepthCurve = IsChecked(kUseDepth) ? 1 : 0;
  s.textureOutput = m_textureOutput;
  s.gridOutput = IsChecked(kGridOutput) ? 1 : 0;
  s.gridResolutionIndex = m_gridResolutionCombo.GetHandle() ? m_gridResolutionCombo.GetCurSel() : -1;
  // 6.
  m_lightWnd.GetLightAngles(s.lightAngles);
  // 7.
  s.toneStopCount = m_toneWnd.StopCount();
  s.toneLines = m_toneLinesPerInch;
  for (int i = 0; i < 10; ++i) {
    // Levels are written in rank order, matching the densities, which are indexed by rank as well.
    // All ten places are written, including those past the stop count.
    s.toneStopLevels[i] = m_toneWnd.LevelByRank(i);
    s.toneStopDensities[i] = m_densities[i];
  }
  // 8.
  s.smoothing = IsChecked(kSmoothing) ? 1 : 0;
  s.smoothingLevel = m_smoothingTrackBar.GetPos();
  m_scene->m_smoothingLevel = s.smoothingLevel;
}

// Rank is the position in the bar's order; a negative slot means that no stop has this rank, and
// nothing is coloured.
void PKW3DRXRenderDlg::SetStopGreyOfRank(int rank, int density) {
  const int slot = m_toneWnd.OrderAt(rank);
  if (slot >= 0) m_toneWnd.SetStopGrey(slot, GreyOfDensity(density));
}

void PKW3DRXRenderDlg::LoadSettings() {
  const tagRENDERSETTINGS& s = *m_settings;
  // All levels go in before RebuildOrder, because the greys below are assigned by rank and would
  // land on the wrong stops with the old order.
  for (int i = 0; i < 10; ++i) m_toneWnd.SetStopLevel(i, s.toneStopLevels[i]);
  m_toneWnd.RebuildOrder();
  const int count = std::min<int>(std::max<int>(s.toneStopCount, 0), 10);
  for (int i = 0; i < count; ++i) {
    m_densities[i] = s.toneStopDensities[i];
    SetStopGreyOfRank(i, m_densities[i]);
  }
  m_outputMode = s.outputMode;
  m_toneLinesPerInch = s.toneLines;
  m_outlineWidth = s.outlineWidth;
  m_edgeThreshold = s.edgeThreshold;
  m_precision = 100 - s.edgeThreshold;
  m_outerLineEmphasis = s.outerLineEmphasis;
}

void PKW3DRXRenderDlg::RefreshFromSettings() {
  // Relies on m_outputMode, so LoadSettings has to run before. The false below keeps the current
  // resolution entry instead of choosing one by the raster resolution.
  DecodeMode(m_outputMode, m_outlineKind, m_shadowKind, m_finalOutput);
  ApplyShadowDisplay();
  BuildResolutionList(false);
}

void PKW3DRXRenderDlg::ShowLoadedSettings() {
  const tagRENDERSETTINGS& s = *m_settings;
  LoadSettings();
  RefreshFromSettings();
  // Without a window the members are loaded and the controls are left for OnInitDialog to fill.
  if (!m_hWnd) return;
  // The former value is put back at the end rather than 0, so a call made during initialisation
  // does not lift the block too early.
  const int initialising = m_initialising;
  // s refers to the live record. Without the block, a command raised by filling a control could
  // run StoreSettings and write half-updated controls over values that are still to be shown.
  m_initialising = 1;
  m_widthEdit.SetInt(s.outlineWidth);
  m_widthSlider.SetPos(s.outlineWidth);
  m_precisionEdit.SetInt(100 - s.edgeThreshold);
  m_precisionSlider.SetPos(100 - s.edgeThreshold);
  m_emphasisEdit.SetInt(s.outerLineEmphasis);
  m_emphasisSlider.SetPos(s.outerLineEmphasis);
  ShowOutputChoices(s.useDepthCurve != 0);
  const bool forcedFinal = m_outlineKind == kOutlineVectorKind || m_shadowKind == kShadowToneKind;
  SetChecked(kFinal, forcedFinal || m_finalOutput);
  SetChecked(kDraft, !forcedFinal && !m_finalOutput);
  Enable(kDraft, !forcedFinal);
  // Replaces the selection that BuildResolutionList kept with the recorded one.
  if (m_resolutionCombo.GetHandle()) m_resolutionCombo.SetCurSel(s.resolutionIndex);
  SetChecked(kGridOutput, s.gridOutput != 0);
  if (m_gridResolutionCombo.GetHandle()) m_gridResolutionCombo.SetCurSel(s.gridResolutionIndex);
  Enable(kGridResolution, s.gridOutput != 0);
  SetChecked(kSmoothing, s.smoothing != 0);
  if (m_smoothingTrackBar.GetHandle()) m_smoothingTrackBar.SetPos(s.smoothingLevel);
  if (m_smoothingEdit.GetHandle()) m_smoothingEdit.SetInt(s.smoothingLevel);
  m_initialising = initialising;
  m_lightWnd.SetLightAngles(s.lightAngles);
  UpdateToneList(true);
  if (m_toneWnd.GetHandle()) ::InvalidateRect(m_toneWnd.GetHandle(), nullptr, TRUE);
}

void PKW3DRXRenderDlg::OnSettingsChanged(int modified) {
  // Must come before the base call, which redraws the viewport and the page views; they would
  // otherwise work with the previous settings.
  StoreSettings();
  PKW3DRXChildDlg::OnSettingsChanged(modified);
}

// ---------------------------------------------------------------------------
// Commands

void PKW3DRXRenderDlg::ReadChoices() {
  // Both radios are enabled first, so that draft becomes available again once neither a vector
  // outline nor a tone shadow is chosen.
  Enable(kFinal, true);
  Enable(kDraft, true);
  // A kind is read just while its check box is set. Setting it to none is left to OnCommand, so
  // here a kind survives when no radio of its group is marked.
  if (IsChecked(kOutlineCheck)) {
    if (IsChecked(kOutlineRaster)) m_outlineKind = kOutlineRasterKind;
    else if (IsChecked(kOutlineVector)) m_outlineKind = kOutlineVectorKind;
  }
  if (IsChecked(kShadowCheck)) {
    if (IsChecked(kShadowGrey)) m_shadowKind = kShadowGreyKind;
    else if (IsChecked(kShadowGradation)) m_shadowKind = kShadowGradationKind;
    else if (IsChecked(kShadowTone)) m_shadowKind = kShadowToneKind;
  }
  if (IsChecked(kOutlineVector) || IsChecked(kShadowTone)) {
    SetChecked(kFinal, true);
    SetChecked(kDraft, false);
    Enable(kDraft, false);
  }
  const bool final = IsChecked(kFinal);
  if (final != m_finalOutput) {
    m_finalOutput = final;
    // Runs only when the final flag really changed, and brings the texture flag up to date with
    // it.
    BuildResolutionList(false);
  }
}

// Reached from the edit and from its slider. Whichever notification comes second finds the value
// unchanged and stops, so one movement causes one redraw.
void PKW3DRXRenderDlg::OnWidthChanged() {
  const int before = m_outlineWidth;
  ReadEdit(m_widthEdit, m_outlineWidth);
  if (m_outlineWidth == before) return;
  // Width 3 with a scene scale of 2 gives 3 * 0.1 * 2 = 0.6. The offset is set before the redraw
  // that OnSettingsChanged starts.
  m_scene->SetVertexOffset(m_outlineWidth * 0.1 * m_scene->m_scale);
  OnSettingsChanged(1);
}

void PKW3DRXRenderDlg::OnPrecisionChanged() {
  const int before = m_precision;
  ReadEdit(m_precisionEdit, m_precision);
  if (m_precision == before) return;
  // Precision 70 becomes threshold 30. The value goes straight into the record without a redraw;
  // OnEmphasisChanged works in the same way.
  m_edgeThreshold = 100 - m_precision;
  m_settings->edgeThreshold = m_edgeThreshold;
}

void PKW3DRXRenderDlg::OnEmphasisChanged() {
  const int before = m_outerLineEmphasis;
  ReadEdit(m_emphasisEdit, m_outerLineEmphasis);
  if (m_outerLineEmphasis == before) return;
  m_settings->outerLineEmphasis = m_outerLineEmphasis;
}

void PKW3DRXRenderDlg::OnCommand(int id, int code) {
  if (m_initialising) return;
  const bool click = code == BN_CLICKED;
  switch (id) {
    case kWidthEdit:
      if (code == EN_CHANGE) OnWidthChanged();
      return;
    case kPrecisionEdit:
      if (code == EN_CHANGE) OnPrecisionChanged();
      return;
    case kEmphasisEdit:
      if (code == EN_CHANGE) OnEmphasisChanged();
      return;
    default: break;
  }
  // Besides clicks, what counts here is the end of a drag in the light window or the gradation
  // bar; other notifications are dropped.
  if (!click) {
    if ((id == kLightWnd || id == kToneWnd) && code == CMTImport3DToneGradWnd::kCodeDragEnded) {
      if (id == kToneWnd) {
        // Turns the bar's greys back into densities with integer division: grey 255 gives 0, grey
        // 0 gives 100, and grey 64 gives 100 - 25 = 75. Reading by rank picks up stops that
        // changed places during the drag.
        for (int i = 0; i < m_toneWnd.StopCount() && i < 10; ++i)
          m_densities[i] = 100 - m_toneWnd.GreyByRank(i) * 100 / 255;
        UpdateToneList(false);
      }
      OnSettingsChanged(1);
    }
    return;
  }
  switch (id) {
    // This box, the grid box and the smoothing box just enable their companion controls here;
    // their own state reaches the record when StoreSettings next runs.
    case kUseDepth: Enable(kDepthButton, IsChecked(kUseDepth)); break;
    case kGridOutput: Enable(kGridResolution, IsChecked(kGridOutput)); break;
    case kDepthButton: OpenDepthDialog(); break;
    case kSmoothing:
      Enable(kSmoothingTrack, IsChecked(kSmoothing));
      Enable(kSmoothingEdit, IsChecked(kSmoothing));
      break;
    case kOutlineCheck: {
      const bool on = IsChecked(kOutlineCheck);
      Enable(kOutlineRaster, on);
      Enable(kOutlineVector, on);
      // Checked again, the outline takes the chosen radio at once, as the shadow does.
      if (on) ReadChoices();
      else m_outlineKind = kOutlineNone;
      break;
    }
    case kShadowCheck: {
      const bool on = IsChecked(kShadowCheck);
      for (int radio : {kShadowGrey, kShadowGradation, kShadowTone}) Enable(radio, on);
      // ReadChoices has to set the shadow kind before the viewport and the tone list are updated
      // from it.
      if (on) ReadChoices();
      else m_shadowKind = kShadowNone;
      ApplyShadowDisplay();
      UpdateToneList(false);
      OnSettingsChanged(1);
      break;
    }
    case kOutlineRaster:
    case kOutlineVector:
    case kShadowGrey:
    case kShadowGradation:
    case kShadowTone:
    case kFinal:
    case kDraft:
      ReadChoices();
      ApplyShadowDisplay();
      // The tone list depends on the shadow kind and the final flag, so the outline radios do not
      // refresh it, nor do final and draft while the shadow is off.
      if (id == kShadowGrey || id == kShadowGradation || id == kShadowTone) UpdateToneList(false);
      else if ((id == kFinal || id == kDraft) && IsChecked(kShadowCheck)) UpdateToneList(false);
      OnSettingsChanged(1);
      break;
    default: break;
  }
}

void PKW3DRXRenderDlg::OpenDepthDialog() {
  tagRENDERSETTINGS& s = *m_settings;
  PK3DCurvePoint points[kDepthCurveMaxPoints];
  // The recorded count is limited to the size of the local array before the points are copied.
  const int count = std::min<int>(std::max<int>(s.depthPointCount, 0), kDepthCurveMaxPoints);
  for (int i = 0; i < count; ++i) points[i] = {s.depthPoints[i][0], s.depthPoints[i][1]};
  CMTImport3dDepthDlg dialog;
  dialog.Setup(m_outlineWidth, s.depthCurveSet, s.depthForOuterLines, points, count);
  HWND owner = m_hWnd ? m_hWnd : kxwGetMainWnd();
  // Cancelling leaves the record untouched. After OK the curve goes directly into the record,
  // since no member keeps a copy of it.
  if (dialog.DoModal(owner) != IDOK) return;
  int outer = 0, n = 0;
  PK3DCurvePoint result[kDepthCurveMaxPoints];
  s.depthCurveSet = dialog.GetResult(&outer, result, &n);
  s.depthForOuterLines = outer;
  // The dialog's count is limited as well, because it sets how far the record's points are
  // written.
  n = std::min<int>(std::max(n, 0), kDepthCurveMaxPoints);
  s.depthPointCount = n;
  for (int i = 0; i < n; ++i) {
    s.depthPoints[i][0] = result[i].x;
    s.depthPoints[i][1] = result[i].y;
  }
}

void PKW3DRXRenderDlg::OnSmoothingScroll() {
  const int level = m_smoothingTrackBar.GetPos();
  // The scene takes the level at once and the record takes it from the bar in StoreSettings. The
  // EN_CHANGE raised by the edit below has no case in OnCommand, so it does not come back here.
  m_scene->m_smoothingLevel = level;
  m_smoothingEdit.SetInt(level);
}

void PKW3DRXRenderDlg::OnSliderNotify(WPARAM wParam, HWND slider) {
  if (!slider) return;
  // The three outline sliders are bound to edits, so their changes are read through the edits by
  // the same handlers that serve typing.
  if (slider == m_widthSlider.GetHandle()) OnWidthChanged();
  else if (slider == m_precisionSlider.GetHandle()) OnPrecisionChanged();
  else if (slider == m_emphasisSlider.GetHandle()) OnEmphasisChanged();
  else if (slider == m_densitySlider.GetHandle() && HIWORD(wParam) == 2) {
    // The density slider has no edit of its own; the row it works on was noted when it was opened.
    // The index counts bands from 0, so its text goes to list row r + 1, below the line count.
    const int r = m_editedDensityRow;
    if (r < 0 || r > 9) return;
    const int position = m_densitySlider.GetPos();
    if (position == m_densities[r]) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", position);
    m_toneList.SetItemText(r + 1, 1, text);
    m_densities[r] = position;
    SetStopGreyOfRank(r, position);
    OnSettingsChanged(1);
  }
}

// ---------------------------------------------------------------------------
// The tone list

int PKW3DRXRenderDlg::ChooseLineCount(POINT at) {
  HMENU menu = ::LoadMenuA(pk3DLayersModule(), MAKEINTRESOURCEA(kLineMenu));
  if (!menu) return 0;
  HMENU popup = ::GetSubMenu(menu, 0);
  // Marks the current count. A typed value such as 33 is not in the table and leaves every entry
  // unmarked.
  for (int i = 0; i < 10; ++i)
    if (kLineCounts[i] == m_toneLinesPerInch) ::CheckMenuItem(popup, kFirstLineCommand + i, MF_BYCOMMAND | MF_CHECKED);
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, which
  // ApplyLineCount rejects. The popup is part of the loaded menu and goes away with it.
  const int command = static_cast<int>(::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, at.x,
                                                        at.y, 0, m_hWnd, nullptr));
  ::DestroyMenu(menu);
  return command;
}

void PKW3DRXRenderDlg::ApplyLineCount(int command) {
  if (command < kFirstLineCommand || command > kLastLineCommand) return;
  // The command's distance from the first one is the table index: three above it selects 42.5.
  const double lines = kLineCounts[command - kFirstLineCommand];
  if (lines == m_toneLinesPerInch) return;
  char text[32];
  std::snprintf(text, sizeof text, "%4.1f", lines);
  m_toneList.SetItemText(0, 1, text);
  m_toneLinesPerInch = lines;
}

LRESULT PKW3DRXRenderDlg::OnToneListNotify(NMHDR* header) {
  auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
  if (header->code == LVN_BEGINLABELEDITA) {
    const int row = info->item.iItem;
    // Returning 1 to LVN_BEGINLABELEDIT stops the list's own label editing; every path of this
    // branch does so, since editing is done through BeginEdit or a popup.
    if (!m_toneList.HitTestSubItem(info)) return 1;
    if (info->item.iSubItem == 1) {
      // Row 0 takes a line count from 1.0 to 85.0 with one decimal, the band rows a whole density
      // from 0 to 100.
      if (row == 0) m_toneList.SetEditFormat(1.0, 85.0, 5.0, 30.0, 0, "%.1f");
      else m_toneList.SetEditFormat(0, 100, 0, 0, 0, "%d");
      int opened = 0;
      m_toneList.BeginEdit(info, &opened);
      return 1;
    }
    // The name column: the density slider of a band, the line-count menu of row 0.
    RECT cell{LVIR_LABEL, 1, 0, 0};
    ::SendMessageA(m_toneList.GetHandle(), LVM_GETSUBITEMRECT, row, (LPARAM)&cell);
    // LVM_GETSUBITEMRECT takes the wanted part in left and the column in top, and returns the
    // value cell in the same rectangle. The popup opens at that cell's lower left corner, in
    // screen coordinates.
    POINT at{cell.left, cell.bottom};
    ::ClientToScreen(m_toneList.GetHandle(), &at);
    if (row >= 1 && row <= 10) {
      m_densitySlider.SetRange(100, 0, m_densities[row - 1]);
      // Noted before the slider is shown, because its notifications carry no row.
      m_editedDensityRow = row - 1;
      // The slider window is created when there is none and otherwise used again, moved to the new
      // cell.
      if (!m_densitySlider.GetHandle() || !::IsWindow(m_densitySlider.GetHandle())) m_densitySlider.Show(m_hWnd, 0);
      if (HWND slider = m_densitySlider.GetHandle()) {
        ::SetWindowPos(slider, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ::SetFocus(slider);
      }
    } else if (row == 0) {
      ApplyLineCount(ChooseLineCount(at));
    }
    return 1;
  }
  if (header->code == LVN_ENDLABELEDITA) {
    const int row = info->item.iItem;
    // A null text means that the edit was cancelled. Returning 0 refuses the new label and 1
    // accepts it.
    if (!info->item.pszText) return 0;
    if (row == 0) {
      const double value = std::strtod(info->item.pszText, nullptr);
      if (value == m_toneLinesPerInch) return 0;
      m_toneLinesPerInch = value;
      return 1;
    }
    if (row >= 1 && row <= 10) {
      const int value = static_cast<int>(std::strtol(info->item.pszText, nullptr, 10));
      if (value == m_densities[row - 1]) return 0;
      m_densities[row - 1] = value;
      // Keeps the bar's grey in step with the typed density before the settings are stored.
      SetStopGreyOfRank(row - 1, value);
      OnSettingsChanged(1);
      return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Messages

int PKW3DRXRenderDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId == 0) {
    bool handled = false;
    switch (message) {
      case WM_COMMAND:
        // The preview button is left to the base class. All other commands end here, including ids
        // for which OnCommand does nothing.
        if (LOWORD(wParam) != kPreviewButton) {
          pk3DUIGuard(kxwGetMainWnd(), [&] { OnCommand(LOWORD(wParam), HIWORD(wParam)); });
          handled = true;
        }
        break;
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->idFrom == static_cast<UINT_PTR>(kToneList) &&
            (header->code == LVN_BEGINLABELEDITA || header->code == LVN_ENDLABELEDITA)) {
          // Set before the guarded call, so an exception still leaves a proper answer: 1 blocks
          // the list's own editing, 0 refuses the text. A dialog hands this answer to the list
          // through DWLP_MSGRESULT.
          LRESULT answer = header->code == LVN_BEGINLABELEDITA ? 1 : 0;
          pk3DUIGuard(kxwGetMainWnd(), [&] { answer = OnToneListNotify(header); });
          ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, answer);
          *result = answer;
          return 1;
        }
        break;
      }
      case KxWPopupSlider::kNotify:
        pk3DUIGuard(kxwGetMainWnd(), [&] { OnSliderNotify(wParam, reinterpret_cast<HWND>(lParam)); });
        *result = 0;
        return 1;
      case WM_HSCROLL:
        // The test of lParam matters when the page has no smoothing bar: two null handles would
        // compare equal and a scroll message without a control would be taken for the bar's.
        if (reinterpret_cast<HWND>(lParam) == m_smoothingTrackBar.GetHandle() && lParam) {
          pk3DUIGuard(kxwGetMainWnd(), [&] { OnSmoothingScroll(); });
          *result = 0;
          return 1;
        }
        break;
      // The parent gets WM_DESTROY before its children are destroyed, so the combos can still be
      // emptied. The message then goes on to the base class.
      case WM_DESTROY: ReleaseControls(); break;
      default: break;
    }
    if (handled) {
      *result = 0;
      return 1;
    }
  }
  return PKW3DRXChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
