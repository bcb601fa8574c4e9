// Steps of the roads that work on a 3D layer: a new 3D layer (File > Import
// 3DRX) with its 3D page in the property palette, a layer chosen in the layer
// palette and its 3D page shown through the property palette's tab, a small model of the road's own imported through the
// page's import button, the page's tabs, save buttons and OK; points of the
// 3D page's object page in dialog units of its font. What a saved page holds
// of its rendered 3D groups is read back in the test's process.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PkRoadFixture.h"

namespace pkroad {

// What a saved page holds of a rendered 3D group: the size of its scene and
// its layers' type codes, names (a tone layer's name gives its lines and
// density) and pictures (as sums over their pixels).
struct ThreeDGroup {
  size_t sceneBytes = 0;
  std::vector<uint32_t> kinds;
  std::vector<std::string> names;
  std::vector<uint64_t> pictures;
};

// A sum over an image's pixels that changes with any pixel (0 without an image).
inline uint64_t PictureSum(KxVOffscreen* image) {
  if (!image) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  uint64_t sum = uint64_t(image->GetWidth()) << 32 | uint64_t(image->GetHeight()) << 16 | image->GetBitCount();
  const int depth = image->GetBitCount();
  for (int y = 0; y < image->GetHeight(); ++y) {
    image->MoveCursor(0, y);
    for (int x = 0; x < image->GetWidth(); ++x) {
      const int v = depth == 1 ? image->Get1BitColor() : depth == 2 ? image->Get2BitColor() : image->Get8BitColor();
      if (v) sum += uint64_t(v) * (uint64_t(y) * 7919 + uint64_t(x) * 104729 + 1);
      if (x + 1 < image->GetWidth()) image->NextCursorX();
    }
  }
  return sum;
}

// The groups with a scene of a saved page, bottom first.
inline std::vector<ThreeDGroup> SavedThreeDGroups(const std::string& path, std::string* why) {
  using namespace PKTOOL;
  std::vector<ThreeDGroup> out;
  PKPageDocument doc;
  if (!OpenSavedPage(doc, path, why)) return out;
  const PKLayerArray& layers = doc.GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    auto* group = dynamic_cast<PKGroupLayer*>(layers.GetLayer(i));
    if (!group || !(group->GetInfoFlags() & PKGroupLayer::kInfo3D)) continue;
    ThreeDGroup seen;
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

}  // namespace pkroad

template <class Base>
class WithThreeDPage : public Base {
protected:
  using Base::BaseUnits;
  using Base::Box;
  using Base::ClickClient;
  using Base::ClientOffset;
  using Base::DialogsGone;
  using Base::docs;
  using Base::driver;
  using Base::kFixed;
  using Base::main;
  using Base::N;
  using Base::PlaceWindows;
  using Base::PointAtCaption;
  using Base::SavePage;
  using Base::Screen;
  using Base::Shot;
  using Base::StartOnPage;
  using Base::WaitDialog;
  using Base::X;
  using Base::Y;
  using Base::bx;
  using Base::by;
  using Base::shots;

  static constexpr const char* kPropertyTitle = "图层属性";
  static constexpr const char* kLayerTitle = "图层";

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
  // A box of 20 units with its corner on the ground, as docs/box.obj.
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

  // File > Import 3DRX: a new 3D layer above the current one.
  void NewThreeDLayer() {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("3");
    driver->WaitIdle();
  }
  // The 3D page is far taller than any attribute page.
  static constexpr int kThreeDPageHeight = 600;
  // File > Import 3DRX: a new 3D layer, whose 3D page the property palette
  // turns to by itself. Pictures `step` (the screen) and step + 2 (the palette).
  void NewThreeDLayerOnItsPage(int step, Window* property) {
    NewThreeDLayer();
    *property = driver->WaitShown("UTILITY", kPropertyTitle, 10000);
    const bool shown =
        *property && driver->WaitFor([&] { return Box(*property).Height() > kThreeDPageHeight; }, 10000);
    PlaceWindows();
    Screen(step, "new-3d-layer");
    *property = driver->WaitShown("UTILITY", kPropertyTitle, 5000);
    if (*property) Shot(*property, step + 2, "3d-page");
    ASSERT_TRUE(shown) << "File > Import 3DRX left the property palette off the new layer's 3D page ("
                       << (step < 10 ? "0" : "") << step << "-new-3d-layer.png)";
  }
  // The 3D page of the top layer: its row chosen in the layer palette, then
  // the property palette's 3D tab. Pictures from `step` on.
  void ShowThreeDPage(int step, Window* property) {
    const Window layers = driver->WaitShown("UTILITY", kLayerTitle, pktest::kWaitMs);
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
      open = WaitDialog(3000, "打开");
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
    driver->WaitIdle();
    const PkShot folderShown = Shot(open, step + 1, "model-folder");
    driver->Keys(pick);
    driver->WaitIdle();
    const PkShot previewed = Shot(open, step + 2, "preview");
    const int changed =
        previewed.Differing(folderShown, folderShown.width / 2, 40, folderShown.width, folderShown.height - 100);
    if (preview) EXPECT_GT(changed, 2000) << "the model shows no preview";
    else EXPECT_LT(changed, 300) << "a settings file shows a preview";
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close";
    driver->WaitIdle();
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
  // The render page's vector outlines chosen (the screen-tone gradation is
  // the default shadow) and OK: the scene rendered into a group of a line
  // layer and tone layers. The page's picture once it differs from `before`
  // inside `page` (or after a minute); pictures from `step` on.
  PkShot RenderLinesAndTones(Window property, int step, const PkShot& before, const KxRect& page, bool* changed) {
    ThreeDTab(property, 2);
    Shot(property, step, "render-page");
    const POINT vector = ObjectPagePoint(92 + 5, 11 + 5);
    ClickClient(property, kFixed, vector.x, vector.y);
    Shot(property, step + 1, "vector-chosen");
    PressPaletteOk(property);
    *changed = driver->WaitFor(
        [&] { return driver->Grab(main).Differing(before, page.left, page.top, page.right, page.bottom) > 500; },
        60000);
    driver->WaitIdle();
    return Shot(step + 2, "rendered");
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
    const Window save = WaitDialog(10000, "另存为");
    ASSERT_NE(save, 0u) << "the save button opened no save dialog";
    PointAtCaption(save);
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + path + "'");
    driver->Keys("Return");
    if (!DialogsGone(10000)) Screen(30, "dialog-left-open");
    ASSERT_TRUE(DialogsGone(1000)) << "the save dialog did not close (30-dialog-left-open.png)";
    EXPECT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(path); }, 10000)) << "no file at " << path;
  }

  // The program on a new page, a new 3D layer chosen with its 3D page shown, the box
  // imported. Pictures 01 to 05; the page's place in the main window in `page`, the
  // property palette in `property`, the main window's picture with the model in
  // `withModel`.
  void OpenThreeDPageWithModel(KxRect* page, Window* property, PkShot* withModel) {
    BaseUnits();
    WriteModel();  // docs/box.obj
    const std::string file = docs + "/page/three.qpg";
    ASSERT_TRUE(SavePage(file, 1000, 1414));
    ASSERT_NO_FATAL_FAILURE(StartOnPage(file, page));
    Shot(1, "page");
    ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(1, property));
    const PkShot empty = Shot(3, "empty-scene");
    // In docs: page/, box.obj (the last entry).
    ASSERT_NO_FATAL_FAILURE(ImportByKeys(*property, "End", 3));
    *withModel = Shot(4, "model");
    Shot(*property, 5, "object-page");
    EXPECT_GT(withModel->Differing(empty, page->left, page->top, page->right, page->bottom), 500)
        << "the model does not show on the page (04-model.png)";
  }
};

using ThreeDPageRoad = WithThreeDPage<PkRoadTest>;
