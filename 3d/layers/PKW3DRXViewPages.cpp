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

// The model files are chosen in the program's open dialog: the 3D file dialog
// with its preview (CSelectFileDialog) does not yet draw or take keys on the
// program's display.
void PKW3DRXView::RunImportDialog() {
  const int selected = m_viewport.GetSelectedObject();
  const int first = m_scene.ObjectCount();
  KxFilePath folder;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(folder, kOpen3DFolder);
  const std::string filter = pkUtf8ToAnsi("3D文件 (*.obj;*.dxf;*.lwo;*.lws;*.wbk)|*.obj;*.dxf;*.lwo;*.lws;*.wbk|");
  KxWFileDialog dialog(1, filter.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, static_cast<const char*>(folder), 0, m_hWnd);
  if (dialog.DoModal() != 1) return;
  KxFilePath path;
  dialog.GetPathAt(path, 0);
  KxFilePath chosenFolder;
  dialog.GetFolderPath(chosenFolder);
  if (PKAppHost* app = pkGetAppHost()) app->SetRememberedFolder(chosenFolder, kOpen3DFolder);
  HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  std::memset(m_importPath, 0, sizeof m_importPath);
  std::strncpy(m_importPath, static_cast<const char*>(path), sizeof m_importPath - 1);
  const int page = m_initialPage;
  m_initialPage = -1;  // the trees are filled below
  OpenFileByKind();
  m_initialPage = page;
  std::memset(m_importPath, 0, sizeof m_importPath);
  ::SetCursor(old);
  AfterImport(first, selected);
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
