// A 3D layer in the running program: File > Import 3DRX makes a new 3D layer,
// chosen in the layer palette its 3D tab shows the 3D page in the property
// palette; the page's import button brings in an OBJ model of the road's own,
// which shows on the page; a drag on the page with the 3D layer tool turns the
// camera; the page's Undo button turns it back and Redo turns it again. The
// manipulator shows over the selected model; the object page's X slider
// (switched off and on by its check box) moves the model; the save buttons
// of the object and scene pages write settings files; the scene page's wire
// frame box draws the model as lines. Pictures in build/e2e/<test>/.
#include <filesystem>
#include <fstream>
#include <vector>

#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKPageDocument.h"
#include "PkRoadFixture.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

const char kPropertyTitle[] = "图层属性";
const char kLayerTitle[] = "图层";

// What a saved page holds of its rendered 3D groups: for each group layer
// with a scene, the type codes of its layers.
struct SavedGroup {
  size_t sceneBytes = 0;
  std::vector<uint32_t> kinds;
  std::vector<std::string> names;  // a tone layer's name gives its lines and density
  std::vector<uint64_t> pictures;   // each layer's picture as a sum over its pixels
};
// A sum over an image's pixels that changes with any pixel (0 without an image).
uint64_t PictureSum(KxVOffscreen* image) {
  if (!image) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  uint64_t sum = uint64_t(image->GetWidth()) << 32 | uint64_t(image->GetHeight()) << 16 | image->GetBitCount();
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      const int depth = image->GetBitCount();
      const int v = depth == 1 ? image->Get1BitColor() : depth == 2 ? image->Get2BitColor() : image->Get8BitColor();
      if (v) sum += uint64_t(v) * (uint64_t(y) * 7919 + uint64_t(x) * 104729 + 1);
    }
  return sum;
}
std::vector<SavedGroup> SavedGroups(const std::string& path, std::string* why) {
  using namespace PKTOOL;
  PkRoadTest::EnsureMemoryPool();
  std::vector<SavedGroup> out;
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath file(path.c_str());
  try {
    if (doc.OnOpenDocument(file) != 1) {
      *why = "the page did not open";
      return out;
    }
  } catch (...) {
    *why = "the page is unreadable";
    return out;
  }
  const PKLayerArray& layers = doc.GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    auto* group = dynamic_cast<PKGroupLayer*>(layers.GetLayer(i));
    if (!group || !(group->GetInfoFlags() & PKGroupLayer::kInfo3D)) continue;
    SavedGroup seen;
    seen.sceneBytes = group->Get3DInfo().GetDataSize();
    if (const PKLayerArray* children = group->GetChildArray())
      for (int k = children->First(); k < children->GetCount(); ++k) {
        seen.kinds.push_back(children->GetLayer(k)->GetTypeCode());
        seen.names.push_back(children->GetLayer(k)->GetName().GetStr());
        seen.pictures.push_back(PictureSum(children->GetLayer(k)->GetImage()));
      }
    out.push_back(seen);
  }
  return out;
}

class ThreeDLayerRoad : public PkRoadTest {
protected:
  void BaseUnits() {
    const std::string face = pkUtf8ToAnsi("宋体");
    HFONT font =
        CreateFontA(-((9 * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    SIZE size{};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &tm) && tm.tmHeight > 0 && GetTextExtentPoint32A(dc, kLetters, 52, &size) && size.cx > 0) {
      by = tm.tmHeight;
      bx = (size.cx / 26 + 1) / 2;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
  }
  int X(int units) const { return units * bx / 4; }
  int Y(int units) const { return units * by / 8; }
  // A point of the 3D page's object page in the palette's client area: the
  // layer page's tab area holds the 3D page, whose own tab area holds the
  // object page.
  POINT ObjectPagePoint(int x, int y) const {
    const int tabs = by + 6 + 2;
    return POINT{2 + 2 + 2 + 2 + X(x), 2 * tabs + Y(y)};
  }
  // A box of 20 units with its corner on the ground.
  std::string WriteModel() {
    const std::string path = docs + "/box.obj";
    std::ofstream out(path);
    const int s = 20;
    for (int z : {0, 1})
      for (int y : {0, 1})
        for (int x : {0, 1}) out << "v " << (x * s - s / 2) << " " << (y * s) << " " << (z * s - s / 2) << "\n";
    const char* faces[] = {"1 3 4 2", "5 6 8 7", "1 2 6 5", "3 7 8 4", "1 5 7 3", "2 4 8 6"};
    out << "g box\n";
    for (const char* f : faces) out << "f " << f << "\n";
    return path;
  }
  // The 3D page of the top layer: its row chosen in the layer palette, then
  // the property palette's 3D tab. Pictures from `step` on.
  void ShowThreeDPage(int step, Window* property) {
    const Window layers = driver->WaitShown("UTILITY", kLayerTitle, 10000);
    ASSERT_NE(layers, 0u) << "the layer palette is not shown";
    const PkShot layerPalette = driver->Settled(layers);
    char file[64];
    snprintf(file, sizeof file, "/%02d-layers.png", step);
    layerPalette.SavePng(shots + file);
    int clientTop = 0, clientLeft = 0;
    for (int y = 0; y < layerPalette.height && !clientTop; ++y)
      if ((layerPalette.At(layerPalette.width / 2, y) & 0xFFFFFF) == 0xF0F0F0) clientTop = y;
    for (int x = 0; x < layerPalette.width / 2 && !clientLeft; ++x)
      if ((layerPalette.At(x, clientTop + 1) & 0xFFFFFF) == 0xF0F0F0) clientLeft = x;
    ASSERT_GT(clientTop, 0) << "the layer palette's client area was not found";
    *property = driver->WaitShown("UTILITY", kPropertyTitle, 10000);
    ASSERT_NE(*property, 0u) << "the property palette is not shown";
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      driver->Xdotool("mousemove --window " + N((long)layers) + " " + N(clientLeft + 120) + " " +
                      N(clientTop + 26 + 1 + 14 + 10) + " click 1");
      shown = driver->WaitFor([&] { return Box(*property).Height() > 160; }, 3000);
    }
    PlaceWindows();
    *property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
    Shot(*property, step + 1, "layer-page");
    ASSERT_TRUE(shown) << "the property palette shows no layer page";
    const int attributeHeight = Box(*property).Height();
    // The 3D tab: the palette grows to the 3D page.
    bool page3d = false;
    for (int x : {56, 48, 66, 76}) {
      ClickClient(*property, kFixed, 2 + x, (by + 6) / 2);
      page3d = driver->WaitFor([&] { return Box(*property).Height() > attributeHeight + 60; }, 3000);
      if (page3d) break;
    }
    PlaceWindows();
    *property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
    Shot(*property, step + 2, "3d-page");
    ASSERT_TRUE(page3d) << "the 3D tab shows no 3D page";
  }
  // The page's import button, then in the 3D file dialog by keys: the list,
  // up from the home folder, the first folder (docs), in it the entry that
  // `pick` reaches (keys): its preview shows (a scene settings file shows
  // none), and Enter takes it.
  void ImportByKeys(Window property, const std::string& pick, int step, bool preview = true) {
    Window open = 0;
    for (int dx : {0, 2, -2, 4}) {
      const POINT p = ObjectPagePoint(8 + dx, 8);
      ClickClient(property, kFixed, p.x, p.y);
      open = WaitDialog(3000, "Open");
      if (open) break;
    }
    if (!open) Shot(property, step, "no-open-dialog");
    ASSERT_NE(open, 0u) << "the import button opened no file dialog";
    PointAtCaption(open);
    Shot(open, step, "open-dialog");
    driver->Keys("shift+Tab");
    driver->Keys("BackSpace");
    driver->Keys("Home");
    driver->Keys("Return");
    driver->Pause(500);
    const PkShot folderShown = Shot(open, step + 1, "model-folder");
    driver->Keys(pick);
    driver->Pause(1000);
    const PkShot previewed = Shot(open, step + 2, "preview");
    const int changed =
        previewed.Differing(folderShown, folderShown.width / 2, 40, folderShown.width, folderShown.height - 100);
    if (preview) EXPECT_GT(changed, 2000) << "the model shows no preview";
    else EXPECT_LT(changed, 300) << "a settings file shows a preview";
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close";
    driver->Pause(1500);
  }
  // A tab of the 3D page (0 objects, 1 display, 2 render), tried at a few
  // places until the page under the tabs changes.
  void ThreeDTab(Window property, int tab) {
    const int tabs = by + 6 + 2;
    const PkShot before = driver->Settled(property);
    for (int x : {24 + 36 * tab, 20 + 36 * tab, 30 + 36 * tab}) {
      ClickClient(property, kFixed, 2 + x, tabs + (by + 6) / 2);
      if (driver->WaitFor([&] { return driver->Grab(property).Differing(before, 0, 2 * tabs + 20, before.width, 2 * tabs + 200) > 200; }, 2000))
        return;
    }
    ADD_FAILURE() << "tab " << tab << " of the 3D page did not show";
  }
  // The layer palette's OK button (bottom right, left of Cancel).
  void PressPaletteOk(Window property) {
    const PkBox box = Box(property);
    driver->Xdotool("mousemove --window " + N((long)property) + " " + N(box.Width() - 130) + " " +
                    N(box.Height() - 21) + " click 1");
  }
  // Dark pixels of a region of a picture.
  static int DarkPixels(const PkShot& shot, const KxRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t c = shot.At(x, y);
        if (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 3 * 96) ++n;
      }
    return n;
  }
  // Pixels of the page whose red, green and blue are not all alike (the
  // manipulator: the model and the grid are grey).
  static int Coloured(const PkShot& shot, const KxRect& r) {
    int n = 0;
    for (int y = std::max(0, (int)r.top); y < std::min(shot.height, (int)r.bottom); ++y)
      for (int x = std::max(0, (int)r.left); x < std::min(shot.width, (int)r.right); ++x) {
        const uint32_t p = shot.At(x, y);
        const int red = (p >> 16) & 255, green = (p >> 8) & 255, blue = p & 255;
        n += std::abs(red - green) > 40 || std::abs(green - blue) > 40;
      }
    return n;
  }
  // The save dialog a save button opens, answered with the path.
  void SaveThrough(Window property, POINT button, const std::string& path) {
    ClickClient(property, kFixed, button.x, button.y);
    const Window save = WaitDialog(10000, "Save As");
    ASSERT_NE(save, 0u) << "the save button opened no save dialog";
    PointAtCaption(save);
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + path + "'");
    driver->Keys("Return");
    if (!DialogsGone(10000)) Screen(30, "dialog-left-open");
    ASSERT_TRUE(DialogsGone(1000)) << "the save dialog did not close (30-dialog-left-open.png)";
    EXPECT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(path); }, 10000)) << "no file at " << path;
  }
  int bx = 8, by = 16;
};

TEST_F(ThreeDLayerRoad, ANewLayerTakesAModelTheToolTurnsTheCameraAndUndoRedoFollow) {
  BaseUnits();
  const std::string model = WriteModel();
  const std::string file = docs + "/page/three.qpg";
  ASSERT_TRUE(SavePage(file, 1000, 1414));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Shot(1, "page");

  // File > Import 3DRX: a new 3D layer above the current one.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("3");
  driver->Pause(1000);
  Shot(2, "new-3d-layer");

  // Its row (the top one) chosen in the layer palette: its page with the 3D tab.
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(ShowThreeDPage(3, &property));
  const PkShot empty = Shot(6, "empty-scene");

  // The import button (the first tool button): the 3D file dialog takes the model.
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "End", 23));
  const PkShot imported = Shot(7, "model");
  Shot(property, 8, "object-page");
  const int modelPixels = imported.Differing(empty, page.left, page.top, page.right, page.bottom);
  EXPECT_GT(modelPixels, 500) << "the model does not show on the page (07-model.png)";

  // The manipulator is drawn over the model (selected after the import).
  EXPECT_GT(Coloured(imported, page), 200) << "no manipulator over the model (07-model.png)";

  // A press beside the model (with a small turn) selects the camera and the
  // manipulator goes; a drag on the page turns the camera.
  int wx, wy, ww, wh;
  driver->Geometry(main, &wx, &wy, &ww, &wh);
  const int cx = wx + (page.left + page.right) / 2, cy = wy + (page.top + page.bottom) / 2;
  Drag(cx - 200, cy + 150, cx - 198, cy + 150, 2);
  driver->Pause(1500);
  const PkShot camera = Shot(21, "camera-selected");
  EXPECT_EQ(Coloured(camera, page), 0) << "the manipulator stays with the camera selected (21-camera-selected.png)";
  Drag(cx - 200, cy + 150, cx + 40, cy + 150, 12);
  driver->Pause(1500);
  const PkShot turned = Shot(9, "turned");
  EXPECT_GT(turned.Differing(camera, page.left, page.top, page.right, page.bottom), 500)
      << "the drag did not turn the camera (09-turned.png)";

  // Undo (the page's sixth tool button) puts the view back, Redo turns it again.
  const POINT undo = ObjectPagePoint(73, 8), redo = ObjectPagePoint(86, 8);
  ClickClient(property, kFixed, undo.x, undo.y);
  driver->Pause(1500);
  const PkShot undone = Shot(10, "undone");
  Shot(property, 11, "after-undo");
  EXPECT_LT(undone.Differing(camera, page.left, page.top, page.right, page.bottom), modelPixels / 20 + 50)
      << "Undo did not turn the camera back (10-undone.png)";
  ClickClient(property, kFixed, redo.x, redo.y);
  driver->Pause(1500);
  const PkShot redone = Shot(12, "redone");
  EXPECT_LT(redone.Differing(turned, page.left, page.top, page.right, page.bottom), modelPixels / 20 + 50)
      << "Redo did not turn the camera again (12-redone.png)";
  Screen(13, "screen");

  // With the camera selected the object page's save button saves the scene.
  SaveThrough(property, ObjectPagePoint(47, 8), docs + "/box.qsd");

  // The model chosen in the tree (its item below the camera's).
  const POINT item = ObjectPagePoint(30, 17);
  ClickClient(property, kFixed, item.x, item.y + 31);
  driver->Pause(1000);
  const PkShot chosen = Shot(14, "model-chosen");
  EXPECT_GT(Coloured(chosen, page), 200) << "the model chosen in the tree shows no manipulator (14-model-chosen.png)";

  // The X slider: its check box switches it off and on; a drag on it moves the model.
  const POINT check = ObjectPagePoint(8, 213), slider = ObjectPagePoint(102, 213);
  const PkShot palette = Shot(property, 15, "sliders");
  ClickClient(property, kFixed, check.x, check.y);
  const PkShot off = Shot(property, 16, "x-slider-off");
  EXPECT_GT(off.Differing(palette, 0, 0, palette.width, palette.height), 20) << "the X check box changed nothing";
  ClickClient(property, kFixed, check.x, check.y);
  int px, py, pw, ph;
  driver->Geometry(property, &px, &py, &pw, &ph);
  const POINT o = ClientOffset(kFixed);
  Drag(px + o.x + slider.x, py + o.y + slider.y, px + o.x + slider.x + 30, py + o.y + slider.y, 8);
  driver->Pause(1500);
  const PkShot moved = Shot(17, "moved-by-slider");
  Shot(property, 18, "slider-moved");
  EXPECT_GT(moved.Differing(chosen, page.left, page.top, page.right, page.bottom), 300)
      << "the X slider did not move the model (17-moved-by-slider.png)";
  EXPECT_GT(Coloured(moved, page), 200) << "the model is not the selection (17-moved-by-slider.png)";

  // The object page saves the selected model; the scene page saves the scene.
  SaveThrough(property, ObjectPagePoint(47, 8), docs + "/box.qso");
  const int tabs = by + 6 + 2;
  ClickClient(property, kFixed, 2 + 2 + 2 + 2 + X(4) + 48, tabs + (by + 6) / 2);
  driver->Pause(800);
  Shot(property, 19, "scene-page");
  SaveThrough(property, ObjectPagePoint(47, 8), docs + "/scene.qsd");

  // The scene page's wire frame box: the model as lines.
  ClickClient(property, kFixed, ObjectPagePoint(104, 318).x, ObjectPagePoint(104, 318).y);
  driver->Pause(1500);
  const PkShot wire = Shot(20, "wireframe");
  Shot(property, 22, "wireframe-box");
  EXPECT_GT(wire.Differing(moved, page.left, page.top, page.right, page.bottom), 300)
      << "the wire frame box changed nothing on the page (20-wireframe.png)";
  KillProgram();
}

// OK on the 3D page with vector outlines and a screen-tone gradation renders
// the scene into a group of a line layer and tone layers in the 3D layer's
// place; saved and opened again the page shows the same pixels, and OK on the
// group's 3D page renders them again alike. The scene saved as a settings
// file and loaded into a new 3D layer renders the same; a third 3D layer
// takes a DXF model.
TEST_F(ThreeDLayerRoad, OkRendersLinesAndTonesThatSaveReopenAndRenderAgainAlike) {
  BaseUnits();
  WriteModel();
  std::filesystem::copy_file(PK_TEST_DATA_DIR "/3d/pyramid.dxf", docs + "/pyramid.dxf");
  const std::string file = docs + "/page/three.qpg";
  ASSERT_TRUE(SavePage(file, 1000, 1414));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("3");
  driver->Pause(1000);
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(ShowThreeDPage(1, &property));
  // In docs: page/, box.obj, pyramid.dxf.
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "Home Down", 4));
  int wx, wy, ww, wh;
  driver->Geometry(main, &wx, &wy, &ww, &wh);
  const int cx = wx + (page.left + page.right) / 2, cy = wy + (page.top + page.bottom) / 2;
  Drag(cx - 120, cy + 150, cx + 40, cy + 150, 12);
  driver->Pause(1500);
  const PkShot turned = Shot(7, "turned");

  // The render tab: vector outlines (the screen-tone gradation is the default shadow), OK.
  ThreeDTab(property, 2);
  Shot(property, 8, "render-page");
  const POINT vector = ObjectPagePoint(92 + 5, 11 + 5);
  ClickClient(property, kFixed, vector.x, vector.y);
  Shot(property, 9, "vector-chosen");
  PressPaletteOk(property);
  const bool changed = driver->WaitFor(
      [&] { return driver->Grab(main).Differing(turned, page.left, page.top, page.right, page.bottom) > 500; }, 60000);
  driver->Pause(1000);
  const PkShot rendered = Shot(10, "rendered");
  Shot(property, 11, "after-ok");
  ASSERT_TRUE(changed) << "OK left the page as the 3D view showed it (10-rendered.png)";
  const int dark = DarkPixels(rendered, page);
  EXPECT_GT(dark, 300) << "the render left no lines or tones on the page (10-rendered.png)";

  // Saved: a group with a scene, a vector line layer and tone layers.
  ASSERT_NO_FATAL_FAILURE(Save(file));
  std::string why;
  const std::vector<SavedGroup> groups = SavedGroups(file, &why);
  ASSERT_EQ(groups.size(), 1u) << why;
  EXPECT_GT(groups[0].sceneBytes, 0u);
  int lines = 0, tones = 0;
  for (uint32_t kind : groups[0].kinds) {
    lines += kind == PKTOOL::kLayerVector;
    tones += kind == PKTOOL::kLayerTone;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_GE(tones, 1);

  // Opened again: the same pixels.
  KillProgram();
  KxRect again;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &again));
  const PkShot reopened = Shot(12, "reopened");
  EXPECT_EQ(again.left, page.left);
  EXPECT_EQ(again.top, page.top);
  EXPECT_LT(reopened.Differing(rendered, page.left, page.top, page.right, page.bottom), 50)
      << "the reopened page differs from the render (12-reopened.png, 10-rendered.png)";

  // The group's 3D page: its scene saved from the scene page; OK renders it again alike.
  ASSERT_NO_FATAL_FAILURE(ShowThreeDPage(13, &property));
  const PkShot groupPage = Shot(16, "group-page");
  ThreeDTab(property, 1);
  const std::string sceneFile = docs + "/scene.qsd";
  ASSERT_NO_FATAL_FAILURE(SaveThrough(property, ObjectPagePoint(47, 8), sceneFile));
  PressPaletteOk(property);
  driver->WaitFor(
      [&] { return driver->Grab(main).Differing(groupPage, page.left, page.top, page.right, page.bottom) > 500; }, 60000);
  driver->Pause(1000);
  const PkShot rerendered = Shot(17, "rendered-again");
  EXPECT_LT(rerendered.Differing(rendered, page.left, page.top, page.right, page.bottom), 50)
      << "the second render differs (17-rendered-again.png, 10-rendered.png)";

  // The scene settings file loaded into a new 3D layer (through the import
  // button): the box as the camera saw it; OK renders the same lines and
  // tones as the first group's.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("3");
  driver->Pause(1000);
  ASSERT_NO_FATAL_FAILURE(ShowThreeDPage(30, &property));
  const PkShot emptyScene = Shot(33, "empty-scene");
  // In docs: page/, box.obj, pyramid.dxf, scene.qsd.
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "End", 34, false));
  const PkShot loaded = Shot(37, "scene-loaded");
  EXPECT_GT(loaded.Differing(emptyScene, page.left, page.top, page.right, page.bottom), 500)
      << "the loaded scene does not show (37-scene-loaded.png)";
  PressPaletteOk(property);
  EXPECT_TRUE(driver->WaitFor(
      [&] { return driver->Grab(main).Differing(loaded, page.left, page.top, page.right, page.bottom) > 500; }, 60000))
      << "OK left the loaded scene's 3D view (38-scene-rendered.png)";
  driver->Pause(1000);
  const PkShot sceneRendered = Shot(38, "scene-rendered");
  ASSERT_NO_FATAL_FAILURE(Save(file));
  const std::vector<SavedGroup> withScene = SavedGroups(file, &why);
  ASSERT_EQ(withScene.size(), 2u) << why;
  EXPECT_EQ(withScene[1].kinds, withScene[0].kinds);
  EXPECT_EQ(withScene[1].names, withScene[0].names);
  EXPECT_EQ(withScene[1].pictures, withScene[0].pictures) << "the loaded scene renders other layers";

  // A third 3D layer from the DXF model.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("3");
  driver->Pause(1000);
  ASSERT_NO_FATAL_FAILURE(ShowThreeDPage(18, &property));
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "Home Down Down", 21));
  const PkShot pyramid = Shot(24, "pyramid");
  EXPECT_GT(pyramid.Differing(rerendered, page.left, page.top, page.right, page.bottom), 500)
      << "the DXF model does not show (24-pyramid.png)";
  PressPaletteOk(property);
  EXPECT_TRUE(driver->WaitFor(
      [&] { return driver->Grab(main).Differing(pyramid, page.left, page.top, page.right, page.bottom) > 500; }, 60000))
      << "OK left the DXF model's 3D view (25-pyramid-rendered.png)";
  driver->Pause(1000);
  const PkShot pyramidRendered = Shot(25, "pyramid-rendered");
  // The new layer's default: raster outlines over screen tones, which show over the outlines' paper.
  EXPECT_GT(DarkPixels(pyramidRendered, page), DarkPixels(rerendered, page) + 2000)
      << "the DXF model's tones do not show (25-pyramid-rendered.png)";
  ASSERT_NO_FATAL_FAILURE(Save(file));
  EXPECT_EQ(SavedGroups(file, &why).size(), 3u) << why;
  Screen(26, "screen");
  KillProgram();
}

}  // namespace
