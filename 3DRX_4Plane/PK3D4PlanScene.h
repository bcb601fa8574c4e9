// The model behind the four-plane view: the scene's objects, one camera and the four
// views derived from it. View 0 is the camera's perspective, views 1 to 3 look at the
// world origin from above (along y), from the front (along z) and from the side (along
// x) without perspective.
#pragma once

#include <vector>

#include "PK3D4PlanMath.h"
#include "PK3D4PlanObject.h"

namespace PKTOOL {

// Focal length of a 45 degree field of view: 1 / tan(pi / 8).
inline constexpr double k4PlanFocal = 2.414213562373095;
// The default eye, 50 units from the origin, 15 degrees above the horizon:
// (0, 50 sin(pi / 12), 50 cos(pi / 12)).
inline constexpr PK3D4PlanVector k4PlanDefaultEye{0.0, 12.940952255126037, 48.29629131445341};
// Normalised units per world unit in the orthographic views: focal / |default eye|.
inline constexpr double k4PlanOrthoScale = 0.04828427124746191;

class PK3D4PlanScene {
public:
  PK3D4PlanScene();
  virtual ~PK3D4PlanScene();
  PK3D4PlanScene(const PK3D4PlanScene&) = delete;
  PK3D4PlanScene& operator=(const PK3D4PlanScene&) = delete;

  // Camera and views.
  void UpdateViews();
  // Stores eye and target; the near distance becomes 1 % of distance, or of the eye's
  // distance to the target when distance is null.
  void SetEyeTarget(const PK3D4PlanVector& eye, const PK3D4PlanVector& target, const double* distance);
  // Moves the eye along the line from the target to focal / F x distanceCoef x 100.
  void ApplyDistanceCoef();
  PK3D4PlanVector TransformByView(int index, const PK3D4PlanVector& p) const;
  // A camera-space point to (x, y, depth); inverseZ gets 1 / z (1 without perspective).
  // Returns whether the point is visible (in front of the near plane).
  bool ProjectCamera(bool orthographic, const PK3D4PlanVector& c, PK3D4PlanVector& out,
                     double* inverseZ = nullptr) const;
  bool ProjectWorld(int index, const PK3D4PlanVector& p, PK3D4PlanVector& out,
                    PK3D4PlanVector* cameraPoint = nullptr) const;
  // The vanishing point of a direction in view 0; false when it points away from the
  // camera or across the line of sight.
  bool ProjectDirection(const PK3D4PlanVector& d, PK3D4PlanVector& out) const;
  PK3D4PlanVector Unproject(int index, const PK3D4PlanVector& q) const;
  // Where a segment with camera depths z0 and z1 crosses the near plane (0..1); false
  // when it does not cross it.
  bool NearCrossing(double z0, double z1, double& t) const;
  // A corner (0..3, any other value the centre) of the camera frame on the plane
  // through the target, in world coordinates, for a pane of w x h pixels.
  PK3D4PlanVector FrameCorner(int corner, int w, int h) const;
  PK3D4PlanVector PannedFrameCorner(int corner, int w, int h) const;
  // Heading and pitch of the line of sight in radians.
  void GetViewAngles(double& heading, double& pitch) const;

  // The default camera; every object goes back to its key transform.
  void ResetCamera();
  // Brings the views and the objects' projected data up to date before a paint.
  void Update();
  // The object's position in objects; -1 for null, -2 when it is not in this scene.
  int IndexOfObject(const PK3D4PlanObject* object) const;
  // A new object appended to objects; null when it could not be allocated.
  PK3D4PlanObject* CreateObject();
  // Links every object to the parent its m_parentIndex names and builds the world
  // matrices from the roots down. An index out of range, naming the object itself or
  // closing a loop leaves the object a root and its index -1.
  void LinkHierarchy();

  // Drags and controls.
  // The camera distance the distance coefficient asks for: focal / F x distanceCoef x 100.
  double CoefDistance() const;
  // Turns the eye about the target by a drag of (dx, dy) pixels in pane index, 0.005
  // radian a pixel, never over the poles nor across the target's x on the far side.
  void Orbit(int index, double dx, double dy);
  // Re-aims the camera from the direction kind (0 to 5) picks for a pane-0 point.
  void TurnTo(int kind, const double point[2]);
  // The move sliders' minimum and maximum of x, y and z, then the size slider's two ends.
  void GetMoveRanges(bool cameraMode, const PK3D4PlanObject* object, double zoom, double out[8]) const;
  // Turns the object further by a drag of (a, b) pixels in pane index, 0.01 radian a pixel.
  void RotateObjectByDrag(int index, int objectIndex, double a, double b);
  // Every selected object keeps its scale as the start of a size drag.
  void KeepScales();

  // Outline switches.
  void SetOutlineDistance(const double* distance, int shade);
  void InvalidateHulls();
  void SetOutlineFlags(int on);

  int viewsDirty = 1;
  std::vector<PK3D4PlanObject*> objects;  // owned
  double nearDistance = 0.5;
  double outlineDistance = 0.2;
  double distanceCoef = 0.5;
  double focal;
  PK3D4PlanVector eye;
  PK3D4PlanVector target;
  PK3D4PlanVector up;
  PK3D4PlanVector baseUp;
  double bank = 0.0;  // degrees
  PK3D4PlanMatrix views[4];
  PK3D4PlanMatrix inverseViews[4];
  int paneScale[4] = {320, 320, 320, 320};
  struct { double x, y; } panCentre[4] = {};
};

// Projects the object's vertices, outline hull and faces into the four views (only view
// 0 with perspectiveOnly); see PK3D4PlanScene::Update.
void ProjectObject(PK3D4PlanObject& object, const PK3D4PlanMatrix views[4], double focal, double nearDistance,
                   double outlineDistance, bool perspectiveOnly);

}  // namespace PKTOOL
