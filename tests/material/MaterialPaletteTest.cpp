// The material palette: its preferences, the tree of material sources (order,
// what it leaves out, first expansion, the refresh walk), the views its items
// choose, the splitter, registering files into the folder it shows, the
// palette-wide commands and the tool bar.
#include "MaterialPaletteFixture.h"

namespace {

using namespace PKTOOL;
using namespace pktest::palette;

// The lists are tested twice: once as the palette writes them itself, and once with hand-written
// keys, where a single count can be left out.
TEST_F(MaterialPaletteTest, ThePathListsComeBackWithoutMissingPathsAndAMissingKeyEmptiesAllThree) {
  std::filesystem::create_directories(Dir("elsewhere/a"));
  std::filesystem::create_directories(Dir("elsewhere/b"));
  Write(Dir("queued.dat"));
  const KxFilePath prefs = P(Dir("Material.pff"));
  {
    auto palette = NewPalette();
    palette->InsertFolder(P(Dir("elsewhere/a")), -1);
    palette->InsertFolder(P(Dir("elsewhere/b")), -1);
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, prefs);
    palette->WritePreferences(&file);
    file.ClosePreferenceFile();
  }
  // Removed after the preferences were written, so the file still names two folders and it is the
  // reading that has to drop one.
  std::filesystem::remove(Dir("elsewhere/a"));
  {
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(0, prefs), 1);
    // This palette is never created as a window; reading the preferences works without one.
    PKWMaterialPalette logic;
    logic.ReadPreferences(&file);
    ASSERT_EQ(logic.GetFolders().size(), 1u) << "a folder that is gone came back";
    EXPECT_EQ(S(logic.GetFolders()[0]), Dir("elsewhere/b"));
    EXPECT_EQ(logic.HasFreshPreferences(), 0);
  }
  // The folders column is the expected size of both lists. In "whole", two folders are listed and
  // one is gone, which leaves 1, and the one queued file exists, which also gives 1. Without the
  // upload count both drop to 0, although their own keys are complete.
  struct Case {
    const char* name;
    bool withUploadCount;
    size_t folders;
  } cases[] = {{"whole", true, 1}, {"no upload count", false, 0}};
  for (const Case& c : cases) {
    const KxFilePath file2 = P(Dir(std::string(c.name) + ".pff"));
    {
      KxPreferenceFile file;
      file.OpenPreferenceFile(1, file2);
      file.SetPreferenceFile("MaterialFolderPathCount", 2);
      file.SetPreferenceFile("MaterialFolderPath0", Dir("elsewhere/a").c_str());  // gone
      file.SetPreferenceFile("MaterialFolderPath1", Dir("elsewhere/b").c_str());
      file.SetPreferenceFile("MaterialSendPathCount", 1);
      file.SetPreferenceFile("MaterialSendPath0", Dir("queued.dat").c_str());
      if (c.withUploadCount) file.SetPreferenceFile("MaterialUploadPathCount", 0);
      file.ClosePreferenceFile();
    }
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(0, file2), 1);
    PKWMaterialPalette logic;
    logic.ReadPreferences(&file);
    EXPECT_EQ(logic.GetFolders().size(), c.folders) << c.name;
    EXPECT_EQ(logic.GetSendQueue().size(), c.folders) << c.name;
    if (c.folders) { EXPECT_EQ(S(logic.GetFolders()[0]), Dir("elsewhere/b")); }
    // Incomplete lists count as a first start, so the flag is 1 exactly where the upload count is
    // missing.
    EXPECT_EQ(logic.HasFreshPreferences(), c.withUploadCount ? 0 : 1) << c.name;
  }
}

TEST_F(MaterialPaletteTest, TheWindowKeysAreReadAllOrNone) {
  // The first three columns say which keys are written, the last three what must be read. With all
  // keys present the values are 220, 0 and 1; with one missing, the defaults 150, 1 and 0 replace
  // even the keys that are there.
  struct Case {
    bool width, tree, list;
    int wantWidth, wantTree, wantList;
  } cases[] = {{true, true, true, 220, 0, 1}, {true, true, false, 150, 1, 0}, {false, true, true, 150, 1, 0}};
  int n = 0;
  for (const Case& c : cases) {
    const KxFilePath prefs = P(Dir("window" + std::to_string(n++) + ".pff"));
    {
      KxPreferenceFile file;
      file.OpenPreferenceFile(1, prefs);
      if (c.tree) file.SetPreferenceFile("MaterialShowTree", 0);
      if (c.width) file.SetPreferenceFile("MaterialTreeWidth", 220);
      if (c.list) file.SetPreferenceFile("MaterialShowList", 1);
      file.ClosePreferenceFile();
    }
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(0, prefs), 1);
    PKMaterialViewSettings settings;
    // Neither a stored value nor the default, so 150 in the result proves that Read resets the
    // width instead of leaving it alone.
    settings.treeWidth = 99;
    settings.Read(file);
    EXPECT_EQ(settings.treeWidth, c.wantWidth);
    EXPECT_EQ(settings.showTree, c.wantTree);
    EXPECT_EQ(settings.detailsView, c.wantList);
  }
}

TEST_F(MaterialPaletteTest, TheTreeShowsTheThreeGroupsInOrderAndLeavesMaterialsAndHiddenFoldersOut) {
  // Made in reverse order, so that alpha before zeta in the tree must come from sorting and not
  // from the order of creation.
  std::filesystem::create_directories(Dir("user/zeta"));
  std::filesystem::create_directories(Dir("user/alpha"));
  std::filesystem::create_directories(Dir("user/.hidden"));
  MakeMaterial(Dir("user"));  // user/mt0001 is a material: never a tree node
  std::filesystem::create_directories(Dir("elsewhere/added"));
  // The second folder is never created; it stands in the preferences only.
  auto palette = PaletteWithFolders({Dir("elsewhere/added"), Dir("elsewhere/gone")});
  PKWMaterialTreeView& tree = palette->GetTree();
  std::vector<std::string> groups;
  for (HTREEITEM n = tree.GetRootItem(); n; n = tree.GetNextSiblingItem(n)) {
    KxString t;
    tree.GetItemObject(n)->GetText(t);
    groups.push_back(pkAnsiToUtf8(t.GetStr()));
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"本地", "Fetchway", "Extranet"}));
  HTREEITEM local = tree.GetRootItem();
  EXPECT_EQ(Children(tree, local), (std::vector<std::string>{"默认", "用户", "added"}))
      << "a listed folder that does not exist is shown";
  // Materials and hidden folders stay out.
  HTREEITEM user = Child(tree, local, "用户");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(Children(tree, user), (std::vector<std::string>{"alpha", "zeta"}));
  // Expanding again adds nothing.
  tree.Expand(user, TVE_COLLAPSE);
  // Still two after collapsing and expanding once more: the children are not inserted a second
  // time.
  EXPECT_EQ(Children(tree, user).size(), 2u);
  HTREEITEM exchange = tree.GetNextSiblingItem(local);
  EXPECT_EQ(Children(tree, exchange), (std::vector<std::string>{"收信完成箱", "送信准备箱", "收信列表", "送信列表"}));
  EXPECT_EQ(Children(tree, tree.GetNextSiblingItem(exchange)), (std::vector<std::string>{"网站", "上传箱"}));
  // The first group is selected: its root list is the view.
  EXPECT_EQ(palette->GetCurrentViewIndex(), PKWMaterialPalette::kRootView);
  EXPECT_EQ(palette->GetCurrentTreeItem(), local);
}

TEST_F(MaterialPaletteTest, AFirstStartMakesMyMaterialsInTheUserFolder) {
  // Without a preference file the palette treats this as a first start, which is what makes it
  // create the folder.
  auto palette = NewPalette();
  EXPECT_EQ(palette->HasFreshPreferences(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(Dir("user/我的素材")));
  PKWMaterialTreeView& tree = palette->GetTree();
  EXPECT_EQ(Children(tree, Child(tree, tree.GetRootItem(), "用户")), (std::vector<std::string>{"我的素材"}));
}

// The three added folders cover the three outcomes: one stays, one is gone from the disk but still
// listed, and one is still on the disk but no longer listed. The last two must both leave the
// tree.
TEST_F(MaterialPaletteTest, TheRefreshWalkDropsDeletedAndUnlistedFoldersAndAddsNewOnesOnce) {
  std::filesystem::create_directories(Dir("elsewhere/kept"));
  std::filesystem::create_directories(Dir("elsewhere/deleted"));
  std::filesystem::create_directories(Dir("elsewhere/unlisted"));
  auto palette = PaletteWithFolders({Dir("elsewhere/kept"), Dir("elsewhere/deleted"), Dir("elsewhere/unlisted")});
  palette->Show(1, 1);
  PKWMaterialTreeView& tree = palette->GetTree();
  HTREEITEM local = tree.GetRootItem();
  HTREEITEM user = Child(tree, local, "用户");
  ASSERT_NE(user, nullptr);
  // Expands the user node while it is still empty, so the folder made later has to be added by the
  // refresh and not by a first expansion.
  Children(tree, user);
  EXPECT_EQ(Children(tree, local), (std::vector<std::string>{"默认", "用户", "deleted", "kept", "unlisted"}));
  std::filesystem::remove(Dir("elsewhere/deleted"));
  palette->RemoveFolder(P(Dir("elsewhere/unlisted")));  // still on disk
  std::filesystem::create_directories(Dir("user/new"));
  palette->Refresh();
  // The second refresh finds the new folder already in the tree and must not insert it again.
  palette->Refresh();
  EXPECT_EQ(Children(tree, local), (std::vector<std::string>{"默认", "用户", "kept"}));
  EXPECT_EQ(Children(tree, user), (std::vector<std::string>{"new"}));
}

TEST_F(MaterialPaletteTest, TheSortRanksGroupAndBoxNamesBeforeFolderNames) {
  const std::vector<std::string> sorted = {"本地", "Fetchway", "Extranet", "默认", "用户", "用户(Ver2)", "收信完成箱",
                                           "送信准备箱", "收信列表", "送信列表", "网站", "上传箱", "A", "a", "b"};
  // Starting from the exact reverse means that the comparison has to move nearly every entry. "A",
  // "a", "b" at the end shows that case only decides between names that are otherwise equal.
  std::vector<std::string> shuffled(sorted.rbegin(), sorted.rend());
  // The comparison takes ANSI text, as the tree holds it, so the UTF-8 literals are converted on
  // each call. Testing for less than zero keeps equal texts unordered, as std::sort requires.
  std::sort(shuffled.begin(), shuffled.end(),
            [](const std::string& x, const std::string& y) { return CompareTreeTexts(pkUtf8ToAnsi(x).c_str(), pkUtf8ToAnsi(y).c_str()) < 0; });
  EXPECT_EQ(shuffled, sorted);
}

// An item whose kind word has none of the view bits.
struct StrangeItem : PKWMTItem {
  StrangeItem() : PKWMTItem(0x0100) {}
  void GetText(KxString& out) const override { out = "strange"; }
};

TEST_F(MaterialPaletteTest, EachItemKindChoosesItsViewAndAnUnknownKindChangesNothing) {
  auto palette = NewPalette();
  PKWMaterialTreeView& tree = palette->GetTree();
  HTREEITEM local = tree.GetRootItem();
  HTREEITEM exchange = tree.GetNextSiblingItem(local);
  HTREEITEM extranet = tree.GetNextSiblingItem(exchange);
  // The exchange group comes last on purpose: its root view and its node are the state that the
  // strange item must leave untouched below.
  struct Case {
    HTREEITEM node;
    int view;
  } cases[] = {{Child(tree, local, "用户"), PKWMaterialPalette::kFolderView},
               {Child(tree, exchange, "送信准备箱"), PKWMaterialPalette::kSendView},
               {Child(tree, exchange, "收信列表"), PKWMaterialPalette::kExchangeView},
               {Child(tree, extranet, "网站"), PKWMaterialPalette::kWebView},
               {Child(tree, extranet, "上传箱"), PKWMaterialPalette::kUploadView},
               {exchange, PKWMaterialPalette::kRootView}};
  for (const Case& c : cases) {
    ASSERT_NE(c.node, nullptr);
    tree.SelectItem(c.node);
    EXPECT_EQ(palette->GetCurrentViewIndex(), c.view);
    EXPECT_EQ(palette->GetCurrentTreeItem(), c.node);
  }
  HTREEITEM strange = tree.InsertItem(new StrangeItem, extranet, TVI_LAST);
  ASSERT_NE(strange, nullptr);
  tree.SelectItem(strange);
  // The tree's selection has moved to the strange item, but the palette still reports the view and
  // the item from before.
  EXPECT_EQ(palette->GetCurrentViewIndex(), PKWMaterialPalette::kRootView);
  EXPECT_EQ(palette->GetCurrentTreeItem(), exchange);
}

// What the tone palette reaches of the upload box: shown only with its tree
// item chosen on a shown palette, drops inside the view only, one list.
TEST_F(MaterialPaletteTest, TheUploadBoxShowsWithItsItemTakesDropsInTheViewAndKeepsItsList) {
  auto palette = NewPalette();
  // Creating the palette is enough to make it the upload box that the rest of the program finds.
  ASSERT_EQ(pkGetMaterialUploadBox(), palette.get());
  palette->Show(1, 1);
  ::SetWindowPos(palette->GetHandle(), nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
  // The window was resized directly, so the children are laid out anew before their rectangles are
  // measured.
  palette->Layout();
  PKWMaterialTreeView& tree = palette->GetTree();
  HTREEITEM extranet = tree.GetNextSiblingItem(tree.GetNextSiblingItem(tree.GetRootItem()));
  HTREEITEM box = Child(tree, extranet, "上传箱");
  ASSERT_NE(box, nullptr);
  tree.SelectItem(Child(tree, extranet, "网站"));
  EXPECT_EQ(palette->IsUploadBoxShown(), 0);
  tree.SelectItem(box);
  EXPECT_EQ(palette->IsUploadBoxShown(), 1);
  RECT t{};
  ::GetWindowRect(tree.GetHandle(), &t);
  // IsInContent takes screen coordinates, as GetWindowRect delivers them. A point 40 pixels right
  // of the tree is past the splitter and inside the view.
  EXPECT_EQ(palette->IsInContent(POINT{t.right + 40, t.top + 20}), 1);
  EXPECT_EQ(palette->IsInContent(POINT{t.left + 5, t.top + 5}), 0) << "a drop on the tree is not in the box";
  RECT whole{};
  ::GetWindowRect(palette->GetHandle(), &whole);
  EXPECT_EQ(palette->IsInContent(POINT{whole.right + 50, t.top + 20}), 0);
  palette->ToggleShade();
  EXPECT_EQ(palette->IsUploadBoxShown(), 0) << "a rolled-up palette shows no box";
  palette->ToggleShade();
  // The list is the palette's upload queue.
  const KxFilePath a(Dir("a.tne").c_str()), b(Dir("b.tne").c_str());
  EXPECT_EQ(palette->FindUploadFile(a), -1);
  palette->AddUploadFile(a);
  palette->AddUploadFile(b);
  EXPECT_EQ(palette->FindUploadFile(b), 1);
  // Removing the first entry moves b from index 1 to 0. The index 5 that follows is out of range
  // and must change nothing.
  palette->RemoveUploadFile(0);
  palette->RemoveUploadFile(5);
  ASSERT_EQ(palette->GetUploadQueue().size(), 1u);
  EXPECT_TRUE(palette->GetUploadQueue()[0] == b);
  EXPECT_EQ(palette->GetUploadFileCount(), 1);
}

TEST_F(MaterialPaletteTest, TheSplitterKeepsTheTreeBetweenFiftyAndSeventyShortOfTheRightEdge) {
  auto palette = NewPalette();
  palette->Show(1, 1);
  ::SetWindowPos(palette->GetHandle(), nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  ::GetClientRect(palette->GetHandle(), &client);
  // From a width of 150, a move of -500 would give -350 and is raised to 50; -100 lands exactly on
  // 50; 30 gives 180 unchanged; 2000 would give 2150 and is cut to 70 less than the client width.
  struct Case {
    int dx, width;
  } cases[] = {{-500, 50}, {-100, 50}, {30, 180}, {2000, static_cast<int>(client.right) - 70}};
  for (const Case& c : cases) EXPECT_EQ(palette->SplitterWidth(150, c.dx), c.width) << c.dx;
  // The hit test: the splitter column, the tree, the view.
  palette->Layout();
  RECT tree{};
  ::GetWindowRect(palette->GetTree().GetHandle(), &tree);
  // The right side of a window rectangle is exclusive, so this x is the first column beyond the
  // tree, where the splitter begins. The hit test works in client coordinates, hence the
  // conversion.
  POINT corner{tree.right, tree.top + 5};
  ::ScreenToClient(palette->GetHandle(), &corner);
  // The results are 2 for the splitter, 1 for the tree and 0 for the view; a rolled-up palette
  // answers 3 at a point that was on the splitter.
  EXPECT_EQ(palette->HitTest(corner.x, corner.y), 2);
  EXPECT_EQ(palette->HitTest(corner.x - 3, corner.y), 1);
  EXPECT_EQ(palette->HitTest(corner.x + 6, corner.y), 0);
  // Without the tree the views start at 2 and there is no splitter.
  palette->ExecuteCommand(PKWMaterialPalette::kCmdShowTree);
  EXPECT_FALSE(::IsWindowVisible(palette->GetTree().GetHandle()));
  EXPECT_EQ(palette->HitTest(corner.x, corner.y), 0);
  // With the tree hidden, even x = 3, which used to lie in the tree, belongs to the view.
  EXPECT_EQ(palette->HitTest(3, corner.y), 0);
  palette->ExecuteCommand(PKWMaterialPalette::kCmdShowTree);
  EXPECT_EQ(palette->HitTest(corner.x, corner.y), 2);
  palette->ToggleShade();
  EXPECT_EQ(palette->HitTest(corner.x, corner.y), 3);
}

TEST_F(MaterialPaletteTest, FilesRegisterOnlyIntoTheShownFolderAndNeverIntoReadOnlyFolders) {
  std::filesystem::create_directories(Dir("factory/tones"));
  std::filesystem::create_directories(Dir("elsewhere/added"));
  Write(Dir("page.dat"));
  auto palette = PaletteWithFolders({Dir("elsewhere/added")});
  PKWMaterialTreeView& tree = palette->GetTree();
  HTREEITEM local = tree.GetRootItem();
  const KxFilePath file = P(Dir("page.dat"));
  // At the start the first group is selected, and its list has no folder behind it that could take
  // a file.
  EXPECT_EQ(palette->RegisterFileHere(file), PKWMaterialPalette::kFolderRefused) << "the root list shows no folder";
  struct Case {
    HTREEITEM node;
    int result;
    std::string folder;
  } cases[] = {{Child(tree, local, "用户"), PKWMaterialPalette::kRegistered, Dir("user")},
               {Child(tree, local, "added"), PKWMaterialPalette::kRegistered, Dir("elsewhere/added")},
               {Child(tree, local, "默认"), PKWMaterialPalette::kFolderRefused, Dir("factory")},
               {Child(tree, tree.GetNextSiblingItem(local), "收信完成箱"), PKWMaterialPalette::kFolderRefused,
                Dir("received")}};
  // Being shown is not enough: the factory folder and the received box both report their path as
  // the shown folder and still refuse the file. The check for mt0001 makes sure that a refusal
  // leaves nothing on the disk.
  for (const Case& c : cases) {
    ASSERT_NE(c.node, nullptr) << c.folder;
    tree.SelectItem(c.node);
    EXPECT_EQ(S(palette->GetShownFolder()), c.folder);
    EXPECT_EQ(palette->RegisterFileHere(file), c.result) << c.folder;
    EXPECT_EQ(PKMaterial::IsMaterialFolder(P(c.folder + "/mt0001")), c.result == PKWMaterialPalette::kRegistered)
        << c.folder;
  }
  // The ban reaches folders below the factory folder too, and holds when the target is named
  // directly instead of being shown.
  EXPECT_EQ(palette->RegisterFileIn(file, P(Dir("factory/tones"))), PKWMaterialPalette::kFolderRefused);
  EXPECT_FALSE(std::filesystem::exists(Dir("factory/tones/mt0001")));
  EXPECT_EQ(palette->RegisterFileIn(file, P(Dir("elsewhere/added"))), PKWMaterialPalette::kRegistered);
  // The loop has already put mt0001 there, so the second registration takes the next number.
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(Dir("elsewhere/added/mt0002"))));
  // A user folder is shown: the export command's condition.
  tree.SelectItem(Child(tree, local, "用户"));
  EXPECT_EQ(palette->IsUserFolderShown(), 1);
  tree.SelectItem(Child(tree, local, "added"));
  // An added folder accepts files but is not a user folder, so the two conditions must not be
  // merged.
  EXPECT_EQ(palette->IsUserFolderShown(), 0);
}

TEST_F(MaterialPaletteTest, RefusedFoldersShowTheirAlertAndAFolderIsAddedOnce) {
  std::filesystem::create_directories(Dir("elsewhere/mine"));
  char system[MAX_PATH] = "";
  ::GetWindowsDirectoryA(system, sizeof system);
  char programs[MAX_PATH] = "";
  ::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programs);
  // Covers the root, a folder inside the system folder and one inside the programs folder: what
  // lies below the last two is refused as well.
  for (std::string refused : {std::string("/"), std::string(system) + "/fonts", std::string(programs) + "/inner"})
    EXPECT_TRUE(PKWMaterialPalette::IsRefusedFolder(P(refused))) << refused;
  EXPECT_TRUE(PKWMaterialPalette::IsRefusedFolder(KxFilePath()));
  EXPECT_FALSE(PKWMaterialPalette::IsRefusedFolder(P(Dir("elsewhere/mine"))));

  auto palette = NewPalette();
  palette->Show(1, 1);
  // The chooser is steered through the remembered folder: it opens there, and the driver confirms
  // it with OK as soon as a dialog with the folder tree appears. The driver must be set up before
  // the command, which does not return until the dialog is closed.
  auto add = [&](const std::string& folder) {
    host.remembered[0] = P(folder);
    PkModalDriver driver;
    driver.Then([](HWND a) { return a && ::GetDlgItem(a, PK_BFF_TREE); }).Press(IDOK);
    palette->ExecuteCommand(PKWMaterialPalette::kCmdAddFolder);
  };
  add("/");
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], "这个文件夹在材料调板里不能登记！");
  EXPECT_TRUE(palette->GetFolders().empty());
  // Added twice: the second time must neither list the folder again nor raise an alert, so the
  // alert count stays at the 1 from the refused root.
  add(Dir("elsewhere/mine"));
  add(Dir("elsewhere/mine"));
  EXPECT_EQ(Alerts().size(), 1u) << "adding a listed folder showed something";
  ASSERT_EQ(palette->GetFolders().size(), 1u);
  EXPECT_EQ(S(host.remembered[0]), Dir("elsewhere/mine"));
  EXPECT_EQ(Children(palette->GetTree(), palette->GetTree().GetRootItem()),
            (std::vector<std::string>{"默认", "用户", "mine"}));
}

TEST_F(MaterialPaletteTest, AnImportedFolderIsCopiedWholeUnderTheFirstFreeNumberedName) {
  MakeMaterial(Dir("elsewhere/A"));
  Write(Dir("elsewhere/A/inner/note.txt"));
  // With A and A(1) already taken, the first free name is A(2).
  std::filesystem::create_directories(Dir("user/A"));
  std::filesystem::create_directories(Dir("user/A(1)"));
  auto palette = NewPalette();
  palette->Show(1, 1);
  host.remembered[0] = P(Dir("elsewhere/A"));
  PkModalDriver driver;
  driver.Then([](HWND a) { return a && ::GetDlgItem(a, PK_BFF_TREE); }).Press(IDOK);
  palette->ExecuteCommand(PKWMaterialPalette::kCmdImportFolder);
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(Dir("user/A(2)/mt0001"))));
  EXPECT_TRUE(std::filesystem::exists(Dir("user/A(2)/inner/note.txt")));
  // Still empty, so the copy was not merged into a folder that merely had a similar name.
  EXPECT_TRUE(std::filesystem::is_empty(Dir("user/A(1)")));
  // The message after << is evaluated only on failure, when there is at least one alert to show.
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0];
  // The palette lists it at once.
  HTREEITEM user = Child(palette->GetTree(), palette->GetTree().GetRootItem(), "用户");
  const auto names = Children(palette->GetTree(), user);
  EXPECT_NE(std::find(names.begin(), names.end(), "A(2)"), names.end()) << names.size();
}

TEST_F(MaterialPaletteTest, CommandStatesFollowTheTreeAndAHiddenPaletteGreysItsWholeMenu) {
  auto palette = NewPalette();
  RecordingCmdUI hidden;
  palette->UpdateCommandUI(&hidden, PKMaterialPalette::kCommandGroup);
  // A single call with 0 greys everything at once, so a hidden palette needs no states for single
  // commands.
  EXPECT_EQ(hidden.wholeMenu, std::vector<int>{0});
  palette->Show(1, 1);
  RecordingCmdUI top;
  palette->UpdateCommandUI(&top, PKMaterialPalette::kCommandGroup);
  EXPECT_TRUE(top.wholeMenu.empty());
  // Checking the enabled set for 1 and the greyed set below also catches a command whose state was
  // never set.
  for (int id : {44100, 44008, 44011, 44152, 44501, 44015}) EXPECT_EQ(top.enabled.count(id), 1u) << id;
  for (int id : {44151, 44016, 44020}) EXPECT_EQ(top.greyed.count(id), 1u) << id;
  // No view is there to run the view's commands.
  for (int id : {44500, 44013, 44019, 44150}) EXPECT_EQ(top.greyed.count(id), 1u) << id;
  EXPECT_EQ(top.checked.count(44100), 1u);
  // Back on a top-level node does nothing; below it, it selects the parent.
  PKWMaterialTreeView& tree = palette->GetTree();
  // The selected group has no parent, so the command must leave the selection where it is.
  palette->ExecuteCommand(PKWMaterialPalette::kCmdBack);
  EXPECT_EQ(palette->GetCurrentTreeItem(), tree.GetRootItem());
  tree.SelectItem(Child(tree, tree.GetRootItem(), "用户"));
  RecordingCmdUI inner;
  palette->UpdateCommandUI(&inner, PKMaterialPalette::kCommandGroup);
  // Greyed on the top-level group above, enabled now that the selected node has a parent.
  EXPECT_EQ(inner.enabled.count(44151), 1u);
  palette->ExecuteCommand(PKWMaterialPalette::kCmdBack);
  EXPECT_EQ(palette->GetCurrentTreeItem(), tree.GetRootItem());
  palette->ToggleShade();
  RecordingCmdUI shaded;
  palette->UpdateCommandUI(&shaded, PKMaterialPalette::kCommandGroup);
  EXPECT_EQ(shaded.wholeMenu, std::vector<int>{0});
  EXPECT_TRUE(shaded.enabled.empty()) << "a rolled-up palette set states of its own";
}

TEST_F(MaterialPaletteTest, ThePreviousVersionsMaterialsComeAndGoAsAReadOnlyFolder) {
  std::filesystem::create_directories(Dir("v2/Material/old"));
  PKTonePalette::SetPreviousVersionDataFolder(P(Dir("v2")));
  auto palette = NewPalette();
  palette->Show(1, 1);
  PKWMaterialTreeView& tree = palette->GetTree();
  RecordingCmdUI off;
  palette->UpdateCommandUI(&off, PKMaterialPalette::kCommandGroup);
  // The previous version's folder exists, so the command is available, but it is unchecked until
  // it has been chosen.
  EXPECT_EQ(off.enabled.count(44020), 1u);
  EXPECT_EQ(off.checked.count(44020), 0u);
  palette->ExecuteCommand(PKWMaterialPalette::kCmdVersion2Folder);
  EXPECT_EQ(Children(tree, tree.GetRootItem()), (std::vector<std::string>{"默认", "用户", "用户(Ver2)"}));
  RecordingCmdUI on;
  palette->UpdateCommandUI(&on, PKMaterialPalette::kCommandGroup);
  EXPECT_EQ(on.checked.count(44020), 1u);
  Write(Dir("x.dat"));
  // Refused although the folder is shown in the tree and exists on the disk: the previous
  // version's materials are read-only.
  EXPECT_EQ(palette->RegisterFileIn(P(Dir("x.dat")), P(Dir("v2/Material/old"))), PKWMaterialPalette::kFolderRefused);
  // The same command a second time takes the folder out again, and no entry remains among the
  // folders the user added.
  palette->ExecuteCommand(PKWMaterialPalette::kCmdVersion2Folder);
  EXPECT_EQ(Children(tree, tree.GetRootItem()), (std::vector<std::string>{"默认", "用户"}));
  EXPECT_TRUE(palette->GetFolders().empty());
}

TEST_F(MaterialPaletteTest, TheToolBarPostsItsCommandsShowsTheStatesAndNeverTakesTheSpaceBar) {
  auto palette = NewPalette();
  palette->Show(1, 1);
  PKWMTToolBarDlg& bar = palette->GetToolBar();
  ASSERT_NE(bar.GetHandle(), nullptr);
  for (const auto& b : PKWMTToolBarDlg::kButtons) ASSERT_NE(bar.GetButton(b.id), nullptr) << b.id;
  RECT barRect{}, treeRect{};
  ::GetWindowRect(::GetParent(bar.GetHandle()), &barRect);
  ::GetWindowRect(palette->GetTree().GetHandle(), &treeRect);
  EXPECT_GE(treeRect.top, barRect.bottom);
  // A missing hint gives an empty string, so the comparison fails instead of reading through null.
  // Callers use rfind with position 0 as a test for the beginning, because the hint may have more
  // text after it.
  auto hint = [&](int id) {
    KxWToolHintInfo* info = bar.Hints().FindHint(id, 1);
    return info ? pkAnsiToUtf8(info->m_text.GetStr()) : std::string();
  };
  EXPECT_EQ(hint(44100).rfind("关闭目录树视图", 0), 0u) << hint(44100);
  // The buttons take their checked and enabled states from the palette in OnIdle, so it has to run
  // before they are read.
  bar.OnIdle();
  HWND tree = bar.GetButton(44100)->GetHandle();
  HWND back = bar.GetButton(44151)->GetHandle();
  EXPECT_EQ(::SendMessageA(tree, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(::IsWindowEnabled(back));
  ::SendMessageA(bar.GetHandle(), WM_COMMAND, MAKELONG(44100, BN_CLICKED), reinterpret_cast<LPARAM>(tree));
  // The click only posts the command; without this the setting would still be 1 on the next line.
  RunPosted();
  EXPECT_EQ(palette->GetSettings().showTree, 0);
  NMTTDISPINFOA request{};
  request.hdr.code = TTN_GETDISPINFOA;
  ::SendMessageA(bar.GetHandle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  // The hint changes from "close the tree" to "open the tree" when the tool tip asks for its text,
  // which is why that notification is sent first.
  EXPECT_EQ(hint(44100).rfind("打开目录树视图", 0), 0u) << hint(44100);
  bar.OnIdle();
  EXPECT_EQ(::SendMessageA(tree, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ::EnableWindow(back, TRUE);
  // The button was enabled by hand although the selected group would grey it. If OnIdle still set
  // states while the palette is rolled up, it would be disabled again.
  palette->ToggleShade();
  bar.OnIdle();
  EXPECT_TRUE(::IsWindowEnabled(back)) << "a rolled-up palette changed the buttons";
  MSG space{};
  space.hwnd = tree;
  space.message = WM_KEYDOWN;
  space.wParam = VK_SPACE;
  // A result of 1 means the message is consumed, so a focused button is not pressed by the space
  // bar.
  EXPECT_EQ(bar.PreTranslateMessage(&space), 1);
}

TEST_F(MaterialPaletteTest, MaterialsAreGatheredFromEverySourceAndADownloadIsInstalledInMyMaterials) {
  MakeMaterial(Dir("factory/a"));
  MakeMaterial(Dir("user/b"));
  MakeMaterial(Dir("elsewhere/c"));
  MakeMaterial(Dir("received/pkg"));
  auto palette = PaletteWithFolders({Dir("elsewhere")});
  std::vector<PKMaterial*> found;
  // Four materials exist, but only those below the factory, user and added folders count. The one
  // in the received folder is left out, which gives 3.
  EXPECT_EQ(palette->CollectMaterials(found, kMaterialFile, 0), 3);
  // The same vector still holds three entries, so the result is the number added by this call and
  // not the size.
  EXPECT_EQ(palette->CollectMaterials(found, kMaterialLayer, 0), 0);
  // The collected materials belong to the caller.
  for (PKMaterial* m : found) delete m;
  EXPECT_TRUE(palette->InstallMaterial(P(Dir("received/pkg/mt0001")), 0));
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(pkUtf8ToAnsi(Dir("user/我的素材/mt0001")))));
  // The folder holds mt0001 but is not a material itself, and the installation does not search
  // inside it.
  EXPECT_FALSE(palette->InstallMaterial(P(Dir("received/pkg")), 0)) << "a folder without a material was installed";
}

TEST_F(MaterialPaletteTest, AGroupListsItsChildrenOpensThemInTheTreeAndTakesAddedFoldersOff) {
  std::filesystem::create_directories(Dir("elsewhere/added"));
  auto palette = PaletteWithFolders({Dir("elsewhere/added")});
  palette->Show(1, 1);
  auto* list = dynamic_cast<PKWMTRootListView*>(palette->GetCurrentView());
  ASSERT_NE(list, nullptr) << "a group shows no list";
  // The texts are read anew on each call, so a later comparison sees the list as it is at that
  // moment.
  auto rows = [&] {
    std::vector<std::string> texts;
    // As the list shows them: the rows' texts come on request.
    for (int row = 0; row < list->GetItemCount(); ++row) {
      char text[260] = "";
      list->ListViewGetItemText(row, 0, text, sizeof text);
      texts.push_back(pkAnsiToUtf8(text));
    }
    return texts;
  };
  EXPECT_EQ(rows(), (std::vector<std::string>{"默认", "用户", "added"}));
  list->Refresh();
  EXPECT_EQ(rows().size(), 3u) << "a refresh listed a child twice";
  // Clears first, so exactly the given rows are selected afterwards and nothing is carried over
  // from an earlier step.
  auto select = [&](std::initializer_list<int> chosen) {
    list->ClearSelection();
    for (int row : chosen) list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  };
  // Only a folder the user added can be taken off; the factory folder cannot.
  select({0});
  RecordingCmdUI factory;
  palette->UpdateCommandUI(&factory, PKMaterialPalette::kCommandGroup);
  EXPECT_EQ(factory.greyed.count(PKWMTRootListView::kCmdRemoveFolder), 1u);
  EXPECT_EQ(factory.enabled.count(PKWMaterialPalette::kCmdForward), 1u);
  // Forward with two rows does nothing; with one it opens the row in the tree.
  select({0, 1});
  palette->ExecuteCommand(PKWMaterialPalette::kCmdForward);
  // Still the root view, since two selected rows give no single folder to open.
  EXPECT_EQ(palette->GetCurrentViewIndex(), PKWMaterialPalette::kRootView);
  select({1});
  palette->ExecuteCommand(PKWMaterialPalette::kCmdForward);
  EXPECT_EQ(palette->GetCurrentViewIndex(), PKWMaterialPalette::kFolderView);
  EXPECT_EQ(S(palette->GetShownFolder()), Dir("user"));
  // Back to the group; the added folder taken off the palette stays on disk.
  palette->ExecuteCommand(PKWMaterialPalette::kCmdBack);
  // The same list object returns as the view; it is reused and filled again, which is why the
  // pointer taken at the start stays valid.
  ASSERT_EQ(palette->GetCurrentView(), list);
  EXPECT_EQ(rows().size(), 3u) << "the group was not listed anew";
  // A mixed selection: row 0 is the factory folder and row 2 the added one. One removable row is
  // enough to enable the command, and the command then takes off that row alone.
  select({0, 2});
  RecordingCmdUI added;
  palette->UpdateCommandUI(&added, PKMaterialPalette::kCommandGroup);
  EXPECT_EQ(added.enabled.count(PKWMTRootListView::kCmdRemoveFolder), 1u);
  palette->ExecuteCommand(PKWMTRootListView::kCmdRemoveFolder);
  EXPECT_TRUE(palette->GetFolders().empty());
  EXPECT_EQ(rows(), (std::vector<std::string>{"默认", "用户"}));
  EXPECT_EQ(Children(palette->GetTree(), palette->GetTree().GetRootItem()), (std::vector<std::string>{"默认", "用户"}));
  // Taking a folder off the palette changes the list and the tree only.
  EXPECT_TRUE(std::filesystem::is_directory(Dir("elsewhere/added")));
}

}  // namespace
