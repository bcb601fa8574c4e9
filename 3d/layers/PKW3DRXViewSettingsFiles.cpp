// Object and scene settings files of the 3D layer property page: the scene or
// the selected object (with its descendants) saved with model paths relative
// to the file, and loaded back by importing the model files again.
#include <cstring>
#include <string>
#include <vector>

#include "JM3DSettingsFiles.h"
#include "JM3DStream.h"
#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "KxWFileDialog.h"
#include "KxWaitCursor.h"
#include "PK3DLayersModule.h"
#include "PK3DModelImport.h"
#include "PKW3DRXChildDlg.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXRenderDlg.h"
#include "PKW3DRXSceneDlg.h"
#include "PKW3DRXView.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr unsigned kStrSceneFilter = 7702;
constexpr unsigned kStrObjectFilter = 7757;
constexpr uint32_t kStrMissingModel = 7759;     // "没有发现的文件"
constexpr uint32_t kStrMissingModelEnd = 7760;  // "出"
constexpr uint32_t kStrMissingCaption = 7758;
constexpr uint32_t kSaveFlags = 0x80006;

// The page's loads import through the page and link through its hierarchy.
class PageLoadHost : public JM3DSettingsLoadHost {
public:
  explicit PageLoadHost(PKW3DRXView& view) : m_view(view) {}
  bool ImportModelFile(JM3DScene&, const char* path) override { return m_view.ImportModelFile(path) != 0; }
  bool BuildHierarchy(JM3DScene&, int first) override { return m_view.BuildHierarchy(first); }
  void ReportMissingModel(const char* path) override { PKW3DRXView::ShowMissingModel(path); }

private:
  PKW3DRXView& m_view;
};

// A load into a scene of its own (the file previews): imports by the file's
// extension and links the hierarchy within that scene.
class SceneLoadHost : public JM3DSettingsLoadHost {
public:
  explicit SceneLoadHost(int showProgress) : m_showProgress(showProgress) {}
  bool ImportModelFile(JM3DScene& scene, const char* path) override {
    return ImportModelFileByExtension(path, scene, m_showProgress);
  }
  bool BuildHierarchy(JM3DScene& scene, int first) override {
    std::vector<JM3DObject*> objects;
    for (int i = 0; i < scene.ObjectCount(); ++i) objects.push_back(scene.Object(i));
    return BuildHierarchyInList(first, objects);
  }
  void ReportMissingModel(const char* path) override { PKW3DRXView::ShowMissingModel(path); }

private:
  int m_showProgress;
};

std::string ProgramString(uint32_t id) {
  KxString text;
  text.LoadStringA(id, 0, nullptr);
  return text.GetStr() ? text.GetStr() : "";
}

// The chosen path of a save dialog, or empty when cancelled.
std::string AskSavePath(unsigned filter, HWND owner) {
  KxWFileDialog dialog(0, filter, kSaveFlags, nullptr, 0, owner);
  if (dialog.DoModal() != 1) return std::string();
  KxFilePath path;
  dialog.GetPathAt(path, 0);
  return static_cast<const char*>(path);
}

}  // namespace

void PKW3DRXView::ShowMissingModel(const char* path) {
  const std::string message = ProgramString(kStrMissingModel) + path + ProgramString(kStrMissingModelEnd);
  ::MessageBoxA(::GetForegroundWindow(), message.c_str(), ProgramString(kStrMissingCaption).c_str(),
                MB_ICONERROR | MB_OK);
}

void PKW3DRXView::SaveSceneSettingsAs() {
  const std::string path = AskSavePath(kStrSceneFilter, m_hWnd);
  if (path.empty()) return;
  KxWaitCursor wait;
  SaveSceneSettings(path.c_str());
}

void PKW3DRXView::SaveSceneSettings(const char* path) {
  StoreRenderSettings();
  m_settings.outputScale = m_outputScale;
  const int result = SaveSceneSettingsFile(path, m_scene, m_settings);
  if (result != kJM3DSettingsSaved) {
    Show3DAlert(static_cast<uint32_t>(result));
    return;
  }
  ResetUndo();
}

bool PKW3DRXView::MakeRelativePaths(JM3DObject* object, const char* settingsPath) {
  if (!object) return false;
  for (JM3DObject* child : object->m_children) {
    if (!child) continue;
    if (!MakeRelativePaths(child, settingsPath)) return false;
    if (child->m_fileIndex < 0) continue;
    const JM3DFileEntry* entry = m_scene.File(child->m_fileIndex);
    char relative[260];
    if (!entry || !MakeRelativePath(settingsPath, *entry, relative) ||
        !m_scene.SetFileRelativePath(child->m_fileIndex, relative))
      return false;
  }
  return true;
}

bool PKW3DRXView::WriteObjectSettings(JM3DObject* object, HGLOBAL& block, uint32_t& size) {
  block = object ? WriteObjectSettingsStream(m_scene, *object, size) : nullptr;
  return block != nullptr;
}

void PKW3DRXView::SaveObjectSettings() {
  JM3DObject* object = m_scene.Object(m_viewport.GetSelectedObject());
  if (!object) {
    KxWaitCursor wait;
    SaveSceneSettingsAs();
    return;
  }
  if (object->m_parent) {
    Show3DAlert(kJM3DSettingsChildObject);
    return;
  }
  const std::string path = AskSavePath(kStrObjectFilter, kxwGetMainWnd());
  if (path.empty()) return;
  KxWaitCursor wait;
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && path.compare(dot + 1, std::string::npos, "qsd") == 0) {
    SaveSceneSettings(path.c_str());
    return;
  }
  const int result = SaveObjectSettingsFile(path.c_str(), m_scene, *object);
  if (result != kJM3DSettingsSaved) {
    Show3DAlert(static_cast<uint32_t>(result));
    return;
  }
  ResetUndo();
}

bool PKW3DRXView::ReadSceneSettingsFile(const char* path) {
  PageLoadHost host(*this);
  if (!LoadSettingsFile(path, JM3DSettingsKind::kScene, m_scene, &m_settings, host)) return false;
  if (m_renderPage) m_renderPage->LoadSettings();
  m_outputScale = m_settings.outputScale;
  return true;
}

bool PKW3DRXView::LoadSceneSettings(const char* path) {
  while (m_scene.ObjectCount() > 0) m_scene.RemoveObject(m_scene.ObjectCount() - 1);
  m_viewport.SelectObject(-1, 0);
  const bool read = ReadSceneSettingsFile(path);
  if (!read) {
    while (m_scene.ObjectCount() > 0) m_scene.RemoveObject(m_scene.ObjectCount() - 1);
    m_viewport.SelectObject(-1, 0);
  }
  if (!read && m_objectPage && m_objectPage->GetHandle()) m_objectPage->EmptyKeyList();
  RefreshObjectPage();
  RefreshScenePage();
  RefreshRenderPage();
  if (m_renderPage && m_renderPage->GetHandle()) m_renderPage->ShowLoadedSettings();
  if (m_scenePage && m_scenePage->GetHandle()) {
    m_scenePage->UpdateTextureControls();
    m_scenePage->SetGridShown(m_settings.showGrid);
  }
  const bool any = m_scene.ObjectCount() > 0;
  for (PKW3DRXChildDlg* each : m_pages)
    if (each && each->GetHandle())
      if (HWND preview = ::GetDlgItem(each->GetHandle(), kPreviewButton)) ::EnableWindow(preview, any);
  UpdateVertexOffset(nullptr);
  RedrawViewport(1);
  ResetUndo();
  return read;
}

int PKW3DRXView::LoadObjectSettings(const char* path) {
  PageLoadHost host(*this);
  return LoadSettingsFile(path, JM3DSettingsKind::kObjectIntoPage, m_scene, nullptr, host);
}

bool LoadObjectSettingsIntoScene(const char* path, JM3DScene& scene, int showProgress) {
  if (!path) return false;
  SceneLoadHost host(showProgress);
  return LoadSettingsFile(path, JM3DSettingsKind::kObjectIntoScene, scene, nullptr, host) != 0;
}

}  // namespace PKTOOL
