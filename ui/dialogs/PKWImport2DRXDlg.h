// The settings page of the conversion of a picture into line and tone layers:
// shown while the picture floats on the page under the free transform (an
// import, mode 0) or while a line-and-tone group is converted again (mode 2,
// where the group's name, preview resolution and display colour stay). Every
// change of a tone setting renders the tone preview through the placement,
// "预览" previews with the lines, OK converts for real and Cancel takes the
// layers the conversion listed off the page.
#pragma once

#include <cstdint>
#include <memory>

#include "KxString.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PK2DRXSettings.h"
#include "PKWDensityListCtrl.h"
#include "PKWPropertyChildDlg.h"
#include "PKWToneSliderCtrl.h"

namespace PKTOOL {

class PKImageTransformer;
class PKLayer;
class PKPageDocument;

// What the page asks of the placement behind it.
class PK2DRXConversionJob {
public:
  virtual ~PK2DRXConversionJob() = default;
  // The settings the next preview or conversion runs with.
  virtual void SetConversionSettings(const PK2DRXSettings& settings) = 0;
  // kind 1: the picture as it is adjusted; 2: with the tones, without lines.
  virtual void RenderPreview(int kind) = 0;
  // preview 1: the conversion with lines shown on the page; 0: the
  // conversion made into the group layer, with its display colour, preview
  // resolution and name.
  virtual int Execute(int preview, int displayColour, int previewResolution, const char* name) = 0;
  // The layer converted again, null for an import; the placement's name.
  virtual PKLayer* GetTargetLayer() = 0;
  virtual KxString GetName() = 0;
};

// The page's placement job as the page sees it.
std::unique_ptr<PK2DRXConversionJob> pkMake2DRXConversionJob(PKPageDocument* page, PKImageTransformer* job);

class PKWImport2DRXDlg : public PKWPropertyChildDlg {
public:
  enum : UINT { kTemplate = 890 };
  enum : int {
    kSketch = 1452, kFinished = 1453, kShade = 1559, kRasterTone = 1563, kMultiTone = 1564,
    kResolution = 1007, kLineWidth = 1214, kAlgorithm1 = 1356, kAlgorithm2 = 1357,
    kLineThreshold = 1333, kLineThresholdButton = 1334,
    kLineTop = 1045, kLineLeft = 1044, kLineRight = 1046, kLineBottom = 1047,
    kNoise = 1219, kNoiseButton = 1065, kLow = 1335, kLowButton = 1336, kHigh = 1337, kHighButton = 1338,
    kShadeArea = 1339, kShadeAreaButton = 1340, kBlack = 1353, kBlackSlider = 5004, kToneSlider = 5001,
    kDensityList = 5003, kFakeSlider = 5002, kLinkGradation = 1354, kShave = 1220, kShaveButton = 1066,
    kSmooth = 1351, kGroupName = 1463, kPreviewResolution = 1008, kDisplayColour = 1462, kPreview = 1376,
    kLayerType = 1213, kFrame = 1195,
  };
  enum : int { kGo = 6, kStay = 7 };
  static constexpr uint32_t kScreenToneNotSet = 0x8200083Au;  // 2106
  static constexpr uint32_t kToneNotSet = 0x8200083Bu;        // 2107
  static constexpr UINT kDefaultGroupName = 12021;
  static constexpr UINT kLayerTypeNames = 15710;  // .. 15714
  
  PKWImport2DRXDlg();
  ~PKWImport2DRXDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override { AttachControls(); }
  void AttachControls();
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Before the window: the page, its placement, the settings to start from,
  // the page mode (0 import, 2 a group converted again) and the caller's value.
  void SetTarget(PKPageDocument* page, const PK2DRXSettings& settings, int mode, int value);
  // The placement the page talks to (the page's own job by default).
  void SetJob(std::unique_ptr<PK2DRXConversionJob> job) { m_job = std::move(job); }
  // The placement ended elsewhere: the page no longer acts on it.
  void Release() { m_job.reset(); }
  // Made as a child of parent (the palette's panel); 1 on success.
  int CreateAsChild(HWND parent);

  int IsChanged() const { return m_changed; }
  void SetChanged(int flag) { m_changed = flag; }
  // kGo, or kStay when the density list had an open edit.
  int Validate();
  // ---- As a page of the property palette ----
  int QueryLeaveTab() override { return Validate(); }
  int IsModified() override { return m_changed; }
  // 1 OK (the real conversion), else Cancel; 1, or 0 when it refuses (the
  // page stays, and the next call acts again). Only the first accepted call
  // acts.
  int OnClose(int result) override;
  // 1, or 0 when the density list still had an open edit (now committed).
  int ReadControls(PK2DRXSettings& out);
  void UpdatePreview();
  void RunPreview();
  void OnDestroy();

  const PK2DRXSettings& GetSettings() const { return m_settings; }
  const KxString& GetGroupName() const { return m_groupName; }
  int GetGroupResolution() const { return m_groupResolution; }
  int GetGroupColour() const { return m_groupColour; }

  PKWToneSliderCtrl blackSlider, toneSlider, fakeSlider;
  PKWDensityListCtrl densityList;

private:
  struct NumberEdit {
    KxWEdit edit;
    KxWPopupSlider slider;
    KxWFlatButton button{KxWFlatButton::kPopup};
  };
  void SetUpEdit(NumberEdit& e, int buttonId, bool real, double minimum, double maximum, double fallback);
  void FillResolution(int kind);
  void SetTypeControls(int type);
  void LinkSliders();
  void EnableMethod(int algorithm1);
  void SliderChanged(int id, int code);
  // Alerts for a type whose tone table is empty; answers the type to convert with.
  int CorrectedType(const PK2DRXSettings& s, bool alert);
  int Checked(int id) const;
  void Enable(int id, bool on) const;
  void Alert(uint32_t id) const;

  PKPageDocument* m_page = nullptr;
  std::unique_ptr<PK2DRXConversionJob> m_job;
  PK2DRXSettings m_settings;
  int m_mode = 0;
  int m_value = 0;
  int m_pageResolution = 0;
  int m_standardResolution = 0;
  int32_t m_densities[PKWDensityListCtrl::kMaxDensities] = {};
  double m_toneLine = 60.0;
  KxString m_groupName;
  int m_groupResolution = 0;
  int m_groupColour = 0;
  int m_changed = 0;
  int m_initialised = 0;
  NumberEdit m_lineThreshold, m_noise, m_low, m_high, m_shadeArea, m_shave;
};

}  // namespace PKTOOL
