// Every menu resource of the program, read from its text form: mnemonics in
// whole "(&X)" forms and each taken once per menu level, no doubled dots, and
// shortcut labels that say the command table's keys (the menu bar's menus
// carry the label of every command that has a key, so that a menu shown before
// the shortcut table rewrites its labels says the same).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKAccelItem.h"
#include "PKCommandTable.h"

using namespace PKTOOL;

namespace {

struct MenuLine {
  std::string where;  // file:line
  std::string text;   // unescaped
  std::string ident;  // the id as written; empty for a POPUP
  bool popup = false;
};

// A menu level: its items in order, with the menu resource it belongs to.
struct MenuLevel {
  long resource = 0;
  std::vector<MenuLine> items;
};

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    out += e == 't' ? '\t' : e == 'n' ? '\n' : e;
  }
  return out;
}

// The levels of every menu of a .menu file; a level's items are its own, not
// its sub-menus' (those are levels of their own).
std::vector<MenuLevel> ReadLevels(const std::filesystem::path& file) {
  std::vector<MenuLevel> done, open;
  std::ifstream in(file);
  std::string line;
  long resource = 0;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line.substr(first));
    std::string word;
    words >> word;
    if (word == "MENU") {
      words >> resource;
    } else if (word == "BEGIN") {
      open.push_back(MenuLevel{resource, {}});
    } else if (word == "END") {
      if (open.empty()) continue;
      done.push_back(std::move(open.back()));
      open.pop_back();
    } else if ((word == "MENUITEM" || word == "POPUP") && !open.empty()) {
      const size_t q = line.find('"');
      if (q == std::string::npos) continue;  // a separator
      size_t end = q + 1;
      while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
      MenuLine item;
      item.where = file.parent_path().filename().string() + "/" + file.filename().string() + ":" +
                   std::to_string(number);
      item.text = Unescape(line.substr(q + 1, end - q - 1));
      item.popup = word == "POPUP";
      if (!item.popup) {
        std::string rest = line.substr(std::min(end + 1, line.size()));
        const size_t start = rest.find_first_not_of(" ,\t");
        if (start != std::string::npos) {
          rest = rest.substr(start);
          item.ident = rest.substr(0, rest.find_first_of(" ,\t"));
        }
      }
      open.back().items.push_back(item);
    }
  }
  return done;
}

std::vector<MenuLevel> EveryMenuLevel() {
  std::vector<MenuLevel> all;
  for (const auto& module : std::filesystem::directory_iterator(std::string(PK_SOURCE_DIR) + "/resources")) {
    if (!module.is_directory()) continue;
    for (const auto& file : std::filesystem::directory_iterator(module.path())) {
      if (file.path().extension() != ".menu") continue;
      for (MenuLevel& level : ReadLevels(file.path())) all.push_back(std::move(level));
    }
  }
  return all;
}

// The command row an item runs: by its kCmd name or its number.
const pkcmd::Row* RowOf(const std::string& ident) {
  if (ident.rfind("kCmd", 0) == 0) {
    const std::string name = ident.substr(4);
    for (const pkcmd::Row& row : pkcmd::kRows)
      if (!row.submenu && name == row.name) return &row;
    return nullptr;
  }
  if (ident.empty() || !std::isdigit(static_cast<unsigned char>(ident[0]))) return nullptr;
  return pkcmd::FindById(std::stoi(ident));
}

// The label the shortcut table writes behind the item; empty without a key.
std::string KeyLabel(const pkcmd::Row& row) {
  if (row.key.position < 0) return "";
  KxString text;
  PKAccelItem(row.id, row.key.code, row.key.flags).GetKeyText(text);
  return text.GetStr();
}

bool IsMenuBarMenu(long resource) {
  for (const pkcmd::CategoryRow& c : pkcmd::kCategories)
    if (c.menuId == resource)
      return c.group == pkcmd::kGroupFile || c.group == pkcmd::kGroupStory || c.group == pkcmd::kGroupWindow ||
             c.group == pkcmd::kGroupHelp || pkcmd::IsPageGroup(c.group);
  return false;
}

// The mnemonic of a label (upper case), 0 for none; `why` says what is wrong
// with its form.
char Mnemonic(const std::string& label, std::string* why) {
  char found = 0;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (i + 1 < label.size() && label[i + 1] == '&') {
      ++i;
      continue;
    }
    if (i + 1 >= label.size()) return *why = "a '&' ends the text", 0;
    if (found) return *why = "two mnemonics", 0;
    found = static_cast<char>(std::toupper(static_cast<unsigned char>(label[i + 1])));
    const bool opened = i > 0 && label[i - 1] == '(';
    const bool closed = i + 2 < label.size() && label[i + 2] == ')';
    if (opened != closed) return *why = "an unbalanced \"(&X)\"", 0;
  }
  return found;
}

// A run of dots other than one or three ("...." or "..").
bool HasStrayDots(const std::string& label) {
  for (size_t i = 0; i < label.size();) {
    if (label[i] != '.') {
      ++i;
      continue;
    }
    size_t run = 0;
    while (i < label.size() && label[i] == '.') ++run, ++i;
    if (run != 1 && run != 3) return true;
  }
  return false;
}

TEST(MenuResources, TheCheckFindsEachKindOfFault) {
  std::string why;
  struct Case {
    const char* label;
    char mnemonic;
    bool formFault, dots;
  } cases[] = {
      {"区域扩张(&X)...", 'X', false, false}, {"区域扩张&X)...", 0, true, false},
      {"区域扩张(&X...", 0, true, false},     {"2值化(&I)....", 'I', false, true},
      {"导入&3DRX...", '3', false, false},    {"&TWAIN...", 'T', false, false},
      {"A && B(&Z)", 'Z', false, false},      {"(&A)(&B)", 0, true, false},
      {"Zoom 2.5..", 0, false, true},         {"无", 0, false, false},
  };
  for (const Case& c : cases) {
    why.clear();
    EXPECT_EQ(Mnemonic(c.label, &why), c.mnemonic) << c.label;
    EXPECT_EQ(!why.empty(), c.formFault) << c.label << ": " << why;
    EXPECT_EQ(HasStrayDots(c.label), c.dots) << c.label;
  }
  const pkcmd::Row* save = RowOf("kCmdFileSave");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(KeyLabel(*save), "Ctrl+S");
  const pkcmd::Row* saveAs = RowOf("kCmdFileSaveAs");
  ASSERT_NE(saveAs, nullptr);
  EXPECT_EQ(KeyLabel(*saveAs), "Alt+Shift+S");
}

TEST(MenuResources, MnemonicsDotsAndShortcutLabelsAgreeWithTheCommandTable) {
  const std::vector<MenuLevel> levels = EveryMenuLevel();
  ASSERT_GT(levels.size(), 20u) << "the menu resources were not found under " << PK_SOURCE_DIR;
  int labelled = 0;
  for (const MenuLevel& level : levels) {
    std::map<char, std::string> taken;
    for (const MenuLine& item : level.items) {
      SCOPED_TRACE(item.where + " \"" + item.text + "\"");
      const size_t tab = item.text.find('\t');
      const std::string label = item.text.substr(0, tab);
      std::string why;
      const char mnemonic = Mnemonic(label, &why);
      EXPECT_TRUE(why.empty()) << why;
      EXPECT_FALSE(HasStrayDots(label)) << "doubled or missing dots";
      if (mnemonic) {
        auto [at, fresh] = taken.emplace(mnemonic, item.text);
        EXPECT_TRUE(fresh) << "&" << mnemonic << " is taken in the same menu by \"" << at->second << "\"";
      }
      if (item.popup) continue;
      const pkcmd::Row* row = RowOf(item.ident);
      const std::string shown = tab == std::string::npos ? "" : item.text.substr(tab + 1);
      const std::string key = row ? KeyLabel(*row) : "";
      if (!shown.empty()) {
        ++labelled;
        EXPECT_EQ(shown, key) << "the label is not the command table's key";
      } else if (!key.empty() && IsMenuBarMenu(level.resource)) {
        ADD_FAILURE() << "a menu bar item without the label of its key " << key;
      }
    }
  }
  EXPECT_GT(labelled, 20);
}

}  // namespace
