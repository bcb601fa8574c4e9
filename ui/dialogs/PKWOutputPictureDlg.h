// The page image export dialog: which side of a spread, the output area, the
// output size in pixels or centimetres, the output resolution and the ratio to
// the source pixels, the colour mode and output switches of the shared block,
// the layered (PSD) export options and a simple preview on the page. It edits
// a working copy of a PKOutputSettings; the caller reads the result and, on
// OK, the working settings.
//
// Use: Prepare(settings, page or null), RunLoop(owner, 0), then when
// GetResult() is kOk take GetSettings(). Before the run m_bPreview is the
// remembered "WriteSettingsPreview" flag; afterwards it holds the state to
// remember (for Kind != 0).
#pragma once

#include <cstdint>

#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKOutputSettings.h"
#include "PKWOutputCommonDlg.h"

namespace PKTOOL {

class PKWOutputPictureDlg : public PKWOutputCommonDlg {
 public:
  enum : int { kOk = 0, kCancelled = 1 };
  enum : int {
    kDialogId = 406,
    kWidthId = 1077, kHeightId = 1078, kWidthButtonId = 100, kHeightButtonId = 101,
    kResolutionId = 1082, kRatioId = 1085, kRatioButtonId = 102,
    kSourceWidthId = 1079, kSourceHeightId = 1086, kSourceResolutionId = 1087,
    kLeftId = 1318, kRightId = 1319, kBothId = 1320,
    kLayerMergeId = 1564, kUseLayerSetId = 1565, kFlatSetsId = 1566, kNestedSetsId = 1568,
    kPreviewId = 1359,
  };
  static constexpr double kMaxRatio = 400.0;
  static constexpr uint32_t kPixelUnitText = 10023;

  PKWOutputPictureDlg();
  ~PKWOutputPictureDlg() override;

  // Takes the settings (working and saved copy) and the page; computes the
  // output size from the current area and the zoom, clamps the zoom.
  void Prepare(const PKOutputSettings& settings, PKPageDocument* page);

  UINT GetTemplateId() override { return kDialogId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetResult() const { return m_nResult; }
  const PKOutputSettings& GetSettings() const { return m_current; }

  // The area's own refresh (areas 0 to 3): sources, output size, crop marks box.
  void RefreshArea(int area);
  // A new working ratio (percent) from the width, height or ratio edits.
  void SetRatio(double ratio);
  // The output size of an area for the working ratio, in the size unit (pixels
  // at SrcResolution, or centimetres at DstResolution): the size the export
  // writes, worked out by the export's own scaling at the ratio it will be given
  // (in tenths of a percent).
  void OutputSizeOf(int area, double& width, double& height) const;
  // One page's source size of an area, in the size unit, not rounded.
  void SourceSizeOf(int area, double& width, double& height) const;
  // The same in pixels at SrcResolution as the export counts them: lengths
  // in whole pixels, pixel counts as they are.
  void SourcePixelsOf(int area, double& width, double& height) const;
  // Both pages of a spread make one image; a selection is its one rectangle
  // whichever pages are chosen.
  int IsBothPages() const {
    return m_current.Spread == 1 && m_current.Side == 2 && m_current.Details.OutputArea != 3;
  }

  PKOutputSettings m_current;  // what the dialog edits
  PKOutputSettings m_initial;  // as prepared
  double m_dRatio = 100.0;     // working ratio, percent
  double m_dMaxRatio = kMaxRatio;
  int m_bReady = 0;
  int m_nResult = kCancelled;
  int32_t m_bPreview = 0;

 protected:
  // Area clicks refresh the sizes of the area instead of the block's own handling.
  void OnAreaClicked(int id) override;
  void ApplySimplePreview();
  void ReadLayeredOptions();
  void UpdateLayeredControls();
  void OnWidthChanged();
  void OnHeightChanged();
  void OnRatioChanged();
  void OnResolutionChanged(int selected);
  int ReadResolution(double& dpi);
  void ShowLength(KxWEdit& edit, double value);
  double ReadLength(KxWEdit& edit);

  KxWEdit m_width, m_height, m_ratio;
  KxWEdit m_sourceWidth, m_sourceHeight, m_sourceResolution;
  KxWComboBox m_resolution;
  KxWFlatButton m_widthButton, m_heightButton, m_ratioButton;
  KxWPopupSlider m_widthSlider, m_heightSlider, m_ratioSlider;
};

}  // namespace PKTOOL
