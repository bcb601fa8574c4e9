// The page's side of the hand-off to the four-plane view: the scene described for the
// view, and what comes back applied (OK) or not (Cancel, failure, a description that
// does not match the scene).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "PK3DRXUndo.h"
#include "PK3DSceneObj.h"
#include "PKW3DRXView.h"

using namespace PKTOOL;

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

JM3DObject* AddObject(PKW3DRXView& view, const char* name, JM3DVector rotation, JM3DVector position) {
  JM3DObject* o = view.GetScene().CreateObject();
  o->SetName(name);
  o->AddVertex({0, 0, 0});
  o->AddVertex({1, 0, 0});
  o->AddVertex({0, 1, 0});
  JM3DFace face;
  face.vertex[0] = 0, face.vertex[1] = 1, face.vertex[2] = 2;
  o->AddFace(face);
  o->SetTransform({1, 1, 1}, rotation, position);
  o->UpdateWorldMatrices();
  return o;
}

TEST(PKW3DRXViewFourPlaneTest, SceneIsDescribedWithRotationsExchangedInRadians) {
  PKW3DRXView view;
  EXPECT_EQ(view.BuildSceneDescription(nullptr), 0);
  EXPECT_EQ(view.BuildSceneDescription(new PK3DSceneObj), 0) << "no objects: the view does not open";

  AddObject(view, "cube", {10, 20, 30}, {1, 2, 3});
  auto* d = new PK3DSceneObj;
  ASSERT_EQ(view.BuildSceneDescription(d), 1);
  ASSERT_EQ(d->GetCount(), 1);
  const PK3DObjInfo* o = d->GetAt(0);
  EXPECT_STREQ(o->m_name, "cube");
  EXPECT_STREQ(o->m_displayName, "cube") << "an empty second name travels as the name";
  EXPECT_NEAR(o->m_rotation[0], 20 * kDeg, 1e-12);
  EXPECT_NEAR(o->m_rotation[1], 10 * kDeg, 1e-12);
  EXPECT_NEAR(o->m_rotation[2], 30 * kDeg, 1e-12);
  EXPECT_EQ(o->m_position[1], 2.0);
  EXPECT_EQ(o->m_parent, -1);
  EXPECT_EQ(o->m_vertices.size(), 3u);
  EXPECT_EQ(o->m_faces.size(), 1u);
  delete d;
}

// What comes back: after OK each object takes its transform and the changes are
// records of one step; Cancel, a failed call and a description that does not match keep
// every object as it was.
TEST(PKW3DRXViewFourPlaneTest, OnlyOkAppliesTheReturnedTransforms) {
  PKW3DRXView view;
  JM3DObject* a = AddObject(view, "a", {10, 20, 30}, {1, 2, 3});
  JM3DObject* b = AddObject(view, "b", {0, 0, 0}, {0, 0, 0});
  auto* d = new PK3DSceneObj;
  ASSERT_EQ(view.BuildSceneDescription(d), 1);
  // The view moved b and turned it about its own x axis by 15 degrees.
  d->GetAt(1)->m_position[0] = 5.0;
  d->GetAt(1)->m_rotation[1] = 15 * kDeg;

  for (int result : {2, 0, -1}) {
    std::vector<PK3DRXStepRecord> records;
    EXPECT_EQ(view.ApplySceneDescription(d, result, &records), 0) << result;
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(b->m_position.x, 0.0) << result;
  }
  EXPECT_EQ(view.GetScene().ObjectCount(), 2);
  EXPECT_EQ(view.GetScene().Object(0), a) << "the scene keeps its own objects";

  std::vector<PK3DRXStepRecord> records;
  ASSERT_EQ(view.ApplySceneDescription(d, 1, &records), 1);
  EXPECT_EQ(b->m_position.x, 5.0);
  EXPECT_NEAR(b->m_rotation.x, 15.0, 1e-9);
  EXPECT_NEAR(a->m_rotation.x, 10.0, 1e-9) << "an unchanged object keeps its transform";
  ASSERT_EQ(records.size(), 1u) << "only the changed object";
  EXPECT_EQ(records[0].target, 1);
  EXPECT_EQ(records[0].values[0], 5.0);
  EXPECT_NEAR(records[0].values[4], 15.0, 1e-9);  // the turn about x, in the record's second place

  // The records are one undo step: undoing it puts b back.
  view.GetUndo()->AddRecordList(records);
  ASSERT_EQ(view.UndoOneStep(), 1);
  EXPECT_NEAR(b->m_position.x, 0.0, 1e-12);
  EXPECT_NEAR(b->m_rotation.x, 0.0, 1e-9);

  // A description of another scene changes nothing.
  auto* other = new PK3DSceneObj;
  other->AddObject();
  EXPECT_EQ(view.ApplySceneDescription(other, 1, &records), 0);
  delete other;
  delete d;
}

}  // namespace
