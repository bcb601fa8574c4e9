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
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;

PKTool* MainPaletteTestMakeTool(int) { return new PKTool(0); }

struct TestMainPalette : PKToolPalette {
  explicit TestMainPalette(PKToolManager* m) : manager(m) {}
  PKToolManager* GetToolManager() const override { return manager; }
  void SetDigitizingMode(int) override {}
  void UpdateColorSet() override { ++colorUpdates; }
  int HasSpeedFilter() const override { return speed; }
  PKToolManager* manager;
  int speed = 0, colorUpdates = 0;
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
      const PKToolCategory* list = item->GetToolList();
      GetToolKindName(name, list->GetCurrentTool()->kind);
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

TEST(MainToolPalette, GroupsWhoseToolsCannotBeMadeGetNoButton) {
  PKToolManager manager(&MainPaletteTestMakeNoShapes);
  TestMainPalette p(&manager);
  ASSERT_EQ(p.RebuildPalette(), 1);
  EXPECT_NE(MainPaletteShape(p).find("selectLayer | pen pencil"), std::string::npos) << MainPaletteShape(p);
  for (PKToolPaletteItem* item : p.GetItems())
    if (item->kind == PKToolPaletteItem::kTool) EXPECT_GT(item->GetToolList()->GetCount(), 0);
}

TEST(MainToolPalette, PreferencesKeepTheGroupsAndTheStartTool) {
  pktest::ScratchFolder folder;
  PKToolManager manager(&MainPaletteTestMakeTool);
  TestMainPalette p(&manager);
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, folder.File("in.pff").c_str());
    f.SetPreferenceFile("ToolPaletteCurrentTool", "pen");
    f.SetPreferenceFile("ShapeFaceGroupCurrentTool", "shapeEllipse");
    f.SetPreferenceFile("SelectLineGroupCurrentTool", "noSuchTool");
    f.ClosePreferenceFile();
    ASSERT_TRUE(f.OpenPreferenceFile(0, folder.File("in.pff").c_str()));
    p.ReadPreferences(f);
  }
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
  back.GetPreferenceFile("ToolPaletteCurrentTool", start);
  back.GetPreferenceFile("SelectFaceGroupCurrentTool", face);
  EXPECT_STREQ(start.GetStr(), "pen");  // written back as it was read
  EXPECT_STREQ(face.GetStr(), "selectEllipse");
}

}  // namespace
