// The tool palettes' windows, headless: the main palette's buttons made from
// its layout with their pictures and hints, a click or a choice from a group
// button selecting the tool through the tool manager, the tool option palette
// rebuilding its views for the selected tool, the tool keys' way through the
// main palette, placements kept in the placement file, and the custom
// palette's setting selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWFBResource.h"
#include "PKCustomPaletteFile.h"
#include "PKMapResource.h"
#include "PKPaletteHost.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWCustomToolPalette.h"
#include "PKWToolButton.h"
#include "PKWToolOptionPalette.h"
#include "PKWToolPalette.h"
#include "PkScratchFolder.h"
#include "ControlTestSupport.h"
#include "kxwWindowState.h"
#include "win32/user.h"
#include "win32/user_menu.h"
#include "win32/user_wnd.h"

namespace {

using namespace PKTOOL;

PKTool* WindowsTestMakeTool(int) { return new PKTool(0); }

// A tool manager of plain tools in the registry, as the program wires it,
// and the palettes' factory.
class ToolPaletteWindows : public ::testing::Test {
protected:
  ToolPaletteWindows()
      : service(std::make_unique<PKToolManager>(&WindowsTestMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
        })) {}

  // The palettes as the palette set makes them, with no placement file.
  void MakePalettes() {
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKPaletteHost::kToolOption)));
    main.reset(static_cast<PKWToolPalette*>(factory.CreatePalette(PKPaletteHost::kTool)));
    ASSERT_TRUE(option && main);
    option->LoadPlacement(nullptr);
    main->LoadPlacement(nullptr);
    ASSERT_TRUE(option->GetHandle() && main->GetHandle());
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
  PKServicesScope scope;
  std::unique_ptr<PKWToolOptionPalette> option;
  std::unique_ptr<PKWToolPalette> main;
};

TEST_F(ToolPaletteWindows, MainPaletteMakesAButtonPerToolItemWithPicturesAndHintsAndSizesItself) {
  MakePalettes();
  EXPECT_EQ(SelectedKind(), 1);  // the hand at start
  int buttons = 0;
  for (PKToolPaletteItem* item : main->GetItems()) {
    if (item->IsSeparator()) {
      EXPECT_EQ(item->window, nullptr);
      continue;
    }
    ASSERT_NE(item->window, nullptr) << "item of kind " << item->kind << " has no window";
    RECT r{};
    ::GetWindowRect(item->window->GetHandle(), &r);
    POINT origin{0, 0};
    ::ClientToScreen(main->GetHandle(), &origin);
    EXPECT_EQ(r.left - origin.x, item->rect.left);
    EXPECT_EQ(r.top - origin.y, item->rect.top);
    EXPECT_EQ(r.right - r.left, item->rect.Width());
    EXPECT_EQ(main->FindItemById(::GetDlgCtrlID(item->window->GetHandle())), item);
    if (item->kind != PKToolPaletteItem::kTool) continue;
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
    if (item->kind == PKToolPaletteItem::kTool)
      EXPECT_EQ(item->window->GetCheck(), item == Button(1) ? 1 : 0);
  // The window fits its items and its frame.
  RECT window{}, client{};
  ::GetWindowRect(main->GetHandle(), &window);
  ::GetClientRect(main->GetHandle(), &client);
  const KxRect bounds = main->GetItemsBounds();
  EXPECT_EQ(client.right, bounds.Width());
  EXPECT_EQ(client.bottom, bounds.Height());
  EXPECT_EQ(::GetWindowLongA(main->GetHandle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
  // A picture of the palette for people to look at.
  for (HWND w : {main->GetHandle(), option->GetHandle()})
    ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(pkSaveWindowPng(main->GetHandle(), PK_BINARY_DIR "/tool_palette.png"));
  EXPECT_TRUE(pkSaveWindowPng(option->GetHandle(), PK_BINARY_DIR "/tool_option_palette.png"));
}

TEST_F(ToolPaletteWindows, AClickSelectsTheToolAndTheOptionPaletteFollows) {
  MakePalettes();
  ASSERT_EQ(option->GetTool(), Manager().GetSelectedTool());
  EXPECT_EQ(option->GetShownPanels(), PanelsOf(1));
  PKToolPaletteToolItem* pen = Button(15);
  ASSERT_NE(pen, nullptr);
  Click(pen);
  EXPECT_EQ(SelectedKind(), 15);
  EXPECT_EQ(pen->window->GetCheck(), 1);
  EXPECT_EQ(Button(1)->window->GetCheck(), 0);
  // The option palette shows the pen's panels under the pen's name.
  EXPECT_EQ(option->GetTool(), pen->tools.GetCurrentTool());
  EXPECT_EQ(option->GetShownPanels(), PanelsOf(15));
  EXPECT_FALSE(option->GetShownPanels().empty());
  KxString name;
  pen->tools.GetCurrentTool()->GetDisplayName(name, 1);
  EXPECT_EQ(Title(option->GetHandle()).rfind(std::string("[") + name.GetStr() + "] ", 0), 0u)
      << Title(option->GetHandle());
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
    if (option->GetViewWindow(penPanels[i])) EXPECT_EQ(option->GetViewWindow(penPanels[i]), penViews[i]);
  Click(Button(1));  // hand
  for (size_t i = 0; i < penPanels.size(); ++i) {
    const std::vector<int>& now = option->GetShownPanels();
    if (std::find(now.begin(), now.end(), penPanels[i]) == now.end())
      EXPECT_FALSE(::IsWindow(penViews[i])) << "panel " << penPanels[i] << " kept its view";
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

TEST_F(ToolPaletteWindows, PlacementsAndPaletteKeysSurviveSaveAndLoad) {
  pktest::ScratchFolder folder;
  MakePalettes();
  ::SetWindowPos(main->GetHandle(), nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::SetWindowPos(option->GetHandle(), nullptr, 300, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  main->SelectToolKind(5);  // the selection-area group shows the ellipse
  option->SetDetailMode(1);
  for (PKPaletteWindow* p : std::initializer_list<PKPaletteWindow*>{main.get(), option.get()}) {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, folder.File(p->GetKindCode()).c_str());
    p->SavePlacement(file);
    file.ClosePreferenceFile();
  }
  main.reset();
  option.reset();
  option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKPaletteHost::kToolOption)));
  main.reset(static_cast<PKWToolPalette*>(factory.CreatePalette(PKPaletteHost::kTool)));
  for (PKPaletteWindow* p : std::initializer_list<PKPaletteWindow*>{option.get(), main.get()}) {
    KxPreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(0, folder.File(p->GetKindCode()).c_str()));
    p->LoadPlacement(&file);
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
  EXPECT_EQ(main->IsVisible(), 1);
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
    empty.LoadPlacement(nullptr);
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
  custom.LoadPlacement(nullptr);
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

}  // namespace
