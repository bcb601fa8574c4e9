// The hand-off from the 3D layer page to the four-plane view module: the scene's camera,
// view settings and objects go out in the module's parameter block and a scene
// description; after OK the camera, the settings and the objects' transforms come back
// as one undo step. Cancel, a failed call or a call that hands no description back
// changes nothing: the scene keeps its objects throughout (the module works on the
// description, a copy), so nothing can be lost on the way.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PK3D4PlanModule.h"
#include "PK3D4PlanParam.h"
#include "PK3DLayersModule.h"
#include "PK3DRXUndo.h"
#include "PK3DSceneObj.h"
#include "PKAppHost.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXView.h"
#include "kxwWindowState.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

template <size_t N>
void CopyText(char (&out)[N], const char* in) {
  std::memset(out, 0, N);
  std::strncpy(out, in, N - 1);
}

void Put3(double out[3], const JM3DVector& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
// Rotations travel with their first two elements exchanged, in radians.
void PutRotation(double out[3], const JM3DVector& degrees) {
  out[0] = degrees.y * kDegToRad, out[1] = degrees.x * kDegToRad, out[2] = degrees.z * kDegToRad;
}
JM3DVector TakeRotation(const double in[3]) { return {in[1] * kRadToDeg, in[0] * kRadToDeg, in[2] * kRadToDeg}; }
JM3DVector Vec(const double in[3]) { return {in[0], in[1], in[2]}; }

void PutRows(double out[16], const JM3DMatrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * r + c] = m.m[r][c];
}

}  // namespace

int PKW3DRXView::BuildSceneDescription(PK3DSceneObj* description) {
  if (!description) return 0;
  if (m_scene.ObjectCount() == 0) {
    delete description;
    return 0;
  }
  try {
    for (int i = 0; i < m_scene.ObjectCount(); ++i) {
      const JM3DObject* o = m_scene.Object(i);
      PK3DObjInfo* info = description->AddObject();
      CopyText(info->m_name, o->m_name);
      CopyText(info->m_displayName, o->m_secondName[0] ? o->m_secondName : o->m_name);
      info->m_fileIndex = o->m_fileIndex;
      info->m_userFlagA = o->m_userFlag1;
      info->m_parent = o->m_parent ? m_scene.IndexOfObject(o->m_parent) : -1;
      if (info->m_parent < 0 && o->m_parent) info->m_parent = -2;
      info->m_userFlagB = o->m_userFlag2;
      info->m_listedFlag = o->m_listed;
      info->m_hasBase = o->m_hasBase;
      info->m_styleIndex = o->m_styleIndex;
      info->m_offsetInUse = o->m_offsetInUse;
      for (const JM3DKey& k : o->m_keys) {
        PK3D4PlanKeyRecord r;
        r.number = k.frame;
        Put3(r.position, k.position);
        r.rotation[0] = k.rotation.y, r.rotation[1] = k.rotation.x, r.rotation[2] = k.rotation.z;
        Put3(r.scale, k.scale);
        info->m_keys.push_back(r);
      }
      info->m_keyState = o->m_keyState;
      info->m_brightness = o->m_brightness;
      info->m_contrast = o->m_contrast;
      std::memcpy(info->m_options, o->m_options, sizeof info->m_options);
      info->m_vertices.reserve(o->m_vertices.size());
      for (const JM3DVector& v : o->m_vertices) info->m_vertices.push_back({v.x, v.y, v.z});
      info->m_faces.reserve(o->m_faces.size());
      for (const JM3DFace& f : o->m_faces) {
        if (f.flags & kJM3DFaceReversed) continue;  // the back-face copies are the engine's own
        PK3DFaceInfo face;
        for (int k = 0; k < 3; ++k) {
          face.vertex[k] = f.vertex[k];
          Put3(face.normals[k], f.cornerNormal[k]);
          face.texture[k][0] = 0.0;
          face.texture[k][1] = f.uv[k][0];
          face.texture[k][2] = f.uv[k][1];
        }
        face.material = f.texture;
        Put3(face.faceNormal, f.normal);
        info->m_faces.push_back(face);
      }
      Put3(info->m_mirror, o->m_mirror);
      Put3(info->m_position, o->m_position);
      PutRotation(info->m_rotation, o->m_rotation);
      Put3(info->m_scale, o->m_scale);
      Put3(info->m_keyPosition, o->m_keyTransform.position);
      PutRotation(info->m_keyRotation, o->m_keyTransform.rotation);
      Put3(info->m_keyScale, o->m_keyTransform.scale);
      Put3(info->m_basePosition, o->m_baseTransform.position);
      PutRotation(info->m_baseRotation, o->m_baseTransform.rotation);
      Put3(info->m_baseScale, o->m_baseTransform.scale);
      PutRows(info->m_matKey, o->m_transform);
      PutRows(info->m_matBase, o->m_base);
    }
  } catch (...) {
    delete description;
    return 0;
  }
  return 1;
}

int PKW3DRXView::ApplySceneDescription(PK3DSceneObj* description, int result) {
  return ApplySceneDescription(description, result, nullptr);
}

// The scene keeps its objects while the four-plane view runs; after OK each object takes
// the transform and the hidden switch its entry brings back (the only things the view
// edits), and the changes are appended to records. Anything else (Cancel, a failure, a
// description that does not match the scene) changes nothing.
int PKW3DRXView::ApplySceneDescription(PK3DSceneObj* description, int result,
                                       std::vector<PK3DRXStepRecord>* records) {
  if (!description) return 0;
  if (result != 1 || description->GetCount() != m_scene.ObjectCount()) return 0;
  try {
    for (int i = 0; i < description->GetCount(); ++i) {
      const PK3DObjInfo* info = description->GetAt(i);
      JM3DObject* o = m_scene.Object(i);
      if (!info || !o) continue;
      const JM3DVector position = Vec(info->m_position), rotation = TakeRotation(info->m_rotation),
                       scale = Vec(info->m_scale);
      PK3DRXStepRecord record;
      record.target = i;
      record.values[0] = position.x - o->m_position.x;
      record.values[1] = position.y - o->m_position.y;
      record.values[2] = position.z - o->m_position.z;
      // The turns in the description's order: about the object's y, x and z.
      record.values[3] = rotation.y - o->m_rotation.y;
      record.values[4] = rotation.x - o->m_rotation.x;
      record.values[5] = rotation.z - o->m_rotation.z;
      record.values[6] = scale.x - o->m_scale.x;
      o->m_userFlag2 = info->m_userFlagB;
      // Degrees to radians and back leave rounding dust on an untouched object.
      bool changed = false;
      for (double& v : record.values) {
        if (std::fabs(v) < 1e-9) v = 0.0;
        changed = changed || v != 0.0;
      }
      if (!changed) continue;
      o->SetTransform(scale, rotation, position);
      o->m_transform = o->m_local;
      o->UpdateWorldMatrices();
      o->BuildOffsetVertices(m_scene.m_vertexOffset);
      o->ComputeBounds();
      if (records) records->push_back(record);
    }
  } catch (...) {
    return 0;
  }
  m_scene.ComputeBounds();
  m_scene.m_objectsChanged = 1;
  return 1;
}

void PKW3DRXView::OpenFourPlaneView() {
  PK3D4PlanModule module;
  if (const uint32_t failure = module.Load()) {
    Show3DAlert(failure);  // no module, or no export (the module is freed again)
    return;
  }
  KxWaitCursor wait;

  auto param = std::make_unique<PK3D4PlanParam>();
  std::memset(param.get(), 0, sizeof *param);
  PK3D4PlanParam& p = *param;
  Put3(p.eye, m_scene.m_cameraPosition);
  Put3(p.target, m_scene.m_viewRefB);
  p.distance = m_scene.m_viewPoint.z;
  p.bank = m_scene.m_cameraAngles.z;
  p.distanceCoef = m_scene.m_distanceCoefficient;
  p.viewAngle = m_scene.m_viewAngle;
  p.panX = m_scene.m_viewOffsetX;
  p.panY = -m_scene.m_viewOffsetY;
  p.outlineWidth = GetShownOutlineWidth();
  p.lightPitch = m_settings.lightAngles[1] * kDegToRad;
  p.lightHeading = m_settings.lightAngles[0] * kDegToRad;
  KxVOffscreen* preview = nullptr;
  if (PKPageDocument* document = GetActivePageDocument())
    preview = document->RenderPreview(m_resolution3, nullptr, 4, 0, 0, 0);
  if (preview) {
    p.pageWidth = preview->GetWidth();
    p.pageHeight = preview->GetHeight();
  }
  p.memory = m_memory;
  p.pagePreview = preview;
  p.showBackground = 1;
  if (m_frameRect2.left < m_frameRect2.right && m_frameRect2.top < m_frameRect2.bottom) {
    p.frameRect[0] = m_frameRect2.left, p.frameRect[1] = m_frameRect2.top;
    p.frameRect[2] = m_frameRect2.right, p.frameRect[3] = m_frameRect2.bottom;
  }
  int32_t record[PKAppHost::k3DViewSettingCount];
  pkGetAppHost()->Get3DViewSettings(record);
  std::memcpy(p.sliderOn, record, sizeof p.sliderOn);
  // The object page's slider check boxes go to the view as they stand.
  if (m_objectPage && m_objectPage->GetHandle()) m_objectPage->GetSliderChecks(p.sliderOn);
  std::memcpy(&p.shade, record + 4, 17 * sizeof(int32_t));
  static_assert(offsetof(PK3D4PlanParam, showCmd) - offsetof(PK3D4PlanParam, shade) == 16 * sizeof(int32_t));

  struct PreviewGuard {
    KxVOffscreen*& image;
    ~PreviewGuard() {
      if (image) KxVOffscreen::DeleteOffscreen(image);
      image = nullptr;
    }
  } previewGuard{preview};

  auto* description = new (std::nothrow) PK3DSceneObj;
  if (description) {
    if (!BuildSceneDescription(description)) return;  // no objects: the view does not open
    p.scene = description;
  }

  kxwModalDlgInitialize(nullptr, 0);
  struct ModalGuard {
    ~ModalGuard() { kxwModalDlgDestroy(nullptr); }
  } modalGuard;
  // What comes back is deleted (through its virtual destructor, in the module) before the
  // module is freed, whatever happens below.
  struct DescriptionGuard {
    PK3D4PlanParam& p;
    ~DescriptionGuard() {
      delete p.scene;
      p.scene = nullptr;
    }
  } descriptionGuard{p};

  const int result = module.Open(kxwGetMainWnd(), &p);
  if (preview) KxVOffscreen::DeleteOffscreen(preview);
  preview = nullptr;

  std::vector<PK3DRXStepRecord> records;
  if (result == 1) {
    // The camera: look-at point and turn from the view, the eye follows from them.
    PK3DRXStepRecord camera;
    camera.target = -1;
    const JM3DVector oldLookAt = m_scene.m_viewRefB, oldAngles = m_scene.m_cameraAngles;
    const double oldCoef = m_scene.m_distanceCoefficient;
    m_scene.m_viewRefB = Vec(p.target);
    m_scene.SetCameraRotation({-p.heading * kRadToDeg, -p.elevation * kRadToDeg, p.bank});
    m_scene.m_viewAngle = p.viewAngle;
    m_scene.m_distanceCoefficient = p.distanceCoef;
    JM3DVector point = m_scene.m_viewPoint;
    const double half = std::tan(p.viewAngle * kPi / 360.0);
    point.z = half > 0 ? p.distanceCoef * 100.0 * std::tan(22.5 * kDegToRad) / half : point.z;
    m_scene.SetViewPoint(point);
    m_settings.outlineWidth = p.outlineWidth;
    m_scene.SetVertexOffset(m_scene.m_distanceCoefficient * p.outlineWidth * 0.1);
    m_settings.lightAngles[0] = p.lightHeading * kRadToDeg;
    m_settings.lightAngles[1] = p.lightPitch * kRadToDeg;
    m_scene.m_viewOffsetX = p.panX;
    m_scene.m_viewOffsetY = -p.panY;
    m_scene.m_viewChanged = 1;
    camera.values[0] = m_scene.m_viewRefB.x - oldLookAt.x;
    camera.values[1] = m_scene.m_viewRefB.y - oldLookAt.y;
    camera.values[2] = m_scene.m_viewRefB.z - oldLookAt.z;
    camera.values[3] = m_scene.m_cameraAngles.y - oldAngles.y;
    camera.values[4] = m_scene.m_cameraAngles.x - oldAngles.x;
    camera.values[5] = m_scene.m_cameraAngles.z - oldAngles.z;
    camera.values[6] = m_scene.m_distanceCoefficient - oldCoef;
    records.push_back(camera);  // always, even when nothing moved

    if (m_objectPage && m_objectPage->GetHandle()) m_objectPage->SetSliderChecks(p.sliderOn);
    std::memcpy(record, p.sliderOn, sizeof p.sliderOn);
    std::memcpy(record + 4, &p.shade, 17 * sizeof(int32_t));
    pkGetAppHost()->Set3DViewSettings(record);
  }
  // The objects' transforms (OK only); the camera and the objects are one undo step.
  ApplySceneDescription(p.scene, result, &records);
  if (result == 1 && m_undo) m_undo->AddRecordList(records);

  m_scene.m_changed = 1;
  RedrawViewport(1);
  RefreshObjectPage();
  RefreshScenePage();
  RefreshRenderPage();
}

}  // namespace PKTOOL
