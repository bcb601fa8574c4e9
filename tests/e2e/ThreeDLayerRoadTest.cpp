// A 3D layer in the running program: File > Import 3DRX makes a new 3D layer,
// chosen in the layer palette its 3D tab shows the 3D page in the property
// palette; the page's import button brings in an OBJ model of the road's own,
// which shows on the page; a drag on the page with the 3D layer tool turns the
// camera; the page's Undo button turns it back and Redo turns it again.
// Pictures in build/e2e/<test>/.
#include <fstream>

#include "PkRoadFixture.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

const char kPropertyTitle[] = "图层属性";
const char kLayerTitle[] = "图层";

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
  const Window layers = driver->WaitShown("UTILITY", kLayerTitle, 10000);
  ASSERT_NE(layers, 0u) << "the layer palette is not shown";
  const PkShot layerPalette = driver->Settled(layers);
  layerPalette.SavePng(shots + "/03-layers.png");
  int clientTop = 0, clientLeft = 0;
  for (int y = 0; y < layerPalette.height && !clientTop; ++y)
    if ((layerPalette.At(layerPalette.width / 2, y) & 0xFFFFFF) == 0xF0F0F0) clientTop = y;
  for (int x = 0; x < layerPalette.width / 2 && !clientLeft; ++x)
    if ((layerPalette.At(x, clientTop + 1) & 0xFFFFFF) == 0xF0F0F0) clientLeft = x;
  ASSERT_GT(clientTop, 0) << "the layer palette's client area was not found";
  Window property = driver->WaitShown("UTILITY", kPropertyTitle, 10000);
  ASSERT_NE(property, 0u) << "the property palette is not shown";
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
    driver->Xdotool("mousemove --window " + N((long)layers) + " " + N(clientLeft + 120) + " " +
                    N(clientTop + 26 + 1 + 14 + 10) + " click 1");
    shown = driver->WaitFor([&] { return Box(property).Height() > 160; }, 3000);
  }
  PlaceWindows();
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  Shot(property, 4, "layer-page");
  ASSERT_TRUE(shown) << "the property palette shows no layer page (04-layer-page.png)";
  const int attributeHeight = Box(property).Height();

  // The 3D tab: the palette grows to the 3D page.
  bool page3d = false;
  for (int x : {56, 48, 66, 76}) {
    ClickClient(property, kFixed, 2 + x, (by + 6) / 2);
    page3d = driver->WaitFor([&] { return Box(property).Height() > attributeHeight + 60; }, 3000);
    if (page3d) break;
  }
  PlaceWindows();
  property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  Shot(property, 5, "3d-page");
  ASSERT_TRUE(page3d) << "the 3D tab shows no 3D page (05-3d-page.png)";
  const PkShot empty = Shot(6, "empty-scene");

  // The import button (the first tool button): the open dialog takes the model.
  Window open = 0;
  for (int dx : {0, 2, -2, 4}) {
    const POINT p = ObjectPagePoint(8 + dx, 8);
    ClickClient(property, kFixed, p.x, p.y);
    open = WaitDialog(3000, "Open");
    if (open) break;
  }
  if (!open) Shot(property, 7, "no-open-dialog");
  ASSERT_NE(open, 0u) << "the import button opened no file dialog (07-no-open-dialog.png)";
  PointAtCaption(open);
  // By keys: the list, up from the home folder, the first folder (docs), in
  // it the last entry (the model): the preview shows it and OK takes it.
  Shot(open, 20, "open-dialog");
  driver->Keys("shift+Tab");
  driver->Keys("BackSpace");
  driver->Keys("Home");
  driver->Keys("Return");
  driver->Pause(500);
  const PkShot folderShown = Shot(open, 21, "model-folder");
  driver->Keys("End");
  driver->Pause(1000);
  const PkShot previewed = Shot(open, 22, "preview");
  EXPECT_GT(previewed.Differing(folderShown, folderShown.width / 2, 40, folderShown.width, folderShown.height - 100), 2000)
      << "the model shows no preview (22-preview.png)";
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close";
  driver->Pause(1500);
  const PkShot imported = Shot(7, "model");
  Shot(property, 8, "object-page");
  const int modelPixels = imported.Differing(empty, page.left, page.top, page.right, page.bottom);
  EXPECT_GT(modelPixels, 500) << "the model does not show on the page (07-model.png)";

  // A drag on the page turns the camera.
  int wx, wy, ww, wh;
  driver->Geometry(main, &wx, &wy, &ww, &wh);
  const int cx = wx + (page.left + page.right) / 2, cy = wy + (page.top + page.bottom) / 2;
  Drag(cx - 200, cy + 150, cx + 40, cy + 150, 12);
  driver->Pause(1500);
  const PkShot turned = Shot(9, "turned");
  EXPECT_GT(turned.Differing(imported, page.left, page.top, page.right, page.bottom), 500)
      << "the drag did not turn the camera (09-turned.png)";

  // Undo (the page's sixth tool button) puts the view back, Redo turns it again.
  const POINT undo = ObjectPagePoint(73, 8), redo = ObjectPagePoint(86, 8);
  ClickClient(property, kFixed, undo.x, undo.y);
  driver->Pause(1500);
  const PkShot undone = Shot(10, "undone");
  Shot(property, 11, "after-undo");
  EXPECT_LT(undone.Differing(imported, page.left, page.top, page.right, page.bottom), modelPixels / 20 + 50)
      << "Undo did not turn the camera back (10-undone.png)";
  ClickClient(property, kFixed, redo.x, redo.y);
  driver->Pause(1500);
  const PkShot redone = Shot(12, "redone");
  EXPECT_LT(redone.Differing(turned, page.left, page.top, page.right, page.bottom), modelPixels / 20 + 50)
      << "Redo did not turn the camera again (12-redone.png)";
  Screen(13, "screen");
  KillProgram();
}

}  // namespace
