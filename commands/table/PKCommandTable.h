// The command table: the rows of PKCommandList.def as named menu ids and as
// constant data that the command-name map, the factory, the shortcut
// defaults, the tool bar and the windows' dispatch read. Header only, so that
// every library can name a command without linking the command library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace PKTOOL {

// The named menu ids: kCmd<name> for every row (0 for a command without a
// menu item).
enum PKCommandId : int32_t {
#define PK_COMMAND(Name, Id, ...) kCmd##Name = Id,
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

// Modifier bits of a default shortcut.
enum : int16_t { kCtrl = 1, kShift = 2, kAlt = 4 };

// Who runs a menu id.
enum : uint8_t { kRunsNone = 0, kRunsPage = 1, kRunsStory = 2, kRunsApp = 4 };

// How the factory treats a command class.
enum Made : uint8_t { kMadeNone, kMadeBoth, kMadeRegistered, kMadeByNumber };

// The menu id of each category of the command-name map (0: outside the map).
enum : int32_t {
  kCategoryNone = 0,
#define PK_CATEGORY(Name, MenuId) kCategory##Name = MenuId,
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
  Row{#Name, Position, kCategory##Category, 0, 0, 0, kMadeNone, kRunsNone, PK_NOKEY, PK_NOBAR, true},
#define PK_COMMAND(Name, Id, Category, Number, Text, Step, Class, Made, Runs, Key, Bar) \
  Row{#Name, Id, kCategory##Category, Number, Text, kStep##Step, kMade##Made, Runs, Key, Bar, false},
#include "PKCommandList.def"
};

#undef PK_KEY
#undef PK_NOKEY
#undef PK_BAR
#undef PK_NOBAR

struct CategoryRow {
  const char* name;
  int32_t menuId;
};

inline constexpr CategoryRow kCategories[] = {
#define PK_CATEGORY(Name, MenuId) CategoryRow{#Name, MenuId},
#include "PKCommandList.def"
};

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
