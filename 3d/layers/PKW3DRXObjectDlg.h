// The object page of the 3D layer property page: the object tree with its
// tool buttons, the position, rotation and size of the current object (or of
// the camera), the frame slider whose tick marks show the current object's key
// frames, and the key-frame list.
#pragma once

#include "PKW3DRXChildDlg.h"

namespace PKTOOL {

class PKW3DRXObjectDlg : public PKW3DRXChildDlg2 {
public:
  enum : UINT { kTemplate = 789 };
  enum : int { kPositionText = 1701, kRotationText = 1702, kSizeText = 1703, kFrameSlider = 1710, kKeyList = 1711 };
  enum : int { kFrameCount = 100 };

  explicit PKW3DRXObjectDlg(PKW3DRXView& view) : PKW3DRXChildDlg2(view) {}

  UINT GetTemplateId() override { return kTemplate; }
  int OnInitDialog() override;

  void UpdateRanges(int redraw) override;
  void ShowSize() override;
  void ShowPosition() override;
  void ShowRotation() override;
  void UpdateToolButtons() override;
  void RefreshAfterStep() override;
  // The current object's key frames into the list and the slider's ticks.
  void FillKeyList();
  void EmptyKeyList();
  void RefreshAll();

  // The frame slider.
  int GetFramePosition() const;
  void SetFramePosition(int frame);
  void SetFrameTick(int frame);
  void ClearFrameTicks();
};

}  // namespace PKTOOL
