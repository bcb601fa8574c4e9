/*
 * Pins down the numbers and names that tool kinds, option kinds, option panels and custombrush
 * styles carry, and checks the lookups in both directions. The first tests call the table
 * functions directly with sample rows, bad numbers and null or unknown names. The longest one
 * holds a full list of kinds and compares it with the name table, the default keys, the kind
 * predicates and the object factory together, so that a kind changed in one place but not in the
 * others is noticed. The last test exercises the tool list of a category with tools that live on
 * the stack.
 */
#include "PKToolKinds.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>

#include "KxString.h"
#include "PKAccelDefaults.h"
#include "PKTool.h"
#include "PKToolCategory.h"
#include "PKToolFactory.h"
#include "PKToolKindHost.h"
#include "PKToolSettingsFiles.h"

using namespace PKTOOL;

namespace {

// The tool's class without its namespace.
std::string ClassName(const PKTool& tool) {
  int status = 0;
  // Because the argument is a reference to a polymorphic class, typeid gives the class of the
  // object itself and not PKTool. With a null buffer the demangler allocates its result with
  // malloc, which is why it is released with free; on failure it returns null, which becomes an
  // empty name.
  char* text = abi::__cxa_demangle(typeid(tool).name(), nullptr, nullptr, &status);
  std::string name = text ? text : "";
  std::free(text);
  const std::string space = "PKTOOL::";
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test: "PKTOOL::PKPenTool" loses its first 8 characters and becomes "PKPenTool", while a name
  // without the prefix is returned whole.
  return name.rfind(space, 0) == 0 ? name.substr(space.size()) : name;
}

}  // namespace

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
    // The buffer is filled without a terminating zero, so the string comparison below passes only
    // when the call writes its own terminator.
    memset(name, 'x', sizeof name);
    EXPECT_EQ(GetToolKindName(name, c.kind), 1) << c.kind;
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(GetToolOptionKind(c.kind), c.optionKind) << c.kind;
    EXPECT_EQ(GetToolKindIconId(c.kind, kToolKindWantIcon), c.icon) << c.kind;
    // The way back from the name must give the same number. For "none" that is 0, which is also
    // the answer for a name that is not found.
    EXPECT_EQ(FindToolKindByName(c.name), c.kind);
  }
}

TEST(PKToolKinds, KindsWithoutARow) {
  // Kinds 46 and 56 have a class in the factory but no name, 51 lies just past the last named
  // kind, and -1 and 1000 are far outside the table.
  for (int kind : {46, 56, 51, -1, 1000}) {
    char name[32] = "junk";
    EXPECT_EQ(GetToolKindName(name, kind), 0) << kind;
    // A refused kind still overwrites the buffer, here "junk" with "none", so a caller must look
    // at the return value to tell a miss from kind 0. The display name below behaves differently
    // and keeps its old text.
    EXPECT_STREQ(name, "none");
    EXPECT_EQ(GetToolOptionKind(kind), 0);
    EXPECT_EQ(GetToolKindIconId(kind, kToolKindWantIcon), 0);
    KxString display = "kept";
    EXPECT_EQ(GetToolKindDisplayName(display, kind, kToolKindWantName), 0);
    EXPECT_STREQ(display, "kept");
  }
}

TEST(PKToolKinds, LookUpsByName) {
  // Kind names are compared without regard to case, so "PEN" finds the row "pen".
  EXPECT_EQ(FindToolKindByName("PEN"), 15);
  EXPECT_EQ(FindToolKindByName("Brush"), 0);
  EXPECT_EQ(FindToolKindByName(""), 0);
  EXPECT_EQ(FindToolKindByName(nullptr), 0);
  // The second argument decides whether an icon is given at all: kind 15 has icon 165, yet with no
  // flag set the answer is 0, the same as for a kind without an icon.
  EXPECT_EQ(GetToolKindIconId(15, 0), 0);
  EXPECT_EQ(GetToolKindIconId(15, 4), 165);

  EXPECT_EQ(FindOptionPanelByName("TOOLOPTIONBURIEDFILL"), 19);
  EXPECT_EQ(FindOptionPanelByName("ToolOptionCustombrushGeneral"), 32);
  // Here 0 is a real panel id, as the loop below confirms by going from 0 to a name and back. An
  // unknown panel therefore answers -1, unlike an unknown tool kind, which answers 0.
  EXPECT_EQ(FindOptionPanelByName("ToolOptionNothing"), 0);
  EXPECT_EQ(FindOptionPanelByName("ToolOptionNothingMore"), -1);
  char name[32] = "junk";
  EXPECT_EQ(GetOptionPanelName(name, 43), 1);
  EXPECT_STREQ(name, "ToolOptionVectorLineVolume");
  // A null buffer is accepted and the return value still tells whether the id exists. Id 47 is the
  // last one; 48 fails and leaves an empty string in the buffer, not "none".
  EXPECT_EQ(GetOptionPanelName(nullptr, 47), 1);
  EXPECT_EQ(GetOptionPanelName(name, 48), 0);
  EXPECT_STREQ(name, "");
  // Going from id to name and back also proves that the names differ: if two ids shared a name,
  // the search could return just one of them and the other would fail here.
  for (int id = 0; id < 48; ++id) {
    ASSERT_EQ(GetOptionPanelName(name, id), 1) << id;
    EXPECT_EQ(FindOptionPanelByName(name), id);
  }
}

TEST(PKToolKinds, DisplayNamesComeFromTheResources) {
  KxString out = "kept";
  // Without the name flag the call fails and leaves the string alone, although kind 15 has a
  // display name, as the next call shows.
  EXPECT_EQ(GetToolKindDisplayName(out, 15, 0), 0);
  EXPECT_STREQ(out, "kept");
  ASSERT_EQ(GetToolKindDisplayName(out, 15, kToolKindWantName), 1);
  // The expected text is spelled as bytes, so the comparison does not depend on the encoding in
  // which this source is saved.
  EXPECT_STREQ(out, "\xB8\xD6\xB1\xCA");  // "钢笔" in code page 936
  ASSERT_EQ(GetToolKindDisplayName(out, 49, kToolKindWantName), 1);
  EXPECT_STREQ(out, "\xCD\xB8\xC3\xF7");  // "透明"
  out = "kept";
  EXPECT_EQ(GetToolKindDisplayName(out, 32, kToolKindWantName), 0);  // no command
  EXPECT_STREQ(out, "kept");
  // Every kind with a command id has its string.
  for (int kind = 1; kind <= 50; ++kind) {
    // Kinds without a command are skipped because their lookup fails, as kind 32 has just shown.
    if (GetToolKindCommandId(kind) != 0) {
      EXPECT_EQ(GetToolKindDisplayName(out, kind, 1), 1) << kind;
    }
  }

  EXPECT_EQ(GetBrushHeadShapeName(out, 1), 1);
  EXPECT_STREQ(out, "\xB7\xBD\xD0\xCE");  // "方形"
  // Shape numbers outside the range, above or below, are refused by the return value.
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
    // Several option kinds share a category: 4 and 5 are both "Brush", and 6 to 8 are all
    // "Vector".
    EXPECT_EQ(GetToolCategoryName(out, c.optionKind), 1);
    EXPECT_STREQ(out, c.category) << c.optionKind;
  }
  KxString out = "kept";
  // Option kind 0 belongs to no category, so the call fails and the string keeps its old text.
  EXPECT_EQ(GetToolCategoryName(out, 0), 0);
  EXPECT_STREQ(out, "kept");

  char word[16];
  // Indexed by style. Style 4 is past the last known one and falls back to "none" like style 0.
  // Neighbouring entries differ, so from style 1 on a call that left the buffer untouched would be
  // caught by the word of the round before.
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
  // The list mixes kinds that have a name but no class, such as 32 and 41, colour choices such as
  // 47, and the unused numbers 55 and 57 on both sides of 56, which does have a class.
  for (int kind : {0, 32, 38, 41, 47, 50, 55, 57})
    EXPECT_EQ(CreateToolObject(kind), nullptr) << kind;
}

// Every tool kind as the tool-kind list gives it: the table's name, option kind, display
// name's command and icon, the factory key's place and key, whether the kind takes pen
// packets, has a settings folder or is a colour choice, and the class the factory makes.
// The kinds not listed have none of these.
TEST(PKToolKinds, EveryKindAsTheListGivesIt) {
  // An empty name marks a kind that the name table refuses, an empty tool one that the factory
  // makes nothing for, and keyAt -1 one without a default key. Kind 46 shows that these are
  // independent: it has no name and no key, yet the factory makes a PKToolTransform.
  const struct {
    int kind;
    const char* name;
    int options, command, icon, keyAt, key;
    bool pen, folder, colour;
    const char* tool;
  } kinds[] = {
      {0, "none", 0, 0, 0, -1, 0, false, false, false, ""},
      {1, "hand", 1, 5010, 163, 0, 'H', false, false, false, "PKHandTool"},
      {2, "zoom", 1, 5011, 167, 1, '/', false, false, false, "PKZoomTool"},
      {3, "rotate", 1, 5012, 166, 2, 'R', false, false, false, "PKRotateTool"},
      {4, "selectRect", 2, 5020, 174, 3, 'M', false, false, false, "PKSelectRectTool"},
      {5, "selectEllipse", 2, 5021, 175, 4, 'M', false, false, false, "PKSelectEllipseTool"},
      {6, "selectPolyline", 2, 5022, 177, 5, 'L', false, false, false, "PKSelectPolylineTool"},
      {7, "selectLasso", 2, 5023, 176, 6, 'L', true, false, false, "PKSelectLassoTool"},
      {8, "selectMagicwand", 2, 5024, 178, 7, 'W', false, false, false, "PKSelectMagicWandTool"},
      {9, "shapeLine", 3, 5030, 164, 11, 'U', false, true, false, "PKLineTool"},
      {10, "shapePolyline", 3, 5034, 182, 13, 'U', false, true, false, "PKPolylineTool"},
      {11, "shapeCurve", 3, 5035, 183, 12, 'U', false, true, false, "PKCurveTool"},
      {12, "shapeRect", 3, 5031, 180, 14, 'U', false, true, false, "PKRectTool"},
      {13, "shapeEllipse", 3, 5032, 181, 15, 'U', false, true, false, "PKEllipseTool"},
      {14, "shapePolygon", 3, 5033, 184, 16, 'U', false, true, false, "PKPolygonTool"},
      {15, "pen", 4, 5001, 165, 17, 'P', true, true, false, "PKPenTool"},
      {16, "pencil", 4, 5002, 169, 18, 'P', true, true, false, "PKPencilTool"},
      {17, "magic", 4, 5003, 170, 19, 'P', true, true, false, "PKMagicTool"},
      {18, "eraser", 4, 5004, 171, 20, 'E', true, true, false, "PKEraserTool"},
      {19, "airbrush", 4, 5005, 172, 22, 'B', true, true, false, "PKAirbrushTool"},
      {20, "custombrush", 5, 5007, 881, 23, 'B', true, true, false, "PKCustombrushTool"},
      {21, "lineVolume", 8, 5066, 907, 33, '@', true, true, false, "PKLineVolumeTool"},
      {22, "linePush", 7, 5050, 655, 34, '@', true, true, false, "PKLinePushTool"},
      {23, "lineSmooth", 6, 5052, 688, 35, ':', true, true, false, "PKLineSmoothTool"},
      {24, "layermove", 13, 5041, 264, 8, 'K', false, false, false, "PKLayerMoveTool"},
      {25, "fill", 26, 5042, 350, 21, 'G', false, false, false, "PKFillTool"},
      {26, "gradation", 14, 5046, 653, 29, 'G', false, true, false, "PKGradationTool"},
      {27, "framecut", 9, 5043, 351, 24, 'F', false, true, false, "PKFrameCutTool"},
      {28, "rulercut", 10, 5045, 486, 25, 'F', false, false, false, "PKRulerCutTool"},
      {29, "text", 28, 5040, 179, 26, 'T', false, false, false, "PKTextTool"},
      {30, "jointline", 11, 5044, 398, 27, 'J', false, false, false, "PKJointLineTool"},
      {31, "selectObject", 12, 5025, 399, 9, 'O', false, false, false, "PKSelectObjectTool"},
      {32, "crop", 15, 0, 0, -1, 0, false, false, false, ""},
      {33, "imageswap", 16, 0, 0, -1, 0, true, false, false, ""},
      {34, "tonedivide", 17, 0, 0, -1, 0, false, false, false, ""},
      {35, "graydivide", 18, 0, 0, -1, 0, false, false, false, ""},
      {36, "colorpick", 27, 5057, 801, 28, 'I', false, false, false, "PKColorPickTool"},
      {37, "selectLayer", 0, 5065, 897, 10, 'D', false, false, false, "PKSelectLayerTool"},
      {38, "textgroupdivide", 19, 0, 0, -1, 0, false, false, false, ""},
      {39, "distribution", 20, 0, 0, -1, 0, false, false, false, ""},
      {40, "imagesmooth", 21, 5060, 844, 30, ';', true, true, false, "PKImageSmoothTool"},
      {41, "croseareafill", 22, 0, 0, -1, 0, true, false, false, ""},
      {42, "referencedraw", 23, 0, 0, -1, 0, true, false, false, ""},
      {43, "buriedfill", 24, 0, 0, -1, 0, true, false, false, ""},
      {44, "dust", 25, 5064, 842, 31, ';', true, true, false, "PKDustTool"},
      {45, "speed", 29, 5067, 1058, 32, ';', true, true, false, "PKSpeedTool"},
      {46, "", 0, 0, 0, -1, 0, false, false, false, "PKToolTransform"},
      {47, "colorMain", 0, 5330, 0, 36, '4', false, false, true, ""},
      {48, "colorSub", 0, 5331, 0, 37, '5', false, false, true, ""},
      {49, "colorTrans", 0, 5332, 0, 38, '6', false, false, true, ""},
      {50, "colorTone", 0, 5333, 0, 39, '7', false, false, true, ""},
      {56, "", 0, 0, 0, -1, 0, false, false, false, "PKTool3DRX"},
  };
  std::size_t seen = 0;
  // The range starts below 0 and runs past the last listed kind, so the numbers in the gaps, such
  // as 51 to 55, are checked to have nothing.
  for (int kind = -1; kind < 64; ++kind) {
    SCOPED_TRACE(kind);
    const auto* row = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return k.kind == kind; });
    char name[32];
    const int named = GetToolKindName(name, kind);
    int keyAt = -1, key = 0;
    // The search does not stop at the first match, so a kind entered twice would report its later
    // place. The pen gives keyAt 17 and key 'P'.
    for (int i = 0; i < kDefaultToolKeyCount; ++i)
      if (kDefaultToolKeys[i].toolKind == kind) keyAt = i, key = kDefaultToolKeys[i].keyCode;
    std::unique_ptr<PKTool> tool(CreateToolObject(kind));
    const std::string made = tool ? ClassName(*tool) : "";
    if (row == std::end(kinds)) {
      EXPECT_EQ(named, 0);
      EXPECT_EQ(keyAt, -1);
      EXPECT_EQ(made, "");
      EXPECT_FALSE(IsDigitizingToolKind(kind) || HasToolKindFolder(kind) || PKToolKindHost::IsColorKind(kind));
      continue;
    }
    ++seen;
    // A refused kind leaves "none" in the buffer, so the return value must choose the text;
    // otherwise kind 46 would compare "none" with its empty row.
    EXPECT_STREQ(named ? name : "", row->name);
    EXPECT_EQ(GetToolOptionKind(kind), row->options);
    EXPECT_EQ(GetToolKindCommandId(kind), row->command);
    EXPECT_EQ(GetToolKindIconId(kind, kToolKindWantIcon), row->icon);
    EXPECT_EQ(keyAt, row->keyAt);
    EXPECT_EQ(key, row->key);
    EXPECT_EQ(IsDigitizingToolKind(kind) != 0, row->pen);
    EXPECT_EQ(HasToolKindFolder(kind) != 0, row->folder);
    EXPECT_EQ(PKToolKindHost::IsColorKind(kind), row->colour);
    EXPECT_EQ(made, row->tool);
    if (tool) {
      // The object must also carry the kind it was made for, which the class name alone does not
      // show.
      EXPECT_EQ(tool->kind, kind);
    }
  }
  // Each row has to be met once. A row entered twice, or one with a kind outside the loop's range,
  // would never be found and would leave the count short.
  EXPECT_EQ(seen, std::size(kinds));
  EXPECT_EQ(kDefaultToolKeyCount, 40);
}

TEST(PKToolCategory, ListOperations) {
  // The category receives the addresses of these locals, so the test depends on it not deleting
  // its tools. Being declared after them, it is also destroyed before them.
  PKTool a(1), b(2), c(3);
  PKToolCategory category;
  EXPECT_EQ(category.GetCount(), 0);
  EXPECT_EQ(category.GetCurrentTool(), nullptr);
  category.AddTool(&a);
  KxTArray<PKTool*> more;
  more.Add(&b);
  more.Add(&c);
  // Appending keeps the tools already present and adds the new ones behind them, which gives a, b,
  // c and makes index 2 the tool c.
  category.AppendTools(more);
  ASSERT_EQ(category.GetCount(), 3);
  category.SetCurrentIndex(2);
  EXPECT_EQ(category.GetCurrentTool(), &c);

  // Removing hands the pointer back and closes the gap: b moves from 1 to 0 and c from 2 to 1.
  EXPECT_EQ(category.RemoveAt(0), &a);
  ASSERT_EQ(category.GetCount(), 2);
  EXPECT_EQ(category.GetToolAt(0), &b);
  EXPECT_EQ(category.GetToolAt(1), &c);
  // With two tools left the valid places are 0 and 1, so 2 is one past the end. A bad index
  // returns null and leaves the list as it was.
  EXPECT_EQ(category.RemoveAt(2), nullptr);
  EXPECT_EQ(category.RemoveAt(-1), nullptr);
  EXPECT_EQ(category.GetCount(), 2);

  KxTArray<PKTool*> one;
  one.Add(&a);
  // Assigning replaces the old content, so b and c are gone and a is the single entry.
  category.AssignTools(one);
  ASSERT_EQ(category.GetCount(), 1);
  EXPECT_EQ(category.GetToolAt(0), &a);

  // The flag is raised first so that Reset has something to clear besides the list.
  category.SetHasSettings(1);
  category.SetCurrentIndex(0);
  EXPECT_EQ(category.HasSettings(), 1);
  category.Reset();
  EXPECT_EQ(category.GetCount(), 0);
  EXPECT_EQ(category.HasSettings(), 0);
  EXPECT_EQ(category.GetCurrentIndex(), 0);
}
