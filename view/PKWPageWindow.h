// The Windows side of the page window: its MDI child class "PKPage", the
// 22-pixel bar of view controls (zoom, rotation, mirroring, display and snap
// buttons, the three numeric edits with their popup sliders), the size grip
// and the scroll bars, and its message map, which hands the messages to the
// page window and its edit view. The bar's states are set by the page window
// (UpdateBar); its commands are carried out here.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKPageWindow.h"
#include "PKWDocWindowT.h"

class PKWViewScaleSlider;
class PKWZoomView;

namespace PKTOOL {

class PKWPageWindow : public PKWDocWindowT<PKPageWindow> {
 public:
  enum : int {
    kZoomEditId = 100, kZoomPopupId = 101, kZoomUpId = 102, kZoomDownId = 103, kFitId = 104, kActualId = 105,
    kPrintSizeId = 106, kAngleEditId = 107, kRotateStepId = 108, kAnglePopupId = 109, kMirrorHId = 110,
    kMirrorVId = 111, kResetRotationId = 112, kRulersId = 113, kTransparentId = 114, kManipulatorId = 115,
    kWholePageId = 116, kPageImageId = 117, kOpacityEditId = 118, kOpacityPopupId = 119, kSnapId = 120,
    kSnapRulerId = 121, kVanishId = 122, kConcentrateId = 123, kParallelId = 124, kSnapGuidesId = 125,
    kSnapGridId = 126, kViewMenuId = 127, kSizeGripId = 133, kFirstButtonId = 101, kLastButtonId = 127,
  };
  static constexpr UINT kMessagePenPackets = 1125;
  static constexpr UINT kMessageScannedImage = 6400;
  static constexpr int kMinClientWidth = 155;
  static constexpr int kMinClientHeight = 122;

  PKWPageWindow();
  ~PKWPageWindow() override;

  void GetWndClassName(KxString* out) override;
  PKDocument* CreateDocument() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // A bar button by id (null for an edit, a separator or an unknown id).
  KxWFlatButton* GetBarButton(int id);
  KxWEdit& GetZoomEdit() { return m_zoomEdit; }
  KxWEdit& GetAngleEdit() { return m_angleEdit; }
  KxWEdit& GetOpacityEdit() { return m_opacityEdit; }
  KxWPopupSlider& GetAngleSlider() { return m_angleSlider; }
  KxWPopupSlider& GetOpacitySlider() { return m_opacitySlider; }

  // The rotation step of the preferences, limited to 1-180 degrees (a stored
  // 0 from a hand-edited file would divide by zero).
  static int GetAngleStep();
  // The next multiple of the step above the angle, wrapped below 360; -1 for
  // a step outside 1 to 180, which the preferences cannot hold.
  static int NextStepAngle(int angle, int step);

 private:
  void OnCreate();
  void OnSize();
  void OnPaint();
  void OnEraseBackground(HDC dc);
  int OnBarCommand(int id, int code);
  void OnScroll(int horizontal, int code, HWND bar);
  int OnSliderNotify(WPARAM wParam, HWND slider);

  KxWFlatButton m_buttons[kLastButtonId - kFirstButtonId + 1];
  KxWEdit m_zoomEdit, m_angleEdit, m_opacityEdit;
  std::unique_ptr<PKWZoomView> m_zoomView;
  std::unique_ptr<PKWViewScaleSlider> m_zoomSlider;
  KxWPopupSlider m_angleSlider, m_opacitySlider;
  RECT m_lastClient{0, 0, 0, 0};
};

// A page window object without a handle or a document.
PKWPageWindow* NewPageWindow();

}  // namespace PKTOOL
