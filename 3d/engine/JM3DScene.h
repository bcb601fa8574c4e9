// A 3D scene: its objects, the table of the model files they came from, and
// the camera that projects them onto the view.
//
// World space is right-handed with y up. The camera orbits the world origin:
// its orientation R is SetRotation(-angles[0], -angles[1], angles[2]) (the
// angles hold the negative heading, the negative elevation and the bank), its
// position is R x view point and it looks at R x (view point x, view point y,
// 0). Camera space has x to the right, y up and z the distance in front of the
// camera. On the view, y grows downwards; the view offset moves the picture by
// half the shorter view side per unit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "JM3DMath.h"
#include "JM3DObject.h"

namespace PKTOOL {

struct JM3DFileEntry {
  char absolutePath[260];
  char relativePath[260];
  int32_t useCount;
};

class JM3DScene {
public:
  JM3DScene();
  virtual ~JM3DScene();
  JM3DScene(const JM3DScene&) = delete;
  JM3DScene& operator=(const JM3DScene&) = delete;

  // --- objects ---
  int ObjectCount() const { return static_cast<int>(m_objects.size()); }
  JM3DObject* Object(int index) const;
  int IndexOfObject(const JM3DObject* object) const;
  // A new empty object appended to the scene.
  JM3DObject* CreateObject();
  // Appends an object made elsewhere; the scene owns it from here on.
  void AppendObject(std::unique_ptr<JM3DObject> object);
  // Takes the object out of the list without deleting it (null out of range).
  std::unique_ptr<JM3DObject> TakeObject(int index);
  // Deletes every object. Flag 0 first clears each object's owns-children
  // flag, so every object is deleted once by the scene; otherwise an object
  // that owns its children deletes them and the scene deletes the rest.
  void DeleteObjects(int flag);
  // Drops the object's use of its file entry, unmarks, deletes and removes it.
  // Out of range: nothing. The object's children become roots.
  void RemoveObject(int index);
  void ClearMarkedObjects() { m_marked.clear(); }
  // Sets that object's rotation, scale and position kept; marks the scene changed.
  void SetObjectRotation(int index, const JM3DVector& rotation);

  // --- model file table ---
  int FileCount() const { return static_cast<int>(m_files.size()); }
  const JM3DFileEntry* File(int index) const;
  // The entry of the path (its use count raised) or a new one (use count 1).
  int AddFileName(const char* absolutePath);
  // Copies the text into the entry's relative path; false for a bad index.
  bool SetFileRelativePath(int fileIndex, const char* text);

  // --- geometry ---
  // The box of every object's world vertices.
  JM3DBox ComputeBounds() const;
  // Stores the distance; rebuilds the offset vertices of every object whose
  // first scale component is positive.
  void SetVertexOffset(double distance);
  // World matrices of the roots and their subtrees, then the world vertices.
  void UpdateWorldVertices();

  // --- camera ---
  // With force and the objects marked changed, first brings the world vertices
  // up to date; when the size differs, the view or the objects changed, stores
  // the size, the view matrices and projects every object.
  void SetViewSize(int width, int height, int force);
  // Sets the view point, marks the view changed, near distance = 1 % of z.
  void SetViewPoint(const JM3DVector& point);
  // Copies the angles, each into -180..180; marks the view changed.
  void SetCameraRotation(const JM3DVector& angles);
  // Camera position, look-at point, camera matrix and projection factor from
  // the camera fields and the stored view size.
  void UpdateCamera();

  JM3DVector WorldToCamera(const JM3DVector& world) const;
  // 0 when the point lies before the near distance.
  int ProjectPoint(const JM3DVector& world, JM3DVector& camera, JM3DVector& projected) const;
  // False when the point lies nearer than the near distance (or at or behind
  // the camera). Perspective: view
  // x, y from factor x coordinate / z, depth (z - near) / z; orthographic:
  // scaled, depth z x 0.00005. factor is the scale applied to x and y.
  bool ProjectCameraPoint(const JM3DVector& camera, JM3DVector& screen, double& factor) const;
  // Back from view x, y and depth to world coordinates.
  void ToCameraSpace(const JM3DVector& projected, JM3DVector& world) const;
  // Camera space only (the first half of ToCameraSpace).
  JM3DVector UnprojectToCamera(const JM3DVector& projected) const;
  // False when both depths lie on one side of the near distance or are equal;
  // else t = (near - z1) / (z2 - z1).
  bool NearPlaneCrossing(double& t, double z1, double z2) const;

  // Projects one object's world vertices: each face's corners and in-front
  // flag (0 also when a corner's view position overflows).
  void ProjectObject(JM3DObject& object) const;

  // --- fields ---
  std::vector<JM3DFileEntry> m_files;
  double m_viewAngle = 45.0;          // degrees
  double m_distanceCoefficient = 0.5;
  JM3DVector m_cameraAngles{0, 15, 0};  // negative heading, negative elevation, bank
  JM3DVector m_viewPoint{0, 0, 50};
  JM3DVector m_cameraPosition;
  JM3DVector m_lookAt;
  double m_viewOffsetX = 0.0;
  double m_viewOffsetY = 0.0;
  double m_projectionFactor = 0.0;
  double m_nearDistance = 0.5;
  JM3DVector m_viewRefA;  // camera position of the last view set-up
  JM3DVector m_viewRefB;  // look-at point of the last view set-up
  JM3DMatrix m_cameraMatrix;  // world to camera, rotation part
  int32_t m_cameraChanged = 1;
  int32_t m_screenOriginX = 0;
  int32_t m_screenOriginY = 0;
  int32_t m_orthographic = 0;
  int32_t m_viewWidth = 0;
  int32_t m_viewHeight = 0;
  int32_t m_drawingChanged = 1;
  int32_t m_viewChanged = 1;
  int32_t m_olderVersion = 0;  // the version of an older stream read into the scene
  int32_t m_addedObjectCount = 1;
  std::vector<JM3DObject*> m_marked;
  int32_t m_changed = 0;
  int32_t m_objectsChanged = 1;
  double m_scale = 0.5;
  int32_t m_smoothingLevel = 4;
  double m_vertexOffset = 0.0;

private:
  std::vector<JM3DObject*> m_objects;
};

}  // namespace PKTOOL
