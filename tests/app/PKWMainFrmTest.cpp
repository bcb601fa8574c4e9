// The main frame headless: its window, bars and menu bar, the menu states
// brought up to date when the menu opens, status texts, tool tips, the
// hand-off of documents from a second start and File > Exit.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "AppTestSupport.h"
#include "PKWinMain.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"

using namespace PKTOOL;
using apptest::StartedApp;

namespace {

std::string MenuText(HMENU menu, UINT item, UINT flags) {
  char text[256] = "";
  GetMenuStringA(menu, item, text, sizeof text, flags);
  return pkAnsiToUtf8(text);
}

bool Enabled(HMENU menu, UINT id) { return !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)); }

}  // namespace

TEST_F(StartedApp, FrameHasTheMenuBarInBarOrderTheStatusBarAndTheMdiClient) {
  ASSERT_TRUE(IsWindow(frame));
  EXPECT_EQ(FindWindowA("PKApp", nullptr), frame);
  EXPECT_TRUE(IsWindowVisible(frame));
  HMENU bar = GetMenu(frame);
  ASSERT_TRUE(bar);
  const char* titles[] = {"文件(&F)", "编辑(&E)", "作品(&O)", "显示(&V)", "选择(&S)",
                          "图层(&L)", "尺子(&R)", "滤镜(&I)", "窗口(&W)", "帮助(&H)"};
  ASSERT_EQ(GetMenuItemCount(bar), 10);
  for (UINT i = 0; i < 10; ++i) EXPECT_EQ(MenuText(bar, i, MF_BYPOSITION), titles[i]) << i;
  EXPECT_EQ(StatusText(), "Quillpage Max");
  HWND client = kxwGetClientWnd();
  ASSERT_TRUE(client);
  EXPECT_EQ(GetParent(client), frame);
  // The MDI client ends where the status bar begins.
  RECT c, s;
  GetWindowRect(client, &c);
  GetWindowRect(app->GetMainFrame().GetStatusBar(), &s);
  EXPECT_EQ(c.bottom, s.top);
}

TEST_F(StartedApp, OpeningTheMenuBarBringsItemStatesUpToDate) {
  HMENU bar = GetMenu(frame);
  SendMessageA(frame, WM_INITMENU, (WPARAM)bar, 0);
  HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1), window = GetSubMenu(bar, 8);
  struct Case {
    HMENU menu;
    UINT id;
    bool enabled;
  } cases[] = {
      {file, 30000, true},   {file, 30015, true},    {file, 30013, true},  {file, 30010, true},
      {file, 30002, false},  {file, 30001, false},   {file, 30012, false}, {edit, 31000, false},
      {edit, 31002, false},  {window, 39008, true},  {window, 39009, true}, {window, 39050, false},
      {window, 39000, false},
  };
  for (const Case& k : cases) EXPECT_EQ(Enabled(k.menu, k.id), k.enabled) << k.id;
  // The recent-files sub-menu is greyed while the list is empty.
  EXPECT_TRUE(GetMenuState(file, 26, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(window, 39009, MF_BYCOMMAND) & MF_CHECKED);
  // The text says what the command does now, with the key of its shortcut:
  // the action palette shows on a first start.
  EXPECT_EQ(MenuText(window, 39006, MF_BYCOMMAND), "隐藏全部调板(&T)\tTab");
  app->OnCommand(39006);
  // Each opening makes the menus anew: the pop-ups are looked up again.
  SendMessageA(frame, WM_INITMENU, (WPARAM)bar, 0);
  window = GetSubMenu(bar, 8);
  EXPECT_EQ(MenuText(window, 39006, MF_BYCOMMAND), "显示全部调板(&T)\tTab");
  // With no document window every item of the document menus is greyed;
  // File, Window and Help keep items that work.
  auto enabledItems = [](HMENU menu) {
    int n = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
      if (!(GetMenuState(menu, (UINT)i, MF_BYPOSITION) & (MF_GRAYED | MF_SEPARATOR))) ++n;
    return n;
  };
  for (int pos : {1, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(enabledItems(GetSubMenu(bar, pos)), 0) << pos;
  for (int pos : {0, 8, 9}) EXPECT_GT(enabledItems(GetSubMenu(bar, pos)), 0) << pos;
}

TEST_F(StartedApp, RecentFilesAppearInTheFileMenuWhenItOpens) {
  app->AddRecentFile(KxFilePath("/tmp/a.qpg"));
  app->AddRecentFile(KxFilePath("/tmp/b.qst"));
  HMENU bar = GetMenu(frame);
  SendMessageA(frame, WM_INITMENU, (WPARAM)bar, 0);
  HMENU recent = GetSubMenu(GetSubMenu(bar, 0), 26);
  ASSERT_EQ(GetMenuItemCount(recent), 2);
  EXPECT_EQ(MenuText(recent, 25000, MF_BYCOMMAND), "&1 /tmp/b.qst");
  EXPECT_EQ(MenuText(recent, 25001, MF_BYCOMMAND), "&2 /tmp/a.qpg");
  EXPECT_FALSE(GetMenuState(GetSubMenu(bar, 0), 26, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(StartedApp, StatusBarCommandHidesAndShowsTheBarAndTheClientFollows) {
  HWND client = kxwGetClientWnd();
  RECT fc;
  GetClientRect(frame, &fc);
  SendMessageA(frame, WM_COMMAND, 39009, 0);
  EXPECT_FALSE(app->GetMainFrame().IsBarVisible(PKWMainFrm::kStatusBarId));
  RECT c;
  GetWindowRect(client, &c);
  POINT bottom{0, c.bottom};
  ScreenToClient(frame, &bottom);
  EXPECT_EQ(bottom.y, fc.bottom);
  SendMessageA(frame, WM_INITMENU, (WPARAM)GetMenu(frame), 0);
  EXPECT_FALSE(GetMenuState(GetSubMenu(GetMenu(frame), 8), 39009, MF_BYCOMMAND) & MF_CHECKED);
  SendMessageA(frame, WM_COMMAND, 39009, 0);
  EXPECT_TRUE(app->GetMainFrame().IsBarVisible(PKWMainFrm::kStatusBarId));
  RECT s;
  GetWindowRect(client, &c);
  GetWindowRect(app->GetMainFrame().GetStatusBar(), &s);
  EXPECT_EQ(c.bottom, s.top);
}

TEST_F(StartedApp, HighlightedMenuItemsDescribeThemselvesInTheStatusBar) {
  app->AddRecentFile(KxFilePath("/tmp/a.qpg"));
  HMENU file = GetSubMenu(GetMenu(frame), 0);
  struct Case {
    UINT item, flags;
    HMENU menu;
    const char* text;
  } cases[] = {
      {25000, 0, file, "打开当前文件"},
      {SC_CLOSE, 0, file, "关闭当前窗口"},
      {SC_PREVWINDOW, 0, file, "切换到上一个窗口"},
      {30051, 0, file, "新建页面"},  // the string's part before "\n"
      {0, MF_POPUP, file, ""},
      {25001, 0, file, ""},  // past the recent list: its own (missing) string
      {0, 0xFFFF, nullptr, "Quillpage Max"},
  };
  for (const auto& k : cases) {
    SendMessageA(frame, WM_MENUSELECT, MAKELONG(k.item, k.flags), (LPARAM)k.menu);
    EXPECT_EQ(StatusText(), k.text) << k.item;
  }
}

TEST_F(StartedApp, ToolTipsTakeTheTextAfterTheLineBreakOrTheWholeString) {
  struct Case {
    UINT id;
    LRESULT result;
    const char* tip;
  } cases[] = {{31002, 0, "剪切"}, {1, 0, "宋体"}, {4242, 1, ""}};
  for (const auto& k : cases) {
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = frame;
    info.hdr.idFrom = k.id;
    info.hdr.code = TTN_GETDISPINFOA;
    EXPECT_EQ(SendMessageA(frame, WM_NOTIFY, k.id, (LPARAM)&info), k.result) << k.id;
    EXPECT_EQ(pkAnsiToUtf8(info.szText), k.tip) << k.id;
  }
  NMHDR show{frame, 31003, (UINT)TTN_SHOW};
  SendMessageA(frame, WM_NOTIFY, 31003, (LPARAM)&show);
  EXPECT_EQ(StatusText(), "拷贝当前页面窗口选区内的对象到剪粘板");
  NMHDR pop{frame, 31003, (UINT)TTN_POP};
  SendMessageA(frame, WM_NOTIFY, 31003, (LPARAM)&pop);
  EXPECT_EQ(StatusText(), "Quillpage Max");
}

TEST_F(StartedApp, HandedOverAtomOpensItsDocumentAndIsDeletedEvenWhenOpeningFails) {
  SendMessageA(frame, PKWMainFrm::kMsgOpenAtom, 0, 0);
  EXPECT_TRUE(app->opened.empty());
  app->failing = {"/tmp/broken.qpg"};
  ATOM atom = GlobalAddAtomA("/tmp/broken.qpg");
  ASSERT_NE(atom, 0);
  SendMessageA(frame, PKWMainFrm::kMsgOpenAtom, atom, 0);
  EXPECT_EQ(app->opened, std::vector<std::string>{"/tmp/broken.qpg"});
  EXPECT_EQ(GlobalFindAtomA("/tmp/broken.qpg"), 0);
  EXPECT_EQ(apptest::Alerts().size(), 1u);
}

TEST_F(StartedApp, SecondStartHandsItsDocumentsOverLastFirstEachOneEvenAfterAFailure) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  std::string here = cwd;
  app->failing = {"/abs/B.qpg"};
  const char* argv[] = {"PK_MAX", "A.qpg", "/abs/B.qpg", "sub/C.qst"};
  RECT before, after;
  GetWindowRect(frame, &before);
  EXPECT_EQ(pkHandOffDocuments(4, argv), 3);
  Pump();
  // Shown normally, the running copy's frame keeps its place and size.
  GetWindowRect(frame, &after);
  EXPECT_TRUE(EqualRect(&before, &after)) << after.left << "," << after.top << " " << after.right << "," << after.bottom;
  EXPECT_EQ(app->opened, (std::vector<std::string>{here + "/sub/C.qst", "/abs/B.qpg", here + "/A.qpg"}));
  for (const std::string& p : app->opened) EXPECT_EQ(GlobalFindAtomA(p.c_str()), 0) << p;
  // A path too long for an atom is not handed over (nor cut into another name).
  std::string longPath = "/" + std::string(300, 'x') + ".qpg";
  const char* tooLong[] = {"PK_MAX", longPath.c_str()};
  EXPECT_EQ(pkHandOffDocuments(2, tooLong), 0);
}

TEST_F(StartedApp, HandOffFindsNothingWhileTheFrameIsNotVisible) {
  ShowWindow(frame, SW_HIDE);
  const char* argv[] = {"PK_MAX", "/tmp/A.qpg"};
  EXPECT_EQ(pkHandOffDocuments(2, argv), 0);
  Pump();
  EXPECT_TRUE(app->opened.empty());
  EXPECT_EQ(GlobalFindAtomA("/tmp/A.qpg"), 0);
}

TEST_F(StartedApp, FileExitEndsTheLoopWithStatusZeroAndDestroysTheFrame) {
  PostMessageA(frame, WM_COMMAND, 30015, 0);
  EXPECT_EQ(app->Run(), 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(app->GetMainFrame().m_bTimerRunning);
}

// The system gives the command line in UTF-8: a page saved under a name of
// the program's language opens from it, absolute or relative to a folder of
// such a name, and so does one handed to a running copy.
TEST_F(StartedApp, CommandLineNamesInUtf8OpenInTheProgramsCodePage) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  const std::string folder = "/tmp/作品-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  std::string absolute = "/tmp/页面文件/页面文件.qpg", relative = "页面.qpg";
  char arg0[] = "PK_MAX";
  char* argv[] = {arg0, absolute.data(), relative.data()};
  const std::vector<std::string> arguments = pkProgramArguments(3, argv);
  const char* paths[] = {arguments[0].c_str(), arguments[1].c_str(), arguments[2].c_str()};
  app->OpenFiles(2, "", paths);
  const std::string inFolder = pkUtf8ToAnsi(folder + "/" + relative);
  EXPECT_EQ(app->opened, (std::vector<std::string>{pkUtf8ToAnsi(absolute), inFolder}));
  app->opened.clear();
  const char* handed[] = {paths[0], paths[2]};
  EXPECT_EQ(pkHandOffDocuments(2, handed), 1);
  Pump();
  EXPECT_EQ(app->opened, std::vector<std::string>{inFolder});
  EXPECT_EQ(chdir(cwd), 0);
  rmdir(folder.c_str());
}

TEST_F(StartedApp, CommandLineDocumentsStopAtTheFirstFailure) {
  // A relative name is opened by its full path.
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  char arg0[] = "PK_MAX", a[] = "1.qpg", b[] = "/tmp/2.qpg", c[] = "/tmp/3.qpg";
  char* argv[] = {arg0, a, b, c};
  const std::vector<std::string> arguments = pkProgramArguments(4, argv);
  std::vector<const char*> paths;
  for (const std::string& argument : arguments) paths.push_back(argument.c_str());
  app->failing = {"/tmp/2.qpg"};
  app->OpenFiles(3, "", paths.data());
  EXPECT_EQ(app->opened, (std::vector<std::string>{std::string(cwd) + "/1.qpg", "/tmp/2.qpg"}));
  EXPECT_EQ(apptest::Alerts().size(), 1u);
}
