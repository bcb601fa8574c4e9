// The 3D file dialog: each selected model is imported into the page's scene
// after the objects it had, drawn in the preview pane, replaced by the next
// selection, and on OK left with its imported transform.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CSelectFileDialog.h"
#include "KxAlert.h"
#include "Pk3DTestHost.h"
#include "Pk3DTestImportView.h"
#include "PkGalleryShot.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/resources.h"
#include "win32/user.h"

// Gives access to the program's own resources through pk_resources_pkApp(), which SetUp needs for
// the message strings.
PK_DECLARE_RESOURCES(pkApp);

using namespace PKTOOL;

namespace {

std::vector<std::string> g_alerts;
// Takes the place of the alert box: it keeps the text and answers OK at once, so no message box
// waits for a click during a test.
int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  g_alerts.push_back(text ? text : "");
  return IDOK;
}

// Reads from the instance handle that SetUp installs, so it has to be called before TearDown. An
// id without a string gives an empty text.
std::string ProgramText(unsigned id) {
  char text[512] = "";
  LoadStringA(kxwGetInstanceHandle(), id, text, sizeof text);
  return text;
}

// A cube of side 2 around (cx, cy, cz), faces wound counter-clockwise seen from outside.
std::string CubeObj(double cx = 0, double cy = 0, double cz = 0) {
  std::string s;
  // Corners 0 to 3 go round the square at z = -1 and 4 to 7 round the one at z = +1, each starting
  // at (-1, -1): corner 6 is (1, 1, 1).
  for (int k = 0; k < 8; ++k) {
    const double x = (k == 1 || k == 2 || k == 5 || k == 6) ? 1 : -1;
    const double y = (k == 2 || k == 3 || k == 6 || k == 7) ? 1 : -1;
    const double z = k >= 4 ? 1 : -1;
    s += "v " + std::to_string(cx + x) + " " + std::to_string(cy + y) + " " + std::to_string(cz + z) + "\n";
  }
  // OBJ counts vertices from 1, so corner k is written as k + 1: "f 5 6 7 8" is corners 4 to 7,
  // the face at z = +1.
  return s + "f 5 6 7 8\nf 2 1 4 3\nf 1 5 8 4\nf 6 2 3 7\nf 8 7 3 4\nf 1 2 6 5\n";
}

// Writes one key per value, the value first and then its time; the times are 0, 1, 2 and so on.
std::string Envelope(int channel, const std::vector<double>& values) {
  std::string s = "Channel " + std::to_string(channel) + "\n{ Envelope\n  " + std::to_string(values.size()) + "\n";
  double t = 0;
  for (double v : values) s += "  Key " + std::to_string(v) + " " + std::to_string(t++) + " 0 0 0 0 0 0 0\n";
  return s + "  Behaviors 1 1\n}\n";
}

// A scene of one cube whose x position has `poses` keys.
std::string SceneWithPoses(int poses) {
  // Every channel has a key per pose (a pose needs all nine); x moves by 1 per pose.
  std::string s = "LWSC\n5\nLoadObjectLayer 1 10000000 cube.obj\nObjectMotion\nNumChannels 9\n";
  for (int c = 0; c < 9; ++c) {
    std::vector<double> keys;
    // Channels 6 to 8 are the scale in this format and must hold 1, since a scale of 0 would
    // flatten the cube to a point. The rotations and the other positions stay 0.
    for (int i = 0; i < poses; ++i) keys.push_back(c == 0 ? i : (c >= 6 ? 1.0 : 0.0));
    s += Envelope(c, keys);
  }
  return s;
}

// The name box and the list together identify the open dialog. The driver steps return false for a
// window without them, before touching any control.
bool IsOpenDialog(HWND h) { return h && GetDlgItem(h, edt1) && GetDlgItem(h, lst1); }
bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0; }

// Counts the pixels that differ from the white background, judged by the low byte only: a colour
// whose low byte is 0xFF is not counted.
int DrawnPixels(const CPreviewWnd& p) {
  int n = 0;
  for (int y = 0; y < CPreviewWnd::kSide; ++y)
    for (int x = 0; x < CPreviewWnd::kSide; ++x)
      if ((p.PicturePixel(x, y) & 0xFF) != 0xFF) ++n;
  return n;
}

struct SelectFileDialogTest : ::testing::Test {
  void SetUp() override {
    // The alert sink and the instance handle are global to the process, so the old ones are kept
    // here and put back in TearDown.
    previousSink = KxAlert::SetAlertSink(&RecordAlert);
    previousTexts = kxwSetInstanceHandle(pkResourceModule(pk_resources_pkApp()));
    // The list outlives a single test, so alerts from an earlier one must go.
    g_alerts.clear();
    Write("cube.obj", CubeObj());
    Write("notes.txt", "not a model\n");
    Write("scene.qsd", "settings\n");
    // The face names vertices 9 and 12 while the file has only one, which makes the reader fail.
    Write("broken.obj", "v 0 0 0\nf 1 9 12\n");
    mkdir(dir.File("folder").c_str(), 0700);
    // The page had one object of its own before the dialog opened.
    view.scene.CreateObject();
  }
  void TearDown() override {
    kxwSetInstanceHandle(previousTexts);
    KxAlert::SetAlertSink(previousSink);
  }
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before a dialog reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir.File(name)) << text; }
  // Selects a path the way the list does: its name in the name box, then the notification.
  void Select(CSelectFileDialog& d, HWND common, const std::string& name) {
    // An empty name clears the box; joined to the folder it would name the folder instead.
    SetDlgItemTextA(common, edt1, name.empty() ? "" : dir.File(name).c_str());
    d.OnSelChange();
  }
  void Shot(HWND common, const std::string& name) {
    // Saves a picture for people to look at; no test checks it. The result of mkdir is ignored
    // because the folder may be there from an earlier test.
    PkGalleryShot shot;
    shot.Add(common);
    mkdir(PK_BINARY_DIR "/ui3d", 0700);
    shot.Save(std::string(PK_BINARY_DIR "/ui3d/") + name + ".png");
  }

  pktest::ScratchFolder dir{"selectfile"};
  Pk3DTestImportView view;
  KxAlertSink previousSink = nullptr;
  HMODULE previousTexts = nullptr;
};

TEST_F(SelectFileDialogTest, OpeningNarrowsTheListAndPlacesThePane) {
  CSelectFileDialog dialog(dir.Path().c_str(), nullptr);
  dialog.SetView(&view);
  EXPECT_EQ(dialog.ofn.Flags & 0x8100C, 0x8100Cu);
  RECT listBefore{}, list{}, host{}, pane{}, track{};
  int listBeforeWidth = 0;
  // The list's width before: the open dialog's own layout, read from a plain dialog.
  {
    KxWFileDialogImpl plain(1, 0, 0, dir.Path().c_str(), 1, nullptr);
    PkModalDriver probe;
    probe
        .Then([&](HWND a) {
          if (!IsOpenDialog(a)) return false;
          GetWindowRect(GetDlgItem(a, lst1), &listBefore);
          return true;
        })
        .Press(IDCANCEL);
    plain.DoModal();
    // Measured in a plain dialog, because the dialog under test has already narrowed its list by
    // the time a step can look at it.
    listBeforeWidth = listBefore.right - listBefore.left;
  }
  // Each flag starts with the opposite of the value expected below, so the test also fails if the
  // step never runs. The measuring is done inside the step because the windows are gone once
  // DoModal returns.
  bool okAtStart = true, trackEnabled = true;
  int rangeMax = -1, flagWhileOpen = -1, oldCount = -1;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        okAtStart = OkEnabled(a);
        GetWindowRect(GetDlgItem(a, lst1), &list);
        GetWindowRect(dialog.m_host.GetHandle(), &host);
        GetWindowRect(dialog.m_host.m_preview.GetHandle(), &pane);
        GetWindowRect(dialog.m_host.m_poseTrack.GetHandle(), &track);
        trackEnabled = IsWindowEnabled(dialog.m_host.m_poseTrack.GetHandle());
        rangeMax = dialog.m_host.m_poseTrack.GetRangeMax();
        flagWhileOpen = view.dialogOpen;
        oldCount = view.oldObjectCount;
        return true;
      })
      .Press(IDCANCEL);
  // 2 is IDCANCEL; a dialog closed with OK returns 1, IDOK.
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_FALSE(okAtStart);
  EXPECT_EQ(list.right - list.left, listBeforeWidth / 2);
  // The pane takes the half the list gave up, less a gap of 7. With a list 200 wide before, the
  // list keeps 100 and the pane gets 200 - 100 - 7 = 93.
  EXPECT_EQ(host.left, list.right + 7);
  EXPECT_EQ(host.right, list.left + listBeforeWidth);
  EXPECT_EQ(host.top, list.top);
  EXPECT_EQ(host.bottom, list.bottom);
  EXPECT_EQ(track.bottom - track.top, 30);
  EXPECT_EQ(pane.bottom, track.top);
  EXPECT_FALSE(trackEnabled);
  EXPECT_EQ(rangeMax, 0);
  EXPECT_EQ(flagWhileOpen, 1);
  // The one object made in SetUp. Objects from index 1 on therefore belong to the dialog.
  EXPECT_EQ(oldCount, 1);
  EXPECT_EQ(view.dialogOpen, 0);  // the pane's end cleared the viewport's flag
}

TEST_F(SelectFileDialogTest, SelectionsReplaceEachOtherAndCancelLeavesTheRestToTheCaller) {
  CSelectFileDialog dialog(dir.Path().c_str(), nullptr);
  dialog.SetView(&view);
  // What one selection left behind, copied while the dialog is open. In drawn, -1 means there is
  // no picture at all, while 0 would be a picture that is entirely white.
  struct Seen {
    int objects = -1;
    bool ok = false;
    int drawn = -1;
    std::string nameBox;
    size_t imports = 0;
  };
  Seen cube, again, folder, notes, settings, broken;
  COLORREF paneCentre = 0, paneCorner = 0;
  int settingsChosen = -1;
  auto seen = [&](HWND a) {
    Seen s;
    s.objects = view.scene.ObjectCount();
    s.ok = OkEnabled(a);
    s.drawn = dialog.m_host.m_preview.HasPicture() ? DrawnPixels(dialog.m_host.m_preview) : -1;
    char text[MAX_PATH] = "";
    GetDlgItemTextA(a, edt1, text, sizeof text);
    s.nameBox = text;
    s.imports = view.imports.size();
    return s;
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        Select(dialog, a, "cube.obj");
        cube = seen(a);
        HWND pane = dialog.m_host.m_preview.GetHandle();
        RECT r;
        GetClientRect(pane, &r);
        // Paints what is still pending, so that the pixels read next show the new picture.
        UpdateWindow(a);
        // Samples the middle of a square that starts 10 pixels down and is 40 smaller than the
        // pane's shorter side: in a pane of 200 by 220 the point is (100, 90).
        paneCentre = Pk3DTestHost::Pixel(pane, r.right / 2, 10 + (std::min(r.right, r.bottom) - 40) / 2);
        paneCorner = Pk3DTestHost::Pixel(pane, 2, r.bottom - 2);
        Shot(a, "select-file-cube");
        Select(dialog, a, "cube.obj");
        again = seen(a);
        // Comes straight after a good model, so OK is on at this point and the test can see that a
        // folder leaves it on.
        Select(dialog, a, "folder");
        folder = seen(a);
        // Brings back a model with OK on and a name in the box, so that the next step shows
        // notes.txt turning the one off and clearing the other.
        Select(dialog, a, "cube.obj");
        Select(dialog, a, "notes.txt");
        notes = seen(a);
        Select(dialog, a, "scene.qsd");
        settings = seen(a);
        // Read at once, because the next selection resets it.
        settingsChosen = dialog.m_settingsFileChosen;
        Select(dialog, a, "broken.obj");
        broken = seen(a);
        return true;
      })
      .Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), 2);

  EXPECT_EQ(cube.objects, 2);
  EXPECT_TRUE(cube.ok);
  EXPECT_GT(cube.drawn, 2000);  // a cube, not a blank picture
  EXPECT_NE(paneCentre, RGB(255, 255, 255));
  EXPECT_NE(paneCentre, RGB(0xD2, 0xD2, 0xD2));
  EXPECT_EQ(paneCorner, RGB(255, 255, 255));
  // The same file again is not imported again.
  EXPECT_EQ(again.imports, cube.imports);
  EXPECT_EQ(again.objects, 2);
  // A folder clears the preview and the new objects but leaves OK as it was.
  EXPECT_EQ(folder.objects, 1);
  EXPECT_TRUE(folder.ok);
  EXPECT_EQ(folder.drawn, -1);
  // A file the filter might let through but no reader knows: no preview, OK off, name cleared.
  EXPECT_EQ(notes.objects, 1);
  EXPECT_FALSE(notes.ok);
  EXPECT_EQ(notes.nameBox, "");
  // A scene settings file: OK without importing or drawing anything.
  EXPECT_TRUE(settings.ok);
  EXPECT_EQ(settingsChosen, 1);
  EXPECT_EQ(settings.objects, 1);
  EXPECT_EQ(settings.drawn, -1);
  EXPECT_EQ(settings.imports, notes.imports);
  // A damaged model: the reader's own message, nothing left of it, OK off.
  EXPECT_EQ(broken.objects, 1);
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(broken.nameBox, "");
  // Set by scene.qsd and reset by broken.obj, the last selection.
  EXPECT_EQ(dialog.m_settingsFileChosen, 0);
  // The reader's error went to the view's messages and not to the alert sink. The text after << is
  // evaluated only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(g_alerts.empty()) << g_alerts.front();
  EXPECT_EQ(view.scene.ObjectCount(), 1);
  EXPECT_EQ(dialog.m_host.m_preview.m_firstNew, 1);
}

TEST_F(SelectFileDialogTest, OkPutsTheObjectsBackToTheirImportedTransforms) {
  // Centred at x = 40, so that framing has to move the object as well as scale it.
  Write("far.obj", CubeObj(40, 0, 0));
  CSelectFileDialog dialog(dir.Path().c_str(), nullptr);
  dialog.SetView(&view);
  JM3DVector framedScale, framedPosition;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        Select(dialog, a, "far.obj");
        const JM3DObject* o = view.scene.Object(1);
        // Copied while the dialog is open, since OK overwrites both values.
        framedScale = o->m_scale;
        framedPosition = o->m_position;
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(), 1);
  KxFilePath chosen;
  dialog.GetPathAt(chosen, 0);
  EXPECT_STREQ((const char*)chosen, dir.File("far.obj").c_str());
  ASSERT_EQ(view.scene.ObjectCount(), 2);
  // Framed for the picture: moved to the origin and scaled ...
  EXPECT_NE(framedScale.x, 1.0);
  // Scaling moves the centre from 40 to 40 times the scale, and the position has to cancel that:
  // at a scale of 0.5 it would be -20.
  EXPECT_NEAR(framedPosition.x, -40 * framedScale.x, 1e-6);
  // ... and back as imported after OK.
  const JM3DObject* o = view.scene.Object(1);
  EXPECT_EQ(o->m_scale, JM3DVector(1, 1, 1));
  EXPECT_EQ(o->m_position, JM3DVector(0, 0, 0));
  // (41, 1, 1) is a corner of the imported cube. It maps to itself only if the world matrix was
  // rebuilt too, not just the scale and position fields.
  EXPECT_NEAR(o->m_world.TransformPoint({41, 1, 1}).x, 41, 1e-9);
}

TEST_F(SelectFileDialogTest, FailedTransformRecordingShowsTheImportErrorOnce) {
  // The file itself imports without error; the step after it, StoreInitialTransform, is what
  // fails.
  view.failInitialTransform = 1;
  CSelectFileDialog dialog(dir.Path().c_str(), nullptr);
  dialog.SetView(&view);
  int objects = -1;
  bool ok = true;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        Select(dialog, a, "cube.obj");
        objects = view.scene.ObjectCount();
        ok = OkEnabled(a);
        return true;
      })
      .Press(IDCANCEL);
  dialog.DoModal();
  // Only the page's own object is left: the imported cube was removed again.
  EXPECT_EQ(objects, 1);
  EXPECT_FALSE(ok);
  ASSERT_EQ(g_alerts.size(), 1u);
  // Compared through the resource id, so the wording of the message can change without touching
  // the test.
  EXPECT_EQ(g_alerts[0], ProgramText(7741));
}

TEST_F(SelectFileDialogTest, DirtyRenderShowsNoPicture) {
  // Affects the picture only: the import still succeeds and OK is enabled.
  view.renderDirty = 1;
  CSelectFileDialog dialog(dir.Path().c_str(), nullptr);
  dialog.SetView(&view);
  bool picture = true, ok = false;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        Select(dialog, a, "cube.obj");
        picture = dialog.m_host.m_preview.HasPicture();
        ok = OkEnabled(a);
        return true;
      })
      .Press(IDCANCEL);
  dialog.DoModal();
  EXPECT_FALSE(picture);
  EXPECT_TRUE(ok);
}

TEST_F(SelectFileDialogTest, SceneWithPosesGetsASliderOfAtMostThirtyPoses) {
  Write("cube.obj", CubeObj());
  // 45 poses are more than the slider offers, which shows the limit of 30 at work.
  Write("walk.lws", SceneWithPoses(45));
  Write("still.lws", SceneWithPoses(1));
  CSelectFileDialog dialog(dir.Path().c_str(), nullptr);
  dialog.SetView(&view);
  struct Track {
    bool enabled = false;
    int min = -1, max = -1, pos = -1, isScene = -1;
  };
  Track walk, still, failed;
  double xBefore = 0, xAfter = 0;
  std::vector<int> keys;
  bool okAfterFailure = true;
  size_t alertsAfterTwoFailures = 0;
  auto read = [&] {
    Track t;
    KxWTrackBarCtrl& bar = dialog.m_host.m_poseTrack;
    t.enabled = IsWindowEnabled(bar.GetHandle());
    t.min = bar.GetRangeMin();
    t.max = bar.GetRangeMax();
    t.pos = bar.GetPos();
    t.isScene = dialog.m_host.m_preview.m_isScene;
    return t;
  };
  // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message is sent by
  // hand. It carries no position in its high word; the pose has to come from the bar itself.
  auto step = [&](int position) {
    HWND bar = dialog.m_host.m_poseTrack.GetHandle();
    SendMessageA(bar, TBM_SETPOS, TRUE, position);
    SendMessageA(dialog.m_host.GetHandle(), WM_HSCROLL, TB_THUMBPOSITION, (LPARAM)bar);
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsOpenDialog(a)) return false;
        Select(dialog, a, "walk.lws");
        walk = read();
        // Read from m_initialPosition because framing for the preview changes m_position.
        xBefore = view.scene.Object(1)->m_initialPosition.x;
        step(10);
        xAfter = view.scene.Object(1)->m_initialPosition.x;
        // Copied before the failing steps, which would add their own keys to the list.
        keys = view.keysApplied;
        Shot(a, "select-file-scene-pose");
        view.failMotion = 1;
        // Two failures in a row, to show that the second one raises no further alert.
        step(11);
        step(12);
        failed = read();
        okAfterFailure = OkEnabled(a);
        alertsAfterTwoFailures = g_alerts.size();
        // The switch must be off again before the next scene is selected.
        view.failMotion = 0;
        Select(dialog, a, "still.lws");
        still = read();
        return true;
      })
      .Press(IDCANCEL);
  dialog.DoModal();
  EXPECT_TRUE(walk.enabled);
  EXPECT_EQ(walk.min, 1);
  EXPECT_EQ(walk.max, 30);
  EXPECT_EQ(walk.pos, 1);
  EXPECT_EQ(walk.isScene, 1);
  EXPECT_EQ(xBefore, 0);
  EXPECT_EQ(xAfter, 9);  // key 9 of the x channel
  // The slider counts poses from 1 and the keys count from 0, so position 10 asks for key 9.
  // Selecting the scene applied no key through the view, or the list would be longer.
  EXPECT_EQ(keys, std::vector<int>{9});
  // Failed pose changes: the slider and OK go off, the alert comes once.
  EXPECT_FALSE(failed.enabled);
  EXPECT_FALSE(okAfterFailure);
  ASSERT_EQ(alertsAfterTwoFailures, 1u);
  EXPECT_EQ(g_alerts[0], ProgramText(7713));
  // A scene of one pose: no slider.
  EXPECT_FALSE(still.enabled);
  EXPECT_EQ(still.isScene, 1);
  // The page's object and the cube of still.lws; the objects of walk.lws are gone.
  EXPECT_EQ(view.scene.ObjectCount(), 2);
}

TEST(FitObjectsToView, CentresOneObjectAndScalesOnlyTheRootOfAHierarchy) {
  auto cube = [](JM3DScene& s, JM3DVector at) {
    JM3DObject* o = s.CreateObject();
    // The three low bits of k choose the signs of x, y and z: k = 5 is binary 101 and gives (1,
    // -1, 1).
    for (int k = 0; k < 8; ++k) o->AddVertex({(k & 1) ? 1.0 : -1.0, (k & 2) ? 1.0 : -1.0, (k & 4) ? 1.0 : -1.0});
    o->ComputeBounds();
    o->SetTransform({2, 2, 2}, {0, 30, 0}, at);
    o->UpdateWorldMatrices();
    return o;
  };
  {
    JM3DScene s;
    cube(s, {0, 0, 0});  // an object of the page's, not framed
    JM3DObject* o = cube(s, {10, 5, -3});
    // The range includes the first index and excludes the second, so 1, 2 frames object 1 alone.
    FitObjectsToView(s, 1, 2);
    JM3DBox box;
    ComputeWorldBounds(s, 1, 2, box);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(box.Centre()[k], 0, 1e-9);
    EXPECT_GT(o->m_scale.x, 0);
    // The base scale follows the fitted scale, so the two must change together.
    EXPECT_EQ(o->m_baseScale, o->m_scale);
    EXPECT_EQ(s.Object(0)->m_scale, JM3DVector(2, 2, 2));
    // A larger object is scaled down by as much as it is larger.
    JM3DScene t;
    JM3DObject* big = cube(t, {10, 5, -3});
    big->SetTransform({20, 20, 20}, {0, 30, 0}, {10, 5, -3});
    FitObjectsToView(t, 0, 1);
    EXPECT_NEAR(big->m_scale.x, o->m_scale.x, 1e-9);  // both start from unit scale
  }
  {
    JM3DScene s;
    JM3DObject* root = cube(s, {4, 0, 0});
    JM3DObject* child = cube(s, {3, 0, 0});
    root->AddChild(child);
    child->m_parent = root;
    // The child's world matrix was computed in cube() before it had a parent, so it is out of date
    // until the root recomputes the hierarchy.
    root->UpdateWorldMatrices();
    const JM3DVector childScale = child->m_scale, childPosition = child->m_position;
    FitObjectsToView(s, 0, 2);
    // The child follows through its parent's matrix. Scaling it as well would apply the factor
    // twice.
    EXPECT_EQ(child->m_scale, childScale);
    EXPECT_EQ(child->m_position, childPosition);
    EXPECT_EQ(root->m_scale.x, root->m_scale.z);
    EXPECT_NE(root->m_scale.x, 1.0);
    JM3DBox box;
    ComputeWorldBounds(s, 0, 2, box);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(box.Centre()[k], 0, 1e-9);
  }
  {
    // Nothing with a box: the objects keep their size.
    JM3DScene s;
    // An object without vertices has no extent from which a scale could be worked out.
    JM3DObject* empty = s.CreateObject();
    FitObjectsToView(s, 0, 1);
    EXPECT_EQ(empty->m_scale, JM3DVector(1, 1, 1));
  }
}

}  // namespace
