// The application's document windows headless: pages and stories opened by
// path into real page and story windows, walked in z-order, closed by the
// close command and by close-all with their save question; and what the views
// and commands reach through the wired hosts (the page views, the command
// administration, the preferences).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "KxException.h"
#include "PKAppCommandHost.h"
#include "PKAppPreferences.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandTable.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"
#include "PKStoryWindowHost.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKViewHost.h"
#include "PKViewStrings.h"
#include "SavedDocuments.h"

namespace {

using PKTOOL::PKApp;
using PKTOOL::PKDocWindow;
using PKTOOL::PKPageWindow;
using PKTOOL::PKWindow;

// The answer the save question gets, and the questions asked.
int g_answer = IDNO;
std::vector<std::string> g_questions;
int AnswerAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  g_questions.push_back(text ? text : "");
  return g_answer;
}

class DocumentWindows : public apptest::StartedApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    g_questions.clear();
    g_answer = IDNO;
    KxAlert::SetAlertSink(AnswerAlert);
    folder = runtime.Path() + "/docs";
    ASSERT_TRUE(apptest::SavePage(folder, "p1", 1000, 1414, KxRect(100, 100, 500, 700), &page));
    ASSERT_TRUE(apptest::SavePage(folder, "p2", 800, 600, KxRect(0, 0, 10, 10), &page2));
    ASSERT_TRUE(apptest::SaveStory(folder, "story", {"p1", "p2"}, &story));
  }
  // The windows a test left open go with their documents, unasked.
  void TearDown() override {
    while (PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    apptest::StartedApp::TearDown();
  }
  // PKApp's own opening (the test application records calls of the override).
  int Open(const std::string& path) { return app->PKApp::OpenDocument(KxFilePath(path.c_str())); }
  int Count(uint32_t kind) const { return app->CountDocWindows(kind); }
  static std::string Title(PKDocWindow* w) {
    char text[512] = "";
    GetWindowTextA(w->GetHandle(), text, sizeof text);
    return text;
  }

  std::string folder, page, page2, story;
};

TEST_F(DocumentWindows, PagesAndStoriesOpenInWindowsWalkedTopFirst) {
  ASSERT_EQ(Open(page), 1);
  PKDocWindow* first = app->FindTopDocWindow(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, PKWindow::kPageWindow);
  EXPECT_TRUE(IsWindowVisible(first->GetHandle()));
  EXPECT_NE(Title(first).find("p1"), std::string::npos) << Title(first);
  // The views walk the page windows through the wired view host.
  EXPECT_EQ(PKTOOL::pkGetViewHost()->GetFirstPageView(), &static_cast<PKPageWindow*>(first)->view);

  ASSERT_EQ(Open(story), 1);
  PKDocWindow* top = app->FindTopDocWindow(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->kind, PKWindow::kStoryWindow);
  EXPECT_NE(Title(top).find("story"), std::string::npos) << Title(top);
  EXPECT_EQ(app->FindNextDocWindow(top, 0), first);
  EXPECT_EQ(app->FindNextDocWindow(first, 0), nullptr);
  EXPECT_EQ(app->FindTopDocWindow(PKWindow::kPageWindow), first);
  EXPECT_EQ(app->FindDocWindowByPath(KxFilePath(page.c_str()), PKWindow::kPageWindow), first);
  EXPECT_EQ(app->FindDocWindowByPath(KxFilePath(page2.c_str()), 0), nullptr);
  // Below the story window: the page's window, and none below that one.
  EXPECT_EQ(app->FindDocWindowByPath(KxFilePath(page.c_str()), 0), first);
  EXPECT_EQ(app->FindNextDocWindowByPath(top, KxFilePath(page.c_str()), 0), first);
  EXPECT_EQ(app->FindNextDocWindowByPath(first, KxFilePath(page.c_str()), 0), nullptr);
  EXPECT_EQ(app->FindNextDocWindowByPath(top, KxFilePath(page.c_str()), PKWindow::kStoryWindow), nullptr);

  ASSERT_EQ(Open(page2), 1);
  PKDocWindow* second = app->FindTopDocWindow(0);
  EXPECT_EQ(PKTOOL::pkGetViewHost()->GetNextPageView(&static_cast<PKPageWindow*>(second)->view),
            &static_cast<PKPageWindow*>(first)->view);
  EXPECT_EQ(PKTOOL::pkGetViewHost()->GetNextPageView(&static_cast<PKPageWindow*>(first)->view), nullptr);

  // A page already open comes to the top instead of opening twice.
  EXPECT_EQ(Open(page), 0);
  EXPECT_EQ(Count(PKWindow::kPageWindow), 2);
  EXPECT_EQ(app->FindTopDocWindow(0), first);
}

// A page of a story opens over its story's window, which shows the page chosen (and is
// opened for it when it was not); a second page of the story finds the one story window.
// The recent files hold the story for its pages; a page in a folder beside the story that
// the story does not list is no page of it: it opens alone, its window belongs to no
// story, and it stays itself in the list.
TEST_F(DocumentWindows, APageOfAStoryOpensOverItsStoryWindowAndTheRecentFilesHoldTheStory) {
  app->openForReal = 1;
  ASSERT_EQ(Open(page2), 1);
  PKDocWindow* top = app->FindTopDocWindow(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->kind, PKWindow::kPageWindow);
  PKDocWindow* storyWindow = app->FindDocWindowByPath(KxFilePath(story.c_str()), PKWindow::kStoryWindow);
  ASSERT_NE(storyWindow, nullptr) << "the page's story did not open";
  EXPECT_EQ(app->FindNextDocWindow(top, 0), storyWindow);
  EXPECT_EQ(static_cast<PKPageWindow*>(top)->FindStoryWindow(), storyWindow);
  PKTOOL::PKStoryDocument* doc = static_cast<PKTOOL::PKStoryWindow*>(storyWindow)->GetStory();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->FirstSelectedPageIndex(), 1);
  EXPECT_EQ(doc->CountSelectedPages(), 1);
  ASSERT_EQ(Open(page), 1);
  EXPECT_EQ(Count(PKWindow::kStoryWindow), 1);
  EXPECT_EQ(doc->FirstSelectedPageIndex(), 0);

  std::string lonely;
  ASSERT_TRUE(apptest::SavePage(folder, "p3", 800, 600, KxRect(0, 0, 10, 10), &lonely));
  const struct {
    const std::string& added;
    const std::string& listed;
  } cases[] = {{page, story}, {page2, story}, {lonely, lonely}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.added);
    app->AddRecentFile(KxFilePath(c.added.c_str()));
    KxFilePath first;
    app->GetRecentFile(&first, 0);
    EXPECT_EQ(std::string((const char*)first), c.listed);
  }
  EXPECT_EQ(app->GetRecentFileCount(), 2) << "the story is listed once";
  ASSERT_EQ(Open(lonely), 1);
  EXPECT_EQ(static_cast<PKPageWindow*>(app->FindTopDocWindow(0))->FindStoryWindow(), nullptr)
      << "the page belongs to the story beside it";
  EXPECT_EQ(doc->FirstSelectedPageIndex(), 0) << "the story's choice stays: the page is none of its pages";
}

TEST_F(DocumentWindows, PageResolutionsAreTheTopPagesOrTheFixedValues) {
  auto resolutions = [&] {
    return std::vector<double>{app->GetPageResolutionHigh(), app->GetPageResolution(),
                               app->GetPageResolutionStandard(), app->GetPageResolutionLow(),
                               app->GetPageResolutionDraft(), PKTOOL::GetActivePageResolution()};
  };
  EXPECT_EQ(resolutions(), (std::vector<double>{1200, 600, 600, 300, 150, 150}));
  std::string page720;
  ASSERT_TRUE(apptest::SavePage(folder, "p720", 400, 300, KxRect(0, 0, 10, 10), &page720, 720));
  ASSERT_EQ(Open(page720), 1);
  const PKTOOL::PKPageInfo* info =
      static_cast<PKPageWindow*>(app->FindTopDocWindow(PKWindow::kPageWindow))->GetPageDocument()->GetPageInfo();
  ASSERT_EQ(info->GetBaseResolution(), 720.0);
  EXPECT_EQ(resolutions(), (std::vector<double>{info->GetHighResolution(), 720.0, info->GetReducedResolution(1),
                                                info->GetReducedResolution(2), info->GetReducedResolution(3), 720.0}));
  EXPECT_NE(info->GetReducedResolution(3), 150.0);
  // A story window on top: the fixed values again.
  ASSERT_EQ(Open(story), 1);
  EXPECT_EQ(resolutions(), (std::vector<double>{1200, 600, 600, 300, 150, 150}));
}

// The story window's page-open command (Return) opens the first selected
// page; with no page selected it opens nothing.
TEST_F(DocumentWindows, TheStorysOpenPageCommandOpensTheFirstSelectedPage) {
  ASSERT_EQ(Open(story), 1);
  auto* window = static_cast<PKTOOL::PKStoryWindow*>(app->FindTopDocWindow(PKWindow::kStoryWindow));
  ASSERT_NE(window, nullptr);
  PKTOOL::PKStoryDocument* doc = window->GetStory();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetEntryCount(), 2);
  for (int i = 0; i < doc->GetEntryCount(); ++i) doc->GetEntry(i)->SetSelected(0);
  window->OnCommand(37000);
  EXPECT_TRUE(app->opened.empty());
  doc->GetEntry(1)->SetSelected(1);
  doc->GetEntry(0)->SetSelected(1);
  app->succeed = 1;
  window->OnCommand(37000);
  EXPECT_EQ(app->opened, std::vector<std::string>{page});
}

// Story > Combine Pages and Split Page cannot be undone: each asks first, in the
// program's own words, which pages Yes combines or splits and that it cannot be
// undone; any other answer leaves the story as it was.
TEST_F(DocumentWindows, CombineAndSplitAskNamingThePagesAndOnlyYesChangesTheStory) {
  ASSERT_EQ(Open(story), 1);
  auto* window = static_cast<PKTOOL::PKStoryWindow*>(app->FindTopDocWindow(PKWindow::kStoryWindow));
  ASSERT_NE(window, nullptr);
  PKTOOL::PKStoryDocument* doc = window->GetStory();
  ASSERT_NE(doc, nullptr);
  doc->SetReadingDirection(0);  // page 1 and page 2 make a spread
  doc->SetFirstPageSide(0);
  auto selectFirst = [&] {
    for (int i = 0; i < doc->GetEntryCount(); ++i) doc->GetEntry(i)->SetSelected(i == 0);
  };
  struct Step {
    UINT command;
    std::vector<const char*> words;  // in the question
    int answer;
    int entriesAfter;
  } const steps[] = {
      {PKTOOL::kCmdStoryCombine, {"1页", "2页", "合并", "不能撤消"}, IDNO, 2},
      {PKTOOL::kCmdStoryCombine, {"1页", "2页", "合并", "不能撤消"}, IDYES, 1},
      {PKTOOL::kCmdStorySplit, {"1 页", "2 页", "分离", "不能撤消"}, IDNO, 1},
      {PKTOOL::kCmdStorySplit, {"1 页", "2 页", "分离", "不能撤消"}, IDYES, 2},
  };
  for (const Step& s : steps) {
    selectFirst();
    g_questions.clear();
    g_answer = s.answer;
    window->OnCommand(s.command);
    ASSERT_EQ(g_questions.size(), 1u) << "command " << s.command << " did not ask";
    const std::string asked = pkAnsiToUtf8(g_questions[0]);
    for (const char* word : s.words)
      EXPECT_NE(asked.find(word), std::string::npos) << "command " << s.command << " asked \"" << asked << "\"";
    EXPECT_EQ(doc->GetEntryCount(), s.entriesAfter) << "command " << s.command << " answered " << s.answer;
  }
  EXPECT_TRUE(doc->GetEntry(0)->IsSingle() && doc->GetEntry(1)->IsSingle());
}

TEST_F(DocumentWindows, TheWindowMenuListsTheWindowsAndActivatesTheChosenOne) {
  HMENU bar = LoadMenuA(PKTOOL::pkAppModule(), MAKEINTRESOURCEA(470));
  ASSERT_TRUE(bar);
  HMENU menu = GetSubMenu(bar, 0);
  const int fixed = GetMenuItemCount(menu);
  app->BuildWindowMenu(menu);
  EXPECT_EQ(GetMenuItemCount(menu), fixed);
  ASSERT_EQ(Open(page), 1);
  ASSERT_EQ(Open(story), 1);
  app->BuildWindowMenu(menu);
  app->BuildWindowMenu(menu);  // built again, not appended
  ASSERT_EQ(GetMenuItemCount(menu), fixed + 3);
  char text[300];
  GetMenuStringA(menu, 26000, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string(text), "&1 " + Title(app->FindTopDocWindow(0)));
  EXPECT_EQ(GetMenuState(menu, 26000, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 26001, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // Choosing the second brings the page window to the top.
  PKDocWindow* pageWindow = app->FindNextDocWindow(app->FindTopDocWindow(0), 0);
  EXPECT_EQ(app->OnCommand(26001), 1);
  EXPECT_EQ(app->FindTopDocWindow(0), pageWindow);
  EXPECT_EQ(app->OnCommand(26002), 0);  // no third window
  DestroyMenu(bar);
}

// The story menu (the menu bar's and the story window's context menu) holds
// the Story rows of the command-name map in their order, the display
// sub-menu at its position; the context menu takes the window's command
// states and answers the chosen command.
TEST_F(DocumentWindows, TheStoryMenuHoldsTheMapsStoryCommandsAndIsTheStoryWindowsContextMenu) {
  HMENU bar = LoadMenuA(PKTOOL::pkAppModule(), MAKEINTRESOURCEA(PKTOOL::pkcmd::kCategoryStory));
  ASSERT_TRUE(bar);
  HMENU menu = GetSubMenu(bar, 0);
  std::vector<int> top, inSub, expectedTop, expectedInSub;
  int subAt = -1;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      subAt = i;
      for (int k = 0; k < GetMenuItemCount(sub); ++k) inSub.push_back(int(GetMenuItemID(sub, k)));
    } else if (!(GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR)) {
      top.push_back(int(GetMenuItemID(menu, i)));
    }
  }
  bool inSubmenu = false;
  int expectedSubAt = -2;
  for (const PKTOOL::pkcmd::Row& row : PKTOOL::pkcmd::kRows) {
    if (row.category != PKTOOL::pkcmd::kCategoryStory) continue;
    if (row.submenu) {
      expectedSubAt = row.id;
      inSubmenu = true;
    } else {
      (inSubmenu ? expectedInSub : expectedTop).push_back(row.id);
    }
  }
  EXPECT_EQ(top, expectedTop);
  EXPECT_EQ(subAt, expectedSubAt);
  EXPECT_EQ(inSub, expectedInSub);
  DestroyMenu(bar);

  ASSERT_EQ(Open(story), 1);
  auto* window = static_cast<PKTOOL::PKStoryWindow*>(app->FindTopDocWindow(PKWindow::kStoryWindow));
  ASSERT_NE(window, nullptr);
  PKTOOL::PKStoryDocument* doc = window->GetStory();
  ASSERT_NE(doc, nullptr);
  auto choose = [&](std::initializer_list<BYTE> keys) {
    for (BYTE k : keys) {
      keybd_event(k, 0, 0, 0);
      keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
    }
    return PKTOOL::pkGetStoryWindowHost()->TrackStoryMenu(window, POINT{200, 200});
  };
  // One page selected: its memo can be edited; none: the memo item is grey.
  for (int i = 0; i < doc->GetEntryCount(); ++i) doc->GetEntry(i)->SetSelected(i == 0);
  EXPECT_EQ(choose({'M'}), PKTOOL::kCmdStoryMemo);
  for (int i = 0; i < doc->GetEntryCount(); ++i) doc->GetEntry(i)->SetSelected(0);
  EXPECT_EQ(choose({'M', VK_ESCAPE}), 0);
}

// The File menu is laid out as the command-name map lists it: its top-level
// entries in the map's order (the New, import and export sub-menus at
// positions 0, 15 and 16, the recent files at 26), every other File command
// once in one of the sub-menus, and nothing the map does not name.
TEST_F(DocumentWindows, TheFileMenuHoldsTheMapsCommandsInItsOrder) {
  HMENU bar = LoadMenuA(PKTOOL::pkAppModule(), MAKEINTRESOURCEA(269));
  ASSERT_TRUE(bar);
  HMENU file = GetSubMenu(bar, 0);
  std::vector<std::string> top, expectedTop;
  std::vector<int> inSubmenus, expectedInSubmenus;
  for (int i = 0; i < GetMenuItemCount(file); ++i) {
    const UINT id = GetMenuItemID(file, i);
    if (HMENU sub = GetSubMenu(file, i)) {
      if (i == 26) continue;  // the recent files, filled at run time
      top.push_back("sub " + std::to_string(i));
      for (int k = 0; k < GetMenuItemCount(sub); ++k)
        if (!(GetMenuState(sub, k, MF_BYPOSITION) & MF_SEPARATOR)) inSubmenus.push_back(int(GetMenuItemID(sub, k)));
    } else if (!(GetMenuState(file, i, MF_BYPOSITION) & MF_SEPARATOR)) {
      top.push_back(std::to_string(id));
    }
  }
  bool topLevel = true;
  for (const PKTOOL::pkcmd::Row& row : PKTOOL::pkcmd::kRows) {
    if (row.category != PKTOOL::pkcmd::kCategoryFile) continue;
    if (row.submenu) {
      expectedTop.push_back("sub " + std::to_string(row.id));
    } else if (topLevel) {
      expectedTop.push_back(std::to_string(row.id));
    } else {
      expectedInSubmenus.push_back(row.id);
    }
    if (std::string(row.name) == "FileExit") topLevel = false;
  }
  EXPECT_EQ(top, expectedTop);
  std::sort(inSubmenus.begin(), inSubmenus.end());
  std::sort(expectedInSubmenus.begin(), expectedInSubmenus.end());
  EXPECT_EQ(inSubmenus, expectedInSubmenus);
  DestroyMenu(bar);
}

TEST_F(DocumentWindows, NewLayersGoUpToTheTopPagesResolutionClass) {
  EXPECT_EQ(app->GetMaxLayerResolution(), 1200.0);  // no page window
  struct Case {
    double page, max;
  } cases[] = {{600, 1200}, {1200, 1200}, {720, 1440}, {1440, 1440}, {2400, 1440}, {350, 350}};
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "r" + std::to_string(n++), path;
    ASSERT_TRUE(apptest::SavePage(folder, name, 100, 100, KxRect(0, 0, 1, 1), &path, c.page));
    ASSERT_EQ(Open(path), 1);
    EXPECT_EQ(app->GetMaxLayerResolution(), c.max) << c.page;
  }
  // A story window on top: the default again.
  ASSERT_EQ(Open(story), 1);
  EXPECT_EQ(app->GetMaxLayerResolution(), 1200.0);
}

TEST_F(DocumentWindows, WhatCannotOpenLeavesNoWindow) {
  EXPECT_EQ(Open(folder + "/notes.txt"), 0);
  // A missing or unreadable page is an error for the caller to show.
  EXPECT_THROW(Open(folder + "/missing/missing.qpg"), KxException);
  WriteBytes(folder + "/bad.qst", "not a story");
  EXPECT_THROW(Open(folder + "/bad.qst"), KxException);
  EXPECT_EQ(Count(0), 0);
}

TEST_F(DocumentWindows, CommandStatesFollowTheTopWindow) {
  PKTOOL::PKCommandHost* host = PKTOOL::pkGetCommandHost();
  struct Case {
    int menuId, group;
  } cases[] = {{30001, PKTOOL::kMenuGroupFile}, {30004, PKTOOL::kMenuGroupFile}, {39051, PKTOOL::kMenuGroupWindow}};
  for (const Case& c : cases) EXPECT_EQ(host->IsMenuCommandEnabled(c.menuId, c.group, 1), 0) << c.menuId;
  ASSERT_EQ(Open(page), 1);
  for (const Case& c : cases) EXPECT_EQ(host->IsMenuCommandEnabled(c.menuId, c.group, 1), 1) << c.menuId;
  // With a page window on top the Story menu is off; with a story window the
  // Edit menu is.
  EXPECT_EQ(host->IsMenuCommandEnabled(1000, PKTOOL::kMenuGroupStory, 1), 0);
  ASSERT_EQ(Open(story), 1);
  EXPECT_EQ(host->IsMenuCommandEnabled(31002, PKTOOL::kMenuGroupEdit, 1), 0);

  // The command host gives the top window as the context.
  PKTOOL::PKCommandContext context;
  EXPECT_EQ(host->GetTopDocWindow(context), PKTOOL::PKCommandHost::kStoryWindow);
  EXPECT_EQ(context.window, PKTOOL::PKAppCommandHost::HandleOf(app->FindTopDocWindow(0)));
}

// Each command takes the doc and rule columns of its row: with no document,
// with a page window on top (as opened, with everything selected, then in
// quick mask mode) and with a story window on top.
TEST_F(DocumentWindows, CommandsAreEnabledByTheRulesOfTheirRows) {
  using namespace PKTOOL;
  struct Case {
    int id, group;
    int none, page, selection, quickMask, story;
  } cases[] = {
      {kCmdFileOpen, kMenuGroupFile, 1, 1, 1, 1, 1},           // Any, Always
      {kCmdFileClose, kMenuGroupFile, 0, 1, 1, 1, 1},          // Open, Always
      {kCmdWindowTileHorz, kMenuGroupWindow, 0, 1, 1, 1, 1},   // Open, Always
      {kCmdWindowCascade, kMenuGroupWindow, 0, 0, 0, 0, 1},    // Open, Always, narrowed: two windows (the story's)
      {kCmdFilePrint, kMenuGroupFile, 0, 1, 1, 1, 1},          // Open, Window
      {kCmdFileWriteImage, kMenuGroupFile, 0, 1, 1, 1, 1},     // Shown, Window
      {kCmdFileReadPage, kMenuGroupFile, 0, 0, 0, 0, 1},       // Shown, Story
      {kCmdStoryViewNormal, kMenuGroupStory, 0, 0, 0, 0, 1},   // Shown, Story
      {kCmdWindowPixelSize, kMenuGroupWindow, 0, 1, 1, 1, 0},  // Shown, Page
      {kCmdSelectVectorCut, kMenuGroupSelect, 0, 1, 1, 1, 0},  // Shown, Page
      {kCmdFileRead2DRX, kMenuGroupFile, 0, 1, 1, 0, 0},       // Shown, NoQuickMask
      {kCmdFilterMosaic, kMenuGroupFilter, 0, 1, 1, 0, 0},     // Shown, NoQuickMask
      {kCmdFilterPosterize, kMenuGroupFilter, 0, 1, 1, 0, 0},  // Any, Code: a drawing layer (not the quick mask)
      {kCmdSelectDeselect, kMenuGroupSelect, 0, 0, 1, 0, 0},   // Shown, Selection
      {kCmdEditUndo, kMenuGroupEdit, 0, 0, 1, 1, 0},           // Shown, Undo
      {kCmdEditRedo, kMenuGroupEdit, 0, 0, 0, 0, 0},           // Shown, Redo
      {kCmdFileReadTwain, kMenuGroupFile, 1, 1, 1, 0, 1},      // Always, narrowed by the page window
  };
  PKCommandHost* host = pkGetCommandHost();
  auto check = [&](int Case::*state, const char* phase) {
    for (const Case& c : cases)
      EXPECT_EQ(host->IsMenuCommandEnabled(c.id, c.group, 1), c.*state) << phase << " " << pkcmd::FindById(c.id)->name;
  };
  check(&Case::none, "no document");
  ASSERT_EQ(Open(page), 1);
  check(&Case::page, "page");
  auto* window = static_cast<PKPageWindow*>(app->FindTopDocWindow(PKWindow::kPageWindow));
  window->ExecuteCommand(pkcmd::NumberOf(kCmdSelectAll), 0, nullptr);
  ASSERT_NE(window->view.HasSelection(), 0);
  check(&Case::selection, "selection");
  window->ExecuteCommand(pkcmd::NumberOf(kCmdSelectQuickMaskOn), 0, nullptr);
  ASSERT_NE(window->GetPageDocument()->IsQuickMaskMode(), 0);
  check(&Case::quickMask, "quick mask");
  ASSERT_EQ(Open(story), 1);
  check(&Case::story, "story");
}

TEST_F(DocumentWindows, PageWindowsRunCommandsAndReachTheirViews) {
  ASSERT_EQ(Open(page), 1);
  auto* window = static_cast<PKPageWindow*>(app->FindTopDocWindow(PKWindow::kPageWindow));
  PKTOOL::PKPageDocument* doc = window->GetPageDocument();
  // Quick mask on and off run as registered command objects.
  ASSERT_EQ(doc->IsQuickMaskMode(), 0);
  window->ExecuteCommand(819, 0, nullptr);
  EXPECT_NE(doc->IsQuickMaskMode(), 0);
  EXPECT_TRUE(doc->IsModified());
  // Undo through the Edit menu's command takes it back.
  app->OnCommand(31000);
  EXPECT_EQ(doc->IsQuickMaskMode(), 0);
  // A command number nobody registered does nothing.
  EXPECT_EQ(window->ExecuteCommand(123456, 0, nullptr), 0);

  // The page document's view-wide update reaches the window's view.
  window->view.wholeRedrawPending = 0;
  PKTOOL::pkGetPageServices()->UpdatePageViews(doc, PKTOOL::PageViewUpdate::Invalidate);
  EXPECT_EQ(window->view.wholeRedrawPending, 1);

  // New layers may go up to the page's resolution class.
  EXPECT_EQ(app->GetMaxLayerResolution(), 1200.0);
  app->GetPreferences().UndoCount = 3;
  EXPECT_EQ(PKTOOL::pkGetAppHost()->GetUndoCount(), 3);

  // The active tool's kind comes from the tool manager, and so does the
  // command context's.
  struct EraserHost : PKTOOL::PKToolHost {
    PKTOOL::PKTool* GetActiveTool() override { return &eraser; }
    PKTOOL::PKTool eraser;
  } tools;
  tools.eraser.kind = 18;
  PKServicesScope withTools(pkServicesChanged([&](PKServices& s) { s.toolHost = &tools; }));
  EXPECT_EQ(PKTOOL::pkGetAppHost()->GetActiveToolKind(), 18);
  PKTOOL::PKCommandContext context;
  ASSERT_EQ(PKTOOL::pkGetCommandHost()->GetTopDocWindow(context), PKTOOL::PKCommandHost::kPageWindow);
  EXPECT_EQ(context.toolKind, 18);
  EXPECT_EQ(context.undoManager, doc->GetUndoManager());
}

TEST_F(DocumentWindows, CloseCommandAndCloseAllAskForChangedPages) {
  ASSERT_EQ(Open(page), 1);
  ASSERT_EQ(Open(page2), 1);
  // An unchanged page closes without a question.
  app->OnCommand(30001);
  EXPECT_EQ(Count(0), 1);
  EXPECT_TRUE(g_questions.empty());

  PKDocWindow* left = app->FindTopDocWindow(0);
  left->document->PushModify();
  g_answer = IDCANCEL;
  EXPECT_EQ(app->CloseAll(), 0);
  EXPECT_EQ(g_questions.size(), 1u);
  EXPECT_EQ(Count(0), 1);
  EXPECT_TRUE(IsWindow(frame));

  g_answer = IDNO;
  EXPECT_EQ(app->CloseAll(), 1);
  EXPECT_EQ(g_questions.size(), 2u);
  EXPECT_EQ(Count(0), 0);
  EXPECT_FALSE(IsWindow(frame));
}

}  // namespace

// A panel group opens itself through the application: the menu command goes
// to the top page window even when a story window lies above it.
TEST_F(DocumentWindows, PageWindowCommandsReachTheTopPageWindowUnderAStory) {
  PKTOOL::pkGetAppHost()->SendPageWindowCommand(875);  // no page window: nothing happens
  ASSERT_EQ(Open(page), 1);
  auto* window = static_cast<PKPageWindow*>(app->FindTopDocWindow(PKWindow::kPageWindow));
  ASSERT_EQ(Open(story), 1);
  ASSERT_EQ(app->FindTopDocWindow(0)->kind, PKWindow::kStoryWindow);
  ASSERT_EQ(window->GetPageDocument()->IsQuickMaskMode(), 0);
  PKTOOL::pkGetAppHost()->SendPageWindowCommand(875);  // the quick mask's menu item
  EXPECT_NE(window->GetPageDocument()->IsQuickMaskMode(), 0);
}

// The frame rulers' popup menu offers what the ruler menu's frame submenu
// offers, item for item, and each item runs one of the six frame-ruler
// commands.
TEST(FrameRulerMenu, ThePopupHoldsTheRulerMenusFrameCommands) {
  auto items = [](HMENU menu) {
    std::vector<std::pair<UINT, std::string>> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[128] = "";
      GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
      out.emplace_back(GetMenuItemID(menu, i), text);
    }
    return out;
  };
  HMENU popup = PKTOOL::LoadViewMenu(554);
  HMENU rulers = LoadMenuA(PKTOOL::pkAppModule(), MAKEINTRESOURCEA(481));
  ASSERT_TRUE(popup && rulers);
  ASSERT_EQ(GetMenuItemCount(popup), 1);
  HMENU ruler = GetSubMenu(rulers, 0), frames = nullptr;
  ASSERT_NE(ruler, nullptr);
  for (int i = 0; i < GetMenuItemCount(ruler); ++i)
    if (HMENU sub = GetSubMenu(ruler, i)) frames = sub;
  ASSERT_NE(frames, nullptr);
  const auto offered = items(GetSubMenu(popup, 0));
  EXPECT_EQ(offered, items(frames));
  std::vector<int> numbers;
  for (const auto& item : offered)
    for (const PKTOOL::pkcmd::Row& row : PKTOOL::pkcmd::kRows)
      if (!row.submenu && row.id == int32_t(item.first)) numbers.push_back(row.number);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{617, 618, 619, 620, 621, 622}));
  DestroyMenu(popup);
  DestroyMenu(rulers);
}
