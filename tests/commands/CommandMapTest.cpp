// The command-name map: names both ways, categories, menu paths and the
// cleaning of menu texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KxString.h"
#include "PKAccelerator.h"
#include "PKMapResource.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {
// Program texts are in the ANSI code page; the test's literals are UTF-8.
std::string A(const char* utf8) { return pkUtf8ToAnsi(utf8); }
}  // namespace

// Each id goes to its name and back to the id and category, so a row that agrees in one direction
// only fails here. Failed lookups must also leave the caller's variables as they were.
TEST(CommandMap, NamesBothWays) {
  PKMapResource map;
  struct Case {
    int32_t id;
    const char* name;
    int32_t category;
  };
  const Case cases[] = {{30000, "FileOpen", 269},           {32000, "ViewFinishPrint", 293},
                        {32838, "ActionCommandDelte", 918}, {32872, "FilterLineValume", 581},
                        {40001, "HelpVersion", 296},        {51104, "RulerOriginMove", 1001},
                        {51111, "ToolCheckTargetAllLayer", 1003}, {32816, "WindowActionPalette", 470}};
  for (const Case& c : cases) {
    KxString name;
    ASSERT_TRUE(map.GetCommandName(c.id, name)) << c.id;
    EXPECT_STREQ(name.GetStr(), c.name);
    int32_t category = 0, id = 0;
    ASSERT_TRUE(map.FindCommandByName(c.name, category, id));
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(category, c.category);
    // Cleared because the name lookup has just filled it; otherwise a category lookup that wrote
    // nothing would still pass.
    category = 0;
    EXPECT_TRUE(map.GetCommandCategory(c.id, category));
    EXPECT_EQ(category, c.category);
  }
  // Name lookup ignores case: "fileopen" finds 30000, whose stored name is "FileOpen".
  int32_t category = -1, id = -1;
  EXPECT_TRUE(map.FindCommandByName("fileopen", category, id));
  EXPECT_EQ(id, 30000);
  KxString name("kept");
  EXPECT_FALSE(map.GetCommandName(12345, name));
  EXPECT_STREQ(name.GetStr(), "kept");
  category = id = -1;
  EXPECT_FALSE(map.FindCommandByName("FileOpenX", category, id));
  EXPECT_FALSE(map.FindCommandByName("", category, id));
  // Both were set to -1 before the two failing lookups, so untouched outputs add up to -2.
  EXPECT_EQ(category + id, -2);
}

TEST(CommandMap, EveryCommandHasItsOwnNameAndEveryShortcutAName) {
  PKMapResource map;
  // Exact totals, so adding or removing a category or command means changing these numbers too.
  EXPECT_EQ(map.GetCategoryCount(), 16);
  EXPECT_EQ(map.GetItemCount(), 335);
  std::set<std::string> names;
  for (int i = 0; i < map.GetItemCount(); ++i) {
    // Names are compared in lower case because the lookup ignores case: two names differing only
    // in case would count as one, and insert reports the second as a duplicate.
    KxString lower(map.GetItem(i).name);
    lower.MakeLower();
    EXPECT_TRUE(names.insert(lower.GetStr()).second) << lower.GetStr();
  }
  // The last Action row names its command, and a name lookup finds it.
  int32_t category = 0, id = 0;
  KxString name;
  ASSERT_TRUE(map.GetCommandName(32857, name));
  ASSERT_TRUE(map.FindCommandByName(name, category, id));
  EXPECT_EQ(id, 32857);
  // Every factory shortcut is stored by a name that reads back to its command.
  PKAccelerator table;
  for (int i = 0; i < table.GetItemCount(); ++i) {
    const int32_t command = table.GetItem(i)->m_commandId;
    // Must stop on failure: a failed lookup leaves the previous command's name in the string, and
    // the next line would then look up the wrong command.
    ASSERT_TRUE(map.GetCommandName(command, name)) << command;
    ASSERT_TRUE(map.FindCommandByName(name, category, id));
    EXPECT_EQ(id, command);
  }
}

TEST(CommandMap, CleansMenuTexts) {
  struct Case {
    std::string in;
    std::string out;
    bool changed;
  };
  // A tab and what follows it go, as does a bracketed shortcut letter, with or without its
  // ampersand, while trailing dots stay. Only the first ampersand is dropped, so "A&B&C" becomes
  // "AB&C", and an unclosed "(&" leaves nothing. Text with nothing to strip reports no change.
  const Case cases[] = {
      {A("保存(&S)\tCtrl+S"), A("保存"), true},  {"&TWAIN...", "TWAIN...", true},
      {A("打开(O)..."), A("打开..."), true},      {"Plain", "Plain", false},
      {"Key\tF1", "Key", true},              {"A&B&C", "AB&C", true},
      {"(&", "", true},                      {"", "", false},
  };
  for (const Case& c : cases) {
    KxString text(c.in.c_str());
    // The text is edited in place, so the result flag and the remaining text are checked
    // separately.
    EXPECT_EQ(StripMenuText(text), c.changed) << c.in;
    EXPECT_EQ(text.GetStr(), c.out) << c.in;
  }
}

TEST(CommandMap, MenuPathsFromTheCategoryMenus) {
  PKMapResource map;
  KxString path;
  // A path joins the cleaned menu texts with slashes, one part per level: 30000 sits directly in
  // its menu, 30104 one submenu deeper.
  ASSERT_TRUE(map.GetMenuPath(path, 30000));
  EXPECT_EQ(path.GetStr(), A("文件/打开..."));
  ASSERT_TRUE(map.GetMenuPath(path, 30104));
  EXPECT_EQ(path.GetStr(), A("文件/读入/TWAIN..."));
  ASSERT_TRUE(map.GetMenuPath(path, 39006));
  EXPECT_EQ(path.GetStr(), A("窗口/显示全部调板"));
  path = "kept";
  EXPECT_FALSE(map.GetMenuPath(path, 31000));  // not in any loaded menu
}
