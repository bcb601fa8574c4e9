// The page window: view.pff, the wheel, keys in a modal state, menu
// commands, command states, and blur with its undo step.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <map>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "KxScrollBar.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVOffscreenCache.h"
#include "PKRender.h"
#include "PKCmdUI.h"
#include "PKCommandTable.h"
#include "PKDoItem.h"
#include "PKBitmap.h"
#include "PKBitmapLayer.h"
#include "PKServices.h"
#include "PKViewStrings.h"
#include "PKUndoManager.h"
#include "PKPendingDrawTool.h"
#include "PKEffectFilters.h"
#include "PKFilter.h"
#include "PKFilterConcentrateLine.h"
#include "PKFilterStreamLine.h"
#include "PKFilterControl.h"
#include "PKFilterStep.h"
#include "PKSelectArea.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerFactory.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PageWindowFixture.h"
#include "PkScratchFolder.h"
#include "kxwWindowState.h"
#include "win32/codepage.h"
#include "win32/resources.h"
#include "win32/user_menu.h"

namespace pwtest {
namespace {

// What UpdateCommandUI set, by command id (position items as negative ids).
struct RecordingCmdUI : PKCmdUI {
  std::map<int, int> enabled, checked;
  std::map<int, std::string> texts;
  static int Key(unsigned id, int byCommand) { return byCommand ? int(id) : -int(id); }
  void Enable(unsigned id, int byCommand, int on) override { enabled[Key(id, byCommand)] = on; }
  void Check(unsigned id, int byCommand, int on) override { checked[Key(id, byCommand)] = on; }
  void SetText(unsigned id, int byCommand, const char* text) override { texts[Key(id, byCommand)] = text; }
  void EnableWholeMenu(int) override {}
};

class PageWindowFileTest : public PageWindowTest {
protected:
  // A saved-looking page: the document's path lies in the scratch folder.
  PKPageDocument* PageInFolder(int width = 1200, int height = 1600) {
    auto* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, width, height);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
    KxFilePath path(scratch.File("page.qpg").c_str());
    doc->SetDocumentFilePath(path);
    return doc;
  }
  std::string ViewFile() { return scratch.File("view.pff"); }
  // Writes view.pff with the window keys and, when size > 0, a ViewInfo
  // record of that size whose first word is zoom.
  void WriteViewFile(int size, int32_t zoom, RECT r = {10, 20, 400, 300}, int showCmd = 1) {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, KxFilePath(ViewFile().c_str()));
    f.SetPreferenceFile("WindowLeft", int(r.left));
    f.SetPreferenceFile("WindowTop", int(r.top));
    f.SetPreferenceFile("WindowRight", int(r.right));
    f.SetPreferenceFile("WindowBottom", int(r.bottom));
    f.SetPreferenceFile("WindowShowCmd", showCmd);
    if (size > 0) {
      std::vector<uint8_t> info(size, 0);
      const uint32_t z = uint32_t(zoom);
      info[0] = uint8_t(z >> 24), info[1] = uint8_t(z >> 16), info[2] = uint8_t(z >> 8), info[3] = uint8_t(z);
      info[7] = 0x10;  // render zoom 4096
      f.SetPreferenceFile("ViewInfo", size, static_cast<const void*>(info.data()));
    }
    f.SetPreferenceFile("ScrHorzPos", 0);
    f.SetPreferenceFile("ScrVertPos", 0);
    f.ClosePreferenceFile();
  }
  static bool PowerOfTwo(int32_t z) { return z > 0 && (z & (z - 1)) == 0; }

  pktest::ScratchFolder scratch;
};

// A page one of whose layer files cannot be read opens with that layer left
// out, and the user is told once; a whole page opens without a word.
TEST_F(PageWindowFileTest, OpeningAPageWithAnUnreadableLayerTellsTheUser) {
  PKPageDocument* doc = PageInFolder();
  for (int i = 0; i < 2; ++i)
    doc->GetLayers().InsertLayer(doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRasterV3, -1), 1, -1);
  KxFilePath path(scratch.File("page.qpg").c_str());
  ASSERT_EQ(doc->OnSaveDocument(&path), 1);
  KxFilePath damaged;
  ASSERT_TRUE(doc->GetLayers().GetLayer(2)->GetDocumentFilePath(damaged));
  delete doc;
  static std::vector<std::string> told;
  told.clear();
  const KxAlertSink previous = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT) {
    told.push_back(text ? text : "");
    return IDOK;
  });
  struct Restore {
    KxAlertSink previous;
    ~Restore() { KxAlert::SetAlertSink(previous); }
  } restore{previous};
  auto open = [&] {
    windows.push_back(std::make_unique<TestPageWindow>(app, client));
    return windows.back()->OpenDocument(path);
  };
  ASSERT_EQ(open(), 1);
  EXPECT_TRUE(told.empty()) << told.front();
  const int whole = windows.back()->GetPageDocument()->GetLayers().GetCount();
  windows.clear();
  std::ofstream(static_cast<const char*>(damaged), std::ios::binary | std::ios::trunc) << "junk";
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(windows.back()->GetPageDocument()->GetLayers().GetCount(), whole - 1);
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(PageWindowFileTest, ViewInfoIsUsedOnlyWhenWholeAndSane) {
  // Without a view file the view fits the page in power-of-two steps.
  const int32_t fit = Open(PageInFolder()).view.zoom;
  EXPECT_TRUE(PowerOfTwo(fit)) << fit;
  windows.clear();
  struct Case {
    int size;
    int32_t zoom;
    bool used;
  } cases[] = {{112, 12288, true}, {112, 32, true}, {112, 32768, true}, {111, 12288, false},
               {113, 12288, false}, {112, 31, false}, {112, 40000, false}, {112, -4096, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, zoom " << c.zoom);
    WriteViewFile(c.size, c.zoom);
    TestPageWindow& w = Open(PageInFolder());
    EXPECT_EQ(w.view.zoom, c.used ? c.zoom : fit);
    windows.clear();
  }
}

TEST_F(PageWindowFileTest, StoredRectangleIsPulledIntoTheClientAndMinimisedOpensNormal) {
  RECT area;
  GetClientRect(client, &area);
  WriteViewFile(112, 8192, RECT{-50, -20, 5000, 300}, SW_SHOWMINIMIZED);
  TestPageWindow& w = Open(PageInFolder());
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(w.GetHandle(), &wp);
  EXPECT_EQ(wp.rcNormalPosition.left, 0);
  EXPECT_EQ(wp.rcNormalPosition.top, 0);
  EXPECT_EQ(wp.rcNormalPosition.right, area.right);
  EXPECT_EQ(wp.rcNormalPosition.bottom, 300);
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWNORMAL));
}

TEST_F(PageWindowFileTest, OnlyTheLastWindowOfAPageWritesViewFile) {
  PKPageDocument* doc = PageInFolder();
  TestPageWindow& first = Open(doc);
  TestPageWindow& second = Open(doc);
  // A closed window is deleted at once by whoever closed it.
  second.Destroy();
  windows.pop_back();
  EXPECT_FALSE(KxFilePath(ViewFile().c_str()).IsExistence());
  first.view.SetZoom(3.0, nullptr, 1);
  const int32_t zoom = first.view.zoom;
  first.Destroy();
  ASSERT_TRUE(KxFilePath(ViewFile().c_str()).IsExistence());
  windows.clear();
  // A new window on the page takes the stored view back.
  TestPageWindow& again = Open(PageInFolder());
  EXPECT_EQ(again.view.zoom, zoom);
}

// A window with both scroll bars, as the program's page window has.
struct BarsPageWindow : TestPageWindow {
  using TestPageWindow::TestPageWindow;
  HWND CreateWindowHandle() override {
    HWND h = TestPageWindow::CreateWindowHandle();
    RECT r;
    ::GetClientRect(h, &r);
    CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, r.bottom - 16, r.right - 16, 16, h,
                    reinterpret_cast<HMENU>(PKPageView::kScrollBarH), 0, 0);
    return h;
  }
};

// A page opened again shows exactly the view it was closed with: the same
// zoom, scroll positions and centre, whatever rounding the zoom's own
// placing of the bars from the centre would bring. A window of another size
// has its canvas laid out anew: the page point at the view's top left stays
// where it was, within a pixel, as far as the bars reach.
TEST_F(PageWindowFileTest, ReopenedPageShowsTheViewItWasClosedWith) {
  struct Case {
    const char* what;
    int pageW, pageH;
    int windowW, windowH;  // the window's size while the view is set
    double zoom;           // 0: fit exactly (Ctrl+0); < 0: fit in steps
    int scrollX, scrollY;  // scrolled by after the zoom
    int otherW, otherH;    // > 0: the size the window is given back at opening
    bool atEnd;            // then scrolled beyond where the bars reach
  } cases[] = {
      {"B4 at fit", 6071, 8598, 600, 500, 0, 0, 0, 0, 0, false},
      {"B4 at fit, wide", 6071, 8598, 917, 433, 0, 0, 0, 0, 0, false},
      {"B4 at fit, tall", 6071, 8598, 451, 777, 0, 0, 0, 0, 0, false},
      {"page at fit", 1200, 1600, 733, 611, 0, 0, 0, 0, 0, false},
      {"page at fit in steps", 1200, 1600, 733, 611, -1, 0, 0, 0, 0, false},
      {"B4 at 37 %, scrolled", 6071, 8598, 600, 500, 0.37, 313, 1017, 0, 0, false},
      {"B4 at 100 %, scrolled", 6071, 8598, 717, 529, 1.0, 2001, 3333, 0, 0, false},
      {"B4 at 13 %, scrolled", 6071, 8598, 655, 488, 0.13, 77, 391, 0, 0, false},
      {"scrolled a little, window shrunk", 1200, 1600, 800, 650, 0.75, 21, 33, 450, 350, false},
      {"scrolled a little, window grown", 6071, 8598, 450, 350, 0.37, 301, 207, 800, 650, false},
      {"scrolled to the end, window grown", 1200, 1600, 450, 350, 0.75, 4000, 4000, 800, 650, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(ViewFile().c_str());
    const auto open = [&] {
      windows.push_back(std::make_unique<BarsPageWindow>(app, client));
      windows.back()->Show(PageInFolder(c.pageW, c.pageH));
      return windows.back().get();
    };
    const auto topLeft = [](PKPageView& v) {
      const KxRect r = v.GetViewRect(1);
      return v.WindowToPagePoint(r.left, r.top);
    };
    TestPageWindow* w = open();
    ::SetWindowPos(w->GetHandle(), nullptr, 0, 0, c.windowW, c.windowH, SWP_NOMOVE | SWP_NOZORDER);
    w->view.OnSize();
    if (c.zoom == 0)
      w->view.ZoomToFit(1);
    else if (c.zoom < 0)
      w->view.ZoomToFit(0);
    else
      w->view.SetZoom(c.zoom, nullptr, 1);
    if (c.scrollX || c.scrollY) w->view.ScrollBy(c.scrollX, c.scrollY, 0, 1);
    const int32_t zoom = w->view.zoom;
    const int x = w->view.GetScrollX(), y = w->view.GetScrollY();
    const KxPoint centre = w->view.savedCenter, corner = topLeft(w->view);
    ASSERT_GT(x + y, 0) << "the view does not scroll: nothing is checked";
    w->Destroy();
    windows.clear();
    if (c.otherW > 0) {
      // The window comes back at another size.
      KxPreferenceFile f;
      ASSERT_TRUE(f.OpenPreferenceFile(0, KxFilePath(ViewFile().c_str())));
      uint8_t info[112];
      ASSERT_TRUE(f.GetPreferenceFile("ViewInfo", 112, info));
      f.ClosePreferenceFile();
      ASSERT_TRUE(f.OpenPreferenceFile(1, KxFilePath(ViewFile().c_str())));
      f.SetPreferenceFile("WindowLeft", 10);
      f.SetPreferenceFile("WindowTop", 10);
      f.SetPreferenceFile("WindowRight", 10 + c.otherW);
      f.SetPreferenceFile("WindowBottom", 10 + c.otherH);
      f.SetPreferenceFile("WindowShowCmd", 1);
      f.SetPreferenceFile("ViewInfo", 112, static_cast<const void*>(info));
      f.SetPreferenceFile("ScrHorzPos", x);
      f.SetPreferenceFile("ScrVertPos", y);
      f.ClosePreferenceFile();
    }
    w = open();
    EXPECT_EQ(w->view.zoom, zoom);
    if (c.otherW <= 0) {
      EXPECT_EQ(w->view.GetScrollX(), x);
      EXPECT_EQ(w->view.GetScrollY(), y);
      EXPECT_EQ(w->view.savedCenter.x, centre.x);
      EXPECT_EQ(w->view.savedCenter.y, centre.y);
    } else {
      RECT r;
      ::GetWindowRect(w->GetHandle(), &r);
      ASSERT_EQ(r.right - r.left, c.otherW);
      const auto last = [&](int id) {
        KxScrollBar::_KxSCROLLINFO bar{3, 0, 0, 0, 0};
        KxScrollBar(::GetDlgItem(w->GetHandle(), id)).GetScrollInfo(bar, 0);
        return bar.end - bar.page;
      };
      if (c.atEnd) {
        EXPECT_EQ(w->view.GetScrollX(), last(PKPageView::kScrollBarH));
        EXPECT_EQ(w->view.GetScrollY(), last(PKPageView::kScrollBarV));
      } else {
        const int pixel = 4096 / zoom + 1;  // one window pixel in page pixels
        const KxPoint now = topLeft(w->view);
        EXPECT_NEAR(now.x, corner.x, pixel);
        EXPECT_NEAR(now.y, corner.y, pixel);
      }
      // The centre is the page point now in the middle.
      const KxPoint middle = w->view.GetViewRect(1).CenterPoint();
      const KxPoint page = w->view.WindowToPagePoint(middle.x, middle.y);
      EXPECT_EQ(w->view.savedCenter.x, page.x);
      EXPECT_EQ(w->view.savedCenter.y, page.y);
    }
    windows.clear();
  }
}

// A page of a story shown in a story window: when its window closes, the story
// window is drawn again with the page no longer counted as open, so that its
// thumbnail is not left darkened as an open page's.
TEST_F(PageWindowFileTest, ClosingAStoryPageRedrawsTheStoryWithThePageClosed) {
  struct StoryWindow : pktest::TestDocWindow {
    using TestDocWindow::TestDocWindow;
    ~StoryWindow() override { document = nullptr; }
    void Show(PKDocument* story) {
      document = story;
      Attach(CreateWindowHandle());
    }
    KxFilePath page;
    std::vector<int> openWhenDrawn;
    void Redraw() override { openWhenDrawn.push_back(pkGetStoryHost()->IsDocumentOpen(page)); }
  };
  // story/story.qst listing the page in story/page0001/page.qpg.
  std::filesystem::create_directories(scratch.File("page0001"));
  std::ofstream(scratch.File("story.qst")) << "story";
  PKStoryDocument storyDoc;
  storyDoc.SetDocumentFilePath(KxFilePath(scratch.File("story.qst").c_str()));
  auto* entry = new PKStoryLayer(KxFilePath(scratch.Path().c_str()), 0);
  entry->SetFolderName(KxString("page0001"));
  storyDoc.InsertEntry(0, entry);
  StoryWindow story(app, PKWindow::kStoryWindow);
  story.Show(&storyDoc);
  story.page = KxFilePath(scratch.File("page0001/page.qpg").c_str());
  PKPageDocument* doc = PageInFolder();
  doc->SetDocumentFilePath(story.page);
  TestPageWindow& page = Open(doc);
  ASSERT_EQ(page.FindStoryWindow(), &story);
  ASSERT_EQ(pkGetStoryHost()->IsDocumentOpen(story.page), 1);
  story.openWhenDrawn.clear();
  page.Destroy();
  windows.clear();
  ASSERT_FALSE(story.openWhenDrawn.empty()) << "the story window was not drawn again";
  EXPECT_EQ(story.openWhenDrawn.back(), 0) << "the story window was drawn with the page still open";
  EXPECT_EQ(pkGetStoryHost()->IsDocumentOpen(story.page), 0);
}

// The close question names a page as the page's window title does: a page of
// an open story by the story's name and its page number (its file name is
// the same "page.qpg" in every page folder), a lone page by its file name.
TEST_F(PageWindowFileTest, TheCloseQuestionNamesAStoryPageByItsStoryAndNumber) {
  // The question's text (string 100), reduced to its insert.
  static const char kSave[] = "save %s?";
  static PkResourceEntry entries[1] = {{PK_RT_STRING, PK_LANG_ZH_CN, 100, kSave, sizeof kSave}};
  static PkResourceModule module{"close-question-test", entries, 1};
  HMODULE texts = reinterpret_cast<HMODULE>(&module);
  pkRegisterResources(texts, &module);
  const HMODULE previous = kxwSetInstanceHandle(texts);
  std::filesystem::create_directories(scratch.File("page0001"));
  std::filesystem::create_directories(scratch.File("page0002"));
  std::ofstream(scratch.File("story5.qst")) << "story";
  PKStoryDocument storyDoc;
  storyDoc.SetDocumentFilePath(KxFilePath(scratch.File("story5.qst").c_str()));
  for (int i = 0; i < 2; ++i) {
    auto* entry = new PKStoryLayer(KxFilePath(scratch.Path().c_str()), 0);
    entry->SetFolderName(KxString(i == 0 ? "page0001" : "page0002"));
    storyDoc.InsertEntry(i, entry);
  }
  pktest::TestDocWindow story(app, PKWindow::kStoryWindow);
  story.document = &storyDoc;
  story.Attach(story.CreateWindowHandle());
  PKPageDocument* doc = PageInFolder();
  doc->SetDocumentFilePath(KxFilePath(scratch.File("page0002/page.qpg").c_str()));
  TestPageWindow& page = Open(doc);
  ASSERT_EQ(page.FindStoryWindow(), &story);
  doc->PushModify();
  pktest::AlertScript alerts({IDNO, IDNO});
  EXPECT_EQ(page.QuerySave(), IDNO);
  ASSERT_EQ(alerts.Asked(), 1);
  EXPECT_EQ(pkAnsiToUtf8(alerts.texts[0]), "save story5 - 2页?");
  char title[256] = "";
  GetWindowTextA(page.GetHandle(), title, sizeof title);
  EXPECT_NE(std::string(title).find(pkUtf8ToAnsi("[story5 - 2页]")), std::string::npos) << pkAnsiToUtf8(title);
  // Without the story window the page goes by its file name again.
  story.document = nullptr;
  EXPECT_EQ(page.QuerySave(), IDNO);
  ASSERT_EQ(alerts.Asked(), 2);
  EXPECT_EQ(alerts.texts[1], "save page.qpg?");
  windows.clear();
  kxwSetInstanceHandle(previous);
  pkUnregisterResources(texts);
}

TEST_F(PageWindowTest, WheelRotatesZoomsAndScrolls) {
  TestPageWindow& w = Open();
  w.view.SetRotation(1, 357, 0, 0);
  host.keysDown[VK_SHIFT] = 1;
  w.OnMouseWheel(120);
  EXPECT_EQ(w.view.GetRotationAngle(), 2);
  host.keysDown[VK_SHIFT] = 0;
  w.view.SetRotation(-1, 0, 0, 0);
  w.view.SetZoom(1.0, nullptr, 1);
  host.keysDown[VK_CONTROL] = 1;
  w.OnMouseWheel(120);
  EXPECT_NEAR(w.view.GetZoomScale(), 1.12, 0.001);
  host.keysDown[VK_CONTROL] = 0;
  // With the vertical scroll bar disabled the wheel does not scroll.
  EnableWindow(GetDlgItem(w.GetHandle(), PKPageView::kScrollBarV), FALSE);
  host.keysDown[VK_MENU] = 1;
  const int x = w.view.GetScrollX(), y = w.view.GetScrollY();
  w.OnMouseWheel(-120);
  EXPECT_EQ(w.view.GetScrollX(), x);
  EXPECT_EQ(w.view.GetScrollY(), y);
}

TEST_F(PageWindowTest, EscapeInAModalStateBringsBackTheHiddenPropertyPalette) {
  TestPageWindow& w = Open();
  host.propertyPalette = 1;
  w.OnKeyDown(VK_ESCAPE, 1);
  EXPECT_EQ(host.propertyShows, 0);
  app.enabled = 0;
  w.OnKeyDown(VK_ESCAPE, 0);
  w.OnKeyDown('A', 1);
  EXPECT_EQ(host.propertyShows, 0);
  w.OnKeyDown(VK_RETURN, 1);
  EXPECT_EQ(host.propertyShows, 1);
}

TEST_F(PageWindowTest, MenuIdsRunTheirCommands) {
  struct Case {
    int32_t menuId, command;
  } cases[] = {{30005, 907}, {30104, 917}, {31002, 101}, {31009, 108}, {31052, 304}, {31053, 303},
               {33009, 210}, {34006, 508}, {34011, 513}, {869, 531}, {873, 535}, {35003, 607},
               {35004, 606}, {35055, 619}, {841, 722}, {846, 720}, {36013, 728}, {847, 915}};
  for (const Case& c : cases) EXPECT_EQ(PKPageWindow::MenuIdToCommand(c.menuId), c.command) << c.menuId;
  EXPECT_EQ(PKPageWindow::MenuIdToCommand(31001), 0);
  EXPECT_EQ(PKPageWindow::MenuIdToCommand(32001), 0);

  TestPageWindow& w = Open();
  EXPECT_EQ(w.OnCommand(31003), 1);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].first, 102);
  EXPECT_EQ(host.commands[0].second.document, w.GetPageDocument());
  EXPECT_EQ(host.commands[0].second.window, &w);
  EXPECT_EQ(host.commands[0].second.toolKind, 7);
  EXPECT_EQ(host.commands[0].second.layer, w.GetPageDocument()->GetCurrentLayer());
  // The quick-mask toggle runs the command that switches the current mode.
  w.OnCommand(875);
  EXPECT_EQ(host.commands.back().first, 819);
  // A plug-in item beyond the installed modules is not handled.
  host.plugIns = 2;
  EXPECT_EQ(w.OnCommand(27001), 1);
  EXPECT_EQ(host.commands.back().first, 705);
  EXPECT_EQ(w.OnCommand(27002), 0);
}

TEST_F(PageWindowTest, WhileASelectionTransformIsShownOnlyBusyCommandsRun) {
  TestPageWindow& w = Open();
  w.view.selectionTransform = 1;
  host.busyAllowed = 102;
  EXPECT_EQ(w.ExecuteCommand(101, 0, nullptr), 0);
  EXPECT_EQ(w.ExecuteCommand(102, 0, nullptr), 1);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].first, 102);
}

// Both context menus come from the view library's own resources: the page
// view menu with its display switches, the editing menu with the clipboard;
// a right click opens the page view menu and runs the item chosen.
TEST_F(PageWindowTest, ContextMenusOpenAndRunTheChosenItem) {
  const struct {
    uint16_t menu;
    std::vector<unsigned> commands;
  } menus[] = {{610, {kCmdWindowZoomIn, kCmdViewTombow, kCmdViewGrid, kCmdViewGuide, kCmdViewSnapGrid}},
               {611, {kCmdEditUndo, kCmdEditCut, kCmdEditPaste, kCmdSelectAll, kCmdSelectVectorCut, kCmdEditZoom}}};
  for (const auto& m : menus) {
    HMENU menu = LoadViewMenu(m.menu);
    ASSERT_NE(menu, nullptr) << m.menu;
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr) << m.menu;
    for (unsigned id : m.commands) EXPECT_NE(GetMenuState(popup, id, MF_BYCOMMAND), UINT(-1)) << m.menu << " " << id;
    DestroyMenu(menu);
  }
  HMENU view = LoadViewMenu(610);
  char text[64] = "";
  GetMenuStringA(view, kCmdViewGrid, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(pkAnsiToUtf8(text), "显示栅格(&I)");
  DestroyMenu(view);

  TestPageWindow& w = Open();
  const double zoom = w.view.GetZoomScale();
  // The first item, zoom in, chosen from the keyboard.
  for (BYTE k : {VK_DOWN, VK_RETURN}) {
    keybd_event(k, 0, 0, 0);
    keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
  }
  w.ShowContextMenu(200, 200, 1);
  EXPECT_GT(w.view.GetZoomScale(), zoom);
}

// Working on frames, a right click offers the frame rulers' menu in place of
// the editing menu: with a frame-line layer current, or with a frame of the
// current layer's frame-line layer selected; its items run the frame commands.
TEST_F(PageWindowTest, ARightClickOnFramesOffersTheFrameRulersMenu) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  // The view's list is the one edited; the page's follows it.
  PKLayerArray& layers = w.view.viewLayers;
  PKLayer* drawing = layers.GetCurrentLayer();
  ASSERT_NE(drawing, nullptr);
  auto* frames = static_cast<PKRulerLayer*>(CreateLayer(kLayerFrameLine, -1, doc->GetPageInfo()));
  ASSERT_NE(frames, nullptr);
  frames->Initialize("frames");
  layers.InsertLayer(frames, 1, -1);
  const KxPointD square[] = {{960, 960}, {4800, 960}, {4800, 4800}, {960, 4800}};
  frames->AddRulerFromPoints(square, 4, 1, KxLength(), 0);
  auto current = [&](PKLayer* layer) {
    layers.SetCurrentLayerByPointer(layer, 0, 0);
    w.view.SyncLayerArray();
  };
  current(drawing);
  EXPECT_EQ(w.IsOnFrameRulers(), 0);
  current(frames);
  EXPECT_EQ(w.IsOnFrameRulers(), 1);

  HMENU menu = LoadViewMenu(PKPageWindow::kFrameRulerMenu);
  ASSERT_NE(menu, nullptr);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemID(popup, 0), UINT(kCmdRulerFrameLineSeparate));
  DestroyMenu(menu);
  // The first item, divide, chosen from the keyboard.
  for (BYTE k : {VK_DOWN, VK_RETURN}) {
    keybd_event(k, 0, 0, 0);
    keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
  }
  w.ShowContextMenu(200, 200, 0);
  ASSERT_FALSE(host.commands.empty());
  EXPECT_EQ(host.commands.back().first, 617);

  // The frames of a drawing layer count while one of them is selected.
  current(drawing);
  layers.RemoveLayer(frames, 1);
  drawing = doc->AddLayer(0, 0, 2, 600.0, "drawing", kLayerRasterV3, 1);
  layers.InsertLayer(drawing, 1, -1);
  auto* held = static_cast<PKRulerLayer*>(drawing->CreateAttachedRuler(kLayerFrameLine));
  ASSERT_NE(held, nullptr);
  layers.InsertLayer(held, 1, layers.IndexOf(drawing));
  current(drawing);
  held->AddRulerFromPoints(square, 4, 1, KxLength(), 0);
  for (int i = 0; i < held->GetObjectCount(); ++i) PKRulerLayer::SetObjectSelected(held->GetObjectAt(i), 0);
  EXPECT_EQ(w.IsOnFrameRulers(), 0);
  PKRulerLayer::SetObjectSelected(held->GetObjectAt(0), 1);
  EXPECT_EQ(w.IsOnFrameRulers(), 1);
}

// Showing or hiding the grid, the crop marks or the guides from the View
// menu changes their layers, which keep it in their own files: the page
// counts as changed and saves them, even when nothing else changed.
TEST_F(PageWindowTest, ShowingALayerKindChangesThePage) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  const struct {
    int command;
    uint32_t type;
  } kinds[] = {{kCmdViewGrid, kLayerGrid}, {kCmdViewTombow, kLayerTombow}, {kCmdViewGuide, kLayerGuide}};
  for (const auto& k : kinds) {
    PKLayer* layer = CreateLayer(k.type, -1, doc->GetPageInfo());
    ASSERT_NE(layer, nullptr) << k.type;
    layer->SetVisible(0);
    doc->GetLayers().InsertLayer(layer, 1, 1);
  }
  for (int i = 1; i < doc->GetLayers().GetCount(); ++i) doc->GetLayers().GetLayer(i)->InitModify();
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    PKLayer* layer = doc->GetLayers().GetByType(k.type, 0);
    ASSERT_FALSE(layer->IsModified());
    EXPECT_EQ(w.OnCommand(k.command), 1);
    EXPECT_EQ(layer->IsVisible(), 1);
    EXPECT_TRUE(layer->IsModified()) << "a shown layer the save would not write";
    layer->InitModify();
    w.OnCommand(k.command);
    EXPECT_EQ(layer->IsVisible(), 0);
    EXPECT_TRUE(layer->IsModified());
  }
}

TEST_F(PageWindowTest, ViewCommandsAndWindowCommands) {
  TestPageWindow& w = Open();
  EXPECT_EQ(w.OnCommand(32051), 1);
  EXPECT_EQ(w.view.GetRotationAngle(), 90);
  w.OnCommand(32054);
  EXPECT_EQ(w.view.mirrorH, 1);
  w.OnCommand(32050);
  EXPECT_EQ(w.view.GetRotationAngle(), 0);
  EXPECT_EQ(w.view.mirrorH, 0);
  w.OnCommand(32007);
  EXPECT_EQ(w.view.snap, 1);
  w.OnCommand(33012);
  EXPECT_EQ(host.GetVectorSelectionMode(), 2);
  w.OnCommand(39003);
  EXPECT_DOUBLE_EQ(w.view.GetZoomScale(), 1.0);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(PageWindowTest, CommandStates) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  {
    // With no layer selected the rasterise items are enabled (at most one).
    RecordingCmdUI ui;
    w.GetPageDocument()->GetLayers().GetLayer(1)->SetSelected(0);
    w.view.LoadLayerArray(0);
    for (int i = 0; i < w.view.GetLayerArray()->GetCount(); ++i) w.view.GetLayerArray()->GetLayer(i)->SetSelected(0);
    w.UpdateCommandUI(&ui, 16);
    EXPECT_EQ(ui.enabled[821], 1);
    EXPECT_EQ(ui.enabled[35053], 1);
  }
  {
    // Undo text from the newest item, redo invalid.
    struct Item : PKDoItem {
      Item() : PKDoItem(99) { SetName("Stroke"); }
      int Undo(PKEditContext*) override { return 1; }
      int Redo(PKEditContext*) override { return 1; }
    };
    doc->GetUndoManager()->AddItem(new Item, nullptr);
    RecordingCmdUI ui;
    w.UpdateCommandUI(&ui, 2);
    EXPECT_EQ(ui.texts[31000], pkUtf8ToAnsi("撤消Stroke(&U)"));
    EXPECT_EQ(ui.enabled[31000], 1);
    EXPECT_EQ(ui.texts[31001], pkUtf8ToAnsi("重做无效(&R)"));
    EXPECT_EQ(ui.enabled[31001], 0);
  }
  {
    // A modal state leaves the page items alone, except the zoom items.
    app.enabled = 0;
    RecordingCmdUI ui;
    w.UpdateCommandUI(&ui, 2);
    w.UpdateCommandUI(&ui, 16);
    EXPECT_TRUE(ui.enabled.empty());
    w.UpdateCommandUI(&ui, 512);
    EXPECT_EQ(ui.enabled[39000], 0);
    EXPECT_EQ(ui.enabled[39003], 1);
    app.enabled = 1;
  }
  {
    // Quick mask greys the layer menu except its own item.
    doc->SetQuickMaskState(1);
    RecordingCmdUI ui;
    w.UpdateCommandUI(&ui, 16);
    EXPECT_EQ(ui.checked[875], 1);
    EXPECT_EQ(ui.enabled.count(875), 0u);
    for (int id = 34000; id <= 34011; ++id) EXPECT_EQ(ui.enabled[id], 0) << id;
    for (int id : {821, 35053, 810, 33006, 33007, 33008, 33009, 877}) EXPECT_EQ(ui.enabled[id], 0) << id;
    doc->SetQuickMaskState(0);
  }
  {
    RecordingCmdUI ui;
    w.OnCommand(32051);
    w.UpdateCommandUI(&ui, 4);
    EXPECT_EQ(ui.checked[32051], 1);
    EXPECT_EQ(ui.checked[32050], 0);
    EXPECT_EQ(ui.enabled[-2], 1);
  }
}

// ---- Blur and sharpen ----

uint32_t CornerValue(PKLayer* layer) {
  KxVOffscreen* image = layer->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(0, 0);
  return image->Get8BitColor();
}

TEST_F(PageWindowTest, BlurRecordsOneNamedUndoStep) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  PKLayer* layer = doc->GetCurrentLayer();
  EXPECT_EQ(w.ApplyBlur(1), 1);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(std::string(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), pkUtf8ToAnsi("滤镜模糊(强)"));
  const uint32_t blurred = CornerValue(layer);
  doc->Undo();
  EXPECT_NE(CornerValue(layer), blurred);
  doc->Redo();
  EXPECT_EQ(CornerValue(layer), blurred);
  // A filter that changed nothing records nothing.
  host.blurResult = 0;
  EXPECT_EQ(w.ApplyBlur(0), 0);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
}

// An undo or redo that reports the page area it changed has the view
// composite that area again (and only that): the view showed the old pixels.
TEST_F(PageWindowTest, UndoOfAReportedAreaCompositesItsBlocksAgain) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  struct AreaItem : PKDoItem {
    KxRect area;
    explicit AreaItem(const KxRect& r) : PKDoItem(2), area(r) {}
    int Report(PKEditContext* context) {
      context->changedRect = area;
      context->invalidate = 1;
      return 1;
    }
    int Undo(PKEditContext* context) override { return Report(context); }
    int Redo(PKEditContext* context) override { return Report(context); }
  };
  doc->GetUndoManager()->AddItem(new AreaItem(KxRect(0, 0, 8, 8)), nullptr);
  ASSERT_TRUE(w.view.renderer && w.view.renderer->GetPageCache());
  KxVOffscreenCache* cache = w.view.renderer->GetPageCache();
  // The page's far corner in the cache, which holds the page at the render zoom.
  const int farX = int(int64_t(1200) * w.view.renderZoom / 4096) - 1;
  const int farY = int(int64_t(1600) * w.view.renderZoom / 4096) - 1;
  ASSERT_GE(farY, 256) << "the far corner must lie in another block";
  for (int redo : {0, 1}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    cache->SetFlag(static_cast<const KxRect*>(nullptr), KxVOffscreenCache::kCached, 1);
    ASSERT_EQ(redo ? doc->Redo() : doc->Undo(), 1);
    EXPECT_EQ(cache->IsCached(0, 0), 0) << "the changed area keeps its old composite";
    EXPECT_EQ(cache->IsCached(farX, farY), 1);
  }
}

TEST_F(PageWindowTest, BlurOnAnotherKindOfLayerDoesNothing) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  PKLayer* vector = doc->AddLayer(0, 0, 1, 600.0, nullptr, kLayerVector, -1);
  doc->GetLayers().InsertLayer(vector, 1, -1);
  w.view.LoadLayerArray(0);
  doc->SetCurrentLayer(vector);
  ASSERT_EQ(doc->GetCurrentLayer(), vector);
  EXPECT_EQ(w.ApplyBlur(0), 0);
  EXPECT_EQ(host.blurRuns, 0);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 0);
}

// A pending drawing item whose closing fails makes the undo manager refuse
// the blur's item.
struct FailingDrawTool : PKPendingDrawTool {
  int fail = 1;
  int FinishPendingDraw(int) override {
    if (fail) throw std::bad_alloc();
    return 1;
  }
};

TEST_F(PageWindowTest, BlurThatCannotBeRecordedPutsTheLayerBack) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  PKLayer* layer = doc->GetCurrentLayer();
  const uint32_t before = CornerValue(layer);
  FailingDrawTool drawing;
  doc->GetUndoManager()->SetPendingDraw(&drawing);
  pktest::AlertScript alerts({IDOK});
  EXPECT_EQ(w.ApplyBlur(0), 0);
  EXPECT_EQ(CornerValue(layer), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 0);
  EXPECT_EQ(alerts.Asked(), 1);
  // The manager forgets the tool before the page goes.
  drawing.fail = 0;
  doc->GetUndoManager()->FinishPendingDraw(1);
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

std::string ItemText(HWND window, int id) {
  char text[64] = {};
  GetWindowTextA(GetDlgItem(window, id), text, sizeof text);
  return text;
}

int Checked(HWND window, int id) { return int(SendMessageA(GetDlgItem(window, id), BM_GETCHECK, 0, 0)); }

TEST_F(PageWindowTest, BarShowsTheViewState) {
  TestPageWindow& w = Open();
  HWND h = w.GetHandle();
  w.view.SetZoom(1.0, nullptr, 1);
  w.view.SetRotation(1, 270, 0, 0);
  w.view.SetRotation(2, 0, 1, 0);
  w.UpdateBar();
  EXPECT_EQ(ItemText(h, 100), "100.0");
  EXPECT_EQ(ItemText(h, 107), "-90");
  EXPECT_EQ(Checked(h, 110), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 102)));
  // Without an opened frame the page-image controls are off.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 116)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 118)));
  // The manipulator button needs a visible ruler-family layer.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 115)));
  PKPageDocument* doc = w.GetPageDocument();
  PKLayer* ruler = CreateLayer(kLayerRuler, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(ruler, 1, -1);
  w.view.LoadLayerArray(1);
  w.UpdateManipulatorButton();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 115)));
  // Snapping controls are off while a selection transform is shown.
  w.view.selectionTransform = 1;
  w.UpdateBar();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 120)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 121)));
  w.view.SetZoom(8.0, nullptr, 1);
  w.view.selectionTransform = 0;
  w.UpdateBar();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 102)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 103)));
}

TEST_F(PageWindowTest, ActivationAttachesTheTabletAndOrdersThePageWindows) {
  TestPageWindow& first = Open();
  TestPageWindow& second = Open();
  EXPECT_EQ(PKPageWindowBase::GetFirst(), static_cast<PKPageWindowBase*>(&second));
  first.OnActivate(1);
  EXPECT_EQ(PKPageWindowBase::GetFirst(), static_cast<PKPageWindowBase*>(&first));
  first.OnActivate(0);
  const std::vector<std::string> expected = {"attach", "enable", "view", "disable", "detach", "noview"};
  EXPECT_EQ(host.calls, expected);
}

TEST_F(PageWindowTest, NewWindowShowsTheSameDocumentFitted) {
  TestPageWindow& w = Open();
  host.newWindow = [this]() -> PKPageWindow* {
    windows.push_back(std::make_unique<TestPageWindow>(app, client));
    return windows.back().get();
  };
  w.view.SetZoom(2.0, nullptr, 1);
  EXPECT_EQ(w.OnCommand(39000), 1);
  ASSERT_EQ(windows.size(), 2u);
  TestPageWindow& other = *windows.back();
  EXPECT_EQ(other.GetPageDocument(), w.GetPageDocument());
  EXPECT_EQ(other.CountSiblings(), 1);
  EXPECT_NE(other.view.zoom, w.view.zoom);
  // The last window of the page keeps the document alive.
  windows.erase(windows.begin());
  EXPECT_NE(other.GetPageDocument()->GetCurrentLayer(), nullptr);
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

TEST_F(PageWindowTest, RulerEditItemsFollowTheSelectedRulerParts) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  auto* rulers = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
  rulers->Initialize("rulers");
  const KxPointD points[] = {{0, 0}, {100, 0}, {200, 50}};
  PKRulerObject* line = rulers->AddRulerFromPoints(points, 3, 0, KxLength(), kRulerStraight);
  doc->GetLayers().InsertLayer(rulers, 1, -1);
  PKRulerDataBase* set = rulers->GetRuler()->GetDataBase();
  // Delete point, insert point, vertical, horizontal, align sides, parallel.
  auto states = [&] {
    w.view.LoadLayerArray(0);
    RecordingCmdUI ui;
    w.UpdateCommandUI(&ui, 32);
    std::vector<int> out;
    for (int id : {35000, 35001, 35003, 35004, 35005, 35006}) out.push_back(ui.enabled.count(id) ? ui.enabled[id] : -1);
    return out;
  };
  EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  set->SelectVertex(line, 1, 1);
  EXPECT_EQ(states(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
  set->SelectSegment(line, 0, 1);
  EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1, 0, 0}));
  set->SelectSegment(line, 1, 1);
  EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  // A locked layer's sides cannot be edited; its points still enable deleting. Locking
  // clears the layer's ruler selection, so the parts are selected again after it.
  rulers->SetLocked(1);
  EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  set->SelectVertex(line, 1, 1);
  set->SelectSegment(line, 0, 1);
  set->SelectSegment(line, 1, 1);
  EXPECT_EQ(states(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

TEST_F(PageWindowTest, PressInARulerBandAddsAGuideForTheObjectSelectionTool) {
  TestPageWindow& w = Open();
  w.view.SetShowRulers(1);
  const KxRect r = w.view.GetViewRect(1);
  auto guides = [&](int orientation) {
    const PKLayerArray& layers = w.GetPageDocument()->GetLayers();
    int n = 0;
    for (int k = 0; k < layers.CountByType(kLayerGuide); ++k) {
      auto* g = static_cast<PKGuideLayer*>(layers.GetByType(kLayerGuide, k));
      for (int i = 0; i < g->GetGuideCount(); ++i) n += g->GetGuide(i).orientation == orientation;
    }
    return n;
  };

  // Another tool, or the corner where both bands meet, adds nothing.
  w.OnLButtonDown(r.left - 10, r.top + 50, 0);
  tool.kind = 31;
  w.OnLButtonDown(r.left - 10, r.top - 10, 0);
  EXPECT_EQ(guides(0) + guides(1), 0);
  w.OnLButtonDown(r.left - 10, r.top + 50, 0);
  EXPECT_EQ(guides(0), 1);
  w.OnLButtonDown(r.left + 50, r.top - 10, 0);
  EXPECT_EQ(guides(1), 1);
  EXPECT_TRUE(tool.calls.empty());
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

// An effect-line kind that paints the top-left corner of its layer.
struct CornerEffect : PKFilter {
  explicit CornerEffect(uint32_t kind) : kind(kind) {}
  uint32_t kind;
  uint32_t GetKind() const override { return kind; }
  void Serialize(KxArchive&) override {}
  int ApplyOffset(double) override { return 1; }
  void GetName(KxString& out) const override { out = "corner"; }
  void Render(int, int) override {
    RestoreImage();
    GetTargetLayer()->GetImage()->RectFill(KxRect(0, 0, 4, 4), 0, 0xFF000000u);
  }
};

struct EffectMaker {
  PKServicesScope wiring{pkServicesChanged([](PKServices& s) {
    s.makeFilter = [](uint32_t kind) -> PKFilter* { return kind >= 1 && kind <= 3 ? new CornerEffect(kind) : nullptr; };
  })};
};

TEST_F(PageWindowTest, EffectLinesAppliedForGoodChangeTheCurrentLayerOnly) {
  EffectMaker maker;
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  PKLayer* layer = w.view.GetCurrentLayer();
  const int count = w.view.GetLayerArray()->GetCount();
  const uint32_t before = CornerValue(layer);
  w.BeginEffectLines(4, 1, 0);  // no such kind
  EXPECT_EQ(CornerValue(layer), before);
  w.BeginEffectLines(1, 1, 0);
  EXPECT_NE(CornerValue(layer), before);
  EXPECT_EQ(w.view.GetLayerArray()->GetCount(), count);
  EXPECT_EQ(doc->GetLayers().GetCount(), count);
  EXPECT_TRUE(layer->IsVisible());
}

// The program's own concentration lines, applied at once from the page
// window: drawn into the current layer around the remembered centre as one
// undo step named after them, and taken back by undo.
TEST_F(PageWindowTest, ConcentrationLinesAppliedAtOnceAreOneUndoStep) {
  PKServicesScope wiring{pkServicesChanged([](PKServices& s) {
    s.makeFilter = &pkMakeEffectFilter;
    s.makeFilterStep = &pkMakeFilterStep;
  })};
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  PKLayer* layer = w.view.GetCurrentLayer();
  const _CONCENTRATELINE_DATA kept = ConcentrateLineLastUsed();
  _CONCENTRATELINE_DATA& used = ConcentrateLineLastUsed();
  const double base = doc->GetPageInfo()->GetBaseResolution();
  used.CenterX = int(base);  // one inch in from the page's corner
  used.CenterY = int(base);
  used.LagCheck = 1;
  used.LineLag = 5.0;
  used.LineLength = 10.0;
  used.LineWidth = 0.5;
  // A point 10 mm straight above the centre, in the layer's pixels.
  const double res = layer->GetResolution();
  const KxPoint above(int(res), int(res - 10.0 / 25.4 * res));
  // Undo puts a copy of the layer back: the current layer is asked each time.
  auto value = [&] {
    KxVOffscreen* image = doc->GetCurrentLayer()->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(above.x, above.y);
    return image->Get8BitColor();
  };
  const int before = value();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  w.BeginEffectLines(1, 1, 0);
  EXPECT_NE(value(), before);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  EXPECT_EQ(std::string(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), pkUtf8ToAnsi("滤镜[集中线]"));
  ASSERT_NE(static_cast<PKBitmapLayer*>(w.view.GetCurrentLayer())->GetEffectLine(), nullptr);
  doc->Undo();
  EXPECT_EQ(value(), before);
  ConcentrateLineLastUsed() = kept;
}

// Concentration lines that change no pixel of the current layer (transparent
// lines on an empty layer) record no step, leave no settings attached to the
// layer and say why; the same lines in black record their step.
int g_effectAlerts = 0;
int CountEffectAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_effectAlerts;
  return IDOK;
}

TEST_F(PageWindowTest, ConcentrationLinesThatChangeNoPixelRecordNoStepAndSayWhy) {
  PKServicesScope wiring{pkServicesChanged([](PKServices& s) {
    s.makeFilter = &pkMakeEffectFilter;
    s.makeFilterStep = &pkMakeFilterStep;
  })};
  const KxAlertSink previous = KxAlert::SetAlertSink(&CountEffectAlert);
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  const _CONCENTRATELINE_DATA kept = ConcentrateLineLastUsed();
  _CONCENTRATELINE_DATA& used = ConcentrateLineLastUsed();
  used.CenterX = used.CenterY = int(doc->GetPageInfo()->GetBaseResolution());
  used.LagCheck = 1;
  used.LineLag = 5.0;
  used.LineLength = 10.0;
  used.LineWidth = 0.5;
  struct Case {
    const char* what;
    int32_t colour;
    int steps, alerts;
  } cases[] = {{"transparent lines on an empty layer", 2, 0, 1}, {"black lines", 0, 1, 0}};
  for (const Case& c : cases) {
    used.Color = c.colour;
    g_effectAlerts = 0;
    const int steps = doc->GetUndoManager()->GetUndoCount();
    w.BeginEffectLines(1, 1, 0);
    EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + c.steps) << c.what;
    EXPECT_EQ(g_effectAlerts, c.alerts) << c.what;
    const auto* layer = static_cast<PKBitmapLayer*>(w.view.GetCurrentLayer());
    EXPECT_EQ(layer->GetEffectLine() != nullptr, c.steps == 1) << c.what;
    EXPECT_EQ(w.view.GetLayerArray()->GetCount(), doc->GetLayers().GetCount()) << "the temporary layer stayed";
  }
  KxAlert::SetAlertSink(previous);
  ConcentrateLineLastUsed() = kept;
}

// Stream lines from the page window: applied at once they are drawn into the
// current layer as one undo step. In edit mode 2 the row's lag curve is drawn
// over the view, and a press and release through the page's control push the
// strokes along: the release draws them again around the control's handle.
TEST_F(PageWindowTest, StreamLinesAppliedAtOnceAndReshapedThroughTheControl) {
  PKServicesScope wiring{pkServicesChanged([](PKServices& s) {
    s.makeFilter = &pkMakeEffectFilter;
    s.makeFilterStep = &pkMakeFilterStep;
  })};
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  const _STREAMLINE_DATA kept = GetLastUsedStreamLine();
  _STREAMLINE_DATA& used = GetLastUsedStreamLine();
  SetStreamLineDefaults(used);
  const double base = doc->GetPageInfo()->GetBaseResolution();
  used.CenterX = int(base);  // one inch in from the page's corner
  used.CenterY = int(base);
  used.LineCount = 1;        // one stroke, just above the centre
  used.LineLength = 10.0;
  used.LineWidth = 0.5;
  used.ArrangeType = 1;      // starting at the centre, running right
  used.InLineCheck = used.OutLineCheck = 0;
  const double res = w.view.GetCurrentLayer()->GetResolution();
  // The layer's value mm right of and just above a centre given in page pixels.
  KxPoint at{int(base), int(base)};
  auto value = [&](double mmRight) {
    KxVOffscreen* image = doc->GetCurrentLayer()->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(int(at.x * res / base + mmRight / 25.4 * res), int(at.y * res / base - 0.1 / 25.4 * res));
    return image->Get8BitColor();
  };
  const int before = value(5.0);
  ASSERT_EQ(value(-5.0), before);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  w.BeginEffectLines(3, 1, 0);
  EXPECT_NE(value(5.0), before);
  EXPECT_EQ(value(-5.0), before);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  EXPECT_EQ(std::string(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), pkUtf8ToAnsi("滤镜[流线]"));
  doc->Undo();
  EXPECT_EQ(value(5.0), before);

  // Reshaping on the page: the curve drawn around the middle of the view
  // (which need not show the page).
  const KxRect vr = w.view.GetViewRect(1);
  at = w.view.WindowToPagePoint((vr.left + vr.right) / 2, (vr.top + vr.bottom) / 2);
  auto* layer = static_cast<PKBitmapLayer*>(w.view.GetCurrentLayer());
  PKFilterStreamLine lines;
  lines.settings.CenterX = at.x;
  lines.settings.CenterY = at.y;
  lines.Begin(layer, nullptr, nullptr, doc->GetFrameRect(), base);
  lines.SetEditMode(PKFilterStreamLine::kEditMoveDrawing);
  PKFilterControl* control = doc->GetFilterControl();
  control->SetPointCount(1);
  control->SetHandlePoint(0, at.x, at.y);
  control->SetFilter(&lines);
  if (!w.view.GetDisplayBitmap() || !w.view.GetDisplayBitmap()->GetPixels()) {
    delete w.view.displayBitmap;
    w.view.displayBitmap = new PKBitmap;
    w.view.displayBitmap->Create(vr.Width(), vr.Height(), 32);
  }
  PKBitmap* bitmap = w.view.GetDisplayBitmap();
  ASSERT_TRUE(bitmap->GetPixels());
  // An empty table: the curve is the straight line across the row through
  // the centre, here vertical.
  const KxPoint centre = w.view.PageToWindowPoint(at.x, at.y + int(base / 20));
  auto blue = [&] {
    const uint32_t p = bitmap->GetPixel(centre.x - vr.left, centre.y - vr.top);
    return ((p >> 16) & 0xFF) == 255 && (p & 0xFF) == 0;
  };
  ASSERT_FALSE(blue());
  control->DrawOverlayOnView(&w.view);
  EXPECT_TRUE(blue());

  // A press 5 mm along the stream at the centre's place across the row; the
  // centre (on the page now) follows the control's handle.
  at = KxPoint(int(base), int(base));
  control->SetHandlePoint(0, at.x, at.y);
  lines.settings.CenterX = at.x;
  lines.settings.CenterY = at.y;
  const int push = int(5.0 / 25.4 * base);
  EXPECT_EQ(control->OnPointerDown(KxPoint(at.x + push, at.y), 0), 1);
  EXPECT_EQ(control->OnPointerUp(KxPoint(at.x + push, at.y), 0), 1);
  EXPECT_NEAR(lines.settings.LagTable[0], 5.0, 0.1);
  EXPECT_EQ(lines.IsChanged(), 1);
  EXPECT_EQ(value(3.0), before) << "the stroke now starts 5 mm further on";
  EXPECT_NE(value(8.0), before);
  control->SetFilter(nullptr);
  lines.End();
  GetLastUsedStreamLine() = kept;
}

// The page's effect-line control: a press on a handle grabs it (the lower
// index where two overlap), a drag moves it, a release where it was grabbed
// does not redraw; with click-to-place a press puts the handle at the pointer;
// a press away from every handle is left to the tool.
TEST_F(PageWindowTest, TheFilterControlGrabsPlacesAndDragsItsHandles) {
  TestPageWindow& w = Open();
  PKFilterControl* control = w.GetPageDocument()->GetFilterControl();
  ASSERT_NE(control, nullptr);
  control->SetPointCount(2);
  control->SetHandlePoint(0, 400, 500);
  control->SetHandlePoint(1, 401, 500);
  const double zoom = w.view.GetZoomScale();
  const int box = int(5.0 / zoom);
  EXPECT_EQ(control->OnPointerDown(KxPoint(401 + box + 1, 500), 0), 0);  // just outside both hit boxes
  EXPECT_EQ(control->OnPointerDown(KxPoint(400 + box, 500), 0), 1);
  EXPECT_EQ(control->IsGrabbed(0), 1);
  EXPECT_EQ(control->IsGrabbed(1), 0);
  EXPECT_EQ(control->OnPointerUp(KxPoint(400 + box, 500), 0), 1);  // dragged, not moved
  EXPECT_EQ(control->GetHandlePoint(0), KxPoint(400, 500));
  control->OnPointerDown(KxPoint(400, 500), 0);
  const int far = int(50.0 / zoom) + 2;
  EXPECT_EQ(control->OnPointerDrag(KxPoint(400 + far, 500 + far), nullptr), 1);
  EXPECT_EQ(control->GetHandlePoint(0), KxPoint(400 + far, 500 + far));
  EXPECT_EQ(control->OnPointerUp(KxPoint(400 + far, 500 + far), 0), 1);
  EXPECT_EQ(control->GetDragState(0), 0);
  // Click-to-place: the first enabled, placed handle goes to the pointer.
  control->SetClickToPlace(1);
  EXPECT_EQ(control->OnPointerDown(KxPoint(1000, 1200), 0), 1);
  EXPECT_EQ(control->GetHandlePoint(0), KxPoint(1000, 1200));
  control->OnPointerUp(KxPoint(1000, 1200), 0);
  int cursor = 0;
  EXPECT_EQ(control->OnPointerHover(KxPoint(5, 5), &cursor, nullptr), 1);
  EXPECT_EQ(cursor, int(PKFilterControl::kHandleCursor));
  // Placement mode 1 unplaces every handle; presses place them one by one.
  control->SetPlacementMode(1);
  EXPECT_EQ(control->IsPlaced(0) + control->IsPlaced(1), 0);
  control->OnPointerDown(KxPoint(10, 10), 0);
  control->OnPointerUp(KxPoint(10, 10), 0);
  control->OnPointerDown(KxPoint(900, 900), 0);
  control->OnPointerUp(KxPoint(900, 900), 0);
  EXPECT_EQ(control->GetHandlePoint(0), KxPoint(10, 10));
  EXPECT_EQ(control->GetHandlePoint(1), KxPoint(900, 900));
  EXPECT_EQ(control->IsPlaced(1), 1);
  // A disabled handle is never marked placed.
  control->SetPlaced(5, 1);
  EXPECT_EQ(control->IsPlaced(5), 0);
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: the handle in hand ends where
// the button went up; let go where the press was, it stays.
TEST_F(PageWindowTest, TheFilterControlsReleasePointIsTheDragsLastStep) {
  TestPageWindow& w = Open();
  PKFilterControl* control = w.GetPageDocument()->GetFilterControl();
  ASSERT_NE(control, nullptr);
  control->SetPointCount(1);
  control->SetHandlePoint(0, 400, 500);
  const int far = int(50.0 / w.view.GetZoomScale()) + 2;
  ASSERT_EQ(control->OnPointerDown(KxPoint(400, 500), 0), 1);
  ASSERT_EQ(control->OnPointerDrag(KxPoint(400 + far, 500), nullptr), 1);
  EXPECT_EQ(control->OnPointerUp(KxPoint(400 + 2 * far, 500 + far), 0), 1);
  EXPECT_EQ(control->GetHandlePoint(0), KxPoint(400 + 2 * far, 500 + far));
  EXPECT_EQ(control->GetDragState(0), 0);
  ASSERT_EQ(control->OnPointerDown(KxPoint(400 + 2 * far, 500 + far), 0), 1);
  EXPECT_EQ(control->OnPointerUp(KxPoint(400 + 2 * far, 500 + far), 0), 1);
  EXPECT_EQ(control->GetHandlePoint(0), KxPoint(400 + 2 * far, 500 + far));
}

// On the screen: a grabbed handle is drawn blue at once and follows the
// drag; the old place is cleared.
TEST_F(PageWindowTest, ADraggedHandleIsDrawnWhereItIsAtEveryStep) {
  TestPageWindow& w = Open();
  PKFilterControl* control = w.GetPageDocument()->GetFilterControl();
  const KxRect vr = w.view.GetViewRect(0);
  const KxPoint from = w.view.WindowToPagePoint(vr.left + vr.Width() / 3, vr.top + vr.Height() / 3);
  const KxPoint to = w.view.WindowToPagePoint(vr.left + vr.Width() * 2 / 3, vr.top + vr.Height() * 2 / 3);
  control->SetPointCount(1);
  control->SetHandlePoint(0, from.x, from.y);
  w.view.Relayout(1, nullptr);
  ASSERT_TRUE(w.view.overlayBitmap && w.view.overlayBitmap->GetPixels());
  // The overlay pixel just off the middle of the handle's X.
  auto colourAt = [&](const KxPoint& page) {
    const KxPoint p = w.view.PageToWindowPoint(page.x, page.y);
    return w.view.overlayBitmap->GetPixel(p.x - vr.left + 3, p.y - vr.top + 3);
  };
  constexpr uint32_t kBlue = 0xFFFF0000u, kYellow = 0xFF00FFFFu;
  ASSERT_EQ(colourAt(from), kYellow);
  ASSERT_EQ(control->OnPointerDown(from, 0), 1);
  EXPECT_EQ(colourAt(from), kBlue) << "the grabbed handle is not drawn grabbed";
  ASSERT_EQ(control->OnPointerDrag(to, nullptr), 1);
  EXPECT_EQ(colourAt(to), kBlue) << "the handle is not drawn where it is dragged";
  EXPECT_NE(colourAt(from), kBlue);
  ASSERT_EQ(control->OnPointerUp(to, 0), 1);
  EXPECT_EQ(control->GetHandlePoint(0), to);
  control->SetPointCount(0);
}

// With concentration lines attached, dragging the centre handle redraws the
// lines around the new centre.
TEST_F(PageWindowTest, DraggingTheCentreHandleRedrawsTheAttachedLines) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  auto* layer = static_cast<PKBitmapLayer*>(doc->GetCurrentLayer());
  PKFilterConcentrateLine lines;
  lines.settings.LagCheck = 1;
  const double base = doc->GetPageInfo()->GetBaseResolution();
  lines.Begin(layer, nullptr, nullptr, KxRect(0, 0, 4 * int(base), 4 * int(base)),
              base);
  PKFilterControl* control = doc->GetFilterControl();
  control->SetPointCount(1);
  control->SetHandlePoint(0, 100, 100);
  control->SetFilter(&lines);
  control->OnPointerDown(KxPoint(100, 100), 0);
  const int far = int(base);
  control->OnPointerDrag(KxPoint(far, far), nullptr);
  EXPECT_EQ(control->OnPointerUp(KxPoint(far, far), 0), 1);
  EXPECT_EQ(lines.settings.CenterX, far);
  EXPECT_EQ(lines.settings.CenterY, far);
  EXPECT_EQ(lines.IsChanged(), 1);
  // A line straight up from the new centre: 10 mm start distance, 20 mm long.
  const double res = layer->GetResolution();
  KxVOffscreen* image = layer->GetImage();
  {
    KxVOffscreenAutoLock lock(image, 0);
    const KxPoint at = lines.ToLayerPixels(far, far - int(20.0 / 25.4 * base));
    image->MoveCursor(at.x, at.y);
    EXPECT_NE(image->Get8BitColor(), 0) << res;
  }
  control->SetFilter(nullptr);
  lines.End();
}

TEST_F(PageWindowTest, InteractiveEffectLinesShowAWorkLayerAboveTheCurrentOne) {
  EffectMaker maker;
  TestPageWindow& w = Open();
  PKLayer* layer = w.view.GetCurrentLayer();
  const int count = w.view.GetLayerArray()->GetCount();
  w.OnCommand(36001);
  PKLayerArray* array = w.view.GetLayerArray();
  ASSERT_EQ(array->GetCount(), count + 1);
  PKLayer* work = array->GetLayer(array->IndexOf(layer) + 1);
  EXPECT_TRUE(work->IsVisible());
  EXPECT_FALSE(layer->IsVisible());
  ASSERT_NE(static_cast<PKBitmapLayer*>(work)->GetEffectLine(), nullptr);
  EXPECT_EQ(static_cast<PKBitmapLayer*>(work)->GetEffectLine()->GetKind(), 2u);
  EXPECT_EQ(w.GetPageDocument()->GetLayers().GetCount(), count + 1);
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

TEST_F(PageWindowTest, SharpenWorksOnTheSelectionsPartOfTheLayer) {
  TestPageWindow& w = Open();
  PKPageDocument* doc = w.GetPageDocument();
  PKLayer* layer = doc->GetCurrentLayer();
  EXPECT_EQ(w.ApplySharpen(0), 1);
  EXPECT_EQ(host.sharpenRect, KxRect(0, 0, layer->GetWidth(), layer->GetHeight()));
  doc->GetSelectArea()->CreateLayers(nullptr, doc, 1200, 1600, 600.0);
  doc->GetSelectArea()->GetLayer()->GetImage()->RectFill(KxRect(100, 200, 300, 400), 0, 0xFF000000u);
  doc->GetSelectArea()->UpdateBounds(KxRect(100, 200, 300, 400));
  EXPECT_EQ(w.ApplySharpen(1), 1);
  EXPECT_EQ(host.sharpenRect, doc->PageRectToLayer(KxRect(100, 200, 300, 400), layer));
  EXPECT_STREQ(pkAnsiToUtf8(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()).c_str(), "滤镜锐化(强)");
}

TEST_F(PageWindowTest, TitleNamesThePageItsSizeAndResolution) {
  TestPageWindow& w = Open();
  w.GetPageDocument()->SetNewDocumentName("Page1");
  char title[256] = {};
  w.UpdateTitle();
  GetWindowTextA(w.GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "[Page1] (5.08 * 6.77cm 600dpi)");
  w.GetPageDocument()->GetPageInfo()->SetUnit(0);
  w.UpdateTitle();
  GetWindowTextA(w.GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "[Page1] (1200 * 1600pixel 600dpi)");
}

TEST_F(PageWindowTest, MovesOverTheRulerBandsMarkTheBandToRedraw) {
  TestPageWindow& w = Open();
  w.view.SetShowRulers(1);
  const KxRect r = w.view.GetViewRect(1);
  // The band under the pointer is marked and drawn at once, which uses the mark up.
  w.OnMouseMove(r.left - 5, r.top + 40);
  EXPECT_TRUE(w.view.leftBandBitmap.IsValid());
  EXPECT_EQ(w.view.rulerRedraw, 0);
  w.OnMouseMove(r.left + 40, r.top - 5);
  EXPECT_TRUE(w.view.topBandBitmap.IsValid());
  EXPECT_EQ(w.view.rulerRedraw, 0);
  // Outside the view and not dragging the tool is told the pointer left.
  EXPECT_EQ(tool.Count("leave"), 2);
  w.OnMouseMove(r.left + 40, r.top + 40);
  EXPECT_EQ(tool.Count("move"), 1);
}

}  // namespace
}  // namespace pwtest
