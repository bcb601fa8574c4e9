// The standard controls and dialogs in the running program, used with the
// pointer and the keys as a person does: the save dialog's lists (the folder
// list longer than its rows, scrolled by its bar, and the file type list)
// choose the row clicked; the common dialogs speak the interface's Chinese;
// Ctrl+A in the new story dialog's page count selects the count so that a
// typed one replaces it; the save question at exit answers to the key of its
// 否(N) button; an edit of a palette shows its caret and selection and takes
// the pointer; one click on the tool palette after the layer palette chooses
// a tool. Pictures in build/e2e/<test>/.
#include <fstream>

#include "PkRoadFixture.h"
#include "StoryOnDisk.h"

namespace {

const char kSaveTitle[] = "另存为";
const char kOpenTitle[] = "打开";
const char kPrintTitle[] = "打印";
const char kExportTitle[] = "导出图像";

class ControlsRoad : public PkRoadTest {
 protected:
  // The client origin of a dialog with the common dialogs' frame on the
  // screen: its window's place and its caption and border.
  POINT DialogClient(Window dialog) {
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, 0);
    const PkBox b = Box(dialog);
    return POINT{b.left - frame.left, b.top - frame.top};
  }
  // A click at a point of a dialog's client area given in the common
  // dialogs' units (no font of their own: 6 x 12 pixels to 4 x 8 units).
  void ClickUnits(Window dialog, int x, int y) {
    const POINT o = DialogClient(dialog);
    driver->Xdotool("mousemove " + N(o.x + x * 6 / 4) + " " + N(o.y + y * 12 / 8) + " click 1");
  }
  // The open drop-down list of a combo box: a window of the tool kind without a title.
  Window DropList(int ms) {
    Window found = 0;
    PkProgramDriver::WaitFor(
        [&] {
          for (Window w : driver->Shown("UTILITY"))
            if (driver->Title(w).empty()) found = w;
          return found != 0;
        },
        ms);
    return found;
  }
  // The height of a list row in the interface's font, as the lists draw them.
  static int RowHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight + 2;
  }
  // The pixels of a rectangle of a window's picture, row by row.
  static std::vector<uint32_t> Part(const PkShot& shot, int x0, int y0, int x1, int y1) {
    std::vector<uint32_t> out;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) out.push_back(shot.At(x, y));
    return out;
  }
  // File > Export > by pixel count (Alt, Down, E, P), its OK: the save dialog.
  Window OpenExportSaveDialog(int step) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("e");
    driver->Keys("p");
    const Window dialog = WaitDialog(10000, kExportTitle);
    if (!dialog) {
      ADD_FAILURE() << "File > Export > by pixel count opened no export dialog";
      return 0;
    }
    Shot(dialog, step, "export-dialog");
    PointAtCaption(dialog);
    driver->Keys("Return");
    const Window save = WaitDialog(10000, kSaveTitle);
    if (!save) Screen(step, "no-save-dialog");
    return save;
  }
  // The edit of a palette's picture: the first white box from the top at
  // least `least` wide, in picture pixels.
  static bool FindEdit(const PkShot& shot, int least, KxRect* edit) {
    for (int y = 20; y < shot.height; ++y) {
      int run = 0;
      for (int x = 0; x < shot.width; ++x) {
        run = shot.At(x, y) == 0xFFFFFF ? run + 1 : 0;
        if (run < least) continue;
        int right = x;
        while (right + 1 < shot.width && shot.At(right + 1, y) == 0xFFFFFF) ++right;
        int bottom = y;
        while (bottom + 1 < shot.height && shot.At(x, bottom + 1) == 0xFFFFFF) ++bottom;
        *edit = KxRect(x - run + 1, y, right + 1, bottom + 1);
        return true;
      }
    }
    return false;
  }
  static uint32_t Rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }
};

// The export's save dialog: the folder list holds more folders than its rows,
// so it scrolls; its bar's up arrow and a click on the first row choose the
// folder that row shows, the same as the folder typed in; then a click on
// "Photoshop (*.psd)" in the type list writes a PSD file.
TEST_F(ControlsRoad, TheSaveDialogsListsChooseTheRowClicked) {
  const std::string deep = docs + "/d1/d2/d3/d4/d5/d6/page";
  const std::string file = deep + "/page.qpg";
  ASSERT_TRUE(SavePage(file, 1200, 1600));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  const Window save = OpenExportSaveDialog(1);
  ASSERT_NE(save, 0u) << "no save dialog (titled " << kSaveTitle << ") after the export dialog's OK";
  PointAtCaption(save);
  // The deep folder typed into the name box: its folder list then holds
  // "/", "/tmp", the test's folder, docs, d1 ... d6 and page: 11 folders in 8 rows.
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + deep + "'");
  driver->Keys("Return");
  Shot(save, 2, "deep-folder");
  // The list opened at its arrow: the current folder (the last) shows at the bottom.
  ClickUnits(save, 270, 11);
  Window list = DropList(5000);
  ASSERT_NE(list, 0u) << "a click on the folder list's arrow opened no list";
  Shot(list, 3, "folder-list");
  const PkBox box = Box(list);
  const int row = RowHeight();
  EXPECT_EQ(box.Height(), 8 * row + 2) << "the folder list does not show 8 rows";
  // Its scroll bar's up arrow, at the top right inside the border: one row up,
  // so the first row shows the test's own folder.
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  driver->Xdotool("mousemove " + N(box.right - 1 - bar / 2) + " " + N(box.top + 1 + bar / 2) + " click 1");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return DropList(0) != 0; }, 2000))
      << "a press on the folder list's scroll bar closed the list";
  Shot(list, 4, "folder-list-scrolled");
  driver->Xdotool("mousemove " + N(box.left + 20) + " " + N(box.top + 1 + row / 2) + " click 1");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return DropList(0) == 0; }, 5000)) << "the list stayed open";
  // The closed folder box's text part as the click left it, and as it shows
  // when the same folder is typed in.
  const POINT o = DialogClient(save);
  const PkBox dialog = Box(save);
  const int x0 = o.x - dialog.left + 60 * 6 / 4 + 3, x1 = o.x - dialog.left + 274 * 6 / 4 - 20;
  const int y0 = o.y - dialog.top + 4 * 12 / 8 + 3, y1 = y0 + row;
  const PkShot clicked = Shot(save, 5, "folder-clicked");
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + root + "'");
  driver->Keys("Return");
  const PkShot typed = Shot(save, 6, "folder-typed");
  ASSERT_EQ(Part(clicked, x0, y0, x1, y1), Part(typed, x0, y0, x1, y1))
      << "the folder clicked in the scrolled list is not the one shown in its first row (see 05-folder-clicked.png "
         "and 06-folder-typed.png)";

  // The type list by the pointer: its fourth row is "Photoshop (*.psd)".
  ClickUnits(save, 210, 162);
  list = DropList(5000);
  ASSERT_NE(list, 0u) << "a click on the type list's arrow opened no list";
  const PkBox types = Box(list);
  driver->Xdotool("mousemove " + N(types.left + 20) + " " + N(types.top + 1 + 3 * row + row / 2));
  Shot(list, 7, "type-list");
  Screen(7, "type-list-screen");
  driver->Xdotool("click 1");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return DropList(0) == 0; }, 5000)) << "the type list stayed open";
  Shot(save, 8, "type-clicked");
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 export.psd");
  driver->Keys("Return");
  const std::string written = root + "/export.psd";
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return std::filesystem::exists(written); }, 60000))
      << "no PSD written at " << written << " (see 08-type-clicked.png)";
  const Window done = WaitDialog(60000, PkProgramDriver::kMainTitle);
  ASSERT_NE(done, 0u) << "no \"done\" alert after the export";
  char magic[4] = {};
  std::ifstream(written, std::ios::binary).read(magic, 4);
  EXPECT_EQ(std::string(magic, 4), "8BPS") << "the file written is no PSD";
  KillProgram();
}

// The open and print dialogs are in the interface's language (their
// pictures show the labels and buttons): the open dialog of File > Import
// 2DRX and the print dialog of Ctrl+P.
TEST_F(ControlsRoad, TheOpenAndPrintDialogsAreChinese) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, 1200, 1600));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  // File > Import 2DRX: a file to open.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("2");
  const Window open = WaitDialog(10000);
  if (!open) Screen(1, "no-open-dialog");
  ASSERT_NE(open, 0u) << "File > Import 2DRX opened no dialog";
  Shot(open, 1, "open-dialog");
  EXPECT_EQ(driver->Title(open), kOpenTitle);
  PointAtCaption(open);
  driver->Keys("Escape");
  ASSERT_TRUE(DialogsGone(10000)) << "Escape did not close the open dialog";
  PointAtMain();
  driver->Keys("ctrl+p");
  const Window print = WaitDialog(10000);
  ASSERT_NE(print, 0u) << "Ctrl+P opened no dialog";
  Shot(print, 2, "print-dialog");
  EXPECT_EQ(driver->Title(print), kPrintTitle);
  PointAtCaption(print);
  driver->Keys("Escape");
  EXPECT_TRUE(DialogsGone(10000)) << "Escape did not close the print dialog";
  KillProgram();
}

// File > Open (Ctrl+O) on an empty frame: the open dialog in the remembered folder; the page
// file's name typed and Return open the page in a window of its own.
TEST_F(ControlsRoad, CtrlOOpensThePageTypedInTheOpenDialog) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, 1200, 1600));
  ASSERT_TRUE(StartProgram());
  PointAtMain();
  driver->Keys("ctrl+o");
  const Window open = WaitDialog(10000, kOpenTitle);
  if (!open) Screen(1, "no-open-dialog");
  ASSERT_NE(open, 0u) << "Ctrl+O opened no open dialog (see 01-no-open-dialog.png)";
  Shot(open, 1, "open-dialog");
  PointAtCaption(open);
  // The file name box has the focus when the dialog opens.
  driver->Xdotool("type --delay 20 '" + file + "'");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close";
  KxRect page;
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &page); }, 60000))
      << "no page shown after the open dialog's OK";
  Shot(2, "page-opened");
  KillProgram();
}

// Ctrl+A in the page count of the new story dialog selects the count there,
// so that a typed 2 makes a story of 2 pages.
TEST_F(ControlsRoad, CtrlASelectsThePageCountSoThatATypedCountReplacesIt) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(driver->Xdotool("mousemove --window " + W() + " 600 400 key ctrl+alt+n"));
  const Window dialog = WaitDialog(10000);
  ASSERT_NE(dialog, 0u) << "Ctrl+Alt+N opened no new story dialog";
  BaseUnits();
  // The dialog's client area: its frame as the templates' dialogs have it.
  RECT frame{0, 0, 100, 100};
  AdjustWindowRectEx(&frame, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, 0);
  const PkBox b = Box(dialog);
  // The page count box (284, 274, 40 wide): a click in its text.
  const int x = b.left - frame.left + X(284) + (X(40) - 16) / 2, y = b.top - frame.top + Y(274) + 8;
  driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
  driver->Keys("ctrl+a");
  Shot(dialog, 1, "count-selected");
  driver->Keys("2");
  Shot(dialog, 2, "count-typed");
  const std::string story = root + "/home/story/story.qst";
  PointAtCaption(dialog);
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 40 story");
  Shot(dialog, 3, "named");
  driver->Keys("Return");
  if (!DialogsGone(10000)) Screen(4, "dialog-left");
  ASSERT_TRUE(DialogsGone(0)) << "the new story dialog did not close (see 04-dialog-left.png)";
  ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(story); }, 30000)) << "no story at " << story;
  // The story file lists its pages (a new story's page files come when they are first saved).
  const pkroad::StoryOnDisk made = pkroad::StoryOnDisk::Of(story);
  EXPECT_EQ(made.pageFiles.size(), 2u) << "the story has " << made.pageFiles.size()
                                       << " pages (see 02-count-typed.png)";
  KillProgram();
}

// A modified page at File > Exit: the save question's 否(N) answers to the
// N key alone; the program ends and the page on disk stays as it was.
TEST_F(ControlsRoad, TheSaveQuestionAnswersToTheKeyOfItsNoButton) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, 1000, 1414));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  const auto before = std::filesystem::last_write_time(file);
  const auto size = std::filesystem::file_size(file);
  const int ox = page.left + page.Width() / 2 - 270, oy = page.top + page.Height() / 2 - 215;
  driver->Xdotool("mousemove --window " + W() + " " + N(ox) + " " + N(oy));
  driver->Keys("p");
  Stroke("pressure.txt", ox, oy);
  Shot(1, "stroke");
  ChooseExit();
  const Window question = WaitDialog(10000, PkProgramDriver::kMainTitle);
  ASSERT_NE(question, 0u) << "File > Exit asked nothing about the modified page";
  Shot(question, 2, "save-question");
  PointAtCaption(question);
  driver->Keys("n");
  const int status = PkProgramDriver::WaitExit(program, pktest::kWaitMs);
  if (status < 0) Screen(3, "still-running");
  EXPECT_EQ(status, 0) << "N did not answer the save question (see 03-still-running.png)";
  if (status >= 0) program = -1;
  EXPECT_EQ(std::filesystem::last_write_time(file), before) << "the page was saved";
  EXPECT_EQ(std::filesystem::file_size(file), size);
  KillProgram();
}

// The layer name edit of the property palette: a click places a caret (a
// line of the text colour that was not there), a drag over the name shows it
// in the selection colour, a press elsewhere takes the selection away.
TEST_F(ControlsRoad, AnEditShowsItsCaretAndTheSelectionDraggedOverIt) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, 1200, 1600));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  const Window property = TopLayerChosen(1);
  ASSERT_NE(property, 0u);
  const PkShot plain = Shot(property, 2, "property-page");
  KxRect edit;
  ASSERT_TRUE(FindEdit(plain, 100, &edit)) << "no layer name edit on the property page (see 02-property-page.png)";
  const PkBox at = Box(property);
  const int y = at.top + edit.top + edit.Height() / 2;
  // The name "layer 1" is short: a click at the middle of the box lies past its end.
  driver->Xdotool("mousemove " + N(at.left + edit.left + edit.Width() / 2) + " " + N(y) + " click 1");
  const uint32_t ink = Rgb(GetSysColor(COLOR_WINDOWTEXT)), highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  // A caret: a column of the edit, absent before, of the text colour from top to bottom of a line.
  auto caretColumns = [&](const PkShot& shot) {
    int columns = 0;
    for (int x = edit.left; x < edit.right; ++x) {
      int run = 0, longest = 0;
      for (int yy = edit.top; yy < edit.bottom; ++yy) {
        run = shot.At(x, yy) == ink ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      columns += longest >= edit.Height() / 2;
    }
    return columns;
  };
  PkShot clicked = Shot(property, 3, "caret");
  PkProgramDriver::WaitFor(
      [&] {
        clicked = driver->Grab(property);
        return caretColumns(clicked) > caretColumns(plain);
      },
      5000);
  EXPECT_GT(caretColumns(clicked), caretColumns(plain)) << "no caret after the click (see 03-caret.png)";
  // A drag from the box's right end to its left edge selects the name (a
  // press away from the click, which would make a double click).
  Drag(at.left + edit.right - 4, y, at.left + edit.left + 1, y);
  auto highlighted = [&](const PkShot& shot) {
    int n = 0;
    for (int yy = edit.top; yy < edit.bottom; ++yy)
      for (int x = edit.left; x < edit.right; ++x) n += shot.At(x, yy) == highlight;
    return n;
  };
  PkShot selected = Shot(property, 4, "selection");
  PkProgramDriver::WaitFor(
      [&] {
        selected = driver->Grab(property);
        return highlighted(selected) > 100;
      },
      5000);
  EXPECT_GT(highlighted(selected), 100) << "the dragged selection does not show (see 04-selection.png)";
  Shot(property, 4, "selection");
  // A click inside the box ends the selection at the pointer.
  driver->Xdotool("mousemove " + N(at.left + edit.left + edit.Width() / 2 + 10) + " " + N(y) + " click 1");
  EXPECT_TRUE(PkProgramDriver::WaitFor([&] { return highlighted(driver->Grab(property)) == 0; }, 5000))
      << "a click did not end the selection";
  KillProgram();
}

// After the layer palette was used (a click on its top row), one click on a
// tool's button in the tool palette chooses that tool.
TEST_F(ControlsRoad, OneClickOnTheToolPaletteAfterTheLayerPaletteChoosesTheTool) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, 1200, 1600));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  ASSERT_NE(TopLayerChosen(1), 0u);
  int x = 0, y = 0;
  ASSERT_TRUE(ToolButtonPoint(3, 0, &x, &y)) << "no frame tools in the tool palette";
  driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
  const bool chosen = PkProgramDriver::WaitFor(
      [&] {
        for (Window w : driver->Shown("UTILITY"))
          if (driver->Title(w).find("格分割") != std::string::npos) return true;
        return false;
      },
      5000);
  if (!chosen) Screen(2, "not-chosen");
  EXPECT_TRUE(chosen) << "one click on the panel tool's button did not choose it";
  KillProgram();
}

}  // namespace
