// The command census: every command of the command table that an item of the
// menu bar or a key reaches, run as a person runs it (the menu opened with
// Alt and the arrows, its sub-menus and item by the pointer; the key typed) in
// the states a user meets, each a case of its own that starts from a fresh
// home: no document, the story window, a story page with its drawing layer
// current, the same with a rectangle selected, its vector layer current, its
// layer group current and its locked layer current. Each outcome is one of
//   worked    the history gained a step with a name, a window or dialog
//             opened, a file was written, the page window shows another
//             picture, or the item's check mark changed (a switch whose effect
//             the page does not show)
//   said why  a message box with text
//   greyed    the item is greyed where the user sees it (the menu item; for a
//             command only a key reaches, its item of the page's editing or
//             view menu), and its key then does nothing either
//   silent    none of these: a fault
//   -         no item and no key reaches it in that state
// A dialog is closed once with Cancel (which must change nothing) and once
// with OK on its defaults; a message box is answered with its default button.
// Faults besides a silent command: a message without text, a step without a
// name, Latin words or kana on screen that are not on the short list below,
// the program ending, undoing a command's steps that does not bring the page
// window's picture back.
//
// After each command its steps are undone and the view brought back as a
// person would (Escape, the switch again, Ctrl+0, the normal turn); a command
// whose effect stays (a document window opened or closed, the story changed,
// another layer current) starts the state anew before the next command, but a
// view command may leave the view (those run last). Each look asks the
// program first whether it is idle (it answers once it has handled all that
// came before, a modal loop's input included), then reads what changed
// cheaply: the history palette's rows, the shown windows and titles, the files
// of the test's folders, and only when none of these changed a picture of the
// page window. The look that shows the state back after a command is the next
// command's look before. The log gives each command's milliseconds by phase
// ("census-time") and the case's by phase and by what it waited for
// ("census-phases").
//
// PK_CENSUS unset or "ci" (CI): every cell the committed table of
// docs/COMMANDS.md has on (worked or said why) runs, and a command the table
// does not know runs wherever it is on; the cells the table has greyed are
// read from one walk of the menus (each menu of the bar and the page's
// editing and view menus opened once), the key of each typed once (it must
// do nothing), and one the walk does not read greyed runs. A cell on where the table has it greyed, or the reverse, fails the
// case, naming the command, the state and both outcomes. A state's cells are
// spread over a few cases where one would take long. PK_CENSUS=full runs
// every command in every state and writes the state's column to the folder
// PK_CENSUS_OUT (scripts/command-census.sh makes the table of them).
// PK_CENSUS_ONLY=A,B limits a run to the commands named. Each case keeps its
// column beside its pictures as census.tsv.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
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
#include "PkScratchFolder.h"
#include "StoryOnDisk.h"

namespace {

using pkroad::CensusLayer;
namespace pkcmd = PKTOOL::pkcmd;
using PKTOOL::kCmdFileClose;
using PKTOOL::kCmdFileExit;

enum class State { kRaster, kSelection, kVector, kGroup, kLocked, kStory, kNoDocument };
struct StateName {
  State state;
  const char* name;  // the table's column
};
// The states in the table's order, which is also the order of preference for
// a command's turn in CI.
constexpr StateName kStates[] = {{State::kRaster, "drawing layer"}, {State::kSelection, "selection"},
                                 {State::kVector, "vector layer"},  {State::kGroup, "layer group"},
                                 {State::kLocked, "locked layer"},  {State::kStory, "story window"},
                                 {State::kNoDocument, "no document"}};
const char* NameOf(State s) {
  for (const StateName& n : kStates)
    if (n.state == s) return n.name;
  return "";
}
bool PageState(State s) { return s != State::kStory && s != State::kNoDocument; }

// Latin words allowed on screen: the product's name, format, device, paper
// and unit names, and the key names of shortcuts.
const std::set<std::string> kAllowedWords = {
    "quillpage", "max", "twain", "photoshop", "psd", "png", "bmp", "jpeg", "jpg", "tiff", "tif", "pdf",
    "shd", "drx", "rgb", "cmyk", "dpi", "lpi", "mm", "cm", "px", "pt", "ok", "ctrl", "shift", "alt", "tab",
    "num", "del", "delete", "esc", "enter", "home", "end", "pgup", "pgdn", "ins", "space", "ui", "id", "ime",
    "web", "url", "ftp", "http", "https", "gb", "mb", "kb", "bit", "gif", "txt", "csv", "xml", "inch",
    "pixel", "ver", "targa", "tga", "fetchway", "jis", "iso", "sane", "usb"};
// Names as the system has them: the printer that writes PDF files, and the
// system and its service pack as the platform layer reports them.
const std::set<std::string> kDeviceNames = {"PDF file", "Windows XP Professional", "Service Pack 2"};

// A Latin word of two letters or more that the list does not allow; empty
// when the text has none. Paths, file patterns and addresses are passed over.
std::string LatinWord(const std::string& text) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token.find_first_of("/\\*@") != std::string::npos) continue;
    if (token == "PK_MAX") continue;  // the program's own name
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

// Whether a UTF-8 text holds a kana letter (Japanese, not the interface's
// language); the middle dot and the prolonged sound mark are passed over.
bool HasKana(const std::string& text) {
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    const unsigned char a = (unsigned char)text[i], b = (unsigned char)text[i + 1], c = (unsigned char)text[i + 2];
    if (a != 0xE3 || (b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) continue;
    const unsigned code = ((a & 0x0Fu) << 12) | ((b & 0x3Fu) << 6) | (c & 0x3Fu);
    if (code >= 0x3041 && code <= 0x30FA) return true;
  }
  return false;
}

// The families of the fonts this system has (fontconfig's names): a font
// list shows them as the system names them.
const std::set<std::string>& FontFamilies() {
  static const std::set<std::string> families = [] {
    std::set<std::string> out;
    if (FILE* list = popen("fc-list : family 2>/dev/null", "r")) {
      char line[512];
      while (fgets(line, sizeof line, list)) {
        std::string all(line);
        all.erase(all.find_last_not_of("\r\n") + 1);
        std::istringstream names(all);
        std::string name;
        while (std::getline(names, name, ',')) out.insert(name);
      }
      pclose(list);
    }
    return out;
  }();
  return families;
}

// Every text of the program's resources (UTF-8), to tell a resource's text
// on screen from one the code made.
const std::string& ResourceTexts() {
  static const std::string all = [] {
    std::string out;
    std::error_code ignored;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(PK_SOURCE_DIR) + "/resources", ignored)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".str" && ext != ".dlg" && ext != ".menu") continue;
      std::ifstream in(e.path());
      out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      out += "\n";
    }
    return out;
  }();
  return all;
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
    if (f.size() < 3 || (f[0] != "W" && f[0] != "I")) continue;
    const int depth = std::atoi(f[1].c_str());
    if (hiddenBelow >= 0 && depth > hiddenBelow) continue;
    hiddenBelow = -1;
    if (f[0] == "W" && f.size() >= 10) {
      if (f[4].empty() || f[4][0] != 'v') {
        hiddenBelow = depth;
        continue;
      }
      if (!f[9].empty()) out.push_back(f[9]);
    } else if (f[0] == "I" && f.size() >= 4 && !f[3].empty()) {
      out.push_back(f[3]);
    }
  }
  return out;
}

// The text of a message box (its one label beside at most three buttons, and
// the icon its kind shows); false for a window that is none.
bool MessageText(const std::vector<std::string>& lines, std::string* text) {
  int labels = 0, buttons = 0, others = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 10 || f[0] != "W" || f[1] == "0") continue;
    if (f[2] == "STATIC" && f[3] == "65535") {
      *text = f[9];
      ++labels;
    } else if (f[2] == "BUTTON") {
      ++buttons;
    } else if (f[2] == "STATIC" && f[3] == "65534" && f[9].empty()) {
      // the icon
    } else {
      ++others;
    }
  }
  return labels == 1 && buttons >= 1 && buttons <= 3 && others == 0;
}

// Whether the dialog's OK button (id 1) is shown greyed: OK cannot be given
// on its defaults, which the dialog shows.
bool OkGreyed(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() >= 10 && f[0] == "W" && f[2] == "BUTTON" && f[3] == "1") return f[4] == "vd";
  }
  return false;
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

// A menu item's label without its mnemonic and shortcut.
std::string Label(std::string text) {
  if (const size_t paren = text.find("(&"); paren != std::string::npos) text.resize(paren);
  if (const size_t tab = text.find('\t'); tab != std::string::npos) text.resize(tab);
  if (const size_t space = text.find("  "); space != std::string::npos) text.resize(space);
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Where a command's item is in the menu bar: the bar's position and the
// positions below it down to the item, and the labels on the way.
struct MenuPlace {
  int bar = -1;
  std::vector<int> path;
  std::string text;  // "文件 > 导入 > TWAIN"
};

// The menu bar's command items by id (the first place of each), from the
// main window's description.
std::map<int, MenuPlace> MenuBarPlaces(const std::vector<std::string>& lines) {
  std::map<int, MenuPlace> out;
  std::map<std::string, std::string> labels;  // by path
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 5 || f[0] != "B" || f[3].find('-') != std::string::npos) continue;
    const std::string& path = f[1];
    const size_t dot = path.rfind('.');
    const std::string parent = dot == std::string::npos ? "" : path.substr(0, dot);
    const std::string label = Label(f[4]);
    labels[path] = parent.empty() ? label : labels[parent] + " > " + label;
    const int id = std::atoi(f[2].c_str());
    if (f[3].find('s') != std::string::npos || id <= 0 || parent.empty() || out.count(id)) continue;
    MenuPlace place;
    std::istringstream in(path);
    std::string part;
    while (std::getline(in, part, '.')) place.path.push_back(std::atoi(part.c_str()));
    place.bar = place.path.front();
    place.path.erase(place.path.begin());
    place.text = labels[path];
    out[id] = place;
  }
  return out;
}

// A command the census runs.
struct Command {
  const pkcmd::Row* row;
  std::string key;  // xdotool's name, empty without a key
};

// What one run found.
struct Outcome {
  std::string kind;  // worked, said why, greyed, silent, ended, absent
  std::string how;   // what showed it: a step's name, a message, a window
  std::vector<std::string> faults;
  std::vector<std::string> known;  // faults being mended elsewhere: marked, not failed
};

// Faults that other work is mending: the table marks them, the run does not
// fail on them. A fault whose Latin or kana text is a resource's own text
// (translated in the resources) counts as one of these too.
struct KnownFault {
  const char* command;
  const char* fault;  // a part of the fault's text
};
// None now: an entry goes here, with the reason, only while another branch
// mends its fault.
const std::vector<KnownFault> kKnownFaults;

// What the windows show before and after a command.
struct Look {
  bool alive = true;
  std::vector<std::pair<Window, std::string>> windows;  // shown top-level windows and types
  std::string mainTitle;
  std::vector<std::string> documents;  // the document windows in the main window: class and title
  std::vector<std::string> bars;       // the main window's own children (its bars): class and whether shown
  std::string status;                  // the texts of the status bar's parts
  bool history = false;                // the history palette is shown
  int current = -1;                    // its current row
  std::vector<std::string> rows;
  std::string layers;                  // the page windows' current layers: place and name
  std::map<std::string, std::pair<uintmax_t, long long>> files;  // size and time of each file
  std::vector<std::string> menuLines;   // the main window's menu bar ("B" lines)
  PkShot view;                          // the main window's document area
  bool viewTaken = false;               // `view` is of this look (not only of the one before)
  std::vector<std::string> controls;  // the main window's and its children's: class, id, shown and enabled
};

class CommandCensusRoad : public PkRoadTest {
 protected:
  static constexpr const char* kHistoryTitle = "历史记录";
  // The story's folder in the home, named (as its file) in digits: a name
  // of Latin letters would show on screen as Latin text.
  static constexpr const char* kStoryFolder = "/home/1234";
  // The story's paper in centimetres: the new story dialog's smallest sizes
  // known to be taken.
  static constexpr const char* kPaperWidth = "6.00";
  static constexpr const char* kPaperHeight = "8.00";
  // The file dialogs' titles: OK without a file chosen keeps them open.
  const std::set<std::string> kFileDialogTitles = {"打开", "另存为", "保存", "导入", "选择文件夹"};

  // The table was taken with no scanner: the program sees none, whatever scanner test
  // device an earlier road of this process named in SANE's configuration (its folder is
  // in the environment the program inherits).
  void SetUp() override {
    const char* sane = std::getenv("SANE_CONFIG_DIR");
    m_hadSane = sane != nullptr;
    if (sane) m_saneBefore = sane;
    setenv("SANE_CONFIG_DIR", m_noScanner.Path().c_str(), 1);
    PkRoadTest::SetUp();
  }
  void TearDown() override {
    PkRoadTest::TearDown();
    if (m_hadSane)
      setenv("SANE_CONFIG_DIR", m_saneBefore.c_str(), 1);
    else
      unsetenv("SANE_CONFIG_DIR");
  }
  pktest::ScratchFolder m_noScanner{"pknoscanner"};
  bool m_hadSane = false;
  std::string m_saneBefore;

  bool full = false;
  std::string story, storyPage, pristine;
  State state = State::kNoDocument;
  int restarts = 0, pictures = 0;
  std::string running;  // the command being run
  // The state's look as the last restore showed it back (the next command's
  // look before), while it holds.
  Look baseline;
  bool haveBaseline = false;
  // What the last command's observation looked at once its dialogs closed.
  Look observed;
  // The state is to start anew before the next command (a command's effect
  // stayed, or the program ended).
  bool stale = false;
  void StartAnew() {
    ++restarts;
    stale = true;
    haveBaseline = false;
  }

  // Where the case's time goes, in milliseconds: by the step of a command
  // it is spent in (look, invoke, cancel, ok, after, restore ...), and by
  // what it waits for (the program's idle answer, xdotool, a description,
  // a picture, the files; "harness" the road's own work). Each clock counts
  // a phase's own time: a phase begun inside another stops the other's.
  struct PhaseClock {
    std::map<std::string, long long> ms;
    std::string now;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    explicit PhaseClock(const char* first) : now(first) {}
    std::string Switch(std::string phase) {
      const auto t = std::chrono::steady_clock::now();
      ms[now] += std::chrono::duration_cast<std::chrono::milliseconds>(t - since).count();
      since = t;
      std::swap(now, phase);
      return phase;
    }
    std::string Text() {
      Switch(now);
      std::string out;
      for (const auto& [phase, n] : ms)
        if (n > 0) out += (out.empty() ? "" : ", ") + phase + " " + std::to_string(n);
      return out;
    }
  };
  PhaseClock steps{"between"}, waits{"harness"};
  struct Phase {
    PhaseClock& clock;
    std::string previous;
    Phase(PhaseClock& c, const char* phase) : clock(c), previous(c.Switch(phase)) {}
    ~Phase() { clock.Switch(previous); }
  };

  bool X(const std::string& args) {
    Phase p(waits, "xdotool");
    return driver->Xdotool(args);
  }
  bool Keys(const std::string& keys) {
    Phase p(waits, "xdotool");
    return driver->Keys(keys);
  }
  std::vector<std::string> Describe(Window w) {
    Phase p(waits, "describe");
    return driver->Describe(w);
  }

  // ---- Windows --------------------------------------------------------------

  bool Alive() { return program > 0 && PkProgramDriver::WaitExit(program, 0) == -1; }
  // Idle, and false (without a failure) when the program ended meanwhile.
  bool Idle() {
    Phase p(waits, "idle");
    if (!Alive()) return false;
    // A command may end the program while the question is on its way (File >
    // Exit): only a program still running that does not answer is a fault.
    if (!driver->AskIdleQuietly(main) && PkProgramDriver::WaitExit(program, pktest::kWaitMs) == -1)
      ADD_FAILURE() << "the program did not go idle";
    return Alive();
  }
  std::vector<Window> Menus() { return driver->Shown("POPUP_MENU"); }
  // The dialog above the others that was not there before; 0 when none.
  Window NewDialog(const Look& before) {
    Window top = 0;
    for (const auto& [w, type] : driver->ShownWithTypes())
      if (type == "DIALOG" && !Had(before, w)) top = w;
    return top;
  }
  static bool Had(const Look& look, Window w) {
    for (const auto& shown : look.windows)
      if (shown.first == w) return true;
    return false;
  }
  bool Shown(Window w) {
    for (const auto& [shown, type] : driver->ShownWithTypes())
      if (shown == w) return true;
    return false;
  }
  Window History() { return Palette(kHistoryTitle); }
  // Escape until no menu is open, and the menu bar's mode left.
  void CloseMenus() {
    for (int i = 0; i < 4 && !Menus().empty(); ++i) {
      X("key Escape");
      if (!Idle()) return;
    }
    if (!Menus().empty()) ADD_FAILURE() << "Escape left a menu open";
  }

  // The files under the test's folder (but for its sockets and pipes), read
  // once no save is half done: a save's temporary file (tmpXXXX.TMP, written
  // in the last seconds) is renamed to its file at once, and the file it
  // becomes is what a command wrote. (One left by a killed program is old.)
  std::map<std::string, std::pair<uintmax_t, long long>> Files() {
    Phase p(waits, "files");
    driver->WaitFor(
        [&] {
          std::error_code e;
          const auto now = std::filesystem::file_time_type::clock::now();
          for (auto it = std::filesystem::recursive_directory_iterator(root, e);
               !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e)) {
            const std::string name = it->path().filename().string();
            if (name == "run") {
              it.disable_recursion_pending();
            } else if (name.rfind("tmp", 0) == 0 && it->path().extension() == ".TMP") {
              std::error_code t;
              const auto written = std::filesystem::last_write_time(it->path(), t);
              if (!t && now - written < std::chrono::seconds(3)) return false;
            }
          }
          return true;
        },
        2000);
    std::map<std::string, std::pair<uintmax_t, long long>> out;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().filename() == "run") {
        it.disable_recursion_pending();
        continue;
      }
      // The program's settings files: the main frame's timer writes the
      // windows' places to them whenever they moved, at no command's asking.
      if (it->path().extension() == ".pff") continue;
      // Their save's temporary file beside them (tmpXXXX.TMP, renamed to the
      // settings file at once), met while the timer writes.
      if (const std::string name = it->path().filename().string();
          name.rfind("tmp", 0) == 0 && it->path().extension() == ".TMP") {
        bool settings = false;
        for (const auto& sibling : std::filesystem::directory_iterator(it->path().parent_path(), error))
          settings = settings || sibling.path().extension() == ".pff";
        if (settings) continue;
      }
      struct stat st {};
      if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      out[it->path().string().substr(root.size())] = {uintmax_t(st.st_size),
                                                      (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
  }
  // The document area of the main window: below its bars, above its status bar.
  static constexpr int kViewTop = 80;
  PkShot View() {
    Phase p(waits, "picture");
    constexpr int kTop = kViewTop, kBottom = 30;
    PkShot out;
    Display* dpy = driver->GetDisplay();
    XSync(dpy, False);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, main, &a) || a.height <= kTop + kBottom) return out;
    XImage* image = XGetImage(dpy, main, 0, kTop, unsigned(a.width), unsigned(a.height - kTop - kBottom), AllPlanes, ZPixmap);
    if (!image) return out;
    out.width = a.width;
    out.height = a.height - kTop - kBottom;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    uint32_t* to = out.pixels.data();
    for (int y = 0; y < out.height; ++y, to += out.width) {
      const auto* row = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
      for (int x = 0; x < out.width; ++x) to[x] = (direct ? row[x] : uint32_t(XGetPixel(image, x, y))) & 0xFFFFFFu;
    }
    XDestroyImage(image);
    return out;
  }

  // The pointer on the main window's caption, where it lights nothing up.
  void PointAway() {
    int x = 0, y = 0, width = 0, height = 0;
    driver->Geometry(main, &x, &y, &width, &height);
    X("mousemove " + N(x + width / 2) + " " + N(y + 8));
  }
  // What the windows show now (the program idle); the document area's
  // picture only when `picture`.
  Look Take(bool picture) {
    Look look;
    if (picture) {
      // Painted, too: the picture follows.
      PointAway();
      if (!(look.alive = Idle())) return look;
    }
    // The description is answered once the program is idle; what the windows
    // show is read after it.
    const std::vector<std::string> described = Describe(main);
    if (!(look.alive = Alive())) return look;
    for (const auto& shown : driver->ShownWithTypes())
      if (shown.second == "NORMAL" || shown.second == "UTILITY" || shown.second == "DIALOG") look.windows.push_back(shown);
    look.mainTitle = driver->Title(main);
    int clientDepth = -1;
    bool inStatusBar = false;
    for (const std::string& line : described) {
      const std::vector<std::string> f = Fields(line);
      if (f[0] == "B") {
        look.menuLines.push_back(line);
        continue;
      }
      if (f[0] == "R" && clientDepth >= 0 && f.size() >= 3 && f[2].rfind("layer ", 0) == 0)
        look.layers += (look.layers.empty() ? "" : " | ") + f[2];
      if (f[0] == "I" && inStatusBar && f.size() >= 4 && !f[3].empty())
        look.status += (look.status.empty() ? "" : " | ") + f[3];
      if (f[0] != "W" || f.size() < 10) continue;
      inStatusBar = f[2] == "msctls_statusbar32" && f[4][0] == 'v';
      look.controls.push_back(f[2] + " " + f[3] + " " + f[4]);
      const int depth = std::atoi(f[1].c_str());
      if (depth == 1) look.bars.push_back(f[2] + " " + f[4]);
      if (f[2] == "MDICLIENT") {
        clientDepth = depth;
      } else if (clientDepth >= 0 && depth <= clientDepth) {
        clientDepth = -1;
      } else if (clientDepth >= 0 && depth == clientDepth + 1 && f[4][0] == 'v') {
        look.documents.push_back(f[2] + " " + f[9]);
      }
    }
    if (const Window h = History()) {
      look.history = true;
      for (const std::string& line : Describe(h)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 3 || f[0] != "R") continue;
        if (f[2].rfind("c ", 0) == 0) look.current = int(look.rows.size());
        look.rows.push_back(f[2].size() > 2 ? f[2].substr(2) : std::string());
      }
    }
    look.files = Files();
    if (picture) look.view = View(), look.viewTaken = true;
    return look;
  }
  // Whether the pixel lies on a selection's moving outline: black or white
  // dashes four pixels long along a row or a column (they move by a pixel
  // every turn of the outline's timer, so that two pictures of an unchanged
  // view differ there).
  static bool OnDashes(const PkShot& shot, int x, int y) {
    auto at = [&](int px, int py) -> int {
      if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return -1;
      const uint32_t c = shot.At(px, py) & 0xFFFFFF;
      return c == 0 ? 0 : c == 0xFFFFFF ? 1 : -1;
    };
    constexpr int kWindow = 12;
    for (const auto& [dx, dy] : {std::pair<int, int>{1, 0}, {0, 1}}) {
      for (int o = -(kWindow - 1); o <= 0; ++o) {
        std::vector<int> runs;
        int last = -2;
        bool ok = true;
        for (int k = 0; k < kWindow && ok; ++k) {
          const int c = at(x + (o + k) * dx, y + (o + k) * dy);
          if (c < 0) ok = false;
          else if (c == last) ++runs.back();
          else runs.push_back(1), last = c;
        }
        if (!ok || runs.size() < 3) continue;
        for (size_t r = 0; r < runs.size() && ok; ++r)
          ok = r == 0 || r + 1 == runs.size() ? runs[r] <= 4 : runs[r] == 4;
        if (ok) return true;
      }
    }
    return false;
  }
  // The document area's picture has changed from before, but for a moving
  // selection outline.
  // The picture taken is kept in *taken when given.
  bool ViewChanged(const PkShot& before, PkShot* taken = nullptr) {
    PointAway();
    if (!Idle()) return true;
    PkShot now = View();
    const bool changed = Differ(before, now);
    if (taken) *taken = std::move(now);
    return changed;
  }
  bool Differ(const PkShot& before, const PkShot& now) {
    if (now.width != before.width || now.height != before.height) return true;
    if (now.pixels == before.pixels) return false;
    Phase p(waits, "picture");
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x)
        if (now.At(x, y) != before.At(x, y) && !(OnDashes(now, x, y) && OnDashes(before, x, y))) return true;
    return false;
  }

  // The screen's picture beside the road's others, for a fault; its file's name.
  std::string Picture() {
    const std::string name = running;
    Screen(++pictures, name.c_str());
    char file[160];
    snprintf(file, sizeof file, "%02d-%s.png", pictures, name.c_str());
    return file;
  }

  // Where the document area's picture differs from `before`: the box of the
  // differing pixels in the main window, both pictures kept beside the road's.
  std::string Difference(const PkShot& before) {
    const PkShot now = View();
    if (now.width != before.width || now.height != before.height) return "another size";
    int x0 = now.width, y0 = now.height, x1 = -1, y1 = -1, n = 0;
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x)
        if (now.At(x, y) != before.At(x, y)) {
          ++n;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    before.SavePng(shots + "/" + N(pictures) + "-" + running + "-before.png");
    now.SavePng(shots + "/" + N(pictures) + "-" + running + "-after.png");
    return N(n) + " pixels in " + N(x0) + "," + N(y0 + kViewTop) + " to " + N(x1) + "," + N(y1 + kViewTop);
  }

  // ---- The menus --------------------------------------------------------------

  // Opens the bar's menu by keys and the sub-menus on the path by the
  // pointer; the deepest menu window with its description, 0 when one did
  // not open.
  Window OpenMenu(const MenuPlace& place, std::vector<std::string>* items) {
    int x = 0, y = 0, width = 0, height = 0;
    driver->Geometry(main, &x, &y, &width, &height);
    // Alt alone selects the menu bar (the pointer on the caption, off the
    // page views, whose tools take Alt), the arrows go to the menu and open it.
    std::string keys = "alt";
    for (int i = 0; i < place.bar; ++i) keys += " Right";
    X("mousemove " + N(x + width / 2) + " " + N(y + 8) + " key --delay 2 " + keys + " Down");
    if (!Idle()) return 0;
    Window menu = Top(Menus());
    for (size_t level = 0; menu && level + 1 < place.path.size(); ++level) {
      int top = -1, itemHeight = 0;
      if (!ItemBox(Describe(menu), place.path[level], &top, &itemHeight)) return 0;
      X("mousemove --window " + N((long)menu) + " 30 " + N(top + itemHeight / 2));
      if (!Idle()) return 0;
      const Window deeper = Top(Menus());
      if (deeper == menu) return 0;
      menu = deeper;
    }
    if (menu && items) *items = Describe(menu);
    return menu;
  }
  // The menu window opened last: the one furthest right (each sub-menu opens
  // to its parent's right where there is room), the last in stacking order.
  Window Top(const std::vector<Window>& menus) {
    Window best = 0;
    int bestX = -1;
    for (Window w : menus) {
      const PkBox b = Box(w);
      if (b.left >= bestX) bestX = b.left, best = w;
    }
    return best;
  }
  static bool ItemBox(const std::vector<std::string>& lines, int index, int* top, int* height, bool* greyed = nullptr,
                      int* id = nullptr, bool* checked = nullptr) {
    for (const std::string& line : lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() >= 7 && f[0] == "M" && std::atoi(f[1].c_str()) == index) {
        *top = std::atoi(f[4].c_str());
        *height = std::atoi(f[5].c_str());
        if (greyed) *greyed = f[3].find('g') != std::string::npos;
        if (id) *id = std::atoi(f[2].c_str());
        if (checked) *checked = f[3].find('c') != std::string::npos;
        return true;
      }
    }
    return false;
  }

  // ---- States -------------------------------------------------------------------

  // The story (two pages of small paper) made through the new story dialog
  // once in the test process (by the first case that needs it, in its own
  // home) and kept as it was made, to put back in each case's home before
  // each start; the census page of each current layer is written once and
  // kept beside it.
  static pktest::ScratchFolder& Kept() {
    static pktest::ScratchFolder kept{"pkcensus-", "/tmp"};
    return kept;
  }
  static std::string& PageInStory() {  // the page's file under the story's folder; empty until made
    static std::string page;
    return page;
  }
  void MakeStory() {
    // The new story dialog makes the story's folder, named as the story, in the home.
    story = root + kStoryFolder + "/1234.qst";
    pristine = Kept().Path() + "/story";
    if (PageInStory().empty()) {
      ASSERT_TRUE(StartProgram());
      ASSERT_NO_FATAL_FAILURE(NewStory(kPaperWidth, kPaperHeight, 2, story, nullptr));
      // Its first page opened once, which makes the page's file.
      KxRect page;
      ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
      Exit();
      const pkroad::StoryOnDisk seen = pkroad::StoryOnDisk::Of(story);
      ASSERT_FALSE(seen.pageFiles.empty()) << seen.error;
      const std::string folder = root + kStoryFolder;
      const std::string& made = seen.pageFiles.front();
      ASSERT_TRUE(std::filesystem::exists(made)) << "opening the page made no file " << made;
      ASSERT_EQ(made.rfind(folder + "/", 0), 0u) << "the page's file " << made << " is not in the story's folder";
      std::filesystem::remove_all(pristine);
      std::filesystem::copy(folder, pristine, std::filesystem::copy_options::recursive);
      PageInStory() = made.substr(folder.size());
    }
    storyPage = root + kStoryFolder + PageInStory();
  }
  // A fresh home (but for the story, as it was made) and the program in the
  // state; false when it did not come.
  bool Enter(State s) {
    state = s;
    stale = false;
    haveBaseline = false;
    context.read = false;
    KillProgram();
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(root + "/home", ignored))
      std::filesystem::remove_all(e.path(), ignored);
    for (const auto& e : std::filesystem::directory_iterator(docs, ignored)) std::filesystem::remove_all(e.path(), ignored);
    if (s == State::kNoDocument) return StartProgram();
    std::filesystem::copy(pristine, root + kStoryFolder, std::filesystem::copy_options::recursive, ignored);
    const CensusLayer layer = s == State::kVector  ? CensusLayer::kVector
                              : s == State::kGroup  ? CensusLayer::kGroup
                              : s == State::kLocked ? CensusLayer::kLocked
                                                    : CensusLayer::kRaster;
    // The page's folder (its file and its layers' files) as written for the
    // layer, kept from the first time.
    const std::string pageFolder = std::filesystem::path(storyPage).parent_path().string();
    const std::string written = Kept().Path() + "/census-" + N(int(layer));
    if (std::filesystem::exists(written)) {
      std::filesystem::remove_all(pageFolder, ignored);
      std::filesystem::copy(written, pageFolder, std::filesystem::copy_options::recursive, ignored);
    } else if (pkroad::SaveCensusPage(storyPage, layer)) {
      std::filesystem::copy(pageFolder, written, std::filesystem::copy_options::recursive, ignored);
    } else {
      ADD_FAILURE() << "the census page was not written";
      return false;
    }
    if (!StartProgram({story})) return false;
    if (s == State::kStory) return true;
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
      Tool("m", "矩形");
      int x, y, w, h;
      driver->Geometry(main, &x, &y, &w, &h);
      Drag(x + page.left + page.Width() / 8, y + page.top + page.Height() / 8, x + page.left + page.Width() / 2,
           y + page.top + page.Height() / 2);
      // Back to the hand tool, whose right button opens the context menu.
      Tool("h", "抓手");
    }
    if (!ShowHistory()) return false;
    // The page window made active as a person does, by a click on its caption
    // (the drag over the page left it drawn as inactive).
    for (const std::string& line : Describe(main)) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 10 || f[0] != "W" || f[2] != "PKPage" || f[4][0] != 'v') continue;
      X("mousemove --window " + W() + " " + N(std::atoi(f[5].c_str()) + 150) + " " +
                      N(std::atoi(f[6].c_str()) + 8) + " click 1");
      driver->WaitIdle();
      break;
    }
    return true;
  }
  // The key pressed until the tool option palette's title names the tool (a
  // key goes round its group of tools), the program idle after each press.
  bool Tool(const char* key, const char* title) {
    for (int i = 0; i < 7; ++i) {
      Keys(key);
      if (!Idle()) return false;
      if (OptionTitle().find(title) != std::string::npos) return true;
    }
    ADD_FAILURE() << "the key " << key << " did not choose the tool " << title;
    return false;
  }
  // The history palette shown (F8 shows it where a start hid it).
  bool ShowHistory() {
    if (!History()) {
      PointAtMain();
      Keys("F8");
      Idle();
      PlaceWindows();
    }
    if (PageState(state) && !History()) {
      ADD_FAILURE() << "no history palette in state " << NameOf(state);
      return false;
    }
    return true;
  }

  // ---- Running a command -----------------------------------------------------------

  // Looks for the item in the open menu and the sub-menus it opens by the
  // pointer: true when found, with its greyed and checked marks.
  bool FindInMenu(Window menu, int id, bool* greyed, bool* checked, int depth = 0) {
    const std::vector<std::string> lines = Describe(menu);
    for (const std::string& line : lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() >= 7 && f[0] == "M" && std::atoi(f[2].c_str()) == id && f[3].find('s') == std::string::npos) {
        *greyed = f[3].find('g') != std::string::npos;
        *checked = f[3].find('c') != std::string::npos;
        return true;
      }
    }
    if (depth > 2) return false;
    for (const std::string& line : lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 7 || f[0] != "M" || f[3].find('s') == std::string::npos) continue;
      const int top = std::atoi(f[4].c_str()), height = std::atoi(f[5].c_str());
      X("mousemove --window " + N((long)menu) + " 30 " + N(top + height / 2));
      if (!Idle()) return false;
      const Window sub = Top(Menus());
      if (sub && sub != menu && FindInMenu(sub, id, greyed, checked, depth + 1)) return true;
    }
    return false;
  }
  // The item of a command only a key reaches where a person sees it: the
  // page's editing menu (the right button over the page) or its view menu
  // (the last button of the page window's bar). False when neither has it.
  bool ContextItem(int id, bool* greyed, bool* checked) {
    if (!PageState(state)) return false;
    PointAtMain();
    X("click 3");
    if (!Idle()) return false;
    bool found = false;
    if (const Window menu = Top(Menus())) found = FindInMenu(menu, id, greyed, checked);
    CloseMenus();
    if (found) return true;
    // The view menu's button: the bar's button 127 inside the page window.
    for (const std::string& line : Describe(main)) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 10 || f[0] != "W" || f[2] != "BUTTON" || f[3] != "127" || f[4] != "ve") continue;
      const int x = std::atoi(f[5].c_str()) + std::atoi(f[7].c_str()) / 2;
      const int y = std::atoi(f[6].c_str()) + std::atoi(f[8].c_str()) / 2;
      X("mousemove --window " + W() + " " + N(x) + " " + N(y) + " click 1");
      if (!Idle()) return false;
      if (const Window menu = Top(Menus())) found = FindInMenu(menu, id, greyed, checked);
      CloseMenus();
      break;
    }
    return found;
  }

  // ---- The menus' states, read once ---------------------------------------------

  // An open menu's items and, opened by the pointer, its sub-menus' (by the
  // item's position), down as far as FindInMenu looks.
  struct MenuTree {
    std::vector<std::string> lines;
    std::map<int, MenuTree> subs;
  };
  MenuTree WalkMenu(Window menu, int depth = 0) {
    MenuTree tree;
    tree.lines = Describe(menu);
    if (depth > 2) return tree;
    for (const std::string& line : tree.lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 7 || f[0] != "M" || f[3].find('s') == std::string::npos) continue;
      const int top = std::atoi(f[4].c_str()), height = std::atoi(f[5].c_str());
      X("mousemove --window " + N((long)menu) + " 30 " + N(top + height / 2));
      if (!Idle()) return tree;
      const Window sub = Top(Menus());
      if (sub && sub != menu) tree.subs[std::atoi(f[1].c_str())] = WalkMenu(sub, depth + 1);
    }
    return tree;
  }
  // The item in the menu read or in its sub-menus, searched as FindInMenu
  // searches the open menu.
  static bool FindInTree(const MenuTree& tree, int id, bool* greyed, bool* checked) {
    for (const std::string& line : tree.lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() >= 7 && f[0] == "M" && std::atoi(f[2].c_str()) == id && f[3].find('s') == std::string::npos) {
        *greyed = f[3].find('g') != std::string::npos;
        *checked = f[3].find('c') != std::string::npos;
        return true;
      }
    }
    for (const std::string& line : tree.lines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 7 || f[0] != "M" || f[3].find('s') == std::string::npos) continue;
      auto sub = tree.subs.find(std::atoi(f[1].c_str()));
      if (sub != tree.subs.end() && FindInTree(sub->second, id, greyed, checked)) return true;
    }
    return false;
  }

  // Every menu of the menu bar opened (by keys, its sub-menus by the pointer)
  // and read, by the bar's position.
  std::map<int, MenuTree> WalkBar(const std::vector<std::string>& menuLines) {
    std::map<int, MenuTree> out;
    for (const std::string& line : menuLines) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 5 || f[0] != "B" || f[1].find('.') != std::string::npos || f[3].find('s') == std::string::npos)
        continue;
      MenuPlace place;
      place.bar = std::atoi(f[1].c_str());
      place.path = {0};
      if (const Window menu = OpenMenu(place, nullptr)) out[place.bar] = WalkMenu(menu);
      CloseMenus();
    }
    return out;
  }
  // Whether the bar walk read the command's item greyed; false when it did
  // not reach the item.
  static bool BarItem(const std::map<int, MenuTree>& bar, const MenuPlace& place, int id, bool* greyed) {
    auto menu = bar.find(place.bar);
    if (menu == bar.end()) return false;
    const MenuTree* tree = &menu->second;
    for (size_t i = 0; i + 1 < place.path.size(); ++i) {
      auto sub = tree->subs.find(place.path[i]);
      if (sub == tree->subs.end()) return false;
      tree = &sub->second;
    }
    int top = -1, height = 0, found = 0;
    return ItemBox(tree->lines, place.path.back(), &top, &height, greyed, &found) && found == id;
  }

  // The page's editing menu and view menu as ContextItem opens them, read
  // once while the state holds (taken anew after a start or a view left
  // as a command made it).
  struct ContextMenus {
    bool read = false;
    std::vector<MenuTree> menus;
  };
  ContextMenus context;
  // ContextItem's answer from the menus read once.
  bool ContextFromWalk(int id, bool* greyed, bool* checked) {
    if (!PageState(state)) return false;
    if (!context.read) {
      Phase p(steps, "walk");
      context = {};
      context.read = true;
      PointAtMain();
      X("click 3");
      if (!Idle()) return false;
      if (const Window menu = Top(Menus())) context.menus.push_back(WalkMenu(menu));
      CloseMenus();
      for (const std::string& line : Describe(main)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 10 || f[0] != "W" || f[2] != "BUTTON" || f[3] != "127" || f[4] != "ve") continue;
        const int x = std::atoi(f[5].c_str()) + std::atoi(f[7].c_str()) / 2;
        const int y = std::atoi(f[6].c_str()) + std::atoi(f[8].c_str()) / 2;
        X("mousemove --window " + W() + " " + N(x) + " " + N(y) + " click 1");
        if (!Idle()) return false;
        if (const Window menu = Top(Menus())) context.menus.push_back(WalkMenu(menu));
        CloseMenus();
        break;
      }
    }
    for (const MenuTree& tree : context.menus)
      if (FindInTree(tree, id, greyed, checked)) return true;
    return false;
  }

  // Chooses the command's menu item, or types its key when it has no item;
  // false with *greyed set when the item is greyed (its menus closed again),
  // false alone when it could not be reached.
  bool Invoke(const Command& c, const std::map<int, MenuPlace>& menus, bool* greyed, bool* checked = nullptr) {
    *greyed = false;
    auto it = menus.find(c.row->id);
    if (it == menus.end()) {
      PointAtMain();
      X("key " + c.key);
      Idle();
      return true;
    }
    std::vector<std::string> lines;
    const Window menu = OpenMenu(it->second, &lines);
    int top = -1, height = 0, id = 0;
    if (!menu || !ItemBox(lines, it->second.path.back(), &top, &height, greyed, &id, checked) || id != c.row->id) {
      ADD_FAILURE() << it->second.text << ": the item is not where the menu bar has it";
      CloseMenus();
      return false;
    }
    if (*greyed) {
      CloseMenus();
      return false;
    }
    X("mousemove --window " + N((long)menu) + " 30 " + N(top + height / 2) + " click 1");
    Idle();
    return true;
  }

  // Whether the command's menu item shows a check mark now (the menu opened
  // and closed again); -1 when it could not be read.
  int CheckMark(const Command& c, const std::map<int, MenuPlace>& menus) {
    auto it = menus.find(c.row->id);
    if (it == menus.end()) return -1;
    std::vector<std::string> lines;
    const Window menu = OpenMenu(it->second, &lines);
    int top = -1, height = 0;
    bool checked = false;
    const bool found = menu && ItemBox(lines, it->second.path.back(), &top, &height, nullptr, nullptr, &checked);
    CloseMenus();
    return found ? checked : -1;
  }

  // Faults of a window's texts: Latin words or kana on screen.
  void JudgeTexts(const std::vector<std::string>& lines, const std::string& where, Outcome* out) {
    for (const std::string& text : VisibleTexts(lines)) {
      if (kDeviceNames.count(text) || FontFamilies().count(text)) continue;
      const std::string word = LatinWord(text);
      const bool kana = HasKana(text);
      if (word.empty() && !kana) continue;
      const std::string fault = where + " shows " + (kana ? "kana" : "Latin") + " text \"" + text + "\"";
      // A resource's own text is translated in the resources.
      const bool resource = ResourceTexts().find(text) != std::string::npos ||
                            (!word.empty() && ResourceTexts().find(word) != std::string::npos);
      (resource ? out->known : out->faults).push_back(fault);
    }
  }
  // The key to the window (the pointer on its caption, so that keys go to
  // it); true once it is gone.
  bool Answer(Window w, const char* key) {
    int x, y, width, height;
    driver->Geometry(w, &x, &y, &width, &height);
    X("mousemove " + N(x + width / 2) + " " + N(y + 8) + " key " + key);
    if (!Idle()) return true;
    return !Shown(w);
  }

  // What the command did once chosen: the dialogs and messages it opened
  // answered (the first dialog cancelled, the command chosen `again` and the
  // dialog given OK), then the history, windows, files and the page window
  // compared with `before`.
  // `silenceFault` false for a key that is to do nothing: its silence is
  // no fault, and no picture is kept of it.
  Outcome Observe(const Look& before, const std::function<void()>& again, bool byKey = false, bool silenceFault = true) {
    observed = Look();
    Outcome out;
    std::vector<std::string> dialogs, messages;
    struct Seen {
      bool ok = false;        // OK given
      bool answered = false;  // a message came over it after its OK
    };
    std::map<Window, Seen> seen;
    bool cancelled = !again;
    bool noFile = false;
    Window lastOk = 0;
    for (int round = 0; round < 12 && Alive(); ++round) {
      const Window top = NewDialog(before);
      if (!top) break;
      const std::string title = driver->Title(top);
      const std::vector<std::string> lines = Describe(top);
      std::string text;
      if (MessageText(lines, &text)) {
        Phase p(steps, "message");
        JudgeTexts(lines, "the message \"" + title + "\"", &out);
        if (text.find_first_not_of(' ') == std::string::npos)
          out.faults.push_back("a message \"" + title + "\" without text");
        messages.push_back(text);
        if (lastOk && Shown(lastOk)) seen[lastOk].answered = true;
        // Its default button, else Escape.
        if (!Answer(top, "Return") && !Answer(top, "Escape")) {
          out.faults.push_back("the message \"" + text + "\" did not close");
          break;
        }
        continue;
      }
      Seen& s = seen[top];
      if (!s.ok && !s.answered) JudgeTexts(lines, "the dialog \"" + title + "\"", &out);
      if (!cancelled) {
        // Cancel (Escape) closes it and changes nothing; then again, for OK.
        Phase p(steps, "cancel");
        cancelled = true;
        if (!Answer(top, "Escape")) {
          out.faults.push_back("Cancel did not close \"" + title + "\"");
          Answer(top, "Return");
          continue;
        }
        const Look now = Take(false);
        if (now.current != before.current) out.faults.push_back("Cancel of \"" + title + "\" left a step in the history");
        if (now.documents != before.documents) out.faults.push_back("Cancel of \"" + title + "\" opened or closed a document");
        seen.erase(top);
        again();
        if (!NewDialog(before)) {
          out.faults.push_back("the command opened no dialog the second time");
          break;
        }
        continue;
      }
      Phase p(steps, "ok");
      if (s.ok) {
        // Still there after OK.
        if (s.answered) {
          // A message said why: closed with Cancel.
        } else if (kFileDialogTitles.count(title)) {
          noFile = true;  // a file dialog waits for a file to be chosen
        } else if (OkGreyed(lines)) {
          dialogs.back() += " (OK greyed)";
        } else {
          out.faults.push_back("OK of \"" + title + "\" did nothing");
        }
        if (!Answer(top, "Escape")) {
          out.faults.push_back("\"" + title + "\" did not close (" + Picture() + ")");
          break;
        }
        continue;
      }
      s.ok = true;
      lastOk = top;
      dialogs.push_back(title);
      Answer(top, "Return");
    }
    if (!Alive()) {
      out.kind = "ended";
      out.how = "the program ended";
      out.faults.push_back("the program ended");
      return out;
    }
    Phase p(steps, "after");
    Look& after = observed;
    after = Take(false);
    std::string how;
    auto add = [&](const std::string& what) { how += (how.empty() ? "" : "; ") + what; };
    if (!dialogs.empty()) {
      std::string list;
      for (const std::string& d : dialogs) list += (list.empty() ? "" : " > ") + d;
      add("dialog \"" + list + "\"" + (noFile ? " (no file chosen)" : ""));
    }
    for (const std::string& m : messages) add("message \"" + m + "\"");
    bool worked = !dialogs.empty();
    if (after.current > before.current || (after.current >= 0 && after.rows.size() != before.rows.size() &&
                                           after.current != before.current)) {
      std::string names;
      for (int i = std::max(0, before.current + 1); i <= after.current && i < int(after.rows.size()); ++i) {
        const std::string& name = after.rows[size_t(i)];
        if (name.find_first_not_of(' ') == std::string::npos) out.faults.push_back("a history step without a name");
        names += (names.empty() ? "" : ", ") + name;
      }
      add("step \"" + names + "\"");
      worked = true;
    } else if (after.current != before.current && after.history && before.history) {
      add("history moved");
      worked = true;
    }
    if (after.documents != before.documents) {
      std::string shown;
      for (const std::string& d : after.documents)
        if (std::find(before.documents.begin(), before.documents.end(), d) == before.documents.end())
          shown += (shown.empty() ? "" : ", ") + d.substr(d.find(' ') + 1);
      add(shown.empty() ? "a document window closed" : "opened " + shown);
      worked = true;
    }
    std::string windows;
    for (const auto& [w, type] : after.windows)
      if (!Had(before, w))
        windows += (windows.empty() ? "" : ", ") + driver->Title(w);
    if (!windows.empty() || after.windows.size() != before.windows.size() || after.mainTitle != before.mainTitle) {
      add(windows.empty() ? "windows changed" : "opened " + windows);
      worked = true;
    }
    std::string files;
    for (const auto& [path, stamp] : after.files)
      if (auto b = before.files.find(path); b == before.files.end() || b->second != stamp)
        files += (files.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    if (!files.empty()) {
      add("wrote " + files);
      worked = true;
    }
    if (!worked && messages.empty()) {
      // A control of the main window came on or off (Paste once something
      // was copied), or the page window shows another picture.
      std::string controls;
      for (const std::string& c : after.controls)
        if (std::find(before.controls.begin(), before.controls.end(), c) == before.controls.end())
          controls += (controls.empty() ? "" : ", ") + c;
      if (!controls.empty()) {
        add("its controls now " + controls);
        worked = true;
      } else {
        const bool viewChanged = ViewChanged(before.view, &after.view);
        after.viewTaken = true;
        if (viewChanged) {
          add("the view changed");
          worked = true;
        }
      }
    }
    // A key that changes nothing says why in the status bar (a menu's item
    // shows its hint there, so this holds for keys only).
    bool status = false;
    if (!worked && messages.empty() && byKey && !after.status.empty() && after.status != before.status) {
      add("the status bar says \"" + after.status + "\"");
      status = true;
    }
    out.how = how;
    out.kind = worked ? "worked" : !messages.empty() || status ? "said why" : "silent";
    if (out.kind == "silent" && silenceFault) out.faults.push_back("nothing happened (" + Picture() + ")");
    return out;
  }

  // How the look differs from the state's own before the command: empty when
  // it does not, else what differs.
  // The page window's picture, once taken, is kept in *picture when given.
  std::string Differs(const Look& before, const Look& now, PkShot* picture = nullptr) {
    if (!now.alive) return "the program ended";
    if (now.documents != before.documents || now.mainTitle != before.mainTitle) return "its documents";
    // Windows gone (a palette hidden, the history palette among them) or a
    // main window come; a palette the command showed may stay.
    for (const auto& [w, type] : before.windows)
      if (type != "DIALOG" && !Had(now, w)) return "its windows";
    for (const auto& [w, type] : now.windows)
      if (type == "NORMAL" && !Had(before, w)) return "its windows";
    if (now.current != before.current || now.history != before.history) return "its history";
    if (now.bars != before.bars) return "its bars";
    // Another layer current (a layer made, chosen or removed): the state's
    // commands would run on it.
    if (now.layers != before.layers) return "its current layer";
    // The story's files (pages added, removed or saved from the story window).
    const std::string storyFolder = std::string(kStoryFolder) + "/";
    for (const auto& [path, stamp] : now.files)
      if (path.rfind(storyFolder, 0) == 0 && !PageState(state))
        if (auto f = before.files.find(path); f == before.files.end() || f->second != stamp) return "its story";
    for (const auto& [path, stamp] : before.files)
      if (path.rfind(storyFolder, 0) == 0 && !now.files.count(path)) return "its story";
    if (now.viewTaken) return Differ(before.view, now.view) ? "its view" : "";
    if (ViewChanged(before.view, picture)) return "its view";
    return {};
  }
  // Closes the dialogs and menus a command left; false when one stays.
  bool CloseLeftovers(const Look& before) {
    for (int i = 0; i < 4; ++i) {
      const Window w = NewDialog(before);
      if (!w) break;
      Answer(w, "Escape");
    }
    CloseMenus();
    return Alive() && !NewDialog(before);
  }

  // Back to the state's own look before the next command, by what a person
  // does: the steps the command added undone, then Escape (which ends a mode
  // such as a transform's), the command once more (a switch), the whole page
  // in view (Ctrl+0) and the view's normal turn, each while the look still
  // differs. A view command may leave the view as it made it (the commands of
  // the view and window menus run last); anything else that stays starts the
  // state anew.
  // A fault it met (undoing the command's steps did not bring the page window
  // back), else empty.
  std::string Restore(const Look& before, const pkcmd::Row& row, const std::function<void()>& again,
                      const std::map<int, MenuPlace>& menus) {
    Phase phase(steps, "restore");
    std::string differs = CloseLeftovers(before) ? "" : "a dialog stayed", fault;
    // The look that showed the state back, with its picture: the next
    // command's look before.
    Look last;
    auto differsNow = [&] {
      if (!CloseLeftovers(before)) return std::string("a dialog stayed");
      last = Take(false);
      return Differs(before, last, &last.view);
    };
    bool undone = false;
    if (differs.empty()) {
      Look now = Take(false);
      if (now.current != before.current && now.history && now.current >= 0) {
        // Undone, or (after an undo) redone.
        PointAtMain();
        std::string keys;
        for (int i = std::min(before.current, now.current); i < std::max(before.current, now.current) && i < 20; ++i)
          keys += now.current > before.current ? " ctrl+z" : " ctrl+y";
        X("key --delay 30" + keys);
        undone = now.current > before.current;
        now = Take(false);
      }
      differs = Differs(before, now, &now.view);
      last = std::move(now);
      if (undone && differs == "its view") {
        std::string controls;
        const Look after = Take(false);
        for (const std::string& c : after.controls)
          if (std::find(before.controls.begin(), before.controls.end(), c) == before.controls.end())
            controls += (controls.empty() ? "; its controls now " : ", ") + c;
        fault = "undoing its steps left the page window showing another picture (" + Picture() + ", " +
                Difference(before.view) + controls + ")";
        differs = "its undone view";
      }
    }
    // A document window the command opened is closed (File > Close, Ctrl+W,
    // its changes not kept).
    for (int i = 0; i < 3 && differs == "its documents"; ++i) {
      const Look now = Take(false);
      if (now.documents.size() <= before.documents.size()) break;
      PointAtMain();
      X("key ctrl+w");
      if (!Idle()) break;
      if (const Window question = NewDialog(before)) Answer(question, "n");
      differs = differsNow();
    }
    const auto normal = menus.find(PKTOOL::kCmdViewNormal);
    const std::vector<std::function<void()>> ways = {
        [&] {
          PointAtMain();
          X("key Escape");
        },
        again,
        [&] {
          PointAtMain();
          X("key ctrl+0");
        },
        [&] {
          if (normal == menus.end()) return;
          std::vector<std::string> lines;
          int top = -1, height = 0;
          bool greyed = false;
          const Window menu = OpenMenu(normal->second, &lines);
          if (menu && ItemBox(lines, normal->second.path.back(), &top, &height, &greyed) && !greyed)
            X("mousemove --window " + N((long)menu) + " 30 " + N(top + height / 2) + " click 1");
          CloseMenus();
        }};
    const bool viewOnly = differs == "its view" || differs == "its windows" || differs == "its bars";
    for (size_t i = 0; i < ways.size() && viewOnly && !differs.empty(); ++i) {
      if (!ways[i]) continue;
      ways[i]();
      differs = differsNow();
    }
    const bool viewCommand = row.category == pkcmd::kCategoryView || row.category == pkcmd::kCategoryWindow;
    if (differs == "its view" && viewCommand && PageState(state)) {
      std::fprintf(stderr, "census: %s leaves the view as it made it\n", running.c_str());
      context.read = false;
      return fault;
    }
    if (differs.empty()) {
      baseline = std::move(last);
      haveBaseline = true;
      return fault;
    }
    std::fprintf(stderr, "census: %s starts the state anew (%s stayed)\n", running.c_str(), differs.c_str());
    StartAnew();
    return fault;
  }

  // The key of a command shown greyed, typed: it does nothing either (or
  // says why), else a fault of *out. The look it left, where nothing
  // changed, is the next command's look before; else the state is brought
  // back as after a command.
  void TypeGreyedKey(const Command& c, const Look& before, const std::map<int, MenuPlace>& menus, Outcome* out) {
    PointAtMain();
    X("key " + c.key);
    const Outcome keyed = Observe(before, nullptr, true, false);
    if (keyed.kind != "silent" && keyed.kind != "said why") {
      out->faults.push_back("greyed, but its key " + c.key + " " + keyed.kind + " (" + keyed.how + ")");
      out->faults.insert(out->faults.end(), keyed.faults.begin(), keyed.faults.end());
    }
    if (keyed.kind == "silent" && Alive() && !NewDialog(before) && Menus().empty() && observed.viewTaken &&
        Differs(before, observed).empty()) {
      baseline = std::move(observed);
      haveBaseline = true;
      return;
    }
    if (const std::string fault = Restore(before, *c.row, nullptr, menus); !fault.empty()) out->faults.push_back(fault);
  }

  Outcome Run(const Command& c, const std::map<int, MenuPlace>& menus) {
    running = c.row->name;
    bool greyed = false;
    Outcome out;
    const bool onMenu = menus.count(c.row->id) != 0;
    bool checked = false, inContext = false;
    if (!onMenu) {
      // A command only a key reaches: greyed where its context menu item is.
      Phase p(steps, "context");
      inContext = full ? ContextItem(c.row->id, &greyed, &checked) : ContextFromWalk(c.row->id, &greyed, &checked);
    }
    // The state as the last command's restore showed it back, else looked at.
    Look before;
    if (haveBaseline) {
      before = std::move(baseline);
    } else {
      Phase p(steps, "look");
      before = Take(true);
    }
    haveBaseline = false;
    bool chosen = false;
    if (!greyed) {
      Phase p(steps, "invoke");
      chosen = Invoke(c, menus, &greyed, &checked);
    }
    if (!chosen && !greyed) return {"silent", "the item could not be chosen", {"the item could not be chosen"}, {}};
    if (greyed) {
      Phase p(steps, "greyed");
      out = {"greyed", onMenu ? "" : "its context menu's item", {}, {}};
      if (!c.key.empty()) {
        TypeGreyedKey(c, before, menus, &out);
      } else {
        // Its menu opened and closed again: the state as it was.
        baseline = std::move(before);
        haveBaseline = true;
      }
      return out;
    }
    const std::function<void()> again = [&] {
      bool unused;
      Invoke(c, menus, &unused);
    };
    {
      Phase p(steps, "observe");
      out = Observe(before, again, !onMenu);
    }
    if (out.kind == "silent" && (onMenu || inContext)) {
      Phase p(steps, "check mark");
      // A switch whose effect the page does not show: its item's check mark
      // shows that it changed.
      bool greyedNow = false, checkedNow = false;
      const int now = onMenu ? CheckMark(c, menus) : ContextItem(c.row->id, &greyedNow, &checkedNow) ? checkedNow : -1;
      if (now == 1 && checked) {
        // A choice already made (its item checked before and after): the
        // check mark says why nothing changes.
        out = {"said why", "its item is checked: already so", {}, {}};
      } else if (now >= 0 && bool(now) != checked) {
        out = {"worked", now ? "its item is checked now" : "its item's check mark went", {}, {}};
        // Switched back for the next command (the observation's look is of
        // the switch on).
        bool unused;
        Invoke(c, menus, &unused);
        observed.viewTaken = false;
        bool greyedBack = false, checkedBack = false;
        const int back = onMenu ? CheckMark(c, menus)
                                : ContextItem(c.row->id, &greyedBack, &checkedBack) ? checkedBack : -1;
        if (back != int(checked)) {
          std::fprintf(stderr, "census: %s starts the state anew (its switch stayed)\n", running.c_str());
          StartAnew();
        }
      }
    }
    if (c.row->id == kCmdFileExit && out.kind == "ended") {
      const int status = PkProgramDriver::WaitExit(program, pktest::kWaitMs);
      program = -1;
      out = status == 0 ? Outcome{"worked", "the program ended", {}, {}}
                        : Outcome{"ended", "exit status " + N(status), {"the program ended with " + N(status)}, {}};
    }
    if (stale) return out;
    if (out.how.find("step \"") == std::string::npos && Alive() && !NewDialog(before) && Menus().empty()) {
      // Nothing changed that the state's look shows (the observation took
      // the page window's picture too): it stands as it was.
      Phase p(steps, "restore");
      if (observed.viewTaken && Differs(before, observed).empty()) {
        baseline = std::move(observed);
        haveBaseline = true;
        return out;
      }
    }
    if (const std::string fault = Restore(before, *c.row, out.how.find("step \"") == std::string::npos ? again : nullptr, menus);
        !fault.empty())
      out.faults.push_back(fault);
    return out;
  }

  // ---- The plan ------------------------------------------------------------------

  // The committed table's cells by command and state column.
  static std::map<std::string, std::map<std::string, std::string>> TableCells() {
    std::map<std::string, std::map<std::string, std::string>> out;
    std::ifstream in(std::string(PK_SOURCE_DIR) + "/docs/COMMANDS.md");
    std::string line;
    bool inside = false;
    std::vector<std::string> columns;
    while (std::getline(in, line)) {
      if (line.find("<!-- command census: begin -->") != std::string::npos) inside = true;
      if (line.find("<!-- command census: end -->") != std::string::npos) break;
      if (!inside || line.rfind("| ", 0) != 0) continue;
      std::vector<std::string> cells;
      std::istringstream row(line.substr(1));
      std::string cell;
      while (std::getline(row, cell, '|')) {
        const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
      }
      if (cells.size() < 3) continue;
      if (cells[0] == "command") {
        columns.assign(cells.begin() + 2, cells.end());
        continue;
      }
      for (size_t i = 2; i < cells.size() && i - 2 < columns.size(); ++i) out[cells[0]][columns[i - 2]] = cells[i];
    }
    return out;
  }
  // ---- The census of one state ------------------------------------------------------

  // The census of the state, or in CI its part `part` of `parts`: each part
  // starts the program once and runs the copies (whose effect later commands
  // need), then its share of the other commands in their order; the first
  // part also checks the cells the table has greyed.
  void Census(State s, int part = 1, int parts = 1) {
    const char* scope = std::getenv("PK_CENSUS");
    full = scope && std::string(scope) == "full";
    if (full && part > 1) GTEST_SKIP() << "the whole census runs the state in its first case";
    if (full) parts = 1;
    const char* only = std::getenv("PK_CENSUS_ONLY");
    auto chosen = [&](const pkcmd::Row& row) {
      return !only || ("," + std::string(only) + ",").find("," + std::string(row.name) + ",") != std::string::npos;
    };
    {
      Phase p(steps, "start");
      if (s != State::kNoDocument) {
        ASSERT_NO_FATAL_FAILURE(MakeStory());
      }
      ASSERT_TRUE(Enter(s)) << NameOf(s);
    }
    Screen(0, "state");  // the state as the census starts it
    const std::map<int, MenuPlace> menus = MenuBarPlaces(Take(false).menuLines);
    const auto table = full ? std::map<std::string, std::map<std::string, std::string>>() : TableCells();
    // The table's cell of the command in this state; empty when it has none.
    auto cellOf = [&](const pkcmd::Row& row) -> std::string {
      auto r = table.find(row.name);
      if (r == table.end()) return {};
      auto c = r->second.find(NameOf(s));
      return c == r->second.end() ? std::string() : c->second;
    };
    auto tableGreyed = [&](const std::string& cell) { return cell.rfind("greyed", 0) == 0; };

    // Each command of the table that the menu bar or a key reaches here, the
    // ones that end the program or close its document last.
    std::vector<Command> commands;
    std::vector<const pkcmd::Row*> absent;
    std::set<int> ids;
    for (const pkcmd::Row& row : pkcmd::kRows) {
      if (row.submenu || row.id == 0 || !ids.insert(row.id).second || !chosen(row)) continue;
      Command c{&row, row.key.position >= 0 ? KeyName(row.key) : std::string()};
      if (!menus.count(row.id) && c.key.empty()) {
        absent.push_back(&row);
        continue;
      }
      commands.push_back(c);
    }
    // A copy shows only in Paste coming on: the copies run before the commands
    // that fill the clipboard.
    auto rank = [](const Command& c) {
      if (c.row->id == kCmdFileExit || c.row->id == kCmdFileClose) return 3;
      if (c.row->category == pkcmd::kCategoryView || c.row->category == pkcmd::kCategoryWindow) return 2;
      return c.row->id == PKTOOL::kCmdEditCopy || c.row->id == PKTOOL::kCmdRulerCopy ? 0 : 1;
    };
    std::stable_sort(commands.begin(), commands.end(),
                     [&](const Command& a, const Command& b) { return rank(a) < rank(b); });

    // In CI the first part runs the copies, reads the menus once for the
    // cells the table has greyed, and runs the view and window commands and
    // those that close (whose cells depend on the view the earlier ones
    // left) with those greyed cells that the menus do not read greyed, in
    // their order; the other parts each run the copies and a share of the
    // other cells the table has on (or does not know).
    std::vector<Command> copies, firstPart, shared;
    for (const Command& c : commands) {
      if (rank(c) == 0 && !full) {
        copies.push_back(c);
      } else if (full || parts == 1 || rank(c) >= 2 || tableGreyed(cellOf(*c.row))) {
        if (part == 1) firstPart.push_back(c);
      } else {
        shared.push_back(c);
      }
    }
    if (parts > 1 && part == 1) {
      shared.clear();
    } else if (parts > 1) {
      const size_t n = size_t(parts - 1), k = size_t(part - 2);
      shared = std::vector<Command>(shared.begin() + long(shared.size() * k / n), shared.begin() + long(shared.size() * (k + 1) / n));
    }

    std::vector<std::string> faults, known;
    std::ostringstream column;
    auto write = [&](const pkcmd::Row& row, const Outcome& o) {
      std::string menu = menus.count(row.id) ? menus.at(row.id).text : "";
      std::string key = row.key.position >= 0 ? KeyName(row.key) : "";
      auto join = [](const std::vector<std::string>& list) {
        std::string all;
        for (const std::string& f : list) all += (all.empty() ? "" : " | ") + f;
        for (char& ch : all)
          if (ch == '\t' || ch == '\n') ch = ' ';
        return all;
      };
      std::string how = o.how;
      for (char& ch : how)
        if (ch == '\t' || ch == '\n') ch = ' ';
      column << row.name << "\t" << menu << "\t" << key << "\t" << o.kind << "\t" << how << "\t" << join(o.faults)
             << "\t" << join(o.known) << "\n";
    };
    // The outcome judged and written: its faults, and in CI whether it agrees
    // with the table on the command being on or greyed here.
    auto record = [&](const Command& c, Outcome o) {
      if (!full) {
        const std::string cell = cellOf(*c.row);
        if (!cell.empty() && cell != "-" && (o.kind == "greyed") != tableGreyed(cell))
          o.faults.push_back(std::string(o.kind == "greyed" ? "greyed" : o.kind + " (" + o.how + ")") +
                             " in the state " + NameOf(s) + ", where docs/COMMANDS.md has it " + cell +
                             " (run scripts/command-census.sh)");
      }
      // Faults being mended elsewhere are marked, not failed.
      for (auto it = o.faults.begin(); it != o.faults.end();) {
        const bool isKnown = std::any_of(std::begin(kKnownFaults), std::end(kKnownFaults), [&](const KnownFault& k) {
          return c.row->name == std::string(k.command) && it->find(k.fault) != std::string::npos;
        });
        if (isKnown) {
          o.known.push_back(*it);
          it = o.faults.erase(it);
        } else {
          ++it;
        }
      }
      for (const std::string& f : o.faults) faults.push_back(std::string(c.row->name) + ": " + f);
      for (const std::string& f : o.known) known.push_back(std::string(c.row->name) + ": " + f);
      std::fprintf(stderr, "census: %s | %s | %s | %s%s%s\n", NameOf(s), c.row->name, o.kind.c_str(), o.how.c_str(),
                   o.faults.empty() ? "" : (" | FAULT " + o.faults.front()).c_str(),
                   o.known.empty() ? "" : (" | KNOWN " + o.known.front()).c_str());
      write(*c.row, o);
    };
    int ran = 0, read = 0, keyed = 0;
    // A command run, the state started anew first where the last one's
    // effect stayed; its phases' milliseconds in the log.
    auto run = [&](const Command& c) {
      if (stale || !Alive()) {
        Phase p(steps, "restart");
        if (!Enter(s)) return false;
      }
      const std::map<std::string, long long> was = (steps.Switch(steps.now), steps.ms);
      Outcome o = Run(c, menus);
      steps.Switch(steps.now);
      std::string phases;
      long long total = 0;
      for (const auto& [phase, ms] : steps.ms) {
        auto w = was.find(phase);
        const long long spent = ms - (w == was.end() ? 0 : w->second);
        if (spent <= 0) continue;
        total += spent;
        phases += " " + phase + " " + std::to_string(spent);
      }
      std::fprintf(stderr, "census-time: %s %lld ms:%s\n", c.row->name, total, phases.c_str());
      ++ran;
      record(c, std::move(o));
      return true;
    };
    for (const Command& c : copies) ASSERT_TRUE(run(c)) << NameOf(s) << " did not come anew";
    std::map<int, MenuTree> bar;
    bool walked = false;
    for (const Command& c : firstPart) {
      if (full || !tableGreyed(cellOf(*c.row))) {
        ASSERT_TRUE(run(c)) << NameOf(s) << " did not come anew";
        continue;
      }
      // A cell the table has greyed: read from the menus, walked once; one the
      // walk does not read greyed runs, to show what it does now.
      if (!walked) {
        Phase p(steps, "walk");
        if (stale || !Alive()) {
          ASSERT_TRUE(Enter(s));
        }
        bar = WalkBar(Take(false).menuLines);
        walked = true;
      }
      running = c.row->name;
      bool greyed = false, checked = false;
      const auto place = menus.find(c.row->id);
      const bool readGreyed = place != menus.end() ? BarItem(bar, place->second, c.row->id, &greyed) && greyed
                                                   : ContextFromWalk(c.row->id, &greyed, &checked) && greyed;
      if (readGreyed) {
        ++read;
        Outcome o{"greyed", place != menus.end() ? "" : "its context menu's item", {}, {}};
        if (!c.key.empty()) {
          Phase p(steps, "greyed");
          if (stale || !Alive()) {
            ASSERT_TRUE(Enter(s)) << NameOf(s) << " did not come anew";
          }
          Look before;
          if (haveBaseline) {
            before = std::move(baseline);
          } else {
            before = Take(true);
          }
          haveBaseline = false;
          TypeGreyedKey(c, before, menus, &o);
          ++keyed;
        }
        record(c, std::move(o));
      } else {
        ASSERT_TRUE(run(c)) << NameOf(s) << " did not come anew";
      }
    }
    for (const Command& c : shared) ASSERT_TRUE(run(c)) << NameOf(s) << " did not come anew";
    for (const pkcmd::Row* row : absent) write(*row, Outcome{"-", "", {}, {}});
    KillProgram();
    std::fprintf(stderr,
                 "census: %s: %d commands run, %d greyed cells read from the menus (%d of them their key typed), %d "
                 "starts anew\n",
                 NameOf(s), ran, read, keyed, restarts);
    std::fprintf(stderr, "census-phases: %s %d/%d: steps: %s; waits: %s\n", NameOf(s), part, parts,
                 steps.Text().c_str(), waits.Text().c_str());

    std::ofstream(shots + "/census.tsv") << column.str();
    if (const char* folder = std::getenv("PK_CENSUS_OUT")) {
      std::filesystem::create_directories(folder);
      std::ofstream(std::string(folder) + "/" + NameOf(s) + ".tsv") << column.str();
    }
    std::string list;
    for (const std::string& f : faults) list += "- " + f + "\n";
    for (const std::string& f : known) std::fprintf(stderr, "census: known fault, mended elsewhere: %s\n", f.c_str());
    if (!only) {
      EXPECT_GT(ran + read, 0) << "the census judged no command in state " << NameOf(s);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in state " << NameOf(s) << ":\n" << list;
  }
};

// A state's cells spread over cases of about two minutes each under the
// sanitizers (the whole census runs each state in its first case).
TEST_F(CommandCensusRoad, DrawingLayer) { Census(State::kRaster, 1, 3); }
TEST_F(CommandCensusRoad, DrawingLayer2) { Census(State::kRaster, 2, 3); }
TEST_F(CommandCensusRoad, DrawingLayer3) { Census(State::kRaster, 3, 3); }
TEST_F(CommandCensusRoad, Selection) { Census(State::kSelection, 1, 3); }
TEST_F(CommandCensusRoad, Selection2) { Census(State::kSelection, 2, 3); }
TEST_F(CommandCensusRoad, Selection3) { Census(State::kSelection, 3, 3); }
TEST_F(CommandCensusRoad, VectorLayer) { Census(State::kVector, 1, 2); }
TEST_F(CommandCensusRoad, VectorLayer2) { Census(State::kVector, 2, 2); }
TEST_F(CommandCensusRoad, LayerGroup) { Census(State::kGroup, 1, 2); }
TEST_F(CommandCensusRoad, LayerGroup2) { Census(State::kGroup, 2, 2); }
TEST_F(CommandCensusRoad, LockedLayer) { Census(State::kLocked, 1, 2); }
TEST_F(CommandCensusRoad, LockedLayer2) { Census(State::kLocked, 2, 2); }
TEST_F(CommandCensusRoad, StoryWindow) { Census(State::kStory); }
TEST_F(CommandCensusRoad, NoDocument) { Census(State::kNoDocument); }

}  // namespace
