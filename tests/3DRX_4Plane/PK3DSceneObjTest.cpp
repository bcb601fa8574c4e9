/*
 * Sends object descriptions through the plane scene and back, and checks what survives the trip. A
 * test fills a PK3DSceneObj, ImportSceneDescription moves its entries into a PK3D4PlanScene, and
 * ExportSceneDescription writes the scene into a second PK3DSceneObj. The last argument of the
 * export is the dialog result: 1 writes the current state, while the other values tried, 0 and 2,
 * write the imported transforms. Import empties the source, so expected values must come from a
 * separately built copy or from literals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PK3D4PlanScene.h"
#include "PK3DSceneObj.h"

using namespace PKTOOL;

namespace {

// An entry with every field set to something of its own.
PK3DObjInfo* AddRich(PK3DSceneObj& d, int seed, int parent) {
  PK3DObjInfo* e = d.AddObject();
  std::snprintf(e->m_name, sizeof e->m_name, "object %d", seed);
  std::snprintf(e->m_displayName, sizeof e->m_displayName, "shown %d", seed);
  e->m_parent = parent;
  e->m_fileIndex = seed + 1;
  e->m_userFlagA = seed + 2;
  // Odd seeds get style 4 and even seeds get none, so a scene with seeds 1 and 2 covers both
  // cases.
  e->m_styleIndex = seed % 2 ? 4 : -1;
  e->m_offsetInUse = 1;
  e->m_userFlagB = seed % 2;
  e->m_listedFlag = 0;
  e->m_keyState = seed + 3;
  e->m_brightness = -20;
  e->m_contrast = 35;
  for (int k = 0; k < 4; ++k) e->m_options[k] = k + seed;
  e->m_items = {seed, 7, 9};
  PK3D4PlanKeyRecord key;
  key.number = 5;
  key.position[1] = 2.5;
  key.rotation[0] = 0.25;
  key.scale[2] = 3;
  e->m_keys = {key, key};
  e->m_vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  PK3DFaceInfo f;
  f.vertex[0] = 0, f.vertex[1] = 1, f.vertex[2] = 2;
  f.material = 2;
  f.faceNormal[2] = 1;
  for (int k = 0; k < 3; ++k) {
    f.normals[k][2] = 1;
    f.texture[k][0] = 3;  // the tag
    f.texture[k][1] = 0.5 * k;
    f.texture[k][2] = 0.25;
  }
  e->m_faces = {f};
  // The x position equals the seed, which lets a test tell objects apart by their transform alone.
  const double s[3] = {1, 2, 0.5}, r[3] = {0.1, -0.2, 0.3}, p[3] = {seed * 1.0, 2, -3};
  std::memcpy(e->m_scale, s, sizeof s);
  std::memcpy(e->m_rotation, r, sizeof r);
  std::memcpy(e->m_position, p, sizeof p);
  for (int k = 0; k < 3; ++k) {
    e->m_keyScale[k] = 1;
    e->m_keyRotation[k] = 0.05 * k;
    e->m_keyPosition[k] = k;
    e->m_baseScale[k] = 1;
    e->m_mirror[k] = k == 0 ? -1 : 1;
  }
  return e;
}

TEST(FourPlaneDescription, ImportThenOkGivesEveryValueBack) {
  PK3DSceneObj in;
  AddRich(in, 1, -1);
  AddRich(in, 2, 0);
  AddRich(in, 3, -2);  // a parent the description does not hold
  // Built with the same calls as the source, because the entries of the source are null after the
  // import and can't be compared.
  PK3DSceneObj copy;
  AddRich(copy, 1, -1);
  AddRich(copy, 2, 0);
  AddRich(copy, 3, -2);
  PK3D4PlanScene scene;
  ImportSceneDescription(scene, &in);
  ASSERT_EQ(scene.objects.size(), 3u);
  for (int i = 0; i < in.GetCount(); ++i) EXPECT_EQ(in.GetAt(i), nullptr) << i;  // consumed
  EXPECT_EQ(scene.objects[1]->m_parent, scene.objects[0]);
  EXPECT_EQ(scene.objects[2]->m_parent, nullptr);
  // Seed 2 has style -1 and keeps its outline; seed 1 has style 4 and loses it.
  EXPECT_EQ(scene.objects[1]->m_noOutline, 0);
  EXPECT_EQ(scene.objects[0]->m_noOutline, 1);  // styled
  // The child sits where its parent's world matrix puts its own transform.
  const PK3D4PlanMatrix own = ScaleRotateTranslate({1, 2, 0.5}, {0.1, -0.2, 0.3}, {2, 2, -3});
  const PK3D4PlanMatrix want = Multiply(scene.objects[0]->m_world, own);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(scene.objects[1]->m_world.m[k], want.m[k], 1e-12);

  PK3DSceneObj out;
  ExportSceneDescription(scene, &out, 1);
  ASSERT_EQ(out.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const PK3DObjInfo& a = *copy.GetAt(i);
    const PK3DObjInfo& b = *out.GetAt(i);
    EXPECT_STREQ(a.m_name, b.m_name);
    EXPECT_STREQ(a.m_displayName, b.m_displayName);
    // The third entry's -2 must come back as -2, although its parent pointer in the scene is null.
    // A negative index is kept, unlike the too large one in the loop test, which becomes -1.
    EXPECT_EQ(a.m_parent, b.m_parent);
    EXPECT_EQ(std::make_tuple(a.m_fileIndex, a.m_userFlagA, a.m_styleIndex, a.m_offsetInUse, a.m_userFlagB,
                              a.m_listedFlag, a.m_hasBase, a.m_keyState, a.m_brightness, a.m_contrast),
              std::make_tuple(b.m_fileIndex, b.m_userFlagA, b.m_styleIndex, b.m_offsetInUse, b.m_userFlagB,
                              b.m_listedFlag, b.m_hasBase, b.m_keyState, b.m_brightness, b.m_contrast));
    EXPECT_EQ(0, std::memcmp(a.m_options, b.m_options, sizeof a.m_options));
    EXPECT_EQ(a.m_items, b.m_items);
    ASSERT_EQ(a.m_keys.size(), b.m_keys.size());
    // A byte compare also covers the key fields that AddRich leaves at their defaults.
    EXPECT_EQ(0, std::memcmp(a.m_keys.data(), b.m_keys.data(), a.m_keys.size() * sizeof a.m_keys[0]));
    EXPECT_EQ(a.m_vertices, b.m_vertices);
    ASSERT_EQ(b.m_faces.size(), 1u);
    EXPECT_EQ(0, std::memcmp(&a.m_faces[0], &b.m_faces[0], sizeof a.m_faces[0]));  // tag 3 comes back as 3.0
    // After OK the undo fields hold the transform as imported. Nothing was edited here, so they
    // equal the current scale and position. The compare below has no tolerance, so values rebuilt
    // from a matrix with rounding would fail.
    const double* pairs[][2] = {{a.m_scale, b.m_scale},       {a.m_rotation, b.m_rotation}, {a.m_position, b.m_position},
                                {a.m_scale, b.m_undoScale},   {a.m_position, b.m_undoPosition},
                                {a.m_keyScale, b.m_keyScale}, {a.m_keyRotation, b.m_keyRotation},
                                {a.m_mirror, b.m_mirror},     {a.m_baseScale, b.m_baseScale}};
    for (const auto& p : pairs)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p[0][k], p[1][k]);
  }
}

TEST(FourPlaneDescription, CancelGivesTheImportedTransformsBack) {
  PK3DSceneObj in;
  AddRich(in, 1, -1);
  PK3D4PlanScene scene;
  ImportSceneDescription(scene, &in);
  scene.objects[0]->SetTransform({5, 5, 5}, {1, 1, 1}, {9, 9, 9});
  // Imported scale x and position x are both 1, edited ones 5 and 9. Results 0 and 2 expect 1 and
  // 1 with the undo scale left at 0; result 1 expects 5 and 9, with the imported 1 as undo scale.
  struct { int result; double scale, position, undoScale; } cases[] = {{0, 1, 1, 0}, {2, 1, 1, 0}, {1, 5, 9, 1}};
  // One scene serves all three exports, with OK last: a cancelled export must not roll the scene
  // back, or the OK case would read 1 instead of 5.
  for (const auto& c : cases) {
    PK3DSceneObj out;
    ExportSceneDescription(scene, &out, c.result);
    const PK3DObjInfo& e = *out.GetAt(0);
    EXPECT_EQ(e.m_scale[0], c.scale) << c.result;
    EXPECT_EQ(e.m_position[0], c.position) << c.result;
    EXPECT_EQ(e.m_undoScale[0], c.undoScale) << c.result;
  }
  // Nothing in, nothing out.
  PK3DSceneObj empty, back;
  PK3D4PlanScene none;
  ImportSceneDescription(none, &empty);
  ImportSceneDescription(none, nullptr);
  EXPECT_TRUE(none.objects.empty());
  ExportSceneDescription(none, &back, 1);
  EXPECT_EQ(back.GetCount(), 0);
}

TEST(FourPlaneDescription, NamesAreCutWithoutSplittingACharacter) {
  struct { std::string name; size_t kept; } cases[] = {
      {std::string(300, 'a'), 256},
      {std::string(255, 'a') + "\xB0\xA1" + "bb", 255},  // a double-byte character across the limit
      {std::string(254, 'a') + "\xB0\xA1" + "bb", 256},
  };
  for (const auto& c : cases) {
    PK3DSceneObj in;
    PK3DObjInfo* e = in.AddObject();
    // Leaves the last byte of the field untouched; the name ends there only because a new entry
    // starts zeroed.
    std::memcpy(e->m_name, c.name.data(), std::min(c.name.size(), sizeof e->m_name - 1));
    PK3D4PlanScene scene;
    ImportSceneDescription(scene, &in);
    // The scene keeps at most 256 bytes. In the second case the lead byte is at index 255 and its
    // trail byte at 256, so both go and 255 remain; in the third the pair fills 254 and 255 and
    // stays.
    EXPECT_EQ(std::strlen(scene.objects[0]->m_name), c.kept);
    PK3DSceneObj out;
    ExportSceneDescription(scene, &out, 1);
    EXPECT_EQ(std::string(out.GetAt(0)->m_name), c.name.substr(0, c.kept));
  }
}

TEST(FourPlaneDescription, ParentIndicesOutOfRangeOrInALoopComeBackAsRoots) {
  PK3DSceneObj in;
  AddRich(in, 1, 5);  // no object 5
  AddRich(in, 2, 1);  // itself
  AddRich(in, 3, 3);  // 2 -> 3 -> 2: the loop is cut at the first of them
  AddRich(in, 4, 2);
  PK3D4PlanScene scene;
  ImportSceneDescription(scene, &in);
  PK3DSceneObj out;
  ExportSceneDescription(scene, &out, 1);
  // Indices count from 0. Entry 0 names a missing object and entry 1 itself, so both become roots.
  // Entry 2 is cut loose from 3, which leaves entry 3 a valid child of 2.
  const int parents[] = {-1, -1, -1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(scene.IndexOfObject(scene.objects[i]->m_parent), parents[i]) << i;
    // The export must write the repaired index, not the one that was read.
    EXPECT_EQ(out.GetAt(i)->m_parent, parents[i]) << i;
  }
}

}  // namespace
