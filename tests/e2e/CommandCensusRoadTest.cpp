// The command census: every command of the command table that an item of the
// menu bar or a key reaches, run as a person runs it (the menu opened with
// Alt and the arrows, its item clicked; the key typed) in the states a user
// meets: no document, the story window, a story page with its drawing layer
// current, the same with a rectangle selected, its vector layer current, its
// layer group current and its locked layer current. Each outcome is one of
//   worked    the history gained a step with a name, or a window or dialog
//             opened, or what the windows show changed
//   said why  a message box with text
//   greyed    the menu item is greyed (and its key then does nothing)
//   silent    none of these: a fault
// A dialog is closed once with Cancel (which must change nothing) and once
// with OK on its defaults, whose outcome counts. Faults besides a silent
// command: a message without text, a step without a name, Latin words on
// screen that are not on the short list below, the program ending.
//
// With PK_CENSUS=ci each command runs in the first state where it is on; with
// PK_CENSUS=full every command runs in every state, and the outcome table
// goes to PK_CENSUS_TABLE (scripts/command-census.sh puts it into
// docs/COMMANDS.md). The table of every run is kept beside the road's
// pictures as census.md.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CensusPage.h"
#include "PKCommandTable.h"
#include "PkRoadFixture.h"
#include "StoryOnDisk.h"

namespace {

using pkroad::CensusLayer;
namespace pkcmd = PKTOOL::pkcmd;
using PKTOOL::kCmdFileExit;
using PKTOOL::kCmdFileClose;

enum class State { kNoDocument, kStory, kRaster, kSelection, kVector, kGroup, kLocked };
constexpr State kStates[] = {State::kRaster, State::kSelection, State::kVector, State::kGroup,
                             State::kLocked, State::kStory,     State::kNoDocument};
constexpr int kStateCount = 7;
const char* StateName(State s) {
  switch (s) {
    case State::kNoDocument: return "no document";
    case State::kStory: return "story window";
    case State::kRaster: return "drawing layer";
    case State::kSelection: return "selection";
    case State::kVector: return "vector layer";
    case State::kGroup: return "layer group";
    case State::kLocked: return "locked layer";
  }
  return "";
}

// Latin words allowed on screen: the product's name, format, device and
// unit names, and the key names of shortcuts.
const std::set<std::string> kAllowedWords = {
    "quillpage", "max", "twain", "photoshop", "psd", "png", "bmp", "jpeg", "jpg", "tiff", "tif", "pdf",
    "shd", "drx", "rgb", "cmyk", "dpi", "lpi", "mm", "cm", "px", "pt", "ok", "ctrl", "shift", "alt", "tab",
    "num", "del", "delete", "esc", "enter", "home", "end", "pgup", "pgdn", "ins", "space", "ui", "id", "ime",
    "web", "url", "ftp", "http", "https", "gb", "mb", "kb", "bit", "gif", "txt", "csv", "xml", "inch",
    "pixel", "ver", "targa", "tga", "fetchway"};
// Names of devices as the system has them (the printer that writes PDF files).
const std::set<std::string> kDeviceNames = {"PDF file"};

// A Latin word of two letters or more that the list does not allow; empty
// when the text has none. Paths, file patterns and addresses are passed over.
std::string LatinWord(const std::string& text) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token.find_first_of("/\\*@") != std::string::npos) continue;
    // A file's name: a dot between a letter or digit and a letter.
    bool fileName = false;
    for (size_t i = 1; i + 1 < token.size(); ++i)
      fileName |= token[i] == '.' && std::isalnum((unsigned char)token[i - 1]) && std::isalpha((unsigned char)token[i + 1]);
    if (fileName) continue;
    std::string word;
    auto judge = [&]() -> bool {
      if (word.size() >= 2) {
        std::string lower = word;
        for (char& c : lower) c = char(std::tolower((unsigned char)c));
        if (!kAllowedWords.count(lower)) return true;
      }
      word.clear();
      return false;
    };
    for (char c : token) {
      if (std::isalpha((unsigned char)c) && (unsigned char)c < 128) {
        word += c;
      } else if (judge()) {
        return word;
      }
    }
    if (judge()) return word;
  }
  return {};
}

// A line of a window's description split at its tabs.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    const size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return out;
}

// The visible texts of a dialog's description: window texts and list items.
std::vector<std::string> VisibleTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  int hiddenBelow = -1;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 3) continue;
    const int depth = std::atoi(f[1].c_str());
    if (hiddenBelow >= 0 && depth > hiddenBelow) continue;
    hiddenBelow = -1;
    if (f[0] == "W" && f.size() >= 6) {
      if (f[4].empty() || f[4][0] != 'v') {
        hiddenBelow = depth;
        continue;
      }
      if (!f[5].empty()) out.push_back(f[5]);
    } else if (f[0] == "I" && f.size() >= 4 && !f[3].empty()) {
      out.push_back(f[3]);
    }
  }
  return out;
}

// The text of a message box (its one label beside at most three buttons);
// false for a window that is none.
bool MessageText(const std::vector<std::string>& lines, std::string* text) {
  int labels = 0, buttons = 0, others = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 6 || f[0] != "W" || f[1] == "0") continue;
    if (f[2] == "STATIC" && f[3] == "65535") {
      *text = f[5];
      ++labels;
    } else if (f[2] == "BUTTON") {
      ++buttons;
    } else {
      ++others;
    }
  }
  return labels == 1 && buttons >= 1 && buttons <= 3 && others == 0;
}

// The key of a shortcut as xdotool names it.
std::string KeyName(const pkcmd::Key& key) {
  static const std::map<int, const char*> kSpecial = {
      {0x0900, "Delete"}, {0x1100, "KP_Add"}, {0x1200, "KP_Subtract"}, {0x1400, "F1"}, {0x1500, "F2"},
      {0x1600, "F3"},     {0x1700, "F4"},     {0x1800, "F5"},          {0x1900, "F6"}, {0x2000, "F7"},
      {0x2100, "F8"},     {0x2200, "F9"},     {0x2300, "F10"},         {0x2400, "F11"}, {0x2500, "F12"},
      {0x2600, "Tab"}};
  std::string name;
  if (auto it = kSpecial.find(key.code); it != kSpecial.end()) {
    name = it->second;
  } else if (key.code == '[') {
    name = "bracketleft";
  } else if (key.code == ']') {
    name = "bracketright";
  } else if (key.code < 128 && std::isalnum(key.code)) {
    name = std::string(1, char(std::tolower(key.code)));
  } else {
    return {};
  }
  std::string mods;
  if (key.flags & pkcmd::kCtrl) mods += "ctrl+";
  if (key.flags & pkcmd::kShift) mods += "shift+";
  if (key.flags & pkcmd::kAlt) mods += "alt+";
  return mods + name;
}

// One menu item the walk found: the menu bar's menu and the item indices down
// to it, its text and whether it was greyed.
struct MenuPlace {
  int bar = -1;
  std::vector<int> path;
  std::string text;
  bool greyed = false;
};

// A command the census runs.
struct Command {
  const pkcmd::Row* row;
  std::string menu;  // "File > Close" in the menus' own words
  std::string key;   // xdotool's name, empty without a key
};

// What one run found.
struct Outcome {
  std::string kind;  // "worked", "said why", "greyed", "silent", "ended"
  std::string how;   // what showed it: a step's name, a message, a window
  std::vector<std::string> faults;
};

// What the windows show before and after a command.
struct Look {
  int current = -1;  // the history's current row
  std::vector<std::string> rows;
  std::set<Window> windows;  // shown top-level windows
  std::string mainTitle;
  std::vector<PkShot> shots;  // the main window and the palettes
};

class CommandCensusRoad : public PkRoadTest {
 protected:
  static constexpr const char* kHistoryTitle = "历史记录";
  // The file dialogs' titles: OK without a file chosen keeps them open.
  const std::set<std::string> kFileDialogTitles = {"打开", "另存为", "保存"};

  bool full = false;
  std::string story, storyPage;
  State state = State::kNoDocument;
  int stepNo = 0;

  // ---- Windows --------------------------------------------------------------

  bool Alive() { return program > 0 && PkProgramDriver::WaitExit(program, 0) == -1; }
  std::vector<Window> Dialogs() { return driver->Shown("DIALOG"); }
  std::vector<Window> Menus() { return driver->Shown("POPUP_MENU"); }
  bool MenusGone() {
    return driver->WaitFor([&] { return Menus().empty(); }, 3000);
  }
  void CloseMenus() {
    for (int i = 0; i < 4 && !Menus().empty(); ++i) driver->Keys("Escape");
    if (!MenusGone()) ADD_FAILURE() << "Escape left a menu open";
    driver->Keys("Escape");  // the menu bar's mode
    driver->WaitIdle();
  }
  Window History() { return Palette(kHistoryTitle); }

  Look Take() {
    Look look;
    XSync(driver->GetDisplay(), False);
    driver->WaitIdle();
    for (const char* type : {"NORMAL", "UTILITY", "DIALOG"})
      for (Window w : driver->Shown(type)) look.windows.insert(w);
    look.mainTitle = driver->Title(main);
    if (const Window h = History()) {
      for (const std::string& line : driver->Describe(h)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 3 || f[0] != "R") continue;
        if (f[2].rfind("c ", 0) == 0) look.current = int(look.rows.size());
        look.rows.push_back(f[2].size() > 2 ? f[2].substr(2) : std::string());
      }
    }
    // Idle means painted: one picture each.
    look.shots.push_back(driver->Grab(main));
    for (Window w : Palettes()) look.shots.push_back(driver->Grab(w));
    return look;
  }
  static bool SameShots(const Look& a, const Look& b) {
    if (a.shots.size() != b.shots.size()) return false;
    for (size_t i = 0; i < a.shots.size(); ++i)
      if (a.shots[i].pixels != b.shots[i].pixels) return false;
    return true;
  }

  // ---- The menus --------------------------------------------------------------

  // Opens menu `bar` of the menu bar by keys and the items on `path` but its
  // last by pointer; the deepest menu window, 0 when one did not open.
  Window OpenMenu(int bar, const std::vector<int>& path, std::vector<std::string>* items) {
    PointAtMain();
    driver->AltToMenuBar(main);
    std::string keys;
    for (int i = 0; i < bar; ++i) keys += "Right ";
    driver->Xdotool("key --delay 15 " + keys + "Down");
    Window menu = 0;
    if (!driver->WaitFor([&] { return (menu = Top(Menus())) != 0; }, 5000)) return 0;
    for (size_t level = 0; level + 1 < path.size(); ++level) {
      const std::vector<std::string> lines = driver->Describe(menu);
      int top = -1, height = 0;
      if (!ItemBox(lines, path[level], &top, &height)) return 0;
      const size_t open = Menus().size();
      driver->Xdotool("mousemove --window " + N((long)menu) + " 30 " + N(top + height / 2));
      if (!driver->WaitFor([&] { return Menus().size() > open; }, 5000)) return 0;
      const std::vector<Window> now = Menus();
      menu = Top(now);
    }
    if (items) *items = driver->Describe(menu);
    return menu;
  }
  // The menu window opened last: the one that the others do not hold.
  Window Top(const std::vector<Window>& menus) {
    Window best = 0;
    int bestX = -1;
    for (Window w : menus) {
      const PkBox b = Box(w);
      if (b.left > bestX) bestX = b.left, best = w;
    }
    return best;
  }
  static bool ItemBox(const std::vector<std::string>& lines, int index, int* top, int* height) {
    for (const std::string& line : lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() >= 7 && f[0] == "M" && std::atoi(f[1].c_str()) == index) {
        *top = std::atoi(f[4].c_str());
        *height = std::atoi(f[5].c_str());
        return true;
      }
    }
    return false;
  }
  // Every command item of the menu bar's menus, by menu id.
  std::map<int, MenuPlace> WalkMenus() {
    std::map<int, MenuPlace> found;
    for (int bar = 0; bar < 10; ++bar) {
      std::vector<std::vector<int>> todo{{0}};
      std::map<std::vector<int>, std::string> names{{{}, ""}};
      while (!todo.empty()) {
        std::vector<int> path = todo.back();
        todo.pop_back();
        std::vector<std::string> lines;
        const Window menu = OpenMenu(bar, path, &lines);
        if (!menu) {
          ADD_FAILURE() << "menu " << bar << " did not open its items";
          CloseMenus();
          continue;
        }
        std::vector<int> parent(path.begin(), path.end() - 1);
        for (const std::string& line : lines) {
          const std::vector<std::string> f = Fields(line);
          if (f.size() < 7 || f[0] != "M" || f[3].find('-') != std::string::npos) continue;
          const int index = std::atoi(f[1].c_str()), id = std::atoi(f[2].c_str());
          std::vector<int> at = parent;
          at.push_back(index);
          std::string label = f[6];
          if (const size_t paren = label.find("(&"); paren != std::string::npos) label.resize(paren);
          if (const size_t space = label.find("  "); space != std::string::npos) label.resize(space);
          const std::string name = (names[parent].empty() ? "" : names[parent] + " > ") + label;
          if (f[3].find('s') != std::string::npos) {
            std::vector<int> deeper = at;
            deeper.push_back(0);
            names[at] = name;
            todo.push_back(deeper);
          } else if (id && !found.count(id)) {
            MenuPlace place;
            place.bar = bar;
            place.path = at;
            place.text = (bar < int(kBarNames.size()) ? kBarNames[size_t(bar)] + std::string(" > ") : "") + name;
            place.greyed = f[3].find('g') != std::string::npos;
            found[id] = place;
          }
        }
        CloseMenus();
      }
    }
    return found;
  }
  const std::vector<const char*> kBarNames = {"文件", "编辑", "作品", "显示", "选择",
                                              "图层", "尺子", "滤镜", "窗口", "帮助"};

  // ---- States -------------------------------------------------------------------

  // The story (two pages of small paper) made once through the new story
  // dialog; its first page's file.
  void MakeStory() {
    // The new story dialog puts stories in the home's story folder.
    story = root + "/home/story/story.qst";
    ASSERT_TRUE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 2, story, nullptr));
    Exit();
    const pkroad::StoryOnDisk seen = pkroad::StoryOnDisk::Of(story);
    ASSERT_FALSE(seen.pageFiles.empty()) << seen.error;
    storyPage = seen.pageFiles.front();
  }
  // A fresh home and the program in the state; false when it did not come.
  bool Enter(State s) {
    state = s;
    KillProgram();
    // A fresh home but for the story's folder.
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(root + "/home", ignored))
      if (e.path().filename() != "story") std::filesystem::remove_all(e.path(), ignored);
    if (s == State::kNoDocument) return StartProgram();
    const CensusLayer layer = s == State::kVector ? CensusLayer::kVector
                              : s == State::kGroup ? CensusLayer::kGroup
                              : s == State::kLocked ? CensusLayer::kLocked
                                                    : CensusLayer::kRaster;
    // 6 x 8 cm at 600 dpi.
    if (!pkroad::SaveCensusPage(storyPage, 1417, 1890, layer)) {
      ADD_FAILURE() << "the census page was not written";
      return false;
    }
    if (!StartProgram({story})) return false;
    if (s != State::kStory) {
      KxRect page;
      if (!OpenPageFromStory(1, &page)) {
        ADD_FAILURE() << "page 1 did not open from the story window";
        return false;
      }
      PlaceWindows();
      if (s == State::kSelection) {
        // The rectangle selection tool (M), dragged over the page's upper left quarter.
        FindPage(driver->Settled(main), &page);
        PointAtMain();
        ChooseTool("m", "矩形");
        int x, y, w, h;
        driver->Geometry(main, &x, &y, &w, &h);
        Drag(x + page.left + page.Width() / 8, y + page.top + page.Height() / 8, x + page.left + page.Width() / 2,
             y + page.top + page.Height() / 2);
      }
    }
    if (!History()) {
      PointAtMain();
      driver->Keys("F8");
      driver->WaitFor([&] { return History() != 0; }, 5000);
      PlaceWindows();
    }
    EXPECT_NE(History(), 0u) << "no history palette in state " << StateName(s);
    return true;
  }

  // ---- Running a command -----------------------------------------------------------

  // Chooses the command's menu item (or types its key when it has no item);
  // false when its item is greyed (the menus closed again).
  bool Invoke(const Command& c, const std::map<int, MenuPlace>& menus, bool* greyed) {
    *greyed = false;
    auto it = menus.find(c.row->id);
    if (it == menus.end()) {
      PointAtMain();
      driver->Keys(c.key);
      return true;
    }
    std::vector<std::string> lines;
    const Window menu = OpenMenu(it->second.bar, it->second.path, &lines);
    int top = -1, height = 0;
    if (!menu || !ItemBox(lines, it->second.path.back(), &top, &height)) {
      ADD_FAILURE() << c.menu << ": the item is not where the walk found it";
      CloseMenus();
      return false;
    }
    for (const std::string& line : lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() >= 7 && f[0] == "M" && std::atoi(f[1].c_str()) == it->second.path.back())
        *greyed = f[3].find('g') != std::string::npos;
    }
    if (*greyed) {
      CloseMenus();
      return false;
    }
    driver->Xdotool("mousemove --window " + N((long)menu) + " 30 " + N(top + height / 2) + " click 1");
    if (!MenusGone()) CloseMenus();
    return true;
  }

  // The faults of a dialog's or message's texts.
  void JudgeTexts(const std::vector<std::string>& lines, const std::string& where, Outcome* out) {
    for (const std::string& text : VisibleTexts(lines)) {
      if (kDeviceNames.count(text)) continue;
      const std::string word = LatinWord(text);
      if (!word.empty()) out->faults.push_back(where + " shows Latin text \"" + text + "\"");
    }
  }

  // What the command did after it was chosen: the dialogs it opened are
  // answered (Cancel then the command again and OK, when `again` is given),
  // then the history and the windows are compared with `before`.
  Outcome Observe(const Look& before, const std::function<void()>& again, int depth = 0) {
    Outcome out;
    if (!Alive()) return {"ended", "the program ended", {"the program ended"}};
    driver->WaitIdle();
    Window dialog = 0;
    for (Window w : Dialogs())
      if (!before.windows.count(w)) dialog = w;
    if (dialog) {
      const std::vector<std::string> lines = driver->Describe(dialog);
      std::string text;
      const std::string title = driver->Title(dialog);
      if (MessageText(lines, &text)) {
        JudgeTexts(lines, "the message \"" + title + "\"", &out);
        if (text.find_first_not_of(' ') == std::string::npos)
          out.faults.push_back("a message \"" + title + "\" without text");
        Answer(dialog, "Escape");
        Outcome next = Observe(before, nullptr, depth + 1);
        out.kind = next.kind == "silent" || next.kind.empty() ? "said why" : next.kind;
        out.how = "\"" + text + "\"" + (next.how.empty() || next.kind == "silent" ? "" : "; " + next.how);
        out.faults.insert(out.faults.end(), next.faults.begin(), next.faults.end());
        return out;
      }
      JudgeTexts(lines, "the dialog \"" + title + "\"", &out);
      if (again && depth == 0) {
        // Cancel (Escape) changes nothing.
        if (!Answer(dialog, "Escape")) {
          out.faults.push_back("Cancel did not close \"" + title + "\"");
          return out.kind = "silent", out;
        }
        const Look cancelled = Take();
        if (cancelled.current != before.current)
          out.faults.push_back("Cancel of \"" + title + "\" left a step in the history");
        again();
        driver->WaitIdle();
        dialog = 0;
        for (Window w : Dialogs())
          if (!before.windows.count(w)) dialog = w;
        if (!dialog) {
          out.faults.push_back("the command opened no dialog the second time");
          return out.kind = "silent", out;
        }
      }
      // OK on the defaults (Return).
      if (!Answer(dialog, "Return")) {
        // Still open: a message over it says why, or OK did nothing.
        Window over = 0;
        for (Window w : Dialogs())
          if (w != dialog && !before.windows.count(w)) over = w;
        if (over && depth < 3) {
          Look withDialog = before;
          withDialog.windows.insert(dialog);
          Outcome inner = Observe(withDialog, nullptr, depth + 1);
          Answer(dialog, "Escape");
          out.kind = inner.kind == "silent" ? "silent" : "worked";
          out.how = "dialog \"" + title + "\", OK: " + inner.how;
          out.faults.insert(out.faults.end(), inner.faults.begin(), inner.faults.end());
          return out;
        }
        Answer(dialog, "Escape");
        if (kFileDialogTitles.count(title)) {
          // A file dialog waits for a file to be chosen: it opened, which is the work.
          out.kind = "worked";
          out.how = "dialog \"" + title + "\" (no file chosen)";
          return out;
        }
        out.faults.push_back("OK of \"" + title + "\" did nothing");
        out.kind = "silent";
        out.how = "dialog \"" + title + "\"";
        return out;
      }
      if (depth < 3) {
        Outcome after = Observe(before, nullptr, depth + 1);
        out.faults.insert(out.faults.end(), after.faults.begin(), after.faults.end());
        out.kind = after.kind;
        out.how = "dialog \"" + title + "\"" + (after.how.empty() ? "" : ", OK: " + after.how);
        if (after.kind == "silent") {
          // A dialog whose OK changed nothing visible: the dialog itself was the work
          // (settings kept), unless it stood for a change the page does not show.
          out.kind = "worked";
        }
        return out;
      }
      out.kind = "worked";
      out.how = "dialog \"" + title + "\"";
      return out;
    }
    const Look after = Take();
    if (after.current > before.current || (after.current >= 0 && after.rows.size() != before.rows.size() &&
                                           after.current != before.current)) {
      std::string names;
      for (int i = std::max(0, before.current + 1); i <= after.current && i < int(after.rows.size()); ++i) {
        const std::string& name = after.rows[size_t(i)];
        if (name.find_first_not_of(' ') == std::string::npos) out.faults.push_back("a history step without a name");
        names += (names.empty() ? "" : ", ") + name;
      }
      return {"worked", "step \"" + names + "\"", out.faults};
    }
    if (after.current != before.current && before.current >= 0 && after.current >= 0) {
      return {"worked", "history moved", out.faults};
    }
    if (after.windows != before.windows || after.mainTitle != before.mainTitle) {
      std::string shown;
      for (Window w : after.windows)
        if (!before.windows.count(w)) shown += (shown.empty() ? "" : ", ") + driver->Title(w);
      return {"worked", shown.empty() ? "windows changed" : "opened " + shown, out.faults};
    }
    if (!SameShots(before, after)) return {"worked", "the view changed", out.faults};
    return {"silent", "", out.faults};
  }
  // Sends a key to the dialog; true once it is gone.
  bool Answer(Window dialog, const char* key) {
    PointAtCaption(dialog);
    driver->Keys(key);
    const bool gone = driver->WaitFor(
        [&] {
          for (Window w : Dialogs())
            if (w == dialog) return false;
          return true;
        },
        8000);
    if (Alive()) driver->WaitIdle();
    return gone;
  }

  // Back to the state's own look: the steps the command added undone; the
  // program started again into the state when a window came or went that
  // undoing does not bring back.
  void Restore(const Look& before) {
    if (!Alive()) {
      Enter(state);
      return;
    }
    for (Window w : Dialogs())
      if (!before.windows.count(w)) Answer(w, "Escape");
    Look now = Take();
    for (int i = 0; i < 8 && now.current > before.current; ++i) {
      PointAtMain();
      driver->Keys("ctrl+z");
      now = Take();
    }
    // A window that came or went other than a palette (a document window), or
    // the history palette gone (Tab hides the palettes): the state anew.
    bool windows = now.windows.size() != before.windows.size();
    for (Window w : now.windows) windows |= !before.windows.count(w) && driver->Title(w) != "";
    const std::vector<Window> palettes = Palettes();
    if (windows) {
      // Palettes shown or hidden by the command are put back by it (a switch).
      std::set<Window> shownNow(palettes.begin(), palettes.end());
      windows = false;
      for (Window w : now.windows)
        if (!before.windows.count(w) && !shownNow.count(w)) windows = true;
    }
    if (now.mainTitle != before.mainTitle || now.current != before.current || windows || !History()) Enter(state);
  }

  Outcome Run(const Command& c, const std::map<int, MenuPlace>& menus) {
    const Look before = Take();
    bool greyed = false;
    const bool chosen = Invoke(c, menus, &greyed);
    Outcome out;
    if (!chosen && !greyed) return {"silent", "the item could not be chosen", {"the item could not be chosen"}};
    if (greyed) {
      out = {"greyed", "", {}};
      if (!c.key.empty()) {
        // Its key does nothing either.
        PointAtMain();
        driver->Keys(c.key);
        const Outcome keyed = Observe(before, nullptr, 1);
        if (keyed.kind != "silent") {
          out.faults.push_back("greyed, but its key " + c.key + " " + keyed.kind + " (" + keyed.how + ")");
          out.faults.insert(out.faults.end(), keyed.faults.begin(), keyed.faults.end());
        }
        Restore(before);
      }
      return out;
    }
    out = Observe(before, [&] {
      bool unused;
      Invoke(c, menus, &unused);
    });
    if (!Alive() && out.kind != "ended") {
      out.faults.push_back("the program ended after " + out.kind + " (" + out.how + ")");
      out.kind = "ended";
    }
    if (c.row->id == kCmdFileExit && out.kind == "ended") {
      const int status = PkProgramDriver::WaitExit(program, pktest::kWaitMs);
      out = status == 0 ? Outcome{"worked", "the program ended", {}}
                        : Outcome{"ended", "exit status " + N(status), {"the program ended with " + N(status)}};
    }
    if (out.kind == "silent") out.faults.push_back("nothing happened");
    Restore(before);
    return out;
  }

  // ---- The table ---------------------------------------------------------------------

  static std::string Cell(const Outcome& o) {
    if (o.kind.empty()) return "";
    return o.faults.empty() ? o.kind : o.kind + " (fault)";
  }
};

// Each command of the table that a menu item or key reaches: the menu bar
// walked in the first state, the keys from the table.
std::vector<Command> CensusCommands(const std::map<int, MenuPlace>& menus) {
  std::vector<Command> out;
  for (const pkcmd::Row& row : pkcmd::kRows) {
    if (row.submenu || row.id == 0) continue;
    Command c{&row, "", row.key.position >= 0 ? KeyName(row.key) : std::string()};
    if (auto it = menus.find(row.id); it != menus.end()) c.menu = it->second.text;
    if (c.menu.empty() && c.key.empty()) continue;
    if (std::any_of(out.begin(), out.end(), [&](const Command& o) { return o.row->id == row.id; })) continue;
    out.push_back(c);
  }
  // The commands that end the program or close its document go last.
  std::stable_partition(out.begin(), out.end(), [](const Command& c) {
    return c.row->id != kCmdFileExit && c.row->id != kCmdFileClose;
  });
  return out;
}

TEST_F(CommandCensusRoad, EveryCommandWorksSaysWhyOrIsGreyed) {
  // PK_CENSUS=ci: each command once where it is on; full: the whole matrix.
  // Unset, the road is skipped: its ci part does not yet fit CI's time.
  const char* scope = std::getenv("PK_CENSUS");
  if (!scope) GTEST_SKIP() << "set PK_CENSUS=ci or PK_CENSUS=full (scripts/command-census.sh)";
  full = std::string(scope) == "full";
  ASSERT_NO_FATAL_FAILURE(MakeStory());

  std::vector<Command> commands;
  std::map<int, std::vector<Outcome>> results;  // by menu id, by state
  std::set<int> ranEnabled;
  std::vector<std::string> faults;
  for (int column = 0; column < kStateCount; ++column) {
    const State s = kStates[column];
    ASSERT_TRUE(Enter(s)) << StateName(s);
    std::map<int, MenuPlace> menus = WalkMenus();
    if (commands.empty()) commands = CensusCommands(menus);
    for (const Command& c : commands) {
      if (const char* only = std::getenv("PK_CENSUS_ONLY"))
        if (("," + std::string(only) + ",").find("," + std::string(c.row->name) + ",") == std::string::npos) continue;
      std::vector<Outcome>& cells = results[c.row->id];
      cells.resize(kStateCount);
      auto place = menus.find(c.row->id);
      const bool greyed = place != menus.end() && place->second.greyed;
      // In CI a command runs once where it is on; greyed items are read from the walk.
      if (!full && (ranEnabled.count(c.row->id) || greyed)) {
        if (greyed) cells[size_t(column)] = {"greyed", "", {}};
        continue;
      }
      if (!full && place == menus.end() && s != kStates[0] && ranEnabled.count(c.row->id)) continue;
      Outcome o = Run(c, menus);
      if (o.kind != "greyed") ranEnabled.insert(c.row->id);
      for (const std::string& f : o.faults)
        faults.push_back(std::string(c.row->name) + " (" + StateName(s) + "): " + f);
      cells[size_t(column)] = o;
      std::fprintf(stderr, "census: %s | %s | %s | %s%s\n", StateName(s), c.row->name, o.kind.c_str(), o.how.c_str(),
                   o.faults.empty() ? "" : (" | FAULT " + o.faults.front()).c_str());
      // The menus as they are now, after a command that changed what is on.
      if (c.row->id == kCmdFileExit || c.row->id == kCmdFileClose) menus = WalkMenus();
    }
  }
  KillProgram();

  // The table.
  int counts[5] = {};  // worked, said why, greyed, silent, faults
  std::ostringstream table;
  table << "| command | reached by |";
  for (const State s : kStates) table << " " << StateName(s) << " |";
  table << "\n|---|---|";
  for (int i = 0; i < kStateCount; ++i) table << "---|";
  table << "\n";
  for (const Command& c : commands) {
    table << "| " << c.row->name << " | " << (c.menu.empty() ? "" : c.menu)
          << (c.key.empty() ? "" : (c.menu.empty() ? "" : ", ") + std::string("`") + c.key + "`") << " |";
    for (const Outcome& o : results[c.row->id]) {
      table << " " << Cell(o) << " |";
      counts[0] += o.kind == "worked";
      counts[1] += o.kind == "said why";
      counts[2] += o.kind == "greyed";
      counts[3] += o.kind == "silent" || o.kind == "ended";
      counts[4] += !o.faults.empty();
    }
    table << "\n";
  }
  std::ostringstream head;
  head << "Commands: " << commands.size() << "; states: " << kStateCount << "; outcomes: worked " << counts[0]
       << ", said why " << counts[1] << ", greyed " << counts[2] << ", silent " << counts[3]
       << "; cells with a fault: " << counts[4] << (full ? "" : " (each command in the first state where it is on)")
       << ".\n\n";
  std::string faultList;
  for (const std::string& f : faults) faultList += "- " + f + "\n";
  const std::string text = head.str() + table.str() + (faultList.empty() ? "" : "\nFaults:\n\n" + faultList);
  std::ofstream(shots + "/census.md") << text;
  if (const char* out = std::getenv("PK_CENSUS_TABLE")) std::ofstream(out) << text;

  if (!std::getenv("PK_CENSUS_ONLY")) EXPECT_GT(commands.size(), 100u) << "the census reached too few commands";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << faultList;
}

}  // namespace
