// The hand-off from the 3D layer page to the four-plane view module: the scene's camera,
// view settings and objects go out in the module's parameter block and a scene
// description; after OK the camera, the settings and the objects' transforms come back
// as one undo step. Cancel, a failed call or a call that hands no description back
// changes nothing: the scene keeps its objects throughout (the module works on the
// description, a copy), so nothing can be lost on the way.
#include <cmath>
#include <cstddef>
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
#include "PKW3DRXRenderDlg.h"
#include "PKW3DRXSceneDlg.h"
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

// The application's record of the view's settings and the block: the four trackbar
// switches, then the display settings to the tree's place in the same order; the record
// keeps the split centre before the window's rectangle, the block after it, so those go
// by meaning (a plain copy would open the view in a rectangle made of the split centre).
enum : int { kRecordDisplay = 4, kRecordSplit = 14, kRecordWindow = 16, kRecordShowCmd = 20 };
constexpr int kDisplayCount = 10;  // shade .. treeView
static_assert(offsetof(PK3D4PlanParam, treeView) - offsetof(PK3D4PlanParam, shade) ==
              (kDisplayCount - 1) * sizeof(int32_t));

void RecordToBlock(const int32_t* record, PK3D4PlanParam& p) {
  p.sliderOnX = record[0], p.sliderOnY = record[1], p.sliderOnZ = record[2], p.sliderOnSize = record[3];
  std::memcpy(&p.shade, record + kRecordDisplay, kDisplayCount * sizeof(int32_t));
  p.splitX = record[kRecordSplit], p.splitY = record[kRecordSplit + 1];
  for (int i = 0; i < 4; ++i) p.windowRect[i] = record[kRecordWindow + i];
  p.showCmd = record[kRecordShowCmd];
}

void BlockToRecord(const PK3D4PlanParam& p, int32_t* record) {
  record[0] = p.sliderOnX, record[1] = p.sliderOnY, record[2] = p.sliderOnZ, record[3] = p.sliderOnSize;
  std::memcpy(record + kRecordDisplay, &p.shade, kDisplayCount * sizeof(int32_t));
  record[kRecordSplit] = p.splitX, record[kRecordSplit + 1] = p.splitY;
  for (int i = 0; i < 4; ++i) record[kRecordWindow + i] = p.windowRect[i];
  record[kRecordShowCmd] = p.showCmd;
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

namespace {
JM3DMatrix CameraTurn(const JM3DScene& scene) {
  JM3DMatrix r;
  r.SetRotation({-scene.m_cameraAngles.x, -scene.m_cameraAngles.y, scene.m_cameraAngles.z});
  return r;
}
}  // namespace

JM3DVector PKW3DRXView::CameraLookAt() const {
  return CameraTurn(m_scene).TransformDirection({m_scene.m_viewPoint.x, m_scene.m_viewPoint.y, 0.0});
}

JM3DVector PKW3DRXView::CameraEye() const { return CameraTurn(m_scene).TransformDirection(m_scene.m_viewPoint); }

void PKW3DRXView::SetCameraLookAt(const JM3DVector& point) {
  const JM3DMatrix r = CameraTurn(m_scene);
  const JM3DVector local = r.InverseTransformDirection(point);
  m_scene.SetViewPoint({local.x, local.y, m_scene.m_viewPoint.z});
  m_scene.m_viewRefB = CameraLookAt();
  m_scene.m_viewChanged = 1;
}

void PKW3DRXView::SetCameraDepthFromCoefficient() {
  const double half = std::tan(m_scene.m_viewAngle * kPi / 360.0);
  if (!(half > 0)) return;
  JM3DVector point = m_scene.m_viewPoint;
  point.z = m_scene.m_distanceCoefficient * 100.0 * std::tan(22.5 * kDegToRad) / half;
  m_scene.SetViewPoint(point);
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
  Put3(p.eye, CameraEye());
  Put3(p.target, CameraLookAt());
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
  RecordToBlock(record, p);
  // The object page's slider check boxes go to the view as they stand.
  if (m_objectPage && m_objectPage->GetHandle()) {
    int32_t checks[4];
    m_objectPage->GetSliderChecks(checks);
    p.sliderOnX = checks[0], p.sliderOnY = checks[1], p.sliderOnZ = checks[2], p.sliderOnSize = checks[3];
  }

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
    const JM3DVector oldLookAt = CameraLookAt(), oldAngles = m_scene.m_cameraAngles;
    const double oldCoef = m_scene.m_distanceCoefficient;
    m_scene.SetCameraRotation({-p.heading * kRadToDeg, -p.elevation * kRadToDeg, p.bank});
    m_scene.m_viewAngle = p.viewAngle;
    m_scene.m_distanceCoefficient = p.distanceCoef;
    SetCameraDepthFromCoefficient();
    SetCameraLookAt(Vec(p.target));
    m_settings.outlineWidth = p.outlineWidth;
    if (m_renderPage) {
      // The render page shows the width first, so that its edit's change finds nothing new.
      m_renderPage->m_outlineWidth = p.outlineWidth;
      if (m_renderPage->GetHandle()) m_renderPage->m_widthEdit.SetInt(p.outlineWidth);
    }
    m_scene.SetVertexOffset(m_scene.m_distanceCoefficient * p.outlineWidth * 0.1);
    m_settings.lightAngles[0] = p.lightHeading * kRadToDeg;
    m_settings.lightAngles[1] = p.lightPitch * kRadToDeg;
    if (m_renderPage && m_renderPage->GetHandle()) m_renderPage->m_lightWnd.SetLightAngles(m_settings.lightAngles);
    m_scene.m_viewOffsetX = p.panX;
    m_scene.m_viewOffsetY = -p.panY;
    m_scene.m_viewChanged = 1;
    const JM3DVector lookAt = CameraLookAt();
    camera.values[0] = lookAt.x - oldLookAt.x;
    camera.values[1] = lookAt.y - oldLookAt.y;
    camera.values[2] = lookAt.z - oldLookAt.z;
    camera.values[3] = m_scene.m_cameraAngles.y - oldAngles.y;
    camera.values[4] = m_scene.m_cameraAngles.x - oldAngles.x;
    camera.values[5] = m_scene.m_cameraAngles.z - oldAngles.z;
    camera.values[6] = m_scene.m_distanceCoefficient - oldCoef;
    records.push_back(camera);  // always, even when nothing moved

    if (m_objectPage && m_objectPage->GetHandle()) {
      const int32_t checks[4] = {p.sliderOnX, p.sliderOnY, p.sliderOnZ, p.sliderOnSize};
      m_objectPage->SetSliderChecks(checks);
    }
    BlockToRecord(p, record);
    pkGetAppHost()->Set3DViewSettings(record);
  }
  // The objects' transforms (OK only); the camera and the objects are one undo step.
  ApplySceneDescription(p.scene, result, &records);
  if (result == 1 && m_undo) m_undo->AddRecordList(records);

  m_scene.m_changed = 1;
  RedrawViewport(1);
  RefreshObjectPage();
  RefreshScenePage();
  // The view may have hidden or shown objects: the scene page's texture and hide switches follow.
  if (m_scenePage && m_scenePage->GetHandle()) m_scenePage->Refresh();
  RefreshRenderPage();
}

}  // namespace PKTOOL
