// The command table: the rows of PKCommandList.def as named menu ids and
// numbers and as constant data that the command-name map, the factory, the
// shortcut defaults, the tool bar, the windows' dispatch and their command
// states read. Header only, so that
// every library can name a command without linking the command library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace PKTOOL {

// The named menu ids: kCmd<name> for every row (0 for a command without a
// menu item) and for every item that runs no command.
enum PKCommandId : int32_t {
#define PK_COMMAND(Name, Id, ...) kCmd##Name = Id,
#define PK_ITEM(Name, Id) kCmd##Name = Id,
#include "PKCommandList.def"
};

// The named command numbers: kNum<name> for every row (0 for a row without a
// command object).
enum PKCommandNumber : int32_t {
#define PK_COMMAND(Name, Id, Category, Number, ...) kNum##Name = Number,
#include "PKCommandList.def"
};

// The submenus by their position in their category's menu: kSubmenu<name>.
enum PKSubmenuPosition : int32_t {
#define PK_SUBMENU(Name, Category, Position) kSubmenu##Name = Position,
#include "PKCommandList.def"
};

// The menu ids the program hands out at run time, from these up: the recent
// files, the document windows of the Window menu and the filter plug-ins.
// The shortcut dialog's stand-in for the recent-files list, which no shortcut
// takes.
enum : int32_t {
  kCmdFirstRecentFile = 25000,
  kCmdFirstDocWindow = 26000,
  kCmdFirstFilterPlugIn = 27000,
  kCmdRecentFilesPlaceholder = 30200,
};

namespace pkcmd {

// The menu groups of the command-state updates: one bit for each menu of the
// menu bar.
enum MenuGroup : int32_t {
  kGroupNone = 0,
  kGroupFile = 1,
  kGroupEdit = 2,
  kGroupView = 4,
  kGroupSelect = 8,
  kGroupLayer = 16,
  kGroupRuler = 32,
  kGroupFilter = 64,
  kGroupStory = 128,
  kGroupTone = 256,
  kGroupWindow = 512,
  kGroupHelp = 1024,
  kGroupMaterial = 2048,
  kGroupAction = 0x10000,
};

// The menus of the page window's documents: off as a whole without a page window on top.
constexpr bool IsPageGroup(int32_t group) {
  return group == kGroupEdit || group == kGroupView || group == kGroupSelect || group == kGroupLayer ||
         group == kGroupRuler || group == kGroupFilter;
}

// Modifier bits of a default shortcut.
enum : int16_t { kCtrl = 1, kShift = 2, kAlt = 4 };

// Who runs a menu id.
enum : uint8_t { kRunsNone = 0, kRunsPage = 1, kRunsStory = 2, kRunsApp = 4 };

// How the factory treats a command class.
enum Made : uint8_t { kMadeNone, kMadeBoth, kMadeRegistered, kMadeByNumber };

// Whether a command needs a document (the doc column).
enum Doc : uint8_t {
  kDocAny,    // the application does not ask (a document menu is off as a whole without its window)
  kDocOpen,   // off while no document window is open
  kDocShown,  // the application turns it off; the document window on top turns it on
};

// The enabling rule of a command (the rule column).
enum Rule : uint8_t {
  kRuleCode,         // the table sets nothing: the window's own code, or the menu as loaded, decides
  kRuleAlways,       // on whenever the program takes commands
  kRulePage,         // on in a page window
  kRuleStory,        // on in a story window
  kRuleWindow,       // on in a page or a story window
  kRuleNoQuickMask,  // on in a page window out of quick mask mode
  kRuleSelection,    // on in a page window with a selection
  kRuleUndo,         // on in a page window with a step to undo
  kRuleRedo,         // on in a page window with a step to redo
};

// The menu id of each category of the command-name map (0: outside the map).
enum : int32_t {
  kCategoryNone = 0,
#define PK_CATEGORY(Name, MenuId, Group) kCategory##Name = MenuId,
#include "PKCommandList.def"
};

// The category bits of a command object (PKCommandBase's kCategory values).
enum : int32_t {
  kStepNone = 0,
  kStepFile = 1,
  kStepEdit = 2,
  kStepSelect = 8,
  kStepLayer = 16,
  kStepRuler = 32,
  kStepFilter = 64,
  kStepStory = 128,
};

// An item that runs no command.
struct ItemRow {
  const char* name;
  int32_t id;
};

inline constexpr ItemRow kItems[] = {
#define PK_ITEM(Name, Id) ItemRow{#Name, Id},
#include "PKCommandList.def"
};

struct CategoryRow {
  const char* name;
  int32_t menuId;
  int32_t group;  // its menu group (kGroupNone: no menu of the menu bar)
};

inline constexpr CategoryRow kCategories[] = {
#define PK_CATEGORY(Name, MenuId, Group) CategoryRow{#Name, MenuId, kGroup##Group},
#include "PKCommandList.def"
};

// The menu group of a category (kGroupNone outside the map).
constexpr int32_t GroupOfCategory(int32_t category) {
  for (const CategoryRow& row : kCategories)
    if (row.menuId == category) return row.group;
  return kGroupNone;
}

struct Key {
  int16_t position;  // in the factory shortcut list; -1 none
  uint16_t code;
  int16_t flags;
};

struct Bar {
  int16_t slot;  // -1 none
  int16_t width;
  int16_t check;
};

struct Row {
  const char* name;
  int32_t id;
  int32_t category;  // the category's menu id, 0 outside the map
  int32_t number;
  int32_t text;
  int32_t step;
  Made made;
  uint8_t runs;
  int32_t group;  // the menu group of its category
  Doc doc;
  Rule rule;
  Key key;
  Bar bar;
  bool submenu;  // a submenu of the category menu; id is its position there
};

#define PK_KEY(Position, Code, Flags) \
  Key { Position, Code, Flags }
#define PK_NOKEY \
  Key { -1, 0, 0 }
#define PK_BAR(Slot, Width, Check) \
  Bar { Slot, Width, Check }
#define PK_NOBAR \
  Bar { -1, 0, 0 }

inline constexpr Row kRows[] = {
#define PK_SUBMENU(Name, Category, Position) \
  Row{#Name, Position, kCategory##Category, 0, 0, 0, kMadeNone, kRunsNone, kGroupNone, kDocAny, kRuleCode, PK_NOKEY, PK_NOBAR, true},
#define PK_COMMAND(Name, Id, Category, Number, Text, Step, Class, Made, Runs, Doc, Rule, Key, Bar) \
  Row{#Name, Id, kCategory##Category, Number, Text, kStep##Step, kMade##Made, Runs,     \
      GroupOfCategory(kCategory##Category), kDoc##Doc, kRule##Rule, Key, Bar, false},
#include "PKCommandList.def"
};

#undef PK_KEY
#undef PK_NOKEY
#undef PK_BAR
#undef PK_NOBAR

// What the application knows when it updates a menu group.
struct AppFacts {
  bool documentOpen = false;  // a document window is open
};

// What a document window knows when it updates a menu group.
struct WindowFacts {
  bool page = false;  // a page window (else a story window)
  bool selection = false;
  bool quickMask = false;
  bool undo = false;  // a step to undo
  bool redo = false;  // a step to redo
};

// The state a row gives its command in the application's update: 1 on, 0 off,
// -1 none (left to the document window or the menu as loaded).
constexpr int AppState(const Row& row, const AppFacts& facts) {
  if (row.doc == kDocShown || (row.doc == kDocOpen && !facts.documentOpen)) return 0;
  return row.rule == kRuleAlways ? 1 : -1;
}

// The state a row gives its command in a document window's update, after the
// application's (-1: none; the window's own code may still set it).
constexpr int WindowState(const Row& row, const WindowFacts& facts) {
  switch (row.rule) {
    case kRulePage: return facts.page;
    case kRuleStory: return !facts.page;
    case kRuleWindow: return 1;
    case kRuleNoQuickMask: return facts.page && !facts.quickMask;
    case kRuleSelection: return facts.page && facts.selection;
    case kRuleUndo: return facts.page && facts.undo;
    case kRuleRedo: return facts.page && facts.redo;
    case kRuleCode:
    case kRuleAlways: break;
  }
  return -1;
}

// A row whose doc or rule says something sits in a menu that is updated.
constexpr bool RulesHaveAGroup() {
  for (const Row& row : kRows)
    if ((row.doc != kDocAny || row.rule != kRuleCode) && (row.group == kGroupNone || row.id == 0)) return false;
  return true;
}
static_assert(RulesHaveAGroup(), "a command with a doc or rule column needs a menu id and a menu group");

// Enables or disables the commands of a menu group by their rows: state(row)
// gives 1, 0 or -1 (leave it). Any command-state object with
// Enable(id, byCommand, enable) does.
template <typename Ui, typename State>
void ApplyRules(Ui* ui, int32_t group, State&& state) {
  for (const Row& row : kRows) {
    if (row.submenu || row.id == 0 || row.group != group) continue;
    const int enable = state(row);
    if (enable >= 0) ui->Enable(static_cast<unsigned>(row.id), 1, enable);
  }
}

// The first command row of a menu id, or null.
constexpr const Row* FindById(int32_t id) {
  if (id == 0) return nullptr;
  for (const Row& row : kRows)
    if (!row.submenu && row.id == id) return &row;
  return nullptr;
}

// The first command row of a command number, or null.
constexpr const Row* FindByNumber(int32_t number) {
  if (number == 0) return nullptr;
  for (const Row& row : kRows)
    if (!row.submenu && row.number == number) return &row;
  return nullptr;
}

// The command number of a menu id (0 when it has none).
constexpr int32_t NumberOf(int32_t id) {
  const Row* row = FindById(id);
  return row ? row->number : 0;
}

// The command number that the given runner runs for a menu id, 0 when the
// runner does not run it.
constexpr int32_t NumberRunBy(int32_t id, uint8_t runner) {
  const Row* row = FindById(id);
  return row && (row->runs & runner) ? row->number : 0;
}

constexpr std::size_t CountShortcuts() {
  std::size_t n = 0;
  for (const Row& row : kRows)
    if (row.key.position >= 0) ++n;
  return n;
}

constexpr std::size_t CountBarButtons() {
  std::size_t n = 0;
  for (const Row& row : kRows)
    if (row.bar.slot >= 0) ++n;
  return n;
}

// The rows with a default shortcut, in the order of the factory list.
constexpr std::array<const Row*, CountShortcuts()> ShortcutRows() {
  std::array<const Row*, CountShortcuts()> out{};
  for (const Row& row : kRows)
    if (row.key.position >= 0 && static_cast<std::size_t>(row.key.position) < out.size()) out[row.key.position] = &row;
  return out;
}

// The rows with a tool-bar button, in slot order.
constexpr std::array<const Row*, CountBarButtons()> BarRows() {
  std::array<const Row*, CountBarButtons()> out{};
  for (const Row& row : kRows)
    if (row.bar.slot >= 0 && static_cast<std::size_t>(row.bar.slot) < out.size()) out[row.bar.slot] = &row;
  return out;
}

// Every position of the two lists is taken exactly once.
constexpr bool ListIsDense(auto rows) {
  for (const Row* row : rows)
    if (!row) return false;
  return true;
}
static_assert(ListIsDense(ShortcutRows()), "shortcut positions must run from 0 without gaps");
static_assert(ListIsDense(BarRows()), "tool-bar slots must run from 0 without gaps");

}  // namespace pkcmd

}  // namespace PKTOOL
