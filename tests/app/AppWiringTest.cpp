// What the started program wires in beside its own objects: the vector
// engine behind vector layers, the page-template libraries and the template
// browser's remembered state, the action palette with its menu commands and
// its insert dialog, the view-wide palette updates, the explanation of a
// swap-file failure at start-up, the modal state of the palettes and
// document windows, and the host through which the tools and the tool
// palettes reach the application.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "PKAction.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKAccelerator.h"
#include "PKAppColorSet.h"
#include "PKAppGeneralSettings.h"
#include "PKAppMemoryPoolPrompt.h"
#include "PKAppPreferences.h"
#include "PKAppScanning.h"
#include "PKAutoScan.h"
#include "PKBitmapLayer.h"
#include "PKCommandHost.h"
#include "PKDialogsWiring.h"
#include "PKDocWindow.h"
#include "PKFilterPaint.h"
#include "PKEffectFilters.h"
#include "PKFilterStep.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageTemplateRoots.h"
#include "PKPageTemplateState.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKPageWindow.h"
#include "PKPixelFilterReducer.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKToneLayer.h"
#include "PKToolAppHost.h"
#include "PKTransformHost.h"
#include "PKVector.h"
#include "PKViewPaletteHost.h"
#include "PKWActionInsertMenuDlg.h"
#include "PkModalDriver.h"
#include "SavedDocuments.h"
#include "PKOutputDefaults.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace {

using PKTOOL::PKApp;
using PKTOOL::PKDocWindow;
using PKTOOL::PKPaletteHost;

class WiredApp : public apptest::StartedApp {
protected:
  void TearDown() override {
    while (PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    apptest::StartedApp::TearDown();
  }
  PKTOOL::PKPaletteWindow* ActionWindow() const {
    return app->GetPaletteSet().GetSlot(PKPaletteHost::kAction);
  }
  PKTOOL::PKActionPalette* ActionPalette() const { return PKTOOL::pkGetCommandHost()->GetActionPalette(); }
  // Whether the menu item is enabled after the application's update of its group.
  int Enabled(int id, int group, int initial = 1) {
    return app->GetCommandHost().IsMenuCommandEnabled(id, group, initial);
  }
  int OpenPage(const std::string& name) {
    std::string path;
    if (!apptest::SavePage(runtime.Path() + "/docs", name, 400, 300, KxRect(10, 10, 50, 50), &path)) return 0;
    return app->PKApp::OpenDocument(KxFilePath(path.c_str()));
  }
};

TEST_F(WiredApp, VectorLayersKeepTheirStrokesInTheVectorEngine) {
  PKTOOL::PKPageInfo page(600, 400, 300);
  std::unique_ptr<PKTOOL::PKLayer> layer(PKTOOL::CreateLayer(PKTOOL::kLayerVector, 1, &page));
  ASSERT_NE(layer, nullptr);
  static_cast<PKTOOL::PKBitmapLayer*>(layer.get())->CreateImage(400, 300, 2, 600.0, "lines");
  EXPECT_NE(dynamic_cast<PKTOOL::PKVector*>(layer->GetVectorData()), nullptr);
}

// A tone layer's tone is the screen-tone library's (which screens it, where
// the layer model's own would draw the area as plain pixels), and its area
// over a reference layer is found by the area fill.
TEST_F(WiredApp, ToneLayersTakeTheirTonesAndAreasFromTheirLibraries) {
  PKTOOL::PKPageInfo page(600, 64, 64);
  std::unique_ptr<PKTOOL::PKLayer> layer(PKTOOL::CreateLayer(PKTOOL::kLayerTone, -1, &page));
  auto* tone = dynamic_cast<PKTOOL::PKToneLayer*>(layer.get());
  ASSERT_NE(tone, nullptr);
  EXPECT_NE(tone->GetLayerTone().GetToneObject(), nullptr);
  EXPECT_EQ(pkServices().findFillArea, &PKTOOL::pkFindFillArea);
}

// Filters below the commands record their undo steps through the commands,
// and newer raster layers reduce their grey through the pixel filter engine
// when they become older kinds.
TEST_F(WiredApp, FilterStepsAndGreyReductionComeFromTheirLibraries) {
  EXPECT_EQ(pkServices().makeFilterStep, &PKTOOL::pkMakeFilterStep);
  EXPECT_EQ(pkServices().makeFilter, &PKTOOL::pkMakeEffectFilter);
  EXPECT_NE(dynamic_cast<PKTOOL::PKPixelFilterReducer*>(pkServices().greyReducer), nullptr);
}

TEST_F(WiredApp, PageTemplateLibrariesAndTheBrowserStateGoWithThePreferences) {
  const PKTOOL::PKPageTemplateRoots roots = app->MakePageTemplateRoots();
  KxFilePath factory, user;
  app->GetDataFolderPath(&factory, PKApp::kFactoryPageTemplates);
  app->GetDataFolderPath(&user, PKApp::kUserPageTemplates);
  EXPECT_EQ(roots.factory, factory);
  EXPECT_EQ(roots.user, user);
  EXPECT_NE(std::string((const char*)roots.factory), std::string((const char*)roots.user));
  // No older version left a data folder in the test's home.
  EXPECT_TRUE(roots.olderVersion.IsEmpty());

  PKTOOL::PKPageTemplateState& state = PKTOOL::pkPageTemplateState();
  state.tabIndex = 2;
  state.currentFolder = user;
  state.treeRect = KxRect(1, 2, 30, 40);
  state.showOlderVersion = 1;
  app->WritePreferences();
  EXPECT_NE(ReadBytes(MainFile()).find("PageSettingDlg_TabIndex"), std::string::npos);
  state = PKTOOL::PKPageTemplateState();
  app->ReadPreferences();
  EXPECT_EQ(state.tabIndex, 2);
  EXPECT_EQ(state.currentFolder, user);
  EXPECT_EQ(state.treeRect.left, 1);
  EXPECT_EQ(state.treeRect.bottom, 40);
  EXPECT_EQ(state.showOlderVersion, 1);
  // The general keys were read as well: the template keys did not stand in their way.
  EXPECT_EQ(app->GetPreferenceReadResult(), PKTOOL::PKAppGeneralPreferences::kRead);
  state = PKTOOL::PKPageTemplateState();
}

// The page documents' output defaults are the application's settings
// record: an export setting a page stores is what the preference file keeps
// and what the next start reads back to the pages; and the placements get the
// program's pixel filter engine.
TEST_F(WiredApp, PagesReadAndWriteTheApplicationsOutputDefaults) {
  EXPECT_EQ(&PKTOOL::pkGetOutputDefaults(), &app->GetSettings().Output);
  PKTOOL::PKOutputSettings exported;
  PKTOOL::PKPageDocument::LoadDefaultOutputSettings(exported);
  const double zoom = exported.Zoom;
  exported.Zoom = 37.0;
  PKTOOL::PKPageDocument::StoreDefaultOutputSettings(exported);
  app->WritePreferences();
  app->GetSettings().Output.exports.Settings.Zoom = zoom;
  app->ReadPreferences();
  PKTOOL::PKPageDocument::LoadDefaultOutputSettings(exported);
  EXPECT_EQ(exported.Zoom, 37.0);
  EXPECT_NE(PKTOOL::pkGetPageServices()->GetPixelFilterFactory(), nullptr);
  exported.Zoom = zoom;
  PKTOOL::PKPageDocument::StoreDefaultOutputSettings(exported);
}

TEST_F(WiredApp, TheActionPaletteIsMadeToggledAndTakesItsCommands) {
  PKTOOL::PKPaletteWindow* window = ActionWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(IsWindow(window->GetHandle()));
  PKTOOL::PKActionPalette* palette = ActionPalette();
  ASSERT_EQ(palette, dynamic_cast<PKTOOL::PKActionPalette*>(window));
  // It opened the user's action folder and made a first set there.
  ASSERT_NE(palette->GetCurrentSet(), nullptr);

  window->Show(1, 1);
  EXPECT_EQ(Enabled(32816, PKTOOL::kMenuGroupWindow, 0), 1);
  EXPECT_EQ(app->OnCommand(32816), 1);
  EXPECT_FALSE(window->IsShownFlag());
  EXPECT_FALSE(IsWindowVisible(window->GetHandle()));
  // A hidden palette takes none of its commands (its loop switch here).
  const int loop = palette->actionLoop;
  EXPECT_EQ(app->OnCommand(PKTOOL::PKActionPalette::kMenuLoop), 0);
  EXPECT_EQ(palette->actionLoop, loop);
  EXPECT_EQ(app->OnCommand(32816), 1);
  EXPECT_TRUE(IsWindowVisible(window->GetHandle()));
  EXPECT_EQ(app->OnCommand(PKTOOL::PKActionPalette::kMenuLoop), 1);
  EXPECT_NE(palette->actionLoop, loop);
  // Palettes the program does not have keep their items off.
  EXPECT_EQ(Enabled(39012, PKTOOL::kMenuGroupWindow), 0);
  EXPECT_EQ(app->OnCommand(39012), 0);
}

TEST_F(WiredApp, PickedMenuCommandsGoToTheInsertDialogInsteadOfRunning) {
  PKTOOL::PKActionPalette* palette = ActionPalette();
  ASSERT_NE(palette, nullptr);
  std::vector<int32_t> picked;
  int openEnabled = -1, exitEnabled = -1, windowEnabled = -1;
  bool frameLived = false;
  PkModalDriver driver;
  driver.Then([&](HWND) {
    PKTOOL::PKWActionInsertMenuDlg* dialog = palette->GetInsertMenuDialog();
    if (!dialog || !dialog->GetHandle()) return false;
    openEnabled = Enabled(30000, PKTOOL::kMenuGroupFile, 0);
    exitEnabled = Enabled(30015, PKTOOL::kMenuGroupFile);
    windowEnabled = Enabled(39050, PKTOOL::kMenuGroupWindow);
    // File > Open (a command object) and File > Exit (none) picked from the menu bar.
    SendMessageA(frame, WM_COMMAND, 30000, 0);
    SendMessageA(frame, WM_COMMAND, 30015, 0);
    frameLived = IsWindow(frame);
    for (int i = 0; i < dialog->numbers.GetCount(); ++i) picked.push_back(dialog->numbers[i]);
    PostMessageA(dialog->GetHandle(), WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
    return true;
  });
  palette->InsertMenuCommands();
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(picked, std::vector<int32_t>{902});
  EXPECT_TRUE(frameLived);
  EXPECT_EQ(apptest::Alerts().size(), 0u);
  EXPECT_EQ(openEnabled, 1);
  EXPECT_EQ(exitEnabled, 0);
  EXPECT_EQ(windowEnabled, 0);
  // Outside the dialog the menus are the ordinary ones again.
  EXPECT_EQ(Enabled(30015, PKTOOL::kMenuGroupFile), 1);
}

TEST_F(WiredApp, APageAStoryCommandOpensIsNotRecordedAsAnOpenStep) {
  PKTOOL::PKActionPalette* palette = ActionPalette();
  ASSERT_NE(palette, nullptr);
  PKTOOL::PKActionSet* set = palette->GetCurrentSet();
  ASSERT_NE(set, nullptr);
  set->AddAction(new PKTOOL::PKAction());
  palette->Select(set->GetCount() - 1, -1);
  PKTOOL::PKAction* action = set->GetAction(set->GetCount() - 1);
  palette->SetRecording(1);
  app->SetStoryOpening(1);
  const int fromStory = OpenPage("story_page");
  const int afterStory = action->GetCount();
  app->SetStoryOpening(0);
  const int byUser = OpenPage("user_page");
  const int afterUser = action->GetCount();
  palette->SetRecording(0);
  EXPECT_EQ(fromStory, 1);
  EXPECT_EQ(afterStory, 0);
  EXPECT_EQ(byUser, 1);
  EXPECT_EQ(afterUser, 1);
}

TEST_F(WiredApp, ViewWideUpdatesReachTheColourSet) {
  PKTOOL::PKViewPaletteHost* host = PKTOOL::pkGetViewPaletteHost();
  ASSERT_EQ(host, &app->GetViewPaletteHost());
  PKTOOL::PKAppColorSet& colors = app->GetColorSet();
  // With no tool selected every plain colour is available after the update.
  host->ApplyColorSetToCurrentLayer();
  EXPECT_TRUE(colors.IsAvailable(PKTOOL::PKAppColorSet::kDrawing));
  EXPECT_TRUE(colors.IsAvailable(PKTOOL::PKAppColorSet::kTransparent));
}

// The tools and the tool palettes read the application's own records
// through their host: preferences, folders, colour choices, the shortcut
// table, the command map, the menus, and the automatic scan only while it
// records.
TEST_F(WiredApp, ToolsAndPalettesReachTheApplicationThroughTheirHost) {
  PKTOOL::PKToolAppHost* host = PKTOOL::pkGetToolAppHost();
  PKTOOL::PKAppPreferences& prefs = app->GetPreferences();
  prefs.RulerHorzGap = 7.5;
  prefs.RulerVertGap = 8.5;
  prefs.UndoTime = 1.25;
  prefs.PageAutoScroll = 0;
  prefs.PageHandToolWholeSize = 1;
  prefs.PageTransparenceColor = 0x00123456;
  prefs.PageHorzLayerMove = 1.5;
  prefs.PageVertLayerMove = 2.5;
  prefs.SetCursorType(17, 5);
  EXPECT_EQ(host->GetRulerCutGap(0), 7.5);
  EXPECT_EQ(host->GetRulerCutGap(1), 8.5);
  EXPECT_EQ(host->GetUndoTime(), 1.25);
  EXPECT_EQ(host->IsPageAutoScroll(), 0);
  EXPECT_EQ(host->IsHandToolWholeSizeView(), 1);
  EXPECT_EQ(host->GetPageTransparencyColor(), 0x00123456u);
  EXPECT_EQ(host->GetCursorType(17), 5);
  PKTOOL::PKTransformHost transforms;
  EXPECT_EQ(transforms.GetLayerMoveDistance(0), 1.5);
  EXPECT_EQ(transforms.GetLayerMoveDistance(1), 2.5);
  app->GetSettings().ResetFlags[PKTOOL::PKAppGeneralSettings::kResetTools] = 1;
  EXPECT_EQ(host->IsToolResetStart(), 1);
  app->GetSettings().ResetFlags[PKTOOL::PKAppGeneralSettings::kResetTools] = 0;
  EXPECT_EQ(host->IsToolResetStart(), 0);

  KxFilePath folder, expected;
  host->GetDataFolderPath(folder, 22);
  app->GetDataFolderPath(&expected, 22);
  EXPECT_FALSE(folder.IsEmpty());
  EXPECT_STREQ(static_cast<const char*>(folder), static_cast<const char*>(expected));
  host->GetUserDataFolder(folder);
  app->GetUserDataFolder(&expected);
  EXPECT_STREQ(static_cast<const char*>(folder), static_cast<const char*>(expected));

  PKTOOL::PKAppColorSet& colors = app->GetColorSet();
  for (int kind = 47; kind <= 50; ++kind) {
    uint32_t color = 1;
    int selected = -1, available = -1;
    host->GetColorChoice(kind, color, selected, available);
    EXPECT_EQ(color, colors.GetColorAt(kind - PKTOOL::PKAppColorSet::kFirstColorKind)) << kind;
    EXPECT_EQ(selected, colors.GetCurrentColorKind() == kind ? 1 : 0) << kind;
    EXPECT_EQ(available, colors.IsColorKindAvailable(kind) ? 1 : 0) << kind;
  }

  ASSERT_NE(app->GetAccelerator(), nullptr);
  EXPECT_EQ(host->GetShortcutTable(), app->GetAccelerator());
  EXPECT_EQ(&host->GetCommandMap(), &app->GetMapResource());
  EXPECT_EQ(host->GetMenuModule(), PKTOOL::pkAppModule());

  PKTOOL::PKAutoScan& scan = app->GetScanning()->GetAutoScan();
  EXPECT_EQ(host->GetRecordingScan(), nullptr);
  scan.SetRecording(1);
  EXPECT_EQ(host->GetRecordingScan(), &scan);
  scan.SetRecording(0);
  EXPECT_EQ(host->GetRecordingScan(), nullptr);
}

TEST_F(WiredApp, ASwapFileFailureAtStartUpIsExplained) {
  PKTOOL::PKAppMemoryPoolPrompt prompt(frame);
  prompt.ShowSwapFailure();
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0].rfind("虚拟内存安装失败！", 0), 0u) << apptest::Alerts()[0];
  // The memory page alone: a cancelled dialog edits nothing, OK keeps the edit.
  {
    PkModalDriver driver;
    driver.Then([](HWND d) { return d && GetDlgItem(d, 1564); }).Press(IDCANCEL);
    EXPECT_FALSE(prompt.EditMemorySettings(app->GetPreferences()));
  }
  PKTOOL::PKAppPreferences record(app->GetPreferences());
  {
    PkModalDriver driver;
    driver.Then([](HWND d) {
      if (!d || !GetDlgItem(d, 1564)) return false;
      for (HWND page = GetWindow(d, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
        if (HWND share = GetDlgItem(page, 1126)) SendMessageA(share, BM_CLICK, 0, 0);
      return true;
    }).Press(IDOK);
    EXPECT_TRUE(prompt.EditMemorySettings(record));
  }
  EXPECT_EQ(record.MemoryAllocateProcess, 1);
  EXPECT_EQ(app->GetPreferences().MemoryAllocateProcess, 0);
  prompt.ShowRestartNotice();
  ASSERT_EQ(apptest::Alerts().size(), 2u);
  EXPECT_NE(apptest::Alerts()[1].find("请重起应用程序使应用生效"), std::string::npos) << apptest::Alerts()[1];
}

TEST_F(WiredApp, ModalStateDisablesOrHidesPalettesAndDocumentWindows) {
  PKTOOL::PKPaletteWindow* window = ActionWindow();
  ASSERT_NE(window, nullptr);
  HWND palette = window->GetHandle();
  window->Show(1, 1);
  ASSERT_EQ(OpenPage("modal_a"), 1);
  ASSERT_EQ(OpenPage("modal_b"), 1);
  HWND top = app->FindTopDocWindow(0)->GetHandle();
  HWND other = app->FindNextDocWindow(app->FindTopDocWindow(0), 0)->GetHandle();

  app->SetModal(0, 0, 0, nullptr);
  EXPECT_FALSE(app->IsEnabled());
  EXPECT_FALSE(IsWindowEnabled(palette));
  EXPECT_TRUE(IsWindowVisible(palette));
  EXPECT_FALSE(IsWindowEnabled(top));
  EXPECT_FALSE(IsWindowEnabled(other));
  // A second entry changes nothing.
  app->SetModal(0, 0, 0, nullptr);
  EXPECT_FALSE(IsWindowEnabled(palette));
  app->SetModal(1, 0, 0, nullptr);
  EXPECT_TRUE(app->IsEnabled());
  EXPECT_TRUE(IsWindowEnabled(palette));
  EXPECT_TRUE(IsWindowEnabled(top));
  EXPECT_TRUE(IsWindowEnabled(other));

  // Hidden palettes come back; the top window keeps working but cannot be
  // minimised meanwhile.
  app->SetModal(0, 1, 1, nullptr);
  EXPECT_FALSE(IsWindowVisible(palette));
  EXPECT_FALSE(window->IsShownFlag());
  EXPECT_TRUE(IsWindowEnabled(top));
  EXPECT_FALSE(GetWindowLongA(top, GWL_STYLE) & WS_MINIMIZEBOX);
  EXPECT_FALSE(IsWindowEnabled(other));
  app->SetModal(1, 1, 1, nullptr);
  EXPECT_TRUE(IsWindowVisible(palette));
  EXPECT_TRUE(window->IsShownFlag());
  EXPECT_TRUE(GetWindowLongA(top, GWL_STYLE) & WS_MINIMIZEBOX);
  EXPECT_TRUE(IsWindowEnabled(other));
  // Whatever the leaving call's flags, the window the modal state took the
  // minimise box and Close from gets them back.
  auto closeGreyed = [](HWND w) {
    return (GetMenuState(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
  };
  app->SetModal(0, 1, 0, nullptr);
  EXPECT_FALSE(GetWindowLongA(top, GWL_STYLE) & WS_MINIMIZEBOX);
  EXPECT_TRUE(closeGreyed(top));
  app->SetModal(1, 0, 0, nullptr);
  EXPECT_TRUE(GetWindowLongA(top, GWL_STYLE) & WS_MINIMIZEBOX) << "the minimise box did not come back";
  EXPECT_FALSE(closeGreyed(top));
  EXPECT_TRUE(IsWindowEnabled(top));
  EXPECT_TRUE(IsWindowEnabled(other));

  // A palette in the keep list stays usable.
  KxTArray<HWND> keep;
  keep.Add(palette);
  app->SetModal(0, 0, 1, &keep);
  EXPECT_TRUE(IsWindowEnabled(palette));
  EXPECT_TRUE(IsWindowVisible(palette));
  app->SetModal(1, 0, 1, &keep);
}

TEST_F(WiredApp, LayerDeleteAlertsSpeakWithTheProgramsTexts) {
  ASSERT_EQ(OpenPage("delete"), 1);
  auto* window = static_cast<PKTOOL::PKPageWindow*>(app->FindTopDocWindow(PKTOOL::PKWindow::kPageWindow));
  ASSERT_NE(window, nullptr);
  // The delete command asks first (the page's one drawing layer is the current
  // one, so every drawing layer would go); the recorded answer is not Yes, so
  // the layer stays.
  const int layers = window->GetPageDocument()->GetActiveLayerArray()->GetCount();
  EXPECT_EQ(window->ExecuteCommand(503, 0, nullptr), 0);
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "画像图层全部选择。确认删除全部的画像图层。");
  EXPECT_EQ(window->GetPageDocument()->GetActiveLayerArray()->GetCount(), layers);

  // Every question and refusal of the delete has its text in the program.
  struct Row {
    uint32_t id;
    const char* text;
  };
  const Row rows[] = {
      {0xD00007D9u, "删除选择中的图层。确定吗？"},
      {0x800007DBu, "不能删除选择中的图层，因为包含有图层，不能处理。以下图层不能删除。\n栅格图层 \n裁剪线图层"},
      {0x800007DCu, "选择中的图层包含有锁定的图层，不能处理。"},
      {0x800007DDu, "画像图层全部选择。确认删除全部的画像图层。"},
      {0x80000821u, "在选择中的格群组图层内因为包含有锁定的图层，不能处理。"},
      {0x80000854u, "删掉对象中含有着快速蒙板用的图层。这个图层不能删掉。"},
  };
  apptest::Alerts().clear();
  for (const Row& row : rows) {
    KxAlert alert;
    alert.SetAlertID(row.id, 0);
    alert.doAlert(nullptr);
  }
  ASSERT_EQ(apptest::Alerts().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(apptest::Alerts()[i], rows[i].text) << std::hex << rows[i].id;
}

TEST_F(WiredApp, RulerRefusalsSpeakWithTheProgramsTexts) {
  // Deleting guide lines of a vanishing point that would keep fewer than two.
  apptest::Alerts().clear();
  KxAlert alert;
  alert.SetAlertID(0x8000083Du, 0);
  alert.doAlert(nullptr);
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "参考线不足2条，不能删除参考线。");
}

TEST_F(WiredApp, ArrowKeysMoveTheSelectionByTheKeyboardPreferences) {
  ASSERT_EQ(OpenPage("nudge"), 1);
  auto* window = static_cast<PKTOOL::PKPageWindow*>(app->FindTopDocWindow(PKTOOL::PKWindow::kPageWindow));
  ASSERT_NE(window, nullptr);
  PKTOOL::PKSelectArea* area = window->GetPageDocument()->GetSelectArea();
  ASSERT_NE(area, nullptr);
  area->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
  area->UpdateBounds(nullptr);
  app->GetPreferences().PageHorzLayerMove = 1.0;
  app->GetPreferences().PageVertLayerMove = 2.0;
  // The top-left corner of the selection on the page, found by probing.
  auto topLeft = [&] {
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x)
        if (area->IsPointSelected(x, y)) return KxPoint(x, y);
    return KxPoint(-1, -1);
  };
  ASSERT_EQ(topLeft(), KxPoint(100, 100));
  // 1 mm and 2 mm on the 600 dpi page: 23.6 and 47.2 pixels, each step rounded to the page's grid.
  ASSERT_EQ(area->NudgeByKey(VK_RIGHT, 1, nullptr), 1);
  const KxPoint across = topLeft();
  ASSERT_EQ(area->NudgeByKey(VK_DOWN, 1, nullptr), 1);
  const KxPoint down = topLeft();
  area->NudgeByKey(VK_DOWN, 0, nullptr);
  EXPECT_GE(across.x - 100, 22);
  EXPECT_LE(across.x - 100, 25);
  EXPECT_EQ(across.y, 100);
  EXPECT_EQ(down.x, across.x);
  EXPECT_GE(down.y - 100, 45);
  EXPECT_LE(down.y - 100, 48);
}

}  // namespace
