// The four-plane view module as the program uses it: loaded by name from the program's
// folder, its export called with a parameter block and a scene description, its dialog
// driven on a private Xvfb through the controls' own notifications, and what comes back
// in the block and the returned description checked. A stand-in module of the same name
// without the export is refused cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "PK3D4PlanModule.h"
#include "PK3D4PlanParam.h"
#include "PK3D4PlanScene.h"
#include "PK3DSceneObj.h"
#include "PkLibraryLoading.h"
#include "PkModalDriver.h"
#include "PkXvfb.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "x11/PkX11Display.h"

namespace {

using PKTOOL::PK3D4PlanModule;
using PKTOOL::PK3D4PlanParam;
using PKTOOL::PK3DObjInfo;
using PKTOOL::PK3DSceneObj;

constexpr double kPi = 3.141592653589793;

// A cube of side 2 about its origin, or (flat) eight corners in one point.
void AddCube(PK3DSceneObj& scene, const char* name, double x, bool flat = false) {
  PK3DObjInfo* o = scene.AddObject();
  std::strcpy(o->m_name, name);
  std::strcpy(o->m_displayName, name);
  for (int i = 0; i < 8; ++i) {
    const double s = flat ? 0.0 : 1.0;
    o->m_vertices.push_back({i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s});
  }
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& f : faces) {
    PKTOOL::PK3DFaceInfo face;
    for (int k = 0; k < 3; ++k) face.vertex[k] = f[k];
    o->m_faces.push_back(face);
  }
  for (int k = 0; k < 3; ++k) {
    o->m_scale[k] = o->m_keyScale[k] = o->m_baseScale[k] = o->m_mirror[k] = 1.0;
    o->m_matKey[5 * k] = o->m_matBase[5 * k] = 1.0;
  }
  o->m_matKey[15] = o->m_matBase[15] = 1.0;
  o->m_position[0] = o->m_keyPosition[0] = x;
  o->m_matKey[3] = x;
}

void FillParam(PK3D4PlanParam& p) {
  std::memset(&p, 0, sizeof p);
  p.eye[1] = 12.940952255126037, p.eye[2] = 48.29629131445341;
  p.distance = 50;
  p.distanceCoef = 0.5;
  p.viewAngle = 45;
  p.outlineWidth = 2;
  p.pageWidth = 1000, p.pageHeight = 1400;
  p.shade = 1, p.wireframe = 0, p.showCamera = 1, p.showCameraFrame = 1, p.perspectiveGrid = 1, p.planGrid = 1;
  p.magnification = 150;
  p.splitX = p.splitY = -1;
  p.showCmd = SW_SHOWNORMAL;
  p.sliderOnX = p.sliderOnY = p.sliderOnZ = p.sliderOnSize = 1;
}

std::string ItemText(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A value typed into an edit: the text, then the edit's value-entered notification.
void Type(HWND dialog, int id, const char* text) {
  HWND edit = GetDlgItem(dialog, id);
  SetWindowTextA(edit, text);
  SendMessageA(dialog, WM_COMMAND, (WPARAM)MAKELONG(id, 1), (LPARAM)edit);
}

void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, (WPARAM)MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Selects the n-th object of the tree (0 = the first after the camera item; -1 the
// camera item).
void SelectObject(HWND dialog, int n) {
  HWND tree = GetDlgItem(GetDlgItem(dialog, 9003), 9004);
  HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  for (int i = 0; i <= n && item; ++i) item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item);
  ASSERT_TRUE(item);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
}

int TrackPos(HWND dialog, int id) { return int(SendMessageA(GetDlgItem(dialog, id), TBM_GETPOS, 0, 0)); }

// The four-plane view dialog: the window holding the four panes (child 9003).
bool IsFourPlaneDialog(HWND w) { return w && GetDlgItem(w, 9003) != nullptr; }

class FourPlaneModule : public ::testing::Test {
protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    display = PkX11Display::Open(xvfb.Display().c_str());
    ASSERT_TRUE(display) << "cannot connect to " << xvfb.Display();
    pkSetDisplay(display.get());
    ASSERT_EQ(module.Load(), 0u) << "the module beside the test program";
    std::filesystem::create_directories(PictureFolder());
  }
  void TearDown() override {
    if (param.scene) delete param.scene;  // through its virtual destructor, before the module goes
    param.scene = nullptr;
    module.Free();
    pkSetDisplay(nullptr);
    display.reset();
  }
  static std::string PictureFolder() { return PK_BINARY_DIR "/e2e/FourPlaneModule"; }
  // Steps run inside the dialog's modal loop; the first waits for the dialog.
  int Run(std::function<void(HWND)> steps) {
    PkModalDriver driver;
    bool ran = false;
    driver.Then([&](HWND active) {
      if (!IsFourPlaneDialog(active)) return false;
      steps(active);
      ran = true;
      return true;
    });
    const int result = module.Open(nullptr, &param);
    EXPECT_TRUE(ran);
    return result;
  }
  void Picture(HWND dialog, const char* name) {
    UpdateWindow(dialog);
    EXPECT_TRUE(pkSaveWindowPng(dialog, (PictureFolder() + "/" + name + ".png").c_str()));
  }

  PkXvfb xvfb;
  std::unique_ptr<PkX11Display> display;
  PK3D4PlanModule module;
  PK3D4PlanParam param{};
};

// The camera moved by a typed value, undone and redone, then OK: the target comes back
// moved, the eye as the caller sent it, and a fresh description of the objects.
TEST_F(FourPlaneModule, TypedCameraValuesUndoRedoAndOk) {
  FillParam(param);
  param.editMode = 5;  // out of range: the move button
  param.treeView = 7;  // out of range: no tree
  auto* scene = new PK3DSceneObj;
  AddCube(*scene, "box", 0.0);
  param.scene = scene;
  const int result = Run([&](HWND dlg) {
    Picture(dlg, "01-open");
    // The camera item chosen: the rows act on the camera; moving x moves eye and target.
    SelectObject(dlg, -1);
    Type(dlg, 1044, "10");
    EXPECT_EQ(ItemText(dlg, 1044), "10.000");
    // The distance row: 0 is the coefficient 1.0.
    Type(dlg, 1039, "0");
    EXPECT_EQ(ItemText(dlg, 1039), "0.000");
    Click(dlg, 1049);  // undo the distance
    EXPECT_EQ(ItemText(dlg, 1039), "-30.103");
    EXPECT_EQ(TrackPos(dlg, 1038), 120);
    Click(dlg, 1049);  // undo the move
    EXPECT_EQ(ItemText(dlg, 1044), "0.000");
    Click(dlg, 1050);  // redo the move
    EXPECT_EQ(ItemText(dlg, 1044), "10.000");
    SendMessageA(dlg, WM_COMMAND, (WPARAM)MAKELONG(IDOK, BN_CLICKED), 0);  // Enter: no effect
    EXPECT_TRUE(IsWindow(dlg));
    Picture(dlg, "02-camera-moved");
    Click(dlg, 1047);
  });
  ASSERT_EQ(result, 1);
  EXPECT_NEAR(param.target[0], 10.0, 1e-9);
  EXPECT_EQ(param.eye[0], 0.0) << "the eye is never written back";
  EXPECT_NEAR(param.distanceCoef, 0.5, 1e-12);
  EXPECT_NEAR(param.distance, 50.0, 1e-9);
  EXPECT_EQ(param.showBackground, 1);
  EXPECT_EQ(param.magnification, 150);
  EXPECT_EQ(param.editMode, 0);
  EXPECT_EQ(param.treeView, 0);
  EXPECT_EQ(param.outlineWidth, 2);
  ASSERT_NE(param.scene, nullptr);
  ASSERT_EQ(param.scene->GetCount(), 1);
  EXPECT_EQ(param.scene->GetAt(0)->m_position[0], 0.0) << "the object stayed";
}

// A trackbar dragged there and back is one change: one undo step takes the whole drag
// back, and redo brings its end again.
TEST_F(FourPlaneModule, TrackbarDragIsOneUndoStep) {
  FillParam(param);
  std::string start, end, undone, undoneTwice, redone;
  const int result = Run([&](HWND dlg) {
    SelectObject(dlg, -1);
    HWND bar = GetDlgItem(dlg, 1045);
    start = ItemText(dlg, 1044);
    const int p0 = TrackPos(dlg, 1045);
    for (int step : {50, 20}) {
      SendMessageA(bar, TBM_SETPOS, TRUE, p0 + step);
      SendMessageA(dlg, WM_HSCROLL, (WPARAM)MAKELONG(TB_THUMBTRACK, p0 + step), (LPARAM)bar);
    }
    SendMessageA(dlg, WM_HSCROLL, (WPARAM)MAKELONG(TB_ENDTRACK, 0), (LPARAM)bar);
    end = ItemText(dlg, 1044);
    Click(dlg, 1049);
    undone = ItemText(dlg, 1044);
    Click(dlg, 1049);
    undoneTwice = ItemText(dlg, 1044);
    Click(dlg, 1050);
    redone = ItemText(dlg, 1044);
    Click(dlg, 1046);
  });
  EXPECT_EQ(result, 2);
  EXPECT_NE(end, start);
  EXPECT_EQ(undone, start);
  EXPECT_EQ(undoneTwice, start);
  EXPECT_EQ(redone, end);
}

// Rotation typed for a selected object sets the angle (not a difference); the size row
// scales it ten times for 50 and undo takes only the last step back.
TEST_F(FourPlaneModule, ObjectRowsAndUndoReachTheReturnedDescription) {
  FillParam(param);
  auto* scene = new PK3DSceneObj;
  AddCube(*scene, "a", -3.0);
  AddCube(*scene, "b", 3.0);
  scene->GetAt(1)->m_rotation[1] = 10 * kPi / 180;  // b is turned already
  param.scene = scene;
  const int result = Run([&](HWND dlg) {
    SelectObject(dlg, 1);
    EXPECT_EQ(ItemText(dlg, 1044), "3.000") << "the rows show the selected object";
    Type(dlg, 1066, "30");
    EXPECT_EQ(ItemText(dlg, 1066), "30.000");
    EXPECT_EQ(TrackPos(dlg, 1067), 2100);
    Type(dlg, 1073, "50");
    Type(dlg, 1044, "5");
    Click(dlg, 1049);  // the move goes back, size and rotation stay
    EXPECT_EQ(ItemText(dlg, 1044), "3.000");
    Picture(dlg, "03-object-turned");
    Click(dlg, 1047);
  });
  ASSERT_EQ(result, 1);
  ASSERT_NE(param.scene, nullptr);
  ASSERT_EQ(param.scene->GetCount(), 2);
  const PK3DObjInfo* a = param.scene->GetAt(0);
  const PK3DObjInfo* b = param.scene->GetAt(1);
  EXPECT_EQ(a->m_position[0], -3.0);
  EXPECT_EQ(a->m_scale[0], 1.0);
  EXPECT_NEAR(b->m_position[0], 3.0, 1e-12);
  // The rotate Y row is the view's second rotation element, as it travels.
  EXPECT_NEAR(b->m_rotation[1], 30 * kPi / 180, 1e-12);
  EXPECT_EQ(b->m_rotation[0], 0.0);
  EXPECT_NEAR(b->m_scale[0], 10.0, 1e-9);
  EXPECT_NEAR(b->m_scale[2], 10.0, 1e-9);
  EXPECT_EQ(b->m_undoScale[0], 1.0);
  EXPECT_NEAR(b->m_undoRotation[1], 10 * kPi / 180, 1e-12);
}

// Cancel (after edits, Enter ignored, then Esc) hands back nothing changed: every field
// of the block as it was, and the objects with the transforms from before the dialog.
TEST_F(FourPlaneModule, CancelReturnsNothingChanged) {
  FillParam(param);
  auto* scene = new PK3DSceneObj;
  AddCube(*scene, "box", 2.0);
  param.scene = scene;
  PK3D4PlanParam before = param;
  const int result = Run([&](HWND dlg) {
    Type(dlg, 1044, "25");  // camera
    SelectObject(dlg, 0);
    Type(dlg, 1055, "7");  // object z
    Click(dlg, 1210);      // auto-fit
    SendMessageA(dlg, WM_COMMAND, (WPARAM)MAKELONG(IDCANCEL, BN_CLICKED), 0);
  });
  ASSERT_EQ(result, 2);
  PK3DSceneObj* returned = param.scene;
  param.scene = before.scene = nullptr;
  EXPECT_EQ(std::memcmp(&param, &before, sizeof param), 0) << "Cancel writes no setting back";
  param.scene = returned;
  ASSERT_NE(returned, nullptr);
  ASSERT_EQ(returned->GetCount(), 1);
  const PK3DObjInfo* o = returned->GetAt(0);
  EXPECT_EQ(o->m_position[0], 2.0);
  EXPECT_EQ(o->m_position[2], 0.0);
  EXPECT_EQ(o->m_scale[0], 1.0);
  EXPECT_STREQ(o->m_name, "box");
}

// Auto-fit has nothing to divide by for an empty scene or an object whose vertices lie
// in one point: both stay as they are and leave no undo step. A real object is scaled
// and placed, and undo puts it back.
TEST_F(FourPlaneModule, AutoFitOfEmptyAndFlatScenesChangesNothing) {
  FillParam(param);
  int result = Run([&](HWND dlg) {
    Click(dlg, 1210);
    Click(dlg, 1049);
    Click(dlg, 1047);
  });
  ASSERT_EQ(result, 1);
  ASSERT_NE(param.scene, nullptr);
  EXPECT_EQ(param.scene->GetCount(), 0);
  delete param.scene;

  FillParam(param);
  auto* scene = new PK3DSceneObj;
  AddCube(*scene, "point", 4.0, true);
  AddCube(*scene, "box", -4.0);
  param.scene = scene;
  std::string fitted, undone;
  result = Run([&](HWND dlg) {
    SelectObject(dlg, 0);
    Click(dlg, 1210);  // the flat one: nothing to fit
    EXPECT_EQ(ItemText(dlg, 1044), "4.000");
    EXPECT_EQ(ItemText(dlg, 1073), "0.000");
    SelectObject(dlg, 1);
    Click(dlg, 1210);
    fitted = ItemText(dlg, 1073);
    Picture(dlg, "04-auto-fit");
    Click(dlg, 1049);
    undone = ItemText(dlg, 1073);
    Click(dlg, 1049);  // the flat object left no step: nothing more to undo
    Click(dlg, 1050);  // redo the fit
    Click(dlg, 1047);
  });
  ASSERT_EQ(result, 1);
  EXPECT_NE(fitted, "0.000") << "the box was scaled";
  EXPECT_EQ(undone, "0.000");
  ASSERT_EQ(param.scene->GetCount(), 2);
  const PK3DObjInfo* point = param.scene->GetAt(0);
  const PK3DObjInfo* box = param.scene->GetAt(1);
  EXPECT_EQ(point->m_position[0], 4.0);
  EXPECT_EQ(point->m_scale[0], 1.0);
  EXPECT_TRUE(std::isfinite(box->m_scale[0]));
  EXPECT_NE(box->m_scale[0], 1.0) << "redo fitted the box again";
  EXPECT_EQ(box->m_scale[0], box->m_scale[1]);
  // The fitted box's diagonal (2 root 3 at scale 1) is 1.5 times the world
  // length of a unit step in the perspective view at the depth of the world
  // origin, under the block's camera.
  PKTOOL::PK3D4PlanScene camera;
  camera.focal = 1.0 / std::tan(45.0 * kPi / 360.0);
  const double distance = 50;
  camera.SetEyeTarget({0, 12.940952255126037, 48.29629131445341}, {0, 0, 0}, &distance);
  camera.UpdateViews();
  PKTOOL::PK3D4PlanVector o;
  camera.ProjectWorld(0, {0, 0, 0}, o);
  const PKTOOL::PK3D4PlanVector w = camera.Unproject(0, {o.x + std::sqrt(0.5), o.y + std::sqrt(0.5), o.z});
  const double unitStep = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
  EXPECT_NEAR(box->m_scale[0] * 2 * std::sqrt(3.0), 1.5 * unitStep, 1e-9);
}

// The loader, run in a copy of this program whose folder holds a stand-in module of the
// same name without the export, then the real module open to changes by other users
// (and then no module at all): each is refused with its code, and nothing stays loaded. The copy's log is kept beside the pictures.
TEST(FourPlaneStandIn, ModuleWithoutTheExportIsRefused) {
  if (const char* child = getenv("PK_FOUR_PLANE_STAND_IN")) {
    PK3D4PlanModule module;
    const std::string kind = child;
    const uint32_t expected = kind == "no-export"   ? PK3D4PlanModule::kNoExport
                              : kind == "untrusted" ? PK3D4PlanModule::kUntrusted
                                                    : PK3D4PlanModule::kNoModule;
    EXPECT_EQ(module.Load(), expected);
    // (A module loaded after all would open its view, which no one closes here.)
    ASSERT_FALSE(module.IsLoaded());
    PK3D4PlanParam p{};
    EXPECT_NE(module.Open(nullptr, &p), 1);
    EXPECT_EQ(pktest::LoadedLibrary("pkw3DRX4"), "") << "the refused module was freed";
    return;
  }
  namespace fs = std::filesystem;
  char self[4096] = "";
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  const fs::path folder = fs::temp_directory_path() / ("four-plane-stand-in-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(self, folder / "test_copy");
  // The program's libraries beside the copy (it finds them in its own folder), all but
  // the module itself.
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(self).parent_path())) {
    const std::string name = e.path().filename().string();
    if (name.find(".so") != std::string::npos && name != "pkw3DRX4.so") fs::create_symlink(e.path(), folder / name);
  }
  auto run = [&](const char* kind) {
    const std::string command = "PK_FOUR_PLANE_STAND_IN=" + std::string(kind) + " " + (folder / "test_copy").string() +
                                " --gtest_filter=FourPlaneStandIn.* >" + (folder / "log").string() + " 2>&1";
    return std::system(command.c_str());
  };
  fs::copy_file(PK_BINARY_DIR "/test_modules/stand-ins/pkw3DRX4/pkw3DRX4.so", folder / "pkw3DRX4.so");
  EXPECT_EQ(run("no-export"), 0) << "stand-in without the export";
  // The real module, but one that others could change, or in a folder they could
  // write: not loaded.
  fs::remove(folder / "pkw3DRX4.so");
  fs::copy_file(PK_BINARY_DIR "/bin/pkw3DRX4.so", folder / "pkw3DRX4.so");
  fs::permissions(folder / "pkw3DRX4.so", fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(run("untrusted"), 0) << "a module others can write";
  fs::permissions(folder / "pkw3DRX4.so", fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
  fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(run("untrusted"), 0) << "a module in a folder others can write";
  fs::permissions(folder, fs::perms::others_write, fs::perm_options::remove);
  fs::remove(folder / "pkw3DRX4.so");
  EXPECT_EQ(run("no-module"), 0) << "no module at all";
  fs::remove_all(folder);
}

}  // namespace
