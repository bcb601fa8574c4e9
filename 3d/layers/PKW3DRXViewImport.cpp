// Model files into the page's scene by their kind.
#include <cstring>
#include <strings.h>

#include "PK3DLWSImporter.h"
#include "PK3DModelImport.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXView.h"
#include "win32/user.h"

namespace PKTOOL {

// Returns 0 for a null path, a path under two characters or a kind of 0, all before the scene is
// passed to the importer.
int PKW3DRXView::ImportModelFile(const char* path) {
  if (!path || std::strlen(path) < 2) return 0;
  const int kind = ModelFileKind(path);
  if (kind == 0) return 0;
  return ImportModelFileAs(path, kind) ? 1 : 0;
}

bool PKW3DRXView::ImportModelFileAs(const char* path, int kind) {
  return ImportModelFileIntoScene(path, kind, m_scene, 1);
}

// The qualifier is needed: inside the class the plain name finds this member, which hides the free
// function.
void PKW3DRXView::ResetObjectMatrix(int index) { PKTOOL::ResetObjectMatrix(m_scene, index); }

int PKW3DRXView::StoreInitialTransform(int objectIndex) {
  JM3DObject* object = m_scene.Object(objectIndex);
  return object && PKTOOL::StoreInitialTransform(*object) ? 1 : 0;
}

// Items and objects pair up by position: with firstNew 3, item 2 drives object 5. The first
// failure returns 0 at once, so objects before it keep the key already applied and the matrix
// reset is not reached.
int PKW3DRXView::ApplyMotionKeys(PK3DLWSImporter& import, int firstNew, int key, int rootOffset) {
  for (size_t i = 0; i < import.m_items.size(); ++i) {
    JM3DObject* object = m_scene.Object(firstNew + static_cast<int>(i));
    if (!object || !JM3DObject::ApplyMotionKey(*object, import.m_items[i], key)) return 0;
  }
  ResetObjectMatrix(firstNew + rootOffset);
  return 1;
}

// Extensions match without regard to case, and the view is refreshed only after a successful load.
void PKW3DRXView::OpenFileByKind() {
  const char* dot = std::strrchr(m_importPath, '.');
  const char* ext = dot ? dot + 1 : "";
  bool done = false;
  if (!strcasecmp(ext, "lws")) {
    PK3DLWSImporter reader;
    done = ImportLightWaveScene(*this, m_importPath, reader) != 0;
  } else if (!strcasecmp(ext, "qso")) {
    done = LoadObjectSettings(m_importPath) != 0;
  } else if (!strcasecmp(ext, "qsd")) {
    done = ReadSceneSettingsFile(m_importPath);
    if (!done) {
      // A failed qsd read leaves an empty scene, with the key list and selection cleared to match.
      m_scene.DeleteObjects(0);
      if (m_objectPage && m_objectPage->GetHandle()) m_objectPage->EmptyKeyList();
      m_viewport.SelectObject(-1, 0);
      return;
    }
  } else if (!strcasecmp(ext, "wbk")) {
    done = ImportModelFile(m_importPath) != 0;
  } else if (!strcasecmp(ext, "dxf") || !strcasecmp(ext, "lwo") || !strcasecmp(ext, "obj")) {
    done = ImportModelFile(m_importPath) != 0;
    // Covers the whole scene, so objects present before the import have their initial transform
    // stored again.
    if (done)
      for (int i = 0; i < m_scene.ObjectCount(); ++i) StoreInitialTransform(i);
  }
  if (!done) return;
  if (m_initialPage == 0 && m_objectPage && m_objectPage->GetHandle()) {
    m_objectPage->FillTree(0);
    m_objectPage->ShowSize();
    m_objectPage->ShowRotation();
    m_objectPage->ShowPosition();
    m_objectPage->FillKeyList();
    m_objectPage->UpdateToolButtons();
  } else if (m_initialPage == 1 && m_scenePageBase && m_scenePageBase->GetHandle()) {
    m_scenePageBase->FillTree(0);
    m_scenePageBase->RefreshAfterStep();
    m_scenePageBase->UpdateToolButtons();
  }
  // With a distance coefficient of 2 and a shown width of 3, the offset is 0.6.
  m_scene.SetVertexOffset(m_scene.m_distanceCoefficient * GetShownOutlineWidth() * 0.1);
  m_scene.m_drawingChanged = 1;
  m_scene.m_viewChanged = 1;
}

}  // namespace PKTOOL
