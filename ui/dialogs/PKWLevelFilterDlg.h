// The levels dialog: the current layer's histogram above an input strip with
// black point, gamma and white point handles and an output strip with the
// dark and bright output handles. The handles become the block's levels
// group (ComputeLevels), from which the levels table is built; the block
// also keeps the handle positions, so that the dialog reopens with them.
#pragma once

#include <cstdint>
#include <memory>

#include "PKWFilterAdjustDlg.h"
#include "PKWLevelInSliderCtrl.h"
#include "PKWLevelOutSliderCtrl.h"

namespace PKTOOL {

class PKWLevelFilterDlg : public PKWFilterAdjustDlg {
 public:
  enum : int {
    kTemplateId = 642,
    kHistogramId = 1327,
    kInputPlaceId = 1328,
    kRampId = 1341,
    kOutputPlaceId = 1342,
    kAutoId = 1344,
    kSliderId = 110,
  };
  // A handle's position is its marker's distance from the strip's first
  // position (the markers stay this far inside the strip).
  static constexpr int kMarkerInset = 5;

  PKWLevelFilterDlg();
  ~PKWLevelFilterDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;

  // The handles into the block's levels group, then the preview step (the
  // client's block, or the page when the preview box is on).
  void ComputeLevels();
  // The automatic black and white points from the histogram.
  void AutoLevels();

  _ADJUSTPARAM m_params;
  uint32_t m_counts[256] = {};
  // Made afresh at every opening.
  std::unique_ptr<PKWLevelInSliderCtrl> m_input;
  std::unique_ptr<PKWLevelOutSliderCtrl> m_output;

 protected:
  void InitValues() override;
  void Preview() override;
  void ApplyOk(PKPageDocument* page) override;
  void ClientOk() override;
  const _ADJUSTPARAM* ClientBlock() override { return &m_params; }
  void ReadControls() override;
  void OnClosed() override { FreePictures(); }
  int OnFilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // The block's levels group from the handles, without a preview.
  void StoreLevels();
  // The histogram and the grey ramp, drawn as the two frames' pictures.
  void DrawFrames();
  void FreePictures();
  int ControlWidth(HWND control) const;

  HBITMAP m_histogramPicture = nullptr;
  HBITMAP m_rampPicture = nullptr;
};

}  // namespace PKTOOL
