/*
 * Checks how a tool palette builds its buttons from a layout, keeps group choices and settings,
 * and resets to factory data, with no window involved. Each test makes a tool manager from a small
 * factory, hands it to a stub palette and calls RebuildPalette. The result is flattened into a
 * short text line, so one comparison covers order, grouping and the shown tool. Persistence is
 * tested by writing files to a scratch folder and reading them through a fresh manager or palette.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolPalette.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolParam.h"
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;

// The requested kind is ignored and every tool starts out the same. Tests still read kinds such as
// 1 and 15 from selected tools, so the kind is set after the factory returns.
PKTool* MainPaletteTestMakeTool(int) { return new PKTool(0); }

// Supplies the answers RebuildPalette asks for and counts the calls it makes back. Set speed and
// reset before rebuilding, as they are read during it. The manager is only borrowed, so tests
// declare it before the palette and it is destroyed after it.
struct TestMainPalette : PKToolPalette {
  explicit TestMainPalette(PKToolManager* m) : manager(m) {}
  PKToolManager* GetToolManager() const override { return manager; }
  void SetDigitizingMode(int) override {}
  void UpdateColorSet() override { ++colorUpdates; }
  int HasSpeedFilter() const override { return speed; }
  int IsToolsResetAsked() const override { return reset; }
  void ReplaceBrushPatternFolder() override { ++patternResets; }
  PKToolManager* manager;
  int speed = 0, colorUpdates = 0, reset = 0, patternResets = 0;
};

// The palette as a line of kind names: "|" a separator, "(a b)" a group with
// its shown tool first, colours by name.
std::string MainPaletteShape(const PKToolPaletteBase& p) {
  std::string out;
  char name[64];
  for (PKToolPaletteItem* item : p.GetItems()) {
    if (!out.empty()) out += ' ';
    if (item->IsSeparator()) {
      out += '|';
    } else if (item->kind == PKToolPaletteItem::kColor) {
      GetToolKindName(name, static_cast<PKToolPaletteColorItem*>(item)->colorKind);
      out += name;
    } else {
      // Whatever is neither separator nor colour is read as a tool item, and its current tool is
      // used without a null test, so a button must hold at least one tool.
      const PKToolCategory* list = item->GetToolList();
      GetToolKindName(name, list->GetCurrentTool()->kind);
      // Brackets depend on the tool count alone: the group of kinds 4 and 5 gives "(selectRect)",
      // a lone pen gives "pen".
      out += list->GetCount() > 1 ? std::string("(") + name + ")" : std::string(name);
    }
  }
  return out;
}

TEST(MainToolPalette, BuiltFromItsLayoutWithGroupsShowingTheirDefaults) {
  PKToolManager manager(&MainPaletteTestMakeTool);
  TestMainPalette p(&manager);
  ASSERT_EQ(p.RebuildPalette(), 1);
  EXPECT_EQ(MainPaletteShape(p),
            "hand zoom rotate | (selectRect) (selectLasso) selectMagicwand layermove selectObject selectLayer | "
            "(shapeLine) (shapeRect) pen pencil magic eraser fill airbrush gradation custombrush | framecut rulercut "
            "text jointline colorpick | imagesmooth dust | lineVolume linePush lineSmooth | colorMain colorSub "
            "colorTrans colorTone");
  ASSERT_NE(manager.GetSelectedTool(), nullptr);
  EXPECT_EQ(manager.GetSelectedTool()->kind, 1);  // the hand at start
  // The colour choices belong to the frame; the group holds both tools.
  EXPECT_EQ(p.GetItems().back()->fixed, 1);
  // Both kinds must lead to the same item, which shows that they share one button.
  EXPECT_EQ(p.FindItemByToolKind(5), p.FindItemByToolKind(4));
  // With the speed filter present the speed tool has its button.
  PKToolManager withSpeed(&MainPaletteTestMakeTool);
  TestMainPalette q(&withSpeed);
  q.speed = 1;
  q.RebuildPalette();
  EXPECT_NE(MainPaletteShape(q).find("dust speed |"), std::string::npos);
}

// A factory without the shape tools: their groups get no button.
PKTool* MainPaletteTestMakeNoShapes(int kind) { return kind >= 9 && kind <= 14 ? nullptr : new PKTool(0); }

// Kinds 9 to 14 come back null, so "(shapeLine) (shapeRect)" drops out between the separator and
// the pen, while the separator itself stays.
TEST(MainToolPalette, GroupsWhoseToolsCannotBeMadeGetNoButton) {
  PKToolManager manager(&MainPaletteTestMakeNoShapes);
  TestMainPalette p(&manager);
  ASSERT_EQ(p.RebuildPalette(), 1);
  EXPECT_NE(MainPaletteShape(p).find("selectLayer | pen pencil"), std::string::npos) << MainPaletteShape(p);
  for (PKToolPaletteItem* item : p.GetItems())
    if (item->kind == PKToolPaletteItem::kTool) { EXPECT_GT(item->GetToolList()->GetCount(), 0); }
}

TEST(MainToolPalette, PreferencesKeepTheGroupsAndTheStartTool) {
  pktest::ScratchFolder folder;
  PKToolManager manager(&MainPaletteTestMakeTool);
  TestMainPalette p(&manager);
  {
    KxPreferenceFile f;
    // Mode 1 opens for writing and mode 0 for reading, so the file is closed and opened again
    // before the palette reads it.
    f.OpenPreferenceFile(1, folder.File("in.pff").c_str());
    f.SetPreferenceFile("ToolPaletteCurrentTool", "pen");
    f.SetPreferenceFile("ShapeFaceGroupCurrentTool", "shapeEllipse");
    f.SetPreferenceFile("SelectLineGroupCurrentTool", "noSuchTool");
    f.ClosePreferenceFile();
    ASSERT_TRUE(f.OpenPreferenceFile(0, folder.File("in.pff").c_str()));
    p.ReadPreferences(f);
  }
  // The names were read before any button existed; they take effect here, when the groups are
  // built.
  p.RebuildPalette();
  EXPECT_EQ(manager.GetSelectedTool()->kind, 15);
  EXPECT_EQ(p.colorUpdates, 1);  // the colour choices follow the selected tool
  EXPECT_NE(MainPaletteShape(p).find("(shapeEllipse)"), std::string::npos);
  EXPECT_NE(MainPaletteShape(p).find("(selectLasso)"), std::string::npos);  // unknown name: the default
  // The user switches the selection-area group to the ellipse.
  p.SelectToolKind(5);
  KxPreferenceFile out;
  out.OpenPreferenceFile(1, folder.File("out.pff").c_str());
  p.WritePreferences(out);
  out.ClosePreferenceFile();
  KxPreferenceFile back;
  ASSERT_TRUE(back.OpenPreferenceFile(0, folder.File("out.pff").c_str()));
  KxString start, face;
  // Kind 5 is the selected tool by now, so this key and the group's key must differ: only the
  // group follows the user's switch.
  back.GetPreferenceFile("ToolPaletteCurrentTool", start);
  back.GetPreferenceFile("SelectFaceGroupCurrentTool", face);
  EXPECT_STREQ(start.GetStr(), "pen");  // written back as it was read
  EXPECT_STREQ(face.GetStr(), "selectEllipse");
}

// The pen button's tools by setting name, the shown one in brackets.
std::string PenSettings(const PKToolPalette& p) {
  std::string out;
  // Needs a palette already rebuilt with a pen button, since the found item is used unchecked.
  const PKToolCategory* list = p.FindItemByToolKind(15)->GetToolList();
  for (int i = 0; i < list->GetCount(); ++i) {
    const std::string name = list->GetToolAt(i)->GetParam()->GetSettingName().GetStr();
    // With Soft and Hard in the list and index 1 current, the result is "Soft [Hard]".
    out += (out.empty() ? "" : " ") + (i == list->GetCurrentIndex() ? "[" + name + "]" : name);
  }
  return out;
}

TEST(MainToolPalette, TheShownSettingOfASettingsButtonSurvivesARebuildAndARestart) {
  pktest::ScratchFolder folder;
  const KxFilePath root(folder.File("Tool").c_str());
  {
    // Two pen settings in the user's folder.
    PKToolManager maker(&MainPaletteTestMakeTool);
    maker.SetToolRoots(root, KxFilePath());
    for (const char* name : {"Soft", "Hard"}) {
      PKToolParam* record = maker.CreateTool(15)->GetParam();
      record->SetSettingName(name);
      ASSERT_EQ(maker.SaveRecordAsNewFile(record), 1);
    }
  }
  // A new manager knows nothing of the records made above, so the settings it lists must come from
  // the folder.
  PKToolManager manager(&MainPaletteTestMakeTool);
  manager.SetToolRoots(root, KxFilePath());
  {
    TestMainPalette p(&manager);
    p.RebuildPalette();
    ASSERT_EQ(PenSettings(p), "[Soft] Hard");
    p.FindItemByToolKind(15)->GetToolList()->SetCurrentIndex(1);
    // A rebuild records the shown setting before the buttons go.
    p.RebuildPalette();
    EXPECT_EQ(PenSettings(p), "Soft [Hard]");
    // No rebuild follows these two changes. The palette is destroyed with Hard shown, and that is
    // what the restarted palette must show.
    p.FindItemByToolKind(15)->GetToolList()->SetCurrentIndex(0);
    p.FindItemByToolKind(15)->GetToolList()->SetCurrentIndex(1);
  }  // the palette ends with the program
  PKToolManager restarted(&MainPaletteTestMakeTool);
  restarted.SetToolRoots(root, KxFilePath());
  TestMainPalette q(&restarted);
  q.RebuildPalette();
  EXPECT_EQ(PenSettings(q), "Soft [Hard]");
  EXPECT_EQ(q.patternResets, 0);
}

TEST(MainToolPalette, FactoryResetCopiesEveryKindsFactorySettingsAndThePatterns) {
  pktest::ScratchFolder folder;
  const KxFilePath user(folder.File("user/Tool").c_str()), factory(folder.File("factory/Tool").c_str());
  {
    // A factory pen setting, and a user's own setting of the same file name.
    PKToolManager maker(&MainPaletteTestMakeTool);
    for (auto [root, name] : {std::pair{factory, "Factory"}, std::pair{user, "Mine"}}) {
      // The first root is where the record is saved, so switching it puts one setting in each
      // folder.
      maker.SetToolRoots(root, KxFilePath());
      PKToolParam* record = maker.CreateTool(15)->GetParam();
      record->SetSettingName(name);
      ASSERT_EQ(maker.SaveRecordAsNewFile(record), 1);
    }
  }
  // The order matters: the pass without a reset must see the user folder untouched, because the
  // reset pass changes what is in it.
  for (int reset : {0, 1}) {
    PKToolManager manager(&MainPaletteTestMakeTool);
    manager.SetToolRoots(user, factory);
    TestMainPalette p(&manager);
    p.reset = reset;
    p.RebuildPalette();
    EXPECT_EQ(PenSettings(p), reset ? "[Factory]" : "[Mine]");
    // The flag doubles as the expected call count: no call without a reset, exactly one with it.
    EXPECT_EQ(p.patternResets, reset);
  }
}

}  // namespace
