#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PK3D4PlanScene.h"

using namespace PKTOOL;

namespace {

void ExpectNear(const PK3D4PlanVector& a, const PK3D4PlanVector& b, double eps = 1e-12) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A unit cube around the origin, its faces wound counter-clockwise seen from outside.
void AddCube(PK3D4PlanObject& o) {
  for (int i = 0; i < 8; ++i) o.AddVertex({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads)
    for (int t = 0; t < 2; ++t) {
      PK3D4PlanFace f;
      f.vertex[0] = q[0], f.vertex[1] = q[1 + t], f.vertex[2] = q[2 + t];
      const PK3D4PlanVector& a = o.m_vertices[q[0]].position;
      f.normal = Cross(o.m_vertices[q[1 + t]].position - a, o.m_vertices[q[2 + t]].position - a).Normalized();
      for (auto& n : f.cornerNormal) n = f.normal;
      o.m_faces.push_back(f);
    }
  o.ComputeVertexNormals();
  o.ComputeLocalBox();
}

TEST(FourPlaneScene, DefaultCameraAndItsConstants) {
  EXPECT_DOUBLE_EQ(k4PlanFocal, 1.0 / std::tan(k4PlanPi / 8));
  ExpectNear(k4PlanDefaultEye, {0, 50 * std::sin(k4PlanPi / 12), 50 * std::cos(k4PlanPi / 12)}, 1e-13);
  EXPECT_DOUBLE_EQ(k4PlanOrthoScale, k4PlanFocal / k4PlanDefaultEye.Length());
  PK3D4PlanScene scene;
  double heading, pitch;
  scene.GetViewAngles(heading, pitch);
  EXPECT_NEAR(heading, 0, 1e-15);
  EXPECT_NEAR(pitch, -k4PlanPi / 12, 1e-12);
  scene.Update();
  EXPECT_EQ(scene.viewsDirty, 0);
  // The target sits at the centre of pane 0; the frame's shorter side spans +-1.
  PK3D4PlanVector q;
  ASSERT_TRUE(scene.ProjectWorld(0, {0, 0, 0}, q));
  ExpectNear(q, {0, 0, (50 - 0.5) / 50}, 1e-12);
  ASSERT_TRUE(scene.ProjectWorld(0, scene.FrameCorner(0, 400, 200), q));
  ExpectNear(q, {2, 1, (50 - 0.5) / 50}, 1e-12);
  ASSERT_TRUE(scene.ProjectWorld(0, scene.FrameCorner(2, 200, 400), q));
  ExpectNear(q, {-1, -2, (50 - 0.5) / 50}, 1e-12);
  // A page without a size: its frame is the target's point, never a division by zero.
  for (int corner = 0; corner < 4; ++corner) {
    ASSERT_TRUE(scene.ProjectWorld(0, scene.FrameCorner(corner, 0, 0), q));
    ExpectNear(q, {0, 0, (50 - 0.5) / 50}, 1e-12);
  }
  // A pan of pane 0 shifts the frame against it.
  scene.panCentre[0] = {0.5, -0.25};
  ASSERT_TRUE(scene.ProjectWorld(0, scene.PannedFrameCorner(0, 400, 200), q));
  ExpectNear(q, {1.5, 1.25, (50 - 0.5) / 50}, 1e-12);
  // World lengths in the plan panes: K normalised units per unit; top pane +x right, -z up.
  ASSERT_TRUE(scene.ProjectWorld(1, {2, 0, -3}, q));
  EXPECT_NEAR(q.x, 2 * k4PlanOrthoScale, 1e-15);
  EXPECT_NEAR(q.y, 3 * k4PlanOrthoScale, 1e-15);
  ASSERT_TRUE(scene.ProjectWorld(3, {0, 1, -3}, q));  // side pane: -z to the right
  EXPECT_NEAR(q.x, 3 * k4PlanOrthoScale, 1e-15);
  EXPECT_NEAR(q.y, 1 * k4PlanOrthoScale, 1e-15);
}

TEST(FourPlaneScene, NearPlaneDirectionsAndTheWayBack) {
  PK3D4PlanScene scene;
  scene.Update();
  struct { double z; bool visible; double depth; } near[] = {{0.5, true, 0}, {0.4999, false, 0}, {1, true, 0.5}};
  for (const auto& c : near) {
    PK3D4PlanVector q{9, 9, 9};
    double w = -1;
    EXPECT_EQ(scene.ProjectCamera(false, {0.1, 0.2, c.z}, q, &w), c.visible) << c.z;
    EXPECT_DOUBLE_EQ(q.z, c.depth);
    if (!c.visible) { EXPECT_EQ(q, PK3D4PlanVector()); }
  }
  double t = -1;
  struct { double z0, z1; bool crosses; double t; } crossings[] = {
      {0, 1, true, 0.5}, {1, 0.25, true, 2.0 / 3}, {0.6, 1, false, 0}, {0.5, 1, false, 0}, {0.2, 0.2, false, 0}};
  for (const auto& c : crossings) {
    EXPECT_EQ(scene.NearCrossing(c.z0, c.z1, t), c.crosses) << c.z0 << " " << c.z1;
    if (c.crosses) { EXPECT_NEAR(t, c.t, 1e-15); }
  }
  // Directions: away from the camera or across the line of sight have no vanishing point.
  PK3D4PlanVector v;
  const PK3D4PlanVector sight = (scene.target - scene.eye).Normalized();
  EXPECT_FALSE(scene.ProjectDirection(-sight, v));
  EXPECT_FALSE(scene.ProjectDirection({1, 0, 0}, v));
  ASSERT_TRUE(scene.ProjectDirection(sight, v));
  ExpectNear(v, {0, 0, 1});
  // Unproject takes every pane's projection back to the world point.
  scene.SetEyeTarget({7, 9, -20}, {1, 1, 2}, nullptr);
  scene.bank = 30;
  scene.Update();
  for (int view = 0; view < 4; ++view) {
    PK3D4PlanVector q;
    ASSERT_TRUE(scene.ProjectWorld(view, {2, -3, 4}, q));
    ExpectNear(scene.Unproject(view, q), {2, -3, 4}, 1e-9);
  }
}

TEST(FourPlaneScene, EyeDistanceUpDirectionAndReset) {
  PK3D4PlanScene scene;
  PK3D4PlanObject* o = scene.CreateObject();
  o->SetKeyTransform({1, 1, 1}, {}, {4, 0, 0});
  o->SetTransform({2, 2, 2}, {}, {0, 0, 0});
  // The distance coefficient puts the eye 50 units from the target.
  scene.SetEyeTarget({3, 4, 0}, {0, 0, 0}, nullptr);
  EXPECT_DOUBLE_EQ(scene.nearDistance, 0.05);
  scene.ApplyDistanceCoef();
  ExpectNear(scene.eye, {30, 40, 0}, 1e-12);
  EXPECT_DOUBLE_EQ(scene.nearDistance, 0.5);
  // Eye on the target: the plan panes' eyes stay at distance 1.
  scene.SetEyeTarget({1, 1, 1}, {1, 1, 1}, nullptr);
  scene.UpdateViews();
  ExpectNear(scene.TransformByView(1, {0, 0, 0}), {0, 0, 1});
  // Looking straight down keeps the horizontal part of the last up direction.
  scene.SetEyeTarget({0, 0, 0}, {0, -10, 0}, nullptr);
  scene.baseUp = {1, 0.5, 0};
  scene.UpdateViews();
  ExpectNear(scene.baseUp, {1, 0, 0}, 1e-12);
  scene.bank = 90;
  scene.UpdateViews();
  ExpectNear(scene.up, {0, 0, 1}, 1e-12);  // banked a quarter turn about -y
  scene.ResetCamera();
  ExpectNear(scene.eye, k4PlanDefaultEye);
  EXPECT_EQ(scene.bank, 0);
  EXPECT_EQ(scene.viewsDirty, 1);
  ExpectNear(o->m_position, {4, 0, 0});
  ExpectNear(o->m_scale, {1, 1, 1});
  ExpectNear(scene.baseUp, PK3D4PlanVector(0, std::cos(k4PlanPi / 12), -std::sin(k4PlanPi / 12)), 1e-12);
}

TEST(FourPlaneProjection, FacesNearPlaneDegenerateFacesAndHulls) {
  PK3D4PlanScene scene;
  scene.Update();
  PK3D4PlanObject* o = scene.CreateObject();
  // A face straddling the near plane (one corner right at the eye) and a degenerate one.
  const PK3D4PlanVector e = scene.eye;
  o->AddVertex({-1, 0, 0});
  o->AddVertex({1, 0, 0});
  o->AddVertex(e);
  o->AddVertex({2, 0, 0});
  PK3D4PlanFace straddling, flat;
  straddling.vertex[0] = 0, straddling.vertex[1] = 1, straddling.vertex[2] = 2;
  flat.vertex[0] = 0, flat.vertex[1] = 1, flat.vertex[2] = 3;
  o->m_faces = {straddling, flat};
  o->m_vertices[0].normal = {0, 1, 0};  // vertex 1 keeps a zero normal
  scene.Update();
  EXPECT_EQ(o->m_projectionDirty, 0);
  EXPECT_EQ(o->m_hullDirty, 0);
  const PK3D4PlanFace& a = o->m_faces[0];
  EXPECT_FALSE(a.visibleInView[0]);
  EXPECT_TRUE(a.visibleInView[1] || a.visibleInView[2] || a.visibleInView[3]);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(o->m_faces[1].visibleInView[k]) << k;
  ExpectNear(o->m_vertices[1].hull, {1, 0, 0});
  ExpectNear(o->m_vertices[0].hull, {-1, 0.2, 0});

  // With the outline off the hull flags are left as they were.
  o->m_outline = 0;
  o->m_faces[1].hullBackFacing = 7;
  o->m_projectionDirty = 1;
  scene.Update();
  EXPECT_EQ(o->m_faces[1].hullBackFacing, 7);
}

TEST(FourPlaneProjection, MovingTheCameraLeavesThePlanPanesAlone) {
  PK3D4PlanScene scene;
  PK3D4PlanObject* o = scene.CreateObject();
  AddCube(*o);
  o->SetTransform({1, 1, 1}, {0.2, 0.3, 0}, {0, 0, 0});
  scene.Update();
  int front = 0;
  for (const PK3D4PlanFace& f : o->m_faces) front += f.visibleInView[0];
  EXPECT_EQ(front, 6);  // three sides of a turned cube, two triangles each
  // Spoil the plan panes' data: a camera move must not recompute it.
  o->m_vertices[0].projected[1] = {42, 42, 42};
  o->m_faces[0].visibleInView[2] = 9;
  const PK3D4PlanVector before = o->m_vertices[0].projected[0];
  scene.SetEyeTarget({30, 5, 0}, {0, 0, 0}, nullptr);
  scene.Update();
  EXPECT_NE(o->m_vertices[0].projected[0], before);
  EXPECT_EQ(o->m_vertices[0].projected[1], PK3D4PlanVector(42, 42, 42));
  EXPECT_EQ(o->m_faces[0].visibleInView[2], 9);
  // Nothing changed: nothing is projected.
  o->m_vertices[0].projected[0] = {1, 2, 3};
  scene.Update();
  EXPECT_EQ(o->m_vertices[0].projected[0], PK3D4PlanVector(1, 2, 3));
  // Turning the object recomputes every pane.
  o->SetTransform({1, 1, 1}, {0.2, 0.3, 0.1}, {0, 0, 0});
  scene.Update();
  EXPECT_NE(o->m_vertices[0].projected[1], PK3D4PlanVector(42, 42, 42));
  EXPECT_LE(o->m_faces[0].visibleInView[2], 1);
}

// The projections of a scene against numpy doing the same camera math.
TEST(FourPlaneProjection, AgreesWithTheNumpyReference) {
  PK3D4PlanScene scene;
  struct { PK3D4PlanVector scale, rotation, position; } placed[] = {
      {{1, 2, 0.5}, {0.3, -0.4, 0.5}, {2, -1, 3}},
      {{3, 3, 3}, {-1.1, 2.0, 0.2}, {-6, 4, -10}},
      {{1, 1, 1}, {0, 0, 0}, {9, 11, 14}},  // around the eye: some corners behind it
  };
  for (const auto& p : placed) {
    PK3D4PlanObject* o = scene.CreateObject();
    AddCube(*o);
    o->SetTransform(p.scale, p.rotation, p.position);
  }
  scene.SetEyeTarget({10, 12, 15}, {1, 2, -3}, nullptr);
  scene.bank = 25;
  scene.Update();

  const std::string path = std::string(PK_BINARY_DIR) + "/four_plane_reference.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  auto put = [f](const PK3D4PlanVector& v) { std::fprintf(f, "%.17g %.17g %.17g ", v.x, v.y, v.z); };
  put(scene.eye);
  put(scene.target);
  std::fprintf(f, "%.17g %.17g %.17g %.17g\n%zu\n", scene.bank, scene.nearDistance, scene.focal, k4PlanOrthoScale,
               scene.objects.size());
  int hidden = 0;
  for (size_t i = 0; i < scene.objects.size(); ++i) {
    const PK3D4PlanObject& o = *scene.objects[i];
    put(placed[i].scale), put(placed[i].rotation), put(placed[i].position);
    std::fprintf(f, "%zu %zu\n", o.m_vertices.size(), o.m_faces.size());
    for (const PK3D4PlanVertex& v : o.m_vertices) {
      put(v.position);
      for (const PK3D4PlanVector& q : v.projected) put(q);
      const bool visible = v.camera[0].z >= scene.nearDistance;
      hidden += !visible;
      std::fprintf(f, "%d\n", visible ? 1 : 0);
    }
    for (const PK3D4PlanFace& face : o.m_faces)
      std::fprintf(f, "%d %d %d %d %d %d %d\n", face.vertex[0], face.vertex[1], face.vertex[2], face.visibleInView[0],
                   face.visibleInView[1], face.visibleInView[2], face.visibleInView[3]);
  }
  std::fclose(f);
  EXPECT_GT(hidden, 0);  // the scene does reach behind the near plane
  const std::string command =
      "/usr/bin/python3 " + std::string(PK_SOURCE_DIR) + "/tests/3DRX_4Plane/four_plane_reference.py " + path;
  const int status = std::system(command.c_str());
  ASSERT_NE(status, -1);
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "python3-numpy is missing: bash scripts/install-deps.sh installs it";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
