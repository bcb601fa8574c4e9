/*
 * Runs a page of display controls for the 3D object selected in the viewport and for the scene's
 * drawing style. Selection flows in through the refresh methods, which copy an object's texture,
 * hide and face state to the controls. User input flows back through ProcessWindowMessage, which
 * hands the page's own commands and slider notifications to handlers that change the object or the
 * shared settings record and then call NotifyChanged. Writing a value to an enabled edit can come
 * back through the same handlers, so the order of enabling and writing matters.
 */
#include "PKW3DRXSceneDlg.h"

#include <vector>

#include "CMTImport3DPreview.h"
#include "JM3DRenderSettings.h"
#include "JM3DScene.h"
#include "PK3DUIModule.h"
#include "PKCaughtException.h"
#include "PKW3DRXView.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Texture slots may be null or hold no image; one slot with an image is enough.
bool HasTextureImage(const JM3DObject& o) {
  for (const auto& t : o.m_textures)
    if (t && t->HasImage()) return true;
  return false;
}

// The object and every descendant, depth first.
template <class Visit>
void WalkSubtree(JM3DObject& object, Visit&& visit) {
  visit(object);
  for (JM3DObject* child : object.m_children)
    if (child) WalkSubtree(*child, visit);
}

}  // namespace

PKW3DRXSceneDlg::PKW3DRXSceneDlg(PKW3DRXView& view) : PKW3DRXChildDlg2(view) {
  m_settings = &view.GetSettings();
}

// Destroys the window here in the destructor body, while the control and slider members it is tied
// to still exist.
PKW3DRXSceneDlg::~PKW3DRXSceneDlg() { DestroyWindowNow(); }

// Answers 0 before the window exists as well as for a cleared box, so callers need no check of
// their own.
int PKW3DRXSceneDlg::Checked(int id) const {
  return m_hWnd && ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
}

void PKW3DRXSceneDlg::SetChecked(int id, bool on) {
  if (m_hWnd) ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void PKW3DRXSceneDlg::Enable(int id, bool on) {
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::EnableWindow(item, on ? TRUE : FALSE);
}

// Null when the viewport's selected index is negative, which is how the camera being current shows
// up; callers have to test for it.
JM3DObject* PKW3DRXSceneDlg::CurrentObject() const {
  const int index = m_viewport->GetSelectedObject();
  return index < 0 ? nullptr : m_scene->Object(index);
}

void PKW3DRXSceneDlg::RegisterControls() {
  RegisterPresentControls({
      {&m_contrastEdit, kContrastEdit},
      {&m_brightnessEdit, kBrightnessEdit},
      {&m_contrastButton, kContrastButton},
      {&m_brightnessButton, kBrightnessButton},
      {&m_showTexture, kShowTexture},
      {&m_flipVertical, kFlipVertical},
      {&m_flipHorizontal, kFlipHorizontal},
      {&m_quarterTurn, kQuarterTurn},
      {&m_hideObject, kHideObject},
      {&m_childrenToo, kChildrenToo},
      {&m_doubleSided, kDoubleSided},
      {&m_simpleDisplay, kSimpleDisplay},
      {&m_wireframe, kWireframe},
      {&m_showGrid, kShowGrid},
      {&m_simpleWhileEditing, kSimpleWhileEditing},
      {&m_wireframeWhileEditing, kWireframeWhileEditing},
  });
  PKW3DRXChildDlg2::RegisterControls();
}

int PKW3DRXSceneDlg::OnInitDialog() {
  if (!PKW3DRXChildDlg2::OnInitDialog()) return 0;
  int answer = 1;
  qzSetLastError(0);
  try {
    // The edits are formatted before the sliders are bound to them, and the sliders before the
    // buttons that open them.
    for (KxWEdit* edit : {&m_contrastEdit, &m_brightnessEdit}) edit->SetRealFormat(0, 127, -127, 0, 0, nullptr);
    m_contrastSlider.BindEdit(&m_contrastEdit, 1);
    m_brightnessSlider.BindEdit(&m_brightnessEdit, 1);
    m_contrastSlider.m_nPageStep = 10;
    m_brightnessSlider.m_nPageStep = 10;
    m_contrastButton.SetStyle(KxWFlatButton::kPopup, 0);
    m_contrastButton.SetPopup(&m_contrastSlider);
    m_brightnessButton.SetStyle(KxWFlatButton::kPopup, 0);
    m_brightnessButton.SetPopup(&m_brightnessSlider);
    SetChecked(kSimpleDisplay, false);
    SetChecked(kWireframe, false);
    SetChecked(kShowGrid, m_settings->showGrid != 0);
    SetChecked(kSimpleWhileEditing, true);
    SetChecked(kWireframeWhileEditing, false);
    RefreshOutlineOffset(nullptr);
  } catch (...) {
    // An exception is caught here so that it does not leave dialog initialisation; the result of
    // the alert decides whether the page reports failure (0) or carries on (1).
    answer = pkAlertCaughtException(kxwGetMainWnd()) ? 0 : 1;
  }
  return answer;
}

// ---------------------------------------------------------------------------
// Bringing the page in line with the current object

void PKW3DRXSceneDlg::Refresh() {
  UpdateTextureControls();
  UpdateHideControls();
  UpdateDoubleSidedControl();
  UpdateToolButtons();
}

// The same as Refresh but without touching the tool buttons.
void PKW3DRXSceneDlg::RefreshAfterStep() {
  UpdateTextureControls();
  UpdateHideControls();
  UpdateDoubleSidedControl();
}

void PKW3DRXSceneDlg::EnableValueControls(bool on) {
  for (int id : {kBrightnessLabel, kContrastLabel, kBrightnessButton, kContrastButton, kBrightnessEdit, kContrastEdit})
    Enable(id, on);
}

void PKW3DRXSceneDlg::UpdateTextureControls() {
  const JM3DObject* o = CurrentObject();
  const int orientation[3] = {kFlipVertical, kFlipHorizontal, kQuarterTurn};
  // With no object or no image, the edits are disabled before zeros are written. The change
  // handlers ignore a disabled edit, so these zeros never reach an object or the remembered
  // values.
  if (!o || !HasTextureImage(*o)) {
    SetChecked(kShowTexture, false);
    Enable(kShowTexture, false);
    EnableValueControls(false);
    m_contrastEdit.SetInt(0);
    m_brightnessEdit.SetInt(0);
    for (int id : orientation) {
      SetChecked(id, false);
      Enable(id, false);
    }
    return;
  }
  const bool shown = o->m_textureShown != 0;
  SetChecked(kShowTexture, shown);
  Enable(kShowTexture, true);
  // The value controls go on before the values arrive, so that writing them
  // applies the object's own values.
  EnableValueControls(shown);
  m_contrastEdit.SetInt(o->m_contrast);
  m_brightnessEdit.SetInt(o->m_brightness);
  const int flags[3] = {o->m_flipVertical, o->m_flipHorizontal, o->m_quarterTurn};
  for (int k = 0; k < 3; ++k) {
    // The flip and turn marks appear only while the texture is shown; the object's own flags are
    // left as they are.
    SetChecked(orientation[k], shown && flags[k] != 0);
    Enable(orientation[k], shown);
  }
}

void PKW3DRXSceneDlg::UpdateHideControls() {
  const JM3DObject* o = CurrentObject();
  Enable(kHideObject, o != nullptr);
  Enable(kChildrenToo, o != nullptr);
  // Without an object the box is only disabled and keeps its last mark.
  if (o) SetChecked(kHideObject, o->m_hidden == 1);
}

void PKW3DRXSceneDlg::UpdateDoubleSidedControl() {
  const JM3DObject* o = CurrentObject();
  Enable(kDoubleSided, o != nullptr);
  // A negative m_backFaceStart means the object has no back faces, so an index of 0 already counts
  // as double-sided.
  if (o) SetChecked(kDoubleSided, o->m_backFaceStart >= 0);
}

// ---------------------------------------------------------------------------
// Handlers

void PKW3DRXSceneDlg::OnContrastChanged() {
  const int before = m_contrast;
  HWND edit = m_contrastEdit.GetHandle();
  int value = 0;
  // Takes the number only from an enabled edit that parses; otherwise the remembered value stays
  // and the next test ends the call.
  if (edit && ::IsWindowEnabled(edit) && m_contrastEdit.GetInt(&value, 0)) m_contrast = value;
  // The edit and its slider can both report one change. Going from 0 to 20, the first report
  // stores 20 and applies it; the second finds 20 equal to 20 and stops.
  if (m_contrast == before) return;
  JM3DObject* o = CurrentObject();
  if (!o) return;
  o->SetContrast(m_contrast);
  NotifyChanged(1);
}

// Follows the same steps as OnContrastChanged, with its own remembered value.
void PKW3DRXSceneDlg::OnBrightnessChanged() {
  const int before = m_brightness;
  HWND edit = m_brightnessEdit.GetHandle();
  int value = 0;
  if (edit && ::IsWindowEnabled(edit) && m_brightnessEdit.GetInt(&value, 0)) m_brightness = value;
  if (m_brightness == before) return;
  JM3DObject* o = CurrentObject();
  if (!o) return;
  o->SetBrightness(m_brightness);
  NotifyChanged(1);
}

void PKW3DRXSceneDlg::SetHidden(JM3DObject& object, int hidden, bool subtree) {
  auto apply = [&](JM3DObject& o) {
    o.m_hidden = hidden;
    // The flag is set in any case; the tree icon follows only if the object has an item and the
    // tree window exists. Both image fields are set so that the icon is the same whether or not
    // the item is selected.
    if (o.m_treeItem && m_tree.GetHandle()) {
      TVITEMA item{};
      item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      item.hItem = static_cast<HTREEITEM>(o.m_treeItem);
      item.iImage = item.iSelectedImage = hidden ? 1 : 0;
      ::SendMessageA(m_tree.GetHandle(), TVM_SETITEMA, 0, (LPARAM)&item);
    }
  };
  if (subtree) WalkSubtree(object, apply);
  else apply(object);
}

// Toggles by the object's own face state, not by the check box: without back faces it rebuilds the
// face data and turns culling off, otherwise it drops them and turns culling on.
void PKW3DRXSceneDlg::SwitchSides(JM3DObject& object) {
  if (object.m_backFaceStart < 0) {
    object.RebuildFaceData();
    object.m_backFaceCulling = 0;
  } else {
    object.MakeSingleSided();
    object.m_backFaceCulling = 1;
  }
}

void PKW3DRXSceneDlg::OnCommand(int id, int code) {
  if (id == kContrastEdit || id == kBrightnessEdit) {
    // Edits count only on EN_CHANGE, everything after this block only on BN_CLICKED. SetChecked
    // raises no click, so changing one box from another's handler does not re-enter here.
    if (code != EN_CHANGE) return;
    if (id == kContrastEdit) OnContrastChanged();
    else OnBrightnessChanged();
    return;
  }
  if (code != BN_CLICKED) return;
  const bool on = Checked(id) != 0;
  switch (id) {
    case kShowGrid:
      m_settings->showGrid = on ? 1 : 0;
      NotifyChanged(1);
      return;
    case kSimpleDisplay:
      // Simple display excludes wireframe and fixes both while-editing boxes, with simple marked.
      // Switching it off unlocks them but does not bring wireframe back.
      if (on) {
        SetChecked(kWireframe, false);
        m_settings->wireframe = 0;
        SetChecked(kSimpleWhileEditing, true);
        Enable(kSimpleWhileEditing, false);
        SetChecked(kWireframeWhileEditing, false);
        Enable(kWireframeWhileEditing, false);
      } else {
        Enable(kSimpleWhileEditing, true);
        Enable(kWireframeWhileEditing, true);
      }
      NotifyChanged(1);
      return;
    case kWireframe:
      if (on) {
        // Wireframe displaces simple display, so the while-editing box that simple display had
        // locked must be released too.
        if (Checked(kSimpleDisplay)) {
          SetChecked(kSimpleDisplay, false);
          Enable(kSimpleWhileEditing, true);
        }
        m_settings->wireframe = 1;
      } else {
        m_settings->wireframe = 0;
      }
      Enable(kWireframeWhileEditing, true);
      NotifyChanged(1);
      return;
    case kSimpleWhileEditing:
      // The two while-editing boxes exclude each other, yet both may be off. Only switching one on
      // is notified, with 0 where the other controls pass 1.
      if (on) {
        SetChecked(kWireframeWhileEditing, false);
        NotifyChanged(0);
      }
      return;
    case kWireframeWhileEditing:
      if (on) {
        SetChecked(kSimpleWhileEditing, false);
        NotifyChanged(0);
      }
      return;
    case kChildrenToo: return;
    default: break;
  }
  // The object controls: nothing while the camera is current.
  JM3DObject* o = CurrentObject();
  if (!o) return;
  switch (id) {
    case kShowTexture:
      o->m_textureShown = on ? 1 : 0;
      EnableValueControls(on);
      for (int box : {kFlipVertical, kFlipHorizontal, kQuarterTurn}) Enable(box, on);
      NotifyChanged(1);
      break;
    case kHideObject: {
      const bool subtree = Checked(kChildrenToo) != 0;
      // Hiding works on the marked objects, not just the current one. The list is copied so that
      // the loop does not depend on it staying unchanged, and pointers that the scene no longer
      // knows are skipped.
      const std::vector<JM3DObject*> marked = m_scene->m_marked;
      for (JM3DObject* object : marked)
        if (object && m_scene->IndexOfObject(object) >= 0) SetHidden(*object, on ? 1 : 0, subtree);
      NotifyChanged(1);
      break;
    }
    case kDoubleSided: {
      // Climbs to the topmost parent first, so the switch covers the whole object tree, whichever
      // member is selected.
      JM3DObject* root = o;
      while (root->m_parent) root = root->m_parent;
      WalkSubtree(*root, [](JM3DObject& object) { SwitchSides(object); });
      NotifyChanged(1);
      break;
    }
    case kFlipVertical:
    case kFlipHorizontal: {
      // With the quarter turn on, the image's axes are exchanged.
      const bool turned = Checked(kQuarterTurn) != 0;
      // For example, a click on the vertical flip with the turn on gives true != true, hence
      // false, and the image is flipped horizontally. Switching a flip off makes the same call, as
      // a second flip undoes the first.
      const bool vertical = (id == kFlipVertical) != turned;
      for (auto& texture : o->m_textures) {
        if (!texture) continue;
        if (vertical) texture->FlipVertical();
        else texture->FlipHorizontal();
      }
      // The flag records the box the user clicked, not the image axis that was flipped, so the
      // boxes show the right marks when the object is selected again.
      if (id == kFlipVertical) o->m_flipVertical = on ? 1 : 0;
      else o->m_flipHorizontal = on ? 1 : 0;
      NotifyChanged(1);
      break;
    }
    case kQuarterTurn:
      for (auto& texture : o->m_textures) {
        if (!texture) continue;
        // Turning off rotates the image back instead of reloading it, so each change of the box
        // must rotate exactly once.
        if (on) texture->RotateQuarter();
        else texture->RotateQuarterBack();
      }
      o->m_quarterTurn = on ? 1 : 0;
      NotifyChanged(1);
      break;
    default: break;
  }
}

void PKW3DRXSceneDlg::OnSliderNotify(HWND slider) {
  if (!slider) return;
  if (slider == m_contrastSlider.GetHandle()) OnContrastChanged();
  else if (slider == m_brightnessSlider.GetHandle()) OnBrightnessChanged();
}

int PKW3DRXSceneDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0) {
    if (message == WM_COMMAND) {
      const int id = LOWORD(wParam);
      // Only these ids are consumed here; other commands, and messages for another map, go on to
      // the base class.
      const bool own = id == kContrastEdit || id == kBrightnessEdit || id == kShowTexture || id == kFlipVertical ||
                       id == kFlipHorizontal || id == kQuarterTurn || id == kHideObject || id == kChildrenToo ||
                       id == kDoubleSided || id == kSimpleDisplay || id == kWireframe || id == kShowGrid ||
                       id == kSimpleWhileEditing || id == kWireframeWhileEditing;
      if (own) {
        pk3DUIGuard(kxwGetMainWnd(), [&] { OnCommand(id, HIWORD(wParam)); });
        *result = 0;
        return 1;
      }
    } else if (message == KxWPopupSlider::kNotify) {
      // The slider's window handle arrives in lParam. The message counts as handled even if it
      // matches neither slider.
      pk3DUIGuard(kxwGetMainWnd(), [&] { OnSliderNotify(reinterpret_cast<HWND>(lParam)); });
      *result = 0;
      return 1;
    }
  }
  return PKW3DRXChildDlg2::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
