// The placement popup beside the transform dialog while a read image is
// placed on the page: the frame the image is aligned to, the side it is
// aligned at, the page of a spread and the source image's pixel ratio; and a
// button that puts the image back where the last import was placed. Every
// choice goes to the target at once. The popup closes itself when another
// window comes over it without being activated.
#pragma once

#include <cstdint>

#include "KxPointD.h"
#include "PKWModelessDlgBase.h"

namespace PKTOOL {

class PKAdjustImageTarget;

class PKWAdjustImagePopup : public PKWModelessDlgBase {
public:
  enum : int {
    kTemplateId = 758,
    kReferenceId = 1387,
    kPixelRatioId = 1388,
    kPageId = 1389,
    kTopId = 1397, kLeftId = 1398, kRightId = 1399, kBottomId = 1400,
    kTopLabelId = 1401, kRightLabelId = 1402, kLeftLabelId = 1403, kBottomLabelId = 1404,
    kLastPositionId = 1522,
    kPageLabelId = 1614,
  };
  // Placement flags: reference frame, aligned side, page of a spread.
  enum : uint16_t {
    kPaper = 0x0001, kOuterCropFrame = 0x0002, kInnerCropFrame = 0x0004, kBasicFrame = 0x0008,
    kOpenedFrame = 0x0400,
    kTop = 0x0010, kLeft = 0x0020, kRight = 0x0040, kBottom = 0x0080,
    kLeftPage = 0x0100, kRightPage = 0x0200,
  };

  explicit PKWAdjustImagePopup(PKAdjustImageTarget* target);
  ~PKWAdjustImagePopup() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The flags rebuilt from the controls and sent to the target.
  void OnPlacementChanged();
  void OnPixelRatio();
  // Puts the frame on the last stored placement: the image's, else the
  // template's; nothing when both are empty.
  void AlignToLastPlacement();

  uint16_t m_flags = kPaper | kTop | kLeftPage;

  // A placement whose four corners lie on one point (neighbours differ by
  // less than 1e-8 mm): none stored.
  static bool IsEmptyPlacement(const KxPointD corners[4]);

private:

  PKAdjustImageTarget* m_target;
};

}  // namespace PKTOOL
