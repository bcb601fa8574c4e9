/*
 * Holds the scene's objects, turns their local geometry into world vertices and projects those
 * onto the view. Setters store values and raise change flags; SetViewSize acts on the flags,
 * bringing world matrices, world vertices and camera up to date. Projection reads both the world
 * vertices and the camera, so it comes last. The object list owns its raw pointers, while the
 * marked list and the parent and child links only refer to them, so RemoveObject clears those
 * before it deletes.
 */
#include "JM3DScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace PKTOOL {

JM3DScene::JM3DScene() {
  SetViewPoint(m_viewPoint);
  UpdateCamera();
}

JM3DScene::~JM3DScene() { DeleteObjects(0); }

JM3DObject* JM3DScene::Object(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return m_objects[index];
}

int JM3DScene::IndexOfObject(const JM3DObject* object) const {
  for (size_t i = 0; i < m_objects.size(); ++i)
    if (m_objects[i] == object) return static_cast<int>(i);
  return -1;
}

JM3DObject* JM3DScene::CreateObject() {
  auto o = std::make_unique<JM3DObject>();
  JM3DObject* raw = o.get();
  m_objects.push_back(o.release());
  m_objectsChanged = 1;
  return raw;
}

void JM3DScene::AppendObject(std::unique_ptr<JM3DObject> object) {
  if (object == nullptr) return;
  m_objects.push_back(object.release());
  m_objectsChanged = 1;
}

std::unique_ptr<JM3DObject> JM3DScene::TakeObject(int index) {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  JM3DObject* o = m_objects[index];
  m_objects.erase(m_objects.begin() + index);
  m_marked.erase(std::remove(m_marked.begin(), m_marked.end(), o), m_marked.end());
  return std::unique_ptr<JM3DObject>(o);
}

void JM3DScene::DeleteObjects(int flag) {
  std::vector<JM3DObject*> objects;
  objects.swap(m_objects);
  m_marked.clear();
  if (flag == 0) {
    for (JM3DObject* o : objects) o->m_ownsChildren = 0;
    for (JM3DObject* o : objects) delete o;
    return;
  }
  // The objects an owner deletes with itself are left to that owner.
  std::unordered_set<JM3DObject*> owned;
  // The owned set is complete before any delete, as the walk reads the children lists. If A owns
  // B, B owns C and all three are listed, the set becomes {B, C} and the last loop deletes A
  // alone, whose destructor takes the others. A child met twice is expanded once.
  std::vector<JM3DObject*> stack;
  for (JM3DObject* o : objects)
    if (o->m_ownsChildren) stack.insert(stack.end(), o->m_children.begin(), o->m_children.end());
  while (!stack.empty()) {
    JM3DObject* c = stack.back();
    stack.pop_back();
    if (!owned.insert(c).second) continue;
    if (c->m_ownsChildren) stack.insert(stack.end(), c->m_children.begin(), c->m_children.end());
  }
  for (JM3DObject* o : objects)
    if (owned.count(o) == 0) delete o;
}

void JM3DScene::RemoveObject(int index) {
  if (index < 0 || index >= ObjectCount()) return;
  JM3DObject* o = m_objects[index];
  const int file = o->m_fileIndex;
  if (file >= 0 && file < FileCount()) {
    // A count below 2 means this object is the last user, so the entry goes and higher indices
    // move down by one: with entries 0 to 2 and 1 erased, objects that held 2 now hold 1.
    if (m_files[file].useCount < 2) {
      m_files.erase(m_files.begin() + file);
      for (JM3DObject* other : m_objects)
        if (other->m_fileIndex > file) --other->m_fileIndex;
    } else {
      --m_files[file].useCount;
    }
  }
  m_marked.erase(std::remove(m_marked.begin(), m_marked.end(), o), m_marked.end());
  // No other object keeps a pointer to the one going away.
  for (JM3DObject* other : m_objects) {
    if (other == o) continue;
    if (other->m_parent == o) other->m_parent = nullptr;
    auto& kids = other->m_children;
    kids.erase(std::remove(kids.begin(), kids.end(), o), kids.end());
  }
  // Without this the destructor would delete the children too, though they stay listed as roots.
  o->m_ownsChildren = 0;
  m_objects.erase(m_objects.begin() + index);
  delete o;
  m_objectsChanged = 1;
  m_changed = 1;
}

void JM3DScene::SetObjectRotation(int index, const JM3DVector& rotation) {
  JM3DObject* o = Object(index);
  if (o == nullptr) return;
  o->SetTransform(o->m_scale, rotation, o->m_position);
  m_changed = 1;
  m_objectsChanged = 1;
}

const JM3DFileEntry* JM3DScene::File(int index) const {
  if (index < 0 || index >= FileCount()) return nullptr;
  return &m_files[index];
}

// Compares the 259 bytes an entry can hold, so a longer path still finds the entry that stored it
// cut short. Null counts as the empty path.
int JM3DScene::AddFileName(const char* absolutePath) {
  const char* path = absolutePath != nullptr ? absolutePath : "";
  for (size_t i = 0; i < m_files.size(); ++i)
    if (std::strncmp(m_files[i].absolutePath, path, sizeof(m_files[i].absolutePath) - 1) == 0) {
      ++m_files[i].useCount;
      return static_cast<int>(i);
    }
  JM3DFileEntry e;
  std::memset(&e, 0, sizeof(e));
  std::strncpy(e.absolutePath, path, sizeof(e.absolutePath) - 1);
  e.useCount = 1;
  m_files.push_back(e);
  return FileCount() - 1;
}

bool JM3DScene::SetFileRelativePath(int fileIndex, const char* text) {
  if (fileIndex < 0 || fileIndex >= FileCount()) return false;
  JM3DFileEntry& e = m_files[fileIndex];
  std::memset(e.relativePath, 0, sizeof(e.relativePath));
  if (text != nullptr) std::strncpy(e.relativePath, text, sizeof(e.relativePath) - 1);
  return true;
}

JM3DBox JM3DScene::ComputeBounds() const {
  JM3DBox box;
  for (const JM3DObject* o : m_objects) {
    // Equal counts are taken to mean current world vertices, so after a move UpdateWorldVertices
    // has to come first.
    if (o->m_worldVertices.size() == o->m_vertices.size()) {
      for (const JM3DVector& v : o->m_worldVertices) box.AddPoint(v);
    } else {
      for (const JM3DVector& v : o->m_vertices) box.AddPoint(o->m_world.TransformPoint(v));
    }
  }
  return box;
}

void JM3DScene::SetVertexOffset(double distance) {
  m_vertexOffset = distance;
  for (JM3DObject* o : m_objects)
    if (o->m_scale.x > 0.0) o->BuildOffsetVertices(distance);
}

void JM3DScene::UpdateWorldVertices() {
  for (JM3DObject* o : m_objects)
    if (o->m_parent == nullptr) o->UpdateWorldMatrices();
  // A loop of its own, because an object can stand in the list before its parent: the world
  // matrices must be final before vertices use them.
  for (JM3DObject* o : m_objects) o->UpdateWorldVertices();
  m_objectsChanged = 0;
}

void JM3DScene::SetViewSize(int width, int height, int force) {
  bool reproject = false;
  if (force && m_objectsChanged) {
    UpdateWorldVertices();
    reproject = true;
  }
  if (width != m_viewWidth || height != m_viewHeight || m_viewChanged || m_cameraChanged || reproject) {
    m_viewWidth = width;
    m_viewHeight = height;
    UpdateCamera();
    for (JM3DObject* o : m_objects) ProjectObject(*o);
    m_viewChanged = 0;
    m_cameraChanged = 0;
  }
}

void JM3DScene::SetViewPoint(const JM3DVector& point) {
  m_viewPoint = point;
  m_viewChanged = 1;
  m_nearDistance = point.z * 0.01;
}

void JM3DScene::SetCameraRotation(const JM3DVector& angles) {
  m_cameraAngles = angles;
  m_cameraAngles.NormalizeAngles();
  m_viewChanged = 1;
}

void JM3DScene::UpdateCamera() {
  JM3DMatrix r;
  r.SetRotation({-m_cameraAngles.x, -m_cameraAngles.y, m_cameraAngles.z});
  m_cameraPosition = r.TransformDirection(m_viewPoint);
  m_lookAt = r.TransformDirection({m_viewPoint.x, m_viewPoint.y, 0.0});
  // Rows: the camera's right, up and forward (the negated back axis) in world space.
  JM3DMatrix c;
  // R turns camera axes into world axes, so its transpose undoes it; the negated third row makes
  // depth grow away from the camera.
  for (int j = 0; j < 3; ++j) {
    c.m[0][j] = r.m[j][0];
    c.m[1][j] = r.m[j][1];
    c.m[2][j] = -r.m[j][2];
  }
  m_cameraMatrix = c;
  m_screenOriginX = m_viewWidth / 2;
  m_screenOriginY = m_viewHeight / 2;
  // The view angle spans the shorter side: for 800 x 600 and 45 degrees, half is 300 and the
  // factor 300 / tan(22.5 degrees), about 724. An angle outside 0 to 180 counts as 45.
  const double half = std::min(m_viewWidth, m_viewHeight) * 0.5;
  const double angle = (m_viewAngle > 0.0 && m_viewAngle < 180.0) ? m_viewAngle : 45.0;
  m_projectionFactor = half / std::tan(angle * 0.5 * kJM3DDegToRad);
  m_viewRefA = m_cameraPosition;
  m_viewRefB = m_lookAt;
}

JM3DVector JM3DScene::WorldToCamera(const JM3DVector& world) const {
  return m_cameraMatrix.TransformDirection(world - m_cameraPosition);
}

bool JM3DScene::ProjectCameraPoint(const JM3DVector& cam, JM3DVector& screen, double& factor) const {
  // Written with negations so that a NaN depth is refused too. The second test matters when the
  // view point's z, and with it the near distance, is zero or negative. On false, screen and
  // factor stay untouched.
  if (!(cam.z >= m_nearDistance) || !(cam.z > 0.0)) return false;
  const double half = std::min(m_viewWidth, m_viewHeight) * 0.5;
  const double cx = m_screenOriginX + m_viewOffsetX * half;
  const double cy = m_screenOriginY + m_viewOffsetY * half;
  if (m_orthographic) {
    // Points at the view point's distance get the same scale in both projections.
    const double distance = m_viewPoint.z > 0.0 ? m_viewPoint.z : 1.0;
    factor = m_projectionFactor / distance;
    screen = {cx + cam.x * factor, cy - cam.y * factor, cam.z * 0.00005};
  } else {
    factor = m_projectionFactor / cam.z;
    screen = {cx + cam.x * factor, cy - cam.y * factor, (cam.z - m_nearDistance) / cam.z};
  }
  return true;
}

int JM3DScene::ProjectPoint(const JM3DVector& world, JM3DVector& camera, JM3DVector& projected) const {
  camera = WorldToCamera(world);
  double factor = 0.0;
  return ProjectCameraPoint(camera, projected, factor) ? 1 : 0;
}

JM3DVector JM3DScene::UnprojectToCamera(const JM3DVector& p) const {
  const double half = std::min(m_viewWidth, m_viewHeight) * 0.5;
  const double cx = m_screenOriginX + m_viewOffsetX * half;
  const double cy = m_screenOriginY + m_viewOffsetY * half;
  double z, factor;
  if (m_orthographic) {
    z = p.z / 0.00005;
    factor = m_projectionFactor / (m_viewPoint.z > 0.0 ? m_viewPoint.z : 1.0);
  } else {
    // Solves depth = (z - near) / z for z: near 0.5 and depth 0.99 give 0.5 / 0.01 = 50. Depth 1
    // would be reached only at infinity, hence the huge value from there on.
    z = p.z < 1.0 ? m_nearDistance / (1.0 - p.z) : 1e30;
    factor = m_projectionFactor / z;
  }
  // A view without size has factor 0; returning a point on the axis avoids dividing by it.
  if (factor == 0.0) return {0, 0, z};
  return {(p.x - cx) / factor, -(p.y - cy) / factor, z};
}

void JM3DScene::ToCameraSpace(const JM3DVector& projected, JM3DVector& world) const {
  const JM3DVector cam = UnprojectToCamera(projected);
  world = m_cameraMatrix.InverseTransformDirection(cam) + m_cameraPosition;
}

bool JM3DScene::NearPlaneCrossing(double& t, double z1, double z2) const {
  if (z1 == z2) return false;
  // Same >= as in ProjectCameraPoint, so a point exactly at the near distance counts as in front
  // in both. With near 0.5, depths 0.1 and 0.9 give t = 0.5.
  const bool in1 = z1 >= m_nearDistance, in2 = z2 >= m_nearDistance;
  if (in1 == in2) return false;
  t = (m_nearDistance - z1) / (z2 - z1);
  return true;
}

void JM3DScene::ProjectObject(JM3DObject& o) const {
  const size_t nv = o.m_worldVertices.size();
  std::vector<JM3DVector> screen(nv);
  std::vector<uint8_t> front(nv);
  for (size_t i = 0; i < nv; ++i) {
    const JM3DVector cam = WorldToCamera(o.m_worldVertices[i]);
    double factor = 0.0;
    front[i] = ProjectCameraPoint(cam, screen[i], factor) ? 1 : 0;
    // Far-out coordinates that overflow are no point of the view.
    if (front[i] && !(std::isfinite(screen[i].x) && std::isfinite(screen[i].y) && std::isfinite(screen[i].z)))
      front[i] = 0;
    if (!front[i]) screen[i] = {0, 0, 0};
  }
  for (JM3DFace& f : o.m_faces) {
    int32_t in = 1;
    for (int k = 0; k < 3; ++k) {
      const int32_t v = f.vertex[k];
      // A corner without a world vertex keeps its old projected value, so readers must heed
      // inFront. An object whose world vertices were never built gets 0 on each face this way.
      if (v < 0 || static_cast<size_t>(v) >= nv) {
        in = 0;
        continue;
      }
      f.projected[k] = screen[v];
      if (!front[v]) in = 0;
    }
    f.inFront = in;
  }
}

}  // namespace PKTOOL
