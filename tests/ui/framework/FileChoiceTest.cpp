// The framework's file dialog, folder chooser and folder tree, over the
// platform's common dialogs and tree view, driven headless.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "KxWExplorerTreeView.h"
#include "KxWFileDialogImpl.h"
#include "KxWWindowProcThunk.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "kxwBrowseForFolder.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/shlobj.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }
// Creates a single level, so parents have to be made before their sub-folders.
void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0755); }

// Recognises the file dialog by its name box and its file list, and is false for a null handle, so
// driver steps can test whatever window they are given.
bool IsFileDialog(HWND h) { return h && GetDlgItem(h, edt1) && GetDlgItem(h, lst1); }

std::string NameBox(HWND dlg) {
  char buf[600] = "";
  GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
  return buf;
}

// Compares the shown text exactly and case-sensitively, in list order; gives -1 when no row
// matches.
int IndexOf(HWND dlg, const std::string& shown) {
  HWND list = GetDlgItem(dlg, lst1);
  int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[300] = "";
    LVITEMA it{};
    it.pszText = text;
    it.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&it);
    if (shown == text) return i;
  }
  return -1;
}

// The name must be in the list at that moment: IndexOf() would otherwise pass -1, which
// LVM_SETITEMSTATE takes as every item. In a list that allows it, repeated calls add to the
// selection.
void Select(HWND dlg, const std::string& name) {
  LVITEMA it{};
  it.stateMask = it.state = LVIS_SELECTED;
  SendDlgItemMessageA(dlg, lst1, LVM_SETITEMSTATE, (WPARAM)IndexOf(dlg, name), (LPARAM)&it);
}

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
// sent by hand. The index counts from 0, while chosenFilterIndex counts from 1.
void ChooseType(HWND dlg, int index) {
  HWND types = GetDlgItem(dlg, cmb1);
  SendMessageA(types, CB_SETCURSEL, (WPARAM)index, 0);
  SendMessageA(dlg, WM_COMMAND, MAKELONG(cmb1, CBN_SELCHANGE), (LPARAM)types);
}

class FileChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    for (const char* f : {"one.qpg", "two.qpg", "three.qpg", "note.txt"}) Touch(dir.File(f));
  }
  pktest::ScratchFolder dir{"filechoice"};
};

TEST_F(FileChoiceTest, SecondTypeChosenGivesFilterIndexTwo) {
  KxWFileDialog d(1, "Pages(*.qpg)|*.qpg|Texts(*.txt)|*.txt|", OFN_HIDEREADONLY, dir.Path().c_str(), 1, nullptr);
  int modalLevel = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        modalLevel = kxwIsModalDlgVisible();
        // The type goes first: of the files, the list shows only *.qpg until then, and note.txt
        // could not be selected.
        ChooseType(a, 1);
        Select(a, "note.txt");
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(d.DoModal(), 1);
  EXPECT_EQ(d.chosenFilterIndex, 2);
  EXPECT_EQ(modalLevel, 1);
  EXPECT_EQ(kxwIsModalDlgVisible(), 0);
  KxFilePath chosen, folder;
  d.GetPathAt(chosen, 5);  // the index counts only with multiple selection
  EXPECT_STREQ(chosen, dir.File("note.txt").c_str());
  d.GetFolderPath(folder);
  EXPECT_STREQ(folder, dir.Path().c_str());
}

// The save dialog keeps the typed name's extension in step with the type:
// the first OK with another extension is refused and shows the corrected name.
TEST_F(FileChoiceTest, SaveCorrectsTheExtensionAndRefusesTheFirstOk) {
  // The first argument 0 makes a save dialog. Its initial name has .txt while the first type asks
  // for .qpg, which is the mismatch the first OK runs into.
  KxWFileDialog d(0, "Page file(*.qpg)|*.qpg|Text(*.txt;*.text)|*.txt;*.text|", OFN_HIDEREADONLY,
                  dir.File("draft.txt").c_str(), 1, nullptr);
  std::string startName, afterFirstOk, afterTypeChange;
  bool stillOpen = false;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        startName = NameBox(a);
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) {
        stillOpen = IsFileDialog(a);
        afterFirstOk = NameBox(a);
        // The second type lists two patterns and the name takes the first, .txt. Going back to the
        // first type restores .qpg, so the second OK finds nothing to correct and closes the
        // dialog.
        ChooseType(a, 1);
        afterTypeChange = NameBox(a);
        ChooseType(a, 0);
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(d.DoModal(), 1);
  EXPECT_EQ(startName, "draft.txt");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(afterFirstOk, "draft.qpg");
  EXPECT_EQ(afterTypeChange, "draft.txt");
  EXPECT_STREQ(d.file, dir.File("draft.qpg").c_str());
  EXPECT_EQ(d.chosenFilterIndex, 1);
}

TEST_F(FileChoiceTest, MultipleSelectionGivesFullPathsInOrder) {
  // The platform returns one selected file as a plain full path, but several as a folder followed
  // by bare names, so both forms need a run.
  for (int count : {3, 1}) {
    SCOPED_TRACE(count);
    KxWFileDialog d(1, "Pages(*.qpg)|*.qpg|", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, dir.Path().c_str(), 1,
                    nullptr);
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsFileDialog(a)) return false;
          const char* names[] = {"one.qpg", "three.qpg", "two.qpg"};
          for (int i = 0; i < count; ++i) Select(a, names[i]);
          return true;
        })
        .Press(IDOK);
    ASSERT_EQ(d.DoModal(), 1);
    ASSERT_EQ(d.GetPathCount(), count);
    KxFilePath p;
    d.GetPathAt(p, 0);
    EXPECT_STREQ(p, dir.File("one.qpg").c_str());
    if (count == 3) {
      d.GetPathAt(p, 2);
      EXPECT_STREQ(p, dir.File("two.qpg").c_str());
    }
    // One past the last index must empty p, which still holds a path from the calls above.
    d.GetPathAt(p, count);
    EXPECT_TRUE(p.IsEmpty());
  }
}

TEST_F(FileChoiceTest, CancelAndAMissingTemplateGiveTwoAndNoPaths) {
  KxWFileDialog d(1, "Pages(*.qpg)|*.qpg|", OFN_ALLOWMULTISELECT, dir.Path().c_str(), 1, nullptr);
  std::string name;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        name = NameBox(a);
        return true;
      })
      .Press(IDCANCEL);
  // 2 is the value of IDCANCEL, as 1 is that of IDOK.
  EXPECT_EQ(d.DoModal(), 2);
  EXPECT_EQ(name, "");  // a folder as the initial path gives an empty name
  EXPECT_EQ(d.GetPathCount(), 0);
  KxWFileDialogImpl impl(1, 0, 0, dir.Path().c_str(), 1, nullptr);
  // No dialog template with this number can be found, so DoModal() fails before a window opens and
  // needs no driver; the failure is reported like a cancel.
  impl.SetTemplate(31999);
  EXPECT_EQ(impl.DoModal(), 2);
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_FINDRESFAILURE);
}

// A derived dialog hears the notifications through its handlers, its window
// part is the hook window, and a refusal of its own keeps the dialog open.
class RecordingDialog : public KxWFileDialogImpl {
 public:
  using KxWFileDialogImpl::KxWFileDialogImpl;
  void OnInitDone() override {
    events.push_back("init");
    // m_hWnd is the hook window, a child of the real dialog, so the dialog's controls are reached
    // through GetParent().
    boundToHook = m_hWnd && GetParent(m_hWnd) && IsFileDialog(GetParent(m_hWnd));
  }
  void OnSelChange() override { events.push_back("sel"); }
  void OnFolderChange() override { events.push_back("folder"); }
  void OnTypeChange() override { events.push_back("type"); }
  // A non-zero answer refuses the OK and keeps the dialog open. With refuse at 1 the first call
  // returns 1; the second finds 0, returns 0 and lets the dialog close.
  int OnFileOK() override {
    char path[MAX_PATH] = "";
    SendMessageA(GetParent(m_hWnd), CDM_GETFILEPATH, sizeof path, (LPARAM)path);
    events.push_back(std::string("ok:") + (std::strstr(path, ".qpg") ? "qpg" : "other"));
    return refuse-- > 0;
  }
  int ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT* result, DWORD) override {
    if (message != WM_USER + 7) return 0;
    *result = 42;
    return 1;
  }
  std::vector<std::string> events;
  bool boundToHook = false;
  int refuse = 1;
};

TEST_F(FileChoiceTest, DerivedDialogHearsItsNotificationsAndAnswersThroughItsMap) {
  RecordingDialog d;
  d.Setup(1, "Pages(*.qpg)|*.qpg|Texts(*.txt)|*.txt|", OFN_HIDEREADONLY, dir.Path().c_str(), 1, nullptr);
  LRESULT mapAnswer = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        mapAnswer = SendMessageA(d.GetHandle(), WM_USER + 7, 0, 0);
        Select(a, "two.qpg");
        ChooseType(a, 1);
        ChooseType(a, 0);
        // The name is typed anew after the type changes, so that both OKs see a .qpg path whatever
        // the changes left in the box.
        SetDlgItemTextA(a, edt1, "two.qpg");
        return true;
      })
      .Press(IDOK)
      .Then([](HWND a) { return IsFileDialog(a); })
      .Press(IDOK);
  ASSERT_EQ(d.DoModal(), 1);
  EXPECT_TRUE(d.boundToHook);
  EXPECT_EQ(mapAnswer, 42);
  // The refused OK is why ok:qpg appears twice; typing the name into the box adds no event.
  EXPECT_EQ(d.events,
            (std::vector<std::string>{"init", "folder", "sel", "type", "type", "ok:qpg", "ok:qpg"}));
  EXPECT_EQ(d.GetHandle(), nullptr);  // unbound when the dialog went
}

// ---- Folder chooser ---------------------------------------------------------------------------

TEST_F(FileChoiceTest, ExtensionListDecidesWhetherAFolderMayBeChosen) {
  MakeFolder(dir.File("texts"));
  Touch(dir.File("texts/a.txt"));
  MakeFolder(dir.File("photos"));
  Touch(dir.File("photos/p.jpg"));
  MakeFolder(dir.File("named"));
  MakeFolder(dir.File("named/x.bmp"));  // a folder named like a picture is not a picture
  const struct {
    std::string folder;
    int expected;
  } cases[] = {
      {dir.File("texts"), 0},
      {dir.File("photos"), 1},
      {dir.File("photos") + "/", 1},  // no second separator before the pattern
      {dir.File("named"), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kxwFolderHoldsExtension(c.folder.c_str(), "bmp;jpg"), c.expected) << c.folder;
}

TEST_F(FileChoiceTest, FolderChooserGreysOkForFoldersWithoutTheExtensionsAndKeepsThePathOnCancel) {
  MakeFolder(dir.File("texts"));
  Touch(dir.File("texts/a.txt"));
  MakeFolder(dir.File("photos"));
  Touch(dir.File("photos/p.jpg"));
  char path[260];
  // The buffer is both input and output: it names the folder to start from and receives the
  // choice, except on cancel.
  std::snprintf(path, sizeof path, "%s", dir.File("texts").c_str());
  // Starts as the opposite of what the first run expects, so the check passes only if the step
  // really read the button; the second run starts from the false left by the first.
  bool okEnabled = true;
  std::string status;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!a || !GetDlgItem(a, PK_BFF_TREE)) return false;
        okEnabled = IsWindowEnabled(GetDlgItem(a, IDOK));
        char buf[300] = "";
        GetDlgItemTextA(a, PK_BFF_STATUS, buf, sizeof buf);
        status = buf;
        return true;
      })
      .Press(IDCANCEL);
  EXPECT_EQ(kxwBrowseForFolder(nullptr, path, CSIDL_DESKTOP, "Pick", 1, "bmp;jpg"), 2);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(status, dir.File("texts"));
  EXPECT_STREQ(path, dir.File("texts").c_str());

  std::snprintf(path, sizeof path, "%s", dir.File("photos").c_str());
  PkModalDriver second;
  second
      .Then([&](HWND a) {
        if (!a || !GetDlgItem(a, PK_BFF_TREE)) return false;
        okEnabled = IsWindowEnabled(GetDlgItem(a, IDOK));
        return true;
      })
      .Press(IDOK);
  EXPECT_EQ(kxwBrowseForFolder(nullptr, path, CSIDL_DESKTOP, "Pick", 0, "bmp;jpg"), 1);
  EXPECT_TRUE(okEnabled);
  EXPECT_STREQ(path, dir.File("photos").c_str());
}

// ---- Folder tree -------------------------------------------------------------------------------

// A parent that sends its children's notifications back to them.
LRESULT CALLBACK ReflectingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  // A tree view reports expansion to its parent, not to itself, so without this the subclassed
  // tree would not hear when to read sub-folders. The child's own result is returned; what it
  // leaves unhandled gets the default.
  if (m == WM_NOTIFY && ReflectToChildControl(h, nullptr, m, w, l, &r)) return r;
  return DefWindowProcA(h, m, w, l);
}

class ExplorerTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registering the same class name a second time fails, so the static keeps the first result
    // for later tests of this fixture.
    static bool registered = [] {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = ReflectingProc;
      wc.lpszClassName = "PkReflectingHost";
      return RegisterClassExA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    ASSERT_FALSE(dir.Path().empty());
    // Each parent comes before its sub-folders. Names starting with a dot count as hidden.
    for (const char* f : {"b", "a", "a/inner", "onlyhidden", "onlyhidden/.secret", ".hidden"})
      MakeFolder(dir.File(f));
    host = CreateWindowExA(0, "PkReflectingHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                           nullptr, nullptr);
    HWND h = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 0, 0, 300, 300, host,
                             (HMENU)1, nullptr, nullptr);
    // Binds the C++ object to the existing control, so it must follow the creation and precede the
    // first AddRoot().
    tree.SubclassWindow(h);
  }
  // Takes the child tree view with it while the tree object still exists.
  void TearDown() override { DestroyWindow(host); }

  // Names come from the path object stored as item data, not from the label, so a root's custom
  // title would not show up here.
  std::vector<std::string> ChildNames(HTREEITEM item) {
    std::vector<std::string> out;
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) {
      KxString name;
      ((KxFilePath*)tree.GetItemData(c))->GetFileName(name);
      out.push_back(name.GetStr());
    }
    return out;
  }
  // Reads the flag that draws the expand button rather than counting items, so it can be 1 while
  // GetChildItem() finds nothing.
  int ChildCount(HTREEITEM item) {
    TVITEMA it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = item;
    tree.GetItem(&it);
    return it.cChildren;
  }

  pktest::ScratchFolder dir{"explorer"};
  HWND host = nullptr;
  KxWExplorerTreeView tree;
};

TEST_F(ExplorerTreeTest, RootsReadTheirVisibleSubFoldersOnFirstExpansion) {
  EXPECT_EQ(tree.AddRoot(KxFilePath(dir.File("missing").c_str()), nullptr), 0);
  EXPECT_EQ(tree.GetCount(), 0);
  ASSERT_EQ(tree.AddRoot(KxFilePath(dir.Path().c_str()), "Scratch"), 1);
  EXPECT_EQ(tree.roots.GetCount(), 1);
  HTREEITEM root = tree.GetRootItem();
  EXPECT_EQ(ChildCount(root), 1);
  EXPECT_TRUE(tree.GetChildItem(root) == nullptr);  // nothing read before expansion
  tree.Expand(root, TVE_EXPAND);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "b", "onlyhidden"}));
  HTREEITEM hiddenOnly = tree.FindItemByPath(KxFilePath(dir.File("onlyhidden").c_str()), TVI_ROOT, 1);
  ASSERT_NE(hiddenOnly, nullptr);
  EXPECT_EQ(ChildCount(hiddenOnly), 0);  // only hidden sub-folders: no expand button
  // A second expansion does not read the disk again.
  MakeFolder(dir.File("c"));
  tree.Expand(root, TVE_COLLAPSE);
  tree.Expand(root, TVE_EXPAND);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "b", "onlyhidden"}));
  // Items carry the shell's folder icons.
  TVITEMA it{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  it.hItem = hiddenOnly;
  tree.GetItem(&it);
  EXPECT_EQ(it.iImage, 1);
  EXPECT_EQ(it.iSelectedImage, 2);
}

TEST_F(ExplorerTreeTest, RefreshFollowsTheDiskAndExpandPathOpensAFolder) {
  ASSERT_EQ(tree.AddRoot(KxFilePath(dir.Path().c_str()), nullptr), 1);
  HTREEITEM root = tree.GetRootItem();
  tree.Expand(root, TVE_EXPAND);
  // Opening this folder now matters for later: Refresh() is expected to update the sub-folders of
  // an item already read, not just those of the root.
  ASSERT_EQ(tree.ExpandPath(KxFilePath(dir.File("a").c_str())), 1);
  HTREEITEM a = tree.FindItemByPath(KxFilePath(dir.File("a").c_str()), TVI_ROOT, 1);
  EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"inner"}));
  EXPECT_EQ(tree.ExpandPath(KxFilePath(dir.File("nowhere").c_str())), 0);

  rmdir(dir.File("b").c_str());
  MakeFolder(dir.File("aa"));
  MakeFolder(dir.File("a/second"));
  tree.Refresh(root);
  // b is gone and aa is inserted in name order. The handle a is used again afterwards, so
  // Refresh() must keep the items of folders that still exist.
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "aa", "onlyhidden"}));
  EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"inner", "second"}));

  tree.SelectItem(a);
  KxFilePath selected;
  ASSERT_EQ(tree.GetSelectedPath(selected), 1);
  EXPECT_STREQ(selected, dir.File("a").c_str());
  // The same pointer as the item data: the tree hands out its own path object, while
  // GetSelectedPath() fills the caller's.
  EXPECT_EQ(tree.GetSelectedItemPath(), (KxFilePath*)tree.GetItemData(a));
  tree.SelectItem(nullptr);
  EXPECT_EQ(tree.GetSelectedPath(selected), 0);
}

}  // namespace
