// The colour, print, page set-up and folder-browse dialogs driven from inside
// their modal loops, with their hooks and callbacks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/shlobj.h"

namespace {

// A null dialog gives false, so a driver step can pass on whatever window it is handed.
bool Has(HWND dlg, int id) { return dlg && GetDlgItem(dlg, id) != nullptr; }
// Told apart by its controls: the message text has id 0xFFFF and there is an OK button but no
// Cancel. The dialogs under test do have Cancel, so they never match.
bool IsMessageBox(HWND h) { return h && Has(h, 0xFFFF) && !Has(h, IDCANCEL) && Has(h, IDOK); }

// A missing control leaves the buffer empty and yields "". Longer texts are cut to 299 characters.
std::string Text(HWND dlg, int id) {
  char buf[300] = "";
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

// ---- Colour ------------------------------------------------------------------------------

std::vector<UINT> g_hookMessages;
// The lParam of the latest WM_INITDIALOG. The tests clear g_hookMessages but not this, so it keeps
// its value until another hooked dialog starts.
LPARAM g_hookInit = 0;

// Serves the colour, print and page set-up dialogs alike, since their hooks share one signature.
// Returning 0 leaves each message to the dialog's own handling, so recording does not alter
// behaviour.
UINT_PTR CALLBACK RecordingHook(HWND, UINT m, WPARAM, LPARAM l) {
  if (m == WM_INITDIALOG) g_hookInit = l;
  g_hookMessages.push_back(m);
  return 0;
}

// The steps are queued first and run while ChooseColorA blocks in its modal loop. They capture
// locals by reference, which works because those locals outlive the call.
TEST(ColorDialog, ValuesTypedOrPickedBecomeTheResult) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
  cc.lpfnHook = RecordingHook;
  g_hookMessages.clear();
  std::string startRed, pickedRed, message;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        // The step reports false while the window at hand is not the colour dialog, and reads no
        // controls from it.
        if (!Has(a, COLOR_RED)) return false;
        startRed = Text(a, COLOR_RED);
        // A basic colour clicked shows its values; the last row is grey.
        HWND swatch = GetDlgItem(a, PK_COLOR_BASIC + 47);
        // The click is delivered as the notification a static control sends its parent: control id
        // in the low word, STN_CLICKED in the high word, and the control's handle in lParam.
        SendMessageA(a, WM_COMMAND, MAKELONG(PK_COLOR_BASIC + 47, STN_CLICKED), (LPARAM)swatch);
        pickedRed = Text(a, COLOR_RED);
        // Pressing OK with 300 here must bring up the message box and keep the dialog open, which
        // the following steps depend on.
        SetDlgItemTextA(a, COLOR_GREEN, "300");  // out of range
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) {
        if (!IsMessageBox(a)) return false;
        message = Text(a, 0xFFFF);
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) {
        if (!Has(a, COLOR_RED)) return false;
        SetDlgItemTextA(a, COLOR_RED, "10");
        SetDlgItemTextA(a, COLOR_GREEN, "20");
        SetDlgItemTextA(a, COLOR_BLUE, "30");
        // Tells the dialog that the fields were edited before COLOR_ADD is clicked. The add stores
        // the typed colour in the first custom slot, which custom[0] checks below.
        SendMessageA(a, WM_COMMAND, MAKELONG(COLOR_BLUE, EN_CHANGE), (LPARAM)GetDlgItem(a, COLOR_BLUE));
        SendMessageA(a, WM_COMMAND, MAKELONG(COLOR_ADD, BN_CLICKED), (LPARAM)GetDlgItem(a, COLOR_ADD));
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(startRed, "1");
  EXPECT_EQ(pickedRed, "255");
  // This matches English wording, so the test needs the interface language to be English.
  EXPECT_NE(message.find("0 to 255"), std::string::npos);
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  EXPECT_EQ(custom[0], RGB(10, 20, 30));
  // The hook receives the caller's own record as lParam of WM_INITDIALOG, not a copy, so the
  // addresses must be equal.
  EXPECT_EQ(g_hookInit, (LPARAM)&cc);
  ASSERT_FALSE(g_hookMessages.empty());
  EXPECT_EQ(g_hookMessages.front(), (UINT)WM_INITDIALOG);
  EXPECT_NE(std::find(g_hookMessages.begin(), g_hookMessages.end(), (UINT)WM_COMMAND), g_hookMessages.end());
}

TEST(ColorDialog, CancelAndBadRecordsLeaveTheColour) {
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(9, 9, 9);
  PkModalDriver driver;
  driver.Then([](HWND a) { return Has(a, COLOR_RED); }).Press(IDCANCEL);
  EXPECT_FALSE(ChooseColorA(&cc));
  // Cancel and failure both return FALSE. Only the extended error separates them, and it is 0 for
  // a cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cc.rgbResult, RGB(9, 9, 9));
  // No driver steps are queued for this call or the next, so both must fail on their record before
  // a modal loop starts.
  cc.lStructSize = 3;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
  cc.lStructSize = sizeof cc;
  // lpfnHook is still null from the value-initialisation, so the flag promises a hook that is not
  // there.
  cc.Flags = CC_ENABLEHOOK;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_NOHOOK);
}

// ---- Print and page set-up ----------------------------------------------------------------

std::string DeviceName(HGLOBAL names) {
  // wDeviceOffset counts characters from the start of the DEVNAMES block, hence the cast to char
  // before adding. The name is copied into a string before unlocking, because the pointer holds
  // only while the block is locked.
  auto* dn = (DEVNAMES*)GlobalLock(names);
  std::string s = dn ? (const char*)dn + dn->wDeviceOffset : "";
  GlobalUnlock(names);
  return s;
}

TEST(PrintDialog, DefaultPrinterIsThePdfFileWithoutADialog) {
  PRINTDLGA pd{};
  // 66 is accepted as a record size, as is sizeof pd in the next test, while 65 is refused below
  // with CDERR_STRUCTSIZE.
  pd.lStructSize = 66;
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgA(&pd));
  ASSERT_NE(pd.hDevNames, nullptr);
  EXPECT_EQ(DeviceName(pd.hDevNames), "PDF file");
  auto* dm = (DEVMODEA*)GlobalLock(pd.hDevMode);
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  GlobalUnlock(pd.hDevMode);
  // Asking for the default with records already given is refused.
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)PDERR_SETUPFAILURE);
  // The caller owns both memory blocks. They must be freed before pd is reset, which would drop
  // the only handles to them.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  pd = PRINTDLGA{};
  pd.lStructSize = 65;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

TEST(PrintDialog, HookSeesTheDialogAndAPageRangeOutsideTheDocumentIsRefused) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDC | PD_HIDEPRINTTOFILE | PD_NOSELECTION | PD_ENABLEPRINTHOOK;
  pd.lpfnPrintHook = RecordingHook;
  pd.nFromPage = 1;
  pd.nToPage = 4;
  pd.nMinPage = 1;
  pd.nMaxPage = 4;
  pd.nCopies = 1;
  g_hookMessages.clear();
  std::string printer;
  // Both start as true, the opposite of what is expected, so a step that never ran cannot pass the
  // checks.
  bool selectionEnabled = true, toFileVisible = true;
  // The message box step increments this only once a message box is up. The new value is non-zero,
  // so the same expression also reports the step as done.
  int refusals = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!Has(a, edt3)) return false;
        printer = Text(a, cmb4);
        selectionEnabled = IsWindowEnabled(GetDlgItem(a, rad2));
        toFileVisible = IsWindowVisible(GetDlgItem(a, chx1p));
        // Picks rad3, the page range choice, which comes back as PD_PAGENUMS. The range typed next
        // is 2 to 9, while nMaxPage is 4.
        CheckRadioButton(a, rad1, rad3, rad3);
        SetDlgItemTextA(a, edt1p, "2");
        SetDlgItemTextA(a, edt2, "9");  // beyond the last page
        SetDlgItemTextA(a, edt3, "3");
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) { return IsMessageBox(a) && ++refusals; })
      .Press(IDOK)
      .Then([&](HWND a) {
        if (!Has(a, edt3)) return false;
        // Only the last page is corrected. First page 2 and copies 3 must survive the refusal,
        // giving nFromPage 2, nToPage 3 and nCopies 3.
        SetDlgItemTextA(a, edt2, "3");
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(printer, "PDF file");
  EXPECT_FALSE(selectionEnabled);
  EXPECT_FALSE(toFileVisible);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(g_hookInit, (LPARAM)&pd);
  EXPECT_EQ(g_hookMessages.front(), (UINT)WM_INITDIALOG);
  // Seeing WM_DESTROY shows that the hook stays attached until the dialog is torn down.
  EXPECT_NE(std::find(g_hookMessages.begin(), g_hookMessages.end(), (UINT)WM_DESTROY), g_hookMessages.end());
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 3);
  EXPECT_EQ(pd.nCopies, 3);
  EXPECT_NE(pd.hDC, nullptr);
  EXPECT_EQ(DeviceName(pd.hDevNames), "PDF file");
  // The device context was asked for with PD_RETURNDC and belongs to the caller, like the two
  // memory blocks.
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST(PageSetupDialog, DefaultsAndALandscapeChoice) {
  PAGESETUPDLGA psd{};
  psd.lStructSize = 84;
  psd.Flags = PSD_RETURNDEFAULT;
  ASSERT_TRUE(PageSetupDlgA(&psd));
  // Sizes are in hundredths of a millimetre: A4 is 210 by 297 mm, so 21000 by 29700.
  EXPECT_EQ(psd.ptPaperSize.x, 21000);
  EXPECT_EQ(psd.ptPaperSize.y, 29700);
  EXPECT_EQ(DeviceName(psd.hDevNames), "PDF file");

  // Replacing the flags drops PSD_RETURNDEFAULT, so this call shows the dialog. The record still
  // carries the device handles from the first call.
  psd.Flags = PSD_ENABLEPAGESETUPHOOK;
  psd.lpfnPageSetupHook = RecordingHook;
  g_hookMessages.clear();
  int refusals = 0;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!Has(a, edt4)) return false;
        CheckRadioButton(a, rad1p, rad2p, rad2p);
        // Either margin alone would fit, but 200 + 200 = 400 mm exceeds even the 297 mm width of
        // landscape A4.
        SetDlgItemTextA(a, edt4, "200");  // with the right margin wider than the paper
        SetDlgItemTextA(a, edt6, "200");
        return true;
      })
      .Press(IDOK)
      .Then([&](HWND a) { return IsMessageBox(a) && ++refusals; })
      .Press(IDOK)
      .Then([&](HWND a) {
        if (!Has(a, edt4)) return false;
        SetDlgItemTextA(a, edt4, "15");
        SetDlgItemTextA(a, edt6, "5");
        return true;
      })
      .Press(IDOK);
  ASSERT_TRUE(PageSetupDlgA(&psd));
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(g_hookInit, (LPARAM)&psd);
  // Landscape swaps the two paper sides. The corrected margins of 15 and 5 mm come back as 1500
  // and 500.
  EXPECT_EQ(psd.ptPaperSize.x, 29700);
  EXPECT_EQ(psd.ptPaperSize.y, 21000);
  EXPECT_EQ(psd.rtMargin.left, 1500);
  EXPECT_EQ(psd.rtMargin.right, 500);
  auto* dm = (DEVMODEA*)GlobalLock(psd.hDevMode);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(psd.hDevMode);
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
}

// ---- Folder browser -------------------------------------------------------------------------

struct BrowseLog {
  std::vector<std::string> events;  // "init", "sel:<path>"
  // Folder to select once the dialog is ready; empty leaves the dialog's own initial selection.
  std::string preselect;
  // Greys OK again on each selection change.
  bool disableOk = false;
};

// `data` is the lParam of the BROWSEINFOA, which Info sets to the test's log.
int CALLBACK BrowseCallback(HWND dlg, UINT m, LPARAM l, LPARAM data) {
  auto* log = (BrowseLog*)data;
  if (m == BFFM_INITIALIZED) {
    // Logged before the selection is sent, because that message can call back into this function
    // with BFFM_SELCHANGED before it returns. TRUE in wParam says that lParam is a path string,
    // not an item list.
    log->events.push_back("init");
    if (!log->preselect.empty()) SendMessageA(dlg, BFFM_SETSELECTIONA, TRUE, (LPARAM)log->preselect.c_str());
  } else if (m == BFFM_SELCHANGED) {
    // Starts empty, so an item without a file system path is logged as plain "sel:".
    char path[MAX_PATH] = "";
    SHGetPathFromIDListA((LPCITEMIDLIST)l, path);
    log->events.push_back(std::string("sel:") + path);
    // For BFFM_ENABLEOK the state travels in lParam, so FALSE there greys the button.
    if (log->disableOk) SendMessageA(dlg, BFFM_ENABLEOK, 0, FALSE);
  }
  return 0;
}

// Gives each test a fresh folder tree and an item list for its top, so the dialog shows nothing
// outside it.
class FolderBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    // Parents come before children, because mkdir creates one level at a time. The leading dot
    // makes a/.hid the hidden folder.
    for (const char* f : {"a", "a/b", "a/b/c", "a/.hid", "z"}) mkdir(dir.File(f).c_str(), 0755);
    root = ILCreateFromPathA(dir.Path().c_str());
    ASSERT_NE(root, nullptr);
  }
  // GoogleTest runs this even after a fatal failure in SetUp, so root may still be null here.
  void TearDown() override { ILFree(root); }
  // The record only points at root, display and the log, so the fixture and the log must outlive
  // the dialog call.
  BROWSEINFOA Info(BrowseLog* log) {
    BROWSEINFOA bi{};
    bi.pidlRoot = root;
    bi.pszDisplayName = display;
    bi.lpszTitle = "Choose";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    bi.lpfn = BrowseCallback;
    bi.lParam = (LPARAM)log;
    return bi;
  }
  pktest::ScratchFolder dir{"browse"};
  LPITEMIDLIST root = nullptr;
  char display[MAX_PATH] = "";
};

TEST_F(FolderBrowserTest, PreselectedFolderIsOpenedAndChosen) {
  BrowseLog log;
  log.preselect = dir.File("a/b/c");
  BROWSEINFOA bi = Info(&log);
  PkModalDriver driver;
  driver.Then([](HWND a) { return Has(a, PK_BFF_TREE); }).Press(IDOK);
  LPITEMIDLIST chosen = SHBrowseForFolderA(&bi);
  ASSERT_NE(chosen, nullptr);
  char path[MAX_PATH] = "";
  ASSERT_TRUE(SHGetPathFromIDListA(chosen, path));
  // The returned item list comes from the shell's task allocator and is the caller's to free.
  CoTaskMemFree(chosen);
  EXPECT_EQ(std::string(path), dir.File("a/b/c"));
  // The display name is the last folder's name alone, not its path.
  EXPECT_STREQ(display, "c");
  // The exact list also proves that opening a and a/b on the way down reports no selection of its
  // own.
  EXPECT_EQ(log.events, (std::vector<std::string>{"init", "sel:" + dir.File("a/b/c")}));
}

TEST_F(FolderBrowserTest, MissingOrHiddenFolderSelectsTheNearestShownOne) {
  // Selection falls back to the closest ancestor the tree shows. For a/b/gone/deeper neither of
  // the last two levels exists, leaving a/b; a hidden folder gives its parent; a path outside the
  // root gives the root.
  const struct {
    std::string wanted, selected;
  } cases[] = {
      {dir.File("a/b/gone/deeper"), dir.File("a/b")},
      {dir.File("a/.hid"), dir.File("a")},
      {"/elsewhere/outside", dir.Path()},
  };
  for (const auto& c : cases) {
    // Adds the wanted path to failure messages, since all cases share the same checks.
    SCOPED_TRACE(c.wanted);
    BrowseLog log;
    log.preselect = c.wanted;
    BROWSEINFOA bi = Info(&log);
    PkModalDriver driver;
    driver.Then([](HWND a) { return Has(a, PK_BFF_TREE); }).Press(IDOK);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&bi);
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH] = "";
    SHGetPathFromIDListA(chosen, path);
    ILFree(chosen);
    EXPECT_EQ(std::string(path), c.selected);
  }
}

TEST_F(FolderBrowserTest, GreyedOkAndCancelChooseNothing) {
  BrowseLog log;
  // No folder is preselected here, yet OK gets greyed only on BFFM_SELCHANGED. The test therefore
  // relies on the dialog reporting its initial selection.
  log.disableOk = true;
  BROWSEINFOA bi = Info(&log);
  bool okEnabled = true;
  std::vector<std::string> shown;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!Has(a, PK_BFF_TREE)) return false;
        okEnabled = IsWindowEnabled(GetDlgItem(a, IDOK));
        HWND tree = GetDlgItem(a, PK_BFF_TREE);
        // Walks the tree control itself: the root item, its first child, then siblings until null.
        // This collects the first level only, in display order.
        HTREEITEM r = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        HTREEITEM first = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)r);
        for (HTREEITEM i = first; i; i = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)i)) {
          char text[100] = "";
          TVITEMA it{};
          // With TVIF_TEXT the caller supplies the buffer and its size, so both are set afresh for
          // every item.
          it.mask = TVIF_TEXT | TVIF_HANDLE;
          it.hItem = i;
          it.pszText = text;
          it.cchTextMax = sizeof text;
          SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&it);
          shown.push_back(text);
        }
        return true;
      })
      .Press(IDOK)  // greyed: nothing happens
      .Then([](HWND a) { return Has(a, PK_BFF_TREE) && IsWindowVisible(a); })
      .Press(IDCANCEL);
  // A marker that shows whether a cancelled dialog wrote to the caller's buffer.
  std::strcpy(display, "kept");
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "z"}));
  EXPECT_STREQ(display, "kept");
}

TEST(ShellItems, PathsThatDoNotFitAreRefused) {
  // 301 characters cannot fit in MAX_PATH (260). The item list can still be made; only turning it
  // back into a fixed-size buffer is refused.
  std::string longPath = "/" + std::string(300, 'x');
  LPITEMIDLIST item = ILCreateFromPathA(longPath.c_str());
  ASSERT_NE(item, nullptr);
  char path[MAX_PATH];
  // The fill makes a write at the start of the buffer visible. It leaves no terminator, so path is
  // compared by its first character, not as a string.
  std::memset(path, '#', sizeof path);
  EXPECT_FALSE(SHGetPathFromIDListA(item, path));
  EXPECT_EQ(path[0], '#');
  ILFree(item);
  EXPECT_EQ(ILCreateFromPathA("relative/path"), nullptr);
  LPITEMIDLIST desktop = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop), S_OK);
  ASSERT_TRUE(SHGetPathFromIDListA(desktop, path));
  // The desktop, the top of the shell's namespace, maps to the file system root here.
  EXPECT_STREQ(path, "/");
  ILFree(desktop);
}

}  // namespace

// ---- Gallery -------------------------------------------------------------------------------------

namespace {

// Copies a top-level window's picture into the sheet at (x, y).
void Paste(HDC sheet, HWND window, int x, int y) {
  RECT r{};
  GetWindowRect(window, &r);
  // RDW_UPDATENOW paints the window, its frame and its children before the call returns, so the
  // copy below does not catch a half-drawn dialog.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // A window DC covers the frame and caption too, with its origin at the window's corner, which
  // matches the size taken from GetWindowRect.
  HDC dc = GetWindowDC(window);
  BitBlt(sheet, x, y, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
}

// Every text a top-level dialog shows: its caption and its controls' texts.
void CollectTexts(HWND dialog, std::vector<std::string>* texts) {
  // A null list means the caller wants only the picture.
  if (!texts) return;
  char text[512] = "";
  GetWindowTextA(dialog, text, sizeof text);
  texts->push_back(text);
  // Visits nested descendants as well as direct children. The callback must be captureless to
  // convert to a function pointer, so the list travels through lParam.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM out) -> BOOL {
        char t[512] = "";
        GetWindowTextA(child, t, sizeof t);
        if (*t) ((std::vector<std::string>*)out)->push_back(t);
        return TRUE;
      },
      (LPARAM)texts);
}

// The open, colour, print, page set-up and folder dialogs on one sheet in
// the interface language `lang`, saved as `png`; their texts go to `texts`.
void DialogsOnOneSheet(LANGID lang, const char* png, std::vector<std::string>* texts) {
  // The language is global state, so it is remembered here and put back at the end for tests that
  // compare English texts.
  const LANGID before = pkGetUILanguage();
  pkSetUILanguage(lang);
  pktest::ScratchFolder dir{"gallery"};
  for (const char* f : {"page1.qpg", "page2.qpg", "notes.txt"}) std::ofstream(dir.File(f)) << "x";
  mkdir(dir.File("story").c_str(), 0755);
  HDC screen = GetDC(nullptr);
  HDC sheet = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with `sheet`: a new memory DC holds a monochrome bitmap,
  // and one made from it would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 1000, 880);
  HGDIOBJ old = SelectObject(sheet, bmp);
  RECT all{0, 0, 1000, 880};
  // FillRect accepts a system colour index plus one in place of a brush handle.
  FillRect(sheet, &all, (HBRUSH)(COLOR_APPWORKSPACE + 1));
  int pasted = 0;
  // Builds a driver step for one position. x and y are captured by value because the step runs
  // after this lambda has returned; the rest refers to locals of the enclosing function.
  auto paste = [&](int x, int y) {
    return [&, x, y](HWND a) {
      if (!a || !IsWindowVisible(a)) return false;
      Paste(sheet, a, x, y);
      CollectTexts(a, texts);
      ++pasted;
      return true;
    };
  };
  {
    OPENFILENAMEA ofn{};
    char file[512] = "page1.qpg";
    ofn.lStructSize = sizeof ofn;
    // Pairs of label and pattern, each ended by a null. The literal's own terminator after the
    // last \0 gives the double null that closes the list.
    ofn.lpstrFilter = "Pages (*.qpg)\0*.qpg\0All files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // Kept in a named string so that the pointer in lpstrInitialDir stays valid throughout the
    // call.
    std::string folder = dir.Path();
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    PkModalDriver driver;
    driver.Then(paste(0, 0)).Press(IDCANCEL);
    GetOpenFileNameA(&ofn);
  }
  {
    // Aggregate initialisation sets the first member, lStructSize, and zeroes the rest.
    CHOOSECOLORA cc{sizeof cc};
    COLORREF custom[16] = {RGB(200, 30, 30)};
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(40, 120, 200);
    cc.Flags = CC_RGBINIT;
    PkModalDriver driver;
    driver.Then(paste(560, 0)).Press(IDCANCEL);
    ChooseColorA(&cc);
  }
  {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.nMinPage = pd.nFromPage = 1;
    pd.nMaxPage = pd.nToPage = 12;
    pd.nCopies = 1;
    PkModalDriver driver;
    driver.Then(paste(0, 330)).Press(IDCANCEL);
    PrintDlgA(&pd);
  }
  {
    PAGESETUPDLGA psd{};
    psd.lStructSize = sizeof psd;
    PkModalDriver driver;
    driver.Then(paste(0, 600)).Press(IDCANCEL);
    PageSetupDlgA(&psd);
  }
  {
    LPITEMIDLIST root = ILCreateFromPathA(dir.Path().c_str());
    BROWSEINFOA bi{};
    bi.pidlRoot = root;
    bi.lpszTitle = "Choose the output folder";
    // The new dialog style adds the button for making a folder, whose label the language test
    // looks for.
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
    PkModalDriver driver;
    driver.Then(paste(560, 310)).Press(IDCANCEL);
    SHBrowseForFolderA(&bi);
    ILFree(root);
  }
  // Counts the steps that really ran; a dialog that never appeared would leave the total below 5.
  EXPECT_EQ(pasted, 5);
  // Each dialog painted something other than the sheet's background where it sits.
  COLORREF background = GetPixel(sheet, 999, 879);
  // One sample point inside each pasted dialog; for example, the colour dialog pasted at (560, 0)
  // is sampled at (600, 60). The background comes from the sheet's bottom right pixel, which must
  // stay uncovered.
  for (POINT p : {POINT{20, 60}, POINT{600, 60}, POINT{40, 380}, POINT{40, 650}, POINT{600, 360}})
    EXPECT_NE(GetPixel(sheet, p.x, p.y), background) << p.x << "," << p.y;
  // The bitmap has to be out of the DC before it is deleted, and the DC gets its original bitmap
  // back before it goes.
  SelectObject(sheet, old);
  EXPECT_TRUE(pkSaveBitmapPng(bmp, (std::string(PK_BINARY_DIR) + "/" + png).c_str()));
  DeleteObject(bmp);
  DeleteDC(sheet);
  ReleaseDC(nullptr, screen);
  pkSetUILanguage(before);
}

TEST(CommonDialogsGallery, EveryDialogOnOneSheet) { DialogsOnOneSheet(PK_LANG_EN_US, "common_dialogs.png", nullptr); }

// In a Chinese interface every text the dialogs show themselves is Chinese:
// no English label, button or caption is left, and the main ones are there.
TEST(CommonDialogsGallery, TheDialogsSpeakTheInterfaceLanguage) {
  std::vector<std::string> texts;
  DialogsOnOneSheet(PK_LANG_ZH_CN, "common_dialogs_zh.png", &texts);
  ASSERT_FALSE(texts.empty());
  // Compares whole texts, so "Open" and "&Open" are separate entries and a longer text containing
  // either does not count.
  auto shown = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  // Only texts of the dialogs themselves are listed. The folder title and the filter labels passed
  // in by the caller stay English in any language.
  for (const char* english : {"Open", "Look &in:", "File &name:", "Files of &type:", "&Open", "Cancel", "OK", "Color",
                              "&Basic colours:", "Print", "Print range", "Number of &copies:", "&All", "Page Setup",
                              "Orientation", "P&ortrait", "Browse For Folder", "&Make New Folder"})
    EXPECT_FALSE(shown(english)) << "still in English: " << english;
  // The literals are UTF-8, whereas the texts were collected through the ANSI calls, so each is
  // converted before comparing.
  for (const char* chinese : {"打开", "查找范围(&I):", "文件名(&N):", "文件类型(&T):", "打开(&O)", "取消", "确定",
                              "颜色", "打印", "打印范围", "份数(&C):", "页面设置", "纵向(&O)", "浏览文件夹",
                              "新建文件夹(&M)"})
    EXPECT_TRUE(shown(pkUtf8ToAnsi(chinese))) << "not shown: " << chinese;
}

}  // namespace
