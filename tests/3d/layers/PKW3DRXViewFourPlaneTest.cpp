// The page's side of the hand-off to the four-plane view: the scene described for the
// view, and what comes back applied (OK) or not (Cancel, failure, a description that
// does not match the scene).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "PKAppHost.h"
#include "PK3DRXUndo.h"
#include "PK3DSceneObj.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXRenderDlg.h"
#include "PKW3DRXView.h"
#include "PkModalDriver.h"
#include "win32/commctrl.h"
#include "win32/user.h"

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

// ---------------------------------------------------------------------------
// The object page's four-plane button: the view opens over the page (the module beside
// the test program) and what it gives back reaches the scene and the render page.

int QuietAlert(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

struct FourPlaneButton : ::testing::Test {
  enum { kButton = 1590, kPageUndo = 1588, kSplitView = 9003, kTree = 9004, kCameraMoveX = 1044,
         kOutlineTrack = 1043, kOk = 1047, kCancel = 1046 };
  void SetUp() override {
    previous = KxAlert::SetAlertSink(&QuietAlert);
    WNDCLASSEXA wc{sizeof wc};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Pk3DFourPlaneHost";
    RegisterClassExA(&wc);
    host = CreateWindowExA(0, "Pk3DFourPlaneHost", "3D", WS_POPUP | WS_VISIBLE, 0, 0, 300, 840, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_TRUE(view.Create(host, 0));
    page = view.GetObjectPage()->GetHandle();
    ASSERT_TRUE(page);
  }
  void TearDown() override {
    KxAlert::SetAlertSink(previous);
    if (host) DestroyWindow(host);
  }
  bool ButtonEnabled() { return IsWindowEnabled(GetDlgItem(page, kButton)) != 0; }
  // Clicks the button; the steps run inside the view's dialog once it is up.
  bool RunView(std::function<void(HWND)> steps) {
    PkModalDriver driver;
    bool ran = false;
    driver.Then([&](HWND active) {
      if (!active || !GetDlgItem(active, kSplitView)) return false;
      steps(active);
      ran = true;
      return true;
    });
    SendMessageA(page, WM_COMMAND, (WPARAM)MAKELONG(kButton, BN_CLICKED), (LPARAM)GetDlgItem(page, kButton));
    return ran;
  }
  static void Command(HWND dlg, int id, int code) {
    SendMessageA(dlg, WM_COMMAND, (WPARAM)MAKELONG(id, code), (LPARAM)GetDlgItem(dlg, id));
  }
  // The camera chosen in the view's tree, its x moved to a typed value, the outline
  // width set, and the dialog ended by the button.
  static void MoveCamera(HWND dlg, const char* x, int outline, int end) {
    HWND tree = GetDlgItem(GetDlgItem(dlg, kSplitView), kTree);
    HTREEITEM camera = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)camera);
    SetDlgItemTextA(dlg, kCameraMoveX, x);
    Command(dlg, kCameraMoveX, 1);
    SendMessageA(GetDlgItem(dlg, kOutlineTrack), TBM_SETPOS, TRUE, outline);
    Command(dlg, end, BN_CLICKED);
  }
  std::string WidthEditText() {
    char text[16] = "";
    GetWindowTextA(view.GetRenderPage()->m_widthEdit.GetHandle(), text, sizeof text);
    return text;
  }

  KxAlertSink previous = nullptr;
  HWND host = nullptr;
  PKW3DRXView view;
  HWND page = nullptr;
};

TEST_F(FourPlaneButton, OpensOnlyOverObjectsOkComesBackAsOneStepCancelChangesNothing) {
  EXPECT_FALSE(ButtonEnabled()) << "an empty scene has nothing to show in four planes";
  AddObject(view, "box", {0, 0, 0}, {0, 0, 0});
  view.GetObjectPage()->UpdateToolButtons();
  ASSERT_TRUE(ButtonEnabled());
  JM3DScene& scene = view.GetScene();
  const JM3DVector lookAt = view.CameraLookAt();
  const int width = view.GetRenderPage()->m_outlineWidth;
  ASSERT_NE(width, 5);

  // Cancel: neither the camera nor the render page's width nor the undo store move.
  ASSERT_TRUE(RunView([](HWND dlg) { MoveCamera(dlg, "30", 5, kCancel); })) << "no four-plane view opened";
  EXPECT_NEAR(view.CameraLookAt().x, lookAt.x, 1e-9);
  EXPECT_EQ(view.GetRenderPage()->m_outlineWidth, width);
  EXPECT_FALSE(view.GetUndo()->CanUndo());

  // OK: the look-at point moved, the outline width shows on the render page. The view
  // opened in a window of its own size although the program's record holds no window yet
  // (its split centre, -1 -1, is not a rectangle).
  int32_t record[PKAppHost::k3DViewSettingCount];
  pkGetAppHost()->Get3DViewSettings(record);
  ASSERT_EQ(record[14], -1);
  ASSERT_EQ(record[16], record[18]) << "no window rectangle kept yet";
  RECT window{};
  ASSERT_TRUE(RunView([&](HWND dlg) {
    GetWindowRect(dlg, &window);
    MoveCamera(dlg, "10", 5, kOk);
  }));
  EXPECT_GT(window.right - window.left, 400);
  EXPECT_GT(window.bottom - window.top, 300);
  // After OK the record keeps each value under its own name: split centre, then window.
  pkGetAppHost()->Get3DViewSettings(record);
  EXPECT_EQ(record[16], window.left);
  EXPECT_EQ(record[17], window.top);
  EXPECT_EQ(record[18], window.right);
  EXPECT_EQ(record[19], window.bottom);
  EXPECT_GT(record[14], 0) << "the split centre";
  EXPECT_GT(record[15], 0);
  // The engine sets the view up from its turn and view point: the moved look-at is theirs.
  scene.UpdateCamera();
  EXPECT_NEAR(scene.m_viewRefB.x, lookAt.x + 10.0, 1e-9);
  EXPECT_NEAR(scene.m_viewRefB.y, lookAt.y, 1e-9);
  EXPECT_NEAR(scene.m_viewRefB.z, lookAt.z, 1e-9);
  EXPECT_EQ(view.GetRenderPage()->m_outlineWidth, 5);
  EXPECT_EQ(WidthEditText(), "5");
  EXPECT_EQ(view.GetSettings().outlineWidth, 5);
  ASSERT_TRUE(view.GetUndo()->CanUndo());

  // One click of the page's Undo takes the whole view back.
  SendMessageA(page, WM_COMMAND, (WPARAM)MAKELONG(kPageUndo, BN_CLICKED), (LPARAM)GetDlgItem(page, kPageUndo));
  scene.UpdateCamera();
  EXPECT_NEAR(scene.m_viewRefB.x, lookAt.x, 1e-9);
  EXPECT_FALSE(view.GetUndo()->CanUndo()) << "the view's changes are one step";
}

}  // namespace
