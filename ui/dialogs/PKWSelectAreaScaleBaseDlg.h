// The expand and reduce selection dialogs: a width from 0.1 mm to 5 mm, typed
// in millimetres or in pixels at the page's base resolution, and the shape of
// the corners (square, bevelled, round).
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWSelectAreaScaleBaseDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kUnitId = 1165, kMmId = 1521, kPixelId = 1522, kMmButtonId = 101, kPixelButtonId = 102, kFirstShapeId = 1229,
  };
  static constexpr double kMinMm = 0.1, kMaxMm = 5.0;

  ~PKWSelectAreaScaleBaseDlg() override;

  UINT GetTemplateId() override { return m_nTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void OnUnitChanged();
  int IsReduce() const { return m_bReduce; }
  // The page's base resolution pixels are counted at (600 without a page).
  static double BaseResolution();
  static int MaxPixels();

  KxLength m_width;
  int32_t m_nShape = 0;  // 0 square, 1 bevelled, 2 round

 protected:
  // reduce: 0 expanding, 1 reducing (the shape buttons' pictures differ).
  PKWSelectAreaScaleBaseDlg(UINT templateId, int reduce);

 private:
  void ShowSet(bool pixels);
  void CheckShape(int shape);

  UINT m_nTemplateId;
  int m_bReduce;
  KxWEdit m_mm, m_pixels;
  KxWPopupSlider m_mmSlider, m_pixelSlider;
  KxWFlatButton m_mmButton, m_pixelButton;
  KxWFlatButton m_shapes[3];
};

}  // namespace PKTOOL
