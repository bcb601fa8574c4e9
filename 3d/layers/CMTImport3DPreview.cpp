#include "CMTImport3DPreview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "JM3DRenderHelpers.h"
#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PK3DLightRotation.h"
#include "PK3DRXUndo.h"
#include "PKBitmap.h"
#include "PKGroupLayer.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXView.h"

namespace PKTOOL {

namespace {

constexpr double kDegreesPerPixel = 0.5;

// Twice the signed area of (a, b, p): which side of a-b the point lies on.
double Side(const JM3DVector& a, const JM3DVector& b, double x, double y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

}  // namespace

CMTImport3DPreview::CMTImport3DPreview() = default;
CMTImport3DPreview::~CMTImport3DPreview() = default;

void CMTImport3DPreview::SetTarget(double scale, int width, int height) {
  m_scale = scale;
  m_width = width;
  m_height = height;
}

void CMTImport3DPreview::SelectObject(int index, int notify) {
  if (m_owner && !m_owner->GetScene().Object(index)) index = -1;
  m_selected = index;
  if (!m_owner) return;
  if (notify) m_owner->RedrawViewport(0);
  if (PKW3DRXObjectDlg* page = m_owner->GetObjectPage(); page && page->GetHandle()) page->RefreshAll();
  if (PKW3DRXChildDlg2* page = m_owner->m_scenePageBase; page && page->GetHandle()) page->RefreshAfterStep();
}

bool CMTImport3DPreview::Draw(KxVOffscreen* layerImage, int invalidate) {
  if (!m_owner || !layerImage) return false;
  JM3DScene& scene = m_owner->GetScene();
  const int width = layerImage->GetWidth(), height = layerImage->GetHeight();
  if (width <= 0 || height <= 0) return false;
  layerImage->DestroyAllBlock();
  if (invalidate) scene.m_viewChanged = 1;
  // While the file dialog previews, the objects it added stay out of the picture.
  std::vector<JM3DObject*> hidden;
  if (m_fileDialogOpen)
    for (int i = m_oldObjectCount; i < scene.ObjectCount(); ++i)
      if (JM3DObject* object = scene.Object(i); object && object->m_hidden != 1) {
        object->m_hidden = 1;
        hidden.push_back(object);
      }
  const tagRENDERSETTINGS& settings = m_owner->GetSettings();
  PK3DLightRotation rotation;
  rotation.SetRotation(settings.lightAngles);
  const PK3DDirection d = rotation.TransformDirection({0, 0, 1});
  const double light[3] = {d.x, d.y, -d.z};
  JM3DRenderingImageVO set(layerImage->GetResolution());
  set.SetShadeImage(layerImage);
  JM3DRenderer renderer(&scene);
  renderer.SetSmoothing(settings.smoothing);
  bool drawn = true;
  if (scene.ObjectCount() > 0)
    drawn = renderer.Render(kxGetVirtualMemory(), &set, 32, nullptr, width, height, light, 0, nullptr);
  else
    scene.SetViewSize(width, height, 1);
  set.SetShadeImage(nullptr);
  for (JM3DObject* object : hidden) object->m_hidden = 0;
  if (settings.showGrid) DrawGroundGrid(0xFFC0C0C0u, scene, layerImage, nullptr, 1);
  return drawn;
}

void CMTImport3DPreview::DrawForLayer(PKBitmap* bitmap, PKPageViewBase* view, int /*flags*/) {
  if (!m_owner || !bitmap || !view) return;
  JM3DScene& scene = m_owner->GetScene();
  if (m_owner->IsRenderDirty()) scene.SetViewSize(m_width, m_height, 1);
  const JM3DObject* object = scene.Object(m_selected);
  PKGroupLayer* layer = m_owner->GetWorkingLayer();
  if (!object || !layer || !layer->GetImage() || !layer->GetPageInfo()) return;
  double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
  for (const JM3DFace& face : object->m_faces) {
    if (!face.inFront) continue;
    for (const JM3DVector& p : face.projected) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  if (left > right) return;
  // Layer pixels to page pixels, then to the window.
  const double pageResolution = layer->GetPageInfo()->GetBaseResolution();
  const double layerResolution = layer->GetImage()->GetResolution();
  if (layerResolution <= 0) return;
  const double f = pageResolution / layerResolution;
  const KxPoint position = layer->GetPosition();
  const KxPoint origin = view->GetFrameOrigin(pageResolution, 0);
  const KxRect viewRect = view->GetViewRect(0);
  const double xs[2] = {left, right}, ys[2] = {top, bottom};
  POINT corners[4];
  const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const int px = static_cast<int>(xs[order[i][0]] * f) + position.x - origin.x;
    const int py = static_cast<int>(ys[order[i][1]] * f) + position.y - origin.y;
    const KxPoint w = view->PageToWindowPoint(px, py);
    corners[i] = POINT{w.x - viewRect.left, w.y - viewRect.top};
  }
  for (int i = 0; i < 4; ++i)
    bitmap->DrawLine(corners[i].x, corners[i].y, corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, 1, 0xFFFF0000u, 0);
}

int CMTImport3DPreview::PickObject(int x, int y) const {
  if (!m_owner) return -1;
  JM3DScene& scene = m_owner->GetScene();
  const double px = x + 0.5, py = y + 0.5;
  int best = -1;
  double nearest = 1e30;
  for (int i = 0; i < scene.ObjectCount(); ++i) {
    const JM3DObject* object = scene.Object(i);
    if (!object || object->m_hidden == 1) continue;
    for (const JM3DFace& face : object->m_faces) {
      if (!face.inFront) continue;
      const JM3DVector* c = face.projected;
      const double s0 = Side(c[0], c[1], px, py), s1 = Side(c[1], c[2], px, py), s2 = Side(c[2], c[0], px, py);
      const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
      if (!inside) continue;
      const double depth = (c[0].z + c[1].z + c[2].z) / 3.0;
      if (depth < nearest) {
        nearest = depth;
        best = i;
      }
    }
  }
  return best;
}

void CMTImport3DPreview::OnButtonDown(int x, int y, int ctrl) {
  if (!m_owner) return;
  const int picked = PickObject(x, y);
  PKW3DRXChildDlg2* page = m_owner->GetCurrentTreePage();
  JM3DScene& scene = m_owner->GetScene();
  if (ctrl && picked >= 0 && page && page->m_tree.GetHandle()) {
    if (HTREEITEM item = page->ItemOfObject(picked)) {
      page->m_tree.ToggleItem(item);
      page->OnTreeSelectionChanged();
    }
  } else {
    scene.ClearMarkedObjects();
    if (picked >= 0) scene.m_marked.push_back(scene.Object(picked));
    if (page && page->m_tree.GetHandle()) {
      page->m_tree.ClearMarks();
      HTREEITEM item = picked >= 0 ? page->ItemOfObject(picked) : m_cameraItem;
      if (item) {
        page->m_tree.SelectItem(item);
        page->m_tree.SetMark(item, true);
      }
    }
    SelectObject(picked, 1);
  }
  m_dragging = true;
  m_lastX = x;
  m_lastY = y;
  m_turnX = m_turnY = 0;
}

void CMTImport3DPreview::Turn(double aboutX, double aboutY) {
  JM3DScene& scene = m_owner->GetScene();
  JM3DObject* object = scene.Object(m_selected);
  if (object) {
    std::vector<JM3DObject*> turned = scene.m_marked;
    if (turned.size() < 2) turned.assign(1, object);
    for (JM3DObject* each : turned) {
      JM3DVector rotation = each->m_rotation;
      rotation.y += aboutX;
      rotation.x += aboutY;
      scene.SetObjectRotation(scene.IndexOfObject(each), rotation);
      each->UpdateWorldMatrices();
    }
  } else {
    JM3DVector angles = scene.m_cameraAngles;
    angles.y += aboutX;
    angles.x += aboutY;
    scene.SetCameraRotation(angles);
  }
}

void CMTImport3DPreview::OnDrag(int x, int y) {
  if (!m_dragging || !m_owner) return;
  const double aboutX = (y - m_lastY) * kDegreesPerPixel, aboutY = (x - m_lastX) * kDegreesPerPixel;
  m_lastX = x;
  m_lastY = y;
  if (aboutX == 0 && aboutY == 0) return;
  Turn(aboutX, aboutY);
  m_turnX += aboutX;
  m_turnY += aboutY;
  m_owner->RedrawViewport(1);
}

void CMTImport3DPreview::OnButtonUp(int x, int y) {
  if (!m_dragging || !m_owner) return;
  OnDrag(x, y);
  m_dragging = false;
  if (m_turnX == 0 && m_turnY == 0) return;
  PK3DRXUndo* undo = m_owner->GetUndo();
  if (!undo) return;
  JM3DScene& scene = m_owner->GetScene();
  const int index = scene.Object(m_selected) ? m_selected : -1;
  // Several marked objects turned together are one group step.
  if (index >= 0 && scene.m_marked.size() > 1) {
    std::vector<int32_t> list;
    for (JM3DObject* object : scene.m_marked) list.push_back(scene.IndexOfObject(object));
    undo->AddObjectList(list);
    undo->AddPair(m_turnX, m_turnY);
    undo->AddStep(index, 11, ']', 0.0);
  } else {
    undo->AddPair(m_turnX, m_turnY);
    undo->AddStep(index, 1, ']', 0.0);
  }
  m_turnX = m_turnY = 0;
  if (PKW3DRXObjectDlg* page = m_owner->GetObjectPage(); page && page->GetHandle()) page->RefreshAfterStep();
  if (PKW3DRXChildDlg2* page = m_owner->m_scenePageBase; page && page->GetHandle()) page->UpdateToolButtons();
}

}  // namespace PKTOOL
