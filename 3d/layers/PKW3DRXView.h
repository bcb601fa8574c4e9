// The editing page of a 3D group layer in the property palette: the scene
// being edited with its viewport, the object, scene and render pages on a tab
// control, the render settings that travel with the layer's 3D data, and the
// undo records of object and camera transforms. The layer property page makes
// it for a 3D group, puts a working copy of the group into the page and binds
// the page to that copy (PKGroupLayer::Attach3DView); the page reads the
// copy's stored 3D stream, and writes it back when the palette closes with OK.
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CMTImport3DPreview.h"
#include "JM3DRenderSettings.h"
#include "JM3DScene.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PK3DImportView.h"
#include "PK3DLayerView.h"
#include "PKWPropertyChildDlg.h"
#include "PKWPropertyTabCtrl.h"

class KxVirtualMemory;
class KxVOffscreen;
struct JM3DRenderToLayersRequest;

namespace PKTOOL {

class JM3DObject;
struct PK3DRXOutputSettings;
class PK3DRXUndo;
struct PK3DRXStepRecord;
class PKGroupLayer;
class PKPageDocument;
class PKW3DRXChildDlg;
class PKW3DRXChildDlg2;
class PKW3DRXObjectDlg;
class PKW3DRXRenderDlg;
class PKW3DRXSceneDlg;
class PK3DSceneObj;

class PKW3DRXView : public PKWPropertyChildDlg, public PK3DLayerView, public PK3DImportView, public PKWPropertyTabOwner {
public:
  enum : UINT { kTemplate = 427 };
  enum : int { kTabControl = 1353, kPreviewButton = 1411 };
  enum : UINT { kStringObjectTab = 7730, kStringSceneTab = 7731, kStringRenderTab = 7732 };
  enum : int { kKind3DRX = 9 };

  PKW3DRXView();
  ~PKW3DRXView() override;

  // ---- Property page ----
  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  void BindControls() override { AttachControls(); }
  virtual void AttachControls();
  int IsModified() override { return m_modified; }
  PKLayer* GetTargetLayer() override;
  int OnClose(int result) override;
  // The close operation: 1 for OK. Writes the working layer's 3D data and
  // hands the rest to the render into layers; the working layer leaves the
  // page in every case.
  virtual int Finish(int ok);
  // Renders the scene into the working layer's output slots and hands them
  // to the page document, which replaces the 3D layer by a group of line and
  // tone layers (PKW3DRXViewFinish.cpp). Failures are shown here.
  void RenderAndCommit();
  // The render page's controls into m_settings (PKW3DRXViewPages.cpp).
  virtual void StoreRenderSettings();
  // The tone layer request of the page document, from the render settings.
  void GetLayerRequest(PK3DRXOutputSettings& request) const;
  // The direction towards the light (camera space) of the render settings.
  void GetRenderLight(double light[3]) const;
  // The render into the output slots alone; false on Escape or a failure
  // (the slots are then empty).
  bool RenderIntoSlots();
  // The render request of the page's scene, settings and page (curve: the
  // depth curve's samples the request points to).
  void FillRenderRequest(::JM3DRenderToLayersRequest& request, std::vector<float>& curve);

  // ---- Object and scene settings files (PKW3DRXViewSettingsFiles.cpp) ----
  void SaveSceneSettingsAs();
  void SaveSceneSettings(const char* path);
  void SaveObjectSettings();
  // The object settings stream of the object in a new movable block.
  bool WriteObjectSettings(JM3DObject* object, HGLOBAL& block, uint32_t& size);
  // The relative path rule for every descendant of the object.
  bool MakeRelativePaths(JM3DObject* object, const char* settingsPath);
  // The message box of a model file a settings file names and that cannot be imported.
  static void ShowMissingModel(const char* path);
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // Tab owner: a visible page whose controls do not validate keeps its tab.
  int QueryLeaveTab() override;
  void OnTabChanged(int newTab, int oldTab, int answer) override;
  // Non-zero refuses the change.
  int OnTabChanging();
  void OnTabChangedTo(int tab);

  // ---- Set-up by the layer property page and the group layer ----
  void SetFrame(const int frame[4], const KxRect& second);
  void SetViewPlacement(int centreOnFrame, int offsetX, int offsetY, double zoomNum, double zoomDen);
  int SetRenderTargets(KxVirtualMemory* pool, KxVOffscreen* layerImage, KxVOffscreen** outSlots) override;
  void SetLayerRoom(int room) override { m_layerRoom = room; }
  void SetPageInfo(int width, int height, double resolution, const char* importPath) override;
  void SetRenderArea(int width, int height, int x, int y, const KxRect* rect) override;
  // Whether the group has no stored scene yet, the two numbers stored after
  // it, the page's base resolution and the group's resolution.
  void SetRenderSource(int noScene, int first, int second, double baseResolution, double groupResolution);
  // Output width and height (0 or less: the bound image's), resolution and
  // name; answers the address behind the given name's terminator.
  const char* SetOutputGeometry(int width, int height, const double* resolution, const char* name);
  void SetInitialPage(int index) override { m_initialPage = index; }
  void SetWorkingLayer(PKGroupLayer* layer) override { m_layer = layer; }
  void SetSourceLayer(PKGroupLayer* layer) { m_sourceLayer = layer; }
  // The page document the layers belong to (null: the active page's).
  void SetDocument(PKPageDocument* document) { m_document = document; }
  PKPageDocument* GetDocument() const;
  bool LoadLayerData(const void* data, size_t size) override;
  // Writes the scene and settings as a new stream into the layer's 3D
  // record; the old data stays until the new stream is written. False when
  // it cannot be written (the old data is then kept).
  bool SaveLayerData();
  void DrawForLayer(PKBitmap* bitmap, PKPageViewBase* view, int flags) override;

  // ---- Services of the child pages, the viewport and the render ----
  bool RedrawViewport(int invalidate);
  // Another object or the camera was selected: the viewport's picture (its
  // manipulator) and the page views are redrawn; the layer is not modified.
  bool RedrawSelection();
  void UpdateVertexOffset(JM3DObject* object);
  void GetOutputSize(int& width, int& height) const;
  // The render page's working density of a tone stop (0..9).
  virtual int GetToneDensity(int index);
  // The render page's shown outline width.
  virtual int GetShownOutlineWidth();
  void ResetUndo();
  void ResetView();
  void DeleteSelectedObject();
  void DeleteChildObjects(JM3DObject* object);
  void OpenImportDialog();
  // Runs a user command (ResetView, DeleteSelectedObject, ...) under the
  // alert guard: a failure shows its alert, the page stays as far as the
  // command got.
  void Guard(void (PKW3DRXView::*command)());
  // After model files came into the scene from object index first on: the
  // first new object's root is selected (with the scale of the object
  // selected before), the pages and the viewport show them, the undo records
  // start anew.
  void AfterImport(int first, int selected);
  int RefreshObjectPage();
  void RefreshScenePage();
  void RefreshRenderPage();
  // The preview render of the render page (the child pages' preview button).
  virtual void RenderPreview();
  void CentreOnFrame();

  // ---- Model import (by file kind) ----
  int ImportModelFile(const char* path) override;
  bool ImportModelFileAs(const char* path, int kind) override;
  void OpenFileByKind();
  void ResetObjectMatrix(int index) override;
  int StoreInitialTransform(int objectIndex) override;
  int ApplyMotionKeys(PK3DLWSImporter& import, int firstNew, int key, int rootOffset) override;
  JM3DScene& ImportScene() override { return m_scene; }
  void ShowMessage(int id) override;
  void ShowMessageAbout(int id, const char* text) override;
  int LoadObjectSettings(const char* path) override;
  // Reads a scene settings file into the page; false on failure.
  virtual bool ReadSceneSettingsFile(const char* path);
  virtual bool LoadSceneSettings(const char* path);
  int IsRenderDirty() override { return m_renderDirty; }
  void SetFileDialogOpen(int open, int oldObjectCount) override { m_viewport.SetFileDialogOpen(open, oldObjectCount); }
  HFONT PageFont() override;

  // ---- The four-plane view (PKW3DRXViewFourPlane.cpp) ----
  void OpenFourPlaneView();
  // The camera's look-at point and eye in world space, from its turn and view point (the
  // engine derives both from them when it next sets up the view).
  JM3DVector CameraLookAt() const;
  JM3DVector CameraEye() const;
  // Makes a world point the look-at point: the view point's offset in the camera's plane
  // through the origin is set for the current turn (a point off that plane moves along
  // the line of sight onto it); the depth stays.
  void SetCameraLookAt(const JM3DVector& point);
  // The view point's depth from the distance coefficient and the view angle.
  void SetCameraDepthFromCoefficient();
  // 1 when the description holds every object; 0 for null, a scene without objects
  // or a failure (the description is then deleted).
  int BuildSceneDescription(PK3DSceneObj* description);
  // After OK: the objects take the transforms the description brings back, their
  // changes appended to records (may be null); 1 on success. Otherwise nothing changes.
  int ApplySceneDescription(PK3DSceneObj* description, int result);
  int ApplySceneDescription(PK3DSceneObj* description, int result, std::vector<PK3DRXStepRecord>* records);

  // ---- Transform steps and hierarchy ----
  int ApplyTransformStep(int index, int kind, char code, double value, int isUndo);
  int StepCameraPosition(int index, int kind, char code, double value, int isUndo);
  int StepCameraRotation(int index, int kind, char code, double value, int isUndo);
  int StepObjectPosition(int index, int kind, char code, double value, int isUndo);
  int StepObjectRotation(int index, int kind, char code, double value, int isUndo);
  int StepObjectScale(int index, int kind, char code, double value, int isUndo);
  int StepObjectComposite(int index, int kind, char code, double value, int isUndo);
  int StepAddKeyFrame(int index, int kind, char code, double value, int isUndo);
  int StepRemoveKeyFrame(int index, int kind, char code, double value, int isUndo);
  int StepMotionFrame(int index, int kind, char code, double value, int isUndo);
  int StepGroupPosition(int index, int kind, char code, double value, int isUndo);
  int StepGroupRotation(int index, int kind, char code, double value, int isUndo);
  int StepGroupScale(int index, int kind, char code, double value, int isUndo);
  int StepList(int index, int kind, char code, double value, int isUndo);
  bool BuildHierarchy(int first);
  bool RelinkHierarchy(int first);
  // Takes one step from the undo records and applies it: 1 when a step was taken.
  int UndoOneStep();
  int RedoOneStep();

  // ---- Accessors ----
  JM3DScene& GetScene() { return m_scene; }
  CMTImport3DPreview& GetViewport() { return m_viewport; }
  PK3DRXUndo* GetUndo() const { return m_undo; }
  tagRENDERSETTINGS& GetSettings() { return m_settings; }
  PKGroupLayer* GetWorkingLayer() const { return m_layer; }
  PKGroupLayer* GetSourceLayer() const { return m_sourceLayer; }
  PKW3DRXObjectDlg* GetObjectPage() const { return m_objectPage; }
  PKW3DRXSceneDlg* GetScenePage() const { return m_scenePage; }
  PKW3DRXRenderDlg* GetRenderPage() const { return m_renderPage; }
  // The child page of the current tab (object or scene page), or null.
  PKW3DRXChildDlg2* GetCurrentTreePage();
  int IsInitialised() const { return m_initialised; }

  // ---- The 3D layer tool's pointer input (page pixels) ----
  // The page open in the property palette, or null.
  static PKW3DRXView* GetActive();
  void OnPagePointerDown(int pageX, int pageY, int ctrl);
  void OnPagePointerDrag(int pageX, int pageY);
  void OnPagePointerUp(int pageX, int pageY);
  // Page pixels to the viewport's (the group image's) pixels.
  KxPoint PageToViewport(int pageX, int pageY) const;

  // ---- Members (the other pages and the render read them by name) ----
  PKWPropertyTabCtrl m_tabs;
  KxTArray<PKW3DRXChildDlg*> m_pages;
  int m_initialPage = 0;
  int m_hadLayerData = 0;
  int m_refreshingPage = 0;
  double m_outputScale = 100.0;
  double m_pageResolution = 600.0;
  double m_resolution3 = 150.0, m_resolution2 = 300.0, m_resolution1 = 600.0;
  int m_pageWidth = 0, m_pageHeight = 0;
  char m_importPath[256] = {};
  CMTImport3DPreview m_viewport;
  JM3DScene m_scene;
  PKW3DRXObjectDlg* m_objectPage = nullptr;
  PKW3DRXSceneDlg* m_scenePage = nullptr;
  PKW3DRXRenderDlg* m_renderPage = nullptr;
  // The same pages through their bases.
  PKW3DRXChildDlg* m_renderPageBase = nullptr;
  PKW3DRXChildDlg2* m_scenePageBase = nullptr;
  tagRENDERSETTINGS m_settings;
  PK3DRXUndo* m_undo = nullptr;
  int m_layerWidth = 0, m_layerHeight = 0;
  int m_frameRect[4] = {0, 0, 0, 0};  // width, height, left, top (page pixels)
  KxRect m_frameRect2;
  int m_centreOnFrame = 1;
  int m_viewOffsetX = 0, m_viewOffsetY = 0;
  double m_viewZoomNum = 1200.0, m_viewZoomDen = 150.0;
  KxVirtualMemory* m_memory = nullptr;
  KxVOffscreen* m_layerImage = nullptr;
  KxVOffscreen** m_outImages[4] = {nullptr, nullptr, nullptr, nullptr};
  int m_renderDirty = 0;
  int m_finishCalls = 0;
  int m_initialised = 0;
  int m_layerRoom = 0;
  PKGroupLayer* m_layer = nullptr;
  PKGroupLayer* m_sourceLayer = nullptr;
  int m_modified = 0;
  double m_rasterResolution = 600.0;
  int m_sourceResolution = 0;
  int m_sourceColorDepth = 0;
  // The render area and source (set by the layer property page).
  int m_renderArea[4] = {0, 0, 0, 0};  // width, height, x, y
  KxRect m_renderRect;
  int m_noScene = 1;
  int m_sourceNumbers[2] = {0, 0};
  double m_baseResolution = 0.0;
  double m_groupResolution = 0.0;
  // The output geometry.
  int32_t m_outputWidth = 0, m_outputHeight = 0;
  double m_outputResolution = 0.0;
  char m_outputName[256] = {};
  int m_boundWidth = 0, m_boundHeight = 0;
  PKPageDocument* m_document = nullptr;

protected:
  // The render and scene pages; the object page. Each made as a modeless
  // child of this page; null when it cannot be made.
  // The render and scene pages are made where their classes live
  // (PKW3DRXViewPages.cpp): each sets its typed member and answers the page.
  virtual PKW3DRXChildDlg* CreateRenderPage();
  virtual PKW3DRXChildDlg2* CreateScenePage();
  virtual PKW3DRXObjectDlg* CreateObjectPage();
  enum : int { kOpen3DFolder = 8 };
  void RunImportDialog();
  // The object-change tail: the parent rule, world matrices, scene changed, redraw.
  void ObjectChanged(JM3DObject& object);
  void RefreshDisplays(int position, int rotation, int scale);
  double OffsetDistance();
};

}  // namespace PKTOOL
