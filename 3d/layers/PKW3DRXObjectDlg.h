// The object page of the 3D layer property page: the object tree with its
// tool buttons, the position, rotation and size of the current object (or of
// the camera), the move X, Y, Z and size sliders (each switched on by its own
// check box), the frame slider whose tick marks show the current object's key
// frames, and the key-frame list.
#pragma once

#include "PKW3DRXChildDlg.h"
#include "PKWKeyFrameList.h"

namespace PKTOOL {

class PKW3DRXObjectDlg : public PKW3DRXChildDlg2 {
public:
  enum : UINT { kTemplate = 789 };
  enum : int { kPositionText = 1701, kRotationText = 1702, kSizeText = 1703, kFrameSlider = 1710, kKeyList = 1711 };
  enum : int { kFrameCount = 100 };
  // The value sliders (move X, Y, Z, size) and the check boxes that switch them on.
  enum : int { kMoveXSlider = 1045, kMoveYSlider = 1053, kMoveZSlider = 1056, kSizeSlider = 1072 };
  enum : int { kMoveXCheck = 1061, kMoveYCheck = 1062, kMoveZCheck = 1063, kSizeCheck = 1074 };
  // Move sliders: whole units over twice the scene's extent (at least
  // kMinimumMoveRange either way); size slider: percent.
  enum : int { kMinimumMoveRange = 100, kSizeMinimum = 1, kSizeMaximum = 1000 };

  explicit PKW3DRXObjectDlg(PKW3DRXView& view) : PKW3DRXChildDlg2(view) {}

  UINT GetTemplateId() override { return kTemplate; }
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void UpdateRanges(int redraw) override;
  void ShowSize() override;
  void ShowPosition() override;
  void ShowRotation() override;
  void UpdateToolButtons() override;
  void RefreshAfterStep() override;
  // Saves the selected object (with the camera selected: the scene).
  void OnSave() override;
  // The current object's key frames into the list and the slider's ticks.
  void FillKeyList();
  void EmptyKeyList();
  void RefreshAll();

  // The frame slider.
  int GetFramePosition() const;
  void SetFramePosition(int frame);
  void SetFrameTick(int frame);
  void ClearFrameTicks();

  // The four slider check boxes (move X, Y, Z, size), 0 or 1 each: read
  // before the four-plane view opens and set from what it brings back.
  void GetSliderChecks(int32_t states[4]) const;
  void SetSliderChecks(const int32_t states[4]);
  // A value slider moved (code: the trackbar notification).
  void OnValueSlider(int id, int code);
  // A row of the key-frame list was clicked: the frame slider goes to its frame.
  void OnKeySelected();
  int GetMoveRange() const { return m_moveRange; }

  PKWKeyFrameList m_keyList;

private:
  void EnableValueSliders();
  // The change of the slider's drag so far (one undo step when it ends).
  int m_moveRange = kMinimumMoveRange;
  int m_trackedSlider = 0;
  int m_trackedIndex = -1;
  double m_trackedChange = 0.0;
};

}  // namespace PKTOOL
