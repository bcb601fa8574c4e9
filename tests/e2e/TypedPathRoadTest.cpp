// Paths typed into the file dialogs of the running program, as a person
// types them instead of picking in the list: the open dialog of File > Open
// shows the picture and sizes of a page whose full path is typed, and opens
// it; the 3D layer page's import dialog (whose open button stays grey until a
// model shows in its preview) goes to a typed folder and takes a model named
// there, and takes a model's full path typed in another folder.
// Pictures in build/e2e/<test>/.
#include "ThreeDPageRoadSteps.h"

namespace {

class TypedPathRoad : public ThreeDPageRoad {
protected:
  // The 3D page's import button clicked until its open dialog shows; the
  // pointer then rests on the dialog's caption, so that keys go to it.
  Window OpenImportDialog(Window property, int step) {
    Window open = 0;
    for (int dx : {0, 2, -2, 4}) {
      const POINT p = ObjectPagePoint(8 + dx, 8);
      ClickClient(property, kFixed, p.x, p.y);
      open = WaitDialog(3000, "打开");
      if (open) break;
    }
    if (!open) Shot(property, step, "no-open-dialog");
    else PointAtCaption(open);
    return open;
  }
  // Text typed into the focused box over what it holds.
  void TypeOver(const std::string& text) {
    driver->Keys("ctrl+a BackSpace");
    driver->Xdotool("type --delay 20 '" + text + "'");
    driver->WaitIdle();
  }
  // The pixels of the dialog's right half below its top bar that changed.
  static int PreviewChange(const PkShot& now, const PkShot& before) {
    return now.Differing(before, before.width / 2, 40, before.width, before.height - 100);
  }
};

TEST_F(TypedPathRoad, TypedFoldersAndFullPathsAreTakenByTheFileDialogs) {
  BaseUnits();
  WriteModel();  // docs/box.obj
  std::filesystem::create_directories(docs + "/models");
  std::filesystem::copy_file(docs + "/box.obj", docs + "/models/cube.obj");
  const std::string other = docs + "/other/wide.qpg";
  ASSERT_TRUE(SavePage(other, 2400, 1200));
  ASSERT_TRUE(StartProgram());

  // ---- 1. File > Open: the full path of a page typed shows its picture and
  // sizes below the dialog's controls, and Enter opens it.
  PointAtMain();
  driver->Keys("ctrl+o");
  const Window openPage = WaitDialog(10000, "打开");
  ASSERT_NE(openPage, 0u) << "Ctrl+O opened no open dialog";
  PointAtCaption(openPage);
  const PkShot plain = Shot(openPage, 1, "open-dialog");
  TypeOver(other);
  const PkShot shown = Shot(openPage, 2, "page-path-typed");
  EXPECT_GT(shown.Differing(plain, 0, plain.height * 3 / 5, plain.width, plain.height), 200)
      << "the typed page's picture and sizes do not show (02-page-path-typed.png)";
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close";
  KxRect page;
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Settled(main), &page) && page.Width() > page.Height(); },
                              pktest::kWaitMs))
      << "the typed page did not open";
  // The palettes that serve page windows came with it.
  PlaceWindows();
  ASSERT_TRUE(FindPage(driver->Settled(main), &page));
  Shot(3, "page-opened");

  // A new 3D layer on that page, its 3D page shown.
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(4, &property));
  const PkShot empty = Shot(7, "empty-scene");

  // ---- 2. The import dialog: the models' folder typed and Enter, while the
  // open button is grey; then the model's name alone is taken from there.
  Window open = OpenImportDialog(property, 8);
  ASSERT_NE(open, 0u) << "the import button opened no file dialog";
  const PkShot opened = Shot(open, 8, "import-dialog");
  TypeOver(docs);
  driver->Keys("Return");
  driver->WaitIdle();
  Shot(open, 9, "folder-typed");
  TypeOver("box.obj");
  const PkShot named = Shot(open, 10, "name-typed");
  EXPECT_GT(PreviewChange(named, opened), 2000) << "the model named in the typed folder shows no preview";
  driver->Keys("Return");
  const bool taken = DialogsGone(10000);
  if (!taken) {
    Shot(open, 11, "left-open");
    driver->Keys("Escape");
  }
  ASSERT_TRUE(taken) << "Enter did not take the model named in the typed folder (11-left-open.png)";
  const PkShot withBox = Shot(11, "model");
  EXPECT_GT(withBox.Differing(empty, page.left, page.top, page.right, page.bottom), 500)
      << "the model does not show on the page (11-model.png)";

  // ---- 3. The full path of a model in another folder: it shows in the
  // preview as it is typed, and Enter takes it.
  open = OpenImportDialog(property, 12);
  ASSERT_NE(open, 0u) << "the import button opened no file dialog the second time";
  const PkShot again = Shot(open, 12, "import-dialog-again");
  TypeOver(docs + "/models/cube.obj");
  const PkShot typed = Shot(open, 13, "full-path-typed");
  EXPECT_GT(PreviewChange(typed, again), 2000) << "the model of the typed full path shows no preview";
  driver->Keys("Return");
  const bool takenAgain = DialogsGone(10000);
  if (!takenAgain) {
    Shot(open, 14, "left-open");
    driver->Keys("Escape");
  }
  ASSERT_TRUE(takenAgain) << "Enter did not take the typed full path (14-left-open.png)";
  const PkShot withCube = Shot(14, "second-model");
  EXPECT_GT(withCube.Differing(withBox, page.left, page.top, page.right, page.bottom), 100)
      << "the second model does not show on the page (14-second-model.png)";

  KillProgram();
}

}  // namespace
