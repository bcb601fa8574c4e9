#include "PKToolKinds.h"

#include <gtest/gtest.h>

#include <cstring>

#include "KxString.h"
#include "PKTool.h"
#include "PKToolCategory.h"
#include "PKToolFactory.h"

using namespace PKTOOL;

TEST(PKToolKinds, NamesAndOptionKindsOfTheTable) {
  struct Case {
    int kind;
    const char* name;
    int optionKind;
    int icon;
  } cases[] = {
      {0, "none", 0, 0},          {1, "hand", 1, 163},         {9, "shapeLine", 3, 164},
      {11, "shapeCurve", 3, 183}, {8, "selectMagicwand", 2, 178}, {15, "pen", 4, 165},
      {20, "custombrush", 5, 881}, {21, "lineVolume", 8, 907},  {23, "lineSmooth", 6, 688},
      {25, "fill", 26, 350},      {28, "rulercut", 10, 486},   {37, "selectLayer", 0, 897},
      {41, "croseareafill", 22, 0}, {45, "speed", 29, 1058},   {50, "colorTone", 0, 0},
  };
  for (const Case& c : cases) {
    char name[32];
    memset(name, 'x', sizeof name);
    EXPECT_EQ(GetToolKindName(name, c.kind), 1) << c.kind;
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(GetToolOptionKind(c.kind), c.optionKind) << c.kind;
    EXPECT_EQ(GetToolKindIconId(c.kind, kToolKindWantIcon), c.icon) << c.kind;
    EXPECT_EQ(FindToolKindByName(c.name), c.kind);
  }
}

TEST(PKToolKinds, KindsWithoutARow) {
  for (int kind : {46, 56, 51, -1, 1000}) {
    char name[32] = "junk";
    EXPECT_EQ(GetToolKindName(name, kind), 0) << kind;
    EXPECT_STREQ(name, "none");
    EXPECT_EQ(GetToolOptionKind(kind), 0);
    EXPECT_EQ(GetToolKindIconId(kind, kToolKindWantIcon), 0);
    KxString display = "kept";
    EXPECT_EQ(GetToolKindDisplayName(display, kind, kToolKindWantName), 0);
    EXPECT_STREQ(display, "kept");
  }
}

TEST(PKToolKinds, LookUpsByName) {
  EXPECT_EQ(FindToolKindByName("PEN"), 15);
  EXPECT_EQ(FindToolKindByName("Brush"), 0);
  EXPECT_EQ(FindToolKindByName(""), 0);
  EXPECT_EQ(FindToolKindByName(nullptr), 0);
  EXPECT_EQ(GetToolKindIconId(15, 0), 0);
  EXPECT_EQ(GetToolKindIconId(15, 4), 165);

  EXPECT_EQ(FindOptionPanelByName("TOOLOPTIONBURIEDFILL"), 19);
  EXPECT_EQ(FindOptionPanelByName("ToolOptionCustombrushGeneral"), 32);
  EXPECT_EQ(FindOptionPanelByName("ToolOptionNothing"), 0);
  EXPECT_EQ(FindOptionPanelByName("ToolOptionNothingMore"), -1);
  char name[32] = "junk";
  EXPECT_EQ(GetOptionPanelName(name, 43), 1);
  EXPECT_STREQ(name, "ToolOptionVectorLineVolume");
  EXPECT_EQ(GetOptionPanelName(nullptr, 47), 1);
  EXPECT_EQ(GetOptionPanelName(name, 48), 0);
  EXPECT_STREQ(name, "");
  for (int id = 0; id < 48; ++id) {
    ASSERT_EQ(GetOptionPanelName(name, id), 1) << id;
    EXPECT_EQ(FindOptionPanelByName(name), id);
  }
}

TEST(PKToolKinds, DisplayNamesComeFromTheResources) {
  KxString out = "kept";
  EXPECT_EQ(GetToolKindDisplayName(out, 15, 0), 0);
  EXPECT_STREQ(out, "kept");
  ASSERT_EQ(GetToolKindDisplayName(out, 15, kToolKindWantName), 1);
  EXPECT_STREQ(out, "\xB8\xD6\xB1\xCA");  // "钢笔" in code page 936
  ASSERT_EQ(GetToolKindDisplayName(out, 49, kToolKindWantName), 1);
  EXPECT_STREQ(out, "\xCD\xB8\xC3\xF7");  // "透明"
  out = "kept";
  EXPECT_EQ(GetToolKindDisplayName(out, 32, kToolKindWantName), 0);  // no command
  EXPECT_STREQ(out, "kept");
  // Every kind with a command id has its string.
  for (int kind = 1; kind <= 50; ++kind) {
    if (GetToolKindCommandId(kind) != 0) {
      EXPECT_EQ(GetToolKindDisplayName(out, kind, 1), 1) << kind;
    }
  }

  EXPECT_EQ(GetBrushHeadShapeName(out, 1), 1);
  EXPECT_STREQ(out, "\xB7\xBD\xD0\xCE");  // "方形"
  EXPECT_EQ(GetBrushHeadShapeName(out, 4), 0);
  EXPECT_EQ(GetBrushHeadShapeName(out, -1), 0);
}

TEST(PKToolKinds, CategoriesAndCustombrushStyles) {
  struct Case {
    int optionKind;
    const char* category;
  } cases[] = {{1, "View"}, {2, "Select"}, {3, "Shape"}, {4, "Brush"}, {5, "Brush"},
               {6, "Vector"}, {7, "Vector"}, {8, "Vector"}, {9, "Etc"}, {13, "Etc"}, {29, "Etc"}};
  for (const Case& c : cases) {
    KxString out;
    EXPECT_EQ(GetToolCategoryName(out, c.optionKind), 1);
    EXPECT_STREQ(out, c.category) << c.optionKind;
  }
  KxString out = "kept";
  EXPECT_EQ(GetToolCategoryName(out, 0), 0);
  EXPECT_STREQ(out, "kept");

  char word[16];
  const char* words[] = {"none", "pen", "stamp", "airbrush", "none"};
  for (int style = 0; style <= 4; ++style) {
    GetCustombrushStyleName(word, style);
    EXPECT_STREQ(word, words[style]);
  }
  EXPECT_EQ(FindCustombrushStyle("STAMP"), 2);
  EXPECT_EQ(FindCustombrushStyle("AirBrush"), 3);
  EXPECT_EQ(FindCustombrushStyle("none"), 0);
  EXPECT_EQ(FindCustombrushStyle(nullptr), 0);
}

TEST(PKToolKinds, FactoryMakesNoObjectForNonTools) {
  for (int kind : {0, 32, 38, 41, 47, 50, 55, 57})
    EXPECT_EQ(CreateToolObject(kind), nullptr) << kind;
}

TEST(PKToolCategory, ListOperations) {
  PKTool a(1), b(2), c(3);
  PKToolCategory category;
  EXPECT_EQ(category.GetCount(), 0);
  EXPECT_EQ(category.GetCurrentTool(), nullptr);
  category.AddTool(&a);
  KxTArray<PKTool*> more;
  more.Add(&b);
  more.Add(&c);
  category.AppendTools(more);
  ASSERT_EQ(category.GetCount(), 3);
  category.SetCurrentIndex(2);
  EXPECT_EQ(category.GetCurrentTool(), &c);

  EXPECT_EQ(category.RemoveAt(0), &a);
  ASSERT_EQ(category.GetCount(), 2);
  EXPECT_EQ(category.GetToolAt(0), &b);
  EXPECT_EQ(category.GetToolAt(1), &c);
  EXPECT_EQ(category.RemoveAt(2), nullptr);
  EXPECT_EQ(category.RemoveAt(-1), nullptr);
  EXPECT_EQ(category.GetCount(), 2);

  KxTArray<PKTool*> one;
  one.Add(&a);
  category.AssignTools(one);
  ASSERT_EQ(category.GetCount(), 1);
  EXPECT_EQ(category.GetToolAt(0), &a);

  category.SetHasSettings(1);
  category.SetCurrentIndex(0);
  EXPECT_EQ(category.HasSettings(), 1);
  category.Reset();
  EXPECT_EQ(category.GetCount(), 0);
  EXPECT_EQ(category.HasSettings(), 0);
  EXPECT_EQ(category.GetCurrentIndex(), 0);
}
