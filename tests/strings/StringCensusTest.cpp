// The string census: every text the program can show is in its interface language
// (Simplified Chinese), and every string id the code hands to a message box, a
// title, a tooltip, a status bar or a history row is a string of that language that
// is not empty. The ids are found in the code (the calls of the loaders, the alert
// ids it names, the command list's history texts and tool-bar tips), not listed by
// hand; the texts are the compiled tables of every module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CensusCode.h"
#include "CensusJudge.h"
#include "CensusResources.h"
#include "CensusSources.h"

namespace {

using namespace census;

constexpr WORD kInterfaceLanguage = PK_LANG_ZH_CN;

const char* TypeName(WORD type) {
  return type == PK_RT_STRING ? "string" : type == PK_RT_DIALOG ? "dialog" : type == PK_RT_MENU ? "menu" : "resource";
}

std::string List(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
  return s;
}

// ---- The resources ------------------------------------------------------------------

TEST(StringCensus, EveryModuleOfTheResourcesIsCounted) {
  std::set<std::string> compiled;
  for (const CompiledModule& m : CompiledModules()) compiled.insert(m.name);
  EXPECT_EQ(compiled, ResourceModules()) << "the census reads a table for every folder of resources/";
}

TEST(StringCensus, EveryTextResourceIsInTheInterfaceLanguage) {
  for (const CompiledModule& m : CompiledModules())
    for (const auto& [type, id] : MissingIn(m, kInterfaceLanguage))
      ADD_FAILURE() << m.name << " " << TypeName(type) << " " << id
                    << " has no version in the interface language (2052): its English or Japanese one shows";
}

// Texts that are no words for the user: font names a face is asked for by, and the
// placeholders of dialog controls that the dialog replaces before it shows.
bool NotWords(const ResourceText& t) {
  static const std::set<std::string> kFontNames = {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝"};
  static const std::set<std::string> kPlaceholders = {"AppName",  "LAYERKIND", "MAINCOLOR", "SUBCOLOR", "VARIANT",
                                                      "HEADKIND", "IN",        "CURRENT",   "BITCOUNT", "SIZE"};
  if (kFontNames.count(t.text)) return true;
  return t.type == PK_RT_DIALOG && t.part != 0 && kPlaceholders.count(t.text);
}

TEST(StringCensus, NoTextOfTheInterfaceLanguageIsJapaneseOrEnglish) {
  int texts = 0;
  for (const CompiledModule& m : CompiledModules()) {
    for (const ResourceText& t : TextsOf(m)) {
      if (t.lang != kInterfaceLanguage || NotWords(t)) continue;
      ++texts;
      EXPECT_NE(t.text, "<unreadable>") << t.Where();
      const std::string kana = KanaIn(t.text);
      EXPECT_TRUE(kana.empty()) << t.Where() << " is Japanese (" << kana << "): \"" << t.text << "\"";
      const std::string forms = OutsideSimplifiedSet(t.text);
      EXPECT_TRUE(forms.empty() || !kana.empty())
          << t.Where() << " holds characters of no simplified text (" << forms << "): \"" << t.text << "\"";
      const std::vector<std::string> english = EnglishIn(t.text);
      EXPECT_TRUE(english.empty()) << t.Where() << " holds English (" << List(english) << "): \"" << t.text << "\"";
    }
  }
  EXPECT_GT(texts, 1000);
}

// The desktop entry's texts show in the desktop's menus: in a Chinese desktop, the
// Chinese one where there is one.
TEST(StringCensus, TheDesktopEntrySpeaksTheInterfaceLanguage) {
  std::ifstream in(std::string(PK_SOURCE_DIR) + "/resources/desktop/pk-max.desktop.in");
  ASSERT_TRUE(in);
  std::map<std::string, std::string> keys;
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  ASSERT_TRUE(keys.count("Name"));
  for (const char* key : {"Name", "Comment", "GenericName"}) {
    if (!keys.count(key)) continue;
    const std::string chinese = std::string(key) + "[zh_CN]";
    const std::string shown = keys.count(chinese) ? chinese : key;
    EXPECT_TRUE(KanaIn(keys[shown]).empty()) << shown << ": " << keys[shown];
    EXPECT_TRUE(EnglishIn(keys[shown]).empty()) << shown << ": " << keys[shown];
  }
}

// ---- The ids the code hands over ----------------------------------------------------

struct Place {
  std::string where;  // "path:line"
  std::string how;    // the argument and the loader
};

// The ids the census found that are no string of the interface language, by the
// modules searched and the number: where the code hands each over.
class IdCheck {
 public:
  IdCheck() : m_strings(kInterfaceLanguage) {}

  // A string id read from one of the modules.
  void String(const std::vector<std::string>& modules, uint32_t id, const Place& place) {
    ++m_checked;
    for (const std::string& m : modules) {
      const std::string* text = m_strings.Find(m, id);
      if (text && !text->empty()) return;
    }
    std::vector<Place>& places = m_missing[{List(modules), id}];
    if (std::none_of(places.begin(), places.end(), [&](const Place& p) { return p.where == place.where; }))
      places.push_back(place);
  }

  // An alert id: its string, read in the interface language.
  void Alert(uint32_t alert, const std::vector<std::string>& program, const Place& place) {
    if (alert == 0 || alert == 0xFFFFFFFFu) return;  // no alert, or the text of an error code
    const uint32_t number = alert & 0xFFFFu, variant = (alert >> 16) & 0xFu;
    const std::vector<std::string> modules = (alert & 0x00800000u) ? std::vector<std::string>{"pkwCmn"} : program;
    if (variant != 0) {
      char id[16];
      std::snprintf(id, sizeof id, "0x%08X", alert);
      m_other.push_back(place.where + ": alert " + id + " (" + place.how + ") reads string table variant " +
                        std::to_string(variant) + ", not the interface language's");
    }
    String(modules, number, place);
  }

  int Checked() const { return m_checked; }

  void Report() const {
    for (const auto& [key, places] : m_missing) {
      std::string where;
      for (size_t i = 0; i < places.size() && i < 4; ++i) where += "\n    " + places[i].where + "  " + places[i].how;
      if (places.size() > 4) where += "\n    ... and " + std::to_string(places.size() - 4) + " more";
      ADD_FAILURE() << "string " << key.second << " of " << key.first
                    << " is not in the interface language's strings (or is empty); handed over at:" << where;
    }
    for (const std::string& o : m_other) ADD_FAILURE() << o;
  }

 private:
  StringTables m_strings;
  std::map<std::pair<std::string, uint32_t>, std::vector<Place>> m_missing;
  std::vector<std::string> m_other;
  int m_checked = 0;
};

std::vector<std::string> ModulesOf(const CodeIndex& code, const HandedId& h) {
  const std::string& path = code.Files()[h.file].path;
  const Loader& l = *h.loader;
  std::vector<std::string> modules;
  switch (l.rule) {
    case Rule::Fixed: return {l.module};
    case Rule::Instance:
    case Rule::Alert: return InstanceModules(path);
    case Rule::Loose:
      modules = InstanceModules(path);
      modules.insert(modules.begin(), l.module);
      return modules;
    case Rule::ModuleArg: {
      const ModuleExpression m = ReadModuleArgument(code, h);
      if (!m.module.empty()) return {m.module};
      if (m.own) return {OwnModule(path)};
      modules = InstanceModules(path);
      if (!m.instance) modules.insert(modules.begin(), OwnModule(path));  // a module the census cannot read
      return modules;
    }
  }
  return modules;
}

bool AlertName(const std::string& name) {
  if (name.find("Err") != std::string::npos) return false;  // error codes
  for (const char* word : {"Alert", "Ask", "Question", "Confirm", "Warn", "Refuse", "Notice"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

TEST(StringCensus, EveryIdTheCodeHandsOverIsAStringOfTheInterfaceLanguage) {
  const CodeIndex& code = ProgramCode();
  IdCheck check;
  int unresolved = 0;
  std::set<std::pair<std::string, std::string>> handedConstants;  // (folder, constant)
  std::vector<std::string> unresolvedPlaces;
  // One call may reach several loaders of its name (a function that tries one module
  // after another, the same name in several classes): the id is found when any of
  // them finds it.
  struct Call {
    std::vector<std::string> modules;
    Place place;
  };
  std::map<std::tuple<size_t, int, int64_t, bool>, Call> calls;
  for (const HandedId& h : FindHandedIds(code, ProgramLoaders())) {
    const SourceFile& f = code.Files()[h.file];
    if (!h.constant.empty()) handedConstants.insert({f.folder, h.constant});
    if (!h.resolved) {
      ++unresolved;
      unresolvedPlaces.push_back(f.path + ":" + std::to_string(h.line) + "  " + h.expression + " to " + h.loader->name);
      continue;
    }
    const bool alert = h.loader->rule == Rule::Alert;
    // An alert id shown in a dialog of its own: the number of its string.
    const int64_t value = h.loader->alertNumber ? (h.value & 0xFFFF) : h.value;
    Call& call = calls[{h.file, h.line, value, alert}];
    if (call.place.where.empty())
      call.place = {f.path + ":" + std::to_string(h.line),
                    h.expression + " to " + h.loader->name + " (" + h.loader->from + ")"};
    for (const std::string& m : alert ? InstanceModules(f.path) : ModulesOf(code, h))
      if (std::find(call.modules.begin(), call.modules.end(), m) == call.modules.end()) call.modules.push_back(m);
  }
  for (const auto& [key, call] : calls) {
    const auto& [file, line, value, alert] = key;
    if (alert) {
      check.Alert(static_cast<uint32_t>(value), call.modules, call.place);
    } else if (value > 0) {
      check.String(call.modules, static_cast<uint32_t>(value), call.place);
    }
  }
  // The alert ids the code names and hands over by ways the calls do not show
  // (kept in tables or members): each constant of eight hexadecimal digits named as
  // an alert that no call above handed over.
  for (const auto& [name, d] : code.Definitions()) {
    if (d.hexDigits != 8 || !d.value || !AlertName(name)) continue;
    const SourceFile& f = code.Files()[d.file];
    if (handedConstants.count({f.folder, name})) continue;
    check.Alert(static_cast<uint32_t>(*d.value), InstanceModules(f.path),
                {f.path + ":" + std::to_string(d.line), name + " (an alert id the code names)"});
  }
  // The command list: the history text of each command object (read as the command
  // objects read it, with LoadCommandString), and the tip of each tool-bar button (the
  // main frame's tips are the program's strings of the menu ids).
  std::vector<std::string> historyModules;
  for (const Loader& l : ProgramLoaders())
    if (l.name == "LoadCommandString" && l.rule == Rule::Fixed &&
        std::find(historyModules.begin(), historyModules.end(), l.module) == historyModules.end())
      historyModules.push_back(l.module);
  ASSERT_FALSE(historyModules.empty()) << "LoadCommandString was not found to load strings";
  const std::string list = "commands/table/PKCommandList.def";
  int rows = 0;
  for (const std::vector<std::string>& row : MacroRows(code, list, "PK_COMMAND")) {
    ASSERT_EQ(row.size(), 13u) << row[0];
    ++rows;
    const int text = std::atoi(row[4].c_str());
    if (text > 0)
      check.String(historyModules, static_cast<uint32_t>(text), {list + " " + row[0], "its history text"});
    if (row[12].rfind("PK_BAR", 0) == 0)
      check.String({"pkApp"}, static_cast<uint32_t>(std::atoi(row[1].c_str())), {list + " " + row[0], "its tool-bar tip"});
  }
  EXPECT_GT(rows, 300) << "the command list's rows were not read";
  // The menu bar's menus (the command list's categories with a menu group): while an item that runs a
  // command is highlighted, the status bar describes it with the program's string of
  // its id, the text before the line break.
  std::set<uint32_t> commands, menus;
  for (const std::vector<std::string>& row : MacroRows(code, list, "PK_COMMAND"))
    if (std::atoi(row[1].c_str()) > 0) commands.insert(static_cast<uint32_t>(std::atoi(row[1].c_str())));
  for (const std::vector<std::string>& row : MacroRows(code, list, "PK_CATEGORY"))
    if (row.size() == 3 && row[2] != "None") menus.insert(static_cast<uint32_t>(std::atoi(row[1].c_str())));
  const StringTables strings(kInterfaceLanguage);
  int items = 0;
  for (const CompiledModule& m : CompiledModules()) {
    if (std::string(m.name) != "pkApp") continue;
    for (const ResourceText& t : TextsOf(m)) {
      if (t.type != PK_RT_MENU || t.lang != kInterfaceLanguage || !menus.count(t.id) || !commands.count(t.part))
        continue;
      ++items;
      const std::string* text = strings.Find("pkApp", t.part);
      EXPECT_TRUE(text && !text->empty() && text->front() != '\n')
          << t.Where() << " \"" << t.text << "\" has no status-bar description (pkApp string " << t.part << ")";
    }
  }
  EXPECT_GT(items, 100) << "the menu bar's items were not read";
  std::printf("[ census ] %d ids checked, %d handed over as values the census cannot name\n", check.Checked(),
              unresolved);
  if (std::getenv("PK_CENSUS_VERBOSE"))
    for (const std::string& p : unresolvedPlaces) std::printf("  unnamed: %s\n", p.c_str());
  check.Report();
}

// Every function with a parameter named as a string id is one whose calls the census
// reads, but for the few whose parameter is named so and is none.
TEST(StringCensus, EveryFunctionTakingAStringIdIsFollowed) {
  static const std::map<std::string, const char*> kNoStringIds = {
      {"AddValue", "the distortion dialogs' label is a control of the dialog"},
      {"PKWFPValueControl", "the label is a control of the dialog"},
      {"CountLines", "the name is not used: the lines are the values' own"},
      {"DescribeLine", "the name is not used: the lines are the values' own"},
  };
  std::set<std::string> loaders;
  for (const Loader& l : ProgramLoaders()) loaders.insert(l.name);
  for (const auto& [name, where] : FunctionsTakingStringIds(ProgramCode()))
    EXPECT_TRUE(loaders.count(name) || kNoStringIds.count(name)) << name << " (" << where.first << ", parameter " << where.second + 1
                                     << ") takes a string id that the census does not follow to its strings";
}

// Kana in the code's own literals: texts the program shows that no resource holds.
// Left out: names that files and peers rely on, kept as they are.
TEST(StringCensus, NoLiteralOfTheCodeIsJapanese) {
  struct Kept {
    const char* path;
    const char* why;
  };
  static const Kept kKept[] = {
      {"platform/win32/src/text/FontEngine.cpp", "font names that dialogs and files ask for"},
      {"app/PKAppFolders.cpp", "the factory folder of 3D files, named in the settings of every installation"},
      {"material/PKWMTHTMLView.cpp", "the labels of the exchange service's page, which the service writes"},
  };
  const CodeIndex& code = ProgramCode();
  for (const KanaLiteral& k : KanaLiterals(code)) {
    const std::string& path = code.Files()[k.file].path;
    const bool kept = std::any_of(std::begin(kKept), std::end(kKept), [&](const Kept& e) { return path == e.path; });
    EXPECT_TRUE(kept) << path << ":" << k.line << " shows Japanese: \"" << k.text << "\"";
  }
}

// The code's own texts that the program shows: the literals handed to a message
// box, a window's or control's text, a button's text or tip, the status bar, the
// alerts' caption, or drawn as text.
TEST(StringCensus, NoLiteralTheCodeShowsIsJapaneseOrEnglish) {
  std::vector<Loader> sinks;
  auto sink = [&](const char* name, int textArg, Access access) {
    Loader l;
    l.name = name;
    l.idArg = textArg;
    l.access = access;
    sinks.push_back(l);
  };
  sink("MessageBoxA", 1, Access::Plain);  // text
  sink("MessageBoxA", 2, Access::Plain);  // caption
  sink("SetWindowTextA", 1, Access::Plain);
  sink("SetDlgItemTextA", 2, Access::Plain);
  sink("SetItemText", 0, Access::Member);
  sink("SetItemHint", 0, Access::Member);
  sink("SetStatusText", 0, Access::Any);
  sink("SetTitleText", 0, Access::Any);
  sink("DrawTextA", 1, Access::Plain);
  sink("TextOutA", 3, Access::Plain);
  sink("ExtTextOutA", 5, Access::Plain);
  const CodeIndex& code = ProgramCode();
  int shown = 0;
  for (const KanaLiteral& l : LiteralsHandedTo(code, sinks)) {
    ++shown;
    const std::string where = code.Files()[l.file].path + ":" + std::to_string(l.line);
    if (std::getenv("PK_CENSUS_VERBOSE")) std::printf("  shown: %s \"%s\"\n", where.c_str(), l.text.c_str());
    EXPECT_TRUE(KanaIn(l.text).empty() && OutsideSimplifiedSet(l.text).empty())
        << where << " shows Japanese: \"" << l.text << "\"";
    const std::vector<std::string> english = EnglishIn(l.text);
    EXPECT_TRUE(english.empty()) << where << " shows English (" << List(english) << "): \"" << l.text << "\"";
  }
  EXPECT_GT(shown, 10) << "the literals handed to the sinks were not found";
}

}  // namespace
