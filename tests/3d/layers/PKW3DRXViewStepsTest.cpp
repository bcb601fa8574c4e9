// Undo and redo steps applied to the page's scene, hierarchy linking, the
// layer's 3D data, and model import by file kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JM3DStream.h"
#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "KxVOffscreenAutoLock.h"
#include "PK3DLWSImporter.h"
#include "PK3DModelImport.h"
#include "PK3DRXPreview.h"
#include "PK3DRXUndo.h"
#include "PKGroupLayer.h"
#include "PKW3DRXView.h"
#include "PkImagePool.h"
#include "PkHostileModels.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

// The scene hands out indices in the order of these calls, so the first object added is target 0
// of a step, the second is target 1, and so on. Rotation and position start at zero, which lets a
// test read a step's effect straight from the components.
JM3DObject* AddObject(PKW3DRXView& view, JM3DVector scale = {1, 1, 1}) {
  JM3DObject* object = view.GetScene().CreateObject();
  object->SetTransform(scale, JM3DVector{}, JM3DVector{});
  object->UpdateWorldMatrices();
  return object;
}

// The buttons: Undo hands the negated value over, Redo the value.
void UndoStep(PKW3DRXView& view) { ASSERT_EQ(view.UndoOneStep(), 1); }
// A failed ASSERT leaves this helper but not the calling test, so the checks after the call still
// run.
void RedoStep(PKW3DRXView& view) { ASSERT_EQ(view.RedoOneStep(), 1); }

// The arguments of a step are target, kind, axis and value. For a single object kind 0 moves, 1
// turns and 2 sizes, and target -1 stands for the camera.
TEST(PKW3DRXViewStepsTest, ObjectMoveTurnAndSizeStepsUndoAndRedo) {
  PKW3DRXView view;
  JM3DObject* object = AddObject(view);
  PK3DRXUndo& undo = *view.GetUndo();
  // AddStep records the move and leaves the object alone, so the line after it has to put the
  // object at 10. The undo then gives 10 - 10 = 0; without that line it would end at -10.
  undo.AddStep(0, 0, 'X', 10.0);  // a move already made
  object->SetTransform(object->m_scale, object->m_rotation, JM3DVector{10, 0, 0});
  UndoStep(view);
  EXPECT_DOUBLE_EQ(object->m_position.x, 0.0);
  RedoStep(view);
  EXPECT_DOUBLE_EQ(object->m_position.x, 10.0);

  // Turns about X change the second component, about Y the first.
  view.ApplyTransformStep(0, 1, 'X', 7.0, 0);
  view.ApplyTransformStep(0, 1, 'Y', 3.0, 0);
  view.ApplyTransformStep(0, 1, 'Z', -2.0, 0);
  EXPECT_DOUBLE_EQ(object->m_rotation.x, 3.0);
  EXPECT_DOUBLE_EQ(object->m_rotation.y, 7.0);
  EXPECT_DOUBLE_EQ(object->m_rotation.z, -2.0);

  // A size step makes the scale uniform from its first component.
  object->SetTransform(JM3DVector{1, 3, 1}, object->m_rotation, object->m_position);
  // The new size is 1 + 0.5 = 1.5 on all three axes. The 3 in the second component is overwritten,
  // so a size step loses a non-uniform scale.
  view.ApplyTransformStep(0, 2, 'X', 0.5, 0);
  EXPECT_EQ(object->m_scale, (JM3DVector{1.5, 1.5, 1.5}));
  // Kinds without an operation and bad indices change nothing.
  const JM3DVector before = object->m_position;
  // Kinds 5 and 14 have no operation, and a target below -1 is neither an object nor the camera.
  // Target -1 is valid, but the camera has no size, so kind 2 is refused for it too. The return
  // value 0 tells the caller that nothing was done.
  EXPECT_EQ(view.ApplyTransformStep(0, 5, 'X', 1.0, 0), 0);
  EXPECT_EQ(view.ApplyTransformStep(0, 14, 'X', 1.0, 0), 0);
  EXPECT_EQ(view.ApplyTransformStep(-2, 0, 'X', 1.0, 0), 0);
  EXPECT_EQ(view.ApplyTransformStep(-1, 2, 'X', 1.0, 0), 0);
  EXPECT_EQ(object->m_position, before);
}

// A free turn changes two angles at once, so its amounts lie in a separate pair list and the
// step's own value stays 0. The first number of the pair belongs to the y angle and the second to
// the x angle.
TEST(PKW3DRXViewStepsTest, CameraFreeTurnUndoUsesTheNegatedPair) {
  PKW3DRXView view;
  JM3DScene& scene = view.GetScene();
  scene.SetCameraRotation(JM3DVector{10, 20, 0});
  PK3DRXUndo& undo = *view.GetUndo();
  // The undo subtracts both numbers: y goes from 20 to 20 - 5 = 15 and x from 10 to 10 - (-3) =
  // 13. The redo needs the same pair again to get back to 20 and 10, so an undo must not lose it.
  undo.AddPair(5, -3);
  undo.AddStep(-1, 1, ']', 0.0);
  UndoStep(view);
  EXPECT_DOUBLE_EQ(scene.m_cameraAngles.y, 15.0);  // second angle - 5
  EXPECT_DOUBLE_EQ(scene.m_cameraAngles.x, 13.0);  // first angle + 3
  RedoStep(view);
  EXPECT_DOUBLE_EQ(scene.m_cameraAngles.y, 20.0);
  EXPECT_DOUBLE_EQ(scene.m_cameraAngles.x, 10.0);
  // A free turn whose pair is missing changes nothing.
  undo.Reset();
  // Reset has emptied the pair list as well. The step itself still counts as undone, since
  // UndoStep expects 1, but the angles stay where the redo left them.
  undo.AddStep(-1, 1, ']', 0.0);
  UndoStep(view);
  EXPECT_DOUBLE_EQ(scene.m_cameraAngles.y, 20.0);
}

// Kinds 11 and 12 are the turn and the size of a group. The objects they act on come from the
// object list kept in the undo data, not from the step's target.
TEST(PKW3DRXViewStepsTest, GroupStepsApplyToEveryListedObject) {
  PKW3DRXView view;
  JM3DObject* a = AddObject(view, {2, 2, 2});
  JM3DObject* b = AddObject(view, {1, 3, 1});
  JM3DObject* c = AddObject(view);
  PK3DRXUndo& undo = *view.GetUndo();
  // A size step of 0.5 makes both listed objects uniform.
  undo.AddObjectList({0, 1});
  // The value is used as handed over, even with the undo flag set: 2 + 0.5 = 2.5 for the first
  // object and 1 + 0.5 = 1.5 for the second. Negating is the work of UndoOneStep, which this call
  // bypasses. The call also uses up the list, so repeating it finds none and returns 0.
  EXPECT_EQ(view.ApplyTransformStep(0, 12, 'X', 0.5, 1), 1);
  EXPECT_EQ(a->m_scale, (JM3DVector{2.5, 2.5, 2.5}));
  EXPECT_EQ(b->m_scale, (JM3DVector{1.5, 1.5, 1.5}));
  EXPECT_EQ(c->m_scale, (JM3DVector{1, 1, 1}));
  EXPECT_EQ(view.ApplyTransformStep(0, 12, 'X', 0.5, 1), 0) << "no list left: nothing";
  EXPECT_EQ(a->m_scale, (JM3DVector{2.5, 2.5, 2.5}));

  // A free turn of three objects takes one pair for the whole step.
  undo.Reset();
  undo.AddObjectList({0, 1, 2});
  // This older pair must stay untouched. The undo takes the latest one, (4, 2), and gives all
  // three objects y = 0 - 4 and x = 0 - 2. If each object took a pair of its own, the second would
  // end at -9.
  undo.AddPair(9, 9);
  undo.AddPair(4, 2);
  undo.AddStep(0, 11, ']', 0.0);
  UndoStep(view);
  for (JM3DObject* o : {a, b, c}) {
    EXPECT_DOUBLE_EQ(o->m_rotation.y, -4.0);
    EXPECT_DOUBLE_EQ(o->m_rotation.x, -2.0);
  }
  RedoStep(view);
  for (JM3DObject* o : {a, b, c}) {
    EXPECT_DOUBLE_EQ(o->m_rotation.y, 0.0);
    EXPECT_DOUBLE_EQ(o->m_rotation.x, 0.0);
  }
}

// A step on a child must rebuild its world matrix through the parent's, not just its own
// transform.
TEST(PKW3DRXViewStepsTest, AChildMovedByAStepFollowsItsParent) {
  PKW3DRXView view;
  JM3DObject* parent = AddObject(view);
  JM3DObject* child = AddObject(view);
  // This index is what BuildHierarchy turns into the parent pointer, so it has to be set before
  // that call.
  child->m_parentIndex = 0;
  ASSERT_TRUE(view.BuildHierarchy(0));
  parent->SetTransform(parent->m_scale, parent->m_rotation, JM3DVector{100, 0, 0});
  parent->UpdateWorldMatrices();
  view.ApplyTransformStep(1, 0, 'Y', 5.0, 0);
  // The child's origin mapped to the world gives the parent's 100 on X plus the child's own 5 on
  // Y. Without the parent's matrix it would come out at (0, 5, 0).
  const JM3DVector origin = child->m_world.TransformPoint(JM3DVector{});
  EXPECT_DOUBLE_EQ(origin.x, 100.0);
  EXPECT_DOUBLE_EQ(origin.y, 5.0);
}

// Kind 7 adds a key frame and kind 8 removes one. The step's value carries the frame number, and
// the key's contents are not part of the step.
TEST(PKW3DRXViewStepsTest, KeyFrameStepsAddWithTheCurrentTransform) {
  PKW3DRXView view;
  JM3DObject* object = AddObject(view);
  object->SetTransform(object->m_scale, object->m_rotation, JM3DVector{1, 2, 3});
  ASSERT_EQ(object->AddKeyFrame(10), 1);
  // The transform now differs from the one held in the key, so the key that comes back shows where
  // its values were taken from: 7, 7, 7 from the object, or 1, 2, 3 from the removed key.
  object->SetTransform(object->m_scale, object->m_rotation, JM3DVector{7, 7, 7});
  // A removal of frame 10 (kind 8), redone and then undone: the undo adds the
  // key back from the object's current transform, not the removed key's.
  EXPECT_EQ(view.ApplyTransformStep(0, 8, '^', 10.0, 0), 1);  // redo of a removal
  EXPECT_TRUE(object->m_keys.empty());
  // An undo passes the frame number negated like any other value, so -10 with the undo flag set
  // means frame 10.
  EXPECT_EQ(view.ApplyTransformStep(0, 8, '^', -10.0, 1), 1);  // its undo
  ASSERT_EQ(object->m_keys.size(), 1u);
  EXPECT_EQ(object->m_keys[0].frame, 10);
  EXPECT_EQ(object->m_keys[0].position, (JM3DVector{7, 7, 7}));
  EXPECT_EQ(view.ApplyTransformStep(0, 7, 'X', 20.0, 0), 0) << "key steps take only '^'";
  // The sixth key is refused.
  for (int f : {20, 30, 40, 50}) EXPECT_EQ(view.ApplyTransformStep(0, 7, '^', f, 0), 1);
  // Frame 10 is back and four more were added, which makes the five keys an object may hold. Frame
  // 60 is refused and the five stay.
  EXPECT_EQ(view.ApplyTransformStep(0, 7, '^', 60.0, 0), 0);
  EXPECT_EQ(object->m_keys.size(), 5u);
}

// The projection factor and the near distance both depend on the distance coefficient. Nothing
// else here recomputes them, so the step must do it itself; otherwise the camera would go on
// drawing with the old distance.
TEST(PKW3DRXViewStepsTest, CameraDistanceStepRecomputesTheProjection) {
  PKW3DRXView view;
  JM3DScene& scene = view.GetScene();
  scene.m_viewAngle = 45.0;
  scene.m_distanceCoefficient = 0.5;
  view.ApplyTransformStep(-1, 0, '[', 0.25, 0);
  // The step adds to the coefficient, 0.5 + 0.25 = 0.75, and at a view angle of 45 degrees the two
  // derived values below follow from that.
  EXPECT_DOUBLE_EQ(scene.m_distanceCoefficient, 0.75);
  EXPECT_NEAR(scene.m_projectionFactor, 75.0, 1e-9);
  EXPECT_NEAR(scene.m_nearDistance, 0.75, 1e-9);
}

// A record list is one step: AddRecordList needs no AddStep beside it, and a single undo takes
// back the records of the camera and of the object together.
TEST(PKW3DRXViewStepsTest, StepListsMoveTheCameraAndObjectsBothWays) {
  PKW3DRXView view;
  JM3DObject* object = AddObject(view);
  JM3DScene& scene = view.GetScene();
  scene.SetCameraRotation(JM3DVector{0, 0, 0});
  std::vector<PK3DRXStepRecord> records(2);
  records[0].target = -1;
  records[0].values[3] = 10;  // turn about X: the camera's second angle
  records[1].target = 0;
  // In a record, values 0, 3 and 6 used here are the move along X, the turn about X and the size.
  // A value left at 0 changes nothing.
  records[1].values[0] = 4;
  records[1].values[6] = 1;
  view.GetUndo()->AddRecordList(records);
  UndoStep(view);
  EXPECT_DOUBLE_EQ(scene.m_cameraAngles.y, -10.0);
  EXPECT_DOUBLE_EQ(object->m_position.x, -4.0);
  // The undo takes the recorded 1 from a scale of 1 and leaves 0 on all axes. The redo adds 1 to
  // the stored component, so the object returns even from zero size.
  EXPECT_EQ(object->m_scale, (JM3DVector{0, 0, 0}));
  RedoStep(view);
  EXPECT_DOUBLE_EQ(scene.m_cameraAngles.y, 0.0);
  EXPECT_DOUBLE_EQ(object->m_position.x, 0.0);
  EXPECT_EQ(object->m_scale, (JM3DVector{1, 1, 1}));
}

TEST(PKW3DRXViewStepsTest, HierarchyLinksParentsAndRefusesBadIndices) {
  PKW3DRXView view;
  // The indices become -1, 0 and 1, a chain of three in which -1 marks the root.
  for (int i = 0; i < 3; ++i) AddObject(view)->m_parentIndex = i - 1;
  JM3DScene& scene = view.GetScene();
  // The root is moved before linking, so the grandchild can reach x = 10 only if BuildHierarchy
  // passes the matrices down both levels.
  scene.Object(0)->SetTransform({1, 1, 1}, {}, {10, 0, 0});
  ASSERT_TRUE(view.BuildHierarchy(0));
  EXPECT_EQ(scene.Object(0)->m_parent, nullptr);
  EXPECT_EQ(scene.Object(1)->m_parent, scene.Object(0));
  EXPECT_EQ(scene.Object(2)->m_parent, scene.Object(1));
  EXPECT_DOUBLE_EQ(scene.Object(2)->m_world.TransformPoint({}).x, 10.0) << "world matrices from the root";
  EXPECT_EQ(scene.Object(1)->m_base, scene.Object(1)->m_transform) << "initial transform stored";

  // Index 7 lies beyond the three objects, and index 2 makes the last object its own parent.
  for (int bad : {7, 2}) {
    PKW3DRXView other;
    for (int i = 0; i < 3; ++i) AddObject(other)->m_parentIndex = i == 2 ? bad : -1;
    if (bad == 2) other.GetScene().Object(2)->m_parentIndex = 2;  // itself
    EXPECT_FALSE(other.BuildHierarchy(0)) << bad;
  }
  // Both indices are in range and neither names its own object, so a check of single indices would
  // accept them. The loop shows up only by following the parents.
  PKW3DRXView cycle;
  AddObject(cycle)->m_parentIndex = 1;
  AddObject(cycle)->m_parentIndex = 0;
  EXPECT_FALSE(cycle.BuildHierarchy(0));
}

// The layer's data: written into the working layer's record and read into a
// new page; another magic is an empty scene; a damaged stream fails.
TEST(PKW3DRXViewStepsTest, LayerDataRoundTripsThroughTheGroup) {
  // Declared before the view, the group is destroyed after it, so the view's working layer stays
  // valid for the view's whole life.
  PKGroupLayer group;
  PKW3DRXView view;
  view.SetWorkingLayer(&group);
  JM3DObject* object = AddObject(view);
  object->SetName("box");
  object->AddVertex({0, 0, 0});
  object->AddVertex({1, 0, 0});
  object->AddVertex({0, 1, 0});
  JM3DFace face;
  face.vertex[0] = 0;
  face.vertex[1] = 1;
  face.vertex[2] = 2;
  object->AddFace(face);
  // One value lies in the settings and the next one in the scene, so reading both back shows that
  // the two parts are stored.
  view.GetSettings().outlineWidth = 7;
  view.GetScene().m_viewAngle = 30;

  // The record already holds three bytes. Saving must replace them, which the size check after it
  // and the successful reading confirm.
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  group.Get3DInfo().SetData(3, old.data());
  ASSERT_TRUE(view.SaveLayerData());
  ASSERT_GT(group.Get3DInfo().GetDataSize(), 8u);

  PKW3DRXView reread;
  ASSERT_TRUE(reread.LoadLayerData(group.Get3DInfo().GetData(), group.Get3DInfo().GetDataSize()));
  EXPECT_EQ(reread.m_hadLayerData, 1);
  ASSERT_EQ(reread.GetScene().ObjectCount(), 1);
  EXPECT_STREQ(reread.GetScene().Object(0)->m_name, "box");
  EXPECT_EQ(reread.GetScene().Object(0)->m_faces.size(), 1u);
  EXPECT_EQ(reread.GetSettings().outlineWidth, 7);
  EXPECT_DOUBLE_EQ(reread.GetScene().m_viewAngle, 30.0);

  PKW3DRXView other;
  // The length is passed as 8 because the bytes contain zeros, at which a string function would
  // stop. Data with another magic counts as readable and empty, so the result is true with no
  // objects.
  const char notOurs[] = "ABCD\x01\x03\x00\x00";
  EXPECT_TRUE(other.LoadLayerData(notOurs, 8));
  EXPECT_EQ(other.GetScene().ObjectCount(), 0);

  // Stored parents that loop make the data unreadable.
  {
    PKGroupLayer looped;
    PKW3DRXView writer;
    writer.SetWorkingLayer(&looped);
    JM3DObject* a = AddObject(writer);
    JM3DObject* b = AddObject(writer);
    a->m_parent = b;
    b->m_parent = a;
    // Writing does not look for loops among the parents, so it succeeds here. The refusal is up to
    // the reader, which cannot rely on what was stored.
    ASSERT_TRUE(writer.SaveLayerData());
    // With the loop cut, any walk along the parents in the writer ends again.
    a->m_parent = b->m_parent = nullptr;
    PKW3DRXView reader;
    EXPECT_FALSE(reader.LoadLayerData(looped.Get3DInfo().GetData(), looped.Get3DInfo().GetDataSize()));
  }

  // A stored view angle of 0 or 180 is refused.
  for (double angle : {0.0, 180.0}) {
    PKGroupLayer flat;
    PKW3DRXView writer;
    writer.SetWorkingLayer(&flat);
    // The angle is set directly in the field, and saving accepts it. The limits are kept on
    // reading, where both ends are excluded, while 30 passed above.
    writer.GetScene().m_viewAngle = angle;
    ASSERT_TRUE(writer.SaveLayerData());
    PKW3DRXView reader;
    EXPECT_FALSE(reader.LoadLayerData(flat.Get3DInfo().GetData(), flat.Get3DInfo().GetDataSize())) << angle;
  }

  // Without a working layer nothing is written and nothing is lost.
  PKW3DRXView loose;
  EXPECT_FALSE(loose.SaveLayerData());
}

// ---- Model import ----

int g_alerts = 0;
// The alert sink is a plain function pointer and can carry no object, which is why the counter is
// a global. Returning IDOK answers the message at once, so no test waits for a user.
int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_alerts;
  return IDOK;
}

// Swaps the alert sink for the length of one test and puts the earlier one back, so other tests in
// the process keep theirs. The counter starts at zero each time, because it outlives the fixture.
class ModelImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    g_alerts = 0;
    m_old = KxAlert::SetAlertSink(&CountAlert);
  }
  void TearDown() override { KxAlert::SetAlertSink(m_old); }
  // Two triangles in group "a", one in group "b".
  std::string WriteObj(const char* name) {
    const std::string path = m_dir.File(name);
    // The unnamed stream is destroyed at the end of this statement, which closes the file. The
    // path is therefore returned with the text completely written.
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                           "g a\nf 1 2 3\nf 2 4 3\ng b\nf 1 2 4\n";
    return path;
  }
  KxAlertSink m_old = nullptr;
  pktest::ScratchFolder m_dir{"import3d"};
};

TEST_F(ModelImportTest, KindsByExtensionWithoutRegardToCase) {
  const struct {
    const char* path;
    int kind;
  } cases[] = {{"a.dxf", 1}, {"A.DXF", 1}, {"m.Lwo", 2}, {"x/y.obj", 3}, {"b.WBK", 5}, {"c.lws", 0}, {"c.bak", 0},
               {"x", 0}, {"dir.obj/file", 0}, {"", 0}};
  // The extension is sought in the last part of the path, so the dot of the folder in
  // "dir.obj/file" does not count and the kind is 0, as for an unknown extension.
  for (const auto& c : cases) EXPECT_EQ(ModelFileKind(c.path), c.kind) << c.path;
}

TEST_F(ModelImportTest, ResultCodesBecomeTheirMessages) {
  const struct {
    int kind, result, message;
  } cases[] = {
      {1, 0, 0},           {1, 2, 7742},          {1, 32, 7741},         {1, 0x10000, 7740},   {1, 0x20000, 7741},
      {1, 0x40000, 7743},  {2, 2, 7742},          {2, 32, 7739},         {2, 64, 7739},        {2, 0x10000, 7740},
      {2, 0x20000, 7738},  {2, 0x40000, 7741},    {3, 2, 7742},          {3, 0x10000, 7741},   {3, 0x40000, 7741},
      {5, 2, 7742},        {5, 0x10000, 7740},    {5, 0x40000, 7746},    {5, 32, 7741},        {1, 12345, 7741},
      // A reading process that stopped: the message with the file's name.
      {1, 0x80000, 7749 | 1 << 25}, {2, 0x80000, 7749 | 1 << 25}, {3, 0x80000, 7749 | 1 << 25},
  };
  // The same result can mean different messages for different kinds: 0x10000 gives 7740 for kind 1
  // but 7741 for kind 3. Result 0 gives 0, no message, and the unlisted 12345 falls back to 7741.
  // In the expected values the shift binds before the or, and 7749 is below 1 << 25, so both parts
  // stay separable.
  for (const auto& c : cases) EXPECT_EQ(ImportResultMessage(c.kind, c.result), c.message) << c.kind << " " << c.result;
}

TEST_F(ModelImportTest, ImportByKindAndTheMissingFileAlert) {
  JM3DScene scene;
  EXPECT_TRUE(ImportModelFileByExtension(WriteObj("model.OBJ").c_str(), scene, 0));
  EXPECT_GT(scene.ObjectCount(), 0);
  EXPECT_EQ(g_alerts, 0);
  const int count = scene.ObjectCount();
  EXPECT_FALSE(ImportModelFileByExtension(m_dir.File("gone.obj").c_str(), scene, 0));
  EXPECT_EQ(g_alerts, 1) << "the reader's code 2 is shown";
  // The contents are the same valid model as before; the name alone decides, and the file is
  // refused before any reader could raise an alert.
  EXPECT_FALSE(ImportModelFileByExtension(WriteObj("model.bak").c_str(), scene, 0));
  EXPECT_FALSE(ImportModelFileByExtension("x", scene, 0));
  EXPECT_EQ(g_alerts, 1) << "no message for an unknown kind";
  EXPECT_EQ(scene.ObjectCount(), count);
}

// A downloaded LightWave object that stops the import library is refused with
// a message (its text, which names the file, is the program's: the roads read
// it); the scene keeps what it had, and this process goes on.
TEST_F(ModelImportTest, AModelThatStopsTheReaderIsRefusedWithAMessage) {
  JM3DScene scene;
  // A model is loaded first, so the count compared at the end is not zero and a scene emptied by
  // the failure would be noticed.
  ASSERT_TRUE(ImportModelFileByExtension(WriteObj("model.obj").c_str(), scene, 0));
  const int count = scene.ObjectCount();
  const std::string bad = m_dir.File("downloaded.lwo");
  // Binary mode keeps the bytes unchanged on platforms that translate line ends.
  std::ofstream(bad, std::ios::binary) << pktest::LightWaveObjectThatAbortsTheImporter();
  EXPECT_FALSE(ImportModelFileByExtension(bad.c_str(), scene, 1));
  EXPECT_EQ(g_alerts, 1);
  EXPECT_EQ(scene.ObjectCount(), count);
}

TEST_F(ModelImportTest, OpeningAModelStoresEveryObjectsInitialTransform) {
  PKW3DRXView view;
  JM3DObject* earlier = AddObject(view);
  earlier->SetTransform({2, 2, 2}, {0, 30, 0}, {5, 0, 0});
  std::strncpy(view.m_importPath, WriteObj("first.obj").c_str(), sizeof view.m_importPath - 1);
  // The file name comes from m_importPath, so that has to be filled before this call.
  view.OpenFileByKind();
  ASSERT_GT(view.GetScene().ObjectCount(), 1);
  // The object was there before the import, yet its current scale and position have become its
  // initial ones. Opening a model stores them for the whole scene, not just for the new objects.
  EXPECT_EQ(earlier->m_initialScale, (JM3DVector{2, 2, 2}));
  EXPECT_EQ(earlier->m_initialPosition, (JM3DVector{5, 0, 0}));
  EXPECT_EQ(earlier->m_base, earlier->m_transform);
}

TEST(PKW3DRXViewStepsTest, OutputGeometryKeepsTheBoundSizeForZero) {
  pktest::EnsurePool();
  PKW3DRXView view;
  std::unique_ptr<KxVOffscreen> image(KxVOffscreen::CreateOffscreen(32));
  image->Create(kxGetVirtualMemory(), 120, 80, 150);
  // The bound image supplies the size of 120 x 80 that the zero and negative sizes below fall back
  // to, so it must be bound first.
  ASSERT_EQ(view.SetRenderTargets(kxGetVirtualMemory(), image.get(), nullptr), 1);
  const char name[] = "three\0next";
  const double resolution = 300;
  // The result points just behind the name's terminating zero: five letters and the zero make name
  // + 6, where the next string of a packed list starts.
  EXPECT_EQ(view.SetOutputGeometry(0, -5, &resolution, name), name + 6);
  EXPECT_EQ(view.m_outputWidth, 120);
  EXPECT_EQ(view.m_outputHeight, 80);
  EXPECT_STREQ(view.m_outputName, "three");
  view.SetOutputGeometry(640, 480, &resolution, "x");
  EXPECT_EQ(view.m_outputWidth, 640);
  int w = 0, h = 0;
  view.m_outputScale = 50;
  // The scale is a percentage of the bound image, not of the 640 x 480 just set: 120 * 50 / 100 =
  // 60 and 80 * 50 / 100 = 40.
  view.GetOutputSize(w, h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 40);
}

}  // namespace

namespace {

// The lock lasts until the return, so both the cursor move and the read happen inside it. The mask
// drops the top byte, which makes white paper 0xFFFFFF whatever that byte holds.
uint32_t PixelAt(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get32BitColor() & 0xFFFFFFu;
}

// A cube seen from the front, as a material icon shows it: shaded faces that
// stand out from the white paper and fill the picture.
TEST_F(ModelImportTest, PreviewDrawsTheModelShadedAndFillingThePicture) {
  const std::string cube = m_dir.File("cube.obj");
  std::ofstream(cube) << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                         "f 5 6 7 8\nf 2 1 4 3\nf 1 5 8 4\nf 6 2 3 7\nf 8 7 3 4\nf 1 2 6 5\n";
  // The wide size checks the centring: the square has a side of 40 and starts at left = (80 - 40)
  // / 2 = 20, top = 0. For 58 x 58 the square is the whole picture.
  const struct {
    int width, height;
  } sizes[] = {{58, 58}, {80, 40}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    std::unique_ptr<KxVOffscreen> picture(PK3DRXPreview::Render(cube.c_str(), size.width, size.height));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), size.width);
    EXPECT_EQ(picture->GetHeight(), size.height);
    EXPECT_EQ(PixelAt(picture.get(), 0, 0), 0xFFFFFFu) << "the corner stays paper";
    const int side = std::min(size.width, size.height);
    const int left = (size.width - side) / 2, top = (size.height - side) / 2;
    // Inside the centred square: how much is covered, and how dark the cover is.
    int covered = 0;
    double sum = 0;
    for (int y = top; y < top + side; ++y)
      for (int x = left; x < left + side; ++x) {
        const uint32_t p = PixelAt(picture.get(), x, y);
        if (p == 0xFFFFFFu) continue;
        ++covered;
        sum += p & 0xFF;
      }
    // More than a third of the square must be covered, that is over 533 of 1600 pixels for side 40
    // and over 1121 of 3364 for side 58.
    EXPECT_GT(covered, side * side / 3) << "the cube fills its square";
    // The mean below divides by this count, so the test has to stop here when nothing was drawn.
    ASSERT_GT(covered, 0);
    EXPECT_LT(sum / covered, 0xD8) << "the faces stand out from the paper";
    EXPECT_NE(PixelAt(picture.get(), left + side / 2, top + side / 2), 0xFFFFFFu) << "the cube covers the centre";
    // Outside the square the image is paper.
    if (left > 0) { EXPECT_EQ(PixelAt(picture.get(), left - 1, size.height / 2), 0xFFFFFFu); }
  }
  // A missing file, an unknown extension and a zero width all give null, and the caller has to
  // check for it. The alert count at the end covers these failures as well.
  EXPECT_EQ(PK3DRXPreview::Render(m_dir.File("gone.obj").c_str()), nullptr);
  EXPECT_EQ(PK3DRXPreview::Render(WriteObj("preview.txt").c_str()), nullptr);
  EXPECT_EQ(PK3DRXPreview::Render(cube.c_str(), 0, 58), nullptr);
  EXPECT_EQ(g_alerts, 0) << "the preview shows no alerts";
}

}  // namespace

namespace {

// A scene import's items, all channels with `keys` keys; item 0 heads pi/2 and
// stands at z 5 in its last key.
PK3DLWSImporter TwoItems(int keys) {
  // Channels 0 to 5 are zero and 6 to 8, the scale, are one. Just the last key differs, so a test
  // can tell which key was applied. At least one key is needed, because back() on an empty channel
  // is undefined.
  PK3DLWSImporter import;
  import.m_items.resize(2);
  for (PK3DLWSItem& item : import.m_items)
    for (int c = 0; c < 9; ++c) item.channels[c].assign(static_cast<size_t>(keys), c >= 6 ? 1.0 : 0.0);
  import.m_items[0].channels[3].back() = 1.5707963267948966;
  import.m_items[0].channels[2].back() = 5.0;
  return import;
}

TEST(PKW3DRXViewStepsTest, MotionKeysPlaceEveryImportedObject) {
  PKW3DRXView view;
  AddObject(view);  // an object from before the import
  JM3DObject* a = AddObject(view);
  JM3DObject* b = AddObject(view);
  // Index 1 is the first imported object, since the earlier one holds index 0.
  b->m_parentIndex = 1;
  ASSERT_TRUE(view.BuildHierarchy(0));

  PK3DLWSImporter four = TwoItems(4);
  // The second argument is the index of the first imported object, so item 0 goes to object 1 and
  // item 1 to object 2. The third is the key, counted from 0: 3 is the last of four.
  EXPECT_EQ(view.ApplyMotionKeys(four, 1, 3, 0), 1);
  // The heading is converted from radians to degrees with its sign turned, pi/2 to -90, and z is
  // mirrored as well, 5 to -5.
  EXPECT_NEAR(a->m_rotation.x, -90.0, 1e-9);
  EXPECT_DOUBLE_EQ(a->m_position.z, -5.0);
  EXPECT_EQ(a->m_base, a->m_transform);
  EXPECT_EQ(a->m_local, a->m_base) << "the root takes its base matrix";
  EXPECT_EQ(b->m_initialScale, (JM3DVector{1, 1, 1}));

  PK3DLWSImporter three = TwoItems(3);
  a->SetTransform({2, 2, 2}, {}, {});
  // Three keys have the indices 0 to 2. The key is checked before anything is written, so the
  // scale of 2 set above survives, and -1 is refused at the other end.
  EXPECT_EQ(view.ApplyMotionKeys(three, 1, 3, 0), 0) << "key 3 of channels with 3 keys";
  EXPECT_EQ(a->m_scale, (JM3DVector{2, 2, 2})) << "a failing key leaves the object";
  EXPECT_EQ(view.ApplyMotionKeys(three, 1, -1, 0), 0);
}

}  // namespace
