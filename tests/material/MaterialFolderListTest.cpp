// The material palette's folder list: what it lists and in which order, names
// edited in place, cut, copy and paste, the exchange boxes, the command
// states of the read-only folders, and rows dragged onto the tree and the
// list or files dropped from the shell.
#include <cstring>
#include <functional>

#include "MaterialPaletteFixture.h"
#include "MaterialTestSupport.h"
#include "win32/commdlg.h"
#include "PKWMTFolderListView.h"
#include "PkTurnedCube.h"

namespace {

using namespace PKTOOL;
using namespace pktest::palette;

// The tests lay out materials and folders on disk, call Show to get a palette with the list of one
// tree node, then run commands and check rows, alerts and disk. What is put on disk after Show
// needs a palette Refresh to appear, as the "gamma" material does.
class FolderListTest : public MaterialPaletteTest {
protected:
  // A material of a plain file in folder, with its name and description.
  std::string Material(const std::string& folder, const char* name, const char* description = "") {
    std::filesystem::create_directories(folder);
    Write(Dir("source.dat"));
    PKMaterial m;
    EXPECT_EQ(m.CreateFromFile(P(folder), P(Dir("source.dat")), nullptr), 0);
    // The material first exists under the values CreateFromFile gave it; SaveInfo comes after both
    // setters so that the name and description are stored before the object goes out of scope.
    m.SetName(KxString(name));
    m.SetDescription(KxString(description));
    m.SaveInfo();
    KxFilePath made;
    m.GetFolderPath(made);
    return S(made);
  }
  // The palette shown with the user folder's node (or another local node) selected.
  PKWMTFolderListView* Show(const char* node = "用户") {
    // Not a first start (that makes a folder of its own in the user folder).
    palette = PaletteWithFolders({});
    // The assignment before this destroys the palette of an earlier Show, so list and tree
    // pointers taken from that one must not be used any more.
    palette->Show(1, 1);
    // Tall enough for every node of the tree.
    SetWindowPos(palette->GetHandle(), nullptr, 0, 0, 640, 600, SWP_NOMOVE | SWP_NOZORDER);
    PKWMaterialTreeView& tree = palette->GetTree();
    // The node may hang below the first top-level node or below the next one: 默认 is found under
    // the first, 送信准备箱 under the second.
    HTREEITEM found = Child(tree, tree.GetRootItem(), node);
    if (!found) found = Child(tree, tree.GetNextSiblingItem(tree.GetRootItem()), node);
    EXPECT_NE(found, nullptr) << node;
    tree.SelectItem(found);
    // Null when the node's view is of another type, which is why the tests assert the result
    // before using it.
    return dynamic_cast<PKWMTFolderListView*>(palette->GetCurrentView());
  }
  // Gives the material another kind (the kind follows the info file's length word).
  static void SetKind(const std::string& material, uint16_t kind) {
    // The kind is stored low byte first in bytes 4 and 5, so the file must be long enough to hold
    // them. Call it before Show, so that the list reads the changed file.
    std::vector<uint8_t> info = pktest::ReadBytes(material + "/info.mfd");
    ASSERT_GT(info.size(), 6u);
    info[4] = static_cast<uint8_t>(kind);
    info[5] = static_cast<uint8_t>(kind >> 8);
    pktest::WriteBytes(material + "/info.mfd", info);
  }
  static std::string Cell(PKWMTFolderListView* list, int row, int column) {
    char text[260] = "";
    list->ListViewGetItemText(row, column, text, sizeof text);
    return pkAnsiToUtf8(text);
  }
  // Names come in display order, so one comparison checks both which rows are listed and how they
  // are sorted.
  static std::vector<std::string> Names(PKWMTFolderListView* list) {
    std::vector<std::string> names;
    for (int row = 0; row < list->GetItemCount(); ++row) names.push_back(Cell(list, row, 0));
    return names;
  }
  // With equal names the first row is found. The answer -1 serves the tests as proof that a row is
  // gone.
  static int RowOf(PKWMTFolderListView* list, const std::string& name) {
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (Cell(list, row, 0) == name) return row;
    return -1;
  }
  // The old selection is dropped first, so exactly the named rows end up selected. Each name must
  // be listed: RowOf would give -1, which a Win32 list view takes as every item.
  static void Select(PKWMTFolderListView* list, std::initializer_list<const char*> names) {
    list->ClearSelection();
    for (const char* name : names) list->SetItemState(RowOf(list, name), LVIS_SELECTED, LVIS_SELECTED);
  }
  std::unique_ptr<PKWMaterialPalette> palette;
};

TEST_F(FolderListTest, MaterialsAndSubFoldersAreListedOnceAndSortedByTheChosenKey) {
  Material(Dir("user"), "beta", "a");
  Material(Dir("user"), "Alpha", "z");
  std::filesystem::create_directories(Dir("user/zeta"));
  std::filesystem::create_directories(Dir("user/.hidden"));
  Write(Dir("user/loose.txt"));
  // A damaged material is left out.
  Write(Dir("user/broken/info.mfd"), "xx");
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr) << "a folder node shows no folder list";
  ASSERT_EQ(S(list->GetFolderPath()), Dir("user"));
  // Six entries were put into the user folder and three are listed: the hidden folder, the loose
  // file and the damaged material are left out. "Alpha" before "beta" alone would not prove that
  // case is ignored, as capitals come first in byte order too.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"zeta", "Alpha", "beta"})) << "sub-folders first, any case";
  EXPECT_EQ(Cell(list, 0, 1), "文件夹");
  EXPECT_EQ(list->IsFolderRow(0), 1);
  EXPECT_EQ(list->IsMaterialRow(1), 1);
  struct Step {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> order;
  } steps[] = {
      {"descending", [&] { palette->ExecuteCommand(44053); }, {"beta", "Alpha", "zeta"}},
      {"name column again: ascending", [&] { list->OnColumnClick(0); }, {"zeta", "Alpha", "beta"}},
      {"by description, keeping ascending", [&] { palette->ExecuteCommand(44052); }, {"zeta", "beta", "Alpha"}},
      {"details view", [&] { palette->ExecuteCommand(44102); }, {"zeta", "beta", "Alpha"}},
      {"description column: descending", [&] { list->OnColumnClick(2); }, {"Alpha", "beta", "zeta"}},
  };
  // The steps build on each other, so their order matters. Descending also puts the sub-folder
  // last; a click on the column already sorted by flips the direction, while choosing another key
  // keeps it. By description "a" comes before "z", so beta precedes Alpha until the last click
  // turns the order round.
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(Names(list), step.order) << step.what;
  }
  EXPECT_EQ(list->IsIconMode(), 0);
  RecordingCmdUI checks;
  palette->UpdateCommandUI(&checks, PKMaterialPalette::kCommandGroup);
  // 44053 is checked because of the last column click: the first step had set descending, but the
  // second step undid it.
  for (int id : {44052, 44053, 44102}) EXPECT_EQ(checks.checked.count(id), 1u) << id;
  for (int id : {44050, 44051, 44101}) EXPECT_EQ(checks.checked.count(id), 0u) << id;
  // A refresh adds the new material only.
  Material(Dir("user"), "gamma");
  palette->Refresh();
  // Three rows plus "gamma": a refresh that listed the old rows again would give seven.
  EXPECT_EQ(list->GetItemCount(), 4);
}

TEST_F(FolderListTest, ANameEditedInPlaceRenamesTheFolderOrOnlyTheMaterialsName) {
  const std::string material = Material(Dir("user"), "Alpha");
  std::filesystem::create_directories(Dir("user/zeta"));
  std::filesystem::create_directories(Dir("user/other"));
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr);
  // Through the rename command and the control's own edit box.
  Select(list, {"zeta"});
  palette->ExecuteCommand(PKWMTFolderListView::kCmdRename);
  // A list view has an edit control just while a label is being edited, so a non-null handle shows
  // that the rename command started the edit.
  HWND edit = reinterpret_cast<HWND>(SendMessageA(list->GetHandle(), LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr) << "no edit box";
  // A folder's name takes no character a file name refuses.
  SetWindowTextA(edit, "");
  // The characters are sent one by one as typing, so that each passes the edit box's own filter,
  // which setting the whole text would not exercise. "om/e:g*a" loses the slash, the colon and the
  // star and leaves "omega".
  for (char typed : std::string("om/e:g*a")) SendMessageA(edit, WM_CHAR, typed, 1 << 16);
  char shown[64] = "";
  GetWindowTextA(edit, shown, sizeof shown);
  EXPECT_STREQ(shown, "omega");
  // Return commits the edit, and SendMessage comes back after it is handled, so the disk can be
  // checked at once.
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(std::filesystem::is_directory(Dir("user/omega")));
  EXPECT_FALSE(std::filesystem::exists(Dir("user/zeta")));
  EXPECT_GE(RowOf(list, "omega"), 0);

  struct Case {
    const char* row;
    const char* typed;
    std::string alert;
    std::string present, absent;
  } cases[] = {
      {"omega", "other", "文件夹「other」已经存在！", Dir("user/omega"), ""},
      {"omega", nullptr, "", Dir("user/omega"), ""},  // cancelled
      {"Alpha", "Gamma", "", material, ""},           // the material's folder stays
  };
  for (const Case& c : cases) {
    Alerts().clear();
    // The handler is called directly with the final text; null is what a list view reports for a
    // cancelled edit. The cases share one folder: "omega" must survive the clash with "other" for
    // the second case to find its row.
    list->OnEndLabelEdit(RowOf(list, c.row), c.typed);
    EXPECT_EQ(Alerts().empty() ? "" : Alerts()[0], c.alert) << c.row;
    EXPECT_TRUE(std::filesystem::exists(c.present)) << c.row;
  }
  EXPECT_GE(RowOf(list, "Gamma"), 0);
  PKMaterial stored;
  // Opened under the old path: the new name went into the material's stored data while its folder
  // kept its name.
  ASSERT_TRUE(stored.Open(P(material)));
  EXPECT_STREQ(stored.GetName().GetStr(), "Gamma");
  // The factory folder refuses editing.
  Material(Dir("factory"), "fixed");
  PKWMTFolderListView* factory = Show("默认");
  ASSERT_NE(factory, nullptr);
  // Answering 1 to the begin-edit notification keeps a list view from opening its edit box.
  EXPECT_EQ(factory->OnBeginLabelEdit(0), 1);
}

TEST_F(FolderListTest, CutPastedIntoItsOwnFolderChangesNothingAndCopyPastedMakesACopy) {
  const std::string material = Material(Dir("user"), "Alpha");
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr);
  Select(list, {"Alpha"});
  palette->ExecuteCommand(PKWMTFolderListView::kCmdCut);
  // Cutting just marks the row; the material is touched when it is pasted. Pasting into the same
  // folder therefore has nothing to move, but must still clear the mark and the buffer.
  EXPECT_TRUE(list->IsCutRow(RowOf(list, "Alpha")));
  palette->ExecuteCommand(PKWMTFolderListView::kCmdPaste);
  EXPECT_FALSE(list->IsCutRow(RowOf(list, "Alpha"))) << "the cut did not end";
  EXPECT_FALSE(list->HasCopyBuffer());
  EXPECT_EQ(list->GetItemCount(), 1);
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(material)));

  palette->ExecuteCommand(PKWMTFolderListView::kCmdCopy);
  palette->ExecuteCommand(PKWMTFolderListView::kCmdPaste);
  // Both rows carry the same name, so the count and the selection are checked here and RowOf,
  // which finds the first one, is not used.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "Alpha"}));
  EXPECT_EQ(list->CountSelected(), 2) << "the copy is not selected beside the original";
  EXPECT_TRUE(list->HasCopyBuffer()) << "a copy stays for the next paste";

  // A folder never goes into itself: pasted below itself it is left out.
  std::filesystem::create_directories(Dir("user/sub/deeper"));
  palette->Refresh();
  Select(list, {"sub"});
  palette->ExecuteCommand(PKWMTFolderListView::kCmdCopy);
  Select(list, {"sub"});
  // Forward opens the selected folder row, so sub and then deeper are entered one at a time. The
  // copied sub stays in the buffer meanwhile, and the paste then aims at a folder inside its own
  // source, where a copy would become part of what is being copied.
  palette->ExecuteCommand(PKWMaterialPalette::kCmdForward);
  Select(list, {"deeper"});
  palette->ExecuteCommand(PKWMaterialPalette::kCmdForward);
  ASSERT_EQ(S(list->GetFolderPath()), Dir("user/sub/deeper"));
  palette->ExecuteCommand(PKWMTFolderListView::kCmdPaste);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(Dir("user/sub/deeper/sub")));
}

TEST_F(FolderListTest, ForwardOpensASubFolderAndDeleteRemovesTheChosenRowsFromDisk) {
  Material(Dir("user/sub"), "inner");
  const std::string a = Material(Dir("user"), "a");
  const std::string b = Material(Dir("user"), "b");
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr);
  Select(list, {"sub"});
  ASSERT_EQ(palette->ExecuteCommand(PKWMaterialPalette::kCmdForward), 1);
  EXPECT_EQ(S(list->GetFolderPath()), Dir("user/sub"));
  EXPECT_EQ(Names(list), std::vector<std::string>{"inner"});
  palette->ExecuteCommand(PKWMaterialPalette::kCmdBack);
  ASSERT_EQ(S(list->GetFolderPath()), Dir("user"));

  // The question answered No keeps everything; Yes deletes the chosen rows.
  static int answer;
  answer = IDNO;
  // The sink takes a plain function pointer, so the lambda can capture nothing and reads its
  // answer from a static. It replaces the fixture's recorder, which is put back after the second
  // delete.
  const KxAlertSink recording = KxAlert::SetAlertSink([](HWND, LPCSTR, LPCSTR, UINT) { return answer; });
  Select(list, {"a", "sub"});
  palette->ExecuteCommand(PKWMTFolderListView::kCmdDelete);
  EXPECT_EQ(list->GetItemCount(), 3);
  answer = IDYES;
  // Runs on the selection made before the first delete, so answering No must also have left the
  // rows selected.
  palette->ExecuteCommand(PKWMTFolderListView::kCmdDelete);
  KxAlert::SetAlertSink(recording);
  EXPECT_EQ(Names(list), std::vector<std::string>{"b"});
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_FALSE(std::filesystem::exists(Dir("user/sub")));
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(b)));
  EXPECT_EQ(Child(palette->GetTree(), palette->GetTree().GetSelectedItem(), "sub"), nullptr)
      << "the deleted folder stays in the tree";
}

TEST_F(FolderListTest, TheSendQueueTakesEachFolderOnceAndTheUploadBoxHoldsOneMaterial) {
  const std::string a = Material(Dir("user"), "a");
  const std::string b = Material(Dir("user"), "b");
  // Layer materials go to the upload box; other files do not.
  SetKind(a, kMaterialLayer);
  SetKind(b, kMaterialLayer);
  std::filesystem::create_directories(Dir("user/sub"));
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr);
  Select(list, {"a", "sub"});
  palette->ExecuteCommand(PKWMTFolderListView::kCmdAddToSendQueue);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], "2 个的项目追加到送信准备箱。");
  // "a" is queued already, so just "b" is added: the alert says 1, and the queue holds a, sub and
  // b, three in all.
  Select(list, {"a", "b"});
  palette->ExecuteCommand(PKWMTFolderListView::kCmdAddToSendQueue);
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(Alerts()[1], "1 个的项目追加到送信准备箱。");
  EXPECT_EQ(palette->GetSendQueue().size(), 3u);

  for (const char* name : {"a", "b"}) {
    Select(list, {name});
    palette->ExecuteCommand(PKWMTFolderListView::kCmdUploadBox);
    EXPECT_EQ(Alerts().back(), "追加项目到上传箱了。");
  }
  ASSERT_EQ(palette->GetUploadQueue().size(), 1u);
  EXPECT_EQ(S(palette->GetUploadQueue()[0]), b) << "the second material did not replace the first";
  // Files of other kinds are refused.
  list->RegisterDroppedFiles({P(Dir("source.dat"))});
  // The dropped file is expected in the last row; the check of its kind makes sure that the plain
  // file is tested and not one of the layer materials.
  const int other = list->GetItemCount() - 1;
  ASSERT_EQ(list->GetItemData(other)->material->GetKind(), kMaterialFile);
  Alerts().clear();
  list->ClearSelection();
  list->SetItemState(other, LVIS_SELECTED, LVIS_SELECTED);
  palette->ExecuteCommand(PKWMTFolderListView::kCmdUploadBox);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], "这个素材不能向上传箱追加！");
  // The refused file must not push out "b", which was in the box before.
  EXPECT_EQ(S(palette->GetUploadQueue()[0]), b);
}

TEST_F(FolderListTest, TheRegisterDialogStartsOnAllFilesAndTheChosenFileBecomesASelectedRow) {
  Material(Dir("user"), "old");
  Write(Dir("notes.dat"));
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr);
  int types = 0, chosenType = -1;
  PkModalDriver driver;
  driver
      .Then([&](HWND dialog) {
        // edt1 and cmb1 are the Win32 common file dialog's ids for the file name box and the type
        // list; finding edt1 shows that the dialog is up.
        if (!dialog || !GetDlgItem(dialog, edt1)) return false;
        HWND combo = GetDlgItem(dialog, cmb1);
        types = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        chosenType = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        SetDlgItemTextA(dialog, edt1, Dir("notes.dat").c_str());
        return true;
      })
      .Press(IDOK);
  // The command runs the dialog modally, so the driver fills in the name and presses OK before
  // this call returns.
  palette->ExecuteCommand(PKWMTFolderListView::kCmdRegister);
  EXPECT_GE(types, 3);
  EXPECT_EQ(chosenType, types - 1) << "the dialog does not start on all files";
  ASSERT_EQ(list->GetItemCount(), 2);
  // By name "notes.dat" would sort before "old", yet it is expected in row 1: the new row goes
  // behind those already listed.
  EXPECT_EQ(Cell(list, 1, 0), "notes.dat");
  EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{1});
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(FolderListTest, TheReadOnlyFoldersGreyWhatWouldChangeThem) {
  Material(Dir("factory"), "f");
  Material(Dir("received"), "r");
  Material(Dir("user"), "u");
  struct Case {
    const char* node;
    std::set<int> enabled, greyed;
  } cases[] = {
      {"默认", {44010, 44014, 44050, 44101}, {44000, 44001, 44002, 44003, 44009, 44013, 44017, 44018, 44019, 44153}},
      {"收信完成箱", {44000, 44001, 44017, 44018, 44019}, {44002, 44003, 44009, 44013, 44153}},
      {"用户", {44000, 44001, 44003, 44009, 44013, 44017, 44018, 44019, 44153}, {44002, 44005, 44012, 44150, 44500}},
  };
  // A new palette is shown for each node, so no state carries over. Command 44000, for example, is
  // greyed in the factory folder but enabled in the other two, while 44003 is enabled in the user
  // folder alone.
  for (const Case& c : cases) {
    PKWMTFolderListView* list = Show(c.node);
    ASSERT_NE(list, nullptr) << c.node;
    // Each folder holds one material, so row 0 exists. With it selected, a greyed command is not
    // greyed merely for want of a selection.
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    RecordingCmdUI ui;
    palette->UpdateCommandUI(&ui, PKMaterialPalette::kCommandGroup);
    for (int id : c.enabled) EXPECT_EQ(ui.enabled.count(id), 1u) << c.node << " " << id;
    for (int id : c.greyed) EXPECT_EQ(ui.greyed.count(id), 1u) << c.node << " " << id;
  }
}

TEST_F(FolderListTest, RowsDraggedOntoATreeFolderMoveThereAndDroppedFilesAreRegistered) {
  const std::string a = Material(Dir("user"), "a");
  std::filesystem::create_directories(Dir("user/sub"));
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr);
  PKWMaterialTreeView& tree = palette->GetTree();
  HTREEITEM user = tree.GetSelectedItem();
  HTREEITEM sub = Child(tree, user, "sub");
  HTREEITEM factory = Child(tree, tree.GetRootItem(), "默认");
  ASSERT_TRUE(sub && factory);
  // Drags "a" to the screen point and drops it there; the target it found.
  const auto dragAt = [&](POINT at, HTREEITEM* node) {
    Select(list, {"a"});
    list->OnBeginDrag(RowOf(list, "a"), POINT{5, 5});
    EXPECT_TRUE(list->IsDragging());
    // The move message carries no position, so the drag has to read the cursor, which must be
    // placed first.
    SetCursorPos(at.x, at.y);
    SendMessageA(list->GetHandle(), WM_MOUSEMOVE, 0, 0);
    // Asked before the button goes up, since that ends the drag. The kind is 1 over a tree node
    // and 2 over the list itself.
    const int kind = list->GetDropTarget(nullptr, node);
    // The button message goes to the list, which gets the mouse during the drag, so the point is
    // given relative to the list even when it lies over the tree.
    ScreenToClient(list->GetHandle(), &at);
    SendMessageA(list->GetHandle(), WM_LBUTTONUP, 0, MAKELONG(at.x, at.y));
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    return kind;
  };
  const auto dragTo = [&](HTREEITEM node) {
    RECT r{};
    std::memcpy(&r, &node, sizeof node);  // the item goes in the rectangle
    // TVM_GETITEMRECT reads the item from the start of the rectangle and then overwrites it with
    // the result. TRUE asks for the rectangle of the text alone, so its centre lies on the node's
    // label and not on blank space beside it.
    SendMessageA(tree.GetHandle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree.GetHandle(), &at);
    HTREEITEM target = nullptr;
    EXPECT_EQ(dragAt(at, &target), 1);
    EXPECT_EQ(target, node);
  };
  // Moved onto the list's own empty area: it lies there already.
  RECT client{};
  GetClientRect(list->GetHandle(), &client);
  // Ten pixels in from the lower right corner, clear of the two rows at the top of the list.
  POINT empty{client.right - 10, client.bottom - 10};
  ClientToScreen(list->GetHandle(), &empty);
  EXPECT_EQ(dragAt(empty, nullptr), 2);
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(a)));
  EXPECT_GE(RowOf(list, "a"), 0);
  // Into the factory folder: refused with its alert, nothing moves.
  dragTo(factory);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], "这个文件夹内不能追加素材！");
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(a)));
  // Onto the send queue: the material's folder is queued, nothing moves.
  HTREEITEM sendQueue = Child(tree, tree.GetNextSiblingItem(tree.GetRootItem()), "送信准备箱");
  ASSERT_NE(sendQueue, nullptr);
  // The refusal's alert is dropped, so that the next comparison sees just the message of the
  // queue.
  Alerts().clear();
  dragTo(sendQueue);
  ASSERT_EQ(palette->GetSendQueue().size(), 1u);
  EXPECT_EQ(S(palette->GetSendQueue()[0]), a);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"1 个的项目追加到送信准备箱。"});
  // Into the sub-folder: moved, its row gone.
  dragTo(sub);
  EXPECT_FALSE(std::filesystem::exists(a));
  std::vector<PKMaterial*> moved;
  EXPECT_EQ(CollectMaterials(moved, P(Dir("user/sub")), 0, 0), 1);
  // CollectMaterials hands out objects that the caller has to delete.
  for (PKMaterial* m : moved) delete m;
  EXPECT_EQ(RowOf(list, "a"), -1);

  // Files from the shell: a folder is skipped; nothing goes into the received folder.
  Write(Dir("dropped.dat"));
  list->RegisterDroppedFiles({P(Dir("dropped.dat")), P(Dir("elsewhere"))});
  EXPECT_EQ(list->GetItemCount(), 2) << "sub and the dropped file";
  PKWMTFolderListView* received = Show("收信完成箱");
  ASSERT_NE(received, nullptr);
  received->RegisterDroppedFiles({P(Dir("dropped.dat"))});
  EXPECT_EQ(received->GetItemCount(), 0);
}

// A 3D model dropped on the list becomes a material whose icon is the model
// drawn small: grey shades on white, not the blank square nor the file's own
// icon, which a model the preview cannot read shows instead.
TEST_F(FolderListTest, AModelMaterialShowsItsModelDrawnAsItsIcon) {
  std::filesystem::create_directories(Dir("models"));
  std::ofstream(Dir("models/cube.obj")) << pktest::kTurnedCubeObj;
  Write(Dir("models/broken.obj"), "not a model");
  PKWMTFolderListView* list = Show();
  ASSERT_NE(list, nullptr);
  // The test draws from the large image list, which is the one the icon view shows.
  ASSERT_EQ(list->IsIconMode(), 1);
  list->RegisterDroppedFiles({P(Dir("models/cube.obj")), P(Dir("models/broken.obj"))});
  // cube.obj was dropped first but is expected second, so the rows are looked up by name below.
  ASSERT_EQ(Names(list), (std::vector<std::string>{"broken.obj", "cube.obj"}));
  EXPECT_TRUE(Alerts().empty());

  // Each row's large image drawn into a white 58 x 58 picture.
  HIMAGELIST large = reinterpret_cast<HIMAGELIST>(SendMessageA(list->GetHandle(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
  ASSERT_NE(large, nullptr);
  struct Picture {
    std::vector<COLORREF> pixels;
    int inked = 0, grey = 0;
  };
  const auto draw = [&](int row) {
    // The image the list answers for the row when it paints it.
    const PKWMaterialListRow* record = list->GetItemData(row);
    EXPECT_NE(record, nullptr);
    const int image = record ? record->image : -1;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kMaterialIconEdge, kMaterialIconEdge, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kMaterialIconEdge, kMaterialIconEdge};
    // White underneath makes the transparent parts of an icon count as blank.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(ImageList_Draw(large, image, dc, 0, 0, ILD_NORMAL)) << row;
    std::filesystem::create_directories(std::string(PK_BINARY_DIR) + "/material-icons");
    pkSaveDCPng(dc, (std::string(PK_BINARY_DIR) + "/material-icons/row-" + std::to_string(row) + ".png").c_str());
    Picture picture;
    // Inside the raised edge.
    for (int y = 3; y < kMaterialIconEdge - 3; ++y)
      for (int x = 3; x < kMaterialIconEdge - 3; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        picture.pixels.push_back(c);
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        // A pixel is inked when its darkest channel is below 230, and grey when its channels
        // differ by less than 16: (200, 205, 210) is both, (200, 100, 100) is inked but not grey.
        // With an edge of 58 and a border of 3, 52 x 52 = 2704 pixels are looked at.
        if (std::min({r, g, b}) < 230) {
          ++picture.inked;
          if (std::max({r, g, b}) - std::min({r, g, b}) < 16) ++picture.grey;
        }
      }
    // The bitmap has to be out of the device context before it is deleted, as GDI does not delete
    // one that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
  };
  const Picture model = draw(RowOf(list, "cube.obj"));
  const Picture generic = draw(RowOf(list, "broken.obj"));
  const int area = static_cast<int>(model.pixels.size());
  EXPECT_GT(model.inked, area / 10) << "the model's icon is (nearly) blank";
  EXPECT_GT(model.grey, model.inked * 9 / 10) << "the model is drawn in grey";
  // Shades are grouped in bands of 16, so small differences do not count: 200 and 205 both fall in
  // band 12, while 180 falls in band 11. Faces lit differently should fill at least two bands.
  std::set<int> shades;
  for (COLORREF c : model.pixels)
    if (GetRValue(c) < 230) shades.insert(GetRValue(c) / 16);
  EXPECT_GE(shades.size(), 2u) << "the cube's faces are not lit differently";
  int differing = 0;
  for (int i = 0; i < area; ++i) differing += model.pixels[i] != generic.pixels[i];
  // An unreadable model gets the general file icon, so a drawing that failed without notice would
  // match it nearly everywhere; more than a tenth of the pixels must differ.
  EXPECT_GT(differing, area / 10) << "the model shows the same icon as a file the preview cannot read";
  // The drawing is kept as the material's icon file; the unreadable model has none.
  std::vector<PKMaterial*> made;
  ASSERT_EQ(CollectMaterials(made, P(Dir("user")), 0, 0), 2);
  for (PKMaterial* m : made) {
    EXPECT_EQ(m->GetKind(), kMaterial3D);
    // Both files count as 3D materials, even the one whose content is no model; the icon file must
    // exist for cube.obj and be absent for broken.obj.
    EXPECT_EQ(m->GetIconPath().IsExistence(), std::string(m->GetName().GetStr()) == "cube.obj") << m->GetName().GetStr();
    delete m;
  }
}

}  // namespace
