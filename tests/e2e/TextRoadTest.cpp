// The text tool in the running program: picked on the tool palette, a click
// on the page opens the property palette's text page for a new text; the
// text typed into its input edit shows on the page, two characters take a
// reading through the ruby dialog, and the palette's OK makes a vertical text
// layer; a second click makes a horizontal one. Undo and redo take the second
// away and back; the saved page, opened again, shows and holds the same texts.
// A ring registered as a balloon material frames a new text on the balloon
// page; the frame's handle dragged on the page resizes the balloon; the
// balloon shows in the PNG export and on the printed PDF. An oval ruler
// registered the same way makes a balloon that takes a tail, dragged out of
// the frame on the page and shown in the export and the print. Three lines
// of text in a balloon exported at 50 % lie at half their size and place of
// the 100 % export, and the roads' own render of the saved page agrees.
// Pictures go to build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "OutputRoadSteps.h"
#include "PkPdfTools.h"
#include "TextRoadSteps.h"

namespace {

using namespace PKTOOL;
using pkroad::WithOutputSteps;

constexpr int kPageWidth = 1000, kPageHeight = 1414;
// PNG: the third type in the export's save dialog.
constexpr int kPngType = 2;

class TextRoad : public WithOutputSteps<PkTextRoadTest> {
protected:
  void PageToScreen(int x, int y, int* sx, int* sy) override {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + x * shown.Width() / kPageWidth;
    *sy = m.top + shown.top + y * shown.Height() / kPageHeight;
  }
  // The page rectangle (screen picture of the main window) of what differs
  // between the two pictures inside the shown page; empty when nothing does.
  KxRect Changed(const PkShot& after, const PkShot& before) const {
    KxRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = shown.top; y < shown.bottom; ++y)
      for (int x = shown.left; x < shown.right; ++x)
        if (after.At(x, y) != before.At(x, y)) {
          r.left = std::min<int>(r.left, x), r.top = std::min<int>(r.top, y);
          r.right = std::max<int>(r.right, x + 1), r.bottom = std::max<int>(r.bottom, y + 1);
        }
    return r.left < r.right ? r : KxRect();
  }
  // The box of the ink (darker than mid grey) of a picture file, in its
  // pixels, and the picture's size: left top right bottom width height.
  static std::vector<int> InkBox(const std::string& file) {
    std::string said;
    const std::string script =
        "from PIL import Image\n"
        "im = Image.open('" + file + "').convert('L').point(lambda v: 255 if v < 128 else 0)\n"
        "b = im.getbbox() or (0, 0, 0, 0)\n"
        "print(*b, *im.size)\n";
    if (pktest::RunTool("/usr/bin/python3 -c \"" + script + "\"", &said) != 0) return {};
    std::vector<int> out;
    std::istringstream in(said);
    for (int v; in >> v;) out.push_back(v);
    return out.size() == 6 ? out : std::vector<int>{};
  }
  // The box of a balloon's letters in a picture file holding the balloon
  // alone, in the picture's pixels: the ink (any pixel darker than light grey:
  // the letters' edges at a reduced scale are grey) that neither the frame's
  // line, the first ink along the middle row, nor anything outside it
  // reaches; left top right bottom, empty when there is none.
  static std::vector<int> LettersBox(const std::string& file) {
    std::string said;
    const std::string script =
        "from PIL import Image, ImageDraw\n"
        "im = Image.open('" + file + "').convert('L').point(lambda v: 0 if v < 224 else 255)\n"
        "ImageDraw.floodfill(im, (0, 0), 128)\n"
        "w, h = im.size\n"
        "x = next((x for x in range(w) if im.getpixel((x, h // 2)) == 0), None)\n"
        "if x is not None: ImageDraw.floodfill(im, (x, h // 2), 64)\n"
        "b = im.point(lambda v: 255 if v == 0 else 0).getbbox()\n"
        "print(*b if b and x is not None else '')\n";
    if (pktest::RunTool("/usr/bin/python3 -c \"" + script + "\"", &said) != 0) return {};
    std::vector<int> out;
    std::istringstream in(said);
    for (int v; in >> v;) out.push_back(v);
    return out.size() == 4 ? out : std::vector<int>{};
  }
};

TEST_F(TextRoad, TheTextToolMakesVerticalTextWithRubyAndHorizontalTextThatSurviveUndoAndReopening) {
  BaseUnits();
  const std::string page = docs + "/page/text.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot blank = Shot(1, "page");
  ASSERT_NE(ToolPalette(), 0u) << "no tool palette";

  // ---- The text tool.
  ASSERT_NO_FATAL_FAILURE(PickTextTool());

  // ---- A click on the page: the text page of a new text, vertical as the
  // settings start. Two characters, the ruby dialog over both, their reading.
  Window property = NewTextAt(700, 300, 2);
  ASSERT_NE(property, 0u);
  TypeText(property, "漫画");
  const PkShot typed = ShotWhen(3, "typed", blank, false, 5000);
  EXPECT_GT(typed.Differing(blank, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the typed text does not show on the page (03-typed.png)";
  ASSERT_NO_FATAL_FAILURE(RubyOverTheLastTwo(property, "まんが", 4));
  ClickOk(property);
  const PkShot vertical = ShotWhen(6, "vertical", blank, false, 5000);
  ASSERT_TRUE(SavedBecomes(page, 1)) << "OK made no text layer: " << texts.size() << " text layers saved";
  EXPECT_EQ(texts[0], (SavedText{"漫画", true, {"まんが"}}));

  // ---- A second text, set horizontally (the vertical box cleared).
  property = NewTextAt(200, 1000, 7);
  ASSERT_NE(property, 0u);
  SetHorizontal(property);
  TypeText(property, "Hello");
  ClickOk(property);
  const PkShot both = ShotWhen(8, "both", vertical, false, 5000);
  ASSERT_TRUE(SavedBecomes(page, 2)) << "the second OK made no text layer: " << texts.size() << " saved";
  EXPECT_EQ(texts[1], (SavedText{"Hello", false, {}}));

  // ---- Undo takes the second text away, redo brings it back.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, vertical, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(9, "undone"), shown, vertical, shown)) << "Ctrl+Z did not take the second text away";
  driver->Keys("ctrl+y");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, both, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(10, "redone"), shown, both, shown)) << "Ctrl+Y did not bring the second text back";

  // ---- Saved and opened again: the same texts, the same page.
  ASSERT_TRUE(SavedBecomes(page, 2));
  const std::vector<SavedText> saved = texts;
  KillProgram();
  KxRect again;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &again));
  const PkShot reopened = Shot(11, "reopened");
  EXPECT_TRUE(SameInk(reopened, again, both, shown)) << "the reopened page differs (08-both.png, 11-reopened.png)";
  ASSERT_TRUE(SavedBecomes(page, 2));
  EXPECT_EQ(texts, saved);
  KillProgram();
}

// A ring drawn on the page, selected and registered through the page's
// editing menu (register as balloon), is a balloon material; a new text put
// into a balloon of it on the property palette's balloon page is framed by
// the ring on the page. The balloon page opened again shows the frame's
// handles: a corner dragged makes the frame larger; undo and redo take the
// size back and forth; the saved page, opened again, holds and shows the same
// balloon, and so do its PNG export and its print.
TEST_F(TextRoad, ARegisteredRingFramesANewTextAndItsHandlesResizeTheBalloon) {
  BaseUnits();
  // The road's own ring is the first balloon material: the program runs
  // without the factory balloons, which would be listed before it.
  driver->SetProgram(ProgramWithoutFactoryMaterials());
  const std::string page = docs + "/page/balloon.qpg";
  // A ring 24 pixels wide around (100, 100)-(400, 300).
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight, nullptr, [](KxVOffscreen* image) {
    image->RectFill(KxRect(100, 100, 400, 300), 0, 0xFF000000u);
    image->RectFill(KxRect(124, 124, 376, 276), 0, 0xFFFFFFFFu);
  }));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  Shot(1, "ring");

  // ---- The ring selected (Ctrl+A) and registered as a balloon material.
  driver->WaitShown("UTILITY", "图层", 10000);
  PointAtMain();
  driver->Keys("ctrl+a");
  driver->WaitIdle();
  ASSERT_NO_FATAL_FAILURE(SelectionRegisteredAsBalloon(KxPoint(700, 900), 2));
  // Nothing selected.
  PointAtMain();
  driver->Keys("ctrl+d");
  const PkShot ring = Shot(5, "deselected");

  // ---- A new vertical text below the ring; on its balloon page the ring,
  // the first material, frames the text on the page; the palette's OK makes
  // the balloon.
  PkShot text, preview;
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(TextOnItsBalloonPage(500, 900, 6, "漫画", "", ring, page, 1, &text, &preview, &property));
  PaletteOk(property);
  driver->WaitIdle();
  const PkShot framed = Shot(10, "balloon");
  std::vector<SavedBalloon> balloons;
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return (balloons = SavedBalloons(page)).size() == 1; }, 15000))
      << "the balloon page's OK made no balloon (10-balloon.png)";
  EXPECT_EQ(balloons[0].text, "漫画");
  const KxRect made = balloons[0].frame;
  EXPECT_GT(made.Width(), 200) << "the balloon is not framed by the ring";
  const KxRect onScreen = Changed(framed, text);
  ASSERT_FALSE(onScreen.IsRectEmpty()) << "the balloon shows nothing on the page (10-balloon.png)";

  // ---- The balloon page again: the frame's lower right handle dragged out.
  property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 11);
  ASSERT_NE(property, 0u);
  const PkShot editing = Shot(12, "handles");
  // The handles are drawn cyan: the lower right one ends their box.
  const KxRect cyan = CyanBox(editing);
  ASSERT_LT(cyan.left, cyan.right) << "the balloon page shows no handles (12-handles.png)";
  EXPECT_LE(std::abs(cyan.CenterPoint().x - onScreen.CenterPoint().x), 6)
      << "the handles are not round the balloon (10-balloon.png, 12-handles.png)";
  const PkBox m = Box(main);
  Drag(m.left + cyan.right - 4, m.top + cyan.bottom - 4, m.left + cyan.right + 56, m.top + cyan.bottom + 36, 10);
  driver->WaitIdle();
  const KxRect dragged = CyanBox(Shot(13, "dragged"));
  ASSERT_GT(dragged.Width(), cyan.Width()) << "the handle did not follow the drag (13-dragged.png)";
  PaletteOk(property);
  driver->WaitIdle();
  const PkShot resized = Shot(14, "resized");
  // The frame lies where the handles left it (its selection outline round it).
  const KxRect inked = Changed(resized, text);
  EXPECT_NEAR(inked.left, dragged.left, 6) << "the resized frame left its place (13-dragged.png, 14-resized.png)";
  EXPECT_NEAR(inked.top, dragged.top, 6) << "the resized frame left its place (13-dragged.png, 14-resized.png)";
  EXPECT_NEAR(inked.right, dragged.right, 6) << "the resized frame left its place (13-dragged.png, 14-resized.png)";
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].frame.Width() > made.Width();
      },
      15000))
      << "the dragged handle did not make the balloon wider (13-dragged.png, 14-resized.png)";
  const KxRect larger = balloons[0].frame;
  EXPECT_GT(larger.Height(), made.Height());
  EXPECT_EQ(balloons[0].text, "漫画");

  // ---- Undo: the balloon as it was made; redo: resized again.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, framed, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(15, "undone"), shown, framed, shown)) << "Ctrl+Z did not bring the balloon's size back";
  driver->Keys("ctrl+y");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, resized, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(16, "redone"), shown, resized, shown)) << "Ctrl+Y did not resize the balloon again";

  // ---- Saved and opened again: the same balloon, the same page.
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].frame == larger;
      },
      15000))
      << "the saved page does not hold the resized balloon";
  KillProgram();
  const std::string pdf = root + "/balloon.pdf";
  setenv("PK_PRINT_FILE", (root + "/printed.pdf").c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("PK_PRINT_FILE"); }
  } unset;
  KxRect again;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &again));
  EXPECT_TRUE(SameInk(Shot(17, "reopened"), again, resized, shown))
      << "the reopened page differs (14-resized.png, 17-reopened.png)";

  // ---- Exported as PNG and printed to PDF: the ink reaches from the ring's
  // top left corner to the balloon's bottom right one (page pixels at 600
  // dpi; the PDF drawn by pdftoppm at 600 dpi).
  const int inkRight = std::max(400, int(larger.right)), inkBottom = std::max(300, int(larger.bottom));
  const std::string png = root + "/18-export.png";
  ASSERT_NO_FATAL_FAILURE(ExportPage(18, kPngType, png));
  KeepBesidePictures(png);
  const std::vector<int> exported = InkBox(png);
  ASSERT_EQ(exported.size(), 6u) << "the exported PNG cannot be read";
  EXPECT_EQ(exported[4], kPageWidth);
  EXPECT_EQ(exported[5], kPageHeight);
  EXPECT_NEAR(exported[0], 100, 2);
  EXPECT_NEAR(exported[1], 100, 2);
  EXPECT_NEAR(exported[2], inkRight, 3) << "the balloon is not in the exported picture (18-export.png)";
  EXPECT_NEAR(exported[3], inkBottom, 3) << "the balloon is not in the exported picture (18-export.png)";
  ASSERT_NO_FATAL_FAILURE(Print(19, pdf));
  KillProgram();
  ASSERT_EQ(pktest::RunTool("pdftoppm -r 600 -gray -singlefile '" + pdf + "' '" + root + "/19-printed'"), 0);
  KeepBesidePictures(root + "/19-printed.pgm");
  const std::vector<int> printed = InkBox(root + "/19-printed.pgm");
  ASSERT_EQ(printed.size(), 6u) << "the printed page cannot be drawn";
  EXPECT_NEAR(printed[2] - printed[0], inkRight - 100, 3) << "the balloon is not on the printed page (19-printed.pgm)";
  EXPECT_NEAR(printed[3] - printed[1], inkBottom - 100, 3) << "the balloon is not on the printed page (19-printed.pgm)";
}

// Three lines of vertical text in a balloon of the first factory material,
// the page exported through the export dialog at 100 % and again at 50 %: in
// the half-scale picture the letters are half as wide and half as high as in
// the full one and lie at half their place. The saved page rendered in this
// process at 50 %, as the roads judge the program's exports, holds the letters
// where the program's own 50 % export has them.
TEST_F(TextRoad, ABalloonsTextExportedAtHalfScaleIsHalfItsFullSize) {
  BaseUnits();
  const std::string page = docs + "/page/half.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot blank = Shot(1, "page");

  // ---- The text typed line by line (Return between), OK; then on its
  // balloon page the first material frames it, and the palette's OK makes
  // the balloon.
  ASSERT_NO_FATAL_FAILURE(PickTextTool());
  Window property = NewTextAt(500, 600, 2);
  ASSERT_NE(property, 0u);
  TypeText(property, "你好吗");
  driver->Keys("Return");
  TypeText(property, "漫画");
  driver->Keys("Return");
  TypeText(property, "再见了");
  ClickOk(property);
  const PkShot typed = ShotWhen(3, "text", blank, false, 5000);
  ASSERT_TRUE(SavedBecomes(page, 1)) << "OK made no text layer: " << texts.size() << " saved";
  property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 4);
  ASSERT_NE(property, 0u);
  const PkShot preview = Shot(5, "balloon-preview");
  ASSERT_GT(preview.Differing(typed, shown.left, shown.top, shown.right, shown.bottom), 200)
      << "the balloon page shows no frame on the page (05-balloon-preview.png)";
  PaletteOk(property);
  driver->WaitIdle();
  Shot(6, "balloon");
  std::vector<SavedBalloon> balloons;
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return (balloons = SavedBalloons(page)).size() == 1; }, 15000))
      << "the balloon page's OK made no balloon (06-balloon.png)";
  EXPECT_EQ(balloons[0].text, "你好吗\r\n漫画\r\n再见了");

  // ---- Exported at 100 % and at 50 %.
  const std::string full = root + "/07-export-100.png", half = root + "/08-export-50.png";
  ASSERT_NO_FATAL_FAILURE(ExportPage(7, kPngType, full));
  ASSERT_NO_FATAL_FAILURE(ExportPage(8, kPngType, half, "50"));
  KeepBesidePictures(full);
  KeepBesidePictures(half);
  KillProgram();
  const std::vector<int> fullBox = InkBox(full), halfBox = InkBox(half);
  ASSERT_EQ(fullBox.size(), 6u) << "the 100 % PNG cannot be read";
  ASSERT_EQ(halfBox.size(), 6u) << "the 50 % PNG cannot be read";
  EXPECT_EQ(halfBox[4], fullBox[4] / 2) << "the 50 % export is not half the 100 % one's width";
  EXPECT_EQ(halfBox[5], fullBox[5] / 2) << "the 50 % export is not half the 100 % one's height";
  const std::vector<int> a = LettersBox(full), b = LettersBox(half);
  ASSERT_EQ(a.size(), 4u) << "no letters inside a frame in the 100 % export (07-export-100.png)";
  ASSERT_EQ(b.size(), 4u) << "no letters inside a frame in the 50 % export (08-export-50.png)";
  // Three columns of three characters.
  EXPECT_GT(a[2] - a[0], 150) << "the letters are not three columns (07-export-100.png)";
  EXPECT_GT(a[3] - a[1], 150) << "the letters are not three characters high (07-export-100.png)";
  EXPECT_NEAR(b[2] - b[0], (a[2] - a[0]) / 2.0, 2)
      << "the letters' width at 50 % is not half their width at 100 % (07-export-100.png, 08-export-50.png)";
  EXPECT_NEAR(b[3] - b[1], (a[3] - a[1]) / 2.0, 2)
      << "the letters' height at 50 % is not half their height at 100 % (07-export-100.png, 08-export-50.png)";
  EXPECT_NEAR(b[0], a[0] / 2.0, 2) << "the letters moved in the 50 % export (08-export-50.png)";
  EXPECT_NEAR(b[1], a[1] / 2.0, 2) << "the letters moved in the 50 % export (08-export-50.png)";

  // ---- The saved page rendered here at 50 %, as the roads' judges render it.
  std::string why;
  const pkroad::Picture rendered = pkroad::RenderSavedPage(page, 50, &why);
  ASSERT_GT(rendered.width, 0) << why;
  const std::string judged = root + "/09-rendered-50.ppm";
  ASSERT_TRUE(rendered.SavePpm(judged));
  KeepBesidePictures(judged);
  EXPECT_EQ(rendered.width, halfBox[4]);
  EXPECT_EQ(rendered.height, halfBox[5]);
  const std::vector<int> c = LettersBox(judged);
  ASSERT_EQ(c.size(), 4u) << "no letters inside a frame in the page rendered here (09-rendered-50.ppm)";
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(c[size_t(i)], b[size_t(i)], 1)
        << "the page rendered here lays the letters out otherwise than the program's 50 % export (side " << i
        << "; 08-export-50.png, 09-rendered-50.ppm)";
}

// An oval drawn with the ellipse tool on a ruler layer, picked with the
// object selection tool and registered through the page's editing menu, is a
// balloon material whose frame takes tails. A new text put into a balloon of
// it on the balloon page gets a tail ("追加尾巴"), whose point is dragged out
// of the oval on the page; OK makes the balloon with its tail. The balloon
// page again: a corner handle dragged makes the balloon larger, the tail
// carried along; undo and redo; the saved page, opened again, holds the same
// balloon and tail, and the PNG export and the print show the tail's ink
// outside the oval where the tail points.
TEST_F(TextRoad, AnOvalRulerBalloonTakesATailDraggedOutOfItsFrame) {
  // The road's own oval is the first balloon material (no factory balloons).
  driver->SetProgram(ProgramWithoutFactoryMaterials());
  BaseUnits();
  const std::string page = docs + "/page/tail.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot blank = Shot(1, "page");
  const PkBox m = Box(main);

  // ---- An oval ruler from (150, 150) to (450, 350) registered as a balloon
  // material, the ruler cut away.
  PkShot cut;
  ASSERT_NO_FATAL_FAILURE(
      OvalRegisteredAsBalloon(KxPoint(150, 150), KxPoint(450, 350), KxPoint(700, 900), 2, blank, &cut));

  // ---- A new vertical text; on its balloon page the oval frames it;
  // "追加尾巴" adds a tail, whose point is dragged down and left out of the
  // frame.
  PkShot text, preview;
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(TextOnItsBalloonPage(500, 800, 9, "漫画", "", cut, page, 1, &text, &preview, &property));
  KxRect frameBox;
  ASSERT_NO_FATAL_FAILURE(TailDraggedOutOfTheFrame(property, preview, 13, &frameBox));
  PaletteOk(property);
  driver->WaitIdle();
  const PkShot framed = Shot(15, "balloon");
  std::vector<SavedBalloon> balloons;
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return (balloons = SavedBalloons(page)).size() == 1; }, 15000))
      << "the balloon page's OK made no balloon (15-balloon.png)";
  EXPECT_EQ(balloons[0].text, "漫画");
  ASSERT_EQ(balloons[0].tails, 1) << "the balloon has no tail (15-balloon.png)";
  const KxRect made = balloons[0].corners;
  // The tail's ink: dark pixels of the picture left of and below the frame's
  // box as first shown, where the oval has none.
  const auto tailInk = [&](const PkShot& shot) {
    int n = 0;
    for (int y = frameBox.bottom + 3; y < frameBox.bottom + 40; ++y)
      for (int x = frameBox.left - 40; x < frameBox.left - 3; ++x) n += (shot.At(x, y) & 0xFF) < 100;
    return n;
  };
  EXPECT_EQ(tailInk(text), 0);
  EXPECT_GT(tailInk(framed), 20) << "the tail shows no ink outside the frame (15-balloon.png)";

  // ---- The balloon page again: the lower right handle dragged out.
  property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 16);
  ASSERT_NE(property, 0u);
  const PkShot editing = Shot(17, "handles");
  const KxRect cyan = CyanBox(editing);
  ASSERT_LT(cyan.left, cyan.right) << "the balloon page shows no handles (17-handles.png)";
  // The handles' box reaches from the tail's point to the frame's lower right corner.
  Drag(m.left + cyan.right - 4, m.top + frameBox.bottom - 4, m.left + cyan.right + 26, m.top + frameBox.bottom + 16,
       10);
  driver->WaitIdle();
  Shot(18, "dragged");
  PaletteOk(property);
  driver->WaitIdle();
  const PkShot resized = Shot(19, "resized");
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].corners.Width() > made.Width();
      },
      15000))
      << "the dragged handle did not make the balloon wider (18-dragged.png, 19-resized.png)";
  EXPECT_GT(balloons[0].corners.Height(), made.Height());
  EXPECT_EQ(balloons[0].tails, 1) << "the resize lost the tail";
  const SavedBalloon larger = balloons[0];
  EXPECT_GT(tailInk(resized), 20) << "the resized balloon shows no tail (19-resized.png)";

  // ---- Undo: the balloon as it was made; redo: resized again.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, framed, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(20, "undone"), shown, framed, shown)) << "Ctrl+Z did not bring the balloon's size back";
  driver->Keys("ctrl+y");
  driver->WaitFor([&] { return SameInk(driver->Settled(main), shown, resized, shown) == 1; }, 5000);
  EXPECT_TRUE(SameInk(Shot(21, "redone"), shown, resized, shown)) << "Ctrl+Y did not resize the balloon again";

  // ---- Saved and opened again: the same balloon and tail, the same page.
  PointAtMain();
  driver->Keys("ctrl+s");
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        balloons = SavedBalloons(page);
        return balloons.size() == 1 && balloons[0].corners == larger.corners;
      },
      15000))
      << "the saved page does not hold the resized balloon";
  EXPECT_EQ(balloons[0].tailPoints, larger.tailPoints);
  KillProgram();
  const std::string pdf = root + "/tail.pdf";
  setenv("PK_PRINT_FILE", (root + "/printed.pdf").c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("PK_PRINT_FILE"); }
  } unset;
  KxRect again;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &again));
  EXPECT_TRUE(SameInk(Shot(22, "reopened"), again, resized, shown))
      << "the reopened page differs (19-resized.png, 22-reopened.png)";
  {
    const std::vector<SavedBalloon> reopened = SavedBalloons(page);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].tailPoints, larger.tailPoints) << "the tail changed on reopening";
  }

  // ---- Exported as PNG and printed to PDF: ink left of and below the
  // frame's box, reaching the tail's point (page pixels at 600 dpi; the
  // tail's points are millimetres from the frame's corner).
  ASSERT_EQ(larger.tailPoints.size(), 6u);
  const KxPoint tipOnPage(larger.corners.left + int(larger.tailPoints[4] * 600 / 25.4),
                          larger.corners.top + int(larger.tailPoints[5] * 600 / 25.4));
  EXPECT_LT(tipOnPage.x, larger.corners.left) << "the tail's point is not left of the frame";
  EXPECT_GT(tipOnPage.y, larger.corners.bottom) << "the tail's point is not below the frame";
  const std::string png = root + "/23-export.png";
  ASSERT_NO_FATAL_FAILURE(ExportPage(23, kPngType, png));
  KeepBesidePictures(png);
  const std::vector<int> exported = InkBox(png);
  ASSERT_EQ(exported.size(), 6u) << "the exported PNG cannot be read";
  EXPECT_LT(exported[0], larger.corners.left - 20) << "no tail left of the frame in the export (23-export.png)";
  EXPECT_GT(exported[3], larger.corners.bottom + 20) << "no tail below the frame in the export (23-export.png)";
  EXPECT_NEAR(exported[0], tipOnPage.x, 30) << "the tail's ink does not reach its point (23-export.png)";
  EXPECT_NEAR(exported[3], tipOnPage.y, 30) << "the tail's ink does not reach its point (23-export.png)";
  EXPECT_NEAR(exported[2], larger.corners.right, 6) << "the frame is not in the export (23-export.png)";
  EXPECT_NEAR(exported[1], larger.corners.top, 6) << "the frame is not in the export (23-export.png)";
  ASSERT_NO_FATAL_FAILURE(Print(24, pdf));
  KillProgram();
  ASSERT_EQ(pktest::RunTool("pdftoppm -r 600 -gray -singlefile '" + pdf + "' '" + root + "/24-printed'"), 0);
  KeepBesidePictures(root + "/24-printed.pgm");
  const std::vector<int> printed = InkBox(root + "/24-printed.pgm");
  ASSERT_EQ(printed.size(), 6u) << "the printed page cannot be drawn";
  EXPECT_NEAR(printed[2] - printed[0], exported[2] - exported[0], 3) << "the print differs (24-printed.pgm)";
  EXPECT_NEAR(printed[3] - printed[1], exported[3] - exported[1], 3) << "the print differs (24-printed.pgm)";
}

}  // namespace
