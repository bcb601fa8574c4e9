// The option view of the hand, zoom and rotate tools: a remote control of the
// top page window's view. Three buttons zoom to the whole page, to 100 % and
// to the print size; an edit with the zoom slider sets the zoom in percent,
// an edit with a slider sets the view's angle; the zoom tool alone shows the
// two buttons that choose whether its click zooms in or out. Zoom and angle
// go to the view at once and are read back from it on every preview update;
// only the zoom direction is the tool's. Without a page window the zoom and
// angle controls are disabled and their clicks do nothing.
// User-interface thread only.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

class PKWViewScaleSlider;

namespace PKTOOL {

class PKPageEditView;

class PKWViewGeneralOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 263 };
  enum : int {
    kFitButton = 1598, kActualButton = 1599, kPrintButton = 1600, kZoomInButton = 1601, kZoomOutButton = 1602,
    kZoomEdit = 1012, kZoomPopup = 1603, kAngleEdit = 1014, kAnglePopup = 1604
  };
  enum : UINT { kHintZoom = 29008, kHintAngle = 29009 };
  // The application's button sets of the five buttons, in id order.
  static constexpr int kButtonSets[5] = {2, 3, 4, 0, 1};
  static constexpr double kMinZoom = 0.78125, kMaxZoom = 800.0;

  PKWViewGeneralOptionView();
  ~PKWViewGeneralOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  void UpdatePreview() override;

  // The angle shown for a view angle of 0 to 359: -179 to 180.
  static int ShownAngle(int viewAngle) { return viewAngle > 180 ? viewAngle - 360 : viewAngle; }
  // The view angle for a shown one: 0 to 359.
  static int ViewAngle(int shown) { return shown < 0 ? shown + 360 : shown; }

  KxWEdit& ZoomEdit() { return m_zoom; }
  KxWEdit& AngleEdit() { return m_angle.edit; }
  KxWPopupSlider& AngleSlider() { return m_angle.slider; }
  // The zoom tool's direction buttons: 0 zooms in, 1 out.
  KxWFlatButton& DirectionButton(int direction) { return m_buttons[direction ? 4 : 3]; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  void SetDirection(int direction);
  void ApplyZoom(PKPageEditView* view);
  void ApplyAngle(PKPageEditView* view);

  KxWFlatButton m_buttons[5];
  KxWEdit m_zoom;
  KxWFlatButton m_zoomButton;
  std::unique_ptr<PKWViewScaleSlider> m_zoomSlider;
  PKOptionValueRow m_angle;
};

}  // namespace PKTOOL
