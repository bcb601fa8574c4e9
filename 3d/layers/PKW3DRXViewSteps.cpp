// Undo and redo of object and camera transforms, and the linking of loaded
// objects into their hierarchy.
#include <cmath>
#include <new>
#include <vector>

#include "KxException.h"
#include "PK3DModelImport.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "PK3DRXUndo.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXView.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A turn about X changes the second component, about Y the first, about Z the third.
bool TurnAxis(JM3DVector& rotation, char code, double v) {
  switch (code) {
    case 'X': rotation.y += v; return true;
    case 'Y': rotation.x += v; return true;
    case 'Z': rotation.z += v; return true;
    default: return false;
  }
}

bool MoveAxis(JM3DVector& position, char code, double v) {
  switch (code) {
    case 'X': position.x += v; return true;
    case 'Y': position.y += v; return true;
    case 'Z': position.z += v; return true;
    default: return false;
  }
}

}  // namespace

void PKW3DRXView::ObjectChanged(JM3DObject& object) {
  // SetTransform wrote the local matrix; the world matrices follow the parent's.
  object.UpdateWorldMatrices();
  m_scene.m_changed = 1;
  m_scene.m_objectsChanged = 1;
  RedrawViewport(1);
}

void PKW3DRXView::RefreshDisplays(int position, int rotation, int scale) {
  if (!m_objectPage || !m_objectPage->GetHandle()) return;
  if (position) m_objectPage->ShowPosition();
  if (rotation) m_objectPage->ShowRotation();
  if (scale) m_objectPage->ShowSize();
}

int PKW3DRXView::UndoOneStep() {
  int32_t index = 0;
  int kind = 0;
  char code = 0;
  double value = 0;
  if (!m_undo || !m_undo->TakeUndoStep(index, kind, code, value)) return 0;
  ApplyTransformStep(index, kind, code, -value, 1);
  return 1;
}

int PKW3DRXView::RedoOneStep() {
  int32_t index = 0;
  int kind = 0;
  char code = 0;
  double value = 0;
  if (!m_undo || !m_undo->TakeRedoStep(index, kind, code, value)) return 0;
  ApplyTransformStep(index, kind, code, value, 0);
  return 1;
}

int PKW3DRXView::ApplyTransformStep(int index, int kind, char code, double value, int isUndo) {
  if (index == -1) {
    if (kind == 0) return StepCameraPosition(index, kind, code, value, isUndo);
    if (kind == 1) return StepCameraRotation(index, kind, code, value, isUndo);
    return 0;
  }
  if (index < 0 || kind < 0 || kind > 13) return 0;
  switch (kind) {
    case 0: return StepObjectPosition(index, kind, code, value, isUndo);
    case 1: return StepObjectRotation(index, kind, code, value, isUndo);
    case 2: return StepObjectScale(index, kind, code, value, isUndo);
    case 3: return StepObjectComposite(index, kind, code, value, isUndo);
    case 7:
      return isUndo ? StepRemoveKeyFrame(index, kind, code, -value, isUndo)
                    : StepAddKeyFrame(index, kind, code, value, isUndo);
    case 8:
      return isUndo ? StepAddKeyFrame(index, kind, code, -value, isUndo)
                    : StepRemoveKeyFrame(index, kind, code, value, isUndo);
    case 9: return StepMotionFrame(index, kind, code, value, isUndo);
    case 10: return StepGroupPosition(index, kind, code, value, isUndo);
    case 11: return StepGroupRotation(index, kind, code, value, isUndo);
    case 12: return StepGroupScale(index, kind, code, value, isUndo);
    case 13: return StepList(index, kind, code, value, isUndo);
    default: return 0;
  }
}

int PKW3DRXView::StepObjectPosition(int index, int, char code, double value, int) {
  JM3DObject* object = m_scene.Object(index);
  if (!object) return 0;
  JM3DVector position = object->m_position;
  if (MoveAxis(position, code, value)) object->SetTransform(object->m_scale, object->m_rotation, position);
  ObjectChanged(*object);
  if (index == m_viewport.GetSelectedObject()) RefreshDisplays(1, 0, 0);
  return 1;
}

int PKW3DRXView::StepObjectRotation(int index, int, char code, double value, int isUndo) {
  JM3DObject* object = m_scene.Object(index);
  if (!object) return 0;
  JM3DVector rotation = object->m_rotation;
  bool turned = TurnAxis(rotation, code, value);
  if (code == ']') {
    double pair[2];
    if (!(isUndo ? m_undo->TakeUndoPair(pair) : m_undo->TakeRedoPair(pair))) return 0;
    const double s = isUndo ? -1.0 : 1.0;
    rotation.y += s * pair[0];
    rotation.x += s * pair[1];
    turned = true;
  }
  if (turned) m_scene.SetObjectRotation(index, rotation);
  ObjectChanged(*object);
  if (index == m_viewport.GetSelectedObject()) RefreshDisplays(0, 1, 0);
  return 1;
}

int PKW3DRXView::StepObjectScale(int index, int, char, double value, int) {
  JM3DObject* object = m_scene.Object(index);
  if (!object) return 0;
  const double s = object->m_scale.x + value;
  object->SetTransform(JM3DVector{s, s, s}, object->m_rotation, object->m_position);
  ObjectChanged(*object);
  if (index == m_viewport.GetSelectedObject()) RefreshDisplays(0, 0, 1);
  object->BuildOffsetVertices(OffsetDistance());
  return 1;
}

int PKW3DRXView::StepObjectComposite(int index, int, char, double, int isUndo) {
  JM3DObject* object = m_scene.Object(index);
  if (!object) return 0;
  PK3DRXComposite record;
  if (!(isUndo ? m_undo->TakeUndoComposite(record) : m_undo->TakeRedoComposite(record))) return 0;
  const double s = isUndo ? -1.0 : 1.0;
  const double* d = record.values;
  const JM3DVector position = object->m_position + JM3DVector{s * d[0], s * d[1], s * d[2]};
  JM3DVector rotation = object->m_rotation;
  rotation.y += s * d[3];
  rotation.x += s * d[4];
  rotation.z += s * d[5];
  const JM3DVector scale = object->m_scale + JM3DVector{s * d[6], s * d[6], s * d[6]};
  object->SetTransform(scale, rotation, position);
  ObjectChanged(*object);
  RefreshDisplays(1, 1, 1);
  object->BuildOffsetVertices(OffsetDistance());
  return 1;
}

int PKW3DRXView::StepAddKeyFrame(int index, int, char code, double value, int) {
  JM3DObject* object = m_scene.Object(index);
  if (!object || code != '^') return 0;
  const int frame = static_cast<int>(std::trunc(value));
  const int added = object->AddKeyFrame(frame);
  if (added == 1 && m_objectPage && m_objectPage->GetHandle()) m_objectPage->SetFrameTick(frame);
  return added != 0 ? 1 : 0;
}

int PKW3DRXView::StepRemoveKeyFrame(int index, int, char code, double value, int) {
  JM3DObject* object = m_scene.Object(index);
  if (!object || code != '^') return 0;
  const int removed = object->RemoveKeyFrame(static_cast<int>(std::trunc(value)));
  if (removed && m_objectPage && m_objectPage->GetHandle()) {
    m_objectPage->ClearFrameTicks();
    for (const JM3DKey& key : object->m_keys) m_objectPage->SetFrameTick(key.frame);
  }
  return removed;
}

int PKW3DRXView::StepMotionFrame(int index, int kind, char code, double value, int isUndo) {
  JM3DObject* object = m_scene.Object(index);
  if (!object) return 0;
  const bool page = m_objectPage && m_objectPage->GetHandle();
  const int frame = (page ? m_objectPage->GetFramePosition() : object->m_currentFrame) + static_cast<int>(std::trunc(value));
  object->m_currentFrame = frame;
  if (page) m_objectPage->SetFramePosition(frame);
  if (code == '^') {
    JM3DTransform at;
    if (!object->InterpolateKeyFrame(frame, at)) return 1;
    object->SetTransform(at.scale, at.rotation, at.position);
    ObjectChanged(*object);
    RefreshDisplays(1, 1, 1);
    object->BuildOffsetVertices(OffsetDistance());
  } else if (code == '\\') {
    return StepObjectComposite(index, kind, code, value, isUndo);
  }
  return 1;
}

int PKW3DRXView::StepGroupPosition(int, int, char code, double value, int isUndo) {
  std::vector<int32_t> list;
  if (!(isUndo ? m_undo->TakeUndoObjectList(list) : m_undo->TakeRedoObjectList(list))) return 0;
  for (int32_t i : list) {
    JM3DObject* object = m_scene.Object(i);
    if (!object) continue;
    JM3DVector position = object->m_position;
    if (MoveAxis(position, code, value)) object->SetTransform(object->m_scale, object->m_rotation, position);
    object->UpdateWorldMatrices();
  }
  RefreshDisplays(1, 0, 0);
  m_scene.m_changed = 1;
  m_scene.m_objectsChanged = 1;
  RedrawViewport(1);
  return 1;
}

int PKW3DRXView::StepGroupRotation(int, int, char code, double value, int isUndo) {
  std::vector<int32_t> list;
  if (!(isUndo ? m_undo->TakeUndoObjectList(list) : m_undo->TakeRedoObjectList(list))) return 0;
  double pair[2] = {0, 0};
  if (code == ']') {
    if (!(isUndo ? m_undo->TakeUndoPair(pair) : m_undo->TakeRedoPair(pair))) return 0;
    if (isUndo) {
      pair[0] = -pair[0];
      pair[1] = -pair[1];
    }
  }
  for (int32_t i : list) {
    JM3DObject* object = m_scene.Object(i);
    if (!object) continue;
    JM3DVector rotation = object->m_rotation;
    if (code == ']') {
      rotation.y += pair[0];
      rotation.x += pair[1];
      m_scene.SetObjectRotation(i, rotation);
    } else if (TurnAxis(rotation, code, value)) {
      object->SetTransform(object->m_scale, rotation, object->m_position);
    }
    object->UpdateWorldMatrices();
  }
  RefreshDisplays(0, 1, 0);
  m_scene.m_changed = 1;
  m_scene.m_objectsChanged = 1;
  RedrawViewport(1);
  return 1;
}

int PKW3DRXView::StepGroupScale(int, int, char, double value, int isUndo) {
  std::vector<int32_t> list;
  if (!(isUndo ? m_undo->TakeUndoObjectList(list) : m_undo->TakeRedoObjectList(list))) return 0;
  for (int32_t i : list) {
    JM3DObject* object = m_scene.Object(i);
    if (!object) continue;
    const double s = object->m_scale.x + value;
    object->SetTransform(JM3DVector{s, s, s}, object->m_rotation, object->m_position);
    object->UpdateWorldMatrices();
  }
  RefreshDisplays(0, 0, 1);
  m_scene.m_changed = 1;
  m_scene.m_objectsChanged = 1;
  RedrawViewport(1);
  return 1;
}

int PKW3DRXView::StepList(int index, int, char, double, int isUndo) {
  const std::vector<PK3DRXStepRecord>* records = m_undo ? m_undo->GetStepList(index) : nullptr;
  if (!records) return 0;
  const double s = isUndo ? -1.0 : 1.0;
  for (const PK3DRXStepRecord& record : *records) {
    const double* d = record.values;
    if (record.target == -1) {
      const JM3DVector lookAt = CameraLookAt() + JM3DVector{s * d[0], s * d[1], s * d[2]};
      JM3DVector angles = m_scene.m_cameraAngles;
      angles.y += s * d[3];
      angles.x += s * d[4];
      angles.z += s * d[5];
      angles.NormalizeAngles();
      m_scene.m_cameraAngles = angles;
      m_scene.m_distanceCoefficient += s * d[6];
      m_scene.m_projectionFactor =
          m_scene.m_distanceCoefficient * 100.0 / (std::tan(m_scene.m_viewAngle * kPi / 360.0) / std::tan(22.5 * kPi / 180.0));
      m_scene.m_nearDistance = m_scene.m_projectionFactor * 0.01;
      // The look-at point and the depth are the view point's, in the camera's new turn.
      SetCameraDepthFromCoefficient();
      SetCameraLookAt(lookAt);
      m_scene.m_viewChanged = 1;
      continue;
    }
    JM3DObject* object = m_scene.Object(record.target);
    if (!object) continue;
    const JM3DVector position = object->m_position + JM3DVector{s * d[0], s * d[1], s * d[2]};
    JM3DVector rotation = object->m_rotation;
    rotation.y += s * d[3];
    rotation.x += s * d[4];
    rotation.z += s * d[5];
    const JM3DVector scale = object->m_scale + JM3DVector{s * d[6], s * d[6], s * d[6]};
    object->SetTransform(scale, rotation, position);
    object->UpdateWorldMatrices();
    object->BuildOffsetVertices(OffsetDistance());
  }
  m_scene.m_changed = 1;
  m_scene.m_objectsChanged = 1;
  RedrawViewport(1);
  RefreshDisplays(1, 1, 1);
  return 1;
}

int PKW3DRXView::StepCameraPosition(int, int, char code, double value, int isUndo) {
  JM3DVector point = m_scene.m_viewPoint;
  JM3DVector delta;
  if (MoveAxis(point, code, value)) {
    m_scene.SetViewPoint(point);
    MoveAxis(delta, code, value);
  } else if (code == '[') {
    m_scene.m_distanceCoefficient += value;
    m_scene.m_viewChanged = 1;
    m_scene.m_projectionFactor =
        m_scene.m_distanceCoefficient * 100.0 / (std::tan(m_scene.m_viewAngle * kPi / 360.0) / std::tan(22.5 * kPi / 180.0));
    m_scene.m_nearDistance = m_scene.m_projectionFactor * 0.01;
  } else if (code == ']') {
    double pair[2];
    if (!(isUndo ? m_undo->TakeUndoPair(pair) : m_undo->TakeRedoPair(pair))) return 0;
    if (isUndo) {
      pair[0] = -pair[0];
      pair[1] = -pair[1];
    }
    point.x += pair[0];
    point.y += pair[1];
    m_scene.SetViewPoint(point);
    delta = JM3DVector{pair[0], pair[1], 0};
  }
  const JM3DVector a = m_scene.WorldToCamera(delta);
  const JM3DVector b = a + (m_scene.m_viewRefB - m_scene.m_viewRefA);
  m_scene.m_viewRefA = a;
  m_scene.m_viewRefB = b;
  m_scene.m_cameraChanged = 1;
  RefreshDisplays(1, 0, 0);
  RedrawViewport(1);
  return 1;
}

int PKW3DRXView::StepCameraRotation(int, int, char code, double value, int isUndo) {
  JM3DVector rotation = m_scene.m_cameraAngles;
  if (code == ']') {
    double pair[2];
    if (!(isUndo ? m_undo->TakeUndoPair(pair) : m_undo->TakeRedoPair(pair))) return 0;
    const double s = isUndo ? -1.0 : 1.0;
    rotation.y += s * pair[0];
    rotation.x += s * pair[1];
  } else {
    TurnAxis(rotation, code, value);
  }
  m_scene.SetCameraRotation(rotation);
  RefreshDisplays(0, 1, 0);
  RedrawViewport(1);
  RefreshDisplays(1, 0, 0);
  return 1;
}

// ---- Hierarchy ----

namespace {

bool LinkObjects(std::vector<JM3DObject*>& objects, int first, PKW3DRXView* storeInitial, JM3DScene* scene) {
  try {
    const int count = static_cast<int>(objects.size());
    std::vector<JM3DObject*> roots;
    for (int i = first; i < count; ++i) {
      JM3DObject* object = objects[static_cast<size_t>(i)];
      if (storeInitial && !storeInitial->StoreInitialTransform(scene->IndexOfObject(object))) return false;
      const int parent = object->m_parentIndex;
      if (parent < 0) {
        object->m_parent = nullptr;
        roots.push_back(object);
        continue;
      }
      if (parent >= count || parent == i) kxThrowError(KXERR_FILE_FORMAT);
      JM3DObject* owner = objects[static_cast<size_t>(parent)];
      if (owner->IsAncestorOrSelf(object)) kxThrowError(KXERR_FILE_FORMAT);
      object->m_parent = owner;
      owner->AddChild(object);
    }
    for (JM3DObject* root : roots) {
      root->m_world = root->m_local;
      root->UpdateWorldMatrices();
    }
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<JM3DObject*> SceneObjects(JM3DScene& scene) {
  std::vector<JM3DObject*> objects;
  for (int i = 0; i < scene.ObjectCount(); ++i) objects.push_back(scene.Object(i));
  return objects;
}

}  // namespace

bool PKW3DRXView::BuildHierarchy(int first) {
  std::vector<JM3DObject*> objects = SceneObjects(m_scene);
  return LinkObjects(objects, first, this, &m_scene);
}

bool PKW3DRXView::RelinkHierarchy(int first) {
  std::vector<JM3DObject*> objects = SceneObjects(m_scene);
  return LinkObjects(objects, first, nullptr, &m_scene);
}

bool BuildHierarchyInList(int first, std::vector<JM3DObject*>& objects) {
  for (size_t i = static_cast<size_t>(first < 0 ? 0 : first); i < objects.size(); ++i)
    if (!StoreInitialTransform(*objects[i])) return false;
  return LinkObjects(objects, first, nullptr, nullptr);
}

}  // namespace PKTOOL
