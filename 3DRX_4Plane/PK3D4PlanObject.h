// The objects of the four-plane view's own scene: a node of the object tree with its
// mesh, the transform being edited, the key and base transforms received from the main
// program, its world matrix, its local box and what the projection stores per view.
#pragma once

#include <cstdint>
#include <vector>

#include "PK3D4PlanMath.h"

namespace PKTOOL {

// Bounds of points; empty when a minimum exceeds its maximum on some axis.
class PK3D4PlanBox {
public:
  static constexpr double kEmptyExtent = 3.4028234663852886e+37;

  PK3D4PlanBox() { Reset(); }
  virtual ~PK3D4PlanBox() = default;
  PK3D4PlanBox(const PK3D4PlanBox&) = default;
  PK3D4PlanBox& operator=(const PK3D4PlanBox&) = default;

  void Reset();
  void Extend(const PK3D4PlanVector& p);
  bool IsEmpty() const;

  PK3D4PlanVector min;
  PK3D4PlanVector max;
};

class PK3D4PlanVertex {
public:
  PK3D4PlanVertex() = default;
  explicit PK3D4PlanVertex(const PK3D4PlanVector& p) : position(p) {}
  virtual ~PK3D4PlanVertex() = default;
  PK3D4PlanVertex(const PK3D4PlanVertex&) = default;
  PK3D4PlanVertex& operator=(const PK3D4PlanVertex&) = default;

  PK3D4PlanVector position;        // object coordinates
  PK3D4PlanVector normal;          // object coordinates
  PK3D4PlanVector camera[4];       // in the camera space of views 0..3
  PK3D4PlanVector projected[4];    // (x, y, depth) in views 0..3
  PK3D4PlanVector hullProjected;   // the hull vertex projected in view 0
  PK3D4PlanVector hull;            // outline hull vertex, world space
};

// The texture point of one face corner, carried unchanged.
struct PK3D4PlanCorner {
  double u = 0.0;
  double v = 0.0;
  int32_t tag = 0;
};

class PK3D4PlanFace {
public:
  PK3D4PlanFace() = default;
  virtual ~PK3D4PlanFace() = default;
  PK3D4PlanFace(const PK3D4PlanFace&) = default;
  PK3D4PlanFace& operator=(const PK3D4PlanFace&) = default;

  int32_t vertex[3] = {0, 0, 0};
  uint8_t visibleInView[4] = {0, 0, 0, 0};
  uint8_t hullBackFacing = 0;
  PK3D4PlanVector normal;
  PK3D4PlanVector cornerNormal[3];
  PK3D4PlanVector viewNormal[3];  // corner normals in view 0's camera space, unit length
  int32_t material = -1;
  PK3D4PlanCorner corner[3];
};

// A motion key of the main program's object, carried unchanged: key number, then
// position, rotation (about y, x, z) and scale.
struct PK3D4PlanKeyRecord {
  int32_t number = 0;
  int32_t reserved = 0;
  double position[3] = {0, 0, 0};
  double rotation[3] = {0, 0, 0};
  double scale[3] = {0, 0, 0};
};
static_assert(sizeof(PK3D4PlanKeyRecord) == 80);

class PK3D4PlanObject {
public:
  PK3D4PlanObject();
  virtual ~PK3D4PlanObject();
  PK3D4PlanObject(const PK3D4PlanObject&) = delete;
  PK3D4PlanObject& operator=(const PK3D4PlanObject&) = delete;

  // Appends a child; the caller sets the child's m_parent.
  void AddChild(PK3D4PlanObject* child);
  // Appends a vertex at the position; returns its index.
  int AddVertex(const PK3D4PlanVector& position);
  // Stores the key transform and builds m_keyMatrix from it.
  void SetKeyTransform(const PK3D4PlanVector& scale, const PK3D4PlanVector& rotation,
                       const PK3D4PlanVector& position);
  void GetKeyTransform(PK3D4PlanVector& scale, PK3D4PlanVector& rotation, PK3D4PlanVector& position) const;
  void GetBaseTransform(PK3D4PlanVector& scale, PK3D4PlanVector& rotation, PK3D4PlanVector& position) const;
  // Stores the applied transform and composes m_world from it (through the base matrix
  // when the object has one); marks the object for projection and its hull.
  void SetTransform(const PK3D4PlanVector& scale, const PK3D4PlanVector& rotation,
                    const PK3D4PlanVector& position);
  void SetLocalMatrix(const PK3D4PlanMatrix& m) { m_local = m; }
  // Vertex normals as the averages of the face normals around them.
  void ComputeVertexNormals();
  // m_world of every descendant from its parent's; marks every object visited dirty.
  void UpdateWorldMatrices();
  // The key transform becomes the applied one again, down the tree.
  void ResetToKey();
  // Extends box by this object's and its descendants' boxes placed by their key or
  // base transforms.
  void ComputeKeyBounds(PK3D4PlanBox& box) const;
  // m_box from the vertex positions.
  void ComputeLocalBox();
  // The face's viewNormal from its corner normals through the 3 x 3 part of m.
  static void TransformCornerNormals(PK3D4PlanFace& face, const PK3D4PlanMatrix& m);

  int m_selected = 0;
  int m_projectionDirty = 1;
  int m_hullDirty = 1;
  int m_outline = 1;
  int m_hidden = 0;
  int m_nullObject = 0;
  int m_hasBase = 0;
  int m_noOutline = 0;
  PK3D4PlanObject* m_parent = nullptr;
  int m_parentIndex = -1;
  std::vector<PK3D4PlanObject*> m_children;  // not owned
  char m_displayName[257] = {};
  char m_name[257] = {};
  int m_fileIndex = 0;
  int m_userFlagA = 0;
  int m_styleIndex = 0;
  int m_keyState = 0;
  int m_offsetInUse = 0;
  std::vector<PK3D4PlanKeyRecord> m_keys;
  std::vector<int32_t> m_items;
  int m_brightness = 0;
  int m_contrast = 0;
  int m_options[4] = {0, 0, 0, 0};
  std::vector<PK3D4PlanVertex> m_vertices;
  std::vector<PK3D4PlanFace> m_faces;
  PK3D4PlanBox m_box;
  PK3D4PlanVector m_scale{1, 1, 1};
  PK3D4PlanVector m_rotation;
  PK3D4PlanVector m_position;
  PK3D4PlanVector m_scaleAtDragStart{1, 1, 1};
  PK3D4PlanVector m_sizeReference{1, 1, 1};
  PK3D4PlanMatrix m_world;
  PK3D4PlanMatrix m_local;
  PK3D4PlanVector m_keyScale;
  PK3D4PlanVector m_keyRotation;
  PK3D4PlanVector m_keyPosition;
  PK3D4PlanMatrix m_keyMatrix;
  PK3D4PlanVector m_baseScale;
  PK3D4PlanVector m_baseRotation;
  PK3D4PlanVector m_basePosition;
  PK3D4PlanVector m_mirror{1, 1, 1};
  PK3D4PlanMatrix m_baseMatrix;
  PK3D4PlanVector m_initialScale;
  PK3D4PlanVector m_initialRotation;
  PK3D4PlanVector m_initialPosition;
};

// The integer part of *value, rounded towards zero.
int TruncateToInt(const double* value);
// t + 1 when *value - t >= 0.5, else t, with t = *value rounded towards zero.
int RoundHalfUp(const double* value);

}  // namespace PKTOOL
