#include "JM3DRenderer.h"

#include <cmath>
#include <vector>

#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"

using PKTOOL::JM3DFace;
using PKTOOL::JM3DObject;
using PKTOOL::JM3DVector;

namespace {

JM3DVector Unit(JM3DVector v) {
  v.Normalize();
  return v;
}

}  // namespace

bool JM3DRenderer::Render(KxVirtualMemory* pool, JM3DRenderingImageVO* set, int shadeDepth, const KxRect* clip,
                          int width, int height, const double light[3], int textured,
                          const JM3DRenderCallback* callback) {
  if (!m_scene || !set || width <= 0 || height <= 0) return false;
  m_scene->SetViewSize(width, height, 1);
  KxRect area(0, 0, width, height);
  if (clip) {
    area = *clip;
    if (area.IsRectEmpty()) return false;
  }
  set->CreateImages(pool, shadeDepth, area.right - area.left, area.bottom - area.top);

  JM3DRasterOptions options;
  options.smooth = m_smoothing;
  JM3DVector l = light ? JM3DVector{light[0], light[1], light[2]} : JM3DVector{0, 0, -1};
  l.Normalize();
  if (l.Length() == 0) l = {0, 0, -1};
  options.light[0] = l.x;
  options.light[1] = l.y;
  options.light[2] = l.z;

  const auto& camera = m_scene->m_cameraMatrix;
  std::vector<JM3DScreenTriangle> triangles;
  for (int index = 0; index < m_scene->ObjectCount(); ++index) {
    const JM3DObject* object = m_scene->Object(index);
    if (!object || object->m_hidden == 1) continue;
    for (const JM3DFace& face : object->m_faces) {
      if (!face.inFront) continue;
      const JM3DVector normal = Unit(camera.TransformDirection(face.worldNormal));
      if (object->m_backFaceCulling) {
        // Culled when its normal points away from the camera at the origin.
        const JM3DVector centre = m_scene->WorldToCamera(face.worldCentre);
        if (normal.Dot(centre) > 0) continue;
      }
      JM3DScreenTriangle t;
      for (int k = 0; k < 3; ++k) {
        t.x[k] = static_cast<float>(face.projected[k].x - area.left);
        t.y[k] = static_cast<float>(face.projected[k].y - area.top);
        t.z[k] = static_cast<float>(face.projected[k].z);
        JM3DVector n = normal;
        if (m_smoothing) n = Unit(camera.TransformDirection(Unit(object->m_world.TransformDirection(face.cornerNormal[k]))));
        t.n[k][0] = static_cast<float>(n.x);
        t.n[k][1] = static_cast<float>(n.y);
        t.n[k][2] = static_cast<float>(n.z);
      }
      (void)textured;
      triangles.push_back(t);
    }
  }
  return JM3DRasterizeTriangles(triangles, *set, options, callback);
}
