// The saved sets of concentration-line settings behind the page's edit
// button: a new set takes the edited settings under a numbered default name,
// goes before the focused set, a deleted last set leaves the new last one
// chosen, and only OK replaces the program's list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKWConcentrateLineDlg.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// Answers the name dialog with the names given, one per request; an empty
// answer is a cancelled dialog.
struct ScriptedSets : PKWConcentrateLineSetDlg {
  using PKWConcentrateLineSetDlg::PKWConcentrateLineSetDlg;
  std::vector<std::string> answers;
  std::vector<std::string> offered;
  int AskName(KxString& name) override {
    offered.push_back(pkAnsiToUtf8(name.GetStr()));
    if (answers.empty()) return 0;
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    if (answer.empty()) return 0;
    name = answer.c_str();
    return 1;
  }
};

_CONCENTRATELINE_DATA Named(const char* name, double width) {
  _CONCENTRATELINE_DATA d;
  SetConcentrateLineDefaults(d);
  std::snprintf(d.Name, sizeof d.Name, "%s", name);
  d.LineWidth = width;
  return d;
}

TEST(ConcentrateLineSets, RecordRenameDeleteAndOnlyOkReplacesTheList) {
  std::vector<_CONCENTRATELINE_DATA> sets{Named("a", 1.0), Named("b", 2.0)};
  _CONCENTRATELINE_DATA current = Named("", 3.0);
  PKWConcentrateLineSetDlg::NameCounter() = 4;
  ScriptedSets dialog(sets, current, 1);
  // The first request is cancelled: its number is used up all the same.
  dialog.answers = {"", "mine"};
  dialog.RecordCurrent();
  dialog.RecordCurrent();
  EXPECT_EQ(dialog.offered, (std::vector<std::string>{"设置4", "设置5"}));
  ASSERT_EQ(dialog.GetWorkingList().size(), 3u);
  EXPECT_STREQ(dialog.GetWorkingList()[1].Name, "mine") << "the new set goes before the focused one";
  EXPECT_DOUBLE_EQ(dialog.GetWorkingList()[1].LineWidth, 3.0);
  EXPECT_EQ(sets.size(), 2u) << "the program's list changed before OK";
  dialog.answers = {"renamed"};
  dialog.RenameFocused();
  EXPECT_STREQ(dialog.GetWorkingList()[1].Name, "renamed");
  // Deleting at the end chooses the new last set.
  dialog.DeleteFocused();
  dialog.DeleteFocused();
  ASSERT_EQ(dialog.GetWorkingList().size(), 1u);
  EXPECT_STREQ(dialog.GetWorkingList()[0].Name, "a");
  dialog.OnOK();
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_STREQ(sets[0].Name, "a");
  EXPECT_EQ(dialog.GetChosen(), 0);
  dialog.DeleteFocused();
  dialog.OnOK();
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(dialog.GetChosen(), -1) << "an empty list chooses nothing";
}

TEST(ConcentrateLineSets, ANewSetIntoAnEmptyListIsAppendedAndLongNamesAreCut) {
  std::vector<_CONCENTRATELINE_DATA> sets;
  _CONCENTRATELINE_DATA current = Named("", 0.5);
  ScriptedSets dialog(sets, current, -1);
  dialog.answers = {std::string(300, 'x')};
  dialog.RecordCurrent();
  ASSERT_EQ(dialog.GetWorkingList().size(), 1u);
  EXPECT_EQ(std::string(dialog.GetWorkingList()[0].Name).size(), 259u);
  dialog.OnOK();
  EXPECT_EQ(sets.size(), 1u);
  EXPECT_EQ(dialog.GetChosen(), 0);
}

}  // namespace
