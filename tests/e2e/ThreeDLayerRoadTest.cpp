// A 3D layer in the running program: File > Import 3DRX makes a new 3D layer
// and shows its 3D page in the property palette; the page's import button
// brings in an OBJ model of the road's own, which shows on the page; a drag on the page with the 3D layer tool turns the
// camera; the page's Undo button turns it back and Redo turns it again. The
// manipulator shows over the selected model; the object page's X slider
// (switched off and on by its check box) moves the model; the save buttons
// of the object and scene pages write settings files; the scene page's wire
// frame box draws the model as lines. Pictures in build/e2e/<test>/.
#include <filesystem>
#include <vector>

#include "PKLayerTypes.h"
#include "PaletteRoadSteps.h"
#include "ThreeDPageRoadSteps.h"

namespace {

using pkroad::SavedThreeDGroups;
using pkroad::ThreeDGroup;

class ThreeDLayerRoad : public ThreeDPageRoad {
protected:
  // The grey (green channel) of a pixel.
  static int Grey(const PkShot& shot, int x, int y) { return (shot.At(x, y) >> 8) & 0xFF; }
  // The middle third of the box of what is not white on the page in view.
  static KxRect MiddleOfDrawing(const PkShot& shot, const KxRect& page) {
    KxRect box(page.right, page.bottom, page.left, page.top);
    for (int y = page.top; y < page.bottom; ++y)
      for (int x = page.left; x < page.right; ++x)
        if (shot.At(x, y) != 0xFFFFFF)
          box = KxRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                       std::max<int>(box.bottom, y + 1));
    if (box.left >= box.right) return KxRect();
    return KxRect(box.left + box.Width() / 3, box.top + box.Height() / 3, box.right - box.Width() / 3,
                  box.bottom - box.Height() / 3);
  }
  // Per thousand pixels of the rectangle, those whose grey differs from their right or lower neighbour's by more
  // than 6: a flat grey has none, a screen's dots or their beat many.
  static int Uneven(const PkShot& shot, const KxRect& r) {
    int uneven = 0, count = 0;
    for (int y = r.top; y + 1 < r.bottom; ++y)
      for (int x = r.left; x + 1 < r.right; ++x) {
        const int g = Grey(shot, x, y);
        uneven += std::abs(g - Grey(shot, x + 1, y)) > 6 || std::abs(g - Grey(shot, x, y + 1)) > 6;
        ++count;
      }
    return count ? uneven * 1000 / count : -1;
  }
};

TEST_F(ThreeDLayerRoad, ANewLayerTakesAModelTheToolTurnsTheCameraAndUndoRedoFollow) {
  BaseUnits();
  const std::string model = WriteModel();
  const std::string file = docs + "/page/three.qpg";
  ASSERT_TRUE(SavePage(file, 1000, 1414));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Shot(1, "page");

  // File > Import 3DRX: a new 3D layer above the current one, its 3D page in
  // the property palette.
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(3, &property));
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
  driver->WaitIdle();
  const PkShot camera = Shot(21, "camera-selected");
  EXPECT_EQ(Coloured(camera, page), 0) << "the manipulator stays with the camera selected (21-camera-selected.png)";
  Drag(cx - 200, cy + 150, cx + 40, cy + 150, 12);
  driver->WaitIdle();
  const PkShot turned = Shot(9, "turned");
  EXPECT_GT(turned.Differing(camera, page.left, page.top, page.right, page.bottom), 500)
      << "the drag did not turn the camera (09-turned.png)";

  // Undo (the page's sixth tool button) puts the view back, Redo turns it again.
  const POINT undo = ObjectPagePoint(73, 8), redo = ObjectPagePoint(86, 8);
  ClickClient(property, kFixed, undo.x, undo.y);
  driver->WaitIdle();
  const PkShot undone = Shot(10, "undone");
  Shot(property, 11, "after-undo");
  EXPECT_LT(undone.Differing(camera, page.left, page.top, page.right, page.bottom), modelPixels / 20 + 50)
      << "Undo did not turn the camera back (10-undone.png)";
  ClickClient(property, kFixed, redo.x, redo.y);
  driver->WaitIdle();
  const PkShot redone = Shot(12, "redone");
  EXPECT_LT(redone.Differing(turned, page.left, page.top, page.right, page.bottom), modelPixels / 20 + 50)
      << "Redo did not turn the camera again (12-redone.png)";
  Screen(13, "screen");

  // With the camera selected the object page's save button saves the scene.
  SaveThrough(property, ObjectPagePoint(47, 8), docs + "/box.qsd");

  // The model chosen in the tree (its item below the camera's).
  const POINT item = ObjectPagePoint(30, 17);
  ClickClient(property, kFixed, item.x, item.y + 31);
  driver->WaitIdle();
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
  driver->WaitIdle();
  const PkShot moved = Shot(17, "moved-by-slider");
  Shot(property, 18, "slider-moved");
  EXPECT_GT(moved.Differing(chosen, page.left, page.top, page.right, page.bottom), 300)
      << "the X slider did not move the model (17-moved-by-slider.png)";
  EXPECT_GT(Coloured(moved, page), 200) << "the model is not the selection (17-moved-by-slider.png)";

  // The object page saves the selected model; the scene page saves the scene.
  SaveThrough(property, ObjectPagePoint(47, 8), docs + "/box.qso");
  const int tabs = by + 6 + 2;
  ClickClient(property, kFixed, 2 + 2 + 2 + 2 + X(4) + 48, tabs + (by + 6) / 2);
  driver->WaitIdle();
  Shot(property, 19, "scene-page");
  SaveThrough(property, ObjectPagePoint(47, 8), docs + "/scene.qsd");

  // The scene page's wire frame box: the model as lines.
  ClickClient(property, kFixed, ObjectPagePoint(104, 318).x, ObjectPagePoint(104, 318).y);
  driver->WaitIdle();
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
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(1, &property));
  // In docs: page/, box.obj, pyramid.dxf.
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "Home Down", 4));
  int wx, wy, ww, wh;
  driver->Geometry(main, &wx, &wy, &ww, &wh);
  const int cx = wx + (page.left + page.right) / 2, cy = wy + (page.top + page.bottom) / 2;
  Drag(cx - 120, cy + 150, cx + 40, cy + 150, 12);
  driver->WaitIdle();
  const PkShot turned = Shot(7, "turned");

  // The render tab: vector outlines (the screen-tone gradation is the default shadow), OK.
  bool changed = false;
  const PkShot rendered = RenderLinesAndTones(property, 8, turned, page, &changed);
  Shot(property, 11, "after-ok");
  ASSERT_TRUE(changed) << "OK left the page as the 3D view showed it (10-rendered.png)";
  const int dark = DarkPixels(rendered, page);
  EXPECT_GT(dark, 300) << "the render left no lines or tones on the page (10-rendered.png)";

  // Saved: a group with a scene, a vector line layer and tone layers.
  ASSERT_NO_FATAL_FAILURE(Save(file));
  std::string why;
  const std::vector<ThreeDGroup> groups = SavedThreeDGroups(file, &why);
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
  driver->WaitIdle();
  const PkShot rerendered = Shot(17, "rendered-again");
  EXPECT_LT(rerendered.Differing(rendered, page.left, page.top, page.right, page.bottom), 50)
      << "the second render differs (17-rendered-again.png, 10-rendered.png)";

  // The scene settings file loaded into a new 3D layer (through the import
  // button): the box as the camera saw it; OK renders the same lines and
  // tones as the first group's.
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(30, &property));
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
  driver->WaitIdle();
  const PkShot sceneRendered = Shot(38, "scene-rendered");
  ASSERT_NO_FATAL_FAILURE(Save(file));
  const std::vector<ThreeDGroup> withScene = SavedThreeDGroups(file, &why);
  ASSERT_EQ(withScene.size(), 2u) << why;
  EXPECT_EQ(withScene[1].kinds, withScene[0].kinds);
  EXPECT_EQ(withScene[1].names, withScene[0].names);
  EXPECT_EQ(withScene[1].pictures, withScene[0].pictures) << "the loaded scene renders other layers";

  // A third 3D layer from the DXF model.
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(18, &property));
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "Home Down Down", 21));
  const PkShot pyramid = Shot(24, "pyramid");
  EXPECT_GT(pyramid.Differing(rerendered, page.left, page.top, page.right, page.bottom), 500)
      << "the DXF model does not show (24-pyramid.png)";
  PressPaletteOk(property);
  EXPECT_TRUE(driver->WaitFor(
      [&] { return driver->Grab(main).Differing(pyramid, page.left, page.top, page.right, page.bottom) > 500; }, 60000))
      << "OK left the DXF model's 3D view (25-pyramid-rendered.png)";
  driver->WaitIdle();
  const PkShot pyramidRendered = Shot(25, "pyramid-rendered");
  // The new layer's default: raster outlines over screen tones, which show over the outlines' paper.
  EXPECT_GT(DarkPixels(pyramidRendered, page), DarkPixels(rerendered, page) + 2000)
      << "the DXF model's tones do not show (25-pyramid-rendered.png)";
  ASSERT_NO_FATAL_FAILURE(Save(file));
  EXPECT_EQ(SavedThreeDGroups(file, &why).size(), 3u) << why;
  Screen(26, "screen");
  KillProgram();
}

// On an A4 page at 600 dpi whose drawing layer the property palette shows,
// File > Import 3DRX turns the palette to the new 3D layer's 3D page at once.
// The box rendered there with the page's default outlines and tones: with
// the whole page in the window (6.2 %), at 12.9 % and at 25 % its tone is
// a flat grey, as every tone is drawn where its dots are too small to show,
// not a checker of the dots' beat; at 100 % the dots show.
TEST_F(ThreeDLayerRoad, TheNewLayersPageComesAtOnceAndItsToneIsGreyWhenZoomedOut) {
  BaseUnits();
  WriteModel();
  const std::string file = docs + "/page/a4.qpg";
  ASSERT_TRUE(SavePage(file, 4961, 7016));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Window property = TopLayerChosen(1);
  ASSERT_NE(property, 0u);
  EXPECT_LT(Box(property).Height(), kThreeDPageHeight) << "the drawing layer's page is as tall as a 3D page";
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(2, &property));

  // In docs: page/, box.obj.
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "End", 5));
  const PkShot model = Shot(8, "model");
  PressPaletteOk(property);
  EXPECT_TRUE(driver->WaitFor(
      [&] { return driver->Grab(main).Differing(model, page.left, page.top, page.right, page.bottom) > 200; }, 60000))
      << "OK left the 3D view on the page (09-rendered-fit.png)";
  driver->WaitIdle();

  const Window nav = driver->WaitShown("UTILITY", pkroad::kNavigatorTitle, pktest::kWaitMs);
  ASSERT_NE(nav, 0u) << "the navigator palette is not shown";
  int step = 9;
  for (const char* zoom : {"fit", "12.9", "25", "100"}) {
    if (std::string(zoom) != "fit") TypeInto(nav, kSizable, pkroad::kNavigatorZoomX, pkroad::kNavigatorZoomY, zoom);
    const std::string name = std::string("rendered-") + zoom;
    const PkShot shot = Shot(step, name.c_str());
    KxRect shown;
    ASSERT_TRUE(FindPage(shot, &shown, 60)) << "no page in view at " << zoom << " (" << step << "-" << name << ".png)";
    const KxRect middle = MiddleOfDrawing(shot, shown);
    ASSERT_GE(middle.Width(), 6) << "no model on the page at " << zoom << " (" << step << "-" << name << ".png)";
    const int uneven = Uneven(shot, middle);
    if (std::string(zoom) == "100")
      EXPECT_GT(uneven, 200) << "no dots of the tone at 100 % (" << step << "-" << name << ".png)";
    else
      EXPECT_LT(uneven, 20) << "the tone is not a flat grey at " << zoom << " (" << step << "-" << name << ".png)";
    ++step;
  }
  KillProgram();
}

}  // namespace
