// One object of a 3D scene: a triangle mesh with its transforms, its place in
// the object hierarchy, its motion keys and its textures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "JM3DMath.h"
#include "JM3DTexture.h"

namespace PKTOOL {

struct PK3DLWSItem;

// One triangle. The record is 288 bytes.
struct JM3DFace {
  int32_t vertex[3] = {0, 0, 0};  // indices into the object's vertices
  int32_t texture = -1;           // index into the object's textures, -1 = none
  int32_t flags = 0;              // kJM3DFaceReversed for the back-face copies
  int32_t inFront = 0;            // set by the projection: 1 when all three corners lie past the near distance
  JM3DVector normal;              // face normal, object space
  JM3DVector cornerNormal[3];     // per-corner normals, object space
  double uv[3][2] = {{0, 0}, {0, 0}, {0, 0}};  // texture coordinates, v = 0 the top row
  JM3DVector projected[3];        // projected corners: screen x, screen y, depth
  JM3DVector worldNormal;         // face normal in world space
  JM3DVector worldCentre;         // centre of the face in world space
};
static_assert(sizeof(JM3DFace) == 288);

inline constexpr int32_t kJM3DFaceReversed = 1;

// One motion key: 80 bytes.
struct JM3DKey {
  int32_t frame = 0;
  JM3DVector scale{1, 1, 1};
  JM3DVector rotation;  // degrees
  JM3DVector position;
};
static_assert(sizeof(JM3DKey) == 80);

inline constexpr int kJM3DMaxKeys = 5;

struct JM3DTransform {
  JM3DVector scale{1, 1, 1};
  JM3DVector rotation;  // degrees
  JM3DVector position;
};

class JM3DObject {
public:
  JM3DObject();
  // Deletes the children too when the object owns them.
  virtual ~JM3DObject();
  JM3DObject(const JM3DObject&) = delete;
  JM3DObject& operator=(const JM3DObject&) = delete;

  // Copies up to 63 bytes and ends the text.
  void SetName(const char* text);
  void SetSecondName(const char* text);

  // Sets scale, rotation (degrees) and position and rebuilds the transform
  // matrix, which also becomes the local matrix.
  void SetTransform(const JM3DVector& scale, const JM3DVector& rotation, const JM3DVector& position);
  // World matrix = parent's world matrix x local matrix (the local matrix for a
  // root), then the same for every child.
  void UpdateWorldMatrices();
  // Local matrix, position, rotation and scale back to the import's values,
  // base scale (1, 1, 1), world matrix from the parent; then every child.
  void RestoreInitialTransform();

  void AddChild(JM3DObject* child);
  // Out of range: nothing.
  void RemoveChild(int index);
  void ClearChildren();
  // True when other is this object or one of its ancestors.
  bool IsAncestorOrSelf(const JM3DObject* other) const;

  void AddVertex(const JM3DVector& p);
  void AddFace(const JM3DFace& face);
  // Faces whose corners name a missing vertex are refused (false).
  bool AddFaceChecked(const JM3DFace& face);

  // The copy of the vertices moved along their normals by distance.
  void BuildOffsetVertices(double distance);
  // Face normals, vertex normals (mean of the faces' around a vertex) and the
  // corner normals of every face.
  void ComputeNormals();
  // The local box of the vertices.
  void ComputeBounds();
  // World vertices and world face normals from the world matrix.
  void UpdateWorldVertices();

  // Level -127..127 (clamped); each rebuilds the 256-entry tone table.
  void SetContrast(int level);
  void SetBrightness(int level);

  // Appends a reversed copy of every face and sets the back-face start to the
  // former face count (0 for no faces).
  void RebuildFaceData();
  // Drops the reversed copies and sets the back-face start to -1.
  void MakeSingleSided();

  // Appends a key; false (nothing kept) when the object has kJM3DMaxKeys keys.
  bool AddKey(const JM3DKey& key);
  // A key of the current scale, rotation and position at frame, in frame
  // order: 1 inserted, 2 the key of that frame replaced, 0 when full.
  int AddKeyFrame(int frame);
  // 1 removed, 0 when no key has the frame.
  int RemoveKeyFrame(int frame);
  // Scale, rotation and position at frame, linear between the keys around it;
  // false outside the keys or without keys.
  bool InterpolateKeyFrame(int frame, JM3DTransform& out) const;

  // Makes a copy of the mesh, names, transforms, keys and textures; not the
  // hierarchy.
  std::unique_ptr<JM3DObject> CloneMesh() const;

  // One object's full record (settings, mesh, textures, matrices) in a new
  // zero-filled movable block, or null with size 0 (JM3DStream.cpp).
  static void* WriteToStream(const JM3DObject& object, uint32_t& size);
  // Fills an empty object from a full record; a damaged record throws.
  static void ReadFromStream(JM3DObject& object, const void* block, size_t size);

  // Scale, rotation and position from key `key` of a LightWave scene item's
  // channels (z and the turns changed to this engine's hand), recorded as the
  // initial transform and the base matrix (PK3DLWSImporter.cpp). False, with
  // nothing changed, for a negative key or one past any channel's keys.
  static bool ApplyMotionKey(JM3DObject& object, const PK3DLWSItem& item, int key);

  // --- fields ---
  char m_name[64];
  char m_secondName[64];
  int32_t m_fileIndex = -1;
  int32_t m_partId = 0;
  int32_t m_parentIndex = -1;  // the parent's index as stored; linked by the hierarchy builder
  int32_t m_userFlag1 = 0;
  int32_t m_userFlag2 = 0;
  int32_t m_listed = 0;
  int32_t m_hasBase = 0;
  int32_t m_fixedMatrix = 0;  // keeps the imported matrix
  int32_t m_singleSided = 1;
  int32_t m_styleIndex = 0;
  int32_t m_offsetInUse = 0;
  int32_t m_ownsChildren = 0;

  std::vector<JM3DKey> m_keys;  // sorted by frame, at most kJM3DMaxKeys
  int32_t m_keyState = 0;
  int32_t m_currentFrame = 0;
  int32_t m_options[4] = {0, 0, 0, 0};

  std::vector<JM3DVector> m_vertices;
  std::vector<JM3DVector> m_normals;        // one per vertex
  std::vector<JM3DVector> m_worldVertices;  // one per vertex
  std::vector<JM3DVector> m_offsetVertices;
  std::vector<JM3DFace> m_faces;
  double m_offsetDistance = 0.0;

  JM3DVector m_mirror{1, 1, 1};
  JM3DVector m_initialScale{1, 1, 1};
  JM3DVector m_initialRotation;
  JM3DVector m_initialPosition;

  JM3DMatrix m_local;
  JM3DMatrix m_transform;
  JM3DMatrix m_base;
  JM3DMatrix m_world;
  JM3DTransform m_keyTransform;
  JM3DTransform m_baseTransform;

  int32_t m_hidden = 0;
  int32_t m_backFaceStart = -1;
  int32_t m_backFaceCulling = 0;

  JM3DObject* m_parent = nullptr;
  std::vector<JM3DObject*> m_children;
  void* m_treeItem = nullptr;

  JM3DBox m_box;  // local box

  JM3DVector m_scale{1, 1, 1};
  JM3DVector m_rotation;  // degrees
  JM3DVector m_position;
  JM3DVector m_baseScale{1, 1, 1};

  std::vector<std::unique_ptr<JM3DTexture>> m_textures;
  int32_t m_textureShown = 1;
  int32_t m_contrast = 0;
  int32_t m_brightness = 0;
  int32_t m_flipVertical = 0;
  int32_t m_flipHorizontal = 0;
  int32_t m_quarterTurn = 0;
  std::array<uint8_t, 256> m_toneTable;

private:
  void RebuildToneTable();
};

}  // namespace PKTOOL
