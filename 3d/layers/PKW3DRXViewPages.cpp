// The pages of the 3D layer property page and what the page asks of them.
#include <cstring>
#include <new>
#include <string>

#include "KxWFileDialog.h"
#include "PKAppHost.h"
#include "win32/codepage.h"
#include "win32/user.h"

#include "CSelectFileDialog.h"
#include "PKW3DRXChildDlg.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXRenderDlg.h"
#include "PKW3DRXSceneDlg.h"
#include "PKW3DRXView.h"
#include "kxwWindowState.h"

namespace PKTOOL {

namespace {

template <typename Page>
Page* MakePage(PKW3DRXView& view) {
  auto* page = new Page(view);
  if (!page->Create(view.GetHandle(), 0)) {
    delete page;
    return nullptr;
  }
  return page;
}

}  // namespace

PKW3DRXObjectDlg* PKW3DRXView::CreateObjectPage() { return MakePage<PKW3DRXObjectDlg>(*this); }

PKW3DRXChildDlg* PKW3DRXView::CreateRenderPage() { return m_renderPage = MakePage<PKW3DRXRenderDlg>(*this); }
PKW3DRXChildDlg2* PKW3DRXView::CreateScenePage() { return m_scenePage = MakePage<PKW3DRXSceneDlg>(*this); }

int PKW3DRXView::GetToneDensity(int index) {
  if (index < 0 || index > 9) return 0;
  return m_renderPage ? m_renderPage->m_densities[index] : m_settings.toneStopDensities[index];
}

int PKW3DRXView::GetShownOutlineWidth() { return m_renderPage ? m_renderPage->m_outlineWidth : m_settings.outlineWidth; }

// The render page writes its controls into the render settings (without a
// render page the settings are already current).
void PKW3DRXView::StoreRenderSettings() {
  if (m_renderPage && m_renderPage->GetHandle()) m_renderPage->StoreSettings();
}

void PKW3DRXView::OpenImportDialog() { Guard(&PKW3DRXView::RunImportDialog); }

// The 3D file dialog imports what it previews into the scene; OK keeps the
// objects of the file on show, Cancel removes them again. A scene settings
// file is loaded in place of the scene's settings.
void PKW3DRXView::RunImportDialog() {
  const int selected = m_viewport.GetSelectedObject();
  KxFilePath folder;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(folder, kOpen3DFolder);
  CSelectFileDialog dialog(static_cast<const char*>(folder), kxwGetMainWnd());
  dialog.SetView(this);
  const int answer = dialog.DoModal();
  const int first = dialog.m_host.m_preview.m_firstNew;
  if (answer != 1) {
    while (m_scene.ObjectCount() > first) m_scene.RemoveObject(m_scene.ObjectCount() - 1);
    RedrawViewport(1);
    return;
  }
  HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  KxFilePath chosenFolder;
  dialog.GetFolderPath(chosenFolder);
  if (PKAppHost* app = pkGetAppHost()) app->SetRememberedFolder(chosenFolder, kOpen3DFolder);
  if (dialog.m_settingsFileChosen) {
    KxFilePath path;
    dialog.GetPathAt(path, 0);
    LoadSceneSettings(static_cast<const char*>(path));
    ::SetCursor(old);
    return;
  }
  AfterImport(first, selected);
  if (m_scenePage && m_scenePage->GetHandle()) m_scenePage->UpdateTextureControls();
  if (m_renderPage) m_renderPage->UpdateTextureOutput();
  ::SetCursor(old);
}

void PKW3DRXView::AfterImport(int first, int selected) {
  JM3DObject* root = m_scene.Object(first);
  if (!root) return;
  while (root->m_parent) root = root->m_parent;
  const int rootIndex = m_scene.IndexOfObject(root);
  if (const JM3DObject* before = m_scene.Object(selected)) {
    root->SetTransform(before->m_scale, root->m_rotation, root->m_position);
    root->UpdateWorldMatrices();
  }
  m_viewport.SelectObject(rootIndex, 0);
  const bool any = m_scene.ObjectCount() > 0;
  for (PKW3DRXChildDlg* each : m_pages)
    if (each && each->GetHandle())
      if (HWND preview = ::GetDlgItem(each->GetHandle(), kPreviewButton)) ::EnableWindow(preview, any);
  UpdateVertexOffset(nullptr);
  m_scene.m_changed = 1;
  m_scene.m_objectsChanged = 1;
  RedrawViewport(1);
  if (PKW3DRXChildDlg2* page = GetCurrentTreePage(); page && page->GetHandle()) {
    page->FillTree(first);
    page->SelectTreeItems();
  }
  if (m_objectPage && m_objectPage->GetHandle()) m_objectPage->RefreshAll();
  ResetUndo();
}

}  // namespace PKTOOL
