/*
 * Reads the source tree below PK_SOURCE_DIR and prepares what the search for string ids works on.
 * ProgramLoaders drives it: it has ProgramCode index the sources, takes the seeds, and passes both
 * to DeriveLoaders with OwnModule as the way from a path to a module. The tree-wide results are
 * function-local statics, built at the first call and kept until the process ends, so later
 * changes on disk are not seen. Paths are handled relative to the root, with forward slashes.
 */
#include "CensusSources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace census {

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
  static const fs::path root = PK_SOURCE_DIR;
  return root;
}

// Binary mode keeps the bytes and line ends as stored. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The top-level folders that hold the program's code.
bool ProgramFolder(const fs::path& folder) {
  static const std::set<std::string> kOutside = {"tests", "fuzz", "bench", "resources", "scripts",
                                                 "docs",  "cmake", ".git", ".ci"};
  const std::string name = folder.filename().string();
  // rfind with position 0 tests for a prefix, so "build-debug" is left out as well as "build". The
  // callers ask about top-level folders, so a "docs" folder deeper in the tree is still read.
  if (kOutside.count(name) || name.rfind("build", 0) == 0 || name.rfind('.', 0) == 0) return false;
  // A build folder under another name is known by its cache file.
  return !fs::exists(folder / "CMakeCache.txt");
}

bool SourceName(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".cpp", ".h", ".c", ".def", ".inc", ".hpp"};
  return kExtensions.count(p.extension().string()) != 0;
}

// Folder (from the root) -> the module its CMakeLists.txt compiles with pk_resources.
const std::map<std::string, std::string>& FolderModules() {
  static const std::map<std::string, std::string> folders = [] {
    std::map<std::string, std::string> out;
    // The second argument is the module: "pk_resources(${LIB} pkView)" gives "pkView". The first
    // may hold a CMake variable, the second must be a plain name. One match is taken from a
    // CMakeLists.txt.
    const std::regex call(R"(pk_resources\(\s*([A-Za-z0-9_${}]+)\s+([A-Za-z0-9_]+)\s*[ )])");
    for (const auto& top : fs::directory_iterator(Root())) {
      if (!top.is_directory() || !ProgramFolder(top.path())) continue;
      for (auto it = fs::recursive_directory_iterator(top.path()); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() != "CMakeLists.txt") continue;
        const std::string text = ReadFile(it->path());
        std::smatch m;
        if (!std::regex_search(text, m, call)) continue;
        out[fs::relative(it->path().parent_path(), Root()).generic_string()] = m[2];
      }
    }
    return out;
  }();
  return folders;
}

}  // namespace

const std::set<std::string>& ResourceModules() {
  static const std::set<std::string> modules = [] {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(Root() / "resources"))
      if (e.is_directory() && e.path().filename() != "desktop") out.insert(e.path().filename().string());
    return out;
  }();
  return modules;
}

// Climbs from the file's folder towards the root, and the nearest folder that answers wins. The
// path must be relative, since the climb ends when no parent is left. For
// "PlugIn/File/Foo/src/a.cpp", "src" is tried first through FolderModules; then "Foo" is its own
// module if resources/ has a folder of that name.
std::string OwnModule(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  while (!folder.empty()) {
    const std::string name = folder.filename().string();
    const std::string parent = folder.parent_path().generic_string();
    if ((parent == "PlugIn/File" || parent == "PlugIn/Filter") && ResourceModules().count(name)) return name;
    auto found = FolderModules().find(folder.generic_string());
    if (found != FolderModules().end()) return found->second;
    folder = folder.parent_path();
  }
  return "";
}

std::vector<std::string> InstanceModules(const std::string& path) {
  if (path.rfind("3DRX_4Plane/", 0) == 0) return {"pkw3DRX4", "pkApp"};
  return {"pkApp"};
}

const CodeIndex& ProgramCode() {
  static const CodeIndex index = [] {
    CodeIndex x;
    // The command list goes in through AddCommandList, so it is kept out of files; its .def
    // extension would otherwise let it in as an ordinary source too.
    const fs::path list = Root() / "commands/table/PKCommandList.def";
    std::vector<fs::path> files;
    for (const auto& top : fs::directory_iterator(Root())) {
      if (top.is_directory() && ProgramFolder(top.path())) {
        for (const auto& e : fs::recursive_directory_iterator(top.path()))
          if (e.is_regular_file() && SourceName(e.path()) && e.path() != list) files.push_back(e.path());
      }
    }
    // Directory iteration has no fixed order. Sorting makes the order of Add calls, and with it
    // the file indexes, the same for the same tree.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) x.Add(fs::relative(p, Root()).generic_string(), ReadFile(p));
    x.AddCommandList(ReadFile(list));
    return x;
  }();
  return index;
}

std::vector<Loader> SeedLoaders() {
  std::vector<Loader> seeds;
  // Argument positions count from zero, and a moduleArg of -1 means that no argument names the
  // module. The two LoadStringA seeds differ by access: in s.LoadStringA(32) the id is argument 0,
  // in ::LoadStringA(module, 31, buffer, size) it is argument 1.
  auto add = [&](const char* name, int idArg, Rule rule, int moduleArg, Access access, const char* module = "",
                 bool alertNumber = false) {
    Loader l;
    l.alertNumber = alertNumber;
    l.name = name;
    l.idArg = idArg;
    l.rule = rule;
    l.moduleArg = moduleArg;
    l.access = access;
    l.module = module;
    l.from = "seed";
    seeds.push_back(l);
  };
  // KxString::LoadStringA(id, variant, module) and its other name.
  add("LoadStringA", 0, Rule::ModuleArg, 2, Access::Member);
  add("LoadString", 0, Rule::ModuleArg, 2, Access::Member);
  // The window system's LoadStringA(module, id, buffer, size); the utility library's.
  add("LoadStringA", 1, Rule::ModuleArg, 0, Access::Plain);
  add("qzLoadString", 1, Rule::ModuleArg, 0, Access::Any);
  // An alert's id.
  add("SetAlertID", 0, Rule::Alert, -1, Access::Member);
  // The functions that keep the id in a member until they show it.
  add("PKWStoryPageBackupDlg", 0, Rule::Fixed, -1, Access::Any, "pkView", true);  // the page backup dialog's question
  add("PKWPropertyErrorDlg", 0, Rule::Fixed, -1, Access::Any, "pkPalettes");  // a property page's message
  add("PKLayerRestoreRecorder", 1, Rule::Fixed, -1, Access::Any, "pkDocument");  // a history row
  return seeds;
}

const std::vector<Loader>& ProgramLoaders() {
  static const std::vector<Loader> loaders = DeriveLoaders(ProgramCode(), SeedLoaders(), OwnModule);
  return loaders;
}

}  // namespace census
