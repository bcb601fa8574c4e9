// The render page of the 3D layer property page: which layers a render of the
// scene makes (outline as raster or vector lines, shadow as raster grey,
// raster gradation or screen-tone gradation, final or draft), their
// resolution, the outline parameters and the depth curve, the light
// direction, the gradation stops with their screen-tone densities and line
// count, the raster output, smoothing, and the display resolution and colour
// depth of the 3D group layer. Everything ends in the owning page's render
// settings record, which the render reads.
#pragma once

#include <cstdint>

#include "CListCtrlEdit.h"
#include "CMTImport3DLightWnd.h"
#include "CMTImport3DToneGradWnd.h"
#include "KxWButton.h"
#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWTrackBarCtrl.h"
#include "PKW3DRXChildDlg.h"

namespace PKTOOL {

struct tagRENDERSETTINGS;

class PKW3DRXRenderDlg : public PKW3DRXChildDlg {
public:
  enum : UINT { kTemplate = 791, kLineMenu = 147, kStringDpi = 7766, kStringLines = 7767, kStringDensity = 7768 };
  enum : int {
    kWidthEdit = 1042, kPrecisionEdit = 1044, kEmphasisEdit = 1066,
    kWidthButton = 1408, kPrecisionButton = 1409, kEmphasisButton = 1410,
    kUseDepth = 1083, kDepthButton = 1111, kToneList = 1405, kResolutionCombo = 1103,
    kShadowCheck = 1575, kShadowGrey = 1577, kShadowGradation = 1578, kShadowTone = 1579,
    kOutlineCheck = 1568, kOutlineRaster = 1569, kOutlineVector = 1573,
    kFinal = 1580, kDraft = 1581, kGridOutput = 1105, kGridResolution = 1106,
    kSmoothing = 1476, kSmoothingTrack = 1477, kSmoothingEdit = 1472,
    kGroupResolution = 1597, kGroupColor = 1598,
    kLightWnd = 9002, kToneWnd = 9003,
    kFirstLineCommand = 148, kLastLineCommand = 157,
  };
  enum OutlineKind : int { kOutlineNone = 0, kOutlineRasterKind = 1, kOutlineVectorKind = 2 };
  enum ShadowKind : int { kShadowNone = 0, kShadowGreyKind = 1, kShadowGradationKind = 2, kShadowToneKind = 3 };

  explicit PKW3DRXRenderDlg(PKW3DRXView& view);
  ~PKW3DRXRenderDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  int OnInitDialog() override;
  void RegisterControls() override;
  void OnSettingsChanged(int modified) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // Frees the item data of the group resolution and colour combos.
  void ReleaseControls();

  // ---- The output mode ----
  // The mode of the three choices, or -1 for a combination without one.
  static int EncodeMode(int outline, int shadow, bool final);
  // False for a mode outside 0..15 (the choices then stay).
  static bool DecodeMode(int mode, int& outline, int& shadow, bool& final);

  // ---- What the owning page and the render call ----
  void StoreSettings();
  void LoadSettings();
  void RefreshFromSettings();
  // After a scene settings file was read: the page's state and controls from
  // the record, the light window's angles, the tone list rebuilt and the
  // gradation bar redrawn.
  void ShowLoadedSettings();
  void UpdateToneList(bool rebuild);
  void UpdateTextureOutput();
  void BuildResolutionList(bool initial);
  void ApplyShadowDisplay();
  void ReadChoices();

  // ---- Handlers (public for the page's tests) ----
  void OnCommand(int id, int code);
  void OnSliderNotify(WPARAM wParam, HWND slider);
  void OnSmoothingScroll();
  // The tone list's label-edit notifications; the answer for the list.
  LRESULT OnToneListNotify(NMHDR* header);
  void OpenDepthDialog();
  // Shows the line-count menu at a screen point; the chosen command or 0.
  int ChooseLineCount(POINT at);
  void ApplyLineCount(int command);

  static int GreyOfDensity(int density) { return 255 - density * 255 / 100; }

  // ---- Controls ----
  KxWEdit m_widthEdit, m_precisionEdit, m_emphasisEdit;
  KxWFlatButton m_widthSliderButton;
  KxWPopupSlider m_widthSlider;
  KxWFlatButton m_precisionSliderButton;
  KxWPopupSlider m_precisionSlider;
  KxWFlatButton m_emphasisSliderButton;
  KxWPopupSlider m_emphasisSlider;
  KxWButton m_useDepthCheck, m_depthButton;
  CListCtrlEdit m_toneList;
  KxWPopupSlider m_densitySlider;
  KxWComboBox m_resolutionCombo;
  KxWButton m_shadowCheck, m_shadowGreyRadio, m_shadowGradationRadio, m_shadowToneRadio;
  KxWButton m_outlineCheck, m_outlineRasterRadio, m_outlineVectorRadio;
  KxWButton m_finalRadio, m_draftRadio;
  KxWButton m_gridOutputCheck;
  KxWComboBox m_gridResolutionCombo;
  KxWButton m_smoothingCheck;
  KxWTrackBarCtrl m_smoothingTrackBar;
  KxWEdit m_smoothingEdit;
  KxWComboBox m_groupResolutionCombo, m_groupColorCombo;

  // ---- State ----
  double m_toneLinesPerInch = 60.0;
  int m_densities[10] = {};
  int m_editedDensityRow = -1;
  int m_textureOutput = 0;
  CMTImport3DLightWnd m_lightWnd;
  CMTImport3DToneGradWnd m_toneWnd;
  tagRENDERSETTINGS* m_settings = nullptr;
  int m_outputMode = 6;
  int m_outlineKind = kOutlineRasterKind;
  int m_shadowKind = kShadowToneKind;
  bool m_finalOutput = true;
  int m_outlineWidth = 1;
  int m_edgeThreshold = 50;
  int m_outerLineEmphasis = 0;
  int m_precision = 50;
  double m_resolutionLow = 150, m_resolutionMid = 300, m_resolutionHigh = 600, m_pageResolution = 600;

private:
  bool IsChecked(int id) const;
  void SetChecked(int id, bool on);
  // The depth curve, outline and shadow boxes as the settings and the chosen kinds say.
  void ShowOutputChoices(bool useDepthCurve);
  void Enable(int id, bool on);
  // A whole number read from an enabled edit without correction.
  bool ReadEdit(KxWEdit& edit, int& value);
  void OnWidthChanged();
  void OnPrecisionChanged();
  void OnEmphasisChanged();
  void AddToneRow(const char* name, const char* value);
  void ShowLineCount(int row);
  void SetStopGreyOfRank(int rank, int density);
  int m_initialising = 0;
};

}  // namespace PKTOOL
