// The two concrete tone designers and the point designer's kind pages. The
// point designer edits dot screens, gradations, pattern, mosaic and grey
// tones (lines, angle, colour, dot shape, noise, display angle and method,
// kind) and shows the page of the tone's kind (density; the gradation's
// shape, aspect, length and repeat). The pattern designer edits the display
// angle and the scale of template tones and never renames a tone. Every
// control writes its value straight into the designer's tone and calls
// ToneChanged. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "KxWControl.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWCurveGraph.h"
#include "KxWindow.h"
#include "PKWToneDesigner.h"

class KxFilePath;
class KxVOffscreen;

namespace PKTOOL {

class PKWPointToneDesigner;

// A page of the point designer for the parameters only one tone kind has.
class PKWToneChildDlg : public KxWDialogImplT<KxWindow> {
public:
  explicit PKWToneChildDlg(PKWPointToneDesigner* designer) : m_designer(designer) {}
  const PkDialogTemplate* GetTemplate() override;
  int OnOK() override { return 0; }
  int OnCancel() override { return 0; }
  // 1 when the tone can be applied with what the page holds.
  virtual int IsComplete() { return 1; }
  // Shows the tone's values (the tone changed elsewhere).
  virtual void ReadTone() {}

protected:
  PKTone* Tone() const;
  int IsReadOnly() const;
  void Changed();
  PKWPointToneDesigner* m_designer;  // not owned
  int32_t m_updating = 0;
};

// The dot screen's density.
class PKWToneNormalDlg : public PKWToneChildDlg {
public:
  enum : int { kDensityEdit = 1060, kDensityButton = 1061 };
  using PKWToneChildDlg::PKWToneChildDlg;
  UINT GetTemplateId() override { return 354; }
  void BindControls() override;
  int OnInitDialog() override;
  void ReadTone() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // direction 1: the slider shows the tone's density; 2: the slider's value,
  // truncated toward zero, becomes the density. Other sliders are ignored.
  void ExchangeSliderValue(KxWPopupSlider* slider, int direction);
  KxWEdit& DensityEdit() { return m_density; }
  KxWPopupSlider& DensitySlider() { return m_slider; }

private:
  KxWEdit m_density;
  KxWFlatButton m_button;
  KxWPopupSlider m_slider;
};

// The gradation's shape, aspect, length and repeat.
class PKWToneGradationDlg : public PKWToneChildDlg {
public:
  enum : int {
    kShapeCombo = 1064, kAspectEdit = 1066, kAspectButton = 1067, kLengthEdit = 1069, kLengthButton = 1070,
    kRepeatCombo = 1072, kGraphPlace = 1012
  };
  using PKWToneChildDlg::PKWToneChildDlg;
  UINT GetTemplateId() override { return 355; }
  void BindControls() override;
  int OnInitDialog() override;
  void ReadTone() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // The same for the aspect and the length sliders (reals, not truncated).
  void ExchangeSliderValues(KxWPopupSlider* slider, int direction);
  KxWEdit& AspectEdit() { return m_aspect; }
  KxWEdit& LengthEdit() { return m_length; }
  KxWPopupSlider& AspectSlider() { return m_aspectSlider; }
  KxWPopupSlider& LengthSlider() { return m_lengthSlider; }
  // The density graph: the tone's points with the value axis reversed.
  PKWCurveGraph& Graph() { return m_graph; }
  // The graph's finished edit: its points become the tone's.
  void TakeGraphPoints();

private:
  void UpdateEnables();
  // A real edit's change: stored when in range and different.
  void OnRealChanged(KxWEdit& edit, double& field, double minimum, double maximum);

  KxWControl m_shape, m_repeat;
  KxWEdit m_aspect, m_length;
  KxWFlatButton m_aspectButton, m_lengthButton;
  KxWPopupSlider m_aspectSlider, m_lengthSlider;
  PKWCurveGraph m_graph;
};

// The mosaic's brightness, contrast and transparency (kept in the tone's
// density: 0 lets what is not the dot colour show the layers below).
class PKWToneMosaicDlg : public PKWToneChildDlg {
public:
  enum : int {
    kBrightnessEdit = 1064, kBrightnessButton = 1065, kContrastEdit = 1066, kContrastButton = 1067,
    kTransparent = 1360
  };
  using PKWToneChildDlg::PKWToneChildDlg;
  UINT GetTemplateId() override { return 720; }
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

private:
  KxWEdit m_brightness, m_contrast;
  KxWFlatButton m_brightnessButton, m_contrastButton;
  KxWPopupSlider m_brightnessSlider, m_contrastSlider;
  KxWControl m_transparent;
};

// The pattern tone's picture: its thumbnail, the button that loads an image
// file as the pattern (through the file-format plug-ins; a file that is not a
// JPEG is stored as a temporary JPEG first), and the pattern's scale,
// brightness and contrast. Complete only when the tone has its pattern.
class PKWToneImageDlg : public PKWToneChildDlg {
public:
  enum : int {
    kThumbnail = 1069, kLoadButton = 1068, kScaleEdit = 1062, kScaleButton = 1063, kBrightnessEdit = 1064,
    kBrightnessButton = 1065, kContrastEdit = 1066, kContrastButton = 1067, kOptimize = 1599
  };
  static constexpr uint16_t kLoadPicture = 157;
  // Reads an image file (the caller's new image; null: nothing read).
  using Reader = std::function<KxVOffscreen*(const KxFilePath&)>;

  using PKWToneChildDlg::PKWToneChildDlg;
  UINT GetTemplateId() override { return 356; }
  void BindControls() override;
  int OnInitDialog() override;
  void ReadTone() override;
  int IsComplete() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The load button: the plug-in file dialog, then LoadImageFile with its
  // plug-in's reader.
  void OnLoad();
  // The chosen file becomes the tone's pattern: a JPEG file ("jpg", "jpe",
  // "jpeg") as it is, any other through read, written as a temporary JPEG of
  // quality 100 ("qst" and a number, in the temporary folder) that is
  // deleted after. The pattern's name is the file's name without its
  // extension. Reading, writing and taking the pattern fail silently (the
  // tone keeps what it took); the page, the designer and the preview are
  // refreshed either way.
  void LoadImageFile(const KxFilePath& chosen, const Reader& read);
  // The enables: read-only disables all; else the pattern's values only with a pattern.
  void UpdateEnables();
  KxWEdit& ScaleEdit() { return m_scale; }
  KxWEdit& BrightnessEdit() { return m_brightness; }
  KxWEdit& ContrastEdit() { return m_contrast; }

private:
  void DrawThumbnail(const DRAWITEMSTRUCT* item);

  KxWControl m_thumbnail, m_optimize;
  KxWFlatButton m_load;
  KxWEdit m_scale, m_brightness, m_contrast;
  KxWFlatButton m_scaleButton, m_brightnessButton, m_contrastButton;
  KxWPopupSlider m_scaleSlider, m_brightnessSlider, m_contrastSlider;
};

class PKWPointToneDesigner : public PKWToneDesigner {
public:
  enum : int {
    kLinesEdit = 1049, kLinesMenuButton = 1051, kAngleEdit = 1050, kAngleButton = 1052, kAngleFollows = 1053,
    kColorCombo = 1059, kShapeCombo = 1054, kNoiseSizeEdit = 1055, kNoiseSizeButton = 1056,
    kNoiseStretchEdit = 1057, kNoiseStretchButton = 1058, kRotationEdit = 1062, kRotationButton = 1063,
    kDisplayCombo = 1064, kKindCombo = 1048, kKindGroup = 1060, kChangeName = 1293
  };
  enum : int { kPageNormal = 0, kPageGradation = 1, kPageImage = 2, kPageMosaic = 3 };
  static constexpr double kLineCounts[10] = {27.5, 30.0, 32.5, 42.5, 50.0, 55.0, 60.0, 65.0, 70.0, 85.0};

  PKWPointToneDesigner();
  ~PKWPointToneDesigner() override;

  UINT GetTemplateId() override { return 348; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  void BindControls() override;
  int GetApplyState() override;
  int OnClose(int result) override;
  void Reset() override;
  void UpdateControls() override;
  void RefreshDisplayAngle() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void UpdateParameterControls();
  // Shows the page of the kind combo box's index.
  void ShowKindPage(int index);
  // The line-count menu's item for the value (1 to 10), 0 for none.
  static int LineCountItem(double lines);
  // Writes the item's line count into the lines edit as the menu does.
  void ChooseLineCount(int item);
  PKWToneChildDlg* GetPage(int page) const { return m_pages[page]; }
  PKWToneChildDlg* GetCurrentPage() const { return m_currentPage; }
  PKWToneNormalDlg* GetNormalPage() const { return static_cast<PKWToneNormalDlg*>(m_pages[kPageNormal]); }
  PKWToneMosaicDlg* GetMosaicPage() const { return static_cast<PKWToneMosaicDlg*>(m_pages[kPageMosaic]); }
  PKWToneImageDlg* GetImagePage() const { return static_cast<PKWToneImageDlg*>(m_pages[kPageImage]); }
  PKWToneGradationDlg* GetGradationPage() const {
    return static_cast<PKWToneGradationDlg*>(m_pages[kPageGradation]);
  }
  KxWEdit& Edit(int id);

private:
  // The pages of the tone's kind: the three of dot screens, gradations and
  // patterns, or the mosaic's alone.
  void CreatePages(int mosaic);
  void DestroyPages();
  void OnComboChanged(int id);
  void OnEditChanged(int id);
  int PageComplete(int index);

  PKWToneChildDlg* m_pages[4] = {};
  PKWToneChildDlg* m_currentPage = nullptr;
  KxWEdit m_lines, m_angle, m_noiseSize, m_noiseStretch, m_rotation;
  KxWFlatButton m_linesMenu, m_angleButton, m_noiseSizeButton, m_noiseStretchButton, m_rotationButton;
  KxWPopupSlider m_angleSlider, m_noiseSizeSlider, m_noiseStretchSlider, m_rotationSlider;
  KxWControl m_angleFollows, m_color, m_shape, m_display, m_kind, m_kindGroup, m_changeName;
};

class PKWPatternToneDesigner : public PKWToneDesigner {
public:
  enum : int { kRotationEdit = 1062, kRotationButton = 1063, kScaleFieldEdit = 1260, kScaleFieldButton = 1261 };
  PKWPatternToneDesigner();
  UINT GetTemplateId() override { return 531; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  void BindControls() override;
  int OnClose(int result) override;
  void RefreshDisplayAngle() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  KxWEdit& RotationEdit() { return m_rotation; }
  KxWEdit& ScaleEdit() { return m_scale; }

private:
  KxWEdit m_rotation, m_scale;
  KxWFlatButton m_rotationButton, m_scaleButton;
  KxWPopupSlider m_rotationSlider, m_scaleSlider;
};

// The designer for a tone: the pattern designer for template tones (kinds 4
// and 5), the point designer for every other kind and for no tone.
PKWToneDesigner* pkMakeToneDesigner(const PKTone* tone);

}  // namespace PKTOOL
