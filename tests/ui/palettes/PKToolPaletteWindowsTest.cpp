// The tool palettes' windows, headless: the main palette's buttons made from
// its layout with their pictures and hints, a click or a choice from a group
// button selecting the tool through the tool manager, the tool option palette
// rebuilding its views for the selected tool, the tool keys' way through the
// main palette, placements kept in the placement file, and the custom
// palette's setting selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWButton.h"
#include "KxWFBResource.h"
#include "PKPalettesTemplates.h"
#include "win32/codepage.h"
#include "win32/user_ctl.h"
#include "PKCustomPaletteFile.h"
#include "PKMapResource.h"
#include "PKToolPaletteProvider.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolOptionStates.h"
#include "PKCustombrushParam.h"
#include "PKThumbnailListCtrl.h"
#include "PKToolAppHost.h"
#include "PKToolParam.h"
#include "PKTextParam.h"
#include "PKViewParam.h"
#include "PKWNothingOptionView.h"
#include "PKWTextOptionView.h"
#include "PKWViewGeneralOptionView.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKWColorIconCtrl.h"
#include "PKToolPaletteToolItem.h"
#include "PKCmdUI.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWCustomToolPalette.h"
#include "PKWToolButton.h"
#include "PKWToolOptionPalette.h"
#include "PKWToolOptionView.h"
#include "PKWVariantSettingOptionView.h"
#include "PKWShapeSettingOptionView.h"
#include "PKShapeParam.h"
#include "PKWBrushColorOptionView.h"
#include "PKWBrushSettingOptionView.h"
#include "PKWBrushStylusOptionView.h"
#include "PKWBrushShapeOptionView.h"
#include "PKWBrushAirbrushOptionView.h"
#include "PKWBrushGeneralOptionView.h"
#include "PKBrushAirbrushParam.h"
#include "PKBrushGeneralParam.h"
#include "PKWBrushHeadSettingDlg.h"
#include "PKBrushShapeParam.h"
#include "PKToolParamParts.h"
#include "PkModalDriver.h"
#include "PKBrushParam.h"
#include "PKWColorHost.h"
#include "PKBrushColorParam.h"
#include "PKBitmapLayer.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKWCurveGraph.h"
#include "win32/user_dlg.h"
#include "PKWToolPalette.h"
#include "PkScratchFolder.h"
#include "ControlTestSupport.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"
#include "win32/user_menu.h"
#include "win32/user_wnd.h"

namespace {

using namespace PKTOOL;

// Each tool counts the double clicks on its palette button, by kind.
std::map<int, int> g_buttonDoubleClicks;
struct WindowsTestTool : PKTool {
  void OnToolButtonDoubleClick() override { ++g_buttonDoubleClicks[kind]; }
};
PKTool* WindowsTestMakeTool(int) { return new WindowsTestTool; }

// The colour set's four choices: the current one and what a choice made.
struct ColorChoices : PKToolAppHost {
  void GetColorChoice(int kind, uint32_t& color, int& selected, int& available) const override {
    color = kind == 48 ? 0xFFFFFF : 0;
    selected = kind == current ? 1 : 0;
    available = 1;
  }
  void SelectColorChoice(int kind) override { current = kind; }
  int current = 47;
};

// A tool manager of plain tools in the registry, as the program wires it,
// and the palettes' factory.
class ToolPaletteWindows : public ::testing::Test {
protected:
  ToolPaletteWindows()
      : service(std::make_unique<PKToolManager>(&WindowsTestMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
          s.toolApp = &colors;
        })) {
    g_buttonDoubleClicks.clear();
  }

  // The palettes as the palette set makes them, with no placement file.
  void MakePalettes() {
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    main.reset(static_cast<PKWToolPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolSlot)));
    ASSERT_TRUE(option && main);
    option->Create(nullptr);
    main->Create(nullptr);
    ASSERT_TRUE(option->GetHandle() && main->GetHandle());
    // Without placement files they start hidden; the tests use them shown.
    option->Show(1, 1);
    main->Show(1, 1);
  }
  PKToolManager& Manager() { return service.GetManager(); }
  PKToolPaletteToolItem* Button(int kind) { return main->FindItemByToolKind(kind); }
  int SelectedKind() { return Manager().GetSelectedTool() ? Manager().GetSelectedTool()->kind : 0; }
  void Click(PKToolPaletteItem* item, WORD code = BN_CLICKED) {
    ::SendMessageA(main->GetHandle(), WM_COMMAND, MAKELONG(item->controlId, code),
                   (LPARAM)item->window->GetHandle());
  }
  std::string Title(HWND window) {
    char text[128] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
  }
  std::vector<int> PanelsOf(int kind) {
    ToolOptionStateList list;
    BuildOptionPanelList(list, kind, 0, 0);
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list[i].panelId);
    return out;
  }

  PKToolService service;
  PKToolPaletteWindows factory;
  ColorChoices colors;
  PKServicesScope scope;
  std::unique_ptr<PKWToolOptionPalette> option;
  std::unique_ptr<PKWToolPalette> main;
};

TEST_F(ToolPaletteWindows, MainPaletteMakesAButtonPerToolItemWithPicturesAndHintsAndSizesItself) {
  MakePalettes();
  EXPECT_EQ(SelectedKind(), 1);  // the hand at start
  char windowClass[64] = "";
  ::GetClassNameA(main->GetHandle(), windowClass, sizeof windowClass);
  EXPECT_STREQ(windowClass, "PKTool");
  int buttons = 0;
  for (PKToolPaletteItem* item : main->GetItems()) {
    if (item->IsSeparator()) {
      EXPECT_EQ(item->window, nullptr);
      continue;
    }
    HWND itemWindow = item->window ? item->window->GetHandle() : nullptr;
    if (item->kind == PKToolPaletteItem::kColor) {
      // The colour icons are controls 100 to 103, which are no item's id.
      auto* colorItem = static_cast<PKToolPaletteColorItem*>(item);
      ASSERT_NE(colorItem->colorControl, nullptr);
      itemWindow = static_cast<PKWColorIconCtrl*>(colorItem->colorControl)->GetHandle();
      EXPECT_EQ(::GetDlgCtrlID(itemWindow), 100 + colorItem->colorKind - PKToolPaletteColorItem::kMainColor);
      EXPECT_EQ(main->FindItemById(::GetDlgCtrlID(itemWindow)), nullptr);
    }
    ASSERT_NE(itemWindow, nullptr) << "item of kind " << item->kind << " has no window";
    RECT r{};
    ::GetWindowRect(itemWindow, &r);
    POINT origin{0, 0};
    ::ClientToScreen(main->GetHandle(), &origin);
    EXPECT_EQ(r.left - origin.x, item->rect.left);
    EXPECT_EQ(r.top - origin.y, item->rect.top);
    EXPECT_EQ(r.right - r.left, item->rect.Width());
    if (item->kind != PKToolPaletteItem::kTool) continue;
    EXPECT_EQ(main->FindItemById(::GetDlgCtrlID(itemWindow)), item);
    ++buttons;
    auto* tools = item->GetToolList();
    EXPECT_NE(dynamic_cast<PKWToolButton*>(item->window), nullptr);
    // One picture per tool, each hinted with its tool's name.
    EXPECT_EQ(item->window->GetItemCount(), tools->GetCount());
    for (int i = 0; i < tools->GetCount(); ++i) {
      ASSERT_NE(item->window->GetItem(i), nullptr);
      EXPECT_NE(item->window->GetItem(i)->resource, nullptr);
    }
  }
  EXPECT_EQ(buttons, 29);
  // Only the hand's button is checked.
  for (PKToolPaletteItem* item : main->GetItems())
    if (item->kind == PKToolPaletteItem::kTool) { EXPECT_EQ(item->window->GetCheck(), item == Button(1) ? 1 : 0); }
  // The window fits its items and its frame.
  RECT window{}, client{};
  ::GetWindowRect(main->GetHandle(), &window);
  ::GetClientRect(main->GetHandle(), &client);
  const KxRect bounds = main->GetItemsBounds();
  EXPECT_EQ(client.right, bounds.Width());
  EXPECT_EQ(client.bottom, bounds.Height());
  EXPECT_EQ(::GetWindowLongA(main->GetHandle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
  // Pictures of the palettes for people to look at, the option palette with the pen's views.
  Click(Button(15));
  for (HWND w : {main->GetHandle(), option->GetHandle()})
    ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(pkSaveWindowPng(main->GetHandle(), PK_BINARY_DIR "/tool_palette.png"));
  EXPECT_TRUE(pkSaveWindowPng(option->GetHandle(), PK_BINARY_DIR "/tool_option_palette.png"));
}

TEST_F(ToolPaletteWindows, AClickSelectsTheToolAndTheOptionPaletteFollows) {
  MakePalettes();
  ASSERT_EQ(option->GetTool(), Manager().GetSelectedTool());
  PKToolPaletteToolItem* pen = Button(15);
  ASSERT_NE(pen, nullptr);
  Click(pen);
  EXPECT_EQ(SelectedKind(), 15);
  EXPECT_EQ(pen->window->GetCheck(), 1);
  EXPECT_EQ(Button(1)->window->GetCheck(), 0);
  // The option palette shows the pen's views under the pen's name.
  EXPECT_EQ(option->GetTool(), pen->tools.GetCurrentTool());
  EXPECT_EQ(option->GetShownPanels(), PanelsOf(15));
  ASSERT_NE(option->GetViewOfKind(24), nullptr);
  EXPECT_EQ(option->GetViewOfKind(24)->tool, pen->tools.GetCurrentTool());
  KxString name;
  pen->tools.GetCurrentTool()->GetDisplayName(name, 1);
  EXPECT_EQ(Title(option->GetHandle()).rfind(std::string("[") + name.GetStr() + "] ", 0), 0u)
      << Title(option->GetHandle());
  // The selection-layer tool has no options: the view that says so.
  main->SelectToolKind(37);
  EXPECT_EQ(option->GetShownPanels(), std::vector<int>{0});
  // The object selection, the joint line and the layer move: each its one
  // view, bound to the tool the palette made for the kind.
  for (const auto& [kind, panel] : {std::pair{31, 7}, std::pair{30, 6}, std::pair{24, 8}}) {
    main->SelectToolKind(kind);
    EXPECT_EQ(option->GetShownPanels(), std::vector<int>{panel}) << kind;
    EXPECT_NE(option->GetViewWindow(panel), nullptr) << kind;
    PKTool* selected = Manager().GetSelectedTool();
    ASSERT_NE(selected, nullptr) << kind;
    EXPECT_EQ(selected->kind, kind);
    ASSERT_NE(option->GetViewOfKind(panel), nullptr) << kind;
    EXPECT_EQ(option->GetViewOfKind(panel)->tool, selected) << kind;
  }
  // The selections, the fill, the colour pick and the shapes: every listed view is made.
  const std::pair<int, std::vector<int>> lists[] = {
      {4, {3, 4}}, {7, {3}}, {8, {3, 21}}, {25, {21, 33}}, {36, {22}}, {9, {35, 36, 33}}, {14, {35, 36, 33}}};
  for (const auto& [kind, panels] : lists) {
    main->SelectToolKind(kind);
    EXPECT_EQ(option->GetShownPanels(), panels) << kind;
    for (int panel : panels) EXPECT_NE(option->GetViewWindow(panel), nullptr) << kind << " " << panel;
  }
  // The selection setting's second switch button makes the polygon lasso the tool.
  main->SelectToolKind(7);
  HWND setting = option->GetViewWindow(3);
  ASSERT_NE(setting, nullptr);
  ::SendMessageA(setting, WM_COMMAND, MAKELONG(1567, BN_CLICKED), (LPARAM)::GetDlgItem(setting, 1567));
  EXPECT_EQ(SelectedKind(), 6);
  EXPECT_EQ(option->GetTool(), Manager().GetSelectedTool());
  // The fill tool's button selects it too.
  main->SelectToolKind(25);
  EXPECT_EQ(SelectedKind(), 25);
  {
    // A press and a release on a button make the click.
    HWND b = Button(16)->window->GetHandle();
    ::SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
    ::SendMessageA(b, WM_LBUTTONUP, 0, MAKELONG(5, 5));
    EXPECT_EQ(SelectedKind(), 16) << "a press and release on the pencil's button";
    Click(pen);
  }
  // A second click on the selected tool keeps it selected and checked.
  Click(pen);
  EXPECT_EQ(SelectedKind(), 15);
  EXPECT_EQ(pen->window->GetCheck(), 1);
}

// The palettes are shown before their frame, which then comes to the front
// and is activated: they stay above it, and a pointer click reaches their buttons.
TEST_F(ToolPaletteWindows, PalettesStayAboveTheirFrameAndTakeItsPointerClicks) {
  HWND frame = ::CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  kxwSetMainWnd(frame, nullptr);
  MakePalettes();
  ASSERT_EQ(::GetWindow(main->GetHandle(), GW_OWNER), frame);
  ::ShowWindow(frame, SW_SHOWNORMAL);
  ::SetActiveWindow(frame);
  RECT r{};
  ::GetWindowRect(Button(16)->window->GetHandle(), &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  EXPECT_EQ(::WindowFromPoint(p), Button(16)->window->GetHandle());
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, p.x, p.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, p.x, p.y, 0, 0);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, p.x, p.y, 0, 0);
  PkPumpFor(300);
  EXPECT_EQ(SelectedKind(), 16);
  kxwSetMainWnd(nullptr, nullptr);
  main.reset(); option.reset();
  ::DestroyWindow(frame);
}

TEST_F(ToolPaletteWindows, OptionViewsOfPanelsStillListedAreKeptAndTheOthersDestroyed) {
  MakePalettes();
  Click(Button(15));  // pen
  const std::vector<int> penPanels = option->GetShownPanels();
  ASSERT_FALSE(penPanels.empty());
  std::vector<HWND> penViews;
  for (int panel : penPanels) penViews.push_back(option->GetViewWindow(panel));
  Click(Button(16));  // pencil: the same family of panels
  for (size_t i = 0; i < penPanels.size(); ++i)
    if (option->GetViewWindow(penPanels[i])) { EXPECT_EQ(option->GetViewWindow(penPanels[i]), penViews[i]); }
  Click(Button(1));  // hand
  for (size_t i = 0; i < penPanels.size(); ++i) {
    const std::vector<int>& now = option->GetShownPanels();
    if (std::find(now.begin(), now.end(), penPanels[i]) == now.end()) {
      EXPECT_FALSE(::IsWindow(penViews[i])) << "panel " << penPanels[i] << " kept its view";
    }
  }
}

TEST_F(ToolPaletteWindows, AChoiceFromAGroupButtonSelectsThatTool) {
  MakePalettes();
  PKToolPaletteToolItem* group = Button(4);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->tools.GetCount(), 2);
  ASSERT_EQ(group->tools.GetCurrentTool()->kind, 4);
  // The button's list chose its second picture.
  group->window->SetCurrentItem(1, 0);
  Click(group, KxWFlatButton::kItemChosen);
  EXPECT_EQ(SelectedKind(), 5);
  EXPECT_EQ(group->tools.GetCurrentTool()->kind, 5);
  EXPECT_EQ(group->window->GetCheck(), 1);
  EXPECT_EQ(option->GetTool()->kind, 5);
}

TEST_F(ToolPaletteWindows, ToolKeysSelectThroughTheMainPalettesButtons) {
  // No palette yet: the keys fall back on the tool manager.
  EXPECT_EQ(factory.SelectToolKind(15), 0);
  MakePalettes();
  EXPECT_EQ(factory.SelectToolKind(18), 1);  // eraser
  EXPECT_EQ(SelectedKind(), 18);
  EXPECT_EQ(Button(18)->window->GetCheck(), 1);
  EXPECT_EQ(option->GetTool()->kind, 18);
  // A group kind makes its button show it.
  EXPECT_EQ(factory.SelectToolKind(13), 1);
  EXPECT_EQ(Button(13)->tools.GetCurrentTool()->kind, 13);
  EXPECT_EQ(Button(13)->window->GetCurrentItem(), Button(13)->tools.GetCurrentIndex());
  // A kind no button holds is left to the tool manager.
  EXPECT_EQ(factory.SelectToolKind(33), 0);
  EXPECT_EQ(SelectedKind(), 13);
}

TEST_F(ToolPaletteWindows, ButtonPicturesComeFromTheKindOrNotAtAll) {
  MakePalettes();
  KxWFlatButton* button = Button(15)->window;
  const int before = button->GetItemCount();
  // A kind without a picture leaves the button as it was.
  std::unique_ptr<PKTool> crop(Manager().CreateTool(32));
  if (crop) {
    EXPECT_EQ(DrawVariantIcon(button, 0, crop.get()), 0);
    EXPECT_EQ(button->GetItemCount(), before);
    Manager().DeleteTool(crop.release());
  }
  // A kind with one gets its picture and its name as the hint.
  PKTool* zoom = Button(2)->tools.GetCurrentTool();
  EXPECT_EQ(DrawVariantIcon(button, -1, zoom), 1);
  ASSERT_EQ(button->GetItemCount(), before + 1);
  KxString name;
  zoom->GetDisplayName(name, 1);
  EXPECT_FALSE(name.IsEmpty());
  EXPECT_STREQ(button->GetItem(before)->resource->m_strHint.GetStr(), name.GetStr());
}

TEST_F(ToolPaletteWindows, HintsAreRefreshedFromTheToolsNamesOnEveryPaletteButTheOneLeftOut) {
  MakePalettes();
  PKToolPaletteToolItem* item = Button(2);
  ASSERT_NE(item, nullptr);
  ASSERT_FALSE(item->CurrentHasSetting());
  KxWFlatButton* button = item->window;
  ASSERT_GE(button->GetItemCount(), 1);
  const int last = button->GetItemCount() - 1;
  auto hint = [&](int i) { return std::string(button->GetItem(i)->resource->m_strHint.GetStr()); };
  auto stale = [&] {
    for (int i = 0; i <= last; ++i) button->SetItemHint("stale", i, button->GetHintWindow(), 1);
  };
  KxString first, lastName;
  item->tools.GetToolAt(0)->GetDisplayName(first, 1);
  item->tools.GetToolAt(last)->GetDisplayName(lastName, 1);

  stale();
  RefreshToolHintsOnOtherPalettes(main.get());
  EXPECT_EQ(hint(0), "stale");
  RefreshToolHintsOnOtherPalettes(nullptr);
  EXPECT_EQ(hint(0), first.GetStr());
  EXPECT_EQ(hint(last), lastName.GetStr());
}

TEST_F(ToolPaletteWindows, PlacementsAndPaletteKeysSurviveSaveAndLoad) {
  pktest::ScratchFolder folder;
  MakePalettes();
  ::SetWindowPos(main->GetHandle(), nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::SetWindowPos(option->GetHandle(), nullptr, 300, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  main->SelectToolKind(5);  // the selection-area group shows the ellipse
  option->SetDetailMode(1);
  main->Show(1, 1);
  for (PKPaletteWindow* p : std::initializer_list<PKPaletteWindow*>{main.get(), option.get()}) {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, folder.File(PKPaletteWindow::GetKindName(p->GetKindBit())).c_str());
    p->SaveAndDestroy(&file);
    file.ClosePreferenceFile();
  }
  main.reset();
  option.reset();
  option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
  main.reset(static_cast<PKWToolPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolSlot)));
  for (PKPaletteWindow* p : std::initializer_list<PKPaletteWindow*>{option.get(), main.get()}) {
    KxPreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(0, folder.File(PKPaletteWindow::GetKindName(p->GetKindBit())).c_str()));
    p->Create(&file);
  }
  RECT r{};
  ::GetWindowRect(main->GetHandle(), &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 60);
  ::GetWindowRect(option->GetHandle(), &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(option->detailMode, 1);
  EXPECT_EQ(Button(4)->tools.GetCurrentTool()->kind, 5);
  EXPECT_EQ(main->IsShownFlag(), 1);
}

TEST_F(ToolPaletteWindows, SettingMenuHoldsOnlyTheItemsThatApplyWithTheirTexts) {
  MakePalettes();
  auto texts = [&](PKTool* tool) {
    std::vector<std::string> out;
    HMENU menu = option->BuildSettingMenu(tool);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char text[128] = "";
      ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      out.push_back(text);
    }
    ::DestroyMenu(menu);
    return out;
  };
  // The hand has no settings, no option states and is no brush: nothing.
  EXPECT_TRUE(texts(Button(1)->tools.GetCurrentTool()).empty());
  // The pen's menu ends with the cursor item, with its text from the menu.
  std::vector<std::string> pen = texts(Button(15)->tools.GetCurrentTool());
  ASSERT_FALSE(pen.empty());
  EXPECT_FALSE(pen.back().empty());
  EXPECT_EQ(pen.size(), PKToolOptionPalette::SettingMenuItems(Button(15)->tools.GetCurrentTool()).size());
}

// The custom palette over a folder of the test's own.
struct FolderCustomPalette : PKWCustomToolPalette {
  KxFilePath folder;
  KxFilePath GetCustomDataFolder() const override { return folder; }
};

TEST_F(ToolPaletteWindows, CustomPaletteSelectorShowsTheSettingOrThatThereIsNone) {
  pktest::ScratchFolder folder;
  MakePalettes();
  auto selectorText = [](PKWCustomToolPalette& p) {
    KxWFlatButton* button = p.FindItemById(PKWCustomToolPalette::kSettingButton)->window;
    const KxWFlatButton::_RESOURCEINFO* item = button->GetItem(0);
    return std::string(item && item->resource ? item->resource->m_strCaption.GetStr() : "");
  };
  {
    FolderCustomPalette empty;
    empty.folder = KxFilePath(folder.Path().c_str());
    empty.Create(nullptr);
    char windowClass[64] = "";
    ::GetClassNameA(empty.GetHandle(), windowClass, sizeof windowClass);
    EXPECT_STREQ(windowClass, "PKCustomToolPalette");
    char title[64] = "";
    ::GetWindowTextA(empty.GetHandle(), title, sizeof title);
    EXPECT_EQ(pkAnsiToUtf8(title), "自定义工具");
    ASSERT_NE(empty.FindItemById(PKWCustomToolPalette::kSettingButton), nullptr);
    HWND setting = ::GetDlgItem(empty.GetHandle(), PKWCustomToolPalette::kSettingButton);
    EXPECT_FALSE(::IsWindowEnabled(setting));
    EXPECT_FALSE(selectorText(empty).empty());  // "no setting"
    EXPECT_NE(::GetDlgItem(empty.GetHandle(), PKWCustomToolPalette::kMenuButton), nullptr);
    EXPECT_EQ(empty.GetItems().size(), 2u);  // the selector and its separator
  }
  // Two settings: the first is shown; choosing the second rebuilds with its buttons.
  std::vector<PKToolPaletteItem*> items;
  auto* pen = new PKToolPaletteToolItem;
  pen->tools.AddTool(Button(15)->tools.GetCurrentTool());
  items.push_back(pen);
  ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File("001.tps").c_str()), KxString("alpha"), {},
                                       PKMapResource()),
            1);
  ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File("002.tps").c_str()), KxString("beta"), items,
                                       PKMapResource()),
            1);
  delete pen;
  FolderCustomPalette custom;
  custom.folder = KxFilePath(folder.Path().c_str());
  custom.Create(nullptr);
  ASSERT_EQ(custom.GetSettings().size(), 2u);
  const int beta = custom.GetSettings()[0].name == KxString("beta") ? 0 : 1;
  custom.ChooseSetting(beta);
  EXPECT_EQ(selectorText(custom), "beta");
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(custom.GetHandle(), PKWCustomToolPalette::kSettingButton)));
  PKToolPaletteToolItem* button = custom.FindItemByToolKind(15);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->window, nullptr);
  // Its button selects the pen, and the main palette shows the selection.
  ::SendMessageA(custom.GetHandle(), WM_COMMAND, MAKELONG(button->controlId, BN_CLICKED),
                 (LPARAM)button->window->GetHandle());
  EXPECT_EQ(SelectedKind(), 15);
  EXPECT_EQ(Button(15)->window->GetCheck(), 1);
  EXPECT_EQ(button->window->GetCheck(), 1);
  HMENU menu = custom.BuildSettingsMenu();
  EXPECT_EQ(::GetMenuItemCount(menu), 2);
  EXPECT_EQ(::GetMenuState(menu, static_cast<UINT>(PKWCustomToolPalette::kFirstSettingId + beta), MF_BYCOMMAND) &
                MF_CHECKED,
            static_cast<UINT>(MF_CHECKED));
  ::DestroyMenu(menu);
}

// The custom palette with a chosen top document window and command states.
struct StateCustomPalette : FolderCustomPalette {
  uint32_t top = 0;
  std::vector<int> groupsAsked;
  uint32_t TopDocumentKind() const override { return top; }
  void UpdateCommandStates(PKCmdUI& ui, int group) override {
    groupsAsked.push_back(group);
    // The new-layer command is checked, Exit greyed.
    ui.Check(34000, 1, 1);
    ui.Enable(30015, 1, 0);
  }
};

TEST_F(ToolPaletteWindows, CustomPaletteMenuButtonsFollowTheirCommandsStates) {
  pktest::ScratchFolder folder;
  MakePalettes();
  std::vector<PKToolPaletteItem*> items;
  for (auto [group, id] : {std::pair{294, 34000}, std::pair{301, 37000}, std::pair{269, 30015}}) {
    auto* button = new PKToolPaletteMenuItem;
    button->menuGroup = group;
    button->commandId = id;
    button->text = "command";
    items.push_back(button);
  }
  ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File("001.tps").c_str()), KxString("menus"), items,
                                       PKMapResource()),
            1);
  for (PKToolPaletteItem* item : items) delete item;
  StateCustomPalette custom;
  custom.folder = KxFilePath(folder.Path().c_str());
  custom.Create(nullptr);
  auto button = [&](int id) -> KxWFlatButton* {
    for (PKToolPaletteItem* item : custom.GetItems())
      if (item->kind == PKToolPaletteItem::kMenu && static_cast<PKToolPaletteMenuItem*>(item)->commandId == id)
        return item->window;
    return nullptr;
  };
  ASSERT_TRUE(button(34000) && button(37000) && button(30015));
  // A page window on top: the layer command is enabled and checked, the story
  // command greyed without asking, the file command greyed by its state.
  custom.top = 2;
  custom.RefreshMenuItems();
  EXPECT_TRUE(::IsWindowEnabled(button(34000)->GetHandle()));
  EXPECT_EQ(button(34000)->GetCheck(), 1);
  EXPECT_FALSE(::IsWindowEnabled(button(37000)->GetHandle()));
  EXPECT_FALSE(::IsWindowEnabled(button(30015)->GetHandle()));
  EXPECT_EQ(custom.groupsAsked, (std::vector<int>{16, 1}));
  // A story window on top: the story command follows its state, the layer command is greyed.
  custom.top = 1;
  custom.RefreshMenuItems();
  EXPECT_FALSE(::IsWindowEnabled(button(34000)->GetHandle()));
  EXPECT_TRUE(::IsWindowEnabled(button(37000)->GetHandle()));
}

// A view's window rectangle in its palette's client coordinates.
RECT RectIn(HWND window, HWND parent) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(ToolPaletteWindows, AViewSizesToItsControlsAndCollapsesToItsCaptionBar) {
  MakePalettes();
  Click(Button(15));
  ToolOptionStateList* stored = GetToolOptionStates(15);
  ASSERT_NE(stored, nullptr);
  SetDefaultToolOptionStates(*stored, 15);  // holds the brush shape panel, 26
  PKWToolOptionView view(26);
  ASSERT_EQ(view.CreateView(option->GetHandle()), 1);
  view.tool = Manager().GetSelectedTool();
  view.SetFlags(PKWToolOptionView::kFlagNoCaption);
  const RECT text = RectIn(::GetWindow(view.GetHandle(), GW_CHILD), view.GetHandle());
  ASSERT_GT(text.bottom, 0);
  auto size = [&] {
    RECT r{};
    ::GetWindowRect(view.GetHandle(), &r);
    return std::pair<int, int>(r.right - r.left, r.bottom - r.top);
  };
  view.FitToContents(0, 0, 0);
  EXPECT_EQ(size(), std::make_pair(std::max<int>(text.right + 5, 140), static_cast<int>(text.bottom)));
  view.FitToContents(0, 0, 1);  // the last view keeps a margin below
  EXPECT_EQ(size().second, text.bottom + 5);
  // With its caption bar in the detailed mode, collapsed, it is as tall as
  // the bar and keeps its open height; the kind's stored list takes the state.
  option->detailMode = 1;
  view.SetTitle("general");
  view.SetFlags(0);
  const int bar = PKWToolOptionView::CaptionHeight();
  view.FitToContents(1, 1, 0);
  EXPECT_EQ(size().second, bar);
  EXPECT_EQ(view.GetOldHeight(), text.bottom + bar + 5);
  auto storedShade = [&] {
    for (int i = 0; i < stored->GetCount(); ++i)
      if ((*stored)[i].panelId == 26) return static_cast<int>((*stored)[i].shade);
    return -1;
  };
  EXPECT_EQ(storedShade(), 1);
  // A press on the caption's button opens it again.
  RECT window{};
  ::GetWindowRect(view.GetHandle(), &window);
  const RECT button = view.ShadeButtonRect();
  const LPARAM at = PkPoint(window.left + (button.left + button.right) / 2, window.top + bar / 2);
  EXPECT_EQ(::SendMessageA(view.GetHandle(), WM_NCHITTEST, 0, at), HTCAPTION);
  ::SendMessageA(view.GetHandle(), WM_NCLBUTTONDOWN, HTCAPTION, at);
  EXPECT_EQ(view.IsShaded(), 0);
  EXPECT_EQ(size().second, text.bottom + bar + 5);
  EXPECT_EQ(storedShade(), 0);
  // In the simple mode the stored list is left as it was.
  option->detailMode = 0;
  view.SetShade(1);
  EXPECT_EQ(view.IsShaded(), 1);
  EXPECT_EQ(storedShade(), 0);
  stored->RemoveAll();
}

// A view that counts the commands its own handling sees.
struct CountingOptionView : PKWToolOptionView {
  int commands = 0, fail = 0;
  void Refresh() override {
    // Setting a control from the tool sends its notification.
    ::SendMessageA(GetHandle(), WM_COMMAND, MAKELONG(1000, BN_CLICKED), 0);
    if (fail) throw 1;
  }
  int OnViewMessage(UINT message, WPARAM, LPARAM, LRESULT*) override {
    if (message != WM_COMMAND) return 0;
    ++commands;
    return 1;
  }
};

TEST_F(ToolPaletteWindows, ARefreshNeverReachesTheViewsOwnHandlers) {
  MakePalettes();
  CountingOptionView view;
  ASSERT_EQ(view.CreateView(option->GetHandle()), 1);
  view.RefreshGuarded();
  EXPECT_EQ(view.commands, 0);
  ::SendMessageA(view.GetHandle(), WM_COMMAND, MAKELONG(1000, BN_CLICKED), 0);
  EXPECT_EQ(view.commands, 1);
  // A refresh that throws leaves the handlers on again.
  view.fail = 1;
  EXPECT_ANY_THROW(view.RefreshGuarded());
  EXPECT_EQ(view.refreshing, 0);
}

TEST_F(ToolPaletteWindows, ViewsStackInListOrderAndADroppedViewKeepsItsNewPlace) {
  MakePalettes();
  // The pen's stored arrangement, shown in the detailed mode.
  ToolOptionStateList* stored = GetToolOptionStates(15);
  stored->RemoveAll();
  for (int kind : {24, 0, 1}) AddToolOptionState(*stored, kind, 0);
  option->detailMode = 1;
  Click(Button(15));
  ASSERT_EQ(option->GetShownPanels(), (std::vector<int>{24, 0, 1}));
  // Top to bottom, one width, and the palette as large as the stack.
  HWND palette = option->GetHandle();
  int y = 0, width = -1;
  for (int kind : option->GetShownPanels()) {
    const RECT r = RectIn(option->GetViewWindow(kind), palette);
    EXPECT_EQ(r.top, y) << "view " << kind;
    EXPECT_EQ(r.left, 0);
    if (width < 0) width = r.right - r.left;
    EXPECT_EQ(r.right - r.left, width);
    y = r.bottom;
  }
  RECT client{};
  ::GetClientRect(palette, &client);
  EXPECT_EQ(client.bottom, y);
  EXPECT_EQ(client.right, width);
  // Everything shows: the wheel does not scroll.
  ::SendMessageA(palette, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(option->GetScrollPos(), 0);
  // Dropped on its own place, a view stays; dropped past the last view's
  // middle, it goes to the end and the stored list follows.
  const RECT middle = RectIn(option->GetViewWindow(0), palette);
  option->MoveView(option->FindView(option->GetViewWindow(0)), option->GetInsertIndex(middle.top + 1));
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{24, 0, 1}));
  option->MoveView(option->FindView(option->GetViewWindow(24)), option->GetInsertIndex(y - 1));
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{0, 1, 24}));
  std::vector<int> order;
  for (int i = 0; i < stored->GetCount(); ++i) order.push_back((*stored)[i].panelId);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 24}));
  EXPECT_EQ(RectIn(option->GetViewWindow(24), palette).bottom, y);
  // The simple mode shows the pen's fixed list: the setting row stays the same window.
  HWND kept = option->GetViewWindow(24);
  option->SetDetailMode(0);
  EXPECT_EQ(option->GetShownPanels(), PanelsOf(15));
  EXPECT_EQ(option->GetViewWindow(24), kept);
  stored->RemoveAll();
}

// The stack's scrolling, a view collapsing by its caption and the palette's
// own keys, on the child-view palette's layout.
TEST_F(ToolPaletteWindows, TheOptionStackScrollsAndThePaletteFollowsACollapsedView) {
  MakePalettes();
  ToolOptionStateList* stored = GetToolOptionStates(15);
  stored->RemoveAll();
  for (int kind : {24, 25, 33}) AddToolOptionState(*stored, kind, 0);
  option->detailMode = 1;
  Click(Button(15));
  ASSERT_EQ(option->GetShownPanels(), (std::vector<int>{24, 25, 33}));
  HWND palette = option->GetHandle();
  auto height = [](HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return static_cast<int>(r.bottom - r.top);
  };
  const int full = height(palette);
  EXPECT_EQ(full, option->GetFittedSize().cy);
  // The general view collapses by its caption: the palette shrinks by what
  // the view lost, the view below moves up, the kind's list keeps the state.
  auto* general = option->GetViewOfKind(25);
  ASSERT_TRUE(general && general->HasCaption());
  const int open = height(general->GetHandle());
  general->ToggleShade();
  EXPECT_EQ(height(general->GetHandle()), PKWChildView::CaptionHeight());
  EXPECT_EQ(height(palette), full - (open - PKWChildView::CaptionHeight()));
  EXPECT_EQ(RectIn(option->GetViewWindow(33), palette).top, RectIn(general->GetHandle(), palette).bottom);
  EXPECT_EQ((*stored)[1].shade, 1);
  general->ToggleShade();
  EXPECT_EQ(height(palette), full);
  EXPECT_EQ((*stored)[1].shade, 0);

  // Shorter than its stack, the palette scrolls it 10 pixels a wheel turn,
  // never past the last view's bottom.
  RECT w{};
  ::GetWindowRect(palette, &w);
  ::SetWindowPos(palette, nullptr, 0, 0, w.right - w.left, full - 25, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  ::GetClientRect(palette, &client);
  const WPARAM down = MAKELONG(0, static_cast<WORD>(-120)), up = MAKELONG(0, 120);
  ::SendMessageA(palette, WM_MOUSEWHEEL, down, 0);
  EXPECT_EQ(option->GetScrollPos(), 10);
  EXPECT_EQ(RectIn(option->GetViewWindow(24), palette).top, -10);
  for (int i = 0; i < 5; ++i) ::SendMessageA(palette, WM_MOUSEWHEEL, down, 0);
  const int limit = option->GetViewsHeight() - 1 - static_cast<int>(client.bottom);
  EXPECT_EQ(option->GetScrollPos(), limit);
  EXPECT_EQ(RectIn(option->GetViewWindow(33), palette).bottom, client.bottom + 1);
  // Its own keys: the setting mode beside the scroll position and the view count.
  pktest::ScratchFolder folder;
  const std::string path = folder.File("ToolOption.pff");
  {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, path.c_str());
    option->WritePreferences(&file);
    file.ClosePreferenceFile();
  }
  KxPreferenceFile file;
  ASSERT_TRUE(file.OpenPreferenceFile(0, path.c_str()));
  int mode = -1, pos = -1, count = -1;
  EXPECT_TRUE(file.GetPreferenceFile("ToolPaletteDetailViewMode", mode));
  EXPECT_TRUE(file.GetPreferenceFile("ScrollPos", pos));
  EXPECT_TRUE(file.GetPreferenceFile("ChildViewCount", count));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(pos, limit);
  EXPECT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) ::SendMessageA(palette, WM_MOUSEWHEEL, up, 0);
  EXPECT_EQ(option->GetScrollPos(), 0);
  stored->RemoveAll();

  // Rolled up while another tool is chosen, the palette opens to that tool's views.
  option->detailMode = 0;
  option->ToggleShade();
  Click(Button(18));
  ASSERT_EQ(option->GetShownPanels(), PanelsOf(18));
  option->ToggleShade();
  EXPECT_EQ(height(palette), option->GetFittedSize().cy);
}

TEST_F(ToolPaletteWindows, TheSettingRowNamesTheToolsSetting) {
  MakePalettes();
  PKTool* pen = Button(15)->tools.GetCurrentTool();
  pen->GetParam()->SetSettingName("Soft");
  Click(Button(15));
  auto* row = dynamic_cast<PKWVariantSettingOptionView*>(option->GetViewOfKind(24));
  ASSERT_NE(row, nullptr);
  const KxWFlatButton::_RESOURCEINFO* item = row->NameButton().GetItem(0);
  ASSERT_TRUE(item && item->resource);
  EXPECT_STREQ(item->resource->m_strCaption.GetStr(), "Soft");
  // Another setting name shows after the views refresh.
  pen->GetParam()->SetSettingName("Hard");
  EXPECT_EQ(option->RefreshViews(), static_cast<int>(PanelsOf(15).size()));
  EXPECT_STREQ(row->NameButton().GetItem(0)->resource->m_strCaption.GetStr(), "Hard");
}

// The shapes' setting row: the group of the tool's shape with its own
// button checked, a button that makes another shape the tool, and the
// toggle that turns "CreateRuler" and nothing else.
TEST_F(ToolPaletteWindows, TheShapeRowChoosesTheShapeAndTogglesRulerMaking) {
  MakePalettes();
  main->SelectToolKind(11);
  ASSERT_EQ(SelectedKind(), 11);
  auto* row = dynamic_cast<PKWShapeSettingOptionView*>(option->GetViewOfKind(35));
  ASSERT_NE(row, nullptr);
  // Line, curve, polyline: the curve checked.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(row->ShapeButton(i).GetCheck(), i == 1 ? 1 : 0) << i;
  auto* shape = dynamic_cast<PKShapeParam*>(Manager().GetSelectedTool()->GetParam());
  ASSERT_NE(shape, nullptr);
  const int32_t rotateBefore = shape->enableRotate, fillBefore = shape->fillClosed;
  EXPECT_EQ(row->RulerToggle().GetCheck(), shape->createRuler);
  HWND toggle = row->RulerToggle().GetHandle();
  for (int expected : {1, 0}) {
    ::SendMessageA(row->GetHandle(), WM_COMMAND, MAKELONG(PKWShapeSettingOptionView::kRulerToggle, BN_CLICKED),
                   (LPARAM)toggle);
    EXPECT_EQ(shape->createRuler, expected);
    EXPECT_EQ(row->RulerToggle().GetCheck(), expected);
    EXPECT_EQ(shape->enableRotate, rotateBefore);
    EXPECT_EQ(shape->fillClosed, fillBefore);
  }
  shape->createRuler = 1;
  option->RefreshViews();
  EXPECT_EQ(row->RulerToggle().GetCheck(), 1);
  shape->createRuler = 0;
  // The first button makes the line the tool; the rebuilt row checks it.
  ::SendMessageA(row->GetHandle(), WM_COMMAND, MAKELONG(PKWShapeSettingOptionView::kFirstShape, BN_CLICKED),
                 (LPARAM)row->ShapeButton(0).GetHandle());
  EXPECT_EQ(SelectedKind(), 9);
  row = dynamic_cast<PKWShapeSettingOptionView*>(option->GetViewOfKind(35));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ShapeButton(0).GetCheck(), 1);
  // The faces: rectangle, ellipse, polygon.
  main->SelectToolKind(14);
  row = dynamic_cast<PKWShapeSettingOptionView*>(option->GetViewOfKind(35));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ShapeButton(2).GetCheck(), 1);
  EXPECT_EQ(row->ShapeButton(0).GetCheck(), 0);
}

TEST_F(ToolPaletteWindows, BrushViewsEditTheBrushInPlace) {
  MakePalettes();
  // The pencil in the detailed mode: setting row, opacity and its input curve.
  ToolOptionStateList* stored = GetToolOptionStates(16);
  SetDefaultToolOptionStates(*stored, 16);
  option->detailMode = 1;
  Click(Button(16));
  PKTool* pencil = Manager().GetSelectedTool();
  auto* brush = dynamic_cast<PKBrushParam*>(pencil->GetParam());
  ASSERT_NE(brush, nullptr);
  auto* opacity = dynamic_cast<PKWBrushColorOptionView*>(option->GetViewOfKind(33));
  auto* stylus = dynamic_cast<PKWBrushStylusOptionView*>(option->GetViewOfKind(28));
  ASSERT_TRUE(opacity && stylus);
  // The opacity typed goes into the brush at once.
  HWND edit = opacity->OpacityEdit().GetHandle();
  ::SetWindowTextA(edit, "70");
  ::SendMessageA(opacity->GetHandle(), WM_COMMAND, MAKELONG(PKWBrushColorOptionView::kOpacityEdit, EN_CHANGE),
                 (LPARAM)edit);
  EXPECT_EQ(brush->color.opacity, 70);
  // The stylus view is titled, so it has its caption bar in this mode; its
  // check box makes the pressure drive the size.
  EXPECT_FALSE(stylus->GetTitle().IsEmpty());
  EXPECT_EQ(stylus->GetFlags(), 0);
  HWND check = ::GetDlgItem(stylus->GetHandle(), PKWBrushStylusOptionView::kSizeCheck);
  EXPECT_TRUE(::GetWindowLongA(check, GWL_STYLE) & WS_VISIBLE);
  brush->general.sizeControl.drive = 0;
  ::CheckDlgButton(stylus->GetHandle(), PKWBrushStylusOptionView::kSizeCheck, BST_CHECKED);
  ::SendMessageA(stylus->GetHandle(), WM_COMMAND, MAKELONG(PKWBrushStylusOptionView::kSizeCheck, BN_CLICKED),
                 (LPARAM)check);
  EXPECT_EQ(brush->general.sizeControl.drive, kDrivePressure);
  // A curve edited in the graph becomes the brush's pressure curve.
  const POINT bent[] = {{0, 0}, {60, 200}, {254, 254}};
  stylus->GetGraph()->SetPoints(bent, 3);
  ::SendMessageA(stylus->GetHandle(), WM_COMMAND,
                 MAKELONG(PKWBrushStylusOptionView::kGraphId, PKWCurveGraph::kCodeReleased),
                 (LPARAM)stylus->GetGraph()->GetHandle());
  EXPECT_EQ(brush->pressureCount, 3);
  EXPECT_EQ(brush->pressureCurve[1].y, 200);
  // The setting row offers the drawing tool kinds, the pencil's checked; a
  // choice selects that kind.
  auto* row = dynamic_cast<PKWBrushSettingOptionView*>(option->GetViewOfKind(24));
  ASSERT_NE(row, nullptr);
  // The setting row has no title: no caption bar, in this mode too.
  EXPECT_TRUE(row->GetTitle().IsEmpty());
  EXPECT_EQ(row->GetFlags(), PKWToolOptionView::kFlagNoCaption);
  HMENU kinds = row->BuildKindMenu();
  EXPECT_EQ(::GetMenuItemCount(kinds), 6);
  EXPECT_EQ(::GetMenuState(kinds, PKWBrushSettingOptionView::kFirstKindCommand + 1, MF_BYCOMMAND) & MF_CHECKED,
            static_cast<UINT>(MF_CHECKED));
  ::DestroyMenu(kinds);
  row->ChooseKind(PKWBrushSettingOptionView::kFirstKindCommand + 3);
  EXPECT_EQ(SelectedKind(), 18);
  stored->RemoveAll();
}

TEST_F(ToolPaletteWindows, TheHeadViewSetsTheHeadTypeAndEditsThePolygonInItsDialog) {
  MakePalettes();
  ToolOptionStateList* stored = GetToolOptionStates(15);
  SetDefaultToolOptionStates(*stored, 15);
  option->detailMode = 1;
  Click(Button(15));
  auto* head = dynamic_cast<PKWBrushShapeOptionView*>(option->GetViewOfKind(26));
  ASSERT_NE(head, nullptr);
  PKBrushShapeParam* shape = GetToolShapeParam(Manager().GetSelectedTool());
  ASSERT_NE(shape, nullptr);
  head->OnHeadCommand(PKWBrushShapeOptionView::kFirstHeadCommand + int(PKBrushShapeParam::kHeadPolygon));
  EXPECT_EQ(shape->headType, static_cast<uint32_t>(PKBrushShapeParam::kHeadPolygon));
  EXPECT_EQ(head->Preview().headType, PKWPenHeadCtrl::kHeadPolygon);
  // The polygon editor: four vertices, then OK.
  PkModalDriver driver;
  driver
      .Then([](HWND active) {
        HWND edit = active ? ::GetDlgItem(active, PKWBrushHeadSettingDlg::kCountEdit) : nullptr;
        if (!edit) return false;
        ::SetWindowTextA(edit, "4");
        ::SendMessageA(active, WM_COMMAND, MAKELONG(PKWBrushHeadSettingDlg::kCountEdit, EN_CHANGE), (LPARAM)edit);
        return true;
      })
      .Press(IDOK);
  head->OnHeadCommand(PKWBrushShapeOptionView::kEditPolygon);
  EXPECT_EQ(shape->polygonCount, 4);
  EXPECT_EQ(head->Preview().polygon.GetCount(), 4);
  stored->RemoveAll();
}

TEST_F(ToolPaletteWindows, TheAirbrushViewEditsSprayDensityParticleAndRandomness) {
  MakePalettes();
  Click(Button(19));
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{24, 27, 33}));
  auto* view = dynamic_cast<PKWBrushAirbrushOptionView*>(option->GetViewOfKind(27));
  ASSERT_NE(view, nullptr);
  PKTool* airbrush = Manager().GetSelectedTool();
  PKBrushAirbrushParam* spray = GetToolAirbrushParam(airbrush);
  PKBrushGeneralParam* general = GetToolGeneralParam(airbrush);
  ASSERT_TRUE(spray && general);
  const int unit = general->brushSize.GetUnit();
  auto type = [&](int id, const char* text) {
    HWND edit = view->Edit(id).GetHandle();
    ::SetWindowTextA(edit, text);
    ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(id, EN_CHANGE), (LPARAM)edit);
  };
  type(PKWBrushAirbrushOptionView::kSpraySize, "12.5");
  type(PKWBrushAirbrushOptionView::kDensity, "8");
  type(PKWBrushAirbrushOptionView::kParticleSize, "0.7");
  EXPECT_DOUBLE_EQ(spray->spraySize.GetData(), 12.5);
  EXPECT_EQ(spray->density, 8);
  EXPECT_DOUBLE_EQ(general->brushSize.GetData(), 0.7);
  EXPECT_EQ(general->brushSize.GetUnit(), unit);  // the number changes, not the unit
  // Out of range: the value is held inside the edit's range.
  type(PKWBrushAirbrushOptionView::kDensity, "40");
  EXPECT_EQ(spray->density, 16);
  const int random = spray->dotRandom;
  ::CheckDlgButton(view->GetHandle(), PKWBrushAirbrushOptionView::kRandom, random ? BST_UNCHECKED : BST_CHECKED);
  ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(PKWBrushAirbrushOptionView::kRandom, BN_CLICKED), 0);
  EXPECT_EQ(spray->dotRandom, random ? 0 : 1);
}

TEST_F(ToolPaletteWindows, TheGeneralViewShowsTheBrushsRowsPackedAndEditsThem) {
  MakePalettes();
  auto visible = [](HWND view, int id) { return (::GetWindowLongA(::GetDlgItem(view, id), GWL_STYLE) & WS_VISIBLE) != 0; };
  auto top = [](HWND view, int id) { return RectIn(::GetDlgItem(view, id), view).top; };
  using V = PKWBrushGeneralOptionView;
  // The pen: tapers, correction, overlapped lines and magnet; no erase modes.
  Click(Button(15));
  auto* view = dynamic_cast<V*>(option->GetViewOfKind(25));
  ASSERT_NE(view, nullptr);
  HWND h = view->GetHandle();
  EXPECT_TRUE(visible(h, V::kTaperInOn));
  EXPECT_TRUE(visible(h, V::kMagnetOn));
  EXPECT_FALSE(visible(h, V::kEraseTouched));
  EXPECT_FALSE(visible(h, V::kViewScale));
  const int sizeBottom = RectIn(::GetDlgItem(h, V::kSize), h).bottom;
  EXPECT_EQ(top(h, V::kTaperInOn), sizeBottom + 3);
  EXPECT_EQ(top(h, V::kTaperOutOn), RectIn(::GetDlgItem(h, V::kTaperIn), h).bottom + 3);
  // Without a vector layer the vector-line rows are shown but not usable.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, V::kRemoveVector)));
  PKBrushGeneralParam* general = GetToolGeneralParam(Manager().GetSelectedTool());
  HWND size = view->Edit(V::kSize).GetHandle();
  ::SetWindowTextA(size, "1.5");
  ::SendMessageA(h, WM_COMMAND, MAKELONG(V::kSize, EN_CHANGE), (LPARAM)size);
  EXPECT_DOUBLE_EQ(general->brushSize.GetData(), 1.5);
  // The eraser: no tapers; the view-scale row comes right below the size, 4
  // pixels lower than a band row, then the erase modes.
  Click(Button(18));
  ASSERT_EQ(option->GetViewOfKind(25), view);  // the same view, refreshed for the eraser
  EXPECT_FALSE(visible(h, V::kTaperInOn));
  EXPECT_TRUE(visible(h, V::kViewScale));
  EXPECT_TRUE(visible(h, V::kEraseTouched));
  EXPECT_EQ(top(h, V::kViewScale), sizeBottom + 3 + 4);
  auto* eraser = dynamic_cast<PKBrushParam*>(Manager().GetSelectedTool()->GetParam());
  ::SendMessageA(h, WM_COMMAND, MAKELONG(V::kEraseCrossings, BN_CLICKED), 0);
  EXPECT_EQ(eraser->vectorEraseLine, 2);
  for (int id : {V::kEraseTouched, V::kEraseCrossings, V::kEraseLine})
    EXPECT_EQ(::SendDlgItemMessageA(h, id, BM_GETCHECK, 0, 0) == BST_CHECKED, id == V::kEraseCrossings) << id;
}

// The general and airbrush views each show the head beside their first row:
// a 50 x 50 preview 3 pixels right of that row's slider button, level with
// it, which follows the size typed (without a page window the preview's
// diameter is the size in millimetres). The sampling slider steps by 5 a
// page; the eraser's three vector modes are pictures.
TEST_F(ToolPaletteWindows, TheGeneralAndAirbrushViewsPreviewTheHeadBesideTheirFirstRow) {
  MakePalettes();
  struct Case {
    int kind, viewKind, sizeEdit, button;
  } cases[] = {{15, 25, PKWBrushGeneralOptionView::kSize, PKWBrushGeneralOptionView::kSizeSlider},
               {19, 27, PKWBrushAirbrushOptionView::kSpraySize, PKWBrushAirbrushOptionView::kSpraySlider}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Click(Button(c.kind));
    PKWToolOptionView* view = option->GetViewOfKind(c.viewKind);
    ASSERT_NE(view, nullptr);
    PKWPenHeadCtrl* preview = c.viewKind == 25 ? static_cast<PKWBrushGeneralOptionView*>(view)->Preview()
                                               : static_cast<PKWBrushAirbrushOptionView*>(view)->Preview();
    ASSERT_NE(preview, nullptr) << "no head preview";
    const RECT at = RectIn(preview->GetHandle(), view->GetHandle());
    const RECT button = RectIn(::GetDlgItem(view->GetHandle(), c.button), view->GetHandle());
    EXPECT_EQ(at.left, button.right + 3);
    EXPECT_EQ(at.top, button.top);
    EXPECT_EQ(at.right - at.left, 50);
    EXPECT_EQ(at.bottom - at.top, 50);
    EXPECT_TRUE(::IsWindowVisible(preview->GetHandle()));
    HWND edit = ::GetDlgItem(view->GetHandle(), c.sizeEdit);
    for (const auto& [text, radius] : {std::pair{"8.0", 4}, std::pair{"4.0", 2}}) {
      ::SetWindowTextA(edit, text);
      ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(c.sizeEdit, EN_CHANGE), (LPARAM)edit);
      EXPECT_EQ(preview->radius, radius) << text;
    }
  }
  Click(Button(18));
  auto* general = dynamic_cast<PKWBrushGeneralOptionView*>(option->GetViewOfKind(25));
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->LevelSlider().m_nPageStep, 5);
  for (int i = 0; i < 3; ++i) {
    const KxWFlatButton::_RESOURCEINFO* item = general->EraseButton(i).GetItem(0);
    ASSERT_TRUE(item && item->resource) << "erase mode " << i;
    EXPECT_TRUE(item->resource->m_hImage) << "erase mode " << i << " has no picture";
    EXPECT_EQ(item->resource->m_nWidth, 12) << "erase mode " << i;
    EXPECT_FALSE(item->resource->m_strHint.IsEmpty()) << "erase mode " << i << " lost its hint";
  }
}

// The colour set's side the option views reach: it counts how often the
// drawing colours are asked to follow the tool and the layer.
struct CountingColorHost : PKWColorHost {
  uint32_t GetCurrentColor() override { return 0; }
  int GetCurrentIndex() override { return 0; }
  PKWToolColorState GetToolColorState() override { return {}; }
  void BringUpColorPalette() override {}
  int RunColorSettingsDialog(HWND, uint32_t*) override { return IDCANCEL; }
  void ApplyToCurrentLayer() override { ++applied; }
  int applied = 0;
};

// The opacity follows the current layer: usable on layers that keep graded
// densities (8-bit drawing layers, finished and 2-bit ones through dither),
// not on a sketch raster layer of 1 bit or a vector layer; a refresh keeps it
// so. A typed opacity has the colour set follow it.
TEST_F(ToolPaletteWindows, TheOpacityIsUsableOnlyOnLayersThatKeepGradedDensities) {
  CountingColorHost colors;
  PKServicesScope colorScope(pkServicesChanged([&](PKServices& s) { s.colorHost = &colors; }));
  MakePalettes();
  Click(Button(15));
  auto* opacity = dynamic_cast<PKWBrushColorOptionView*>(option->GetViewOfKind(33));
  ASSERT_NE(opacity, nullptr);
  const int before = colors.applied;
  HWND edit = opacity->OpacityEdit().GetHandle();
  ::SetWindowTextA(edit, "40");
  ::SendMessageA(opacity->GetHandle(), WM_COMMAND, MAKELONG(PKWBrushColorOptionView::kOpacityEdit, EN_CHANGE),
                 (LPARAM)edit);
  EXPECT_EQ(GetToolColorParam(Manager().GetSelectedTool())->opacity, 40);
  EXPECT_GT(colors.applied, before) << "the colour set did not follow the opacity";
  PKPageInfo page(600, 200, 200);
  struct Case {
    uint32_t type;
    int bits;
    bool usable;
  } cases[] = {{kLayerRasterV3, 8, true}, {kLayerRasterV3, 2, true}, {kLayerRaster, 1, false}, {kLayerVector, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " of " << c.bits << " bits");
    std::unique_ptr<PKLayer> layer(CreateLayer(c.type, c.type == kLayerVector ? -1 : 1, &page));
    ASSERT_NE(layer, nullptr);
    if (c.bits) dynamic_cast<PKBitmapLayer*>(layer.get())->CreateImage(200, 200, c.bits, 600, "layer");
    option->NotifyLayerChanged(layer.get());
    EXPECT_EQ(::IsWindowEnabled(opacity->OpacityEdit().GetHandle()) != 0, c.usable);
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(opacity->GetHandle(), PKWBrushColorOptionView::kSliderButton)) != 0,
              c.usable);
    option->RefreshViews();
    EXPECT_EQ(::IsWindowEnabled(opacity->OpacityEdit().GetHandle()) != 0, c.usable) << "after a refresh";
  }
}

// The panel cut's head in the detailed mode applies to every shape but the
// lasso's, which has no head: then nothing of the view is usable.
TEST_F(ToolPaletteWindows, ThePanelCutsHeadViewIsOffForTheLasso) {
  MakePalettes();
  ToolOptionStateList* stored = GetToolOptionStates(27);
  SetDefaultToolOptionStates(*stored, 27);
  option->detailMode = 1;
  Click(Button(27));
  auto* cut = dynamic_cast<PKFrameCutParam*>(Manager().GetSelectedTool()->GetParam());
  ASSERT_NE(cut, nullptr);
  auto* head = option->GetViewOfKind(26);
  ASSERT_NE(head, nullptr);
  auto enabled = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(head->GetHandle(), id)) != 0; };
  for (const auto& [shape, usable] : {std::pair{PKFrameCutTool::kCreateLasso, false},
                                      std::pair{PKFrameCutTool::kCreateRect, true}}) {
    SCOPED_TRACE(shape);
    cut->createType = shape;
    option->RefreshViews();
    for (int id : {PKWBrushShapeOptionView::kRoundness, PKWBrushShapeOptionView::kDirection,
                   PKWBrushShapeOptionView::kFixedDirection})
      EXPECT_EQ(enabled(id), usable) << id;
  }
  stored->RemoveAll();
}

}  // namespace

namespace {

// The window rectangle the palette answers for a proposed one while the user
// drags an edge.
RECT Sized(HWND window, WPARAM edge, RECT proposed) {
  ::SendMessageA(window, WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed));
  return proposed;
}

}  // namespace

TEST_F(ToolPaletteWindows, TheToolPaletteSizesInWholeCellsAndHugsItsButtons) {
  MakePalettes();
  HWND w = main->GetHandle();
  ASSERT_TRUE(::GetWindowLongA(w, GWL_STYLE) & WS_THICKFRAME);
  RECT window{}, client{};
  ::GetWindowRect(w, &window);
  ::GetClientRect(w, &client);
  const int frameX = (window.right - window.left) - client.right;
  const int frameY = (window.bottom - window.top) - client.bottom;
  // Proposed window widths and the widths they snap to: whole 26-pixel
  // cells, at least 53.
  const struct {
    int proposed, snapped;
  } cases[] = {{30, 53}, {60, 53}, {77, 53}, {78, 78}, {100, 78}, {103, 78}, {104, 104}, {130, 130}};
  for (const auto& c : cases) {
    const RECT r = Sized(w, WMSZ_RIGHT, RECT{window.left, window.top, window.left + c.proposed, window.bottom});
    const KxRect got = main->GetItemsBounds();
    // The items were flowed into the snapped width ...
    main->LayoutItems(0, 0, c.snapped, 1000);
    const KxRect flowed = main->GetItemsBounds();
    EXPECT_TRUE(flowed.left == got.left && flowed.top == got.top && flowed.right == got.right &&
                flowed.bottom == got.bottom)
        << c.proposed;
    EXPECT_LE(got.Width(), c.snapped) << c.proposed;
    // ... and the window hugs them with its frame, its left and top kept.
    EXPECT_EQ(r.left, window.left) << c.proposed;
    EXPECT_EQ(r.top, window.top) << c.proposed;
    EXPECT_EQ(r.right - r.left, got.Width() + frameX) << c.proposed;
    EXPECT_EQ(r.bottom - r.top, got.Height() + frameY) << c.proposed;
  }
  // Narrower rows are taller.
  Sized(w, WMSZ_RIGHT, RECT{window.left, window.top, window.left + 60, window.bottom});
  const int twoWide = main->GetItemsBounds().Height();
  Sized(w, WMSZ_RIGHT, RECT{window.left, window.top, window.left + 130, window.bottom});
  EXPECT_GT(twoWide, main->GetItemsBounds().Height());
  // Take a width of four buttons for real; dragging the left edge then keeps the right edge.
  RECT four = Sized(w, WMSZ_RIGHT, RECT{window.left, window.top, window.left + 104, window.bottom});
  ::SetWindowPos(w, nullptr, four.left, four.top, four.right - four.left, four.bottom - four.top, SWP_NOZORDER);
  ::GetWindowRect(w, &window);
  RECT r = Sized(w, WMSZ_LEFT, RECT{window.right - 60, window.top, window.right, window.bottom});
  EXPECT_EQ(r.right, window.right);
  EXPECT_EQ(r.right - r.left, main->GetItemsBounds().Width() + frameX);
  EXPECT_LE(main->GetItemsBounds().Width(), 53);
  // Dragging the bottom edge alone changes nothing.
  r = Sized(w, WMSZ_BOTTOM, RECT{window.left, window.top, window.right, window.bottom + 300});
  EXPECT_EQ(r.left, window.left);
  EXPECT_EQ(r.right, window.right);
  EXPECT_EQ(r.bottom, window.bottom);
  // The buttons follow the window's new size.
  PKToolPaletteToolItem* pen = Button(15);
  RECT button{};
  ::GetWindowRect(pen->window->GetHandle(), &button);
  POINT origin{0, 0};
  ::ClientToScreen(w, &origin);
  EXPECT_EQ(button.left - origin.x, pen->rect.left);
  EXPECT_EQ(button.top - origin.y, pen->rect.top);
  // Rolled up, the palette keeps its size.
  main->ToggleShade();
  ::GetWindowRect(w, &window);
  r = Sized(w, WMSZ_RIGHT, RECT{window.left, window.top, window.left + 200, window.bottom + 100});
  EXPECT_EQ(r.right, window.right);
  EXPECT_EQ(r.bottom, window.bottom);
}

TEST_F(ToolPaletteWindows, TheWidthAndTheRolledUpStateSurviveARestart) {
  pktest::ScratchFolder folder;
  const std::string path = folder.File("Tool.pff");
  MakePalettes();
  HWND w = main->GetHandle();
  RECT window{};
  ::GetWindowRect(w, &window);
  RECT wide = Sized(w, WMSZ_RIGHT, RECT{window.left, window.top, window.left + 104, window.bottom});
  ::SetWindowPos(w, nullptr, wide.left, wide.top, wide.right - wide.left, wide.bottom - wide.top, SWP_NOZORDER);
  ::GetWindowRect(w, &wide);
  main->ToggleShade();
  {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, path.c_str());
    main->SaveAndDestroy(&file);
    file.ClosePreferenceFile();
  }
  main.reset(static_cast<PKWToolPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolSlot)));
  KxPreferenceFile file;
  ASSERT_TRUE(file.OpenPreferenceFile(0, path.c_str()));
  main->Create(&file);
  ASSERT_TRUE(main->IsShaded());
  // Unrolled after the restart, it has the width and the height it had.
  main->ToggleShade();
  RECT again{};
  ::GetWindowRect(main->GetHandle(), &again);
  EXPECT_EQ(again.right - again.left, wide.right - wide.left);
  EXPECT_EQ(again.bottom - again.top, wide.bottom - wide.top);
}

TEST_F(ToolPaletteWindows, ADoubleClickOnAToolButtonIsTheToolsOwnAndSelectsNothing) {
  MakePalettes();
  ASSERT_EQ(SelectedKind(), 1);
  Click(Button(1), BN_DOUBLECLICKED);
  EXPECT_EQ(g_buttonDoubleClicks[1], 1);
  // The pen's double click is the pen's; the hand stays selected.
  Click(Button(15), BN_DOUBLECLICKED);
  EXPECT_EQ(g_buttonDoubleClicks[15], 1);
  EXPECT_EQ(SelectedKind(), 1);
  // A real double click on the hand's button: a click, then the double click.
  HWND hand = Button(1)->window->GetHandle();
  ::SendMessageA(hand, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
  ::SendMessageA(hand, WM_LBUTTONUP, 0, MAKELONG(5, 5));
  ::SendMessageA(hand, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELONG(5, 5));
  ::SendMessageA(hand, WM_LBUTTONUP, 0, MAKELONG(5, 5));
  EXPECT_EQ(g_buttonDoubleClicks[1], 2);
  EXPECT_EQ(SelectedKind(), 1);
  EXPECT_EQ(Button(1)->window->GetCheck(), 1);
}

TEST_F(ToolPaletteWindows, TheColourIconsChooseTheDrawingColourAndSurviveARebuild) {
  MakePalettes();
  PKWColorIconCtrl* icons[4];
  for (int i = 0; i < 4; ++i) {
    icons[i] = main->GetColorControl(i);
    ASSERT_NE(icons[i], nullptr) << i;
    EXPECT_EQ(::GetDlgCtrlID(icons[i]->GetHandle()), 100 + i);
    EXPECT_EQ(icons[i]->selected, i == 0 ? 1 : 0);
  }
  EXPECT_EQ(icons[1]->color, 0xFFFFFFu);
  EXPECT_NE(dynamic_cast<PKWTransIconCtrl*>(icons[2]), nullptr);
  // The transparent icon pressed: its colour becomes the drawing colour.
  ::SendMessageA(main->GetHandle(), WM_COMMAND, MAKELONG(102, PKWColorIconCtrl::kCodePressed),
                 (LPARAM)icons[2]->GetHandle());
  EXPECT_EQ(colors.current, 49);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(icons[i]->selected, i == 2 ? 1 : 0) << i;
  // Another notification of the icon chooses nothing.
  ::SendMessageA(main->GetHandle(), WM_COMMAND, MAKELONG(101, 2), (LPARAM)icons[1]->GetHandle());
  EXPECT_EQ(colors.current, 49);
  // A real press on the white icon.
  ::SendMessageA(icons[1]->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(3, 3));
  ::SendMessageA(icons[1]->GetHandle(), WM_LBUTTONUP, 0, MAKELONG(3, 3));
  EXPECT_EQ(colors.current, 48);
  EXPECT_EQ(icons[1]->selected, 1);
  // A rebuild keeps the icons and gives them new windows.
  const HWND old = icons[0]->GetHandle();
  main->Rebuild(nullptr);
  EXPECT_EQ(main->GetColorControl(0), icons[0]);
  EXPECT_FALSE(::IsWindow(old));
  EXPECT_TRUE(::IsWindow(icons[0]->GetHandle()));
  EXPECT_EQ(::GetParent(icons[0]->GetHandle()), main->GetHandle());
}

// A change of the drawing colour reaches the icons of a palette that is not
// shown too (it shows the right colour when it comes back); a change of the
// tone reloads the tone icon alone.
TEST_F(ToolPaletteWindows, TheColourSetsChangesReachTheIconsOfAHiddenPaletteAndAToneChangeOnlyTheToneIcon) {
  MakePalettes();
  main->Show(0, 1);
  ASSERT_FALSE(::IsWindowVisible(main->GetHandle()));
  PKWColorIconCtrl* icons[4];
  for (int i = 0; i < 4; ++i) ASSERT_NE(icons[i] = main->GetColorControl(i), nullptr) << i;
  colors.current = 48;
  factory.RefreshPalettes();  // the timer's refresh leaves a hidden palette alone
  EXPECT_EQ(icons[0]->selected, 1);
  factory.RefreshColorControls(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(icons[i]->selected, i == 1 ? 1 : 0) << i;
  colors.current = 50;
  factory.RefreshColorControls(1);
  EXPECT_EQ(icons[1]->selected, 1) << "a tone change reloaded the white icon";
  EXPECT_EQ(icons[3]->selected, 1);
}

TEST_F(ToolPaletteWindows, TheViewToolsShowTheirRemoteControlAndTheZoomToolItsDirection) {
  MakePalettes();
  // The hand at start: the view tools' one view, without the zoom direction.
  ASSERT_EQ(option->GetShownPanels(), std::vector<int>{2});
  auto* view = dynamic_cast<PKWViewGeneralOptionView*>(option->GetViewOfKind(2));
  ASSERT_NE(view, nullptr);
  HWND v = view->GetHandle();
  EXPECT_TRUE(::IsWindowVisible(v));
  EXPECT_FALSE(::GetWindowLongA(::GetDlgItem(v, 1601), GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(::GetWindowLongA(::GetDlgItem(v, 1602), GWL_STYLE) & WS_VISIBLE);
  // No page window: zoom and angle are disabled, the direction is not.
  for (int id : {1598, 1599, 1600, 1012, 1603, 1014, 1604}) EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(v, id))) << id;
  // The zoom tool's direction lives in its record.
  PKViewParam param(2);
  PKToolParam* was = Button(2)->tools.GetCurrentTool()->GetParam();
  Button(2)->tools.GetCurrentTool()->SetParam(&param);
  main->SelectToolKind(2);
  ASSERT_EQ(option->GetViewOfKind(2), view) << "the view stays for the zoom tool";
  EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(v, 1601), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(v, 1602)));
  ::SendMessageA(v, WM_COMMAND, MAKELONG(1602, BN_CLICKED), (LPARAM)::GetDlgItem(v, 1602));
  EXPECT_EQ(param.value, 1);
  ::SendMessageA(v, WM_COMMAND, MAKELONG(1601, BN_CLICKED), (LPARAM)::GetDlgItem(v, 1601));
  EXPECT_EQ(param.value, 0);
  param.value = 1;
  option->RefreshViews();
  EXPECT_EQ(view->DirectionButton(1).GetCheck(), 1);
  EXPECT_EQ(view->DirectionButton(0).GetCheck(), 0);
  Button(2)->tools.GetCurrentTool()->SetParam(was);
  // The shown angle runs from -179 to 180.
  const int angles[][2] = {{0, 0}, {90, 90}, {180, 180}, {181, -179}, {270, -90}, {359, -1}};
  for (const auto& a : angles) {
    EXPECT_EQ(PKWViewGeneralOptionView::ShownAngle(a[0]), a[1]);
    EXPECT_EQ(PKWViewGeneralOptionView::ViewAngle(a[1]), a[0]);
  }
}

TEST_F(ToolPaletteWindows, TheTextToolsFolderOptionAndTheViewOfToolsWithoutOptions) {
  MakePalettes();
  PKTextParam param;
  PKToolPaletteToolItem* text = Button(kToolKindText);
  ASSERT_NE(text, nullptr);
  PKToolParam* was = text->tools.GetCurrentTool()->GetParam();
  text->tools.GetCurrentTool()->SetParam(&param);
  Click(text);
  ASSERT_EQ(option->GetShownPanels(), std::vector<int>{23});
  auto* view = dynamic_cast<PKWTextOptionView*>(option->GetViewOfKind(23));
  ASSERT_NE(view, nullptr);
  HWND check = ::GetDlgItem(view->GetHandle(), PKWTextOptionView::kFolderCheck);
  EXPECT_EQ(::SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ::SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(param.textFolder, 1);
  param.textFolder = 0;
  option->RefreshViews();
  EXPECT_EQ(::SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  text->tools.GetCurrentTool()->SetParam(was);
  main->SelectToolKind(37);
  EXPECT_NE(dynamic_cast<PKWNothingOptionView*>(option->GetViewOfKind(0)), nullptr);
}

TEST_F(ToolPaletteWindows, TheToolListPopupListsTheKindsSettingsAndItsChoiceBecomesTheTool) {
  MakePalettes();
  PKToolPaletteToolItem* penButton = Button(15);
  PKTool* pen = penButton->tools.GetCurrentTool();
  Click(penButton);
  PKTool* other = Manager().CreateTool(15);  // a second setting of the pen's kind
  ASSERT_NE(other, nullptr);
  option->toolListViewMode2 = PKThumbnailListCtrl::kViewLarge;
  ASSERT_EQ(option->ShowToolListPopup(200, 200, pen), 1);
  auto* popup = option->GetToolListPopup();
  ASSERT_TRUE(popup && ::IsWindow(popup->GetHandle()));
  EXPECT_EQ(popup->m_list.GetItemCount(), 2);
  EXPECT_EQ(popup->m_list.GetSelectedTool(), pen);
  EXPECT_EQ(popup->m_list.viewMode, static_cast<uint32_t>(PKThumbnailListCtrl::kViewLarge));
  EXPECT_EQ(popup->m_bExtraButtons, 1) << "the brush layout";
  // A tool change moves the focus to the palette: the list closes without a
  // choice and the palette follows the change.
  main->SelectToolKind(16);
  EXPECT_FALSE(::IsWindow(popup->GetHandle()));
  EXPECT_EQ(SelectedKind(), 16);
  EXPECT_EQ(option->GetTool(), Manager().GetSelectedTool());
  Click(penButton);
  ASSERT_EQ(option->ShowToolListPopup(200, 200, pen), 1);
  popup = option->GetToolListPopup();
  ASSERT_TRUE(popup && ::IsWindow(popup->GetHandle()));
  // The other setting chosen in the list: the popup closes and it becomes the tool.
  PKToolListCtrl& list = popup->m_list;
  list.SetViewMode(PKThumbnailListCtrl::kViewText, 0);
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.items[i].tool == other) list.selected = i;
  ::SendMessageA(popup->GetHandle(), WM_COMMAND, MAKELONG(PKWListPopupBase::kListId, 2),
                 (LPARAM)popup->m_list.GetHandle());
  EXPECT_FALSE(::IsWindow(popup->GetHandle()));
  EXPECT_EQ(Manager().GetSelectedTool(), other);
  EXPECT_EQ(option->GetTool(), other);
  // Its list settings are kept for the next opening.
  EXPECT_EQ(option->toolListViewMode2, static_cast<int32_t>(PKThumbnailListCtrl::kViewText));
  EXPECT_GT(option->toolListWidth, 0);
}

TEST_F(ToolPaletteWindows, TheBrushPatternPopupIsTheCustomBrushsAndClosedWithoutAChoiceKeepsOnlyItsSettings) {
  MakePalettes();
  EXPECT_EQ(option->ShowBrushHeadPopup(200, 200, Button(15)->tools.GetCurrentTool()), 0) << "the pen has no patterns";
  // Each opening starts with the utility library's last error cleared, so
  // that a failure reports its own.
  qzSetLastError(5);
  EXPECT_EQ(option->ShowBrushHeadPopup(200, 200, nullptr), 0);
  EXPECT_EQ(qzGetLastError(), 0);
  qzSetLastError(5);
  EXPECT_EQ(option->ShowToolListPopup(200, 200, nullptr), 0);
  EXPECT_EQ(qzGetLastError(), 0);
  PKToolPaletteToolItem* custom = Button(kToolKindCustombrush);
  ASSERT_NE(custom, nullptr);
  PKTool* brush = custom->tools.GetCurrentTool();
  PKCustombrushParam param;
  PKToolParam* was = brush->GetParam();
  brush->SetParam(&param);
  Click(custom);
  option->patternListViewMode = PKThumbnailListCtrl::kViewSmall;
  ASSERT_EQ(option->ShowBrushHeadPopup(200, 200, brush), 1);
  auto* popup = option->GetBrushHeadPopup();
  ASSERT_TRUE(popup && ::IsWindow(popup->GetHandle()));
  EXPECT_EQ(popup->m_list.viewMode, static_cast<uint32_t>(PKThumbnailListCtrl::kViewSmall));
  EXPECT_EQ(popup->m_list.showCurrent, 0) << "no current pattern";
  EXPECT_EQ(popup->m_list.canManage, 1) << "its menu offers the management dialog";
  popup->m_list.SetViewMode(PKThumbnailListCtrl::kViewLargeList, 0);
  const uint32_t headBefore = GetToolShapeParam(brush) ? GetToolShapeParam(brush)->headType : 0;
  ::DestroyWindow(popup->GetHandle());
  EXPECT_EQ(option->patternListViewMode, static_cast<int32_t>(PKThumbnailListCtrl::kViewLargeList));
  EXPECT_GT(option->patternListWidth, 0);
  EXPECT_EQ(param.patternCount, 0);
  if (GetToolShapeParam(brush)) { EXPECT_EQ(GetToolShapeParam(brush)->headType, headBefore); }
  brush->SetParam(was);
}

TEST(OptionViewHelpers, AComboIsFilledFromStringsAndACheckBoxReadAndSet) {
  HWND combo = ::CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 80, 100, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  {
    KxWControl control(combo);
    // The magnet's strengths: weak, medium, strong; medium selected.
    control.FillComboFromStrings(5505, 5507, 1, static_cast<HMODULE>(pkPalettesModule()));
  }
  EXPECT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  char text[32] = "";
  ::SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  KxString strong;
  LoadPalettesString(strong, 5507);
  EXPECT_STREQ(text, strong.GetStr());
  ::DestroyWindow(combo);
  HWND box = ::CreateWindowExA(0, "BUTTON", "x", WS_POPUP | BS_AUTOCHECKBOX, 0, 0, 80, 20, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(box, nullptr);
  {
    KxWButton check(box);
    EXPECT_EQ(check.GetCheck(), 0);
    check.SetCheck(1);
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_EQ(::SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    check.SetCheck(0);
    EXPECT_EQ(::SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  }
  ::DestroyWindow(box);
}
