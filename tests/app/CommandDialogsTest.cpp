// The dialogs the command objects ask for, answered in the started program:
// the layer commands and the selection commands run with their dialogs over
// the main window, and the new-layer dialog's forms take and give back the
// commands' values.
#include <string>

#include "AppTestSupport.h"
#include "KxRect.h"
#include "PKAppCommandDialogs.h"
#include "PKAppPreferences.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataEditDrawEdge.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerDialogMemory.h"
#include "PKPageWindow.h"
#include "PKSelectArea.h"
#include "PKWGroupLayerDlg.h"
#include "PKWLayerPropertyDlg.h"
#include "PKWNewLayerCtrl.h"
#include "PKWDrawEdgeBaseDlg.h"
#include "PKWFrameLineChangeDlg.h"
#include "PKWFrameLineChangeSingleDlg.h"
#include "PKWSelectAreaFillBaseDlg.h"
#include "PKWSelectAreaScaleBaseDlg.h"
#include "PKWTombowMergeDlg.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "PKWNewLayerDlg.h"
#include "PKWRulerChangeDlg.h"
#include "PKLayerKindTable.h"
#include "PkModalDriver.h"
#include "SavedDocuments.h"

namespace {

using PKTOOL::PKCommandDialogHost;
using PKTOOL::PKDocWindow;
using PKTOOL::PKNewLayerDialogValues;
using PKTOOL::PKPageWindow;
using PKTOOL::PKWLayerPropertyDlg;
using PKTOOL::PKWNewLayerCtrl;
using PKTOOL::PKWNewLayerDlg;
using PKTOOL::PKWindow;

std::string Text(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return pkAnsiToUtf8(text);
}

HWND NameEditOfNewLayerDialog(HWND dialog) {
  return GetDlgItem(GetDlgItem(dialog, PKWNewLayerDlg::kPanelId), PKWNewLayerCtrl::kNameId);
}

class CommandDialogs : public apptest::StartedApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    rememberedChoices = PKTOOL::pkLayerDialogMemory();
  }
  void TearDown() override {
    while (PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    PKTOOL::pkLayerDialogMemory() = rememberedChoices;
    apptest::StartedApp::TearDown();
  }
  PKPageWindow* OpenPage(const std::string& name) {
    std::string path;
    if (!apptest::SavePage(runtime.Path() + "/docs", name, 400, 300, KxRect(10, 10, 50, 50), &path)) return nullptr;
    if (app->PKApp::OpenDocument(KxFilePath(path.c_str())) != 1) return nullptr;
    return static_cast<PKPageWindow*>(app->FindTopDocWindow(PKWindow::kPageWindow));
  }
  static PKTOOL::PKLayer* FindLayer(PKTOOL::PKPageDocument* doc, const std::string& name) {
    PKTOOL::PKLayerArray* list = doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i)
      if (pkAnsiToUtf8(list->GetLayer(i)->GetName().GetStr()) == name) return list->GetLayer(i);
    return nullptr;
  }

  PKTOOL::PKLayerDialogMemory rememberedChoices;
};

TEST_F(CommandDialogs, LayerCommandsRunTheirDialogsOverTheMainWindow) {
  PKPageWindow* window = OpenPage("layers");
  ASSERT_NE(window, nullptr);
  PKTOOL::PKPageDocument* doc = window->GetPageDocument();
  const int layers = doc->GetActiveLayerArray()->GetCount();

  // New layer, cancelled: nothing changes.
  {
    PkModalDriver driver;
    driver.Then([](HWND a) { return a && NameEditOfNewLayerDialog(a); }).Press(IDCANCEL);
    EXPECT_EQ(window->ExecuteCommand(501, 0, nullptr), 0);
    EXPECT_EQ(driver.Pending(), 0u);
  }
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);

  // New layer named in its dialog, owned by the main window.
  HWND owner = nullptr;
  {
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          HWND edit = a ? NameEditOfNewLayerDialog(a) : nullptr;
          if (!edit) return false;
          owner = GetWindow(a, GW_OWNER);
          SetWindowTextA(edit, pkUtf8ToAnsi("墨线二").c_str());
          return true;
        })
        .Press(IDOK);
    EXPECT_EQ(window->ExecuteCommand(501, 0, nullptr), 1);
    EXPECT_EQ(driver.Pending(), 0u);
  }
  EXPECT_EQ(owner, frame);
  PKTOOL::PKLayer* made = FindLayer(doc, "墨线二");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(doc->GetCurrentLayer(), made);

  // The layer property dialog renames the current layer; undo takes it back.
  {
    PkModalDriver driver;
    driver
        .Then([](HWND a) {
          HWND edit = a ? GetDlgItem(a, PKWLayerPropertyDlg::kNameId) : nullptr;
          if (!edit || NameEditOfNewLayerDialog(a)) return false;
          SetWindowTextA(edit, "renamed");
          return true;
        })
        .Press(IDOK);
    EXPECT_EQ(window->ExecuteCommand(514, 0, nullptr), 1);
    EXPECT_EQ(driver.Pending(), 0u);
  }
  EXPECT_STREQ(made->GetName().GetStr(), "renamed");
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(pkAnsiToUtf8(made->GetName().GetStr()), "墨线二");
}

TEST_F(CommandDialogs, SelectionCommandsAskByHowMuchToGrowOrShrink) {
  PKPageWindow* window = OpenPage("selection");
  ASSERT_NE(window, nullptr);
  PKTOOL::PKPageDocument* doc = window->GetPageDocument();
  ASSERT_EQ(window->ExecuteCommand(201, 0, nullptr), 1);  // select all: no dialog
  KxRect all;
  ASSERT_TRUE(doc->GetSelectArea()->GetAreaRect(0, &all));

  // The reduce command, cancelled and then accepted with the width it offers.
  struct Row {
    int press;
    int answer;
    bool shrunk;
  };
  for (const Row& row : {Row{IDCANCEL, 0, false}, Row{IDOK, 1, true}}) {
    PkModalDriver driver;
    driver
        .Then([](HWND a) {
          if (!a || !GetDlgItem(a, PKTOOL::PKWSelectAreaScaleBaseDlg::kPixelId)) return false;
          return true;
        })
        .Press(row.press);
    EXPECT_EQ(window->ExecuteCommand(205, 0, nullptr), row.answer) << row.press;
    EXPECT_EQ(driver.Pending(), 0u);
    KxRect now;
    ASSERT_TRUE(doc->GetSelectArea()->GetAreaRect(0, &now));
    EXPECT_EQ(now.left > all.left, row.shrunk) << row.press;
    EXPECT_EQ(now.bottom < all.bottom, row.shrunk) << row.press;
  }
}

TEST_F(CommandDialogs, NewLayerDialogFormsTakeAndGiveBackTheValues) {
  PKTOOL::PKAppCommandDialogs host;
  struct Row {
    int mode, form, preset, keepIn;
    const char* title;
    bool keepShown, keepEnabled, keepChecked;
    int press;
    int answer;
    uint32_t kindOut;
    int keepOut;
  };
  const Row rows[] = {
      // A merge preset from a recorded step: its kind and its keep choice.
      {PKCommandDialogHost::kModeMerge, 0, 1, 0, "合并图层", true, true, false, IDOK, IDOK, PKTOOL::kUiKindVector, 0},
      // A conversion whose source must stay: the box is forced on.
      {PKCommandDialogHost::kModeTypeChange, 1, 0, 0, "转换图层", true, false, true, IDOK, IDOK, PKTOOL::kUiKindRasterV3, 1},
      // A plain conversion starts from the remembered choice; cancelled, the
      // values stay as the command gave them.
      {PKCommandDialogHost::kModeTypeChange, 0, 0, 0, "转换图层", true, true, true, IDCANCEL, IDCANCEL, PKTOOL::kUiKindVector, 0},
      // A selection-type new layer offers only selection layers; no box.
      {PKCommandDialogHost::kModeNewLayer, 3, 0, 1, "新建图层", false, false, false, IDOK, IDOK, PKTOOL::kUiKindSelectArea, 1},
      {PKCommandDialogHost::kModeMergeSelection, 0, 0, 1, "合并图层", true, true, true, IDOK, IDOK, PKTOOL::kUiKindSelectArea, 1},
  };
  for (const Row& row : rows) {
    PKTOOL::pkLayerDialogMemory().keepSource = 1;
    PKNewLayerDialogValues values;
    values.kind = PKTOOL::kUiKindVector;
    values.typeCode = 4;
    values.resolution = 600;
    values.name = "kept name";
    values.keepSource = row.keepIn;
    values.preset = row.preset;
    std::string title, name;
    bool shown = false, enabled = false, checked = false;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          HWND edit = a ? NameEditOfNewLayerDialog(a) : nullptr;
          if (!edit) return false;
          title = Text(a);
          name = Text(edit);
          HWND keep = GetDlgItem(a, PKWNewLayerDlg::kKeepSourceId);
          shown = IsWindowVisible(keep);
          enabled = IsWindowEnabled(keep);
          checked = IsDlgButtonChecked(a, PKWNewLayerDlg::kKeepSourceId) == BST_CHECKED;
          return true;
        })
        .Press(row.press);
    const int answer = host.RunNewLayerDialog(KxLength(182, KxLength::kUnitMillimeter),
                                              KxLength(257, KxLength::kUnitMillimeter), 600, row.mode, row.form,
                                              values);
    SCOPED_TRACE(row.title + std::string(" form ") + std::to_string(row.form));
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(title, row.title);
    EXPECT_EQ(name, "kept name");
    EXPECT_EQ(shown, row.keepShown);
    if (row.keepShown) {
      EXPECT_EQ(enabled, row.keepEnabled);
      EXPECT_EQ(checked, row.keepChecked);
    }
    EXPECT_EQ(values.kind, row.kindOut);
    EXPECT_EQ(values.typeCode, row.answer == IDOK ? PKWNewLayerCtrl::LayerTypeFromItem(row.kindOut) : 4u);
    EXPECT_EQ(values.keepSource, row.keepOut);
    // Only an accepted merge or conversion changes the remembered choice.
    EXPECT_EQ(PKTOOL::pkLayerDialogMemory().keepSource,
              row.keepShown && row.answer == IDOK ? row.keepOut : 1);
  }
  // A form the dialog does not have is never shown.
  PKNewLayerDialogValues values;
  EXPECT_EQ(host.RunNewLayerDialog(KxLength(), KxLength(), 600, 9, 0, values), IDCANCEL);
}

TEST_F(CommandDialogs, TheGroupDialogStartsFromTheMarginPreference) {
  app->GetPreferences().RulerFrameMargin = 7;
  PKTOOL::PKWGroupLayerDlg dialog(PKTOOL::PKGroupLayerRecord{});
  EXPECT_EQ(dialog.m_nMargin, 7);
  EXPECT_DOUBLE_EQ(dialog.GetMarginLength().GetAs(KxLength::kUnitMillimeter), 7.0);
}

TEST_F(CommandDialogs, TheGroupDialogTakesItsPresetsAndGivesBackTheChoice) {
  PKTOOL::PKAppCommandDialogs host;
  PKTOOL::PKGroupLayerDialogValues values;
  values.width = KxLength(100, KxLength::kUnitMillimeter);
  values.height = KxLength(100, KxLength::kUnitMillimeter);
  values.panelAllowed = 0;
  values.preset = 1;
  values.kind = 1;
  values.imageRange = 0;
  values.margin = 3;
  {
    PkModalDriver driver;
    driver
        .Then([](HWND a) {
          if (!a || !GetDlgItem(a, PKTOOL::PKWGroupLayerDlg::kFrameId)) return false;
          // The panel kind is not offered.
          return IsWindowEnabled(GetDlgItem(a, PKTOOL::PKWGroupLayerDlg::kFrameId)) == FALSE;
        })
        .Press(IDOK);
    EXPECT_EQ(host.RunGroupLayerDialog(values), IDOK);
    EXPECT_EQ(driver.Pending(), 0u);
  }
  EXPECT_EQ(values.kind, 0);
  EXPECT_EQ(values.imageRange, 0);
  EXPECT_EQ(values.margin, 3);

  // Cancel gives nothing back.
  values.margin = 9;
  {
    PkModalDriver driver;
    driver.Then([](HWND a) { return a && GetDlgItem(a, PKTOOL::PKWGroupLayerDlg::kFrameId); }).Press(IDCANCEL);
    EXPECT_EQ(host.RunGroupLayerDialog(values), IDCANCEL);
  }
  EXPECT_EQ(values.margin, 9);
}

// Drawing along the rulers: the resolution chosen in the dialog comes back
// for a new raster layer (300 dpi on a 600 dpi page), the page's for a new
// vector layer, which has none of its own.
TEST_F(CommandDialogs, TheRulerLineDialogGivesBackTheResolutionChosenInIt) {
  using Dlg = PKTOOL::PKWRulerChangeDlg;
  ASSERT_NE(OpenPage("rulers"), nullptr);
  PKTOOL::PKAppCommandDialogs host;
  struct Row {
    int32_t target;
    int32_t expected;
  };
  for (const Row& row : {Row{Dlg::kTargetRaster, 300}, Row{Dlg::kTargetVector, 600}}) {
    PKTOOL::PKRulerChangeDialogValues values;
    bool chosen = false;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!a || !GetDlgItem(a, Dlg::kResolutionId)) return false;
          auto select = [&](int id, auto matches) {
            HWND list = GetDlgItem(a, id);
            for (int i = 0; i < (int)SendMessageA(list, CB_GETCOUNT, 0, 0); ++i)
              if (matches(SendMessageA(list, CB_GETITEMDATA, (WPARAM)i, 0))) {
                SendMessageA(list, CB_SETCURSEL, (WPARAM)i, 0);
                SendMessageA(a, WM_COMMAND, (WPARAM)MAKELONG(id, CBN_SELCHANGE), (LPARAM)list);
                return true;
              }
            return false;
          };
          chosen = select(Dlg::kResolutionId,
                          [](LRESULT d) {
                            return d && d != CB_ERR &&
                                   reinterpret_cast<const PKTOOL::PKLayerKindChoice*>(d)->resolution == 300;
                          }) &&
                   select(Dlg::kTargetId, [&](LRESULT d) { return d == row.target; });
          return true;
        })
        .Press(IDOK);
    ASSERT_EQ(host.RunRulerDrawLineDialog(600, 1, values), IDOK);
    EXPECT_EQ(driver.Pending(), 0u);
    ASSERT_TRUE(chosen) << "no 300 dpi choice or no target " << row.target;
    EXPECT_EQ(values.target, row.target);
    EXPECT_EQ(values.resolution, row.expected) << row.target;
  }
}

TEST_F(CommandDialogs, ThePanelDialogTakesItsPresetsAndGivesBackTheChoice) {
  using Dlg = PKTOOL::PKWFrameLineChangeSingleDlg;
  PKTOOL::PKAppCommandDialogs host;
  struct Row {
    int preset;
    int press;
    const char* name;
  };
  // Presets are shown only when asked for (the last row's dialog opens with
  // the name the first row's OK remembered); OK gives back what the dialog
  // holds (the margin typed over the preset), cancel gives nothing back.
  for (const Row& row : {Row{1, IDOK, "first"}, Row{1, IDCANCEL, "second"}, Row{0, IDCANCEL, "third"}}) {
    PKTOOL::PKFrameLinePanelDialogValues values;
    values.preset = row.preset;
    values.name = row.name;
    values.marginMm = 4;
    values.single = 1;
    std::string shownName, shownMargin;
    bool singleShown = false;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!a || !GetDlgItem(a, Dlg::kNameId)) return false;
          shownName = Text(GetDlgItem(a, Dlg::kNameId));
          shownMargin = Text(GetDlgItem(a, Dlg::kMarginId));
          singleShown = IsDlgButtonChecked(a, Dlg::kSingleId) == BST_CHECKED;
          SetWindowTextA(GetDlgItem(a, Dlg::kMarginId), "6");
          return true;
        })
        .Press(row.press);
    EXPECT_EQ(host.RunFrameLinePanelDialog(600, values), row.press);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(shownName, row.preset == 1 ? row.name : "first");
    if (row.preset == 1) {
      EXPECT_EQ(shownMargin, "4 mm");
      EXPECT_TRUE(singleShown);
    }
    EXPECT_EQ(pkAnsiToUtf8(values.name.GetStr()), row.name);
    EXPECT_EQ(values.marginMm, row.press == IDOK ? 6 : 4);
    EXPECT_EQ(values.single, 1);
  }
}

// The frame-line conversion dialog: the presets shown, OK gives back what the
// dialog holds, cancel nothing; where panels are barred only the lines are
// offered.
TEST_F(CommandDialogs, TheFrameLineConversionDialogTakesItsPresetsAndGivesBackTheChoice) {
  using Dlg = PKTOOL::PKWFrameLineChangeDlg;
  PKTOOL::PKAppCommandDialogs host;
  for (int press : {IDOK, IDCANCEL}) {
    for (int barred : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "press " << press << " barred " << barred);
      PKTOOL::PKFrameLineChangeDialogValues values;
      values.preset = 1;
      values.imageName = "lines";
      values.rulerName = "rulers";
      values.panelName = "koma";
      values.marginMm = 4;
      values.onePanel = 1;
      values.makeRulerLayer = 1;
      values.keepSource = 0;
      std::string shownName, shownMargin;
      bool singleShown = false, panelsOffered = false;
      PkModalDriver driver;
      driver
          .Then([&](HWND a) {
            if (!a || !GetDlgItem(a, Dlg::kFrameNameId)) return false;
            shownName = Text(GetDlgItem(a, Dlg::kFrameNameId));
            shownMargin = Text(GetDlgItem(a, Dlg::kMarginId));
            singleShown = IsDlgButtonChecked(a, Dlg::kSingleId) == BST_CHECKED;
            panelsOffered = IsWindowEnabled(GetDlgItem(a, Dlg::kOutputFrameId)) != 0;
            SetWindowTextA(GetDlgItem(a, Dlg::kMarginId), "6");
            return true;
          })
          .Press(press);
      EXPECT_EQ(host.RunFrameLineChangeDialog(600, barred, 0, 0, values), press);
      EXPECT_EQ(driver.Pending(), 0u);
      EXPECT_EQ(shownName, "koma");
      EXPECT_EQ(shownMargin, "4 mm");
      EXPECT_TRUE(singleShown);
      EXPECT_EQ(panelsOffered, barred == 0);
      EXPECT_EQ(values.marginMm, press == IDOK ? 6 : 4);
      EXPECT_EQ(values.makeRulerLayer, 1);
      EXPECT_EQ(values.keepSource, 0);
      EXPECT_EQ(pkAnsiToUtf8(values.imageName.GetStr()), "lines");
    }
  }
}

// The grey value of the ink layer at (x, y).
int InkAt(PKTOOL::PKLayer* ink, int x, int y) {
  if (!ink->GetImage()->GetBlockExist(x, y)) return 0;
  KxVOffscreenAutoLock lock(ink->GetImage(), 0);
  ink->GetImage()->MoveCursor(x, y);
  return ink->GetImage()->Get8BitColor();
}

TEST_F(CommandDialogs, FillAndBorderCommandsAskInTheProgram) {
  PKPageWindow* window = OpenPage("fill");
  ASSERT_NE(window, nullptr);
  PKTOOL::PKPageDocument* doc = window->GetPageDocument();
  PKTOOL::PKLayer* ink = FindLayer(doc, "ink");
  ASSERT_NE(ink, nullptr);
  doc->GetActiveLayerArray()->SetCurrentLayerByPointer(ink, 1, 0);
  ink->SetSelected(1);
  ASSERT_EQ(window->ExecuteCommand(201, 0, nullptr), 1);  // select all
  const int black = InkAt(ink, 20, 20);
  const int paper = InkAt(ink, 200, 200);
  ASSERT_NE(black, paper);

  // Fill selection: the grey layer gets the density dialog; cancel changes nothing.
  const auto fillDialog = [](HWND a) { return a && GetDlgItem(a, PKTOOL::PKWSelectAreaFillBaseDlg::kModeIds[0]); };
  {
    PkModalDriver driver;
    driver.Then(fillDialog).Press(IDCANCEL);
    EXPECT_EQ(window->ExecuteCommand(106, 0, nullptr), 0);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(InkAt(ink, 200, 200), paper);
  }
  {
    PkModalDriver driver;
    driver
        .Then([](HWND a) {
          if (!a || !GetDlgItem(a, PKTOOL::PKWSelectAreaFillBaseDlg::kModeIds[0])) return false;
          // Fill everywhere at the full density it starts from.
          CheckRadioButton(a, PKTOOL::PKWSelectAreaFillBaseDlg::kModeIds[0],
                           PKTOOL::PKWSelectAreaFillBaseDlg::kModeIds[4], PKTOOL::PKWSelectAreaFillBaseDlg::kModeIds[0]);
          return true;
        })
        .Press(IDOK);
    EXPECT_EQ(window->ExecuteCommand(106, 0, nullptr), 1);
    EXPECT_EQ(driver.Pending(), 0u);
  }
  EXPECT_EQ(InkAt(ink, 200, 200), black);
  // One step, under the fill's own name in the edit menu.
  ASSERT_GE(doc->GetUndoManager()->GetUndoCount(), 1);
  EXPECT_EQ(pkAnsiToUtf8(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), "填充选区");
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(InkAt(ink, 200, 200), paper);

  // Border: the dialog starts from the position and size it remembers, not
  // from a step's defaults.
  PKTOOL::pkLayerDialogMemory().borderPosition = 2;
  PKTOOL::pkLayerDialogMemory().borderSize = 2.5;
  {
    // A border step made now (an inserted menu command) starts from them too.
    PKTOOL::PKCommandSettingsDataEditDrawEdge record;
    EXPECT_EQ(record.method, 2);
    EXPECT_DOUBLE_EQ(record.width, 2.5);
  }
  bool insideChecked = false;
  {
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!a || !GetDlgItem(a, PKTOOL::PKWDrawEdgeBaseDlg::kInsideId)) return false;
          insideChecked = IsDlgButtonChecked(a, PKTOOL::PKWDrawEdgeBaseDlg::kInsideId) == BST_CHECKED;
          return true;
        })
        .Press(IDOK);
    EXPECT_EQ(window->ExecuteCommand(112, 0, nullptr), 1);
    EXPECT_EQ(driver.Pending(), 0u);
  }
  EXPECT_TRUE(insideChecked);
  // Inside the edge of the whole page, 2.5 mm wide at 600 dpi (59 pixels).
  EXPECT_EQ(InkAt(ink, 395, 150), black);
  EXPECT_EQ(InkAt(ink, 200, 200), paper);
}

TEST_F(CommandDialogs, TheMergeDialogTakesTheGapAndGivesBackTheChoice) {
  PKTOOL::PKAppCommandDialogs host;
  struct Row {
    int press;
    double expect;
  };
  // The dialog shows the gap given; OK takes the typed one, cancel keeps it.
  for (const Row& row : {Row{IDOK, 4.0}, Row{IDCANCEL, 3.0}}) {
    double gap = 3.0;
    std::string shown;
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!a || !GetDlgItem(a, PKTOOL::PKWTombowMergeDlg::kGapId)) return false;
          shown = Text(GetDlgItem(a, PKTOOL::PKWTombowMergeDlg::kGapId));
          SetWindowTextA(GetDlgItem(a, PKTOOL::PKWTombowMergeDlg::kGapId), "4.0");
          return true;
        })
        .Press(row.press);
    EXPECT_EQ(host.RunTombowMergeDialog(5.0, gap), row.press);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_DOUBLE_EQ(gap, row.expect);
    EXPECT_NE(shown.find('3'), std::string::npos) << shown;
  }
}

}  // namespace
