#include "PK3DRXPreview.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <memory>

#include "JM3DImport.h"
#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PK3DModelImport.h"

namespace PKTOOL {

void PK3DRXPreview::FitObjectsToView(JM3DScene& scene) {
  for (int i = 0; i < scene.ObjectCount(); ++i) {
    JM3DObject* object = scene.Object(i);
    if (!object->m_parent) object->UpdateWorldMatrices();
  }
  scene.UpdateWorldVertices();
  const JM3DBox box = scene.ComputeBounds();
  if (box.IsEmpty()) return;
  const JM3DVector centre = box.Centre();
  for (int i = 0; i < scene.ObjectCount(); ++i) {
    JM3DObject* object = scene.Object(i);
    if (object->m_parent) continue;
    object->SetTransform(object->m_scale, object->m_rotation, object->m_position - centre);
    object->UpdateWorldMatrices();
  }
  const JM3DVector size = box.Size();
  const double radius = std::max(0.5 * std::sqrt(size.Dot(size)), 1e-6);
  const double half = scene.m_viewAngle * 3.14159265358979323846 / 360.0;
  scene.SetViewPoint(JM3DVector{0, 0, radius / std::sin(half) * 1.05});
  scene.m_viewOffsetX = scene.m_viewOffsetY = 0;
  scene.m_objectsChanged = 1;
  scene.m_viewChanged = 1;
}

KxVOffscreen* PK3DRXPreview::Render(const char* path, int width, int height) {
  if (!path || width <= 0 || height <= 0) return nullptr;
  JM3DScene scene;
  const int kind = ModelFileKind(path);
  int result = -1;
  const char* dot = std::strrchr(path, '.');
  if (dot && strcasecmp(dot, ".qso") == 0) {
    // An object settings file shows the objects it places.
    result = LoadObjectSettingsIntoScene(path, scene, 0) ? kJM3DImportOK : -1;
  } else switch (kind) {
    case 1: result = ImportDXFFile(scene, path, nullptr, nullptr); break;
    case 2: result = ImportLWOFile(scene, path, nullptr, nullptr); break;
    case 3: result = ImportOBJFile(scene, path, nullptr, nullptr); break;
    case 5: result = ImportBlockTextFile(scene, path, nullptr, nullptr); break;
    default: return nullptr;
  }
  if (result != kJM3DImportOK || scene.ObjectCount() == 0) return nullptr;
  FitObjectsToView(scene);
  std::unique_ptr<KxVOffscreen> image(KxVOffscreen::CreateOffscreen(32));
  if (!image) return nullptr;
  image->Create(kxGetVirtualMemory(), width, height, 72.0);
  image->SetClearColor(0xFFFFFFFFu);
  JM3DRenderingImageVO set(72.0);
  set.SetShadeImage(image.get());
  JM3DRenderer renderer(&scene);
  const double light[3] = {-0.4, -0.5, -1.0};
  const bool drawn = renderer.Render(kxGetVirtualMemory(), &set, 32, nullptr, width, height, light, 0, nullptr);
  set.SetShadeImage(nullptr);
  return drawn ? image.release() : nullptr;
}

}  // namespace PKTOOL
