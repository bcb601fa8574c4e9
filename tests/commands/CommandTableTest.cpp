// The command table: its rows against the command classes, the factory and
// the windows' dispatch that are expanded from it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandFactory.h"
#include "PKCommandLayerRasterize.h"
#include "PKCommandTable.h"

using namespace PKTOOL;

namespace {

TEST(CommandTable, NamesNumbersAndMenuIdsAreEachTakenOnce) {
  std::set<std::string> names;
  std::map<int32_t, std::string> ids, numbers;
  for (const pkcmd::Row& row : pkcmd::kRows) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    if (row.submenu) continue;
    // The recorded transform step carries the zoom's menu id, which only the zoom runs.
    if (row.id != 0 && std::string(row.name) != "Transform") {
      EXPECT_TRUE(ids.emplace(row.id, row.name).second) << row.name << " and " << ids[row.id];
    }
    if (row.number != 0) {
      EXPECT_TRUE(numbers.emplace(row.number, row.name).second) << row.name << " and " << numbers[row.number];
    }
  }
  // The items that run no command take neither a command's id nor one another's.
  for (const pkcmd::ItemRow& item : pkcmd::kItems) {
    EXPECT_TRUE(names.insert(item.name).second) << item.name;
    EXPECT_TRUE(ids.emplace(item.id, item.name).second) << item.name << " and " << ids[item.id];
  }
  EXPECT_EQ(kCmdFileSave, 30002);
  EXPECT_EQ(kCmdEditUndo, 31000);
  EXPECT_EQ(kNumFileSave, 904);
  EXPECT_EQ(pkcmd::NumberOf(kCmdFileSave), 904);
}

// The administration registers every row whose class it registers, once.
TEST(CommandTable, EveryRegisteredRowIsInTheRegistrationOrderOnce) {
  std::map<int32_t, int> listed;
  for (int i = 0; i < PKCommandAdministration::kRegistrationCount; ++i)
    ++listed[PKCommandAdministration::kRegistrationOrder[i]];
  for (const pkcmd::Row& row : pkcmd::kRows)
    if (!row.submenu && (row.made == pkcmd::kMadeBoth || row.made == pkcmd::kMadeRegistered)) {
      EXPECT_EQ(listed[row.number], 1) << row.name;
    }
}

// A class sets itself up from its row: whatever the factory makes for a row
// carries that row's number, history text and category, and its menu id or
// none (the typed new-layer commands, run through the page window's layer
// menus by number).
TEST(CommandTable, EveryClassCarriesItsRow) {
  int made = 0;
  for (const pkcmd::Row& row : pkcmd::kRows) {
    if (row.submenu || row.made == pkcmd::kMadeNone) continue;
    std::unique_ptr<PKCommandBase> command(row.made == pkcmd::kMadeRegistered ? CreateRegisteredCommand(row.number)
                                                                              : CreateCommand(row.number));
    ASSERT_NE(command, nullptr) << row.name;
    ++made;
    if (std::string(row.name) == "LayerRasterize") continue;  // carries no number (below)
    if (std::string(row.name) == "FilterPlugIn") continue;    // its number and text are the plug-in's
    EXPECT_EQ(command->GetNumber(), row.number) << row.name;
    EXPECT_EQ(command->GetHistoryStringId(), row.text) << row.name;
    EXPECT_EQ(command->GetCategory(), row.step) << row.name;
    if (command->GetMenuId() != 0) { EXPECT_EQ(command->GetMenuId(), row.id) << row.name; }
  }
  EXPECT_GE(made, 110);
}

TEST(CommandTable, TheWindowsRunTheNumbersOfTheirRows) {
  struct Case {
    int32_t id;
    uint8_t runner;
    int32_t number;
  };
  const Case cases[] = {
      {kCmdEditReverseHorz, pkcmd::kRunsPage, 306},
      {kCmdLayerTypeChange, pkcmd::kRunsPage, 506},
      {kCmdLayerMerge, pkcmd::kRunsPage, 508},
      {699, pkcmd::kRunsPage, 517},
      {kCmdTextLayerTypeChange, pkcmd::kRunsPage, 518},
      {kCmdLayerBitmapTypeLayerNew, pkcmd::kRunsPage, 531},
      {kCmdEditZoom, pkcmd::kRunsPage, 301},
      {kCmdFileReadPage, pkcmd::kRunsPage, 0},
      {kCmdFileReadPage, pkcmd::kRunsStory, 912},
      {kCmdStoryPageDelete, pkcmd::kRunsStory, 1002},
      {kCmdStoryPageClear, pkcmd::kRunsStory, 1003},
      {kCmdFileReadTwain, pkcmd::kRunsApp, 917},
      {kCmdFileReadTwain, pkcmd::kRunsPage, 917},
      {kCmdFileSave, pkcmd::kRunsPage, 0},
      {kCmdFileSave, pkcmd::kRunsApp, 904},
      {kCmdSelectQuickMaskOn, pkcmd::kRunsPage, 0},
      {kCmdViewRuler, pkcmd::kRunsPage, 0},
      {12345, pkcmd::kRunsPage, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pkcmd::NumberRunBy(c.id, c.runner), c.number) << c.id;
}

// The layer rasterize command is made for its number, as every other class
// with a number; its constructor still gives it none, so the administration
// finds nothing for 507.
TEST(CommandFactory, MakesTheRasterizeCommandFor507) {
  std::unique_ptr<PKCommandBase> command(CreateCommand(507));
  ASSERT_NE(command, nullptr);
  const PKCommandBase& made = *command;
  EXPECT_EQ(typeid(made), typeid(PKCommandLayerRasterize));
  EXPECT_EQ(command->GetNumber(), 0);
  PKCommandAdministration admin;
  ASSERT_EQ(admin.RegisterAll(), 1);
  EXPECT_EQ(admin.FindByNumber(507), nullptr);
  int rasterize = 0;  // registered once, in its place of the order
  for (int i = 0; i < admin.GetCount(); ++i) {
    const PKCommandBase& registered = *admin.GetAt(i);
    rasterize += typeid(registered) == typeid(PKCommandLayerRasterize);
  }
  EXPECT_EQ(rasterize, 1);
}

}  // namespace
