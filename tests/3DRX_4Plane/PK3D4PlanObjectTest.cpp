#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "PK3D4PlanObject.h"
#include "PK3D4PlanScene.h"

using namespace PKTOOL;

namespace {

void ExpectNear(const PK3D4PlanVector& a, const PK3D4PlanVector& b, double eps = 1e-12) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectMatrixNear(const PK3D4PlanMatrix& a, const PK3D4PlanMatrix& b, double eps = 1e-12) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

PK3D4PlanFace Face(int a, int b, int c, PK3D4PlanVector normal) {
  PK3D4PlanFace f;
  f.vertex[0] = a, f.vertex[1] = b, f.vertex[2] = c;
  f.normal = normal;
  return f;
}

TEST(FourPlaneObject, VertexNormalsAverageTheFacesAroundThem) {
  PK3D4PlanObject o;
  for (int i = 0; i < 6; ++i) o.AddVertex({double(i), 0, 0});
  o.m_faces = {Face(0, 1, 2, {0, 0, 2}), Face(0, 1, 3, {0, 0, -2}), Face(1, 2, 3, {0, 3, 0}),
               Face(4, 9, 1, {5, 0, 0})};  // the last names a missing vertex
  o.m_vertices[5].normal = {7, 7, 7};
  o.ComputeVertexNormals();
  ExpectNear(o.m_vertices[0].normal, {0, 0, 0});            // opposite faces cancel
  ExpectNear(o.m_vertices[1].normal, {0, 1, 0});            // three faces: normalised sum
  ExpectNear(o.m_vertices[2].normal, PK3D4PlanVector(0, 3, 2).Normalized());
  ExpectNear(o.m_vertices[4].normal, {0, 0, 0});            // only in the broken face
  ExpectNear(o.m_vertices[5].normal, {0, 0, 0});            // in no face
  o.m_faces.resize(1);
  o.ComputeVertexNormals();
  ExpectNear(o.m_vertices[0].normal, {0, 0, 2});            // one face: kept as it is
  EXPECT_EQ(o.AddVertex({1, 1, 1}), 6);
}

TEST(FourPlaneObject, TransformWithAndWithoutBase) {
  const PK3D4PlanVector one{1, 1, 1};
  PK3D4PlanObject plain;
  plain.m_projectionDirty = plain.m_hullDirty = 0;
  plain.SetTransform(one, {}, {1, 2, 3});
  ExpectMatrixNear(plain.m_world, Translation(1, 2, 3));
  EXPECT_EQ(plain.m_local, PK3D4PlanMatrix());  // untouched without a base
  EXPECT_EQ(plain.m_projectionDirty, 1);
  EXPECT_EQ(plain.m_hullDirty, 1);

  struct Case {
    const char* name;
    PK3D4PlanVector baseScale, baseRotation;
    PK3D4PlanMatrix baseMatrix;
    PK3D4PlanVector scale, rotation, position;
    PK3D4PlanMatrix expected;
  } cases[] = {
      {"identity base acts as none", one, {}, PK3D4PlanMatrix(), {2, 3, 4}, {0.1, 0.2, 0.3}, {5, 6, 7},
       ScaleRotateTranslate({2, 3, 4}, {0.1, 0.2, 0.3}, {5, 6, 7})},
      {"base scale cancels the same scale", {2, 2, 2}, {}, ScaleRotateTranslate({2, 2, 2}, {}, {9, 9, 9}),
       {2, 2, 2}, {}, {1, 0, 0}, ScaleRotateTranslate({2, 2, 2}, {}, {1, 0, 0})},
      {"turn relative to the base turn", one, {0, 0.5, 0}, RotationFromAngles(0, 0.5, 0), one, {0, 0.75, 0},
       {0, 0, -1}, ScaleRotateTranslate(one, {0, 0.75, 0}, {0, 0, -1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PK3D4PlanObject o;
    o.m_hasBase = 1;
    o.m_baseScale = c.baseScale;
    o.m_baseRotation = c.baseRotation;
    o.m_baseMatrix = c.baseMatrix;
    o.m_basePosition = c.baseMatrix.GetTranslation();  // the position replaces it, not offsets it
    o.SetTransform(c.scale, c.rotation, c.position);
    ExpectMatrixNear(o.m_world, c.expected);
    EXPECT_EQ(o.m_local, o.m_world);
    ExpectNear(o.m_scale, c.scale);
  }
}

TEST(FourPlaneObject, ChildrenFollowTheirParentsWorldMatrix) {
  PK3D4PlanScene scene;
  PK3D4PlanObject* parent = scene.CreateObject();
  PK3D4PlanObject* child = scene.CreateObject();
  child->m_parentIndex = 0;
  parent->SetKeyTransform({1, 1, 1}, {0, k4PlanPi / 2, 0}, {10, 0, 0});
  child->SetKeyTransform({1, 1, 1}, {}, {0, 0, 1});
  scene.LinkHierarchy();
  parent->ResetToKey();
  // The child's key place (0, 0, 1) turned with the parent by 90 degrees about y, then moved.
  ExpectNear(TransformPoint(child->m_world, {0, 0, 0}), {11, 0, 0});
  ExpectMatrixNear(child->m_local, child->m_keyMatrix);
  // A later move of the parent carries the child along.
  parent->SetTransform({1, 1, 1}, {}, {0, 5, 0});
  child->m_projectionDirty = 0;
  parent->UpdateWorldMatrices();
  ExpectNear(TransformPoint(child->m_world, {0, 0, 0}), {0, 5, 1});
  EXPECT_EQ(child->m_projectionDirty, 1);
}

TEST(FourPlaneObject, ParentIndicesOutOfRangeOrInALoopLeaveRoots) {
  // 2 is out of range, 3 its own parent, 4 and 5 a loop (cut at 4, the first linked),
  // 7 the child of 8 whose index is out of range, 9 the child of 10 in the loop 10-11.
  // index:              0   1   2  3  4  5   6  7   8   9  10  11
  const int parents[] = {-1, 0, 99, 3, 5, 4, -2, 8, 12, 10, 11, 10};
  PK3D4PlanScene scene;
  for (int p : parents) scene.CreateObject()->m_parentIndex = p;
  scene.LinkHierarchy();
  struct { int index; int parent; int kept; } expected[] = {
      {0, -1, -1}, {1, 0, 0},  {2, -1, -1}, {3, -1, -1}, {4, -1, -1},   {5, 4, 4},
      {6, -1, -2}, {7, 8, 8},  {8, -1, -1}, {9, 10, 10}, {10, -1, -1}, {11, 10, 10}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    const PK3D4PlanObject* o = scene.objects[e.index];
    EXPECT_EQ(o->m_parent ? scene.IndexOfObject(o->m_parent) : -1, e.parent);
    EXPECT_EQ(o->m_parentIndex, e.kept);
  }
  EXPECT_EQ(scene.objects[0]->m_children.size(), 1u);
  // Relinking does not add the children twice.
  scene.LinkHierarchy();
  EXPECT_EQ(scene.objects[0]->m_children.size(), 1u);
}

TEST(FourPlaneObject, KeyBoundsPlaceEachBoxByItsKeyOrBase) {
  PK3D4PlanScene scene;
  PK3D4PlanObject* root = scene.CreateObject();
  PK3D4PlanObject* empty = scene.CreateObject();
  PK3D4PlanObject* grandchild = scene.CreateObject();
  empty->m_parentIndex = 0;
  grandchild->m_parentIndex = 1;
  scene.LinkHierarchy();
  PK3D4PlanBox box;
  root->ComputeKeyBounds(box);
  EXPECT_TRUE(box.IsEmpty());  // no vertices anywhere: nothing added

  // The root counts turned by its key rotation only: at the origin and unscaled.
  root->AddVertex({1, 0, 0});
  root->AddVertex({2, 1, 0});
  root->ComputeLocalBox();
  root->SetKeyTransform({5, 5, 5}, {0, 0, k4PlanPi / 2}, {100, 100, 100});
  // The grandchild of an object without vertices still counts, by its full key.
  grandchild->AddVertex({0, 0, 0});
  grandchild->ComputeLocalBox();
  grandchild->SetKeyTransform({2, 2, 2}, {}, {0, 0, 30});
  box.Reset();
  root->ComputeKeyBounds(box);
  ExpectNear(box.min, {-1, 0, 0});
  ExpectNear(box.max, {0, 2, 30});

  // With a base: the root by mirror, base turn and base position; a child by its base
  // matrix moved to its base position.
  root->m_hasBase = 1;
  root->m_mirror = {-1, 1, 1};
  root->m_baseRotation = {};
  root->m_basePosition = {0, 0, -5};
  grandchild->m_hasBase = 1;
  grandchild->m_baseMatrix = ScaleRotateTranslate({3, 3, 3}, {}, {50, 50, 50});
  grandchild->m_basePosition = {0, 7, 0};
  grandchild->AddVertex({1, 1, 1});
  grandchild->ComputeLocalBox();
  box.Reset();
  root->ComputeKeyBounds(box);
  ExpectNear(box.min, {-2, 0, -5});
  ExpectNear(box.max, {3, 10, 3});
}

TEST(FourPlaneObject, BoxesAndRounding) {
  PK3D4PlanObject o;
  o.ComputeLocalBox();
  EXPECT_TRUE(o.m_box.IsEmpty());
  EXPECT_GT(o.m_box.min.x, o.m_box.max.x);
  o.AddVertex({3, -1, 2});
  o.ComputeLocalBox();
  EXPECT_FALSE(o.m_box.IsEmpty());
  ExpectNear(o.m_box.min, {3, -1, 2});
  ExpectNear(o.m_box.max, {3, -1, 2});

  struct { double in; int truncated, rounded; } cases[] = {
      {-0.9, 0, 0}, {-1.5, -1, -1}, {2.5, 2, 3}, {-2.5, -2, -2}, {-2.7, -2, -2}, {2.49, 2, 2}, {0.5, 0, 1},
      {1e300, INT_MAX, INT_MAX}, {-1e300, INT_MIN, INT_MIN}, {NAN, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TruncateToInt(&c.in), c.truncated) << c.in;
    EXPECT_EQ(RoundHalfUp(&c.in), c.rounded) << c.in;
  }
}

TEST(FourPlaneObject, OutlineSwitchesOfTheScene) {
  struct { double distance; int shade, outlineBefore, outlineAfter, viewsDirty; } cases[] = {
      {0.0, 1, 1, 0, 0}, {-1.0, 0, 1, 0, 0}, {0.3, 1, 0, 1, 1}, {0.3, 0, 0, 0, 0}, {0.3, 0, 1, 1, 0}};
  for (const auto& c : cases) {
    PK3D4PlanScene scene;
    PK3D4PlanObject* o = scene.CreateObject();
    o->m_outline = c.outlineBefore;
    o->m_hullDirty = 0;
    scene.viewsDirty = 0;
    scene.SetOutlineDistance(&c.distance, c.shade);
    EXPECT_EQ(scene.outlineDistance, c.distance);
    EXPECT_EQ(o->m_outline, c.outlineAfter) << c.distance << " " << c.shade;
    EXPECT_EQ(scene.viewsDirty, c.viewsDirty);
    scene.InvalidateHulls();
    EXPECT_EQ(o->m_hullDirty, 1);
  }
  PK3D4PlanScene scene, other;
  PK3D4PlanObject* mine = scene.CreateObject();
  EXPECT_EQ(scene.IndexOfObject(mine), 0);
  EXPECT_EQ(scene.IndexOfObject(nullptr), -1);
  EXPECT_EQ(scene.IndexOfObject(other.CreateObject()), -2);
}

}  // namespace
