// The bases of the child pages of the 3D layer property page.
//
// PKW3DRXChildDlg: every page (object, scene, render) keeps the owning page,
// its viewport and its scene, has the preview button 1411 and tells the
// owning page when its settings changed.
//
// PKW3DRXChildDlg2: the object and scene pages: the object tree (item 1077,
// several objects marked with Ctrl and Shift), the camera item "照相机", the
// twelve tool buttons (1583 to 1593 and 1110: import, delete, reset view,
// undo 1588, redo 1589, the four-plane view 1590, ...) and the refresh operations the owning page calls
// after a change.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "KxWButton.h"
#include "KxWFlatButton.h"
#include "PKWMultipleTreeView.h"
#include "PKWPropertyChildDlg.h"
#include "win32/commctrl.h"

namespace PKTOOL {

class CMTImport3DPreview;
class JM3DObject;
class JM3DScene;
class PKW3DRXView;

class PKW3DRXChildDlg : public PKWPropertyChildDlg {
public:
  enum : int { kPreviewButton = 1411 };

  explicit PKW3DRXChildDlg(PKW3DRXView& view);
  ~PKW3DRXChildDlg() override;

  PKW3DRXView& GetView() const { return *m_page; }
  CMTImport3DPreview& GetViewport() const { return *m_viewport; }
  JM3DScene& GetScene() const { return *m_scene; }

  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override { RegisterControls(); }
  // Registers the preview button.
  virtual void RegisterControls();
  int OnClose(int /*result*/) override { return 1; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // The owning page asks before a tab change: 1 when the controls validate.
  virtual int ValidatePage() { return ValidateControls(); }

  // Redraws the viewport and the page views; marks the layer modified when
  // modified is set after initialisation.
  virtual void OnSettingsChanged(int modified);
  // Runs the owning page's preview render.
  virtual void OnPreview();
  // Forwards to the owning page's viewport redraw.
  void NotifyChanged(int modified);
  // Outline offset = the render page's outline width x 0.1 x the scene's
  // distance coefficient, for one object or (null) the whole scene.
  void RefreshOutlineOffset(JM3DObject* object);

  KxWButton m_previewButton;

protected:
  // A control and the id of its item in the page's template.
  struct ControlItem {
    KxWControl* control;
    int id;
  };
  // Registers each control whose item the page's template has (pages share templates
  // that leave some items out).
  void RegisterPresentControls(std::initializer_list<ControlItem> items);

  PKW3DRXView* m_page;
  CMTImport3DPreview* m_viewport;
  JM3DScene* m_scene;
};

class PKW3DRXChildDlg2 : public PKW3DRXChildDlg, public PKWMultipleTreeOwner {
public:
  enum : int {
    kTree = 1077,
    kImportButton = 1583,
    kDeleteButton = 1584,
    kResetButton = 1585,
    kSaveButton = 1586,
    kUndoButton = 1588,
    kRedoButton = 1589,
    kFourPlaneButton = 1590,
    kLastToolButton = 1593,
    kExtraToolButton = 1110,
    kTreeBitmap = 144,
    kFirstToolHint = 7770,  // the hints of the buttons with a picture, in button order
    kImageSize = 20,
  };

  explicit PKW3DRXChildDlg2(PKW3DRXView& view);
  ~PKW3DRXChildDlg2() override;

  void RegisterControls() override;
  // 0 on failure; sets itself as the tree's owner and fills the tree.
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Inserts tree items for the objects from start (-1: the camera item
  // first, then every object).
  virtual void FillTree(int start);
  virtual void UpdateRanges(int /*redraw*/) {}
  virtual void ShowSize() {}
  virtual void ShowPosition() {}
  virtual void ShowRotation() {}
  // Enables the tool buttons by the current object and the marked count.
  virtual void UpdateToolButtons();
  // Refills the tree and selects the current and the marked objects; the
  // marked count.
  virtual int SelectTreeItems();
  // The tree's marks became the scene's selected objects.
  void OnTreeSelectionChanged() override;
  // The save button: the scene page saves a scene settings file; the object
  // page overrides it.
  virtual void OnSave();
  // Undo and redo buttons.
  void OnUndo();
  void OnRedo();
  // After an undo or redo step.
  virtual void RefreshAfterStep();

  // The tree item of an object (null: none) and back.
  HTREEITEM ItemOfObject(int index) const;
  int ObjectOfItem(HTREEITEM item) const;
  void DeleteObjectItem(int index);
  HTREEITEM GetCameraItem() const { return m_cameraItem; }
  HIMAGELIST GetTreeImages() const { return m_images; }

  PKWMultipleTreeView m_tree;
  // Flat buttons with a picture each (the template's 12 x 12 units hold no
  // word) and the button's name as its hint.
  KxWFlatButton m_toolButtons[12];

protected:
  void InsertObjectItem(int index);
  HTREEITEM m_cameraItem = nullptr;
  HIMAGELIST m_images = nullptr;
};

}  // namespace PKTOOL
