// The open and save dialogs driven from inside their modal loops: the hook's
// notifications in order, the CDM_ answers, typed and selected names, the
// keyboard, file names outside the code page and the failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"
#include "win32/resources.h"
#include "win32/shell.h"

namespace {

// What the hook saw, in order, and what it asked of the dialog.
struct HookLog {
  std::vector<UINT> codes;  // WM_INITDIALOG, then the CDN_ codes
  // The child window the dialog creates for the hook, taken from WM_INITDIALOG. It stays null when
  // a dialog runs without OFN_ENABLEHOOK, and tests use that to tell whether there is a child to
  // measure.
  HWND hook = nullptr;
  std::string folderAtInit, pathAtSelChange, specAtFileOk;
  int refuseFileOk = 0;  // how many CDN_FILEOK to refuse
  bool disableOk = false;  // the OK button disabled at CDN_INITDONE
  // The lParam of WM_INITDIALOG, expected to be the address of the caller's own OPENFILENAMEA.
  LPARAM initParam = 0;
};
// A hook is a plain callback with no context argument of its own, so it reaches the running test's
// log through this pointer. The fixture sets it in SetUp and clears it in TearDown; while it is
// null the hook does nothing.
HookLog* g_log = nullptr;

// Records what arrives and asks the dialog questions at the moment the notification is being
// handled, since some answers hold only then. It returns nonzero for WM_INITDIALOG and for a
// refused CDN_FILEOK; otherwise 0 leaves the default handling in place.
UINT_PTR CALLBACK Hook(HWND hook, UINT m, WPARAM, LPARAM l) {
  if (!g_log) return 0;
  if (m == WM_INITDIALOG) {
    g_log->hook = hook;
    g_log->initParam = l;
    g_log->codes.push_back(WM_INITDIALOG);
    return TRUE;
  }
  if (m != WM_NOTIFY) return 0;
  auto* n = (OFNOTIFYA*)l;
  // An Explorer-style hook gets a child of the file dialog, not the dialog itself. The CDM_
  // messages and the standard controls such as IDOK belong to the parent.
  HWND dlg = GetParent(hook);
  EXPECT_EQ(n->hdr.hwndFrom, dlg);
  g_log->codes.push_back(n->hdr.code);
  char buf[600] = "";
  switch (n->hdr.code) {
    case CDN_INITDONE:
      // CDM_ queries take the buffer size in wParam and the buffer in lParam.
      SendMessageA(dlg, CDM_GETFOLDERPATH, sizeof buf, (LPARAM)buf);
      g_log->folderAtInit = buf;
      if (g_log->disableOk) EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
      break;
    case CDN_SELCHANGE:
      SendMessageA(dlg, CDM_GETFILEPATH, sizeof buf, (LPARAM)buf);
      g_log->pathAtSelChange = buf;
      break;
    case CDN_FILEOK:
      SendMessageA(dlg, CDM_GETSPEC, sizeof buf, (LPARAM)buf);
      g_log->specAtFileOk = buf;
      // The refusal counts down. With refuseFileOk at 1 the first OK is refused and the second
      // goes through, and both leave a CDN_FILEOK in codes because the code is logged before this
      // switch.
      if (g_log->refuseFileOk > 0) {
        --g_log->refuseFileOk;
        // The return value of a dialog procedure only says that the message was handled. The
        // answer itself travels in DWLP_MSGRESULT, so both this nonzero value and the TRUE below
        // are needed to keep the dialog open.
        SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
        return TRUE;
      }
      break;
  }
  return 0;
}

// Bundles the record with the buffers it points into. ofn holds addresses of this object's own
// members, so a copy would still point at the original; keep one object in place until the dialog
// call has returned and the results are read.
struct Dialog {
  OPENFILENAMEA ofn{};
  char file[1024] = "";
  char title[256] = "";
  // Owns the text behind lpstrInitialDir, so a caller may pass a temporary string as the folder.
  std::string initialDir;
  explicit Dialog(const std::string& folder, DWORD flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY) {
    initialDir = folder;
    ofn.lStructSize = sizeof ofn;
    // Pairs of label and pattern, each ended by a null. The literal's own terminator follows the
    // last written one and gives the double null that closes the list.
    ofn.lpstrFilter = "Text (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    // Counts from 1, so this starts on the text filter.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = initialDir.c_str();
    ofn.Flags = flags;
    // Set whatever the flags say; OFN_ENABLEHOOK decides whether it is used. Tests that pass flags
    // without it run with no hook.
    ofn.lpfnHook = Hook;
  }
};

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// the caller goes on. An existing file is cut down to the single byte.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Reads the first column row by row, so the result has the order on screen and its indexes are the
// list view's item indexes. Folders appear with a trailing slash, such as "sub/".
std::vector<std::string> ListedNames(HWND dlg) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(dlg, lst1);
  int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[300] = "";
    LVITEMA it{};
    it.iSubItem = 0;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&it);
    out.push_back(text);
  }
  return out;
}

// Looks for the text exactly as shown, so a folder needs its slash. It gives -1 for a name that is
// not listed; list view messages may read -1 as every item, so pass Select only an index that was
// found.
int IndexOf(HWND dlg, const std::string& shown) {
  std::vector<std::string> names = ListedNames(dlg);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == shown) return (int)i;
  return -1;
}

// Sets the selected and focused bits of one item and clears nothing on the others itself. Calling
// it several times on a multiple-selection list therefore builds up a selection.
void Select(HWND dlg, int index) {
  LVITEMA it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageA(dlg, lst1, LVM_SETITEMSTATE, (WPARAM)index, (LPARAM)&it);
}

// Recognises the dialog by its name box and file list rather than by its title. Driver steps
// return false while the active window is not yet the one they need.
bool IsFileDialog(HWND h) { return h && GetDlgItem(h, edt1) && GetDlgItem(h, lst1); }
// 0xFFFF is the id of the control that holds a message box's text. File dialogs are ruled out
// first so that the two tests can't both hold for one window.
bool IsMessageBox(HWND h) { return h && !IsFileDialog(h) && GetDlgItem(h, 0xFFFF) != nullptr; }

std::string NameBox(HWND dlg) {
  char buf[600] = "";
  GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
  return buf;
}

std::string BoxText(HWND box) {
  char buf[600] = "";
  GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
  return buf;
}

// Gives each test a fresh folder holding two text files, one picture, one dot file and an empty
// subfolder. The listings expected below depend on exactly these entries, so an extra file here
// changes several tests.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a folder the paths below would point elsewhere, so the set-up stops before it
    // creates anything.
    ASSERT_FALSE(dir.Path().empty());
    Touch(dir.File("a.txt"));
    Touch(dir.File("b.txt"));
    Touch(dir.File("c.png"));
    Touch(dir.File(".hidden.txt"));
    mkdir(dir.File("sub").c_str(), 0755);
    // Points at the member itself, so a test may assign a new HookLog to log between dialogs and
    // the hook still writes to the right place.
    g_log = &log;
  }
  // log dies with the fixture, so the pointer must not outlive the test.
  void TearDown() override { g_log = nullptr; }
  pktest::ScratchFolder dir{"comdlg"};
  HookLog log;
};

// One selection, one change of type and OK, checked from three sides: the hook's log, the listings
// and the fields written back to the record. The driver is loaded before the call because
// GetOpenFileNameA does not return until the dialog closes.
TEST_F(FileDialogTest, HookHearsEachStepInOrderAndTheChosenFileComesBack) {
  Dialog d(dir.Path());
  std::vector<std::string> shownFirst, shownAll;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        shownFirst = ListedNames(a);
        Select(a, IndexOf(a, "a.txt"));
        return true;
      })
      .Then([&](HWND a) {
        HWND types = GetDlgItem(a, cmb1);
        // CB_SETCURSEL changes the selection without notifying the parent. The CBN_SELCHANGE that
        // a user's choice would cause has to be sent by hand, or the list would keep the old
        // filter.
        SendMessageA(types, CB_SETCURSEL, 1, 0);
        SendMessageA(a, WM_COMMAND, MAKELONG(cmb1, CBN_SELCHANGE), (LPARAM)types);
        shownAll = ListedNames(a);
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The order matters as well as the contents: the opening folder is reported after CDN_INITDONE,
  // and relisting for the new type brings neither a second CDN_FOLDERCHANGE nor a second
  // CDN_SELCHANGE.
  std::vector<UINT> expected{WM_INITDIALOG, CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_TYPECHANGE, CDN_FILEOK};
  EXPECT_EQ(log.codes, expected);
  EXPECT_EQ(log.initParam, (LPARAM)&d.ofn);
  EXPECT_EQ(log.folderAtInit, dir.Path());
  EXPECT_EQ(log.pathAtSelChange, dir.File("a.txt"));
  EXPECT_EQ(log.specAtFileOk, "a.txt");
  // Folders first, hidden entries and other types left out.
  EXPECT_EQ(shownFirst, (std::vector<std::string>{"sub/", "a.txt", "b.txt"}));
  EXPECT_EQ(shownAll, (std::vector<std::string>{"sub/", "a.txt", "b.txt", "c.png"}));
  EXPECT_EQ(std::string(d.file), dir.File("a.txt"));
  EXPECT_EQ(std::string(d.title), "a.txt");
  // The combo box counts from 0 and nFilterIndex from 1, so the entry chosen as 1 comes back as 2.
  EXPECT_EQ(d.ofn.nFilterIndex, 2u);
  // The offsets are indexes into the full path in lpstrFile. For a name like "a.txt" the extension
  // offset lies two characters after the file offset, just past the dot.
  EXPECT_EQ(std::string(d.file + d.ofn.nFileOffset), "a.txt");
  EXPECT_EQ(std::string(d.file + d.ofn.nFileExtension), "txt");
}

// Enlarges the dialog by 100 by 80 pixels from inside its loop and compares positions before and
// after: the list takes up the extra space, OK moves with the corner, the label stc4 keeps its
// height and the hook's child moves down.
TEST_F(FileDialogTest, SizableDialogGrowsItsListAndKeepsItsOpeningSizeAsTheLeast) {
  // Screen coordinates are mapped to the dialog's client area, the RECT passing as two points. The
  // results then depend on the layout only, not on where the dialog stands.
  auto rectIn = [](HWND dlg, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    MapWindowPoints(nullptr, dlg, (POINT*)&r, 2);
    return r;
  };
  struct Case {
    DWORD flags;
    bool sizable;
  } cases[] = {
      {OFN_EXPLORER | OFN_HIDEREADONLY, true},                                 // no hook: sizable by default
      {OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY, false},               // a hook that may not follow
      {OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY, true},  // unless it says so
  };
  for (const Case& c : cases) {
    // Drops the codes and the window handle of the previous case, so that log.hook can only name a
    // child of the dialog now open.
    log = HookLog{};
    Dialog d(dir.Path(), c.flags);
    bool sizable = false;
    RECT list0{}, list1{}, ok0{}, ok1{}, look0{}, look1{}, hook0{}, hook1{};
    MINMAXINFO mmi{};
    SIZE opened{};
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsFileDialog(a)) return false;
          sizable = (GetWindowLongA(a, GWL_STYLE) & WS_THICKFRAME) != 0;
          list0 = rectIn(a, lst1), ok0 = rectIn(a, IDOK), look0 = rectIn(a, stc4);
          // Only the cases with a hook have this child.
          if (log.hook) {
            GetWindowRect(log.hook, &hook0);
            MapWindowPoints(nullptr, a, (POINT*)&hook0, 2);
          }
          RECT w;
          GetWindowRect(a, &w);
          opened = {w.right - w.left, w.bottom - w.top};
          SetWindowPos(a, nullptr, 0, 0, opened.cx + 100, opened.cy + 80, SWP_NOMOVE | SWP_NOZORDER);
          list1 = rectIn(a, lst1), ok1 = rectIn(a, IDOK), look1 = rectIn(a, stc4);
          if (log.hook) {
            GetWindowRect(log.hook, &hook1);
            MapWindowPoints(nullptr, a, (POINT*)&hook1, 2);
          }
          // Asked after the enlargement, so an answer based on the current size instead of the
          // opening size would show up in the comparison.
          SendMessageA(a, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
          return true;
        })
        .Press(IDCANCEL);
    EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
    EXPECT_EQ(sizable, c.sizable) << c.flags;
    // A fixed dialog is checked for its missing sizing border only; where its controls went after
    // SetWindowPos is not compared.
    if (!c.sizable) continue;
    EXPECT_EQ(list1.right - list1.left, list0.right - list0.left + 100) << c.flags;
    EXPECT_EQ(list1.bottom - list1.top, list0.bottom - list0.top + 80) << c.flags;
    EXPECT_EQ(ok1.left, ok0.left + 100) << c.flags;
    EXPECT_EQ(ok1.top, ok0.top + 80) << c.flags;
    EXPECT_EQ(look1.top, look0.top) << c.flags;
    if (c.flags & OFN_ENABLEHOOK) {
      EXPECT_EQ(hook1.top, hook0.top + 80) << c.flags;
    }
    EXPECT_EQ(mmi.ptMinTrackSize.x, opened.cx) << c.flags;
    EXPECT_EQ(mmi.ptMinTrackSize.y, opened.cy) << c.flags;
  }
}

// A child template with a stc32 placeholder: the standard controls move to the
// placeholder's place, the template's controls right of it and below it move
// past the standard area, and the child lies behind the standard controls.
TEST_F(FileDialogTest, ChildTemplatePlacesTheStandardControlsAtItsPlaceholder) {
  auto rectIn = [](HWND dlg, HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, dlg, (POINT*)&r, 2);
    return r;
  };
  RECT plainList{}, plainOk{}, plainClient{};
  {
    Dialog d(dir.Path(), OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY);
    PkModalDriver driver;
    driver.Then([&](HWND a) {
      if (!IsFileDialog(a)) return false;
      plainList = rectIn(a, GetDlgItem(a, lst1));
      plainOk = rectIn(a, GetDlgItem(a, IDOK));
      GetClientRect(a, &plainClient);
      // Posted, not sent, so the command is handled by the modal loop after this step has returned
      // instead of closing the dialog in the middle of it.
      PostMessageA(a, WM_COMMAND, IDCANCEL, 0);
      return true;
    });
    EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
  }
  Dialog d(dir.Path(), OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY);
  d.ofn.hInstance = GetModuleHandleA(nullptr);
  d.ofn.lpTemplateName = MAKEINTRESOURCEA(103);
  // The dialog is cancelled either way, so a FALSE result alone doesn't prove that the
  // measurements were made. This flag does.
  bool checked = false;
  PkModalDriver driver;
  driver.Then([&](HWND a) {
    if (!IsFileDialog(a)) return false;
    HWND child = log.hook;
    EXPECT_TRUE(child != nullptr);
    if (!child) return true;
    // The placeholder's place in the template, in dialog units. Its left and top must agree with
    // the stc32 entry of template 103; the other two values are not used below.
    RECT holderDu{10, 8, 110, 28};
    // Dialog units depend on the font, so the conversion is made with the child dialog that owns
    // the template.
    MapDialogRect(child, &holderDu);
    const RECT list = rectIn(a, GetDlgItem(a, lst1)), ok = rectIn(a, GetDlgItem(a, IDOK));
    // Comparing shifts rather than positions keeps the check free of the standard layout's own
    // margins: each standard control should have moved by the placeholder's corner.
    EXPECT_EQ(list.left - plainList.left, holderDu.left);
    EXPECT_EQ(list.top - plainList.top, holderDu.top);
    EXPECT_EQ(ok.left - plainOk.left, holderDu.left);
    const RECT holder = rectIn(a, GetDlgItem(child, stc32));
    // The placeholder is stretched to the whole client area of the plain dialog, which is why the
    // template's other controls have to make way.
    EXPECT_EQ(holder.right - holder.left, plainClient.right);
    EXPECT_EQ(holder.bottom - holder.top, plainClient.bottom);
    const RECT preview = rectIn(a, GetDlgItem(child, 1200)), below = rectIn(a, GetDlgItem(child, 1201));
    EXPECT_GE(preview.left, holder.right);
    EXPECT_GE(below.top, holder.bottom);
    EXPECT_LT(below.left, holder.right);  // only moved down
    RECT client;
    GetClientRect(a, &client);
    EXPECT_GE(client.right, preview.right);
    EXPECT_GE(client.bottom, below.bottom);
    // The list, not the child dialog behind it, takes a click on it.
    POINT centre{(list.left + list.right) / 2, (list.top + list.bottom) / 2};
    // ChildWindowFromPoint returns the topmost child at the point, in the dialog's client
    // coordinates, so it reveals the stacking order of list and child dialog.
    EXPECT_EQ(ChildWindowFromPoint(a, centre), GetDlgItem(a, lst1));
    checked = true;
    PostMessageA(a, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(checked);
}

// Covers the size query, a buffer that is too small, an unknown control id and a default extension
// set while the dialog is open.
TEST_F(FileDialogTest, CdmMessagesAnswerSizesAndRefuseUnknownControls) {
  Dialog d(dir.Path());
  // setUnknown and hideType start at the opposite of the expected answers, so a step that never
  // ran can't pass for a right answer.
  LRESULT need = 0, small = 0, setUnknown = 1, hideType = 0;
  std::string untouched, defaulted;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        SendMessageA(a, CDM_SETCONTROLTEXT, edt1, (LPARAM) "longer-name.txt");
        // Four bytes are too few for the name set above. The known contents show whether anything
        // was written.
        char buf[4] = "abc";
        need = SendMessageA(a, CDM_GETSPEC, 0, 0);
        small = SendMessageA(a, CDM_GETSPEC, sizeof buf, (LPARAM)buf);
        untouched = buf;
        setUnknown = SendMessageA(a, CDM_SETCONTROLTEXT, 4242, (LPARAM) "x");
        hideType = SendMessageA(a, CDM_HIDECONTROL, cmb1, 0);
        SendMessageA(a, CDM_SETDEFEXT, 0, (LPARAM) "txt");
        SendMessageA(a, CDM_SETCONTROLTEXT, edt1, (LPARAM) "noext");
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(GetSaveFileNameA(&d.ofn));
  // A query with no buffer gives the size including the terminator: 15 characters and the null
  // make 16. The short buffer gets the same 16 back and stays "abc".
  EXPECT_EQ(need, (LRESULT)strlen("longer-name.txt") + 1);
  EXPECT_EQ(small, need);
  EXPECT_EQ(untouched, "abc");
  EXPECT_EQ(setUnknown, FALSE);
  EXPECT_EQ(hideType, TRUE);
  // The default extension set by the hook is appended to a name without one.
  EXPECT_EQ(std::string(d.file), dir.File("noext.txt"));
}

// The hook refuses the first OK, the driver then finds the dialog still visible, and the second OK
// succeeds with the same typed name.
TEST_F(FileDialogTest, RefusedOkKeepsTheDialogOpenUntilAccepted) {
  Dialog d(dir.Path());
  log.refuseFileOk = 1;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        SetDlgItemTextA(a, edt1, "b.txt");
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) { return IsFileDialog(a) && IsWindowVisible(a); })
      .Press(IDOK);
  ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), CDN_FILEOK), 2);
  EXPECT_EQ(std::string(d.file), dir.File("b.txt"));
}

// A typed name is taken from the shown folder, or as it stands when absolute;
// a typed folder opens it and the dialog stays.
TEST_F(FileDialogTest, TypedNamesResolveAsTyped) {
  pktest::ScratchFolder other{"comdlgother"};
  const struct {
    std::string typed, expected;
  } cases[] = {
      {"new.txt", dir.File("new.txt")},
      {"sub/inner.txt", dir.File("sub/inner.txt")},
      {"./sub/../x.txt", dir.File("x.txt")},
      {other.File("abs.txt"), other.File("abs.txt")},
      {"  spaced.txt  ", dir.File("spaced.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Dialog d(dir.Path());
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsFileDialog(a)) return false;
          SetDlgItemTextA(a, edt1, c.typed.c_str());
          return true;
        })
        .Press(IDOK);
    ASSERT_TRUE(GetSaveFileNameA(&d.ofn));
    EXPECT_EQ(std::string(d.file), c.expected);
  }
  // A typed folder is opened; the name typed next is taken from there.
  log.codes.clear();
  Dialog d(dir.Path());
  std::string folderAfter;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        SetDlgItemTextA(a, edt1, "sub");
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) {
        char buf[600] = "";
        SendMessageA(a, CDM_GETFOLDERPATH, sizeof buf, (LPARAM)buf);
        folderAfter = buf;
        SetDlgItemTextA(a, edt1, "there.txt");
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(GetSaveFileNameA(&d.ofn));
  EXPECT_EQ(folderAfter, dir.File("sub"));
  EXPECT_EQ(std::string(d.file), dir.File("sub/there.txt"));
  // One for the folder shown at the start and one for entering "sub".
  EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), CDN_FOLDERCHANGE), 2);
}

// Tries both ways in which a caller can name a start folder: lpstrInitialDir, and the path part of
// the name in lpstrFile. HOME points at "sub" so that the fallback can be told from the scratch
// folder itself.
TEST_F(FileDialogTest, MissingStartFolderOpensTheHomeFolder) {
  const char* old = std::getenv("HOME");
  // Copied at once, because a later setenv may invalidate the pointer getenv gave.
  std::string saved = old ? old : "";
  setenv("HOME", dir.File("sub").c_str(), 1);
  for (bool viaName : {false, true}) {
    SCOPED_TRACE(viaName);
    // Cleared so that the second pass can't succeed on the folder left by the first.
    log.folderAtInit.clear();
    Dialog d(dir.File("gone/deeper"));
    if (viaName) {
      d.initialDir.clear();
      // With no initial folder given, the path in d.file is the only hint about where to start.
      d.ofn.lpstrInitialDir = nullptr;
      std::snprintf(d.file, sizeof d.file, "%s", dir.File("gone/name.txt").c_str());
    }
    std::string typed;
    PkModalDriver driver;
    driver.Then([&](HWND a) {
      if (!IsFileDialog(a)) return false;
      typed = NameBox(a);
      return true;
    });
    driver.Press(IDCANCEL);
    EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(log.folderAtInit, dir.File("sub"));
    // Losing the folder doesn't lose the name: "gone/name.txt" opens the home folder with
    // "name.txt" in the box. The first pass named no file, so its box is empty.
    EXPECT_EQ(typed, viaName ? "name.txt" : "");
  }
  // Unset and empty are different states of HOME, so a variable that was missing is removed again
  // rather than set to "".
  if (old) setenv("HOME", saved.c_str(), 1);
  else unsetenv("HOME");
}

// Names are UTF-8 on disk and ANSI in the program; a name without an ANSI
// form is not offered, since the program could not open it by that name.
TEST_F(FileDialogTest, Utf8NamesRoundTripThroughTheCodePage) {
  const std::string utf8 = "\xE9\xA1\xB5\xE9\x9D\xA2.txt";  // "页面.txt"
  Touch(dir.File(utf8));
  Touch(dir.File("smile \xF0\x9F\x98\x80.txt"));  // no form in the code page
  const std::string ansi = pkUtf8ToAnsi(utf8);
  // If the two forms were equal, the conversion would do nothing and the rest of the test would
  // prove nothing.
  ASSERT_NE(ansi, utf8);
  // The folder is handed over in the ANSI form, as a program calling the A function would do.
  Dialog d(pkUtf8ToAnsi(dir.Path()));
  std::vector<std::string> shown;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        shown = ListedNames(a);
        Select(a, IndexOf(a, ansi));
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
  // The file with the emoji is absent, although its name matches the filter.
  EXPECT_EQ(shown, (std::vector<std::string>{"sub/", "a.txt", "b.txt", ansi}));
  EXPECT_EQ(std::string(d.title), ansi);
  struct stat st;
  // Converts the returned path back to the form on disk and asks the system for it, which closes
  // the circle from disk to dialog to program and back.
  EXPECT_EQ(stat(pkPathToKernel(d.file).c_str(), &st), 0) << "the ANSI path names the UTF-8 file";
}

// Shows the failure contract of a short buffer: the call returns FALSE and the first two bytes of
// lpstrFile carry the size needed, while nothing past nMaxFile is touched.
TEST_F(FileDialogTest, ResultThatDoesNotFitFailsWithTheSizeNeeded) {
  Dialog d(dir.Path());
  char buffer[40];
  std::memset(buffer, '#', sizeof buffer);
  d.ofn.lpstrFile = buffer;
  d.ofn.nMaxFile = 8;  // the rest of the buffer must stay as it was
  // The buffer is read as the initial name, so it must start out as an empty string and not as a
  // run of '#'.
  buffer[0] = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        SetDlgItemTextA(a, edt1, "a.txt");
        return true;
      })
      .Press(IDOK);
  EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  size_t need = dir.File("a.txt").size() + 1;
  // The size is stored low byte first. A need of 300 would be 44 and 1, since 44 + 1 * 256 = 300.
  // The casts to unsigned char keep bytes above 127 from turning negative.
  EXPECT_EQ((size_t)(unsigned char)buffer[0] | ((size_t)(unsigned char)buffer[1] << 8), need);
  for (size_t i = 8; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << i;
}

// The calls that must fail have no driver loaded, so they have to return before a modal loop
// starts; a dialog that did open would have nobody to close it.
TEST_F(FileDialogTest, BadRecordsFailWithTheirCodes) {
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_INITIALIZATION);
  Dialog d(dir.Path());
  d.ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
  for (DWORD size : {76u, 88u}) {  // the sizes the program's records carry
    Dialog sized(dir.Path());
    sized.ofn.lStructSize = size;
    PkModalDriver driver;
    // These sizes are accepted, so a dialog does open and has to be cancelled. A cancel leaves the
    // extended error at 0, which tells it from a failure.
    driver.Then([](HWND a) { return IsFileDialog(a); }).Press(IDCANCEL);
    EXPECT_FALSE(GetOpenFileNameA(&sized.ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << size;
  }
  Dialog noHook(dir.Path());
  // The default flags still ask for a hook, and that contradiction is the error being tested.
  noHook.ofn.lpfnHook = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&noHook.ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_NOHOOK);
  Dialog noTemplate(dir.Path(), OFN_EXPLORER | OFN_ENABLETEMPLATE);
  noTemplate.ofn.lpTemplateName = MAKEINTRESOURCEA(31999);
  EXPECT_FALSE(GetOpenFileNameA(&noTemplate.ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_FINDRESFAILURE);
}

// A missing file that must exist and a folder that does not exist are
// refused with a message; the dialog stays open.
TEST_F(FileDialogTest, RefusedNamesShowAMessageAndKeepTheDialog) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {{"missing.txt", "File not found"}, {"nofolder/x.txt", "folder does not exist"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Dialog d(dir.Path(), OFN_EXPLORER | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST);
    std::string message;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsFileDialog(a)) return false;
          SetDlgItemTextA(a, edt1, c.typed);
          return true;
        })
        .Press(IDOK)
        .Then([&](HWND a) {
          if (!IsMessageBox(a)) return false;
          message = BoxText(a);
          return true;
        })
        .Press(IDOK)
        .Then([](HWND a) { return IsFileDialog(a); })
        .Press(IDCANCEL);
    EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // The names are refused before the hook is asked, so it hears no CDN_FILEOK in either case.
    // That also makes it unnecessary to clear the log between them.
    EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), CDN_FILEOK), 0);
  }
}

TEST_F(FileDialogTest, OverwriteQuestionAnsweredNoKeepsTheDialog) {
  Dialog d(dir.Path(), OFN_EXPLORER | OFN_ENABLEHOOK | OFN_OVERWRITEPROMPT);
  // Raised only behind a successful IsMessageBox test, so it counts the questions seen and not how
  // often a step was tried.
  int questions = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        SetDlgItemTextA(a, edt1, "a.txt");
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) { return IsMessageBox(a) && ++questions; })
      .Press(IDNO)
      .Then([](HWND a) { return IsFileDialog(a); })
      .Press(IDOK)
      .Then([&](HWND a) { return IsMessageBox(a) && ++questions; })
      .Press(IDYES);
  ASSERT_TRUE(GetSaveFileNameA(&d.ofn));
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(std::string(d.file), dir.File("a.txt"));
}

// The keyboard alone: the focus starts in the name box; arrows and Enter in
// the list open a folder, Backspace goes back up, typed text and Enter choose.
TEST_F(FileDialogTest, KeyboardChoosesAFile) {
  Touch(dir.File("sub/inner.txt"));
  Dialog d(dir.Path());
  bool focusInName = false;
  std::string folderInSub, folderBack;
  // Makes a driver step that presses one key. The inner lambda copies vk because it runs long
  // after this call has returned.
  auto key = [](UINT vk) {
    return [vk](HWND a) {
      // Posted to the focused window so that the key passes through the dialog's message loop,
      // where Enter, Escape and the like are interpreted. Sending it straight to the control would
      // skip that.
      PostMessageA(GetFocus(), WM_KEYDOWN, vk, 0);
      return a != nullptr;
    };
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        // Read before the focus is moved to the list on the next line.
        focusInName = GetFocus() == GetDlgItem(a, edt1);
        SetFocus(GetDlgItem(a, lst1));
        return true;
      })
      .Then(key(VK_DOWN))   // the first entry: the folder
      .Then(key(VK_RETURN))  // opens it
      .Then([&](HWND a) {
        char buf[600] = "";
        SendMessageA(a, CDM_GETFOLDERPATH, sizeof buf, (LPARAM)buf);
        folderInSub = buf;
        return true;
      })
      .Then(key(VK_BACK))
      .Then([&](HWND a) {
        char buf[600] = "";
        SendMessageA(a, CDM_GETFOLDERPATH, sizeof buf, (LPARAM)buf);
        folderBack = buf;
        SetFocus(GetDlgItem(a, edt1));
        // Posted characters are handled in the order they were queued, so the whole name is in the
        // box before the Enter posted by the following step.
        for (char ch : std::string("b.txt")) PostMessageA(GetDlgItem(a, edt1), WM_CHAR, (WPARAM)ch, 0);
        return true;
      })
      .Then(key(VK_RETURN));
  ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
  EXPECT_TRUE(focusInName);
  EXPECT_EQ(folderInSub, dir.File("sub"));
  EXPECT_EQ(folderBack, dir.Path());
  EXPECT_EQ(std::string(d.file), dir.File("b.txt"));
}

// A hook that keeps OK disabled until it accepts a selection: Enter in the
// list still opens a folder, but neither Enter nor a double click chooses a
// file until the hook enables OK again.
TEST_F(FileDialogTest, DisabledOkStillOpensFoldersButChoosesNoFile) {
  Touch(dir.File("sub/inner.txt"));
  Dialog d(dir.Path());
  // Must be set before the dialog opens, since the hook reads it at CDN_INITDONE.
  log.disableOk = true;
  std::string folderInSub;
  bool openAfterReturn = false, openAfterClick = false;
  auto key = [](UINT vk) {
    return [vk](HWND a) {
      PostMessageA(GetFocus(), WM_KEYDOWN, vk, 0);
      return a != nullptr;
    };
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        SetFocus(GetDlgItem(a, lst1));
        return true;
      })
      .Then(key(VK_DOWN))    // the folder
      .Then(key(VK_RETURN))  // opens it with OK disabled
      .Then([&](HWND a) {
        char buf[600] = "";
        SendMessageA(a, CDM_GETFOLDERPATH, sizeof buf, (LPARAM)buf);
        folderInSub = buf;
        return true;
      })
      .Then(key(VK_DOWN))    // inner.txt
      .Then(key(VK_RETURN))  // refused: OK is disabled
      .Then([&](HWND a) {
        openAfterReturn = IsFileDialog(a);
        // A double click made by hand, with the notification the list would send its parent. Item
        // 0 is inner.txt, the one entry of "sub".
        NMITEMACTIVATE n{};
        n.hdr = {GetDlgItem(a, lst1), (UINT_PTR)lst1, (UINT)NM_DBLCLK};
        n.iItem = 0;
        // Sent, not posted: n lives on this stack frame, and the next line needs the outcome at
        // once.
        SendMessageA(a, WM_NOTIFY, lst1, (LPARAM)&n);
        openAfterClick = IsFileDialog(GetActiveWindow());
        EnableWindow(GetDlgItem(a, IDOK), TRUE);  // the hook accepts the file
        SetFocus(GetDlgItem(a, lst1));
        return true;
      })
      .Then(key(VK_RETURN));
  ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(folderInSub, dir.File("sub"));
  EXPECT_TRUE(openAfterReturn);
  EXPECT_TRUE(openAfterClick);
  EXPECT_EQ(std::string(d.file), dir.File("sub/inner.txt"));
}

// Typing into the name box of an open dialog whose hook keeps OK disabled
// until it accepts a file (as a preview does): a full path of a file in
// another folder is heard of as a selection once it names the file, the hook
// enables OK and Enter chooses it; a typed folder opens on Enter although OK
// is disabled, and a name typed there is taken from it.
TEST_F(FileDialogTest, TypedPathsAreChosenAsPickedOnesWhileTheHookKeepsOkDisabled) {
  pktest::ScratchFolder other{"comdlgtyped"};
  Touch(other.File("model.txt"));
  Touch(dir.File("sub/inner.txt"));
  // Stands in for a caller with a preview. It first lets the shared hook log the message, then
  // enables OK only if the current path names a regular file, so a folder or a half-typed name
  // keeps OK disabled.
  struct Accepting {
    static UINT_PTR CALLBACK Hook(HWND hook, UINT m, WPARAM w, LPARAM l) {
      // The leading colons pick the shared hook outside this struct; without them the call would
      // be to itself.
      const UINT_PTR r = ::Hook(hook, m, w, l);
      if (m == WM_NOTIFY && ((OFNOTIFYA*)l)->hdr.code == CDN_SELCHANGE) {
        char path[600] = "";
        SendMessageA(GetParent(hook), CDM_GETFILEPATH, sizeof path, (LPARAM)path);
        struct stat st{};
        // st_mode is looked at only after stat has succeeded.
        EnableWindow(GetDlgItem(GetParent(hook), IDOK), stat(path, &st) == 0 && S_ISREG(st.st_mode));
      }
      return r;
    }
  };
  auto type = [](const std::string& text) {
    return [text](HWND a) {
      if (!IsFileDialog(a)) return false;
      HWND name = GetDlgItem(a, edt1);
      SetFocus(name);
      // Selects the old contents so that the first posted character replaces them. The message is
      // sent, so the selection is in place before the queued characters arrive.
      SendMessageA(name, EM_SETSEL, 0, -1);
      for (char ch : text) PostMessageA(name, WM_CHAR, (WPARAM)(unsigned char)ch, 0);
      return true;
    };
  };
  auto enter = [](HWND a) {
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    return a != nullptr;
  };
  // A dialog still open after the last Enter is cancelled (the test fails, not hangs).
  auto cancelLeftOpen = [](HWND a) {
    if (IsFileDialog(a)) PostMessageA(a, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(a, IDCANCEL));
    return true;
  };
  {
    Dialog d(dir.Path());
    d.ofn.lpfnHook = Accepting::Hook;
    log.disableOk = true;
    // Both start at the wrong answer, so the expectations below fail if the steps that read the
    // button didn't run.
    bool okBefore = true, okAfter = false;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!IsFileDialog(a)) return false;
          okBefore = IsWindowEnabled(GetDlgItem(a, IDOK)) != 0;
          return true;
        })
        .Then(type(other.File("model.txt")))
        .Then([&](HWND a) {
          okAfter = IsWindowEnabled(GetDlgItem(a, IDOK)) != 0;
          return true;
        })
        .Then(enter)
        .Then(cancelLeftOpen);
    ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter) << "the typed path was not heard of as a selection";
    EXPECT_EQ(log.pathAtSelChange, other.File("model.txt"));
    // Heard of once, when the path came to name the file, not at every key.
    EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), CDN_SELCHANGE), 1);
    EXPECT_EQ(std::string(d.file), other.File("model.txt"));
  }
  {
    // A new log also resets disableOk, so the flag has to be set again before the next dialog
    // opens.
    log = HookLog{};
    log.disableOk = true;
    Dialog d(dir.Path());
    d.ofn.lpfnHook = Accepting::Hook;
    std::string folderAfter;
    PkModalDriver driver;
    driver.Then(type(dir.File("sub")))
        .Then(enter)
        .Then([&](HWND a) {
          char buf[600] = "";
          SendMessageA(a, CDM_GETFOLDERPATH, sizeof buf, (LPARAM)buf);
          folderAfter = buf;
          return true;
        })
        .Then(type("inner.txt"))
        .Then(enter)
        .Then(cancelLeftOpen);
    ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
    EXPECT_EQ(folderAfter, dir.File("sub")) << "Enter on a typed folder did not open it while OK was disabled";
    // The name typed second is resolved against the folder opened by the first Enter, which gives
    // "sub/inner.txt".
    EXPECT_EQ(std::string(d.file), dir.File("sub/inner.txt"));
  }
}

// A save dialog by the keyboard alone: a new name is typed, the type list is
// reached by its label's letter (Alt+T) and End, Home and Down choose types
// (the name is the caller's hook's to change); Enter saves under a name that
// does not exist yet, also with the existing-file flag, which only an open
// dialog heeds.
TEST_F(FileDialogTest, SaveDialogTakesANewNameAndATypeChosenByKeys) {
  Dialog d(dir.Path(), OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  // Three types, so that End, Home and Down lead to three different entries. Replaces the
  // two-entry filter set by the constructor.
  d.ofn.lpstrFilter = "Text (*.txt)\0*.txt\0Pictures (*.png;*.pnm)\0*.png;*.pnm\0Anything (*.*)\0*.*\0";
  bool typeHasFocus = false;
  std::vector<int> types;
  auto post = [](UINT message, WPARAM w) {
    return [message, w](HWND a) {
      if (!IsFileDialog(a)) return false;
      PostMessageA(GetFocus(), message, w, 0);
      return true;
    };
  };
  // Logs the type list's current entry, counted from 0, after each key.
  auto note = [&](HWND a) {
    types.push_back((int)SendDlgItemMessageA(a, cmb1, CB_GETCURSEL, 0, 0));
    return true;
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        for (char ch : std::string("new.png")) PostMessageA(GetDlgItem(a, edt1), WM_CHAR, (WPARAM)ch, 0);
        return true;
      })
      .Then(post(WM_SYSCHAR, 't'))
      .Then([&](HWND a) {
        HWND type = GetDlgItem(a, cmb1);
        // The focus may lie in a window inside the combo box, so its children count as well.
        typeHasFocus = GetFocus() == type || IsChild(type, GetFocus());
        return true;
      })
      .Then(post(WM_KEYDOWN, VK_END))
      .Then(note)
      .Then(post(WM_KEYDOWN, VK_HOME))
      .Then(note)
      .Then(post(WM_KEYDOWN, VK_DOWN))
      .Then(note)
      .Then(post(WM_KEYDOWN, VK_RETURN))
      // Still open when Enter did not save: cancelled, and the test fails.
      .Then([](HWND a) {
        // A message box is answered and the step returns false, because the file dialog behind it
        // still has to be cancelled.
        if (IsMessageBox(a)) return PostMessageA(a, WM_COMMAND, IDOK, 0), false;
        return IsFileDialog(a) && PostMessageA(a, WM_COMMAND, IDCANCEL, 0);
      });
  ASSERT_TRUE(GetSaveFileNameA(&d.ofn)) << CommDlgExtendedError();
  EXPECT_TRUE(typeHasFocus) << "Alt+T did not bring the keyboard to the type list";
  // End goes to the last entry, 2; Home back to 0; Down on to 1. Each key changes the type, which
  // accounts for the three CDN_TYPECHANGE below, and entry 1 is reported as nFilterIndex 2.
  EXPECT_EQ(types, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(std::string(d.file), dir.File("new.png"));
  EXPECT_EQ(d.ofn.nFilterIndex, 2u);
  EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), CDN_TYPECHANGE), 3);
}

TEST_F(FileDialogTest, EscapeCancels) {
  Dialog d(dir.Path());
  // A cancelled dialog must leave the caller's buffer alone, so it starts with a name that can be
  // recognised afterwards.
  std::strcpy(d.file, "kept.txt");
  PkModalDriver driver;
  driver.Then([](HWND a) {
    if (!IsFileDialog(a)) return false;
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    return true;
  });
  EXPECT_FALSE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(d.file, "kept.txt");
}

TEST_F(FileDialogTest, MultipleSelectionGivesTheFolderAndEachName) {
  Touch(dir.File("c.txt"));
  Dialog d(dir.Path(), OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  std::string typed;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!IsFileDialog(a)) return false;
        // Each call adds to the selection, and the name box then shows the names in quotes,
        // separated by blanks.
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) Select(a, IndexOf(a, n));
        typed = NameBox(a);
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
  EXPECT_EQ(typed, "\"a.txt\" \"b.txt\" \"c.txt\"");
  // The result is the folder, a null, each name with its null, and one more null to end the list.
  // The length is given because the text contains nulls: three times 6 for a null and a name, plus
  // the final 2, makes 20.
  std::string expected = dir.Path() + std::string("\0a.txt\0b.txt\0c.txt\0\0", 20);
  EXPECT_EQ(std::string(d.file, expected.size()), expected);
  // With several files the offset points past the null after the folder, at the first name.
  EXPECT_EQ(d.ofn.nFileOffset, dir.Path().size() + 1);
}

}  // namespace
