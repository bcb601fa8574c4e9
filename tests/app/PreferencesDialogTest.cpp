// The preferences dialog under the modal driver: pages chosen from the tree,
// values changed, OK or Cancel, and what reaches the application's record and
// its preference file; the memory-only mode; export and import of preference
// files (the password never written, a damaged file changing nothing).
#include <fstream>
#include <functional>
#include <string>

#include "AppTestSupport.h"
#include "KxAlert.h"
#include "KxException.h"
#include "PKAppPreferences.h"
#include "PKPageView.h"
#include "PKPreferenceReader.h"
#include "PKRulerCutParam.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PkScratchFolder.h"
#include "PKWLayerPropertyDlg.h"
#include "PKWPrefDlg.h"
#include "PKWPrefLayerPaletteDlg.h"
#include "PKWPrefMemoryDlg.h"
#include "PKWPrefNetworkDlg.h"
#include "PKWRelaydeskDialogs.h"
#include "PKWPrefOtherDlg.h"
#include "PKWPrefScaleAngleDlg.h"
#include "PKWPrefUndoDlg.h"
#include "PkModalDriver.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"

namespace {

using PKTOOL::PKWPrefDlg;
using PKTOOL::PKWPrefMemoryDlg;
using PKTOOL::PKWPrefNetworkDlg;
using PKTOOL::PKWPrefScaleAngleDlg;
using PKTOOL::PKWPrefUndoDlg;

class PreferencesDialog : public apptest::StartedApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    PKWPrefDlg::SetLastPageId(0);
  }
  // Runs the dialog; `work` runs on it once it is up (page windows and all),
  // then the button is pressed.
  INT_PTR Run(PKWPrefDlg& dialog, const std::function<void(HWND)>& work, int button) {
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKWPrefDlg::kTreeId)) return false;
      work(d);
      return true;
    });
    driver.Press(button);
    return dialog.DoModal(frame);
  }
  static HWND Page(HWND dialog, int control) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (HWND item = GetDlgItem(c, control)) return IsWindowVisible(c) ? item : nullptr;
    return nullptr;
  }
  // Replaces the edit's text key by key, as the user types it.
  static void Type(HWND edit, const char* text) {
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 0);
  }
  static std::string Text(HWND item) {
    char text[256] = "";
    GetWindowTextA(item, text, sizeof text);
    return text;
  }
  void Select(PKWPrefDlg& dialog, HWND d, int pageId) {
    HTREEITEM item = dialog.FindTreeItem(pageId, nullptr, 1);
    ASSERT_NE(item, nullptr);
    SendDlgItemMessageA(d, PKWPrefDlg::kTreeId, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
  }
  PKTOOL::PKAppPreferences& Prefs() { return app->GetPreferences(); }
};

TEST_F(PreferencesDialog, UndoAndMemoryValuesReachTheRecordAndThePreferenceFileOnlyOnOk) {
  PKWPrefDlg dialog(PKWPrefDlg::kUndoPage);
  const std::string swap = runtime.Path();
  std::string shownCount;
  const INT_PTR result = Run(dialog, [&](HWND d) {
    HWND count = Page(d, PKWPrefUndoDlg::kCountId);
    ASSERT_NE(count, nullptr) << "the undo page is shown first";
    shownCount = Text(count);
    SetWindowTextA(count, "");  // unreadable: the fallback 10... then 15 below
    SetWindowTextA(count, "15");
    SetWindowTextA(Page(d, PKWPrefUndoDlg::kTimeId), "3");  // above 2.0
    Select(dialog, d, PKWPrefDlg::kMemoryPage);
    HWND chosen = Page(d, PKWPrefMemoryDlg::kChosenFolderId);
    ASSERT_NE(chosen, nullptr) << "the memory page is shown after the switch";
    SendMessageA(chosen, BM_CLICK, 0, 0);
    SetWindowTextA(Page(d, PKWPrefMemoryDlg::kFolderId), swap.c_str());
    SendMessageA(Page(d, PKWPrefMemoryDlg::kShareModeId), BM_CLICK, 0, 0);
    HWND share = Page(d, PKWPrefMemoryDlg::kShareId);
    Type(share, "90");  // out of range: nothing stored
    EXPECT_EQ(dialog.GetWorkingPreferences().MemoryAllocatePercent, 50u);
    Type(share, "6");  // a first digit: nothing yet
    EXPECT_EQ(dialog.GetWorkingPreferences().MemoryAllocatePercent, 50u);
    Type(share, "65");
    EXPECT_EQ(dialog.GetWorkingPreferences().MemoryAllocatePercent, 65u);
    EXPECT_EQ(Prefs().UndoCount, 10) << "nothing reaches the application before OK";
  }, IDOK);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shownCount, "10");
  EXPECT_EQ(Prefs().UndoCount, 15);
  EXPECT_DOUBLE_EQ(Prefs().UndoTime, 2.0);
  EXPECT_EQ(Prefs().MemoryFolderSetting, 1);
  EXPECT_EQ(std::string(Prefs().MemoryFolderPath), swap);
  EXPECT_EQ(Prefs().MemoryAllocateProcess, 1);
  EXPECT_EQ(Prefs().MemoryAllocatePercent, 65u);
  EXPECT_EQ(PKWPrefDlg::GetLastPageId(), PKWPrefDlg::kMemoryPage);

  app->WritePreferences();
  PKTOOL::PKPreferenceReader file;
  ASSERT_TRUE(file.Open(KxFilePath(MainFile().c_str())));
  int32_t count = 0, folderSetting = 0;
  uint32_t share = 0;
  EXPECT_TRUE(file.Get("PrefUndoCount", count));
  EXPECT_TRUE(file.Get("PrefMemoryFolderSetting", folderSetting));
  EXPECT_TRUE(file.Get("PrefMemoryAllocatePercent", share));
  EXPECT_EQ(count, 15);
  EXPECT_EQ(folderSetting, 1);
  EXPECT_EQ(share, 65u);
}

TEST_F(PreferencesDialog, CancelKeepsTheRecordAndTheNextOpeningShowsTheLastPage) {
  PKWPrefDlg first(PKWPrefDlg::kUndoPage);
  EXPECT_EQ(Run(first, [&](HWND d) { SetWindowTextA(Page(d, PKWPrefUndoDlg::kCountId), "3"); }, IDCANCEL), IDCANCEL);
  EXPECT_EQ(Prefs().UndoCount, 10);
  EXPECT_EQ(PKWPrefDlg::GetLastPageId(), PKWPrefDlg::kUndoPage);
  PKWPrefDlg second(0);
  bool undoShown = false;
  Run(second, [&](HWND d) { undoShown = Page(d, PKWPrefUndoDlg::kCountId) != nullptr; }, IDCANCEL);
  EXPECT_TRUE(undoShown);
}

TEST_F(PreferencesDialog, MemoryOnlyModeHoldsTheMemoryPageAloneWithoutImportAndExport) {
  PKWPrefDlg dialog(PKWPrefDlg::kUndoPage);  // not in this mode: the first page opens
  dialog.m_memoryOnly = 1;
  bool memoryShown = false, importOn = true, exportOn = true;
  HTREEITEM undo = reinterpret_cast<HTREEITEM>(1);
  Run(dialog, [&](HWND d) {
    memoryShown = Page(d, PKWPrefMemoryDlg::kShareId) != nullptr;
    importOn = IsWindowEnabled(GetDlgItem(d, PKWPrefDlg::kImportId));
    exportOn = IsWindowEnabled(GetDlgItem(d, PKWPrefDlg::kExportId));
    undo = dialog.FindTreeItem(PKWPrefDlg::kUndoPage, nullptr, 1);
  }, IDOK);
  EXPECT_TRUE(memoryShown);
  EXPECT_FALSE(importOn);
  EXPECT_FALSE(exportOn);
  EXPECT_EQ(undo, nullptr);
}

TEST_F(PreferencesDialog, ExportAndImportRoundTripWithoutThePasswordOrTheMemorySettings) {
  const std::string file = runtime.Path() + "/exported.pff";
  Prefs().NetworkPassword = "hunter2";
  Prefs().NetworkSavePassword = 1;
  PKWPrefDlg out(0);
  Run(out, [&](HWND) {
    out.GetWorkingPreferences().UndoCount = 7;
    out.GetWorkingPreferences().MemoryAllocatePercent = 70;
    out.ExportTo(KxFilePath(file.c_str()));
  }, IDCANCEL);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("hunter2"), std::string::npos);

  PKWPrefDlg back(PKWPrefDlg::kUndoPage);
  std::string countShown;
  Run(back, [&](HWND d) {
    back.ImportFrom(KxFilePath(file.c_str()), 0);
    countShown = Text(Page(d, PKWPrefUndoDlg::kCountId));
  }, IDOK);
  EXPECT_EQ(countShown, "7");  // every page shows the imported record
  EXPECT_EQ(Prefs().UndoCount, 7);
  EXPECT_EQ(Prefs().MemoryAllocatePercent, 50u);  // never taken from a file
  EXPECT_EQ(std::string(Prefs().NetworkPassword.GetStr()), "hunter2");
}

TEST_F(PreferencesDialog, ADamagedFileChangesNothing) {
  const std::string file = runtime.Path() + "/damaged.pff";
  {
    PKWPrefDlg out(0);
    Run(out, [&](HWND) {
      out.GetWorkingPreferences().UndoCount = 4;
      out.ExportTo(KxFilePath(file.c_str()));
    }, IDCANCEL);
  }
  // Cut short in the middle of its entries.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  PKWPrefDlg back(0);
  bool threw = false;
  Run(back, [&](HWND) {
    try {
      back.ImportFrom(KxFilePath(file.c_str()), 0);
    } catch (const KxException&) {
      threw = true;
    }
  }, IDOK);
  EXPECT_TRUE(threw);
  EXPECT_EQ(Prefs().UndoCount, 10);
}


TEST_F(PreferencesDialog, TheMenuCommandOpensItOnTheLastPageShown) {
  PKWPrefDlg::SetLastPageId(PKWPrefDlg::kUndoPage);
  bool undoShown = false;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWPrefDlg::kTreeId)) return false;
    HWND count = Page(d, PKWPrefUndoDlg::kCountId);
    undoShown = count != nullptr;
    if (count) SetWindowTextA(count, "12");
    return true;
  });
  driver.Press(IDOK);
  EXPECT_EQ(app->OnCommand(30013), 1);
  EXPECT_TRUE(undoShown);
  EXPECT_EQ(Prefs().UndoCount, 12);
}


// The network page after a program start: the account, the password only
// while it is to be saved, and the check time clamped into 15 to 480.
TEST_F(PreferencesDialog, TheNetworkPageOpensFirstAndKeepsThePasswordOnlyWhenAsked) {
  struct Case {
    int savePassword;
    const char* minutes;
    const char* expectedPassword;
    int expectedMinutes;
  };
  const Case cases[] = {{1, "10", "hunter2", 15}, {0, "600", "", 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savePassword);
    PKWPrefDlg::SetLastPageId(0);
    Prefs().NetworkPassword = "old";
    Prefs().NetworkSavePassword = 1;
    PKWPrefDlg dialog(0);
    bool passwordOnAtFirst = false, checkTimeOnAfterTick = false;
    Run(dialog, [&](HWND d) {
      HWND account = Page(d, PKWPrefNetworkDlg::kAccountId);
      ASSERT_NE(account, nullptr) << "the first page after a start";
      passwordOnAtFirst = IsWindowEnabled(Page(d, PKWPrefNetworkDlg::kPasswordId));
      SetWindowTextA(account, "me");
      SetWindowTextA(Page(d, PKWPrefNetworkDlg::kPasswordId), "hunter2");
      if (!c.savePassword) SendMessageA(Page(d, PKWPrefNetworkDlg::kSavePasswordId), BM_CLICK, 0, 0);
      SendMessageA(Page(d, PKWPrefNetworkDlg::kCheckId), BM_CLICK, 0, 0);
      checkTimeOnAfterTick = IsWindowEnabled(Page(d, PKWPrefNetworkDlg::kCheckTimeId));
      SetWindowTextA(Page(d, PKWPrefNetworkDlg::kCheckTimeId), c.minutes);
    }, IDOK);
    EXPECT_TRUE(passwordOnAtFirst);
    EXPECT_TRUE(checkTimeOnAfterTick);
    EXPECT_EQ(std::string(Prefs().NetworkAccount.GetStr()), "me");
    EXPECT_EQ(std::string(Prefs().NetworkPassword.GetStr()), c.expectedPassword);
    EXPECT_EQ(Prefs().NetworkSavePassword, c.savePassword);
    EXPECT_EQ(Prefs().NetworkCheck, 1);
    EXPECT_EQ(Prefs().NetworkCheckTime, c.expectedMinutes);
    Prefs().NetworkCheck = 0;
  }
}


// The network page's receive-comment button: its dialog shows the stored
// comment over the page; what is typed there reaches the application with
// the preferences' OK, and not after a cancel.
TEST_F(PreferencesDialog, TheReceiveCommentButtonEditsTheCommentInItsOwnDialog) {
  for (const int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    PKWPrefDlg::SetLastPageId(0);
    Prefs().NetworkRecvComment = "received";
    PKWPrefDlg dialog(0);
    std::string shown;
    HWND commentOwner = nullptr, preferences = nullptr;
    PkModalDriver driver;
    driver
        .Then([&](HWND d) {
          if (!d || !GetDlgItem(d, PKWPrefDlg::kTreeId)) return false;
          HWND pressed = Page(d, PKWPrefNetworkDlg::kRecvCommentId);
          EXPECT_NE(pressed, nullptr);
          if (!pressed) return true;
          preferences = d;
          PostMessageA(pressed, BM_CLICK, 0, 0);
          return true;
        })
        .Then([&](HWND c) {
          if (!c || !GetDlgItem(c, PKTOOL::PKWRecvCommentDlg::kCommentId)) return false;
          shown = Text(GetDlgItem(c, PKTOOL::PKWRecvCommentDlg::kCommentId));
          commentOwner = GetWindow(c, GW_OWNER);
          SetWindowTextA(GetDlgItem(c, PKTOOL::PKWRecvCommentDlg::kCommentId), "got it, thanks");
          return true;
        })
        .Press(IDOK)
        .Then([&](HWND d) { return d && GetDlgItem(d, PKWPrefDlg::kTreeId); })
        .Press(button);
    EXPECT_EQ(dialog.DoModal(frame), button);
    EXPECT_EQ(shown, "received");
    EXPECT_EQ(commentOwner, preferences) << "the comment dialog belongs to the preferences";
    EXPECT_EQ(std::string(Prefs().NetworkRecvComment.GetStr()), button == IDOK ? "got it, thanks" : "received");
  }
}


// The import button: the open dialog's "only the current items" box takes
// the shown page's section alone from the file.
TEST_F(PreferencesDialog, ImportOfTheShownPageOnlyTakesThatSection) {
  const std::string file = runtime.Path() + "/undo-only.pff";
  {
    PKWPrefDlg out(0);
    Run(out, [&](HWND) {
      out.GetWorkingPreferences().UndoCount = 7;
      out.GetWorkingPreferences().NetworkAccount = "from file";
      out.ExportTo(KxFilePath(file.c_str()));
    }, IDCANCEL);
  }
  PKWPrefDlg dialog(PKWPrefDlg::kUndoPage);
  bool boxEnabled = false;
  std::string countShown;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWPrefDlg::kTreeId)) return false;
    PostMessageA(d, WM_COMMAND, PKWPrefDlg::kImportId, 0);
    return true;
  });
  driver.Then([&](HWND open) {
    if (!open || !GetDlgItem(open, edt1)) return false;
    HWND box = nullptr;
    for (HWND c = GetWindow(open, GW_CHILD); c && !box; c = GetWindow(c, GW_HWNDNEXT))
      box = GetDlgItem(c, 1564);
    if (!box) return false;
    boxEnabled = IsWindowEnabled(box);
    SendMessageA(box, BM_CLICK, 0, 0);
    SetDlgItemTextA(open, edt1, file.c_str());
    return true;
  });
  driver.Press(IDOK);
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWPrefDlg::kTreeId)) return false;
    countShown = Text(Page(d, PKWPrefUndoDlg::kCountId));
    return true;
  });
  driver.Press(IDOK);
  EXPECT_EQ(dialog.DoModal(frame), IDOK);
  EXPECT_TRUE(boxEnabled);
  EXPECT_EQ(countShown, "7");
  EXPECT_EQ(Prefs().UndoCount, 7);
  EXPECT_TRUE(Prefs().NetworkAccount.IsEmpty());  // another page's section stays
}


// The zoom step list: added steps go to their place in descending order,
// duplicates (exact, or the same to one decimal) are not added, a changed
// step is sorted in, and the list is stored in its order with empty slots.
TEST_F(PreferencesDialog, ZoomStepsStayInDescendingOrderWithoutDuplicates) {
  using S = PKWPrefScaleAngleDlg;
  PKWPrefDlg dialog(PKWPrefDlg::kScaleAnglePage);
  std::vector<std::string> after;
  std::string printShown;
  int selectedAfterDuplicate = -1;
  Run(dialog, [&](HWND d) {
    HWND list = Page(d, S::kStepsId);
    ASSERT_NE(list, nullptr);
    HWND page = GetParent(list);
    auto press = [&](int id, const char* percent) {
      if (percent) SetWindowTextA(Page(d, S::kPercentId), percent);
      SendMessageA(page, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(page, id));
    };
    auto entries = [&] {
      std::string all;
      const int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
      for (int i = 0; i < n; ++i) {
        char text[32] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        all += std::string(i ? "," : "") + text;
      }
      return all;
    };
    printShown = Text(Page(d, S::kPrintScaleId));
    press(S::kAddId, "300");
    after.push_back(entries());
    press(S::kAddId, "66.7");  // shows as the factory 66.7 %: nothing added
    after.push_back(entries());
    press(S::kAddId, "150");  // exactly the factory step: selected
    selectedAfterDuplicate = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    SendMessageA(list, LB_SETCURSEL, 9, 0);  // 25 %
    press(S::kChangeId, "500");
    after.push_back(entries());
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    press(S::kDeleteId, nullptr);
    press(S::kAddId, "700");
    after.push_back(entries().substr(0, 29));
  }, IDOK);
  EXPECT_EQ(printShown, "0.0 %");
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0].substr(0, 45), "800.0 %,400.0 %,300.0 %,200.0 %,150.0 %,100.0");
  EXPECT_EQ(after[1], after[0]);
  EXPECT_EQ(selectedAfterDuplicate, 4);
  EXPECT_EQ(after[2].substr(0, 32), "800.0 %,500.0 %,400.0 %,300.0 %,");
  EXPECT_EQ(after[2].find("25.0 %"), std::string::npos);
  EXPECT_EQ(after[3], "700.0 %,500.0 %,400.0 %,300.0");
  const int32_t* steps = Prefs().ScaleZoomSteps;
  EXPECT_EQ(steps[0], 28672);
  EXPECT_EQ(steps[1], 20480);
  EXPECT_EQ(steps[14], 32);
  EXPECT_EQ(steps[15], 0);
  EXPECT_FLOAT_EQ((float)Prefs().ScalePrintScaleView, 0.8f);  // the unset zoom stored as the lower bound
}

TEST_F(PreferencesDialog, RestoreGivesTheFactoryStepsAndTheAngleIsClamped) {
  using S = PKWPrefScaleAngleDlg;
  for (int i = 0; i < 30; ++i) Prefs().ScaleZoomSteps[i] = i < 3 ? 4096 * (3 - i) : 0;
  PKWPrefDlg dialog(PKWPrefDlg::kScaleAnglePage);
  Run(dialog, [&](HWND d) {
    HWND page = GetParent(Page(d, S::kStepsId));
    SendMessageA(page, WM_COMMAND, MAKELONG(S::kRestoreId, BN_CLICKED), (LPARAM)GetDlgItem(page, S::kRestoreId));
    SetWindowTextA(Page(d, S::kAngleId), "400");
  }, IDOK);
  const PKTOOL::PKAppPreferences factory;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Prefs().ScaleZoomSteps[i], factory.ScaleZoomSteps[i]) << i;
  EXPECT_EQ(Prefs().ScaleAngleStep, 180);
}

}  // namespace

namespace {

// The item of the shown page that has the id (pages share control ids).
HWND Shown(HWND dialog, int control) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c))
      if (HWND item = GetDlgItem(c, control)) return item;
  return nullptr;
}

}  // namespace

// The page item holds its four children in order; ruler and page values are
// corrected when the page is left and reach the record on OK, the two
// default colours opaque.
TEST_F(PreferencesDialog, RulerAndPagePagesCorrectTheirValuesAndStoreThemOnOk) {
  Prefs().PageQuickMaskColor = 192;
  Prefs().PageTransparenceColor = 0x00ff00ff;
  PKWPrefDlg dialog(PKWPrefDlg::kRulerPage);
  std::vector<int> children;
  const INT_PTR result = Run(
      dialog,
      [&](HWND d) {
        HWND tree = GetDlgItem(d, PKWPrefDlg::kTreeId);
        HTREEITEM page = dialog.FindTreeItem(PKWPrefDlg::kPagePage, nullptr, 0);
        ASSERT_NE(page, nullptr);
        for (HTREEITEM c = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)page); c;
             c = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c))
          for (int id : {PKWPrefDlg::kCursorPage, PKWPrefDlg::kScaleAnglePage, PKWPrefDlg::kRulerPage,
                         PKWPrefDlg::kUndoPage})
            if (dialog.FindTreeItem(id, page, 0) == c) children.push_back(id);
        ASSERT_NE(Shown(d, 1268), nullptr) << "the ruler page is shown first";
        Type(Shown(d, 1268), "25");  // frame margin above its range
        Type(Shown(d, 1271), "0");   // rotation step below its range
        Type(Shown(d, 1273), "0");   // a frame line width of 0 is allowed
        SetWindowTextA(Shown(d, 1266), "");  // empty: the fallback
        SendMessageA(Shown(d, 1274), BM_CLICK, 0, 0);
        Select(dialog, d, PKWPrefDlg::kPagePage);
        ASSERT_NE(Shown(d, 1409), nullptr) << "the page page is shown";
        EXPECT_EQ(Text(Shown(d, 1268)), "");  // the ruler page is hidden
        SendMessageA(Shown(d, 1409), CB_SETCURSEL, 2, 0);
        SendMessageA(Shown(d, 1392), BM_CLICK, 0, 0);
        Type(Shown(d, 1269), "12");
      },
      IDOK);
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(children, (std::vector<int>{PKWPrefDlg::kCursorPage, PKWPrefDlg::kScaleAnglePage,
                                         PKWPrefDlg::kRulerPage, PKWPrefDlg::kUndoPage}));
  const PKTOOL::PKAppPreferences& p = Prefs();
  EXPECT_EQ(p.RulerFrameMargin, 20);
  EXPECT_DOUBLE_EQ(p.RulerRotateDegree, 0.1);
  EXPECT_EQ(p.RulerFrameLineWidth, 0.0);
  EXPECT_EQ(p.RulerHorzGap, 3.0);
  EXPECT_EQ(p.RulerShowDivision, 0);
  EXPECT_EQ(p.PageQualityType, 2);
  EXPECT_EQ(p.PageAutoScroll, 0);
  EXPECT_EQ(p.PageVertLayerMove, 10.0);
  EXPECT_EQ(p.PageQuickMaskColor, 0xff0000c0u);
  EXPECT_EQ(p.PageCurrentRulerColor, 0xff008000u);
  EXPECT_EQ(p.PageTransparenceColor, 0x00ff00ffu);
}

// OK hands the panel gaps to the ruler-cut tool's own parameters, so the
// next cut uses them without the option view being shown first; Cancel
// hands nothing.
TEST_F(PreferencesDialog, OkGivesThePanelGapsToTheRulerCutTool) {
  PKServicesScope wired(pkServicesChanged([](PKServices& s) { pkWireTools(s); }));
  PKTOOL::PKToolManager* manager = PKTOOL::pkGetToolManager();
  ASSERT_NE(manager, nullptr);
  PKTOOL::PKTool* made = nullptr;
  PKTOOL::PKTool* cut = manager->FindTool(PKTOOL::kToolKindRulerCut);
  if (!cut) cut = made = manager->CreateTool(PKTOOL::kToolKindRulerCut);
  ASSERT_NE(cut, nullptr);
  auto* param = dynamic_cast<PKTOOL::PKRulerCutParam*>(cut->GetParam());
  ASSERT_NE(param, nullptr);
  param->horizontalInterval.Set(1.0, KxLength::kUnitMillimeter, 0.0);
  param->verticalInterval.Set(1.0, KxLength::kUnitMillimeter, 0.0);
  for (const int button : {IDCANCEL, IDOK}) {
    PKWPrefDlg dialog(PKWPrefDlg::kRulerPage);
    const INT_PTR result = Run(
        dialog,
        [&](HWND d) {
          ASSERT_NE(Shown(d, 1266), nullptr);
          Type(Shown(d, 1266), "4.5");
          Type(Shown(d, 1267), "6.5");
        },
        button);
    ASSERT_EQ(result, button);
    const double horizontal = param->horizontalInterval.GetAs(KxLength::kUnitMillimeter);
    const double vertical = param->verticalInterval.GetAs(KxLength::kUnitMillimeter);
    EXPECT_DOUBLE_EQ(horizontal, button == IDOK ? 4.5 : 1.0) << button;
    EXPECT_DOUBLE_EQ(vertical, button == IDOK ? 6.5 : 1.0) << button;
  }
  EXPECT_EQ(param->horizontalInterval.GetResolution(), 600.0);
  if (made) manager->DeleteTool(made);
}

// The print page stores what is typed or clicked at once, in the working
// record only until OK.
TEST_F(PreferencesDialog, PrintPageStoresEveryChangeAsItIsMade) {
  PKWPrefDlg dialog(PKWPrefDlg::kPrintPage);
  std::vector<int> typed;
  int lowMemory = -1;
  const INT_PTR result = Run(
      dialog,
      [&](HWND d) {
        HWND wait = Shown(d, 1430);
        ASSERT_NE(wait, nullptr);
        SendMessageA(wait, EM_SETSEL, 0, -1);
        for (char c : std::string("3004")) {
          SendMessageA(wait, WM_CHAR, (WPARAM)c, 0);
          typed.push_back(dialog.GetWorkingPreferences().PrintSleep);
        }
        SendMessageA(Shown(d, 1428), BM_CLICK, 0, 0);
        lowMemory = dialog.GetWorkingPreferences().PrintLowMemory;
        EXPECT_EQ(Prefs().PrintLowMemory, 0);
      },
      IDCANCEL);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(typed, (std::vector<int>{3, 30, 300, 300}));
  EXPECT_EQ(lowMemory, 1);
  EXPECT_EQ(Prefs().PrintSleep, 0);
  EXPECT_EQ(Prefs().PrintLowMemory, 0);
}

// The user data folder must be an existing ordinary folder of the user's
// (whole path components), or the default one; a copy never goes into the
// folder itself.
TEST_F(PreferencesDialog, OnlyUsableFoldersBecomeTheDataFolderAndCopiesGoElsewhere) {
  using PKTOOL::PKWPrefOtherDlg;
  const std::string base = runtime.Path();
  for (const char* f : {"/prefix", "/prefix/Settings", "/home", "/data", "/data/x", "/out"})
    mkdir((base + f).c_str(), 0755);
  const KxFilePath install((base + "/prefix").c_str()), home((base + "/home").c_str()),
      defaultFolder((base + "/prefix/Settings").c_str());
  const struct {
    std::string folder;
    bool usable;
  } cases[] = {
      {base + "/data", true},
      {base + "/prefix/Settings", true},  // the default, though inside the install folder
      {base + "/prefix", false},
      {base + "/home", false},
      {base, false},                      // above the home folder
      {"/", false},
      {"/usr", false},
      {base + "/missing", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PKWPrefOtherDlg::IsUsableDataFolder(KxFilePath(c.folder.c_str()), defaultFolder, install, home), c.usable)
        << c.folder;

  WriteBytes(base + "/data/x/tone.dat", "tone");
  const KxFilePath data((base + "/data").c_str());
  EXPECT_FALSE(PKWPrefOtherDlg::CopyDataFolder(data, KxFilePath((base + "/data/x").c_str()), frame));
  EXPECT_FALSE(Exists(base + "/data/x/data"));
  EXPECT_TRUE(PKWPrefOtherDlg::CopyDataFolder(data, KxFilePath((base + "/out").c_str()), frame));
  EXPECT_EQ(ReadBytes(base + "/out/data/x/tone.dat"), "tone");
}

// The other page refuses an unusable folder with its alert and stays open;
// an empty frame editor field keeps the stored path; a text unit it does not
// know is saved as points.
TEST_F(PreferencesDialog, OtherPageRefusesAnUnusableFolderAndKeepsTheFrameEditor) {
  // Outside the build folder, which is the install folder of the tests.
  pktest::ScratchFolder scratch("pk-userdata-", "/tmp");
  const std::string data = scratch.Path();
  ASSERT_FALSE(data.empty());
  Prefs().OtherFrameEditorPath = KxFilePath("/opt/frames/editor");
  Prefs().OtherTextUnit = 7;
  PKWPrefDlg dialog(PKWPrefDlg::kOtherPage);
  std::vector<std::string> alerts;
  const INT_PTR result = Run(
      dialog,
      [&](HWND d) {
        HWND folder = Shown(d, PKTOOL::PKWPrefOtherDlg::kDataFolderId);
        ASSERT_NE(folder, nullptr);
        SetWindowTextA(folder, "/");
        SendMessageA(d, WM_COMMAND, IDOK, 0);  // refused: the dialog stays
        alerts = apptest::Alerts();
        EXPECT_TRUE(IsWindow(d));
        SetWindowTextA(folder, data.c_str());
        SetWindowTextA(Shown(d, PKTOOL::PKWPrefOtherDlg::kFrameEditorId), "");
        SendMessageA(Shown(d, PKTOOL::PKWPrefOtherDlg::kThumbnailId), CB_SETCURSEL, 0, 0);
      },
      IDOK);
  ASSERT_EQ(result, IDOK);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("这个文件夹不能登记为用户数据文件夹"), std::string::npos) << alerts[0];
  EXPECT_STREQ((const char*)Prefs().OtherDataFolderPath, data.c_str());
  EXPECT_STREQ((const char*)Prefs().OtherFrameEditorPath, "/opt/frames/editor");
  EXPECT_EQ(Prefs().OtherTextUnit, 5);
  EXPECT_EQ(Prefs().OtherThumbnailDpiIndex, 0);
}

// The cursor page shows the pen when no brush is active, stores each choice
// in the working record at once, and shows the direction radios only for the
// arrow and the size picture only for the brush size.
TEST_F(PreferencesDialog, CursorPageStoresEachChoiceForTheSelectedBrush) {
  PKWPrefDlg dialog(PKWPrefDlg::kCursorPage);
  PKTOOL::PKAppPreferences& w = dialog.GetWorkingPreferences();
  const INT_PTR result = Run(
      dialog,
      [&](HWND d) {
        HWND tool = Shown(d, 1178), type = Shown(d, 1179);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(SendMessageA(tool, CB_GETCURSEL, 0, 0), 0);  // the pen
        auto choose = [&](HWND combo, int entry) {
          SendMessageA(combo, CB_SETCURSEL, (WPARAM)entry, 0);
          SendMessageA(GetParent(combo), WM_COMMAND, (WPARAM)MAKELONG(GetDlgCtrlID(combo), CBN_SELCHANGE), (LPARAM)combo);
        };
        auto visible = [&](int id) { return IsWindowVisible(GetDlgItem(GetParent(tool), id)) != 0; };
        EXPECT_FALSE(visible(1181));
        choose(type, 1);  // the arrow
        EXPECT_EQ(w.GetCursorType(15), 1);
        EXPECT_TRUE(visible(1181));
        EXPECT_TRUE(visible(1188));
        SendMessageA(GetDlgItem(GetParent(tool), 1183), BM_CLICK, 0, 0);
        EXPECT_EQ(w.GetCursorDirection(15), 2);
        choose(tool, 3);  // the eraser keeps its own
        EXPECT_EQ(SendMessageA(type, CB_GETCURSEL, 0, 0), 0);
        EXPECT_FALSE(visible(1181));
        choose(type, 5);  // the brush size
        EXPECT_EQ(w.GetCursorType(18), 5);
        EXPECT_TRUE(visible(1195));
        EXPECT_FALSE(visible(1181));
        choose(tool, 0);
        EXPECT_EQ(SendMessageA(type, CB_GETCURSEL, 0, 0), 1);
        EXPECT_FALSE(visible(1195));
        EXPECT_EQ(Prefs().GetCursorType(15), 0);  // nothing before OK
      },
      IDOK);
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(Prefs().GetCursorType(15), 1);
  EXPECT_EQ(Prefs().GetCursorDirection(15), 2);
  EXPECT_EQ(Prefs().GetCursorType(18), 5);
}

namespace {

std::string Utf8Text(HWND item) {
  char text[256] = "";
  GetWindowTextA(item, text, sizeof text);
  return pkAnsiToUtf8(text);
}

}  // namespace

TEST_F(PreferencesDialog, LayerPalettePageShowsEachKindsDefaultsAndStoresTheThumbnailSizeOnOk) {
  using PKTOOL::PKWPrefLayerPaletteDlg;
  using L = PKWPrefLayerPaletteDlg;
  Prefs().LayerPaletteThumbnailMode = 1;
  PKTOOL::PKLayerKindDefault raster;
  Prefs().GetLayerKindDefaults(raster, PKTOOL::kUiKindRasterV3);
  raster.properties.bitDepth = 8;
  raster.properties.colorMode = 1;
  raster.properties.subtractiveMethod = 3;  // traced as tone: the paste area applies
  raster.properties.toneAreaOpacity = 50;
  raster.properties.toneAreaColor = 0x00ff00;
  raster.properties.opacity = 70;
  raster.properties.resolution = 600;
  Prefs().SetLayerKindDefault(raster);
  PKTOOL::PKLayerKindDefault text;
  Prefs().GetLayerKindDefaults(text, PKTOOL::kUiKindText);
  text.properties.resolution = 600;
  Prefs().SetLayerKindDefault(text);

  PKWPrefDlg dialog(PKWPrefDlg::kLayerPalettePage);
  const INT_PTR result = Run(dialog, [&](HWND d) {
    HWND page = GetParent(Shown(d, L::kKindId));
    ASSERT_NE(page, nullptr) << "the layer palette page is shown";
    EXPECT_EQ(IsDlgButtonChecked(page, L::kLargeThumbnailId), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(page, L::kKindId, CB_GETCOUNT, 0, 0), L::kKindCount);
    auto visible = [&](int id) { return IsWindowVisible(GetDlgItem(page, id)) != 0; };
    // The newer raster kind (kUiKindRasterV3) at 8 bits, traced as tone: the paste-area row in the sub row's place.
    EXPECT_EQ(Utf8Text(GetDlgItem(page, L::kSubLabelId)), "不透明度 (50%)");
    EXPECT_TRUE(visible(L::kPasteLabelId));
    EXPECT_TRUE(visible(L::kSubSwatchId));
    EXPECT_EQ(Utf8Text(GetDlgItem(page, L::kResolutionId)), "高分辨率");
    EXPECT_EQ(Utf8Text(GetDlgItem(page, L::kDepthId)), "灰度(8bit)");
    EXPECT_EQ(Utf8Text(GetDlgItem(page, L::kOpacityId)), "70 %");
    EXPECT_EQ(Utf8Text(GetDlgItem(page, L::kDisplayId)), "彩色");
    // The text kind has no resolution choice: none shown, whatever is stored.
    SendDlgItemMessageA(page, L::kKindId, CB_SETCURSEL, 3, 0);
    SendMessageA(page, WM_COMMAND, MAKELONG(L::kKindId, CBN_SELCHANGE), (LPARAM)GetDlgItem(page, L::kKindId));
    EXPECT_EQ(Utf8Text(GetDlgItem(page, L::kResolutionId)), "-----");
    EXPECT_FALSE(visible(L::kPasteLabelId));
    // A click on the small picture chooses its radio.
    SendMessageA(page, WM_COMMAND, MAKELONG(L::kSmallPictureId, STN_CLICKED), (LPARAM)GetDlgItem(page, L::kSmallPictureId));
    EXPECT_EQ(IsDlgButtonChecked(page, L::kSmallThumbnailId), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, L::kLargeThumbnailId), BST_UNCHECKED);
    EXPECT_EQ(Prefs().LayerPaletteThumbnailMode, 1) << "nothing before OK";
  }, IDOK);
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(Prefs().LayerPaletteThumbnailMode, 2);
  app->WritePreferences();
  PKTOOL::PKPreferenceReader file;
  ASSERT_TRUE(file.Open(KxFilePath(MainFile().c_str())));
  int32_t mode = 0;
  EXPECT_TRUE(file.Get("PrefLayerPaletteThumbnailMode", mode));
  EXPECT_EQ(mode, 2);
}

TEST_F(PreferencesDialog, LayerPalettePageChangesAKindsDefaultsThroughThePropertyDialog) {
  using L = PKTOOL::PKWPrefLayerPaletteDlg;
  PKWPrefDlg dialog(PKWPrefDlg::kLayerPalettePage);
  std::string shownName, storedBeforeOk;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !Shown(d, L::kChangeId)) return false;
    HWND page = GetParent(Shown(d, L::kChangeId));
    PostMessageA(page, WM_COMMAND, MAKELONG(L::kChangeId, BN_CLICKED), (LPARAM)GetDlgItem(page, L::kChangeId));
    return true;
  });
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKTOOL::PKWLayerPropertyDlg::kNameId)) return false;
    SetDlgItemTextA(d, PKTOOL::PKWLayerPropertyDlg::kNameId, "inks");
    return true;
  });
  driver.Press(IDOK);
  driver.Then([&](HWND d) {
    if (!d || !Shown(d, L::kNameId)) return false;
    shownName = Text(Shown(d, L::kNameId));
    PKTOOL::PKLayerKindDefault entry;
    dialog.GetWorkingPreferences().GetLayerKindDefaults(entry, PKTOOL::kUiKindRasterV3);
    storedBeforeOk = entry.properties.name.GetStr();
    return true;
  });
  driver.Press(IDOK);
  ASSERT_EQ(dialog.DoModal(frame), IDOK);
  EXPECT_EQ(shownName, "inks");
  EXPECT_EQ(storedBeforeOk, "inks") << "the working record takes the defaults at once";
  PKTOOL::PKLayerKindDefault entry;
  Prefs().GetLayerKindDefaults(entry, PKTOOL::kUiKindRasterV3);
  EXPECT_EQ(std::string(entry.properties.name.GetStr()), "inks");
}

// An unset print-size zoom: the page view's print-size zoom asks on the main
// window whether to set it; No leaves it, Yes opens the preferences at the
// zoom and angle page.
TEST_F(PreferencesDialog, AnUnsetPrintSizeZoomAsksAndYesOpensTheZoomAndAnglePage) {
  using S = PKWPrefScaleAngleDlg;
  static std::vector<std::string> asked;
  static std::vector<UINT> styles;
  static std::vector<HWND> owners;
  static int answer = IDNO;
  asked.clear();
  KxAlert::SetAlertSink([](HWND owner, LPCSTR text, LPCSTR, UINT style) {
    asked.push_back(pkAnsiToUtf8(text ? text : ""));
    styles.push_back(style);
    owners.push_back(owner);
    return answer;
  });
  Prefs().ScalePrintScaleView = 0.5;  // below 1/128 once made a factor
  PKTOOL::PKPageView view;
  const double before = view.GetZoomScale();

  // The dialog, once it is up, tells its page and is cancelled; a step that
  // never runs stays pending.
  std::string shown;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWPrefDlg::kTreeId)) return false;
    shown = Page(d, S::kPrintScaleId) ? Text(Page(d, S::kPrintScaleId)) : "<other page>";
    return true;
  });
  driver.Press(IDCANCEL);

  answer = IDNO;
  view.ZoomPrintSize();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "「打印尺寸」显示的显示放大倍数没设置。进行设置吗？");
  EXPECT_EQ(styles[0] & 0xF, (UINT)MB_YESNO);
  EXPECT_EQ(owners[0], frame);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(driver.Pending(), 2u);
  EXPECT_EQ(view.GetZoomScale(), before);

  answer = IDYES;
  if (driver.Pending() == 2u) view.ZoomPrintSize();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(shown, "0.5 %");
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(view.GetZoomScale(), before);
  KxAlert::SetAlertSink(apptest::RecordAlert);
}
