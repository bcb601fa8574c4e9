#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxFindFile.h"
#include "KxPreferenceFile.h"
#include "PKPageDocument.h"
#include "PKPageTemplateItem.h"
#include "PKPageTemplateState.h"
#include "PKWPageTemplateCtrl.h"
#include "PKDialogPlaces.h"
#include "PKPagePreviewParts.h"
#include "PKWPageTemplatePreviewCtrl.h"
#include "PkModalDriver.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::HostWindow;
using pktest::PageOf;

namespace {

std::string ListText(HWND list, int row, int column) {
  char buffer[256] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buffer;
}

std::vector<std::string> Names(HWND list) {
  std::vector<std::string> names;
  const int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) names.push_back(ListText(list, i, 0));
  return names;
}

std::vector<std::string> TreeTexts(HWND tree, HTREEITEM parent) {
  std::vector<std::string> texts;
  HTREEITEM child = parent ? (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent)
                           : (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  for (; child; child = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child)) {
    char buffer[128] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = child;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&item);
    texts.push_back(buffer);
  }
  return texts;
}

void Focus(HWND list, int row) {
  LVITEMA state{};
  state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)&state);
}

// The picture the browser gives a row when the list asks for it.
int ListImage(HWND browser, HWND list, int row) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
  NMLVDISPINFOA info{};
  info.hdr.hwndFrom = list;
  info.hdr.idFrom = PKWPageTemplateCtrl::kListId;
  info.hdr.code = LVN_GETDISPINFOA;
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = row;
  info.item.lParam = item.lParam;
  info.item.iImage = -1;
  SendMessageA(browser, WM_NOTIFY, PKWPageTemplateCtrl::kListId, (LPARAM)&info);
  return info.item.iImage;
}

int RowOf(HWND list, const std::string& name) {
  const std::vector<std::string> names = Names(list);
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int(it - names.begin());
}

// A template entry for the rule tests, with no folder on disk.
std::unique_ptr<PKPageTemplateItem> Item(const char* folder, const PKPageInfo* info, int kind = 0) {
  auto item = std::make_unique<PKPageTemplateItem>();
  item->m_folder = folder;
  if (info) {
    item->m_pPageInfo = std::make_unique<PKPageInfo>(*info);
    item->m_bTemplate = 1;
  }
  item->m_nKind = (int16_t)kind;
  return item;
}

struct TemplateBrowser : pktest::DialogTest {
  pktest::TemplateLibrary lib;
  HostWindow host{700, 700};
  std::unique_ptr<PKWPageTemplateCtrl> browser = std::make_unique<PKWPageTemplateCtrl>();

  void TearDown() override {
    if (browser->GetHandle()) browser->Destroy();
    pktest::DialogTest::TearDown();
  }
  void Open() {
    browser->SetRoots(lib.Roots());
    ASSERT_EQ(browser->Create(host.hwnd), 1);
  }
  HWND List() { return browser->GetList(); }
  HWND Tree() { return browser->GetTree(); }
  void SelectFolder(const std::string& folder) {
    HTREEITEM node = browser->FindFolderNode(KxFilePath(folder.c_str()), nullptr, 1);
    ASSERT_TRUE(node) << folder;
    SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, (LPARAM)node);
  }
};

TEST_F(TemplateBrowser, ListsUsableTemplatesAndFoldersAndLeavesOutTheRest) {
  lib.AddTemplate(lib.factory, "a4", "A4 page", PageOf(210, 297));
  lib.AddTemplate(lib.factory, "tall", "Within", PageOf(297, 420.4));  // 420 after truncation
  lib.AddTemplate(lib.factory, "huge", "Too large", PageOf(297, 421));
  lib.AddTemplate(lib.factory, "fine", "Too fine", PageOf(210, 297, 1440));
  lib.AddDamaged(lib.factory, "broken", "PKPG not really a page file");
  lib.AddDamaged(lib.factory, "empty", "");
  const std::string category = lib.AddFolder(lib.factory, "Category");
  lib.AddTemplate(category, "b5", "B5 page", PageOf(182, 257));
  lib.AddFolder(category, "Nested");
  Open();

  // The tree holds the roots and the plain folders, not the template folders.
  EXPECT_EQ(TreeTexts(Tree(), nullptr), (std::vector<std::string>{pkUtf8ToAnsi("默认"), pkUtf8ToAnsi("用户")}));
  HTREEITEM factory = browser->FindFolderNode(KxFilePath(lib.factory.c_str()), nullptr, 0);
  ASSERT_TRUE(factory);
  EXPECT_EQ(TreeTexts(Tree(), factory), std::vector<std::string>{"Category"});
  HTREEITEM cat = browser->FindFolderNode(KxFilePath(category.c_str()), factory, 0);
  EXPECT_EQ(TreeTexts(Tree(), cat), std::vector<std::string>{"Nested"});

  // The first root's content: templates first (by paper size), then folders;
  // the damaged ones are nameless plain folders.
  std::vector<std::string> names = Names(List());
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "A4 page");
  EXPECT_EQ(names[1], "Within");
  EXPECT_EQ(std::count(names.begin(), names.end(), ""), 2);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Category"), 1);
  EXPECT_EQ(ListText(List(), 0, 1), pkUtf8ToAnsi("21.00 cm × 29.70 cm A4"));
  EXPECT_EQ(ListText(List(), 0, 2), "600 dpi");

  // A damaged template can be focused but not chosen.
  const int broken = RowOf(List(), "");
  ASSERT_GE(broken, 0);
  Focus(List(), broken);
  ASSERT_TRUE(browser->GetFocusedItem());
  EXPECT_FALSE(browser->GetFocusedItem()->IsTemplate());
  EXPECT_EQ(browser->GetFocusedItem()->GetPageInfo(), nullptr);

  // Down into the category and up again.
  Focus(List(), RowOf(List(), "Category"));
  SendMessageA(browser->GetHandle(), WM_COMMAND, PKWPageTemplateCtrl::kDownCommand, 0);
  EXPECT_EQ(Names(List()), (std::vector<std::string>{"B5 page", "Nested"}));
  SendMessageA(browser->GetHandle(), WM_COMMAND, PKWPageTemplateCtrl::kUpCommand, 0);
  EXPECT_EQ(Names(List()).size(), 5u);
}

TEST_F(TemplateBrowser, FilterKeepsOnlyTheStorysLayout) {
  PKPageInfo a4 = PageOf(210, 297);
  lib.AddTemplate(lib.user, "same", "Same", a4);
  lib.AddTemplate(lib.user, "other", "Other size", PageOf(182, 257));
  lib.AddTemplate(lib.user, "res", "Other resolution", PageOf(210, 297, 300));
  PKPageInfo spread = a4;  // a spread of the same pages is the same layout
  spread.SetSpread(0, 1);
  lib.AddTemplate(lib.user, "spread", "Spread", spread);
  browser->SetFilter(1, &a4);
  PKPageTemplateState state;
  state.currentFolder = lib.user.c_str();
  browser->SetState(state);
  Open();
  EXPECT_EQ(Names(List()), (std::vector<std::string>{"Same", "Spread"}));
}

TEST_F(TemplateBrowser, RemembersFolderTemplateAndOlderVersionRoot) {
  const std::string category = lib.AddFolder(lib.user, "Mine");
  lib.AddTemplate(category, "first", "First", PageOf(210, 297));
  const std::string second = lib.AddTemplate(category, "second", "Second", PageOf(182, 257));
  const std::string older = lib.AddFolder(lib.scratch.Path(), "older");
  PKPageTemplateState state;
  state.currentFolder = category.c_str();
  state.selectedTemplate = second.c_str();
  state.showOlderVersion = 1;
  browser->SetState(state);
  PKPageTemplateRoots roots = lib.Roots();
  roots.olderVersion = older.c_str();
  browser->SetRoots(roots);
  ASSERT_EQ(browser->Create(host.hwnd), 1);
  EXPECT_EQ(TreeTexts(Tree(), nullptr).size(), 3u);
  ASSERT_TRUE(browser->GetFocusedItem());
  EXPECT_STREQ(browser->GetFocusedItem()->GetPageInfo()->GetTemplateName().GetStr(), "Second");

  // Empty remembered rectangles left the controls where the template put them;
  // the state read back names the folder, the template and the older root.
  PKPageTemplateState out;
  out.tabIndex = 7;
  browser->GetState(out);
  EXPECT_EQ(out.tabIndex, 7);
  EXPECT_EQ(out.currentFolder, KxFilePath(category.c_str()));
  EXPECT_EQ(out.selectedTemplate, KxFilePath(second.c_str()));
  EXPECT_EQ(out.showOlderVersion, 1);
  EXPECT_FALSE(out.listRect.IsRectEmpty());
  EXPECT_LT(out.treeRect.right, out.listRect.left);
  browser->Destroy();

  // An older-version folder that is gone is left out even when asked for.
  roots.olderVersion = (lib.scratch.Path() + "/gone").c_str();
  browser = std::make_unique<PKWPageTemplateCtrl>();
  browser->SetState(state);
  browser->SetRoots(roots);
  ASSERT_EQ(browser->Create(host.hwnd), 1);
  EXPECT_EQ(TreeTexts(Tree(), nullptr).size(), 2u);
  browser->GetState(out);
  EXPECT_EQ(out.showOlderVersion, 0);
}

// Sends the list's end of label editing for a row, as the label editor does.
LRESULT EndLabelEdit(PKWPageTemplateCtrl& browser, int row, const char* text) {
  LVITEMA get{};
  get.mask = LVIF_PARAM;
  get.iItem = row;
  SendMessageA(browser.GetList(), LVM_GETITEMA, 0, (LPARAM)&get);
  NMLVDISPINFOA info{};
  info.hdr.hwndFrom = browser.GetList();
  info.hdr.idFrom = PKWPageTemplateCtrl::kListId;
  info.hdr.code = LVN_ENDLABELEDITA;
  info.item.iItem = row;
  info.item.lParam = get.lParam;
  info.item.pszText = const_cast<char*>(text);
  return SendMessageA(browser.GetHandle(), WM_NOTIFY, PKWPageTemplateCtrl::kListId, (LPARAM)&info);
}

TEST_F(TemplateBrowser, EditingStaysInsideTheUsersLibraryAndLeavesTheFactoryAlone) {
  const std::string mine = lib.AddTemplate(lib.user, "mine", "Mine", PageOf(210, 297));
  const std::string category = lib.AddFolder(lib.user, "Cat");
  lib.AddTemplate(lib.factory, "f", "Factory", PageOf(182, 257));
  Open();
  SelectFolder(lib.user);
  auto command = [this](int id) { SendMessageA(browser->GetHandle(), WM_COMMAND, id, 0); };
  // The context menu follows what is focused and where.
  auto menuStates = [this](std::vector<int> ids) {
    HMENU menu = browser->BuildContextMenu();
    std::string states;
    for (int id : ids) states += (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) ? '-' : '+';
    DestroyMenu(menu);
    return states;
  };
  const std::vector<int> menuIds = {PKWPageTemplateCtrl::kMenuSettings, PKWPageTemplateCtrl::kCutCommand,
                                    PKWPageTemplateCtrl::kPasteCommand, PKWPageTemplateCtrl::kMenuNewFolder,
                                    PKWPageTemplateCtrl::kMenuOlderVersion};
  Focus(List(), RowOf(List(), "Mine"));
  EXPECT_EQ(menuStates(menuIds), "++-+-");
  // A new folder, on disk, in the list and in the tree.
  command(PKWPageTemplateCtrl::kNewFolderCommand);
  const std::string made = lib.user + "/" + pkAnsiToUtf8(pkUtf8ToAnsi("新的文件夹"));
  struct stat st{};
  EXPECT_EQ(stat(made.c_str(), &st), 0);
  const int row = RowOf(List(), pkUtf8ToAnsi("新的文件夹"));
  ASSERT_GE(row, 0);
  HTREEITEM user = browser->FindFolderNode(KxFilePath(lib.user.c_str()), nullptr, 0);
  EXPECT_EQ(TreeTexts(Tree(), user), (std::vector<std::string>{"Cat", pkUtf8ToAnsi("新的文件夹")}));
  // Renaming: a name that would leave the folder is refused; a plain name renames.
  EndLabelEdit(*browser, row, "../outside");
  EXPECT_EQ(stat(made.c_str(), &st), 0);
  EXPECT_NE(stat((lib.scratch.Path() + "/outside").c_str(), &st), 0);
  EndLabelEdit(*browser, row, "Renamed");
  EXPECT_EQ(stat((lib.user + "/Renamed").c_str(), &st), 0);
  EXPECT_NE(stat(made.c_str(), &st), 0);
  EXPECT_EQ(TreeTexts(Tree(), user), (std::vector<std::string>{"Cat", "Renamed"}));
  // A template's new name goes into its page file.
  EndLabelEdit(*browser, RowOf(List(), "Mine"), "Ours");
  PKPageInfo reread;
  PKPageDocument::ReadPageInfoFromFile(reread, KxFilePath((mine + "/mine.qpg").c_str()));
  EXPECT_STREQ(reread.GetTemplateName().GetStr(), "Ours");
  // Deleting asks first: No keeps the template, Yes removes the folder.
  Focus(List(), RowOf(List(), "Ours"));
  pktest::AlertAnswer() = IDNO;
  command(PKWPageTemplateCtrl::kDeleteCommand);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("删除纸张模板「Ours」。确定吗？"));
  EXPECT_EQ(stat(mine.c_str(), &st), 0);
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED;
  SendMessageA(List(), LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
  Focus(List(), RowOf(List(), "Cat"));
  pktest::AlertAnswer() = IDYES;
  command(PKWPageTemplateCtrl::kDeleteCommand);
  EXPECT_EQ(pktest::Alerts().back().text, pkUtf8ToAnsi("确定删除选择中的项目吗？"));
  EXPECT_NE(stat(category.c_str(), &st), 0);
  EXPECT_EQ(RowOf(List(), "Cat"), -1);
  EXPECT_EQ(TreeTexts(Tree(), user), std::vector<std::string>{"Renamed"});
  // A new template from the template dialog: a numbered page folder.
  {
    PkModalDriver driver;
    driver.Press(IDOK);
    command(PKWPageTemplateCtrl::kNewTemplateCommand);
  }
  EXPECT_EQ(stat((lib.user + "/page0001/page.qpg").c_str(), &st), 0);
  ASSERT_NE(browser->GetFocusedItem(), nullptr);
  EXPECT_TRUE(browser->GetFocusedItem()->IsTemplate());
  // The factory library: no new folder, no label editing, no deletion.
  SelectFolder(lib.factory);
  command(PKWPageTemplateCtrl::kNewFolderCommand);
  Focus(List(), RowOf(List(), "Factory"));
  EXPECT_EQ(menuStates(menuIds), "+----");
  command(PKWPageTemplateCtrl::kDeleteCommand);
  EXPECT_EQ(Names(List()), std::vector<std::string>{"Factory"});
  NMLVDISPINFOA begin{};
  begin.hdr.idFrom = PKWPageTemplateCtrl::kListId;
  begin.hdr.code = LVN_BEGINLABELEDITA;
  begin.item.lParam = (LPARAM)browser->GetFocusedItem();
  EXPECT_EQ(SendMessageA(browser->GetHandle(), WM_NOTIFY, PKWPageTemplateCtrl::kListId, (LPARAM)&begin), 1);
}

TEST_F(TemplateBrowser, CopyCutAndPasteMakeNumberedTemplatesAndNeverNestAFolderInItself) {
  const std::string mine = lib.AddTemplate(lib.user, "mine", "Mine", PageOf(210, 297));
  const std::string category = lib.AddFolder(lib.user, "Cat");
  const std::string inner = lib.AddFolder(category, "Inner");
  Open();
  SelectFolder(lib.user);
  auto command = [this](int id) { SendMessageA(browser->GetHandle(), WM_COMMAND, id, 0); };
  struct stat st{};
  // A copied template pasted beside itself: a second, numbered template folder.
  Focus(List(), RowOf(List(), "Mine"));
  command(PKWPageTemplateCtrl::kCopyCommand);
  command(PKWPageTemplateCtrl::kPasteCommand);
  EXPECT_EQ(stat((lib.user + "/page0001/mine.qpg").c_str(), &st), 0);
  const std::vector<std::string> names = Names(List());
  EXPECT_EQ(std::count(names.begin(), names.end(), "Mine"), 2);
  EXPECT_EQ(browser->GetClipboardCount(), 1);  // a copy stays for more pastes
  // A cut folder pasted into its own sub-folder is skipped; the clipboard empties.
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED;
  SendMessageA(List(), LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
  Focus(List(), RowOf(List(), "Cat"));
  command(PKWPageTemplateCtrl::kCutCommand);
  EXPECT_EQ(SendMessageA(List(), LVM_GETITEMSTATE, RowOf(List(), "Cat"), LVIS_CUT), LVIS_CUT);  // shown as cut
  EXPECT_EQ(SendMessageA(List(), LVM_GETITEMSTATE, RowOf(List(), "Mine"), LVIS_CUT), 0);
  SelectFolder(inner);
  command(PKWPageTemplateCtrl::kPasteCommand);
  EXPECT_EQ(stat((inner + "/Cat").c_str(), &st), -1);
  EXPECT_EQ(stat(category.c_str(), &st), 0);
  EXPECT_EQ(browser->GetClipboardCount(), 0);
  // A cut template moves into the folder it is pasted in.
  SelectFolder(lib.user);
  SendMessageA(List(), LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
  Focus(List(), RowOf(List(), "Mine"));
  command(PKWPageTemplateCtrl::kCutCommand);
  SelectFolder(category);
  command(PKWPageTemplateCtrl::kPasteCommand);
  EXPECT_EQ(stat((category + "/page0001/mine.qpg").c_str(), &st), 0);
  EXPECT_NE(stat(mine.c_str(), &st), 0);  // the cut source is gone
  EXPECT_GE(RowOf(List(), "Mine"), 0);
}

void ReleaseMouseAt(HWND window, POINT client) {
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  pktest::Pump();
  ClientToScreen(window, &client);
  SetCursorPos(client.x, client.y);
}

void Deselect(HWND list) {
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
}

TEST_F(TemplateBrowser, ToolBarAndImagesFollowFolderEntryAndView) {
  const std::string category = lib.AddFolder(lib.user, "Cat");
  lib.AddTemplate(lib.user, "mine", "Mine", PageOf(210, 297));
  lib.AddTemplate(lib.factory, "f", "Factory", PageOf(182, 257));
  Open();
  PKWNSToolBarDlg& bar = browser->GetToolBar();
  ASSERT_TRUE(bar.GetHandle());
  auto enabled = [&bar](int id) { return IsWindowEnabled(bar.GetButton(id)->GetHandle()) != 0; };
  auto click = [&bar](int id) {
    SendMessageA(bar.GetHandle(), WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)bar.GetButton(id)->GetHandle());
    pktest::Pump();
  };
  // The tool bar sits above the tree and the list.
  RECT barRect{}, treeRect{};
  GetWindowRect(bar.GetHandle(), &barRect);
  GetWindowRect(Tree(), &treeRect);
  EXPECT_LE(barRect.bottom, treeRect.top);
  // At a root there is no level up; in a category there is, and "up" goes there.
  SelectFolder(lib.factory);
  EXPECT_FALSE(enabled(PKWPageTemplateCtrl::kUpCommand));
  EXPECT_EQ(ListImage(browser->GetHandle(), List(), 0), PKWPageTemplateCtrl::kImageFactoryTemplate);
  SelectFolder(category);
  EXPECT_TRUE(enabled(PKWPageTemplateCtrl::kUpCommand));
  click(PKWPageTemplateCtrl::kUpCommand);
  EXPECT_EQ(browser->FindFolderNode(KxFilePath(lib.user.c_str()), nullptr, 0),
            (HTREEITEM)SendMessageA(Tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  EXPECT_TRUE(GetFocus() == browser->GetHandle() || IsChild(browser->GetHandle(), GetFocus()));
  // "Down" only for a focused plain folder, and it opens that folder.
  Focus(List(), RowOf(List(), "Mine"));
  EXPECT_FALSE(enabled(PKWPageTemplateCtrl::kDownCommand));
  EXPECT_EQ(ListImage(browser->GetHandle(), List(), RowOf(List(), "Mine")), PKWPageTemplateCtrl::kImageUserTemplate);
  EXPECT_EQ(ListImage(browser->GetHandle(), List(), RowOf(List(), "Cat")), PKWPageTemplateCtrl::kImageFolder);
  Focus(List(), RowOf(List(), "Cat"));
  EXPECT_TRUE(enabled(PKWPageTemplateCtrl::kDownCommand));
  click(PKWPageTemplateCtrl::kDownCommand);
  EXPECT_EQ(browser->FindFolderNode(KxFilePath(category.c_str()), nullptr, 1),
            (HTREEITEM)SendMessageA(Tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  // The three view buttons switch the list's view and show which one it has.
  struct Case {
    int button;
    DWORD view;
  } cases[] = {{PKWPageTemplateCtrl::kIconView, LVS_ICON},
               {PKWPageTemplateCtrl::kListView, LVS_LIST},
               {PKWPageTemplateCtrl::kDetailView, LVS_REPORT}};
  for (const Case& c : cases) {
    click(c.button);
    EXPECT_EQ((DWORD)GetWindowLongA(List(), GWL_STYLE) & LVS_TYPEMASK, c.view) << c.button;
    for (const Case& other : cases)
      EXPECT_EQ(bar.GetButton(other.button)->GetCheck(), other.button == c.button ? 1 : 0) << c.button;
  }
  // The list's pictures: two templates and the folder at both sizes.
  for (int size : {LVSIL_NORMAL, LVSIL_SMALL}) {
    auto images = (HIMAGELIST)SendMessageA(List(), LVM_GETIMAGELIST, size, 0);
    ASSERT_TRUE(images);
    EXPECT_EQ(ImageList_GetImageCount(images), 3);
  }
}

TEST_F(TemplateBrowser, SplitterMovesBothEdgesButKeepsEachPaneUsable) {
  Open();
  ShowWindow(browser->GetHandle(), SW_SHOW);
  const RECT gap = browser->GetSplitterRect();
  ASSERT_GT(gap.right, gap.left);
  auto width = [](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return (int)(r.right - r.left);
  };
  const int tree = width(Tree()), list = width(List());
  // Over the gap the cursor is the sizing one; elsewhere the arrow.
  auto cursorAt = [this](POINT p) {
    SendMessageA(browser->GetHandle(), WM_MOUSEMOVE, 0, MAKELONG(p.x, p.y));
    return (HCURSOR)GetClassLongPtrA(browser->GetHandle(), GCLP_HCURSOR);
  };
  const POINT inGap{(gap.left + gap.right) / 2, (gap.top + gap.bottom) / 2};
  EXPECT_EQ(cursorAt(inGap), LoadCursorA(nullptr, IDC_SIZEWE));
  EXPECT_EQ(cursorAt(POINT{inGap.x, gap.bottom + 2}), LoadCursorA(nullptr, IDC_ARROW));
  // A press in the gap released 30 pixels to the right.
  ReleaseMouseAt(browser->GetHandle(), POINT{inGap.x + 30, inGap.y});
  SendMessageA(browser->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(inGap.x, inGap.y));
  EXPECT_EQ(width(Tree()), tree + 30);
  EXPECT_EQ(width(List()), list - 30);
  // Neither pane goes below its narrowest width; at it exactly the move is taken.
  EXPECT_EQ(browser->MoveSplitter(-(tree + 30 - PKWPageTemplateCtrl::kMinPaneWidth) - 1), 0);
  EXPECT_EQ(browser->MoveSplitter(-(tree + 30 - PKWPageTemplateCtrl::kMinPaneWidth)), 1);
  EXPECT_EQ(width(Tree()), PKWPageTemplateCtrl::kMinPaneWidth);
  EXPECT_EQ(browser->MoveSplitter(width(List()) - PKWPageTemplateCtrl::kMinPaneWidth + 1), 0);
  // A press outside the gap moves nothing.
  SendMessageA(browser->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(inGap.x, gap.bottom + 2));
  EXPECT_EQ(width(Tree()), PKWPageTemplateCtrl::kMinPaneWidth);
}

TEST_F(TemplateBrowser, DraggedEntriesMoveIntoTheDroppedFolderOnly) {
  const std::string mine = lib.AddTemplate(lib.user, "mine", "Mine", PageOf(210, 297));
  const std::string category = lib.AddFolder(lib.user, "Cat");
  const std::string inner = lib.AddFolder(category, "Inner");
  const std::string other = lib.AddFolder(lib.user, "Other");
  lib.AddTemplate(lib.factory, "f", "Factory", PageOf(182, 257));
  Open();
  ShowWindow(browser->GetHandle(), SW_SHOW);
  SelectFolder(lib.user);
  auto node = [this](const std::string& folder) {
    return browser->FindFolderNode(KxFilePath(folder.c_str()), nullptr, 1);
  };
  auto select = [this](const std::string& name) {
    Deselect(List());
    Focus(List(), RowOf(List(), name));
  };
  struct stat st{};
  // No move onto the shown folder, the factory library or a folder onto itself.
  select("Mine");
  EXPECT_EQ(browser->MoveSelectedTo(node(lib.user), -1), 0);
  EXPECT_EQ(browser->MoveSelectedTo(node(lib.factory), -1), 0);
  select("Cat");
  EXPECT_EQ(browser->MoveSelectedTo(nullptr, RowOf(List(), "Cat")), 0);
  // A folder dropped into its own sub-folder stays, and is deselected.
  EXPECT_EQ(browser->MoveSelectedTo(node(inner), -1), 0);
  EXPECT_EQ(stat(category.c_str(), &st), 0);
  EXPECT_EQ(SendMessageA(List(), LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // A folder dropped on another folder of the list moves there with its tree node.
  select("Cat");
  EXPECT_EQ(browser->MoveSelectedTo(nullptr, RowOf(List(), "Other")), 1);
  EXPECT_EQ(stat((other + "/Cat/Inner").c_str(), &st), 0);
  EXPECT_NE(stat(category.c_str(), &st), 0);
  EXPECT_EQ(RowOf(List(), "Cat"), -1);
  EXPECT_EQ(node(category), nullptr);
  EXPECT_NE(node(other + "/Cat/Inner"), nullptr);
  // The whole drag: the template let go over the "Other" node of the tree
  // becomes a numbered template folder there.
  select("Mine");
  SendMessageA(Tree(), TVM_EXPAND, TVE_EXPAND, (LPARAM)node(lib.user));
  RECT item{};
  const HTREEITEM otherNode = node(other);
  std::memcpy(&item, &otherNode, sizeof otherNode);  // the item goes in the rectangle
  ASSERT_TRUE(SendMessageA(Tree(), TVM_GETITEMRECT, TRUE, (LPARAM)&item));
  ReleaseMouseAt(Tree(), POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  NMLISTVIEW begin{};
  begin.hdr.hwndFrom = List();
  begin.hdr.idFrom = PKWPageTemplateCtrl::kListId;
  begin.hdr.code = LVN_BEGINDRAG;
  begin.iItem = RowOf(List(), "Mine");
  SendMessageA(browser->GetHandle(), WM_NOTIFY, PKWPageTemplateCtrl::kListId, (LPARAM)&begin);
  EXPECT_EQ(stat((other + "/page0001/mine.qpg").c_str(), &st), 0);
  EXPECT_NE(stat(mine.c_str(), &st), 0);
  EXPECT_EQ(RowOf(List(), "Mine"), -1);
  EXPECT_EQ(SendMessageA(Tree(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0);
}

TEST(TemplateRules, ColumnTextsNameThePaper) {
  struct Case {
    double w, h;
    const char* paper;
  };
  const Case cases[] = {{210, 297, "21.00 cm × 29.70 cm A4"},
                        {210.9, 297.5, "21.09 cm × 29.75 cm A4"},
                        {329, 483, "32.90 cm × 48.30 cm A3_2"},
                        {100, 148, "10.00 cm × 14.80 cm 明信片"},
                        {211, 297, "21.10 cm × 29.70 cm 自定义"}};
  for (const Case& c : cases) {
    PKPageInfo info = PageOf(c.w, c.h);
    auto item = Item("/t", &info);
    KxString text;
    PKWPageTemplateCtrl::GetColumnText(*item, 1, text);
    EXPECT_EQ(std::string(text.GetStr()), pkUtf8ToAnsi(c.paper)) << c.w << " x " << c.h;
  }
  // Without crop marks the inner columns are empty; with them the bleed has two decimals.
  PKPageInfo plain = PageOf(210, 297);
  plain.SetFinishDimensions(0);
  auto noMarks = Item("/p", &plain);
  PKPageInfo marks = PageOf(210, 297);
  auto withMarks = Item("/m", &marks);
  for (int column : {3, 4, 5}) {
    KxString text;
    PKWPageTemplateCtrl::GetColumnText(*noMarks, column, text);
    EXPECT_TRUE(text.IsEmpty()) << column;
  }
  KxString bleed;
  PKWPageTemplateCtrl::GetColumnText(*withMarks, 5, bleed);
  EXPECT_STREQ(bleed.GetStr(), "5.00");
  auto folder = Item("/folder", nullptr);
  KxString empty;
  PKWPageTemplateCtrl::GetColumnText(*folder, 1, empty);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(TemplateRules, SortOrder) {
  PKPageInfo a = PageOf(210, 297), shorter = PageOf(210, 280), fine = PageOf(210, 297, 1200);
  auto tA = Item("/lib/b", &a);
  auto tSame = Item("/lib/A", &a);
  auto tShort = Item("/lib/z", &shorter);
  auto tFine = Item("/lib/c", &fine);
  auto folder = Item("/lib/folder", nullptr);
  auto factoryFolder = Item("/lib/zz", nullptr, PKWPageTemplateCtrl::kFactoryRoot);
  using C = PKWPageTemplateCtrl;
  const int desc = C::kDescending;
  // Templates come before folders, and after them when descending.
  EXPECT_EQ(C::CompareItems(*tA, *folder, C::kByPaper), -10);
  EXPECT_EQ(C::CompareItems(*folder, *tA, C::kByPaper), 10);
  EXPECT_EQ(C::CompareItems(*tA, *folder, C::kByPaper | desc), 10);
  // Same width: the height decides; equal sizes fall back to the paths without case.
  EXPECT_EQ(C::CompareItems(*tShort, *tA, C::kByPaper), -1);
  EXPECT_EQ(C::CompareItems(*tSame, *tA, C::kByPaper), -1);  // "/lib/A" < "/lib/b" without case
  EXPECT_EQ(C::CompareItems(*tA, *tFine, C::kByResolution), -1);
  EXPECT_EQ(C::CompareItems(*tA, *tFine, C::kByResolution | desc), 1);
  // Folders: the factory's first, whatever the key.
  EXPECT_EQ(C::CompareItems(*factoryFolder, *folder, C::kByBleed), -10);
}

TEST(TemplateRules, StateGoesThroughThePreferencesOrResetsWhenIncomplete) {
  pktest::ScratchFolder dir("state");
  KxFilePath path((dir.Path() + "/prefs.txt").c_str());
  PKPageTemplateState state;
  state.tabIndex = 1;
  state.currentFolder = "/a/b";
  state.selectedTemplate = "/a/b/c";
  state.listRect = KxRect(1, 2, 3, 4);
  state.treeRect = KxRect(5, 6, 7, 8);
  state.showOlderVersion = 1;
  {
    KxPreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(1, path));
    state.WritePreferences(file);
    file.ClosePreferenceFile();
  }
  PKPageTemplateState back;
  {
    KxPreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(0, path));
    EXPECT_EQ(back.ReadPreferences(file), 1);
  }
  EXPECT_EQ(back.tabIndex, 1);
  EXPECT_EQ(back.selectedTemplate, KxFilePath("/a/b/c"));
  EXPECT_EQ(back.treeRect, KxRect(5, 6, 7, 8));
  EXPECT_EQ(back.showOlderVersion, 1);
  // A file without the keys resets the whole record.
  KxFilePath other((dir.Path() + "/none.txt").c_str());
  {
    KxPreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(1, other));
    file.SetPreferenceFile("PageSettingDlg_TabIndex", 1);
    file.ClosePreferenceFile();
  }
  KxPreferenceFile file;
  ASSERT_TRUE(file.OpenPreferenceFile(0, other));
  EXPECT_EQ(back.ReadPreferences(file), 0);
  EXPECT_EQ(back.tabIndex, 0);
  EXPECT_TRUE(back.currentFolder.IsEmpty());
  EXPECT_TRUE(back.treeRect.IsRectEmpty());
}

struct TemplatePreview : pktest::DialogTest {
  HostWindow host{400, 600};
  PKWPageTemplatePreviewCtrl preview;
  void TearDown() override {
    if (preview.GetHandle()) preview.Destroy();
    pktest::DialogTest::TearDown();
  }
  // The item's own visibility (the panel itself is shown by its host).
  bool Shown(int id) { return (GetWindowLongA(GetDlgItem(preview.GetHandle(), id), GWL_STYLE) & WS_VISIBLE) != 0; }
  std::string Text(int id) { return pktest::ItemText(preview.GetHandle(), id); }
  RECT Place(int id) { return pkRectInDialog(preview.GetHandle(), GetDlgItem(preview.GetHandle(), id)); }
};

TEST_F(TemplatePreview, ShowsSizesOrPromptsAndFollowsTheMode) {
  ASSERT_EQ(preview.Create(host.hwnd), 1);
  // No page: the prompts under an empty title.
  EXPECT_TRUE(Shown(PKWPageTemplatePreviewCtrl::kPromptId1));
  EXPECT_FALSE(Shown(PKWPageTemplatePreviewCtrl::kPictureId));
  EXPECT_FALSE(Shown(PKWPageTemplatePreviewCtrl::kMemoId));
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kPanelId), "");

  PKPageInfo info = PageOf(210, 297);
  info.SetTemplateName("Name");
  info.SetTemplateMemo("Memo");
  preview.SetPageInfo(&info, nullptr, 1);
  EXPECT_TRUE(Shown(PKWPageTemplatePreviewCtrl::kPictureId));
  EXPECT_FALSE(Shown(PKWPageTemplatePreviewCtrl::kPromptId2));
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kPanelId), "Name");
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kPaperTextId), pkUtf8ToAnsi("21.00 cm × 29.70 cm"));
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kFinishTextId), pkUtf8ToAnsi("17.90 cm × 25.73 cm"));
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kBleedTextId), "5.00 mm");
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kMemoId), "Memo");
  // The frame line's own size, inside the finish.
  const std::string frame = Text(PKWPageTemplatePreviewCtrl::kFrameTextId);
  EXPECT_EQ(frame, pkPageSizeText(info.GetEffectiveFrameWidth(), info.GetEffectiveFrameHeight()).GetStr());
  EXPECT_NE(frame, Text(PKWPageTemplatePreviewCtrl::kFinishTextId));
  // The picture: 40 in from the panel's sides, 20 below its top and 20 above
  // the paper line.
  const RECT panel = Place(PKWPageTemplatePreviewCtrl::kPanelId);
  const RECT picture = Place(PKWPageTemplatePreviewCtrl::kPictureId);
  EXPECT_EQ(picture.left, panel.left + 40);
  EXPECT_EQ(picture.right, panel.right - 40);
  EXPECT_EQ(picture.top, panel.top + 20);
  EXPECT_EQ(picture.bottom, Place(PKWPageTemplatePreviewCtrl::kPaperTextId).top - 20);
  ShowWindow(preview.GetHandle(), SW_SHOW);
  RedrawWindow(host.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pktest::Pump();
  EXPECT_TRUE(pkSaveWindowPng(preview.GetHandle(), PK_BINARY_DIR "/dialogs_template_preview.png"));

  // Without crop marks only the paper is given.
  info.SetFinishDimensions(0);
  preview.SetPageInfo(&info, nullptr, 1);
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kFinishTextId), "");
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kBleedTextId), "");

  // Out of template mode the picture alone, under "预览".
  preview.SetTemplateMode(0);
  EXPECT_TRUE(Shown(PKWPageTemplatePreviewCtrl::kPictureId));
  EXPECT_FALSE(Shown(PKWPageTemplatePreviewCtrl::kPaperTextId));
  EXPECT_FALSE(Shown(PKWPageTemplatePreviewCtrl::kMemoId));
  EXPECT_EQ(Text(PKWPageTemplatePreviewCtrl::kPanelId), pkUtf8ToAnsi("预览"));
  // The picture then takes the panel less 20 on every side.
  preview.SetPageInfo(&info, nullptr, 1);
  const RECT whole = Place(PKWPageTemplatePreviewCtrl::kPictureId);
  EXPECT_EQ(whole.left, panel.left + 20);
  EXPECT_EQ(whole.right, panel.right - 20);
  EXPECT_EQ(whole.top, panel.top + 20);
  EXPECT_EQ(whole.bottom, panel.bottom - 20);

  // Back in template mode, null hides the picture and values again.
  preview.SetTemplateMode(1);
  preview.SetPageInfo(nullptr, nullptr, 1);
  EXPECT_FALSE(preview.HasPageInfo());
  EXPECT_FALSE(Shown(PKWPageTemplatePreviewCtrl::kPictureId));
  EXPECT_TRUE(Shown(PKWPageTemplatePreviewCtrl::kPromptId1));
}

}  // namespace

// The factory templates the build made from their list: every one is a
// template folder whose page reads back with its paper's sizes and its name.
namespace {

TEST(FactoryTemplates, EveryListedPaperIsAReadableTemplateOfItsSize) {
  pktest::EnsurePool();
  const std::string root = PK_BINARY_DIR "/Settings/Page";
  std::vector<std::string> names;
  int a4 = 0;
  KxFindFile categories;
  for (bool c = categories.First(root.c_str()); c; c = categories.Next()) {
    if (!categories.IsFolder() || categories.IsParentFolder()) continue;
    KxString category;
    categories.GetName(category);
    KxFilePath categoryPath(root.c_str());
    categoryPath += category;
    KxFindFile templates;
    for (bool t = templates.First(categoryPath); t; t = templates.Next()) {
      if (!templates.IsFolder() || templates.IsParentFolder()) continue;
      KxString name;
      templates.GetName(name);
      KxFilePath folder(categoryPath);
      folder += name;
      PKTOOL::PKPageTemplateItem item;
      ASSERT_TRUE(PKTOOL::IsPageTemplateFolder(folder)) << folder.GetPathString().GetStr();
      ASSERT_EQ(item.Load(folder), 1) << folder.GetPathString().GetStr();
      const PKTOOL::PKPageInfo* info = item.GetPageInfo();
      names.push_back(info->GetTemplateName().GetStr());
      if (std::string(name.GetStr()) == "A4_1200") {
        ++a4;
        EXPECT_DOUBLE_EQ(info->GetBaseResolution(), 1200.0);
        EXPECT_NEAR(info->GetPageWidth().GetAs(KxLength::kUnitMillimeter), 210.0, 0.01);
        EXPECT_NEAR(info->GetFinishHeight().GetAs(KxLength::kUnitMillimeter), 257.0, 0.01);
        EXPECT_EQ(std::string(info->GetTemplateName().GetStr()), pkUtf8ToAnsi("A4 投稿用 1200dpi"));
      }
    }
  }
  EXPECT_EQ(names.size(), 11u);
  EXPECT_EQ(a4, 1);
}

}  // namespace
