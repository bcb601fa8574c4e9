/*
 * Keeps one object of the scene's tree: its geometry, its key, base and current transforms, and
 * the world matrix derived from them. SetKeyTransform only records the key; ResetToKey makes it
 * current for the object and everything below it. UpdateWorldMatrices carries a parent's matrix
 * down to its children. Changes to the world matrix set the hull and projection dirty flags. Two
 * number conversions follow at the end.
 */
#include "PK3D4PlanObject.h"

#include <climits>
#include <cmath>

#include "PK3DLinear.h"

namespace PKTOOL {

// The limits start the wrong way round, so the first point added replaces both of them.
void PK3D4PlanBox::Reset() {
  min = {kEmptyExtent, kEmptyExtent, kEmptyExtent};
  max = {-kEmptyExtent, -kEmptyExtent, -kEmptyExtent};
}

void PK3D4PlanBox::Extend(const PK3D4PlanVector& p) { pk3dlinear::ExtendBox(min, max, p); }

// One reversed axis is enough. A box around a single point has equal limits and is not empty.
bool PK3D4PlanBox::IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

PK3D4PlanObject::PK3D4PlanObject() = default;

// The children belong to the scene like this object; only the own records go.
PK3D4PlanObject::~PK3D4PlanObject() = default;

// The child's m_parent, from which its world matrix is computed, is not set here.
void PK3D4PlanObject::AddChild(PK3D4PlanObject* child) { m_children.push_back(child); }

// The returned index is what a face stores to name this vertex.
int PK3D4PlanObject::AddVertex(const PK3D4PlanVector& position) {
  m_vertices.emplace_back(position);
  return int(m_vertices.size()) - 1;
}

void PK3D4PlanObject::SetKeyTransform(const PK3D4PlanVector& scale, const PK3D4PlanVector& rotation,
                                      const PK3D4PlanVector& position) {
  m_keyScale = scale;
  m_keyRotation = rotation;
  m_keyPosition = position;
  m_keyMatrix = ScaleRotateTranslate(scale, rotation, position);
}

void PK3D4PlanObject::GetKeyTransform(PK3D4PlanVector& scale, PK3D4PlanVector& rotation,
                                      PK3D4PlanVector& position) const {
  scale = m_keyScale;
  rotation = m_keyRotation;
  position = m_keyPosition;
}

void PK3D4PlanObject::GetBaseTransform(PK3D4PlanVector& scale, PK3D4PlanVector& rotation,
                                       PK3D4PlanVector& position) const {
  scale = m_baseScale;
  rotation = m_baseRotation;
  position = m_basePosition;
}

// Children keep their world matrices until UpdateWorldMatrices is run.
void PK3D4PlanObject::SetTransform(const PK3D4PlanVector& scale, const PK3D4PlanVector& rotation,
                                   const PK3D4PlanVector& position) {
  m_scale = scale;
  m_rotation = rotation;
  m_position = position;
  if (!m_hasBase) {
    m_world = ScaleRotateTranslate(scale, rotation, position);
  } else {
    // Relative to the base: the base matrix carries the base scale and turn, the
    // position is taken as it stands.
    const PK3D4PlanVector s{scale.x / m_baseScale.x, scale.y / m_baseScale.y, scale.z / m_baseScale.z};
    // Dividing out the base avoids applying it twice: scale 6 over a base scale of 3 leaves 2.
    // With scale and rotation equal to the base, the second factor is the identity. The base scale
    // must have no zero component.
    PK3D4PlanMatrix m = Multiply(m_baseMatrix, ScaleRotateTranslate(s, rotation - m_baseRotation, {}));
    m.SetTranslation(position);
    m_world = m;
    m_local = m;
  }
  m_hullDirty = 1;
  m_projectionDirty = 1;
}

namespace {

bool FaceFits(const PK3D4PlanFace& f, size_t vertexCount) {
  for (int32_t i : f.vertex)
    if (i < 0 || size_t(i) >= vertexCount) return false;
  return true;
}

}  // namespace

// Sums the normals of the faces around each vertex and normalises the sum, so (1, 0, 0) and (0, 1,
// 0) give (0.707, 0.707, 0). A vertex used once keeps that face's normal as it is, and an unused
// one keeps zero.
void PK3D4PlanObject::ComputeVertexNormals() {
  std::vector<int> count(m_vertices.size(), 0);
  for (PK3D4PlanVertex& v : m_vertices) v.normal = {};
  for (const PK3D4PlanFace& f : m_faces) {
    if (!FaceFits(f, m_vertices.size())) continue;  // a face naming a missing vertex adds nothing
    for (int32_t i : f.vertex) {
      m_vertices[i].normal = m_vertices[i].normal + f.normal;
      ++count[i];
    }
  }
  for (size_t i = 0; i < m_vertices.size(); ++i)
    if (count[i] >= 2) m_vertices[i].normal.Normalize();
}

void PK3D4PlanObject::UpdateWorldMatrices() {
  // An object without a parent keeps the world matrix it has. The own matrix must be ready before
  // the loop, because the children multiply by it.
  if (m_parent) m_world = Multiply(m_parent->m_world, m_local);
  for (PK3D4PlanObject* child : m_children) child->UpdateWorldMatrices();
  m_projectionDirty = 1;
  m_hullDirty = 1;
}

void PK3D4PlanObject::ResetToKey() {
  m_scale = m_keyScale;
  m_rotation = m_keyRotation;
  m_position = m_keyPosition;
  m_local = m_keyMatrix;
  m_sizeReference = {1, 1, 1};
  m_world = m_parent ? Multiply(m_parent->m_world, m_keyMatrix) : m_keyMatrix;
  for (PK3D4PlanObject* child : m_children) child->ResetToKey();
  m_projectionDirty = 1;
  m_hullDirty = 1;
}

// Only extends the box, so that the recursion can gather the whole subtree; the caller passes in
// an empty one. The matrix comes from the key or base values, not from the current transform, so a
// drag in progress does not alter the result. It relies on m_box from ComputeLocalBox.
void PK3D4PlanObject::ComputeKeyBounds(PK3D4PlanBox& box) const {
  if (!m_box.IsEmpty()) {
    PK3D4PlanMatrix m;
    if (!m_hasBase) {
      m = m_parent ? ScaleRotateTranslate(m_keyScale, m_keyRotation, m_keyPosition)
                   : ScaleRotateTranslate({1, 1, 1}, m_keyRotation, {});
    } else if (!m_parent) {
      m = ScaleRotateTranslate(m_mirror, m_baseRotation, m_basePosition);
    } else {
      m = m_baseMatrix;
      m.SetTranslation(m_basePosition);
    }
    // The bits of c choose the limit per axis: c = 5 takes max x, min y and max z. All eight
    // corners are needed, as after a turn any of them may be the outermost.
    for (int c = 0; c < 8; ++c) {
      const PK3D4PlanVector corner{(c & 1) ? m_box.max.x : m_box.min.x, (c & 2) ? m_box.max.y : m_box.min.y,
                                   (c & 4) ? m_box.max.z : m_box.min.z};
      box.Extend(TransformPoint(m, corner));
    }
  }
  for (const PK3D4PlanObject* child : m_children) child->ComputeKeyBounds(box);
}

// Has to run again after vertices are added or moved, since the box is not kept up to date by
// itself.
void PK3D4PlanObject::ComputeLocalBox() {
  m_box.Reset();
  for (const PK3D4PlanVertex& v : m_vertices) m_box.Extend(v.position);
}

void PK3D4PlanObject::TransformCornerNormals(PK3D4PlanFace& face, const PK3D4PlanMatrix& m) {
  // A scale in m changes the length of a normal, hence the normalising. The corner normals
  // themselves stay untouched and can be used again with another matrix.
  for (int i = 0; i < 3; ++i) face.viewNormal[i] = TransformDirection(m, face.cornerNormal[i]).Normalized();
}

int TruncateToInt(const double* value) {
  const double t = std::trunc(*value);
  // The negated comparison is also true for NaN. Converting a double outside the range of int is
  // undefined, so such values stop at the limits: 3e9 gives INT_MAX.
  if (!(t > double(INT_MIN))) return t != t ? 0 : INT_MIN;  // NaN gives 0
  if (t >= double(INT_MAX)) return INT_MAX;
  return int(t);
}

int RoundHalfUp(const double* value) {
  const int t = TruncateToInt(value);
  // 2.5 gives 3 and 2.4 gives 2. For negative values the difference is never positive, so -2.7
  // stays at the truncated -2. The test against INT_MAX keeps t + 1 from overflowing.
  return (*value - t >= 0.5 && t < INT_MAX) ? t + 1 : t;
}

}  // namespace PKTOOL
