// The vanishing-point page of the property palette, shown while the page
// window previews vanishing-point lines in a temporary copy of the current
// layer. The user places, moves, picks and deletes the points with the page's
// on-canvas control (up to ten), and sets here the angular step of the rays
// (of the picked point, or of every point) and their width; every change
// redraws the preview at once. The layer page's OK draws the rays into the
// layer as one undo step and attaches the settings to it; Cancel takes the
// temporary layer away and leaves the layer as it was. User-interface thread
// only.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKFilterVanishingPoint.h"
#include "PKWPropertyChildDlg.h"
#include "PKWindowPlacement.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageEditViewBase;

class PKWVanishingPointDlg : public PKWPropertyChildDlg {
public:
  enum : UINT { kTemplateId = 541 };
  enum : int {
    kAngleEdit = 1472, kAngleButton = 1518, kWidthEdit = 1072, kWidthButton = 1277,
    kDeleteAllButton = 1247, kHandButton = 1192, kPlaceButton = 1248, kDeletePointButton = 1249,
    kClearLayerCheck = 1274, kApplyAllCheck = 1484,
  };
  using Placement = PKWindowPlacement;

  PKWVanishingPointDlg();
  ~PKWVanishingPointDlg() override;

  // Before Create: the page and the filter previewed in its temporary layer.
  void SetTarget(PKPageDocument* document, PKFilterVanishingPoint* filter);
  void Attach(PKPageDocument* document, PKFilterVanishingPoint* filter) { SetTarget(document, filter); }
  PKFilterVanishingPoint* GetFilter() const { return m_filter; }
  // The filter's changed flag.
  int IsModified() override { return m_filter ? m_filter->IsChanged() : 0; }

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // 1 applies, anything else cancels; only the first call acts.
  using PKWPropertyChildDlg::Close;
  int Finish(int ok);
  int OnClose(int result) override { return Finish(result == 1 ? 1 : 0); }

  // ---- Handlers (nothing happens while the page is set up or closing) ----
  // The on-canvas control took a press: the angle edit shows the grabbed
  // point's step, or LineAngle (and is disabled) when none is grabbed.
  void OnSelectedPointChanged();
  // The angle edit's value (at least the finest step) given to the grabbed
  // point, or to every placed point with ApplyAll; LineAngle follows it.
  void OnAngleChanged();
  void OnWidthChanged();
  // Hand (1192: drags move the points) or placement (1248: a click places
  // the next point) mode.
  void OnDragModeCommand(int id);
  void OnDeleteAll();
  void OnDeletePoint();
  void OnApplyAll();
  void OnClearLayer();
  void OnDestroy();

  int IsClosing() const { return m_closing; }
  KxWFlatButton* GetModeButton(int id);
  static Placement& RememberedPlacement();

private:
  PKPageEditViewBase* View() const;
  class PKFilterControl* Control() const;
  // The preview drawn again under a wait cursor; the page view refreshed.
  void RedrawPreview();
  // The angle edit's value, raised to the finest step.
  double AngleValue();
  // Gives step to the placed points (all, or the grabbed one); 1 when one changed.
  int GiveStep(double step, int all);
  void EnableAngle(int enable);

  PKPageDocument* m_document = nullptr;
  PKFilterVanishingPoint* m_filter = nullptr;
  int m_busy = 1;
  int m_closing = 0;
  int m_finished = 0;
  KxWEdit m_angle, m_width;
  KxWPopupSlider m_angleSlider, m_widthSlider;
  KxWFlatButton m_angleButton, m_widthButton;
  // The hand, placement and delete-point buttons.
  KxWFlatButton m_buttons[3];
  KxWFlatButton& m_hand = m_buttons[0];
  KxWFlatButton& m_place = m_buttons[1];
  KxWFlatButton& m_deletePoint = m_buttons[2];
};

}  // namespace PKTOOL
