// The scene page of the 3D layer property page: below the object tree the
// appearance of the current object (hidden, double-sided, texture shown with
// its brightness and contrast, texture flips and quarter turn) and the
// display options of the viewport, which the viewport asks of the page each
// time it draws. Every change applies to the scene at once.
#pragma once

#include "KxWButton.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKW3DRXChildDlg.h"

namespace PKTOOL {

struct tagRENDERSETTINGS;

class PKW3DRXSceneDlg : public PKW3DRXChildDlg2 {
public:
  enum : UINT { kTemplate = 790 };
  enum : int {
    kContrastEdit = 1089, kBrightnessEdit = 1088, kContrastButton = 1399, kBrightnessButton = 1398,
    kShowTexture = 1084, kFlipVertical = 1484, kFlipHorizontal = 1485, kQuarterTurn = 1523,
    kHideObject = 1096, kChildrenToo = 1099, kDoubleSided = 1097, kSimpleDisplay = 1355, kWireframe = 1075,
    kShowGrid = 1069, kSimpleWhileEditing = 1356, kWireframeWhileEditing = 1076,
    kBrightnessLabel = 1091, kContrastLabel = 1092,
  };

  explicit PKW3DRXSceneDlg(PKW3DRXView& view);
  ~PKW3DRXSceneDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  void RegisterControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // After an undo or redo step of the tree pages.
  void RefreshAfterStep() override;

  void Refresh();
  void UpdateTextureControls();
  void UpdateHideControls();
  void UpdateDoubleSidedControl();

  // What the viewport asks on every draw: 1 when the box is checked.
  int IsGridShown() const { return Checked(kShowGrid); }
  int IsSimpleDisplay() const { return Checked(kSimpleDisplay); }
  int IsSimpleDisplayWhileEditing() const { return Checked(kSimpleWhileEditing); }
  int IsWireframe() const { return Checked(kWireframe); }
  int IsWireframeWhileEditing() const { return Checked(kWireframeWhileEditing); }
  // The scene settings loader sets the grid box from the record.
  void SetGridShown(int on) { SetChecked(kShowGrid, on != 0); }

  void OnCommand(int id, int code);
  void OnSliderNotify(HWND slider);

  KxWEdit m_contrastEdit, m_brightnessEdit;
  KxWFlatButton m_contrastButton;
  KxWPopupSlider m_contrastSlider;
  KxWFlatButton m_brightnessButton;
  KxWPopupSlider m_brightnessSlider;
  KxWButton m_showTexture, m_flipVertical, m_flipHorizontal, m_quarterTurn, m_hideObject, m_childrenToo,
      m_doubleSided, m_simpleDisplay, m_wireframe, m_showGrid, m_simpleWhileEditing, m_wireframeWhileEditing;
  tagRENDERSETTINGS* m_settings = nullptr;
  int m_contrast = 0;
  int m_brightness = 0;

private:
  int Checked(int id) const;
  void SetChecked(int id, bool on);
  void Enable(int id, bool on);
  JM3DObject* CurrentObject() const;
  void EnableValueControls(bool on);
  void OnContrastChanged();
  void OnBrightnessChanged();
  void SetHidden(JM3DObject& object, int hidden, bool subtree);
  // Switches one object between single- and double-sided by its own state.
  static void SwitchSides(JM3DObject& object);
};

}  // namespace PKTOOL
