// Commands that once did nothing and said nothing, walked as a person walks
// them, each ending in its work done or in an alert that says why:
//
// 1. File > Open of a PNG picture: an alert (pictures come in by File >
//    Import); pages still open by File > Open.
// 2. Filter > 描画 > 集中线 in a selection far from the middle of the view,
//    where the lines (which start at the view's middle) land nowhere: an
//    alert, and the history gains no row.
// 3. File > Import > Image File of a PNG with the open dialog's type list left
//    on its first entry (BMP): the picture floats on the page, read by its
//    own plug-in.
// 4. The gradation tool on a vector layer lays a new tone layer: its history
//    row has a name.
// 5. The pen on a group layer: an alert.
//
// And a story's pages: 作品 > 插入页面 with no paper template chosen says
// what it needs; 作品 > 拼合页面 of two pages read right to left puts the
// first page's layer on the right half of the spread and the second page's on
// the left. The page's editing menu (the right button) greys Undo and Redo
// as the Edit menu does. Pictures in build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FilterRoadSteps.h"
#include "KxFilePath.h"
#include "PKCommandTable.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKNewStoryInfo.h"
#include "PKPageLayerBuilders.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PaletteRoadSteps.h"
#include "VectorRoadPage.h"

using namespace PKTOOL;

namespace {

using namespace pkroad;

// A page of 1200 x 1600 pixels at 600 dpi: its paper, a drawing layer "A"
// with a black block, and above it the group "G" made of "A", current. The
// group's picture is composed by the program's renderer, as the grouping
// command composes it.
bool SaveGroupPage(const std::string& path) {
  PkRoadTest::EnsureMemoryPool();
  PKRasterDrawEntry renderer;
  PKServicesScope rendering(pkServicesChanged([&](PKServices& s) { s.layerRenderer = &renderer; }));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = PKPageInfo(600, 1200, 1600);
  doc.GetLayers().InsertLayer(
      doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
  PKLayer* a = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
  dynamic_cast<PKBitmapLayer*>(a)->CreateImage(1200, 1600, 8, 600, "A");
  a->SetName("A");
  a->GetImage()->RectFill(KxRect(300, 400, 900, 1200), 0, 0xFF000000u);
  doc.GetLayers().InsertLayer(a, 1, -1);
  const int at = doc.GetLayers().IndexOf(a);
  PKGroupingRequest request;
  request.array = &doc.GetLayers();
  request.ids.Add(a->GetId());
  request.name = "G";
  request.resolution = 600;
  PKLayer* group = doc.CreateGroupLayer(request);
  if (!group) return false;
  doc.GetLayers().InsertLayerAt(group, group->IsActive(), at, 0);
  doc.GetLayers().SetCurrentLayerByPointer(group, 0, 1);
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}

// A picture made elsewhere: 240 x 180 white pixels with a black block.
bool SavePicture(const std::string& path) {
  PkShot picture;
  picture.width = 240;
  picture.height = 180;
  picture.pixels.assign(size_t(picture.width) * picture.height, 0xFFFFFF);
  for (int y = 40; y < 140; ++y)
    for (int x = 50; x < 190; ++x) picture.pixels[size_t(y) * picture.width + x] = 0;
  return picture.SavePng(path);
}

// The new story dialog answered with a story "book" of two single pages read
// right to left, the first page on the right.
struct TwoPageStory : PKStoryHost {
  int RunNewStoryDialog(PKNewStoryInfo& info) override {
    info.location = folder.c_str();
    info.saveName = "book";
    info.pageCount = 2;
    info.pageStructure = 1;
    info.readingDirection = 1;
    info.firstPageSide = 1;
    return kIdOk;
  }
  std::string folder;
};

// The story made on disk: its file, and its two pages each with a page file
// holding a drawing layer "page N" with a black block at (400 + 100 N, 600).
bool SaveTwoPageStory(const std::string& folder, std::string* storyFile) {
  PkRoadTest::EnsureMemoryPool();
  std::filesystem::create_directories(folder);
  TwoPageStory host;
  host.folder = folder;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.storyHost = &host; }));
  PKStoryDocument story;
  story.SetSkipThumbnails(1);
  if (story.OnNewDocument() != 1) return false;
  for (int n = 1; n <= 2; ++n) {
    PKStoryLayer* entry = story.GetEntry(story.GetPageIndexBySide(n - 1));
    if (!entry || entry->CreatePageFile(story.GetPageInfo()) != 1) return false;
    KxFilePath file;
    entry->FindPageFile(file);
    PKPageDocument page;
    page.SetNoThumbnail(1);
    if (page.OnOpenDocument(file) != 1) return false;
    const std::string name = "page " + std::to_string(n);
    PKLayer* ink = page.AddLayer(0, 0, 2, page.GetPageInfo()->GetBaseResolution(), name.c_str(), kLayerRasterV3, 1);
    if (!ink || !ink->GetImage()) return false;
    ink->GetImage()->RectFill(KxRect(400 + 100 * n, 600, 460 + 100 * n, 660), 0, 0xFF000000u);
    page.InsertLayer(ink, -1, 1);
    if (page.OnSaveDocument(nullptr) != 1) return false;
  }
  if (story.OnSaveDocument(nullptr) != 1) return false;
  KxFilePath path;
  story.GetDocumentFilePath(path);
  *storyFile = path.GetPathString().GetStr();
  return true;
}

class SilentCommandsRoad : public PkFilterRoadTest {
protected:
  // File > Open (Alt, Down, O) answered with the file's full path.
  void OpenThroughFileMenu(const std::string& file, int step) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("o");
    const Window open = WaitDialog(10000);
    ASSERT_NE(open, 0u) << "File > Open opened no dialog";
    PointAtCaption(open);
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + file + "'");
    Shot(open, step, "open-dialog");
    driver->Keys("Return");
  }
  // An alert of the program shown within a while, its picture kept and
  // answered with Return; false when none came.
  bool AnswerAlert(int step, const char* name, int ms = 15000) {
    const Window alert = WaitDialog(ms, PkProgramDriver::kMainTitle);
    if (!alert) return false;
    Shot(alert, step, name);
    PointAtCaption(alert);
    driver->Keys("Return");
    EXPECT_TRUE(driver->WaitFor(
        [&] {
          for (Window w : driver->Shown("DIALOG"))
            if (w == alert) return false;
          return true;
        },
        10000))
        << name << ": the alert did not go";
    driver->WaitIdle();
    return true;
  }
  // The page in view once a page window shows it (another page may have shown before).
  void WaitPageShown(int least = 120) {
    ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Settled(main), &shown, least); }, 60000))
        << "no page shown";
  }
  // The history palette's current row, once it shows one.
  KxRect CurrentHistoryRow(Window history) {
    KxRect row;
    EXPECT_TRUE(driver->WaitFor([&] { return BoxOf(driver->Grab(history), kHistoryCurrentRow, &row); }, 20000))
        << "the history palette shows no current row";
    return row;
  }
  // The pixels of the row's text: those inside the row's highlight darker
  // than mid grey.
  static int RowText(const PkShot& shot, const KxRect& row) {
    return shot.Dark(row.left + 2, row.top, row.right - 2, row.bottom);
  }
};

TEST_F(SilentCommandsRoad, APictureOpenedImportedAndToolsThatCannotWorkSayWhy) {
  const std::string picture = docs + "/pictures/picture.png";
  std::filesystem::create_directories(docs + "/pictures");
  ASSERT_TRUE(SavePicture(picture));
  const std::string drawing = docs + "/drawing/drawing.qpg", group = docs + "/group/group.qpg",
                    vector = docs + "/vector/vector.qpg";
  // A large page: its corners lie far beyond the lines' reach from its middle.
  ASSERT_TRUE(SavePage(drawing, 2400, 3200));
  ASSERT_TRUE(SaveGroupPage(group));
  ASSERT_TRUE(SaveVectorStrokesPage(vector, 1200, 1600));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(drawing, &shown));
  const Window history = driver->WaitShown("UTILITY", kHistoryTitle, pktest::kWaitMs);
  ASSERT_NE(history, 0u) << "the history palette is not shown";

  // ---- 1. File > Open of a picture says it comes in by File > Import.
  ASSERT_NO_FATAL_FAILURE(OpenThroughFileMenu(picture, 1));
  EXPECT_TRUE(AnswerAlert(2, "open-picture-alert")) << "File > Open of a picture said nothing";
  ASSERT_TRUE(DialogsGone(10000));
  const PkShot drawn = Shot(3, "drawing-page");

  // ---- 2. Concentration lines in a selection at the page's corner, beyond
  // their reach from the view's middle: nothing drawn, no history row, an alert.
  const KxRect corner(shown.left + 2, shown.top + 2, shown.left + shown.Width() / 8, shown.top + shown.Height() / 8);
  driver->Xdotool("mousemove --window " + W() + " " + N(corner.left) + " " + N(corner.top));
  bool rectangle = false;
  for (int i = 0; i < 4 && !rectangle; ++i) {
    driver->Keys("m");
    rectangle = driver->WaitFor([&] { return OptionTitle().find("矩形选框") != std::string::npos; }, 1000);
  }
  ASSERT_TRUE(rectangle) << "M did not reach the rectangle selection tool: " << OptionTitle();
  Drag(corner.left, corner.top, corner.right, corner.bottom, 4);
  ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
  const PkShot selected = Shot(4, "corner-selected");
  const KxRect rowBefore = CurrentHistoryRow(history);
  Shot(history, 5, "history-before-lines");
  ChooseFilter("d", "c");
  ASSERT_NE(driver->WaitShown("UTILITY", "图层属性", pktest::kWaitMs), 0u) << "the property palette is not shown";
  ShotWhen(6, "lines-preview", selected, false, 5000, 50);
  driver->Keys("Return");
  EXPECT_TRUE(AnswerAlert(7, "lines-nowhere-alert")) << "lines that landed nowhere said nothing";
  const PkShot afterLines = Shot(8, "after-lines");
  EXPECT_EQ(afterLines.Differing(selected, corner.left + 3, corner.top + 3, corner.right - 3, corner.bottom - 3), 0)
      << "the lines drew inside the selection after all (08-after-lines.png)";
  KxRect rowAfter = CurrentHistoryRow(history);
  Shot(history, 9, "history-after-lines");
  EXPECT_EQ(rowAfter.top, rowBefore.top) << "lines that drew nothing gained a history row (09-history-after-lines.png)";
  PointAtMain();
  driver->Keys("ctrl+d");
  driver->WaitIdle();

  // ---- 3. A PNG imported with the type list left on its first entry (BMP):
  // it floats on the page, and Return places it.
  const PkShot beforeImport = driver->Settled(main);
  const int inkBefore = beforeImport.Dark(shown.left, shown.top, shown.right, shown.bottom);
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("i");
  driver->Keys("f");
  const Window importDialog = WaitDialog(10000, "打开");
  ASSERT_NE(importDialog, 0u) << "File > Import > Image File opened no file dialog";
  PointAtCaption(importDialog);
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + picture + "'");
  Shot(importDialog, 10, "import-dialog");
  driver->Keys("Return");
  auto pictureShows = [&] {
    const PkShot now = driver->Grab(main);
    return now.width == beforeImport.width &&
           now.Dark(shown.left, shown.top, shown.right, shown.bottom) - inkBefore > 300;
  };
  ASSERT_TRUE(driver->WaitFor(
      [&] { return pictureShows() || !driver->Shown("DIALOG", PkProgramDriver::kMainTitle).empty(); }, 30000))
      << "the import neither placed the picture nor said why";
  if (AnswerAlert(11, "import-alert", 1000)) ADD_FAILURE() << "the PNG was refused (11-import-alert.png)";
  const PkShot floating = Shot(12, "picture-floats");
  EXPECT_TRUE(pictureShows()) << "the picture does not show on the page (12-picture-floats.png)";
  PointAtMain();
  driver->Keys("Return");
  driver->WaitIdle();
  Shot(13, "picture-placed");

  // ---- 4. The gradation tool on a vector layer: a new tone layer, and its
  // history row says so.
  ASSERT_NO_FATAL_FAILURE(OpenThroughFileMenu(vector, 14));
  ASSERT_TRUE(DialogsGone(10000)) << "File > Open of a page did not close its dialog";
  ASSERT_NO_FATAL_FAILURE(WaitPageShown());
  const PkShot vectorPage = Shot(15, "vector-page");
  const KxRect baseRow = CurrentHistoryRow(history);
  PointAtMain();
  ASSERT_TRUE(ChooseTool("g", "渐变")) << "G did not reach the gradation tool: " << OptionTitle();
  int mx = 0, my = 0, mw = 0, mh = 0;
  driver->Geometry(main, &mx, &my, &mw, &mh);
  const int y = shown.top + shown.Height() / 2;
  Drag(mx + shown.left + shown.Width() / 5, my + y, mx + shown.right - shown.Width() / 5, my + y);
  ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
  ShotWhen(16, "gradation", vectorPage, false, 20000, 500);
  KxRect gradationRow;
  EXPECT_TRUE(driver->WaitFor(
      [&] { return BoxOf(driver->Grab(history), kHistoryCurrentRow, &gradationRow) && gradationRow.top > baseRow.top; },
      20000))
      << "the gradation has no history row";
  const PkShot rows = Shot(history, 17, "history-gradation");
  EXPECT_GT(RowText(rows, gradationRow), 20) << "the gradation's history row has no name (17-history-gradation.png)";

  // ---- 5. The pen on a group layer says why it draws nothing.
  ASSERT_NO_FATAL_FAILURE(OpenThroughFileMenu(group, 18));
  ASSERT_TRUE(DialogsGone(10000));
  ASSERT_NO_FATAL_FAILURE(WaitPageShown());
  PointAtMain();
  ASSERT_TRUE(ChooseTool("p", "钢笔")) << "P did not reach the pen: " << OptionTitle();
  const PkShot groupPage = Shot(19, "group-page");
  const KxPoint middle = shown.CenterPoint();
  driver->Xdotool("mousemove --window " + W() + " " + N(middle.x) + " " + N(middle.y) + " click 1");
  EXPECT_TRUE(AnswerAlert(20, "pen-on-group-alert")) << "the pen on a group layer said nothing";
  const PkShot afterPen = Shot(21, "after-pen");
  EXPECT_EQ(afterPen.Differing(groupPage, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the pen changed the group (21-after-pen.png)";
  KillProgram();
}

TEST_F(SilentCommandsRoad, InsertPagesAsksForATemplateAndCombinedPagesKeepTheirHalves) {
  std::string storyFile;
  ASSERT_TRUE(SaveTwoPageStory(docs + "/stories", &storyFile));
  ASSERT_TRUE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(OpenThroughFileMenu(storyFile, 1));
  ASSERT_TRUE(DialogsGone(10000)) << "File > Open of the story did not close its dialog";
  std::vector<KxRect> thumbnails;
  const bool both = driver->WaitFor(
      [&] {
        thumbnails = Thumbnails(driver->Settled(main));
        return thumbnails.size() == 2u;
      },
      60000);
  Shot(2, "story");
  ASSERT_TRUE(both) << "the story window does not show its two pages (02-story.png)";
  // Page 1 (the right-hand thumbnail) chosen.
  const KxPoint first = thumbnails[0].CenterPoint();
  driver->Xdotool("mousemove --window " + W() + " " + N(first.x) + " " + N(first.y) + " click 1");
  driver->WaitIdle();

  // ---- 作品 > 插入页面, OK with no template chosen: the dialog says what it needs.
  driver->AltToMenuBar(main);
  driver->Keys("o");
  driver->Keys("n");
  const Window insert = WaitDialog(10000, "插入页面");
  ASSERT_NE(insert, 0u) << "作品 > 插入页面 opened no dialog";
  Shot(insert, 3, "insert-dialog");
  PointAtCaption(insert);
  driver->Keys("Return");
  EXPECT_TRUE(AnswerAlert(4, "no-template-alert")) << "OK without a template said nothing";
  const bool stayed = !driver->Shown("DIALOG", "插入页面").empty();
  Screen(5, "insert-dialog-stays");
  ASSERT_TRUE(stayed) << "the dialog did not stay open (05-insert-dialog-stays.png)";
  // Its 取消 button (template 384 x 348 units, the button at 328, 327 sized 50 x 14).
  ClickDialogUnits(insert, 384, 348, 353, 334);
  ASSERT_TRUE(DialogsGone(10000));

  // ---- 作品 > 拼合页面: the question answered Yes; the spread on disk holds
  // page 1's layer on its right half, page 2's on its left.
  driver->AltToMenuBar(main);
  driver->Keys("o");
  driver->Keys("b");
  ASSERT_TRUE(AnswerAlert(6, "combine-question")) << "作品 > 拼合页面 asked nothing";
  struct Seen {
    KxRect one, two;
    int half = 0;
  } seen;
  std::string why;
  const bool combined = driver->WaitFor(
      [&] {
        PKStoryDocument story;
        story.SetSkipThumbnails(1);
        KxFilePath path(storyFile.c_str());
        try {
          if (story.OnOpenDocument(path) != 1 || story.GetEntryCount() != 1 ||
              story.GetEntry(0)->IsSingle())
            return why = "the story holds no spread", false;
        } catch (...) {
          return why = "the story does not read", false;
        }
        KxFilePath file;
        story.GetEntry(0)->FindPageFile(file);
        PKPageDocument spread;
        if (!OpenSavedPage(spread, file.GetPathString().GetStr(), &why)) return false;
        seen.half = spread.GetPageInfo()->GetPagePixelWidth() / 2;
        seen.one = seen.two = KxRect();
        for (int i = 0; i < spread.GetLayers().GetCount(); ++i) {
          const PKLayer* l = spread.GetLayers().GetLayer(i);
          if (l->GetName() == "page 1") seen.one = l->GetContentRect();
          if (l->GetName() == "page 2") seen.two = l->GetContentRect();
        }
        return why = "the spread lacks a page's layer", !seen.one.IsRectEmpty() && !seen.two.IsRectEmpty();
      },
      60000);
  Shot(7, "combined");
  ASSERT_TRUE(combined) << why;
  // Right to left: page 1 on the right half, page 2 on the left, each where it was on its page.
  EXPECT_EQ(seen.one, KxRect(seen.half + 500, 600, seen.half + 560, 660)) << "page 1's layer";
  EXPECT_EQ(seen.two, KxRect(600, 600, 660, 660)) << "page 2's layer";
  KillProgram();
}

}  // namespace

// The page's editing menu (the right button over the page) shows Undo and
// Redo as the Edit menu does: greyed while there is nothing to take back or
// to do again, on once there is, whatever text the item gets.
TEST_F(SilentCommandsRoad, ThePagesEditingMenuGreysUndoAndRedoWhenThereIsNothingToTake) {
  const std::string drawing = docs + "/menus/menus.qpg";
  std::filesystem::create_directories(docs + "/menus");
  ASSERT_TRUE(SavePage(drawing, 1200, 1600));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(drawing, &shown));
  const KxPoint middle = shown.CenterPoint();
  // The editing menu's marks of Undo and Redo ("g": greyed), read from the open menu.
  auto marks = [&](int step, const char* name) {
    driver->Xdotool("mousemove --window " + W() + " " + N(middle.x) + " " + N(middle.y) + " click 3");
    driver->WaitIdle();
    std::string undo = "?", redo = "?";
    const std::vector<Window> menus = driver->Shown("POPUP_MENU");
    EXPECT_FALSE(menus.empty()) << name << ": the right button opened no menu";
    if (!menus.empty()) {
      Shot(menus.back(), step, name);
      for (const std::string& line : driver->Describe(menus.back())) {
        std::vector<std::string> f;
        for (size_t at = 0, tab;; at = tab + 1) {
          tab = line.find('\t', at);
          f.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
          if (tab == std::string::npos) break;
        }
        if (f.size() < 4 || f[0] != "M") continue;
        const bool greyed = f[3].find('g') != std::string::npos;
        if (std::atoi(f[2].c_str()) == kCmdEditUndo) undo = greyed ? "greyed" : "on";
        if (std::atoi(f[2].c_str()) == kCmdEditRedo) redo = greyed ? "greyed" : "on";
      }
    }
    driver->Keys("Escape");
    EXPECT_TRUE(driver->WaitFor([&] { return driver->Shown("POPUP_MENU").empty(); }, pktest::kWaitMs))
        << name << ": the menu did not close";
    return undo + " " + redo;
  };
  EXPECT_EQ(marks(1, "fresh-page-menu"), "greyed greyed") << "undo and redo on a page where nothing was done";
  // A rectangle selected: a step to take back, none to do again.
  driver->Xdotool("mousemove --window " + W() + " " + N(middle.x) + " " + N(middle.y));
  ASSERT_TRUE(ChooseTool("m", "矩形选框")) << "M did not reach the rectangle selection tool: " << OptionTitle();
  Drag(middle.x - 60, middle.y - 60, middle.x + 20, middle.y + 20, 4);
  ASSERT_TRUE(driver->WaitPointerFree(pktest::kWaitMs));
  EXPECT_EQ(marks(2, "selected-menu"), "on greyed");
  driver->Keys("ctrl+z");
  driver->WaitIdle();
  EXPECT_EQ(marks(3, "undone-menu"), "greyed on");
}
