// Registering the figure of a page as a brush pattern through the program's
// own side, headless: the naming dialog answered by the modal driver, the
// numbered pattern files it leaves, and the custom brush settings made from
// them, which join the main palette's custom brush button and are selected.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBrushPattern.h"
#include "PKBrushRegistration.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCustombrushParam.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKToolPaletteProvider.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWRegistBrushPatternDlg.h"
#include "PKWToolPalette.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;
namespace fs = std::filesystem;

// The program's registration with the pattern folder of the test.
class ScratchRegistration : public PKBrushRegistration {
public:
  // The folder is read at each call, so the fixture can fill it in after the registration object
  // exists.
  void GetPatternFolder(KxFilePath& out, int) override { out = folder.c_str(); }
  std::string folder;
};

class BrushRegistration : public ::testing::Test {
protected:
  BrushRegistration()
      : scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
          s.brushRegistration = &registration;
        })) {
    pktest::EnsurePool();
    registration.folder = scratch.Path() + "/patterns";
    fs::create_directory(registration.folder);
    // The tool roots lie in the scratch folder too, so the setting files made by a test stay out
    // of the user's own.
    Manager().SetToolRoots(KxFilePath((scratch.Path() + "/tools").c_str()), KxFilePath());
    *doc.GetPageInfo() = PKPageInfo(600.0, 64, 64);
    layer = doc.AddLayer(64, 64, 8, 600.0, nullptr, kLayerRaster, -1);
    doc.GetLayers().InsertLayer(layer, 0, -1);
    doc.GetLayers().SetCurrentLayer(0, 0, 0);
    // A 6 x 4 figure of grey ink.
    KxVOffscreen* image = layer->GetImage();
    // The lock covers all pixel writes below and is released when the constructor ends.
    KxVOffscreenAutoLock lock(image, 1);
    // Rows 20 to 23 and columns 10 to 15 give the 6 x 4 size that the saved pattern must have,
    // which shows that it is cut to the ink and not to the 64 x 64 page.
    for (int y = 20; y < 24; ++y)
      for (int x = 10; x < 16; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(200);
      }
  }
  // The palette goes first, while the tool service and the services scope still exist.
  ~BrushRegistration() override { main.reset(); }

  PKToolManager& Manager() { return service.GetManager(); }
  // Runs the command while the driver types the name and presses the button.
  int Register(const char* name, int button) {
    // Execute doesn't return while the dialog is open, so the answers have to be queued before it
    // is called.
    PkModalDriver driver;
    driver.Then([name](HWND dialog) {
      // Returns false and touches nothing until the dialog with the name edit is there.
      if (!dialog || !::GetDlgItem(dialog, PKWRegistBrushPatternDlg::kNameEdit)) return false;
      ::SetDlgItemTextA(dialog, PKWRegistBrushPatternDlg::kNameEdit, name);
      return true;
    });
    // Queued after the naming step, so the name is in place when the button is pressed.
    driver.Press(button);
    std::unique_ptr<PKCommandBase> command(CreateCommand(109));
    PKCommandContext context;
    context.document = &doc;
    const int answer = command->Execute(&context);
    // No step left over means the dialog really opened and was answered; without this, an answer
    // of 0 could also come from a command that never showed it.
    EXPECT_EQ(driver.Pending(), 0u);
    return answer;
  }
  std::string Pattern(const char* file) { return registration.folder + "/" + file; }

  pktest::ScratchFolder scratch{"brushreg"};
  PKToolService service;
  PKToolPaletteWindows factory;
  ScratchRegistration registration;
  // Declared after the service, factory and registration whose addresses it hands out, so they are
  // built before it and outlive it.
  PKServicesScope scope;
  PKPageDocument doc;
  PKLayer* layer = nullptr;
  std::unique_ptr<PKWToolPalette> main;
};

TEST_F(BrushRegistration, TheNamedFigureBecomesAPatternFileAndASelectedCustomBrushSetting) {
  main.reset(static_cast<PKWToolPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolSlot)));
  ASSERT_TRUE(main);
  main->Create(nullptr);
  // With the palette made, the manager already holds a custom brush; the test below makes no
  // palette and finds none.
  PKTool* firstBrush = Manager().FindTool(kToolKindCustombrush);
  ASSERT_NE(firstBrush, nullptr);
  PKToolPaletteToolItem* button = main->FindItemByTool(firstBrush);
  ASSERT_NE(button, nullptr);
  const int toolsOnButton = button->tools.GetCount();

  // The same name is used twice: the pattern files are told apart by number and both keep the name
  // "Leaves", while the settings become "Leaves 1" and "Leaves 2".
  for (int round : {1, 2}) {
    ASSERT_EQ(Register("Leaves", IDOK), 1) << round;
    const std::string file = Pattern(round == 1 ? "0001.brp" : "0002.brp");
    ASSERT_TRUE(fs::exists(file)) << file;
    PKBrushPattern saved;
    KxFilePath path(file.c_str());
    ASSERT_TRUE(saved.OnOpenDocument(path));
    EXPECT_STREQ(saved.GetName().GetStr(), "Leaves");
    // Opening the document is enough for the name; the image is loaded by this separate call
    // before its size is read.
    saved.LoadImage();
    ASSERT_NE(saved.GetHeldImage(), nullptr);
    EXPECT_EQ(saved.GetHeldImage()->GetWidth(), 6);
    EXPECT_EQ(saved.GetHeldImage()->GetHeight(), 4);

    // The setting is named after the pattern, unique among the custom brushes.
    PKTool* made = Manager().GetSelectedTool();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->kind, kToolKindCustombrush);
    auto* record = dynamic_cast<PKCustombrushParam*>(made->GetParam());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetSettingName().GetStr(), round == 1 ? "Leaves 1" : "Leaves 2");
    EXPECT_EQ(record->patternCount, 1);
    EXPECT_TRUE(record->GetSettingsPath().IsExistence());
    // Each round adds one tool to the button that already held the first custom brush, and no
    // second button takes it.
    EXPECT_EQ(button->tools.GetCount(), toolsOnButton + round);
    EXPECT_EQ(main->FindItemByTool(made), button);
  }

  // Cancel saves nothing and makes no setting.
  const int tools = Manager().GetToolCount();
  EXPECT_EQ(Register("Twigs", IDCANCEL), 0);
  // After two saved patterns the next number would be 0003, so this is the file a cancelled dialog
  // might have left.
  EXPECT_FALSE(fs::exists(Pattern("0003.brp")));
  EXPECT_EQ(Manager().GetToolCount(), tools);
}

TEST_F(BrushRegistration, WithoutTheCheckOnlyThePatternIsSaved) {
  PkModalDriver driver;
  // The box is cleared explicitly because it starts checked: the test above gets its settings
  // without touching it. The name is left as the dialog proposes it.
  driver.Then([](HWND dialog) {
    if (!dialog || !::GetDlgItem(dialog, PKWRegistBrushPatternDlg::kCreateTool)) return false;
    ::SendDlgItemMessageA(dialog, PKWRegistBrushPatternDlg::kCreateTool, BM_SETCHECK, BST_UNCHECKED, 0);
    return true;
  });
  driver.Press(IDOK);
  std::unique_ptr<PKCommandBase> command(CreateCommand(109));
  PKCommandContext context;
  context.document = &doc;
  ASSERT_EQ(command->Execute(&context), 1);
  EXPECT_TRUE(fs::exists(Pattern("0001.brp")));
  // No palette was made here, so a custom brush could only come from the registration; null shows
  // that it made none.
  EXPECT_EQ(Manager().FindTool(kToolKindCustombrush), nullptr);
}

}  // namespace
