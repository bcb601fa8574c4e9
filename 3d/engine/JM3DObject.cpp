/*
 * Holds one mesh with its place in the object tree, its key frames and its tone table.
 * SetTransform fills the local matrix, UpdateWorldMatrices carries it down the tree into m_world,
 * and UpdateWorldVertices then derives the world points, face normals and centres, so the calls go
 * in that order. m_backFaceStart divides m_faces into front faces and the reversed copies that
 * RebuildFaceData appends; a negative value means there are no copies. ComputeNormals relies on
 * that division, and MakeSingleSided removes the copies again.
 */
#include "JM3DObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PKTOOL {

namespace {

void CopyName(char (&dst)[64], const char* text) {
  // Clearing the whole array first keeps the name terminated: at most 63 characters are copied,
  // and null gives an empty name.
  std::memset(dst, 0, sizeof(dst));
  if (text != nullptr) std::strncpy(dst, text, sizeof(dst) - 1);
}

// Stopping at 127 keeps the divisor 128 - m_contrast in RebuildToneTable at 1 or more.
int ClampLevel(int level) { return std::clamp(level, -127, 127); }

}  // namespace

JM3DObject::JM3DObject() {
  std::memset(m_name, 0, sizeof(m_name));
  std::memset(m_secondName, 0, sizeof(m_secondName));
  RebuildToneTable();
}

JM3DObject::~JM3DObject() {
  // Children are deleted only by an owning object. RemoveChild and ClearChildren merely drop the
  // pointers, whoever owns them.
  if (m_ownsChildren)
    for (JM3DObject* child : m_children) delete child;
}

void JM3DObject::SetName(const char* text) { CopyName(m_name, text); }
void JM3DObject::SetSecondName(const char* text) { CopyName(m_secondName, text); }

void JM3DObject::SetTransform(const JM3DVector& scale, const JM3DVector& rotation,
                              const JM3DVector& position) {
  m_scale = scale;
  m_rotation = rotation;
  m_position = position;
  m_transform.SetScaleRotateTranslate(scale, rotation, position);
  m_local = m_transform;
}

void JM3DObject::UpdateWorldMatrices() {
  // Reads the parent's m_world as it stands, so an update has to start at the root or below a
  // parent that is already current. The object's own matrix must be ready before the children use
  // it.
  m_world = m_parent != nullptr ? m_parent->m_world * m_local : m_local;
  for (JM3DObject* child : m_children) child->UpdateWorldMatrices();
}

void JM3DObject::RestoreInitialTransform() {
  m_local = m_base;
  m_position = m_initialPosition;
  m_rotation = m_initialRotation;
  m_scale = m_initialScale;
  m_baseScale = {1, 1, 1};
  m_world = m_parent != nullptr ? m_parent->m_world * m_local : m_local;
  for (JM3DObject* child : m_children) child->RestoreInitialTransform();
}

void JM3DObject::AddChild(JM3DObject* child) {
  // Only lists the child. Its m_parent, which the world matrices and IsAncestorOrSelf follow, is
  // not set here.
  if (child != nullptr) m_children.push_back(child);
}

void JM3DObject::RemoveChild(int index) {
  if (index < 0 || index >= static_cast<int>(m_children.size())) return;
  m_children.erase(m_children.begin() + index);
}

void JM3DObject::ClearChildren() { m_children.clear(); }

bool JM3DObject::IsAncestorOrSelf(const JM3DObject* other) const {
  // Bounded walk: a damaged chain that loops is not followed for ever.
  const JM3DObject* o = this;
  for (size_t steps = 0; o != nullptr && steps < 1000000; ++steps, o = o->m_parent)
    if (o == other) return true;
  return false;
}

void JM3DObject::AddVertex(const JM3DVector& p) { m_vertices.push_back(p); }

void JM3DObject::AddFace(const JM3DFace& face) { m_faces.push_back(face); }

// Checks against the vertices present now, so a face's vertices have to be added before it;
// AddFace takes a face unchecked.
bool JM3DObject::AddFaceChecked(const JM3DFace& face) {
  const int32_t n = static_cast<int32_t>(m_vertices.size());
  for (int32_t v : face.vertex)
    if (v < 0 || v >= n) return false;
  m_faces.push_back(face);
  return true;
}

void JM3DObject::BuildOffsetVertices(double distance) {
  m_offsetDistance = distance;
  // Normals are computed anew only when their count differs from that of the vertices. After
  // points have moved without a change in number, ComputeNormals has to be called first.
  if (m_normals.size() != m_vertices.size()) ComputeNormals();
  m_offsetVertices.resize(m_vertices.size());
  for (size_t i = 0; i < m_vertices.size(); ++i)
    m_offsetVertices[i] = m_vertices[i] + m_normals[i] * distance;
}

void JM3DObject::ComputeNormals() {
  const size_t nv = m_vertices.size();
  std::vector<JM3DVector> sum(nv);
  // Only front faces add to the vertex sums. A reversed copy has the opposite normal and would
  // cancel its front face, leaving zero normals.
  const size_t front = m_backFaceStart >= 0 ? std::min<size_t>(m_backFaceStart, m_faces.size())
                                            : m_faces.size();
  for (size_t i = 0; i < m_faces.size(); ++i) {
    JM3DFace& f = m_faces[i];
    bool valid = true;
    for (int32_t v : f.vertex)
      if (v < 0 || static_cast<size_t>(v) >= nv) valid = false;
    if (!valid) continue;
    const JM3DVector& a = m_vertices[f.vertex[0]];
    const JM3DVector& b = m_vertices[f.vertex[1]];
    const JM3DVector& c = m_vertices[f.vertex[2]];
    JM3DVector n = (b - a).Cross(c - a);
    // The cross product's length is twice the area: larger faces weigh more.
    if (i < front)
      for (int32_t v : f.vertex) sum[v] += n;
    n.Normalize();
    f.normal = n;
  }
  // A vertex that no valid front face uses keeps a zero normal.
  for (JM3DVector& n : sum) n.Normalize();
  m_normals = std::move(sum);
  for (size_t i = 0; i < m_faces.size(); ++i) {
    JM3DFace& f = m_faces[i];
    for (int k = 0; k < 3; ++k) {
      const int32_t v = f.vertex[k];
      if (v < 0 || static_cast<size_t>(v) >= nv) continue;
      f.cornerNormal[k] = i < front ? m_normals[v] : -m_normals[v];
    }
  }
}

void JM3DObject::ComputeBounds() {
  m_box.Reset();
  for (const JM3DVector& v : m_vertices) m_box.AddPoint(v);
}

void JM3DObject::UpdateWorldVertices() {
  const size_t nv = m_vertices.size();
  m_worldVertices.resize(nv);
  for (size_t i = 0; i < nv; ++i) m_worldVertices[i] = m_world.TransformPoint(m_vertices[i]);
  for (JM3DFace& f : m_faces) {
    bool valid = true;
    for (int32_t v : f.vertex)
      if (v < 0 || static_cast<size_t>(v) >= nv) valid = false;
    if (!valid) continue;
    const JM3DVector& a = m_worldVertices[f.vertex[0]];
    const JM3DVector& b = m_worldVertices[f.vertex[1]];
    const JM3DVector& c = m_worldVertices[f.vertex[2]];
    // Taken from the transformed points rather than by turning f.normal, so it stays perpendicular
    // to the face under uneven scale too.
    JM3DVector n = (b - a).Cross(c - a);
    n.Normalize();
    f.worldNormal = n;
    f.worldCentre = (a + b + c) * (1.0 / 3.0);
  }
}

void JM3DObject::SetContrast(int level) {
  m_contrast = ClampLevel(level);
  RebuildToneTable();
}

void JM3DObject::SetBrightness(int level) {
  m_brightness = ClampLevel(level);
  RebuildToneTable();
}

void JM3DObject::RebuildToneTable() {
  // Contrast turns the tones about the middle grey (steeper above 0, flatter
  // below), brightness moves them; the result is clamped to 0..255.
  const double k = m_contrast >= 0 ? 128.0 / (128.0 - m_contrast) : (128.0 + m_contrast) / 128.0;
  for (int i = 0; i < 256; ++i) {
    // With contrast 64 and brightness 0, k is 2: tone 160 becomes 192, and tone 32 becomes -64,
    // clamped to 0. With contrast -64, k is 0.5 and 160 becomes 144.
    const double v = (i - 128) * k + 128 + m_brightness;
    m_toneTable[i] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  }
}

void JM3DObject::RebuildFaceData() {
  // Taken before the list grows, so that the loop does not copy its own copies; the reversed copy
  // of face i lies at count + i. The list must hold front faces only on entry, otherwise old
  // copies are doubled as well.
  const size_t count = m_faces.size();
  m_backFaceStart = static_cast<int32_t>(count);
  m_faces.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    JM3DFace r = m_faces[i];
    // Exchanging two corners reverses the winding. Whatever is stored per corner has to move with
    // its vertex, or the back would show its texture and shading at the wrong corners.
    std::swap(r.vertex[1], r.vertex[2]);
    std::swap(r.cornerNormal[1], r.cornerNormal[2]);
    std::swap(r.uv[1][0], r.uv[2][0]);
    std::swap(r.uv[1][1], r.uv[2][1]);
    std::swap(r.projected[1], r.projected[2]);
    r.normal = -r.normal;
    r.worldNormal = -r.worldNormal;
    for (JM3DVector& n : r.cornerNormal) n = -n;
    r.flags |= kJM3DFaceReversed;
    m_faces.push_back(r);
  }
}

void JM3DObject::MakeSingleSided() {
  if (m_backFaceStart < 0) return;
  if (static_cast<size_t>(m_backFaceStart) < m_faces.size()) m_faces.resize(m_backFaceStart);
  m_backFaceStart = -1;
}

bool JM3DObject::AddKey(const JM3DKey& key) {
  if (m_keys.size() >= static_cast<size_t>(kJM3DMaxKeys)) return false;
  // Appends without sorting or looking for duplicates. InterpolateKeyFrame needs ascending frames,
  // so the caller has to add keys in that order.
  m_keys.push_back(key);
  return true;
}

// Stores the current scale, rotation and position as a key. Answers 2 when it replaced the key of
// that frame, which works even with a full list, 1 when it inserted a new one and 0 when there was
// no room.
int JM3DObject::AddKeyFrame(int frame) {
  JM3DKey key;
  key.frame = frame;
  key.scale = m_scale;
  key.rotation = m_rotation;
  key.position = m_position;
  for (JM3DKey& k : m_keys)
    if (k.frame == frame) {
      k = key;
      return 2;
    }
  if (m_keys.size() >= static_cast<size_t>(kJM3DMaxKeys)) return 0;
  // Inserting before the first later key keeps the list ascending; with no later key, this is the
  // end.
  auto at = std::find_if(m_keys.begin(), m_keys.end(), [&](const JM3DKey& k) { return k.frame > frame; });
  m_keys.insert(at, key);
  return 1;
}

int JM3DObject::RemoveKeyFrame(int frame) {
  auto at = std::find_if(m_keys.begin(), m_keys.end(), [&](const JM3DKey& k) { return k.frame == frame; });
  if (at == m_keys.end()) return 0;
  m_keys.erase(at);
  return 1;
}

bool JM3DObject::InterpolateKeyFrame(int frame, JM3DTransform& out) const {
  // Nothing is extrapolated: a frame before the first key or after the last one gives false and
  // leaves out unchanged.
  if (m_keys.empty() || frame < m_keys.front().frame || frame > m_keys.back().frame) return false;
  for (size_t i = 0; i < m_keys.size(); ++i) {
    const JM3DKey& a = m_keys[i];
    if (a.frame == frame) {
      out = {a.scale, a.rotation, a.position};
      return true;
    }
    if (i + 1 < m_keys.size() && frame > a.frame && frame < m_keys[i + 1].frame) {
      const JM3DKey& b = m_keys[i + 1];
      // Between keys at frames 10 and 20, frame 15 gives t = 0.5. Angles are blended as plain
      // numbers, so from 170 to -170 the halfway value is 0, not 180.
      const double t = static_cast<double>(frame - a.frame) / static_cast<double>(b.frame - a.frame);
      out.scale = a.scale + (b.scale - a.scale) * t;
      out.rotation = a.rotation + (b.rotation - a.rotation) * t;
      out.position = a.position + (b.position - a.position) * t;
      return true;
    }
  }
  return false;
}

// Copies the mesh, its matrices, keys and look, but not its parent, its children or the offset
// vertices, so the copy stands outside the tree. Textures are duplicated, since each object holds
// its own through unique_ptr.
std::unique_ptr<JM3DObject> JM3DObject::CloneMesh() const {
  auto o = std::make_unique<JM3DObject>();
  std::memcpy(o->m_name, m_name, sizeof(m_name));
  std::memcpy(o->m_secondName, m_secondName, sizeof(m_secondName));
  o->m_fileIndex = m_fileIndex;
  o->m_partId = m_partId;
  o->m_fixedMatrix = m_fixedMatrix;
  o->m_singleSided = m_singleSided;
  o->m_keys = m_keys;
  o->m_currentFrame = m_currentFrame;
  o->m_vertices = m_vertices;
  o->m_normals = m_normals;
  o->m_worldVertices = m_worldVertices;
  o->m_faces = m_faces;
  o->m_initialScale = m_initialScale;
  o->m_initialRotation = m_initialRotation;
  o->m_initialPosition = m_initialPosition;
  o->m_local = m_local;
  o->m_transform = m_transform;
  o->m_base = m_base;
  o->m_world = m_world;
  o->m_hidden = m_hidden;
  o->m_backFaceStart = m_backFaceStart;
  o->m_box = m_box;
  o->m_scale = m_scale;
  o->m_rotation = m_rotation;
  o->m_position = m_position;
  o->m_baseScale = m_baseScale;
  for (const auto& t : m_textures) o->m_textures.push_back(std::make_unique<JM3DTexture>(*t));
  o->m_textureShown = m_textureShown;
  // Set through the setters because they rebuild the copy's tone table; after the second call it
  // reflects both levels.
  o->SetContrast(m_contrast);
  o->SetBrightness(m_brightness);
  return o;
}

}  // namespace PKTOOL
