// Steps of the roads that work on a 3D layer: a page with a new 3D layer (File >
// Import 3DRX), the layer chosen in the layer palette, its 3D page shown in the
// property palette, and a small model of the road's own imported through the page's
// import button; points of the 3D page's object page in dialog units of its font.
#pragma once

#include <fstream>
#include <string>

#include "PkRoadFixture.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

class ThreeDPageRoad : public PkRoadTest {
protected:
  static constexpr const char* kPropertyTitle = "图层属性";
  static constexpr const char* kLayerTitle = "图层";

  // The dialog base units of the pages' font ("宋体" 9).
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
  // A point of the 3D page's object page in the palette's client area: the layer
  // page's tab area holds the 3D page, whose own tab area holds the object page.
  POINT ObjectPagePoint(int x, int y) const {
    const int tabs = by + 6 + 2;
    return POINT{2 + 2 + 2 + 2 + X(x), 2 * tabs + Y(y)};
  }
  // The object page's tool button with its left edge at x units (12 x 12 units each).
  void ClickToolButton(Window property, int x) {
    const POINT p = ObjectPagePoint(x + 6, 8);
    ClickClient(property, kFixed, p.x, p.y);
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

  // The program on a new page, a new 3D layer chosen with its 3D page shown, the box
  // imported. Pictures 01 to 07; the page's place in the main window in `page`, the
  // property palette in `property`, the main window's picture with the model in
  // `withModel`.
  void OpenThreeDPageWithModel(KxRect* page, Window* property, PkShot* withModel) {
    BaseUnits();
    WriteModel();  // docs/box.obj
    const std::string file = docs + "/page/three.qpg";
    ASSERT_TRUE(SavePage(file, 1000, 1414));
    ASSERT_NO_FATAL_FAILURE(StartOnPage(file, page));
    Shot(1, "page");

    // File > Import 3DRX: a new 3D layer above the current one.
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("3");
    driver->Pause(1000);

    // Its row (the top one) chosen in the layer palette: its page with the 3D tab.
    const Window layers = driver->WaitShown("UTILITY", kLayerTitle, 10000);
    ASSERT_NE(layers, 0u) << "the layer palette is not shown";
    const PkShot layerPalette = driver->Settled(layers);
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
    Shot(*property, 2, "3d-page");
    ASSERT_TRUE(page3d) << "the 3D tab shows no 3D page (02-3d-page.png)";
    const PkShot empty = Shot(3, "empty-scene");

    // The import button (the first tool button): the 3D file dialog takes the model.
    Window open = 0;
    for (int dx : {0, 2, -2, 4}) {
      const POINT p = ObjectPagePoint(8 + dx, 8);
      ClickClient(*property, kFixed, p.x, p.y);
      open = WaitDialog(3000, "Open");
      if (open) break;
    }
    ASSERT_NE(open, 0u) << "the import button opened no file dialog";
    // The 3D file dialog takes a file only once its preview shows: by keys
    // in its list, up from the home folder to the documents folder, whose
    // last entry is the model; Enter on it after the preview.
    PointAtCaption(open);
    driver->Keys("shift+Tab");
    driver->Keys("BackSpace");
    driver->Keys("Home");
    driver->Keys("Return");
    driver->Pause(500);
    driver->Keys("End");
    driver->Pause(1000);
    Shot(open, 3, "model-previewed");
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close (03-model-previewed.png)";
    driver->Pause(1500);
    *withModel = Shot(4, "model");
    Shot(*property, 5, "object-page");
    EXPECT_GT(withModel->Differing(empty, page->left, page->top, page->right, page->bottom), 500)
        << "the model does not show on the page (04-model.png)";
  }

  int bx = 8, by = 16;
};
