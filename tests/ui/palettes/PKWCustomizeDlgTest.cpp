// The customise dialog of the custom tool palettes, headless: adding from the
// menu and tool pages (a new setting first when there is none, the replace
// question for what the setting already holds), the button list's states and
// keys, renaming and deleting settings, OK writing the files and answering the
// chosen setting, and the menu command reaching it through the palettes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKCustomPaletteFile.h"
#include "PKMapResource.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWCustomToolPalette.h"
#include "PKWCustomizeDlg.h"
#include "PKWToolPalette.h"
#include "PkFakeToolAppHost.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

// The test program carries the program's menus, which the menu page lists.
PK_DECLARE_RESOURCES(pkApp);

namespace {

using namespace PKTOOL;

PKTool* CustomizeDlgMakeTool(int) { return new PKTool(0); }

// The dialog with the test's answers to its questions.
struct AnsweringCustomizeDlg : PKWCustomizeDlg {
  using PKWCustomizeDlg::PKWCustomizeDlg;
  int answer = 1;
  KxString typedName{"mine"};
  int nameAnswer = 1;
  std::vector<std::string> asked, named, told;
  int Ask(uint32_t alertId, const KxString& text) override {
    asked.push_back(std::to_string(alertId) + ":" + pkAnsiToUtf8(text.GetStr()));
    return answer;
  }
  int AskName(uint32_t titleId, KxString& name) override {
    named.push_back(std::to_string(titleId) + ":" + pkAnsiToUtf8(name.GetStr()));
    if (nameAnswer) name = typedName;
    return nameAnswer;
  }
  void Tell(const KxString& text) override { told.push_back(text.GetStr()); }
};

class CustomizeDialog : public ::testing::Test {
protected:
  CustomizeDialog()
      : service(std::make_unique<PKToolManager>(&CustomizeDlgMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
        })) {
    app.menuModule = pkResourceModule(pk_resources_pkApp());
    main.reset(static_cast<PKWToolPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolSlot)));
    main->Create(nullptr);
    parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 900, 700, nullptr, nullptr, nullptr, nullptr);
    dir = KxFilePath(folder.Path().c_str());
  }
  ~CustomizeDialog() override {
    if (dialog) dialog->Destroy();
    ::DestroyWindow(parent);
  }
  AnsweringCustomizeDlg& Open(const std::string& current = "") {
    dialog = std::make_unique<AnsweringCustomizeDlg>(dir, service.GetManager());
    dialog->m_result.path = KxFilePath(current.c_str());
    EXPECT_TRUE(dialog->Create(parent));
    return *dialog;
  }
  HWND Dlg() const { return dialog->GetHandle(); }
  void Command(int id, int code = BN_CLICKED) {
    ::SendMessageA(Dlg(), WM_COMMAND, MAKELONG(id, code), (LPARAM)::GetDlgItem(Dlg(), id));
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    HWND list = ::GetDlgItem(Dlg(), PKWCustomizeDlg::kButtons);
    const int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = "";
      ::SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
      rows.push_back(pkAnsiToUtf8(text));
    }
    return rows;
  }
  void SelectButtonRow(int row) {
    ::SendDlgItemMessageA(Dlg(), PKWCustomizeDlg::kButtons, LB_SETCURSEL, row, 0);
    Command(PKWCustomizeDlg::kButtons, LBN_SELCHANGE);
  }
  // Chooses a row on a page's list (by its data) as a click does.
  static void ChooseRow(PKWCustomTabBaseDlg& page, int list, LPARAM data) {
    HWND h = page.GetHandle();
    const int n = static_cast<int>(::SendDlgItemMessageA(h, list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (::SendDlgItemMessageA(h, list, LB_GETITEMDATA, i, 0) == data) {
        ::SendDlgItemMessageA(h, list, LB_SETCURSEL, i, 0);
        ::SendMessageA(h, WM_COMMAND, MAKELONG(list, LBN_SELCHANGE), (LPARAM)::GetDlgItem(h, list));
        return;
      }
    ADD_FAILURE() << "no row with data " << data;
  }
  // The tool page's category row of the main palette's button of kind.
  void ChooseToolButton(int kind) {
    dialog->Tab().SelectPage(1);
    PKWCustomToolTabDlg& page = dialog->ToolPage();
    const int n = static_cast<int>(::SendDlgItemMessageA(page.GetHandle(), PKWCustomTabBaseDlg::kCategories,
                                                         LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      auto* b = reinterpret_cast<PKToolPaletteItem*>(page.RowData(PKWCustomTabBaseDlg::kCategories, i));
      if (b && b->GetToolList() && b->GetToolList()->GetCurrentTool()->kind == kind) {
        ChooseRow(page, PKWCustomTabBaseDlg::kCategories, (LPARAM)b);
        return;
      }
    }
    ADD_FAILURE() << "no tool button of kind " << kind;
  }
  bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(Dlg(), id)) != 0; }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.Path().c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') out.push_back(e->d_name);
      closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  PKToolService service;
  PKToolPaletteWindows factory;
  PKServicesScope scope;
  pktest::FakeToolAppHost app;  // the program's menus
  std::unique_ptr<PKWToolPalette> main;
  pktest::ScratchFolder folder;
  KxFilePath dir;
  HWND parent = nullptr;
  std::unique_ptr<AnsweringCustomizeDlg> dialog;
};

// No setting at all: Add first asks for a new setting's name; the menu page's
// command is added before "...", a separator row adds a separator, and OK
// writes the new setting into the first numbered file.
TEST_F(CustomizeDialog, AddWithoutASettingAsksForOneAndOkWritesItsFile) {
  AnsweringCustomizeDlg& d = Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"..."}));
  EXPECT_FALSE(Enabled(PKWCustomizeDlg::kDelete));
  EXPECT_FALSE(Enabled(PKWCustomizeDlg::kUp));
  EXPECT_FALSE(Enabled(PKWCustomizeDlg::kDown));
  d.nameAnswer = 0;  // cancelled: nothing is added
  Command(PKWCustomizeDlg::kAdd);
  EXPECT_EQ(d.Settings().GetCount(), 0);
  d.nameAnswer = 1;
  // The file menu's Save (30002) on the menu page.
  ChooseRow(d.MenuPage(), PKWCustomTabBaseDlg::kItems, 30002);
  Command(PKWCustomizeDlg::kAdd);
  ASSERT_EQ(d.named.size(), 2u);
  EXPECT_EQ(d.named[1], std::to_string(PKWCustomizeDlg::kStringNewTitle) + ":自定义设置");
  ASSERT_EQ(d.Settings().GetCount(), 1);
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[1], "...");
  auto& buttons = d.Settings().GetSetting(0).buttons;
  ASSERT_EQ(buttons.size(), 1u);
  ASSERT_EQ(buttons[0]->kind, PKToolPaletteItem::kMenu);
  const auto& menuButton = static_cast<const PKToolPaletteMenuItem&>(*buttons[0]);
  EXPECT_EQ(menuButton.commandId, 30002);
  EXPECT_EQ(menuButton.menuGroup, 269);
  EXPECT_EQ(Rows()[0], pkAnsiToUtf8(menuButton.text.GetStr()));
  // A separator row of the page adds a separator (rows keep the selection).
  ChooseRow(d.MenuPage(), PKWCustomTabBaseDlg::kItems, 0);
  SelectButtonRow(1);
  Command(PKWCustomizeDlg::kAdd);
  ASSERT_EQ(Rows().size(), 3u);
  EXPECT_EQ(Rows()[1], "----------------------<分隔线>----------------------");
  // The same command again asks; No leaves the list as it is.
  d.answer = 0;
  ChooseRow(d.MenuPage(), PKWCustomTabBaseDlg::kItems, 30002);
  Command(PKWCustomizeDlg::kAdd);
  EXPECT_EQ(d.asked.size(), 1u);
  EXPECT_EQ(Rows().size(), 3u);

  Command(IDOK);
  EXPECT_EQ(d.m_commitResult, PKCustomizeSettings::kCommitted);
  EXPECT_EQ(Files(), (std::vector<std::string>{"001.tps"}));
  EXPECT_EQ(std::string(d.m_result.name.GetStr()), "mine");
  EXPECT_EQ(std::string((const char*)d.m_result.path), folder.File("001.tps"));
}

// Tools: the replace question names the tool and Yes moves its button to the
// selected row; keys in the button list add, add separators and delete.
TEST_F(CustomizeDialog, AToolTheSettingHoldsMovesOnlyAfterYesAndKeysEditTheList) {
  AnsweringCustomizeDlg& d = Open();
  Command(PKWCustomizeDlg::kNew);
  ChooseToolButton(15);
  HWND tools = ::GetDlgItem(d.ToolPage().GetHandle(), PKWCustomTabBaseDlg::kItems);
  EXPECT_TRUE(::IsWindowEnabled(tools));
  Command(PKWCustomizeDlg::kAdd);
  ChooseToolButton(1);
  Command(PKWCustomizeDlg::kAdd);  // before the selected pen
  ASSERT_EQ(Rows().size(), 3u);
  auto& buttons = d.Settings().GetSetting(0).buttons;
  auto kindAt = [&](size_t i) { return buttons[i]->GetToolList()->GetCurrentTool()->kind; };
  EXPECT_EQ(kindAt(0), 1);
  EXPECT_EQ(kindAt(1), 15);
  // The pen again at the first row: asked; No keeps the order, Yes moves it there.
  ChooseToolButton(15);
  SelectButtonRow(0);
  d.answer = 0;
  Command(PKWCustomizeDlg::kAdd);
  ASSERT_EQ(d.asked.size(), 1u);
  EXPECT_EQ(d.asked[0].rfind(std::to_string(PKWCustomizeDlg::kAlertReplace) + ":", 0), 0u);
  EXPECT_EQ(kindAt(0), 1);
  EXPECT_EQ(kindAt(1), 15);
  d.answer = 1;
  SelectButtonRow(0);
  Command(PKWCustomizeDlg::kAdd);
  EXPECT_EQ(kindAt(0), 15);
  EXPECT_EQ(kindAt(1), 1);
  EXPECT_EQ(buttons.size(), 2u);
  // Keys: S adds a separator at the selection, Delete removes it again.
  HWND list = ::GetDlgItem(Dlg(), PKWCustomizeDlg::kButtons);
  SelectButtonRow(1);
  ::SendMessageA(list, WM_KEYDOWN, 'S', 0);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_TRUE(buttons[1]->IsSeparator());
  EXPECT_EQ(static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0)), 2);
  SelectButtonRow(1);
  ::SendMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(buttons.size(), 2u);
  // Up and down: not past the first row, never behind "...".
  SelectButtonRow(1);
  EXPECT_TRUE(Enabled(PKWCustomizeDlg::kUp));
  EXPECT_FALSE(Enabled(PKWCustomizeDlg::kDown));
  Command(PKWCustomizeDlg::kUp);
  EXPECT_EQ(kindAt(0), 1);
  EXPECT_EQ(static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0)), 0);
  EXPECT_FALSE(Enabled(PKWCustomizeDlg::kUp));
  EXPECT_TRUE(Enabled(PKWCustomizeDlg::kDown));
  SelectButtonRow(2);
  EXPECT_FALSE(Enabled(PKWCustomizeDlg::kDelete));
}

// Settings: the current one is preselected; renaming changes the combo; a
// deleted setting's file goes only at OK, after the others are written, and a
// setting made and deleted before OK never gets a file. Cancel writes nothing.
TEST_F(CustomizeDialog, SettingsAreRenamedAndDeletedAndOnlyOkTouchesTheFiles) {
  ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File("001.tps").c_str()), KxString("alpha"), {},
                                       PKMapResource()),
            1);
  ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File("002.tps").c_str()), KxString("beta"), {},
                                       PKMapResource()),
            1);
  AnsweringCustomizeDlg& d = Open(folder.File("002.tps"));
  ASSERT_EQ(d.Settings().GetCount(), 2);
  const int beta = d.CurrentSetting();
  EXPECT_EQ(std::string(d.Settings().GetSetting(beta).name.GetStr()), "beta");
  d.typedName = KxString("gamma");
  Command(PKWCustomizeDlg::kRename);
  EXPECT_EQ(d.named.back(), std::to_string(PKWCustomizeDlg::kStringRenameTitle) + ":beta");
  char text[64] = "";
  ::SendDlgItemMessageA(Dlg(), PKWCustomizeDlg::kSettings, CB_GETLBTEXT, beta, (LPARAM)text);
  EXPECT_EQ(std::string(text), "gamma");
  // A new setting deleted again, and alpha deleted (after a No, then a Yes).
  d.typedName = KxString("temp");
  Command(PKWCustomizeDlg::kNew);
  ASSERT_EQ(d.Settings().GetCount(), 3);
  Command(PKWCustomizeDlg::kDeleteSetting);
  EXPECT_EQ(d.Settings().GetCount(), 2);
  ::SendDlgItemMessageA(Dlg(), PKWCustomizeDlg::kSettings, CB_SETCURSEL, 1 - beta, 0);
  Command(PKWCustomizeDlg::kSettings, CBN_SELCHANGE);
  d.answer = 0;
  Command(PKWCustomizeDlg::kDeleteSetting);
  EXPECT_EQ(d.Settings().GetCount(), 2);
  d.answer = 1;
  Command(PKWCustomizeDlg::kDeleteSetting);
  ASSERT_EQ(d.Settings().GetCount(), 1);
  EXPECT_EQ(d.asked.back(), std::to_string(PKWCustomizeDlg::kAlertDeleteSetting) + ":alpha");
  EXPECT_EQ(Files(), (std::vector<std::string>{"001.tps", "002.tps"})) << "nothing changes before OK";
  Command(IDOK);
  EXPECT_EQ(Files(), (std::vector<std::string>{"002.tps"}));
  std::vector<CustomPaletteSetting> found;
  PKCustomPaletteFile::ScanFolder(dir, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(std::string(found[0].name.GetStr()), "gamma");
  EXPECT_EQ(std::string(d.m_result.name.GetStr()), "gamma");
}

// File > Customize reaches the dialog through the palettes; after OK the
// custom palette reloads its settings and shows the chosen one.
TEST_F(CustomizeDialog, TheCommandRunsItForTheCustomPaletteWhichShowsTheChosenSetting) {
  struct FolderCustomPalette : PKWCustomToolPalette {
    KxFilePath folder;
    KxFilePath GetCustomDataFolder() const override { return folder; }
  } custom;
  custom.folder = dir;
  custom.Create(nullptr);
  EXPECT_TRUE(custom.GetSettings().empty());
  ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File("001.tps").c_str()), KxString("alpha"), {},
                                       PKMapResource()),
            1);
  std::vector<PKToolPaletteItem*> items;
  auto* pen = new PKToolPaletteToolItem;
  pen->tools.AddTool(main->FindItemByToolKind(15)->tools.GetCurrentTool());
  items.push_back(pen);
  ASSERT_EQ(PKCustomPaletteFile::Write(KxFilePath(folder.File("002.tps").c_str()), KxString("beta"), items,
                                       PKMapResource()),
            1);
  delete pen;
  PkModalDriver driver;
  driver.Then([&](HWND active) {
    if (!active || !::GetDlgItem(active, PKWCustomizeDlg::kSettings)) return false;
    // Choose beta in the combo.
    HWND combo = ::GetDlgItem(active, PKWCustomizeDlg::kSettings);
    for (int i = 0; i < 2; ++i) {
      char text[32] = "";
      ::SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
      if (std::string(text) == "beta") ::SendMessageA(combo, CB_SETCURSEL, i, 0);
    }
    return true;
  });
  driver.Press(IDOK);
  EXPECT_EQ(factory.RunCustomizeDialog(), 1);
  ASSERT_EQ(custom.GetSettings().size(), 2u);
  CustomPaletteSetting shown;
  custom.GetCurrentSetting(shown);
  EXPECT_EQ(std::string(shown.name.GetStr()), "beta");
  EXPECT_NE(custom.FindItemByToolKind(15), nullptr);
}

}  // namespace
