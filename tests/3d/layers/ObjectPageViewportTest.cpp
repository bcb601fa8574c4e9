// The object and scene pages' save buttons and what a loaded scene file shows
// on the pages; the viewport's display options, manipulator and drags; the
// object page's value sliders, key-frame list and tree pictures. The property
// page is made on a test window over a cube read from an OBJ file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "JM3DSettingsFiles.h"
#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PK3DModelImport.h"
#include "PK3DRXPreview.h"
#include "PK3DRXUndo.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXRenderDlg.h"
#include "PKW3DRXSceneDlg.h"
#include "PKW3DRXView.h"
#include "Pk3DPageShot.h"
#include "Pk3DTestHost.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/commctrl.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

int QuietAlert(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// Counts of the layer image's pixels: drawn at all, and coloured (red, green
// and blue not all equal: the manipulator; the scene itself is grey).
struct PixelCounts {
  int drawn = 0;
  int coloured = 0;
};

PixelCounts Count(KxVOffscreen* image) {
  PixelCounts counts;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      if (!image->GetBlockExist(x, y)) continue;
      image->MoveCursor(x, y);
      const uint8_t* p = image->GetCurrentAddress();
      if (!p || p[3] == 0) continue;
      ++counts.drawn;
      if (p[0] != p[1] || p[1] != p[2]) ++counts.coloured;
    }
  return counts;
}

struct ObjectPageTest : ::testing::Test {
  void SetUp() override {
    previous = KxAlert::SetAlertSink(&QuietAlert);
    pktest::EnsurePool();
    ASSERT_TRUE(view.Create(host.hwnd, 0));
    object = view.GetObjectPage();
    scene = view.GetScenePage();
    render = view.GetRenderPage();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(render, nullptr);
    // A 20-unit cube at the origin, seen by the reset camera.
    cube = dir.File("cube.obj");
    std::ofstream(cube) << "v -10 -10 -10\nv 10 -10 -10\nv -10 10 -10\nv 10 10 -10\n"
                           "v -10 -10 10\nv 10 -10 10\nv -10 10 10\nv 10 10 10\ng cube\n"
                           "f 1 3 2\nf 2 3 4\nf 5 6 7\nf 6 8 7\nf 1 2 5\nf 2 6 5\n"
                           "f 3 7 4\nf 4 7 8\nf 1 5 3\nf 3 5 7\nf 2 4 6\nf 4 8 6\n";
    ASSERT_NE(view.ImportModelFile(cube.c_str()), 0);
    ASSERT_EQ(view.GetScene().ObjectCount(), 1);
    view.ResetView();
  }
  void TearDown() override {
    view.SetRenderTargets(nullptr, nullptr, nullptr);
    KxAlert::SetAlertSink(previous);
  }
  // The viewport draws into an image of its own.
  KxVOffscreen* MakeImage() {
    image.reset(KxVOffscreen::CreateOffscreen(32));
    image->Create(kxGetVirtualMemory(), 240, 200, 150.0);
    view.SetRenderTargets(kxGetVirtualMemory(), image.get(), nullptr);
    return image.get();
  }
  void Click(HWND page, int id) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }
  bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
  // The save dialog that a save button opens, answered with the path.
  void SaveThrough(HWND page, const std::string& path) {
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!a || !GetDlgItem(a, 0x480)) return false;
          SetDlgItemTextA(a, 0x480, path.c_str());
          return true;
        })
        .Press(IDOK);
    Click(page, PKW3DRXChildDlg2::kSaveButton);
  }
  void Shot(int tab, const std::string& name) { Save3DPageShot(view, host.hwnd, tab, name); }

  KxAlertSink previous = nullptr;
  pktest::ScratchFolder dir{"objectpage3d"};
  std::string cube;
  Pk3DTestHost host{300, 840};  // holds the property page
  std::unique_ptr<KxVOffscreen> image;
  PKW3DRXView view;
  PKW3DRXObjectDlg* object = nullptr;
  PKW3DRXSceneDlg* scene = nullptr;
  PKW3DRXRenderDlg* render = nullptr;
};

// The scene page's button saves the scene with the render page as it stands
// (its light angles were set without a change notice); the object page's
// button saves the selected object, which the free loader and the file
// preview read back.
TEST_F(ObjectPageTest, SaveButtonsWriteTheSceneAndTheSelectedObject) {
  const double angles[3] = {12, -34, 0};
  render->m_lightWnd.SetLightAngles(angles);
  const std::string scenePath = dir.File("scene.qsd");
  SaveThrough(scene->GetHandle(), scenePath);
  PKW3DRXView reread;
  ASSERT_TRUE(reread.ReadSceneSettingsFile(scenePath.c_str()));
  EXPECT_NEAR(reread.m_settings.lightAngles[0], 12, 1e-6);
  EXPECT_NEAR(reread.m_settings.lightAngles[1], -34, 1e-6);
  EXPECT_EQ(reread.GetScene().ObjectCount(), 1);

  JM3DObject* cubeObject = view.GetScene().Object(0);
  cubeObject->SetTransform(cubeObject->m_scale, cubeObject->m_rotation, JM3DVector{5, 0, 0});
  view.GetViewport().SelectObject(0, 1);
  const std::string objectPath = dir.File("cube.qso");
  SaveThrough(object->GetHandle(), objectPath);
  JM3DScene loaded;
  ASSERT_TRUE(LoadObjectSettingsIntoScene(objectPath.c_str(), loaded, 0));
  ASSERT_EQ(loaded.ObjectCount(), 1);
  EXPECT_DOUBLE_EQ(loaded.Object(0)->m_position.x, 5.0);
  std::unique_ptr<KxVOffscreen> preview(PK3DRXPreview::Render(objectPath.c_str()));
  EXPECT_NE(preview, nullptr);
  EXPECT_FALSE(LoadObjectSettingsIntoScene(dir.File("none.qso").c_str(), loaded, 0));
}

// A scene settings file loaded into the page shows its values on the render
// page (outline width, light) and its grid on the scene page.
TEST_F(ObjectPageTest, LoadedSceneFileShowsOnTheRenderAndScenePages) {
  tagRENDERSETTINGS written;
  written.outlineWidth = 7;
  written.showGrid = 0;
  written.lightAngles[0] = 45;
  written.outputMode = 0;
  written.useDepthCurve = 1;
  const std::string path = dir.File("loaded.qsd");
  ASSERT_EQ(SaveSceneSettingsFile(path.c_str(), view.GetScene(), written), kJM3DSettingsSaved);
  if (!scene->IsGridShown()) Click(scene->GetHandle(), PKW3DRXSceneDlg::kShowGrid);
  ASSERT_EQ(scene->IsGridShown(), 1);
  ASSERT_TRUE(view.LoadSceneSettings(path.c_str()));
  EXPECT_EQ(scene->IsGridShown(), 0);
  BOOL ok = FALSE;
  EXPECT_EQ(GetDlgItemInt(render->GetHandle(), PKW3DRXRenderDlg::kWidthEdit, &ok, TRUE), 7u);
  EXPECT_EQ(IsDlgButtonChecked(render->GetHandle(), PKW3DRXRenderDlg::kUseDepth), BST_CHECKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(render->GetHandle(), PKW3DRXRenderDlg::kDepthButton)))
      << "the depth curve's button follows its box";
  double shown[3];
  render->m_lightWnd.GetLightAngles(shown);
  EXPECT_NEAR(shown[0], 45, 1e-6);
  EXPECT_EQ(view.GetScene().ObjectCount(), 1);
}

// The viewport asks the scene page how to draw: shaded, wire frames, boxes;
// the grid; and the "while editing" choice during a drag.
TEST_F(ObjectPageTest, ViewportDrawsAsTheScenePageSays) {
  KxVOffscreen* target = MakeImage();
  HWND page = scene->GetHandle();
  Click(page, PKW3DRXSceneDlg::kShowGrid);  // no grid: only the cube is drawn
  if (scene->IsGridShown()) Click(page, PKW3DRXSceneDlg::kShowGrid);
  ASSERT_TRUE(view.RedrawViewport(1));
  const int shaded = Count(target).drawn;
  Click(page, PKW3DRXSceneDlg::kWireframe);
  EXPECT_EQ(view.GetViewport().GetDisplayKind(), CMTImport3DPreview::kDisplayWireframe);
  const int wire = Count(target).drawn;
  Click(page, PKW3DRXSceneDlg::kSimpleDisplay);
  EXPECT_EQ(view.GetViewport().GetDisplayKind(), CMTImport3DPreview::kDisplaySimple);
  const int boxes = Count(target).drawn;
  EXPECT_GT(shaded, 2 * wire);
  EXPECT_GT(wire, boxes);  // the face diagonals
  EXPECT_GT(boxes, 0);
  Click(page, PKW3DRXSceneDlg::kSimpleDisplay);  // simple display took the wire frames off
  EXPECT_EQ(view.GetViewport().GetDisplayKind(), CMTImport3DPreview::kDisplayShaded);
  Click(page, PKW3DRXSceneDlg::kShowGrid);
  EXPECT_GT(Count(target).drawn, shaded);

  // During a drag the "while editing" boxes choose (simple display by default).
  CMTImport3DPreview& viewport = view.GetViewport();
  viewport.OnButtonDown(2, 2, 0);
  EXPECT_EQ(viewport.GetDisplayKind(), CMTImport3DPreview::kDisplaySimple);
  Click(page, PKW3DRXSceneDlg::kWireframeWhileEditing);
  EXPECT_EQ(viewport.GetDisplayKind(), CMTImport3DPreview::kDisplayWireframe);
  viewport.OnButtonUp(2, 2);
  EXPECT_EQ(viewport.GetDisplayKind(), CMTImport3DPreview::kDisplayShaded);
}

// The manipulator is drawn over the selected object, not for the camera; a
// drag on it turns the object, and the drag is one undo step.
TEST_F(ObjectPageTest, ManipulatorTurnsTheSelectedObjectAsOneStep) {
  KxVOffscreen* target = MakeImage();
  CMTImport3DPreview& viewport = view.GetViewport();
  viewport.SelectObject(-1, 1);
  EXPECT_EQ(Count(target).coloured, 0);
  viewport.SelectObject(0, 1);
  int left = 0, top = 0;
  ASSERT_TRUE(viewport.GetManipulatorOrigin(left, top));
  EXPECT_GT(Count(target).coloured, 200);
  const int steps = view.GetUndo()->StepCount();
  const JM3DVector before = view.GetScene().Object(0)->m_rotation;
  // Inside the central square but on no part: the free turn.
  int x = left + 40, y = top + 40;
  while (viewport.GetManipulator().PartAt(x - left, y - top) != PK3DManipulateCtrl::kFree && x < left + 160) ++x;
  ASSERT_EQ(viewport.GetManipulator().PartAt(x - left, y - top), PK3DManipulateCtrl::kFree);
  viewport.OnButtonDown(x, y, 0);
  ASSERT_TRUE(viewport.IsManipulating());
  viewport.OnDrag(x + 10, y);
  viewport.OnDrag(x + 20, y + 5);
  viewport.OnButtonUp(x + 20, y + 5);
  EXPECT_FALSE(viewport.IsManipulating());
  const JM3DVector after = view.GetScene().Object(0)->m_rotation;
  EXPECT_NEAR(after.x - before.x, 0.03 * 20 * 180 / 3.141592653589793, 1e-6);  // about Y by 0.03 dx
  EXPECT_NEAR(after.y - before.y, 0.03 * 5 * 180 / 3.141592653589793, 1e-6);   // about X by 0.03 dy
  EXPECT_EQ(view.GetUndo()->StepCount(), steps + 1);
  ASSERT_EQ(view.UndoOneStep(), 1);
  EXPECT_NEAR(view.GetScene().Object(0)->m_rotation.x, before.x, 1e-9);
  EXPECT_NEAR(view.GetScene().Object(0)->m_rotation.y, before.y, 1e-9);
}

// The four check boxes switch their sliders; the camera has no size row; a
// slider drag moves the object and is one undo step.
TEST_F(ObjectPageTest, ValueSlidersFollowTheirCheckBoxes) {
  HWND page = object->GetHandle();
  const int32_t on[4] = {1, 1, 1, 1};
  object->SetSliderChecks(on);
  view.GetViewport().SelectObject(0, 1);
  const int sliders[4] = {PKW3DRXObjectDlg::kMoveXSlider, PKW3DRXObjectDlg::kMoveYSlider,
                          PKW3DRXObjectDlg::kMoveZSlider, PKW3DRXObjectDlg::kSizeSlider};
  const int checks[4] = {PKW3DRXObjectDlg::kMoveXCheck, PKW3DRXObjectDlg::kMoveYCheck,
                         PKW3DRXObjectDlg::kMoveZCheck, PKW3DRXObjectDlg::kSizeCheck};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Enabled(page, sliders[i])) << i;
    Click(page, checks[i]);
    EXPECT_FALSE(Enabled(page, sliders[i])) << i;
  }
  int32_t states[4];
  object->GetSliderChecks(states);
  EXPECT_EQ(states[0] + states[1] + states[2] + states[3], 0);
  const int32_t some[4] = {1, 0, 1, 1};
  object->SetSliderChecks(some);
  object->GetSliderChecks(states);
  EXPECT_TRUE(std::equal(states, states + 4, some));
  EXPECT_TRUE(Enabled(page, PKW3DRXObjectDlg::kSizeSlider));
  view.GetViewport().SelectObject(-1, 1);
  EXPECT_FALSE(Enabled(page, PKW3DRXObjectDlg::kSizeCheck));
  EXPECT_FALSE(Enabled(page, PKW3DRXObjectDlg::kSizeSlider));
  EXPECT_TRUE(Enabled(page, PKW3DRXObjectDlg::kMoveXSlider));

  // A plain click on the object's tree item (the marks cleared, then the caret
  // moved by the tree) makes the object current.
  object->SelectTreeItems();
  HTREEITEM camera = object->GetCameraItem();
  for (HTREEITEM item : {camera, object->m_tree.GetNextItem(camera, TVGN_NEXT)}) {
    object->m_tree.ClearMarks();
    object->m_tree.SelectItem(item);
    EXPECT_EQ(view.GetViewport().GetSelectedObject(), item == camera ? -1 : 0);
  }
  EXPECT_EQ(view.GetViewport().GetSelectedObject(), 0);
  HWND slider = GetDlgItem(page, PKW3DRXObjectDlg::kMoveXSlider);
  const int steps = view.GetUndo()->StepCount();
  for (int position : {3, 8}) {
    SendMessageA(slider, TBM_SETPOS, TRUE, position);
    SendMessageA(page, WM_HSCROLL, MAKELONG(TB_THUMBTRACK, position), (LPARAM)slider);
  }
  SendMessageA(page, WM_HSCROLL, TB_ENDTRACK, (LPARAM)slider);
  EXPECT_DOUBLE_EQ(view.GetScene().Object(0)->m_position.x, 8.0);
  EXPECT_EQ(view.GetUndo()->StepCount(), steps + 1);
  ASSERT_EQ(view.UndoOneStep(), 1);
  EXPECT_DOUBLE_EQ(view.GetScene().Object(0)->m_position.x, 0.0);
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 0);

  // The move sliders reach twice as far as the scene.
  EXPECT_EQ(object->GetMoveRange(), PKW3DRXObjectDlg::kMinimumMoveRange);
  JM3DObject* far = view.GetScene().Object(0);
  far->SetTransform(far->m_scale, far->m_rotation, JM3DVector{400, 0, 0});
  far->UpdateWorldMatrices();
  view.GetScene().UpdateWorldVertices();
  object->UpdateRanges(1);
  EXPECT_EQ(object->GetMoveRange(), 820);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 820);

  SendMessageA(GetDlgItem(page, PKW3DRXObjectDlg::kSizeSlider), TBM_SETPOS, TRUE, 250);
  SendMessageA(page, WM_HSCROLL, TB_THUMBTRACK, (LPARAM)GetDlgItem(page, PKW3DRXObjectDlg::kSizeSlider));
  EXPECT_DOUBLE_EQ(view.GetScene().Object(0)->m_scale.y, 2.5);
}

// The key-frame list shows the current object's keys with the current one
// selected; a click on a row moves the frame slider there. The tree shows
// its pictures: a hidden object the second one.
TEST_F(ObjectPageTest, KeyFrameListAndTreePictures) {
  JM3DObject* cubeObject = view.GetScene().Object(0);
  ASSERT_EQ(cubeObject->AddKeyFrame(10), 1);
  ASSERT_EQ(cubeObject->AddKeyFrame(40), 1);
  cubeObject->m_currentFrame = 40;
  view.GetViewport().SelectObject(0, 1);
  PKWKeyFrameList& list = object->m_keyList;
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetFrame(0), 10);
  EXPECT_EQ(list.GetSelection(), 1);
  EXPECT_EQ(object->GetFramePosition(), 40);
  SendMessageA(list.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, PKWKeyFrameList::kRowHeight / 2));
  EXPECT_EQ(list.GetSelection(), 0);
  EXPECT_EQ(object->GetFramePosition(), 10);
  EXPECT_EQ(SendMessageA(list.GetHandle(), PKWKeyFrameList::kSelectKey, 7, 0), -1);
  SendMessageA(list.GetHandle(), PKWKeyFrameList::kEmpty, 0, 0);
  EXPECT_EQ(list.GetCount(), 0);
  view.GetViewport().SelectObject(0, 1);

  HIMAGELIST images = (HIMAGELIST)SendMessageA(object->m_tree.GetHandle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0);
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), 2);
  cubeObject->m_hidden = 1;
  object->FillTree(-1);
  TVITEMA item{};
  item.mask = TVIF_IMAGE;
  item.hItem = static_cast<HTREEITEM>(cubeObject->m_treeItem);
  ASSERT_TRUE(SendMessageA(object->m_tree.GetHandle(), TVM_GETITEMA, 0, (LPARAM)&item));
  EXPECT_EQ(item.iImage, 1);
  cubeObject->m_hidden = 0;
  object->FillTree(-1);
  object->SelectTreeItems();
  Shot(0, "object-page");
}

}  // namespace
