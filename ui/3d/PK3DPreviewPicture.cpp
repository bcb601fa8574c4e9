#include "PK3DPreviewPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "JM3DRaster.h"

namespace PKTOOL {

namespace {

uint32_t CornerColour(double intensity) {
  if (intensity < 0) return 0xFF3F3F3Fu;
  const uint32_t g = static_cast<uint32_t>((0.75 * intensity + 0.25) * 255.0);
  return 0xFF000000u + std::min<uint32_t>(g, 255) * 0x010101u;
}

}  // namespace

void SetNewSceneCamera(JM3DScene& s) {
  s.m_viewAngle = 45.0;
  s.m_distanceCoefficient = 0.5;
  s.SetCameraRotation({0, 15, 0});
  s.SetViewPoint({0, 0, 50});
  s.m_viewOffsetX = 0.0;
  s.m_viewOffsetY = 0.0;
  s.m_cameraPosition = {0, 0, 50};
  s.m_lookAt = {0, 0, 0};
  s.m_viewChanged = 1;
}

void ComputeWorldBounds(JM3DScene& scene, int first, int end, JM3DBox& box) {
  box.Reset();
  for (int i = first; i < end; ++i) {
    const JM3DObject* o = scene.Object(i);
    if (!o) continue;
    const JM3DBox& b = o->m_box;
    if (!(b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z)) continue;
    for (int k = 0; k < 8; ++k) {
      const JM3DVector corner{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
      box.AddPoint(o->m_world.TransformPoint(corner));
    }
  }
}

void FitObjectsToView(JM3DScene& scene, int first, int end) {
  // 1. Parentless objects to unit scale; the first of them with children is the group root.
  JM3DObject* root = nullptr;
  for (int i = first; i < end; ++i) {
    JM3DObject* o = scene.Object(i);
    if (!o || o->m_parent) continue;
    o->SetTransform({1, 1, 1}, o->m_rotation, o->m_position);
    scene.m_objectsChanged = 1;
    if (!o->m_children.empty()) {
      root = o;
      root->UpdateWorldMatrices();
      break;
    }
  }
  if (!root) {
    for (int i = first; i < end; ++i) {
      JM3DObject* o = scene.Object(i);
      if (o && !o->m_parent) o->UpdateWorldMatrices();
    }
  }
  // 2.
  JM3DBox box;
  ComputeWorldBounds(scene, first, end, box);
  const JM3DVector c = box.IsEmpty() ? JM3DVector{} : box.Centre();
  const JM3DVector d = box.IsEmpty() ? JM3DVector{} : box.Size();
  // 3, 4. The world length of a pixel's diagonal at the look-at point of a 2 x 2 view.
  scene.SetViewSize(2, 2, 0);
  scene.UpdateCamera();
  const JM3DVector r = scene.m_lookAt;
  double f = 1.0;  // no size to fit: the objects keep their size
  JM3DVector camera, projected;
  if (d.Length() > 0 && std::isfinite(d.Length()) && scene.ProjectPoint(r, camera, projected)) {
    const double step = std::sqrt(0.5);
    JM3DVector moved{projected.x + step, projected.y + step, projected.z}, back;
    scene.ToCameraSpace(moved, back);
    const double g = 1.5 * (back - r).Length() / d.Length();
    if (g > 0 && std::isfinite(g)) f = g;
  }
  auto place = [&](JM3DObject& o, bool keepScaleVector) {
    o.SetTransform(o.m_scale, o.m_rotation, o.m_position - c);
    o.UpdateWorldMatrices();
    const JM3DVector mid = o.m_box.IsEmpty() ? JM3DVector{} : o.m_box.Centre();
    const JM3DVector w1 = o.m_world.TransformPoint(mid);
    const JM3DVector scale = keepScaleVector ? o.m_scale * f : JM3DVector{f, f, f};
    o.SetTransform(scale, o.m_rotation, o.m_position);
    o.m_baseScale = scale;
    o.UpdateWorldMatrices();
    const JM3DVector w2 = o.m_world.TransformPoint(mid);
    o.SetTransform(o.m_scale, o.m_rotation, w1 * f + o.m_position - w2);
    o.UpdateWorldMatrices();
  };
  if (root) {
    place(*root, false);
  } else {
    for (int i = first; i < end; ++i)
      if (JM3DObject* o = scene.Object(i)) place(*o, true);
  }
  scene.m_objectsChanged = 1;
}

bool DrawPreviewFaces(JM3DScene& scene, int first, int end, int side) {
  // The light, fixed to the camera.
  scene.SetViewSize(side, side, 1);
  JM3DMatrix turn;
  turn.SetRotation({30, -30, 0});
  JM3DVector light = turn.TransformDirection({0, 0, 1});
  light.z = -light.z;
  light = scene.m_cameraMatrix.InverseTransformDirection(light);
  light.Normalize();
  RasterInitialize();
  RasterSetDepth(8);
  RasterSetClearColour(0xFFFFFF);
  if (!RasterSetImageSize(side, side)) return false;
  RasterClear();
  const double half = std::min(scene.m_viewWidth, scene.m_viewHeight) * 0.5;
  const int cx = static_cast<int>(scene.m_screenOriginX + scene.m_viewOffsetX * half);
  const int cy = static_cast<int>(scene.m_screenOriginY + scene.m_viewOffsetY * half);
  for (int i = first; i < end; ++i) {
    const JM3DObject* o = scene.Object(i);
    if (!o) continue;
    for (const JM3DFace& face : o->m_faces) {
      if (!face.inFront) continue;
      // Projected corners relative to the screen centre, y up, truncated.
      int x[3], y[3];
      for (int k = 0; k < 3; ++k) {
        x[k] = static_cast<int>(face.projected[k].x - cx);
        y[k] = static_cast<int>(cy - face.projected[k].y);
      }
      if (!(double(y[1] - y[0]) * (x[1] - x[2]) - double(y[2] - y[1]) * (x[0] - x[1]) > 0)) continue;
      float corner[3][3];
      uint32_t colours[3];
      for (int k = 0; k < 3; ++k) {
        corner[k][0] = static_cast<float>(cx + x[k]);
        corner[k][1] = static_cast<float>(cy - y[k]);
        corner[k][2] = static_cast<float>(face.projected[k].z);
        JM3DVector n = o->m_world.TransformDirection(face.cornerNormal[k]);
        n.Normalize();
        colours[k] = CornerColour(n.Dot(light));
      }
      RasterFillShadedTriangle(corner[0], corner[1], corner[2], colours);
    }
  }
  return true;
}

}  // namespace PKTOOL
