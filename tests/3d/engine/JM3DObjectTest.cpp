/*
 * Exercises scene objects and textures in memory, with expected values worked out by hand from
 * very small inputs. Each test builds its own objects, so the tests share no state beyond the two
 * helpers and may run in any order. Inside a test the order does matter: normals are computed
 * before faces are doubled or vertices offset, and world matrices are updated before points go
 * through them. Several tests repeat a call or make it on an empty object, to pin down that
 * nothing changes then.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "JM3DObject.h"

using namespace PKTOOL;

namespace {

void ExpectNear(const JM3DVector& a, const JM3DVector& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

JM3DFace Tri(int a, int b, int c) {
  JM3DFace f;
  f.vertex[0] = a; f.vertex[1] = b; f.vertex[2] = c;
  return f;
}

TEST(JM3DObject, NamesAreCutAt63Bytes) {
  JM3DObject o;
  const std::string longName(100, 'n');
  o.SetName(longName.c_str());
  // 63 bytes of text, with the terminating zero after them.
  EXPECT_EQ(std::strlen(o.m_name), 63u);
  o.SetSecondName("显示");
  EXPECT_STREQ(o.m_secondName, "显示");
}

TEST(JM3DObject, NormalsBoundsAndOffsetVertices) {
  JM3DObject o;
  o.AddVertex({0, 0, 0});
  o.AddVertex({1, 0, 0});
  o.AddVertex({0, 1, 0});
  o.AddFace(Tri(0, 1, 2));
  // Index 3 is one past the last of three vertices, so the face is refused and the count below
  // stays at 1.
  EXPECT_FALSE(o.AddFaceChecked(Tri(0, 1, 3)));
  EXPECT_EQ(o.m_faces.size(), 1u);
  o.ComputeNormals();
  // The corners run counter-clockwise seen from +z: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  ExpectNear(o.m_faces[0].normal, {0, 0, 1});
  ExpectNear(o.m_normals[2], {0, 0, 1});
  ExpectNear(o.m_faces[0].cornerNormal[1], {0, 0, 1});
  o.ComputeBounds();
  ExpectNear(o.m_box.max, {1, 1, 0});
  // Each vertex moves along its normal, so ComputeNormals has to come first: (1, 0, 0) + 0.5 * (0,
  // 0, 1) = (1, 0, 0.5).
  o.BuildOffsetVertices(0.5);
  ExpectNear(o.m_offsetVertices[1], {1, 0, 0.5});
}

TEST(JM3DObject, DoubleAndSingleSided) {
  JM3DObject empty;
  empty.RebuildFaceData();
  // 0 rather than -1: even without faces the object counts as doubled, while -1 marks a
  // single-sided one.
  EXPECT_EQ(empty.m_backFaceStart, 0);
  EXPECT_TRUE(empty.m_faces.empty());

  JM3DObject o;
  for (JM3DVector v : {JM3DVector{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}) o.AddVertex(v);
  o.AddFace(Tri(0, 1, 2));
  o.AddFace(Tri(1, 3, 2));
  o.ComputeNormals();
  // Appends a reversed copy of each face: two become four, the copies start at index 2, and face 2
  // is the back of face 0. Its first corner stays and the other two swap, 0 1 2 to 0 2 1, which
  // turns the normal round.
  o.RebuildFaceData();
  ASSERT_EQ(o.m_faces.size(), 4u);
  EXPECT_EQ(o.m_backFaceStart, 2);
  const JM3DFace& r = o.m_faces[2];
  EXPECT_EQ(r.vertex[0], 0);
  EXPECT_EQ(r.vertex[1], 2);
  EXPECT_EQ(r.vertex[2], 1);
  ExpectNear(r.normal, {0, 0, -1});
  ExpectNear(r.cornerNormal[0], {0, 0, -1});
  EXPECT_EQ(r.flags & kJM3DFaceReversed, kJM3DFaceReversed);
  o.MakeSingleSided();
  EXPECT_EQ(o.m_faces.size(), 2u);
  EXPECT_EQ(o.m_backFaceStart, -1);
  // A second call must not cut away front faces.
  o.MakeSingleSided();
  EXPECT_EQ(o.m_faces.size(), 2u);
}

TEST(JM3DObject, KeyFrames) {
  JM3DObject o;
  o.m_position = {10, 0, 0};
  // The result is 1 for a new key, 2 for a replaced one and 0 for a refused one.
  EXPECT_EQ(o.AddKeyFrame(20), 1);
  o.m_position = {0, 0, 0};
  EXPECT_EQ(o.AddKeyFrame(0), 1);
  EXPECT_EQ(o.m_keys[0].frame, 0);  // kept in frame order
  EXPECT_EQ(o.m_keys[1].frame, 20);
  o.m_rotation = {0, 90, 0};
  EXPECT_EQ(o.AddKeyFrame(0), 2);  // replaced
  ExpectNear(o.m_keys[0].rotation, {0, 90, 0});

  JM3DTransform t;
  // Frame 5 lies a quarter of the way from 0 to 20: x = 0.25 * 10 = 2.5, and the angle falls from
  // 90 to 67.5, because the key at 20 was taken before the rotation was set.
  ASSERT_TRUE(o.InterpolateKeyFrame(5, t));
  ExpectNear(t.position, {2.5, 0, 0});
  ExpectNear(t.rotation, {0, 67.5, 0});
  ASSERT_TRUE(o.InterpolateKeyFrame(20, t));
  ExpectNear(t.position, {10, 0, 0});
  // Nothing is extrapolated before the first key or after the last.
  EXPECT_FALSE(o.InterpolateKeyFrame(21, t));
  EXPECT_FALSE(o.InterpolateKeyFrame(-1, t));

  for (int f : {5, 10, 15}) EXPECT_EQ(o.AddKeyFrame(f), 1);
  EXPECT_EQ(o.AddKeyFrame(30), 0);  // five keys already
  EXPECT_EQ(o.AddKeyFrame(10), 2);  // a replacement still works
  EXPECT_FALSE(o.AddKey(JM3DKey{}));
  EXPECT_EQ(o.m_keys.size(), 5u);
  EXPECT_EQ(o.RemoveKeyFrame(10), 1);
  EXPECT_EQ(o.RemoveKeyFrame(10), 0);
  JM3DObject none;
  EXPECT_FALSE(none.InterpolateKeyFrame(0, t));
}

TEST(JM3DObject, WorldMatricesAndInitialTransform) {
  JM3DObject parent, child;
  parent.AddChild(&child);
  child.m_parent = &parent;
  parent.SetTransform({2, 2, 2}, {0, 0, 0}, {10, 0, 0});
  child.SetTransform({1, 1, 1}, {0, 0, 90}, {1, 0, 0});
  // Called on the parent alone, yet the child's world matrix follows: (1, 1, 0) doubled is (2, 2,
  // 0), plus 10 in x gives (12, 2, 0).
  parent.UpdateWorldMatrices();
  // Child point (1, 0, 0): turned to (0, 1, 0), moved to (1, 1, 0), then the parent's.
  ExpectNear(child.m_world.TransformPoint({1, 0, 0}), {12, 2, 0});

  // Imported state recorded as base; then moved; restoring brings it back.
  for (JM3DObject* o : {&parent, &child}) {
    o->m_initialScale = o->m_scale;
  }
  parent.m_base = parent.m_transform;
  parent.m_initialPosition = parent.m_position;
  child.m_base = child.m_transform;
  child.m_initialPosition = child.m_position;
  child.m_initialRotation = child.m_rotation;
  child.SetTransform({3, 3, 3}, {0, 0, 0}, {5, 5, 5});
  child.m_baseScale = {2, 2, 2};
  // Restoring the parent restores its children too; the child's base scale goes from 2 back to 1.
  parent.RestoreInitialTransform();
  ExpectNear(child.m_position, {1, 0, 0});
  ExpectNear(child.m_baseScale, {1, 1, 1});
  ExpectNear(child.m_world.TransformPoint({1, 0, 0}), {12, 2, 0});

  // An index past the children is ignored.
  parent.RemoveChild(3);
  EXPECT_EQ(parent.m_children.size(), 1u);
  // Asks whether the argument is an ancestor of the object, not the other way round.
  EXPECT_TRUE(child.IsAncestorOrSelf(&parent));
  EXPECT_FALSE(parent.IsAncestorOrSelf(&child));
  parent.RemoveChild(0);
  EXPECT_TRUE(parent.m_children.empty());
}

TEST(JM3DObject, ToneTable) {
  JM3DObject o;
  EXPECT_EQ(o.m_toneTable[0], 0);
  EXPECT_EQ(o.m_toneTable[200], 200);
  o.SetBrightness(300);  // clamped
  EXPECT_EQ(o.m_brightness, 127);
  // 100 + 127 = 227, while 200 + 127 = 327 stops at 255.
  EXPECT_EQ(o.m_toneTable[100], 227);
  EXPECT_EQ(o.m_toneTable[200], 255);
  o.SetBrightness(0);
  o.SetContrast(64);
  EXPECT_EQ(o.m_toneTable[128], 128);
  // Contrast spreads tones about 128: 64 doubles the distance, 128 + 2 * 32 = 192, and -64 halves
  // it, 128 - 128 / 2 = 64.
  EXPECT_EQ(o.m_toneTable[160], 192);
  o.SetContrast(-64);
  EXPECT_EQ(o.m_toneTable[0], 64);
}

TEST(JM3DTexture, FlipsAndQuarterTurns) {
  // 3 wide, 2 high grey image: rows "abc" / "def".
  const uint8_t px[] = {'a', 'b', 'c', 'd', 'e', 'f'};
  JM3DTexture t;
  ASSERT_TRUE(t.SetImage(3, 2, 1, px, sizeof(px)));
  // Nine pixels cannot come from six bytes.
  EXPECT_FALSE(JM3DTexture().SetImage(3, 3, 1, px, sizeof(px)));
  auto text = [&] { return std::string(t.Pixels().begin(), t.Pixels().end()); };
  t.FlipVertical();
  EXPECT_EQ(text(), "defabc");
  t.FlipVertical();
  t.FlipHorizontal();
  EXPECT_EQ(text(), "cbafed");
  t.FlipHorizontal();
  t.RotateQuarter();  // (row y, col x) -> (row x, col 1 - y)
  EXPECT_EQ(t.Width(), 2);
  EXPECT_EQ(t.Height(), 3);
  EXPECT_EQ(text(), "daebfc");
  t.RotateQuarterBack();
  EXPECT_EQ(text(), "abcdef");
  EXPECT_EQ(t.Width(), 3);
  JM3DTexture none;
  none.RotateQuarter();
  none.FlipVertical();
  EXPECT_FALSE(none.HasImage());
}

}  // namespace
