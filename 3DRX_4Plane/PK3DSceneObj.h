// The scene description handed between the main program and the four-plane view: one
// entry per object of the 3D layer's scene, with its names, properties, mesh, motion
// keys and its current, initial, key and base transforms. Both sides compile these
// classes; as each has its own heap, an entry or a description is deleted only through
// its virtual destructor, so that its memory returns to the module that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PK3D4PlanObject.h"

namespace PKTOOL {

// One face: vertex indices, material (-1 none), the corner normals, the face normal and
// per corner the texture point as (tag, u, v).
struct PK3DFaceInfo {
  int32_t vertex[3] = {0, 0, 0};
  int32_t material = -1;
  double normals[3][3] = {};
  double faceNormal[3] = {0, 0, 0};
  double texture[3][3] = {};
};

class PK3DObjInfo {
public:
  PK3DObjInfo() = default;
  virtual ~PK3DObjInfo();
  PK3DObjInfo(const PK3DObjInfo&) = delete;
  PK3DObjInfo& operator=(const PK3DObjInfo&) = delete;

  double m_matKey[16] = {};   // row by row
  double m_matBase[16] = {};  // row by row
  std::vector<PK3D4PlanVector> m_vertices;
  std::vector<PK3DFaceInfo> m_faces;
  // Rotations in radians: element 0 about y, element 1 about x, element 2 about z.
  double m_position[3] = {0, 0, 0};
  double m_rotation[3] = {0, 0, 0};
  double m_scale[3] = {0, 0, 0};
  double m_undoPosition[3] = {0, 0, 0};  // returned: the transform when the dialog opened
  double m_undoRotation[3] = {0, 0, 0};
  double m_undoScale[3] = {0, 0, 0};
  double m_keyPosition[3] = {0, 0, 0};
  double m_keyRotation[3] = {0, 0, 0};
  double m_keyScale[3] = {0, 0, 0};
  double m_basePosition[3] = {0, 0, 0};
  double m_baseRotation[3] = {0, 0, 0};
  double m_baseScale[3] = {0, 0, 0};
  double m_mirror[3] = {0, 0, 0};
  char m_displayName[260] = {};
  int32_t m_listedFlag = 0;
  int32_t m_hasBase = 0;
  int32_t m_userFlagB = 0;
  int32_t m_parent = -1;  // -1 none, -2 a parent the description does not hold
  char m_name[260] = {};
  int32_t m_fileIndex = -1;
  int32_t m_userFlagA = 0;
  int32_t m_styleIndex = -1;
  int32_t m_offsetInUse = 0;
  std::vector<PK3D4PlanKeyRecord> m_keys;
  int32_t m_keyState = 0;
  std::vector<int32_t> m_items;
  int32_t m_brightness = 0;
  int32_t m_contrast = 0;
  int32_t m_options[4] = {0, 0, 0, 0};
};

class PK3DSceneObj {
public:
  PK3DSceneObj() = default;
  virtual ~PK3DSceneObj();
  PK3DSceneObj(const PK3DSceneObj&) = delete;
  PK3DSceneObj& operator=(const PK3DSceneObj&) = delete;

  int GetCount() const { return int(m_objects.size()); }
  PK3DObjInfo* GetAt(int index) const { return m_objects[std::size_t(index)]; }
  // Writes the slot only; the entry that was there is not deleted.
  void SetAt(int index, PK3DObjInfo* info) { m_objects[std::size_t(index)] = info; }
  // A new empty entry appended to the description, which owns it.
  PK3DObjInfo* AddObject();
  // Deletes every entry and empties the description.
  void DeleteAll();

private:
  std::vector<PK3DObjInfo*> m_objects;
};

class PK3D4PlanScene;

// Turns every entry of a description into a new object of the scene (in the same order),
// deleting the entries as it goes, then links the objects' hierarchy. Nothing for null.
void ImportSceneDescription(PK3D4PlanScene& scene, PK3DSceneObj* description);
// Appends one entry per object of the scene. With result 1 the entries carry the edited
// transforms and, as their undo transforms, those of the import; otherwise the imported
// ones. Nothing for null.
void ExportSceneDescription(const PK3D4PlanScene& scene, PK3DSceneObj* description, int result);

}  // namespace PKTOOL
