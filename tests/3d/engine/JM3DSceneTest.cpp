/*
 * Checks the 3D scene's camera, projection, near-plane handling and object bookkeeping, with a new
 * scene in each test so that no state carries over. The projection tests first turn the default
 * camera to zero rotation, which puts it at z 50 looking down the z axis, so the depth of a world
 * point is 50 minus its z. Expected screen values are then worked out by hand from the view size
 * and the 45 degree view angle. The later tests follow what removing or deleting an object does to
 * the file table, the marked list and the parent links.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "JM3DScene.h"

using namespace PKTOOL;

namespace {

// Compares each coordinate on its own and without stopping, so one failure shows all three
// differences. Points carried back from the screen need the looser 1e-7.
void ExpectNear(const JM3DVector& a, const JM3DVector& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(JM3DScene, NewSceneCamera) {
  JM3DScene s;
  EXPECT_EQ(s.m_viewAngle, 45.0);
  EXPECT_EQ(s.m_distanceCoefficient, 0.5);
  EXPECT_EQ(s.m_cameraAngles, JM3DVector(0, 15, 0));
  EXPECT_EQ(s.m_viewPoint, JM3DVector(0, 0, 50));
  EXPECT_EQ(s.m_scale, 0.5);
  EXPECT_DOUBLE_EQ(s.m_nearDistance, 0.5);
  EXPECT_EQ(s.ObjectCount(), 0);
  // Elevation 15: the camera sits above the origin, on the +z side, 50 away.
  const double r = 15 * kJM3DDegToRad;
  ExpectNear(s.m_cameraPosition, {0, 50 * std::sin(r), 50 * std::cos(r)});
  ExpectNear(s.m_lookAt, {0, 0, 0});
  ExpectNear(s.WorldToCamera({0, 0, 0}), {0, 0, 50});
}

TEST(JM3DScene, ViewPointAndRotationSetters) {
  JM3DScene s;
  s.m_viewChanged = 0;
  s.SetViewPoint({1, 2, 200});
  EXPECT_EQ(s.m_viewChanged, 1);
  // The near distance follows the view point's z at one hundredth: 200 gives 2.0, as the default
  // 50 gives 0.5.
  EXPECT_DOUBLE_EQ(s.m_nearDistance, 2.0);
  s.m_viewChanged = 0;
  s.SetCameraRotation({190, -200, 30});
  EXPECT_EQ(s.m_viewChanged, 1);
  // Angles are brought back into a half turn either way by adding or taking 360: 190 becomes -170
  // and -200 becomes 160, while 30 stays.
  ExpectNear(s.m_cameraAngles, {-170, 160, 30});
}

TEST(JM3DScene, PerspectiveProjection) {
  JM3DScene s;
  s.SetCameraRotation({0, 0, 0});
  s.SetViewSize(200, 100, 0);
  EXPECT_EQ(s.m_screenOriginX, 100);
  EXPECT_EQ(s.m_screenOriginY, 50);
  // Half the 100 high view over the tangent of half the view angle, about 120.7 pixels for a unit
  // at depth 1.
  const double f = 50.0 / std::tan(22.5 * kJM3DDegToRad);
  EXPECT_NEAR(s.m_projectionFactor, f, 1e-9);

  // World (5, 5, 0): 50 in front of the camera, to the right and up.
  JM3DVector cam, proj;
  ASSERT_EQ(s.ProjectPoint({5, 5, 0}, cam, proj), 1);
  ExpectNear(cam, {5, 5, 50});
  // Screen y grows downwards, so a point above the axis gets a y below 50. With f near 120.7 the
  // point lands at about (112.07, 37.93). Stored depth is 1 - near / depth, here 0.99.
  ExpectNear(proj, {100 + f * 5 / 50, 50 - f * 5 / 50, (50 - 0.5) / 50});
  JM3DVector back;
  s.ToCameraSpace(proj, back);
  // The way back gives z as the view point's 50 minus the depth 50, so with no rotation the result
  // is the world point itself and not the camera-space one.
  ExpectNear(back, {5, 5, 0}, 1e-7);

  // Behind the near distance: refused.
  EXPECT_EQ(s.ProjectPoint({0, 0, 49.8}, cam, proj), 0);
  double factor = 0;
  EXPECT_FALSE(s.ProjectCameraPoint({0, 0, 0.4}, proj, factor));
  // The limit itself counts as visible: depth 0.5 passes with stored depth 0, where 0.4 was
  // refused.
  ASSERT_TRUE(s.ProjectCameraPoint({0, 0, 0.5}, proj, factor));
  EXPECT_DOUBLE_EQ(proj.z, 0.0);

  // The view offset moves the picture by half the shorter side per unit.
  s.m_viewOffsetX = 1;
  s.m_viewOffsetY = -0.5;
  ASSERT_TRUE(s.ProjectCameraPoint({0, 0, 10}, proj, factor));
  // Half the shorter side is 50, so x moves 100 + 1 * 50 = 150 and y moves 50 - 0.5 * 50 = 25.
  ExpectNear(proj, {150, 25, 0.95});
  EXPECT_NEAR(factor, f / 10, 1e-12);
}

TEST(JM3DScene, OrthographicProjection) {
  JM3DScene s;
  s.SetCameraRotation({0, 0, 0});
  s.m_orthographic = 1;
  s.SetViewSize(100, 100, 0);
  JM3DVector proj;
  double factor = 0;
  ASSERT_TRUE(s.ProjectCameraPoint({2, 0, 20}, proj, factor));
  // Orthographic depth is linear, 20 * 0.00005 = 0.001, unlike the 1 - near / depth of the
  // perspective view.
  EXPECT_NEAR(proj.z, 20 * 0.00005, 1e-15);
  // Scale does not fall with the distance.
  JM3DVector far;
  double farFactor = 0;
  ASSERT_TRUE(s.ProjectCameraPoint({2, 0, 40}, far, farFactor));
  EXPECT_DOUBLE_EQ(proj.x, far.x);
  JM3DVector back;
  s.ToCameraSpace(proj, back);
  ExpectNear(back, {2, 0, 30}, 1e-7);
}

TEST(JM3DScene, NearPlaneCrossing) {
  JM3DScene s;  // near 0.5
  // The crossing lies at t = (near - z1) / (z2 - z1): from 1.5 to 0 that is -1 / -1.5 = 2/3. Ends
  // on the same side give no crossing, and equal depths must be turned away before the division by
  // zero.
  struct { double z1, z2; bool crosses; double t; } cases[] = {
      {0.0, 1.0, true, 0.5}, {1.5, 0.0, true, 2.0 / 3.0}, {1.0, 2.0, false, 0},
      {0.1, 0.2, false, 0},  {0.3, 0.3, false, 0},
  };
  for (const auto& c : cases) {
    double t = -1;
    EXPECT_EQ(s.NearPlaneCrossing(t, c.z1, c.z2), c.crosses) << c.z1 << " " << c.z2;
    if (c.crosses) { EXPECT_NEAR(t, c.t, 1e-12); }
  }
}

// A unit triangle; the view projects its corners and flags it in front.
TEST(JM3DScene, SetViewSizeProjectsObjects) {
  JM3DScene s;
  s.SetCameraRotation({0, 0, 0});
  JM3DObject* o = s.CreateObject();
  o->AddVertex({0, 0, 0});
  o->AddVertex({1, 0, 0});
  o->AddVertex({0, 1, 0});
  JM3DFace f;
  f.vertex[0] = 0; f.vertex[1] = 1; f.vertex[2] = 2;
  o->AddFace(f);
  o->SetTransform({2, 2, 2}, {0, 0, 0}, {0, 0, 10});
  s.SetViewSize(100, 100, 1);
  ASSERT_EQ(o->m_worldVertices.size(), 3u);
  ExpectNear(o->m_worldVertices[1], {2, 0, 10});
  EXPECT_EQ(o->m_faces[0].inFront, 1);
  JM3DVector cam, proj;
  s.ProjectPoint({2, 0, 10}, cam, proj);
  ExpectNear(o->m_faces[0].projected[1], proj);
  // The normal keeps unit length although the object is scaled by 2.
  ExpectNear(o->m_faces[0].worldNormal, {0, 0, 1});
  JM3DBox b = s.ComputeBounds();
  ExpectNear(b.min, {0, 0, 10});
  ExpectNear(b.max, {2, 2, 10});

  // Moved behind the camera's near distance: no longer in front.
  o->SetTransform({1, 1, 1}, {0, 0, 0}, {0, 0, 49.9});
  s.m_objectsChanged = 1;
  s.SetViewSize(100, 100, 1);
  EXPECT_EQ(o->m_faces[0].inFront, 0);

  // So far out that the view position overflows: not in front either.
  o->SetTransform({1e300, 1e300, 1}, {0, 0, 0}, {0, 0, 0});
  // The scale of 1e300 times this coordinate passes the largest double, about 1.8e308, and becomes
  // infinite.
  o->m_vertices[1] = {1e300, 0, 0};
  s.m_objectsChanged = 1;
  s.SetViewSize(100, 100, 1);
  EXPECT_EQ(o->m_faces[0].inFront, 0);
  // A view point at the camera's own place projects nothing.
  JM3DScene flat;
  flat.SetViewPoint({0, 0, 0});
  JM3DVector screen;
  double factor = 0;
  EXPECT_FALSE(flat.ProjectCameraPoint({1, 1, 0}, screen, factor));
}

TEST(JM3DScene, RemoveObjectKeepsTheFileTable) {
  JM3DScene s;
  JM3DObject* a = s.CreateObject();
  JM3DObject* b = s.CreateObject();
  JM3DObject* c = s.CreateObject();
  a->m_fileIndex = s.AddFileName("/m/a.obj");
  b->m_fileIndex = s.AddFileName("/m/b.obj");
  c->m_fileIndex = s.AddFileName("/m/b.obj");
  ASSERT_EQ(s.FileCount(), 2);
  // Adding a path already in the table shares its entry and raises the use count, so b and c both
  // hold index 1.
  EXPECT_EQ(s.File(1)->useCount, 2);
  EXPECT_TRUE(s.SetFileRelativePath(1, "b.obj"));
  EXPECT_FALSE(s.SetFileRelativePath(2, "x"));
  s.m_marked = {a, c};
  b->AddChild(c);
  c->m_parent = b;

  s.RemoveObject(1);  // b: its file stays, used by c
  ASSERT_EQ(s.ObjectCount(), 2);
  EXPECT_EQ(s.File(1)->useCount, 1);
  EXPECT_STREQ(s.File(1)->relativePath, "b.obj");
  // The child outlives its parent here, so its link must be cleared or it would point at a removed
  // object.
  EXPECT_EQ(c->m_parent, nullptr);

  s.RemoveObject(0);  // a: its file goes, c's index moves down
  EXPECT_EQ(s.FileCount(), 1);
  EXPECT_EQ(c->m_fileIndex, 0);
  EXPECT_EQ(s.m_marked, std::vector<JM3DObject*>{c});
  // An index past the end is ignored.
  s.RemoveObject(5);
  EXPECT_EQ(s.ObjectCount(), 1);
  EXPECT_EQ(s.IndexOfObject(c), 0);
  EXPECT_EQ(s.IndexOfObject(a), -1);
}

TEST(JM3DScene, DeleteObjectsWithOwnedChildren) {
  for (int flag : {0, 1}) {
    JM3DScene s;
    JM3DObject* root = s.CreateObject();
    JM3DObject* kid = s.CreateObject();
    JM3DObject* grandkid = s.CreateObject();
    root->AddChild(kid);
    kid->AddChild(grandkid);
    // Each child can now be reached both from its owner and from the scene's own list, so deleting
    // through both would free it twice.
    root->m_ownsChildren = 1;
    kid->m_ownsChildren = 1;
    s.DeleteObjects(flag);  // each deleted once (the sanitizer build checks)
    EXPECT_EQ(s.ObjectCount(), 0);
  }
}

TEST(JM3DScene, SetObjectRotationKeepsScaleAndPosition) {
  JM3DScene s;
  JM3DObject* o = s.CreateObject();
  o->SetTransform({2, 2, 2}, {0, 0, 0}, {1, 2, 3});
  s.SetObjectRotation(0, {0, 0, 90});
  EXPECT_EQ(s.m_changed, 1);
  // Scale, then rotation, then position: (1, 0, 0) grows to (2, 0, 0), turns to (0, 2, 0) and
  // moves by (1, 2, 3) to (1, 4, 3).
  ExpectNear(o->m_transform.TransformPoint({1, 0, 0}), {1, 4, 3});
}

}  // namespace
