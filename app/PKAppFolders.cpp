/*
 * Works out the program's folders, creates the user's ones and moves user data aside before
 * factory data replaces it. Paths grow from a few roots: the platform's special folders, the
 * folder above the program file, and a temporary folder made on demand. The chosen data folder,
 * the temporary folder and the backup name are kept in the object, so all calls of a run agree on
 * them. ChooseUserDataFolder belongs before CreateDataFolders, which otherwise sets up the default
 * folder. Failed folder creation throws from makeFolders; the reset and backup methods turn that
 * into false around their own calls of it.
 */
#include "PKAppFolders.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "KxException.h"
#include "kxThrowError.h"
#include "win32/resources.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

const char* const kAppLevels[] = {"HARBROOK", "Quillpage", "Max", "3.0"};

// A row's position in the table is its kind number, so rows cannot be reordered: kind 4 is the
// factory "Material", kind 5 the user's. A row left out at the end would be zero-filled and mean
// the user data folder itself.
struct DataKind {
  bool factory;
  const char* folder;  // UTF-8; null: the user data folder itself
};

// Kinds 0-26. The Action pair (23 user, 24 factory) is the other way round
// from the rest.
const DataKind kDataKinds[PKAppFolders::kDataFolderKindCount] = {
    {false, nullptr},       {true, "Tone"},         {false, "Tone"},       {false, "ToneRecord"},
    {true, "Material"},     {false, "Material"},    {false, "Download"},   {true, "Page"},
    {false, "Page"},        {true, "Tool"},         {false, "Tool"},       {true, "Filter"},
    {false, "Filter"},      {false, "TextStyle"},   {true, "ColorSet"},    {false, "ColorSet"},
    {true, "GraySet"},      {false, "GraySet"},     {false, "Shortcut"},   {true, "CustomData"},
    {false, "CustomData"},  {true, "BrushPattern"}, {false, "BrushPattern"}, {false, "Action"},
    {true, "Action"},       {false, "AutoScan"},    {true, "3dデータ"},
};

// Sub-folders of the user data folder, in the order they are made.
const char* const kUserFolders[] = {"Tone",     "ToneRecord", "Page",     "Tool",       "Filter",
                                    "Material", "TextStyle",  "Download", "ColorSet",   "GraySet",
                                    "CustomData", "Shortcut", "BrushPattern", "Action", "AutoScan"};

// Creates the folder and every missing parent, private to the user (0700).
void makeFolders(const KxFilePath& folder) {
  std::string kernel = pkPathToKernel(folder);
  if (kernel.empty()) kxThrowError(ERROR_PATH_NOT_FOUND);
  // Nearly every start finds its folders made: one call answers that, where
  // walking down from the root costs two calls a level for every folder.
  struct stat made;
  if (stat(kernel.c_str(), &made) == 0 && S_ISDIR(made.st_mode)) return;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    size_t next = kernel.find('/', pos + 1);
    // For "/a/b" the passes try "/a" and then "/a/b". On the last one next is npos, which makes
    // substr take the whole string and ends the loop.
    partial = kernel.substr(0, next);
    pos = next;
    if (partial.empty() || partial == "/") continue;
    if (mkdir(partial.c_str(), 0700) == 0) continue;
    // errno is saved at once because the stat below may overwrite it.
    int err = errno;
    struct stat st;
    // A level that already exists is fine as long as it is a folder or a link to one; a plain file
    // of that name throws.
    if (err == EEXIST && stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    kxThrowError(int(pkPathErrnoToWin32(err, partial)));
  }
}

// A special folder of the platform with the program's four levels below it.
void appFolder(KxFilePath& out, int csidl) {
  char base[MAX_PATH];
  if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, base) != S_OK) kxThrowError(ERROR_PATH_NOT_FOUND);
  KxFilePath path(base);
  for (const char* level : kAppLevels) path += level;
  makeFolders(path);
  // Assigned last, so a throw above leaves the caller's path as it was.
  out = path;
}

// The path as components with "." and ".." resolved and no trailing separator.
std::string normalised(const KxFilePath& path) {
  std::filesystem::path p(std::string(path.GetPathString().GetStr()));
  // Works on the text alone, so paths that do not exist can be compared too:
  // "/data/./Tone/../Page/" becomes "/data/Page".
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// An empty path counts as missing, which lets ChooseUserDataFolder take an unset stored folder
// straight to its fallback.
bool existsAsFolder(const KxFilePath& path) {
  if (path.IsEmpty()) return false;
  struct stat st;
  return stat(pkPathToKernel(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// rename, or copy and remove across file systems.
bool moveEntry(const KxFilePath& from, const KxFilePath& to) {
  std::string src = pkPathToKernel(from), dst = pkPathToKernel(to);
  if (rename(src.c_str(), dst.c_str()) == 0) return true;
  // Only EXDEV, a target on another file system, is worth a copy; after any other error the move
  // is given up.
  if (errno != EXDEV) return false;
  try {
    KxFilePath::MoveFolder(to, from, 1);
    return true;
  } catch (const KxException&) {
    return false;
  }
}

}  // namespace

PKAppFolders::PKAppFolders(const KxFilePath& executable) : m_executable(executable) {
  if (m_executable.IsEmpty()) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that filled the buffer may be cut: better no install folder than another one.
    if (n > 0 && n < sizeof path - 1) m_executable = path;
  }
  // Taken once at construction, so everything replaced during a run lands under the same backup
  // name, such as "Backup-20300105-140709", however long the run lasts.
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "Backup-%Y%m%d-%H%M%S", &local);
  m_backupStamp = stamp;
}

PKAppFolders::~PKAppFolders() = default;

void PKAppFolders::GetAppDataFolder(KxFilePath& out) const { appFolder(out, CSIDL_APPDATA); }

void PKAppFolders::GetUserDataRoot(KxFilePath& out) const { appFolder(out, CSIDL_LOCAL_APPDATA); }

void PKAppFolders::GetPreferenceFolder(KxFilePath& out, int kind) const {
  static const char* const kSub[] = {nullptr, "Document", "Palette", "Tool", "Filter", "Other"};
  GetAppDataFolder(out);
  out += "Preference";
  // The range test protects the table and also keeps the null entry for kind 0 from being
  // appended.
  if (kind >= 1 && kind <= 5) out += kSub[kind];
}

bool PKAppFolders::GetTempFolder(KxFilePath& out) {
  if (m_tempRoot.IsEmpty()) {
    char base[MAX_PATH];
    DWORD n = GetTempPathA(sizeof base, base);
    // GetTempPathA reports a buffer that is too short by returning the length it needs, so a
    // result of the buffer's size or more means that base holds no usable path.
    if (n == 0 || n >= sizeof base) {
      out.Empty();
      return false;
    }
    std::string tmpl = pkPathToKernel(base);
    while (!tmpl.empty() && tmpl.back() == '/') tmpl.pop_back();
    tmpl += "/Quillpage-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so tmpl holds the real path
    // afterwards. On failure m_tempRoot stays empty and the next call tries again.
    if (!mkdtemp(tmpl.data())) {
      out.Empty();
      return false;
    }
    m_tempRoot = pkPathFromKernel(tmpl.c_str()).c_str();
  }
  out = m_tempRoot;
  return true;
}

void PKAppFolders::GetInstallFolder(KxFilePath& out) const {
  KxFilePath folder;
  // Two steps up: "/opt/app/bin/program" gives "/opt/app/bin", then "/opt/app".
  m_executable.GetFolderPath(folder);
  folder.GetFolderPath(out);
}

void PKAppFolders::GetFactoryDataFolder(KxFilePath& out) const {
  GetInstallFolder(out);
  out += "Settings";
}

void PKAppFolders::GetPlugInFolder(KxFilePath& out) const {
  GetInstallFolder(out);
  out += "PlugIn";
}

void PKAppFolders::GetDefaultUserDataFolder(KxFilePath& out) const {
  GetUserDataRoot(out);
  out += "Settings";
}

void PKAppFolders::ChooseUserDataFolder(const KxFilePath& stored, const KxFilePath& fallback) {
  if (!m_userData.IsEmpty()) return;
  if (existsAsFolder(stored)) {
    m_userData = stored;
  } else if (!fallback.IsEmpty()) {
    // The fallback is not tested for existence; CreateDataFolders makes it when it is missing.
    m_userData = fallback;
  } else {
    GetDefaultUserDataFolder(m_userData);
  }
}

void PKAppFolders::GetUserDataFolder(KxFilePath& out) const {
  if (m_userData.IsEmpty()) {
    // The default is handed out but not stored, so a later ChooseUserDataFolder can still decide.
    GetDefaultUserDataFolder(out);
  } else {
    out = m_userData;
  }
}

bool PKAppFolders::IsFactoryKind(int kind) {
  return kind >= 0 && kind < kDataFolderKindCount && kDataKinds[kind].factory;
}

void PKAppFolders::GetDataFolderPath(KxFilePath& out, int kind) const {
  if (kind < 0 || kind >= kDataFolderKindCount) return;
  const DataKind& k = kDataKinds[kind];
  KxFilePath path;
  if (k.factory) {
    GetFactoryDataFolder(path);
  } else {
    GetUserDataFolder(path);
  }
  // The names are kept in UTF-8 here and turned into the program's code page.
  if (k.folder) path += pkPathFromKernel(k.folder).c_str();
  out = path;
}

bool PKAppFolders::IsPathInside(const KxFilePath& path, const KxFilePath& folder) {
  if (path.IsEmpty() || folder.IsEmpty()) return false;
  std::string p = normalised(path), f = normalised(folder);
  // The root needs its own case: it already ends in the separator that the test below looks for
  // after the folder's name.
  if (f == "/") return p.front() == '/';
  if (p.size() < f.size() || p.compare(0, f.size(), f) != 0) return false;
  // The character after the common part must be a separator. Otherwise "/data/ToneRecord" would
  // count as inside "/data/Tone", where that character is "R".
  return p.size() == f.size() || p[f.size()] == '/';
}

int PKAppFolders::IsInDataFolder(const KxFilePath& path, int kind) const {
  if (kind < 0 || kind >= kDataFolderKindCount) return 0;
  KxFilePath folder;
  GetDataFolderPath(folder, kind);
  return IsPathInside(path, folder) ? 1 : 0;
}

int PKAppFolders::IsInTempFolder(const KxFilePath& path) const {
  return !m_tempRoot.IsEmpty() && IsPathInside(path, m_tempRoot) ? 1 : 0;
}

void PKAppFolders::CreateDataFolders() {
  KxFilePath data;
  GetUserDataFolder(data);
  // The parent has to exist before the loop, because the rename in moveEntry does not create it.
  makeFolders(data);
  KxFilePath oldPlace;
  GetPreferenceFolder(oldPlace, kPrefRoot);
  for (const char* name : kUserFolders) {
    KxFilePath folder(data);
    folder += name;
    const bool movable = std::string(name) == "Tool" || std::string(name) == "Filter";
    // Old data is moved only while the new place is free, so a folder already in use is not
    // replaced. If the move fails, an empty folder is made instead.
    if (movable && !folder.IsExistence()) {
      KxFilePath old(oldPlace);
      old += name;
      if (existsAsFolder(old) && moveEntry(old, folder)) continue;
    }
    makeFolders(folder);
  }
}

int PKAppFolders::CreateTempDocumentFolder(KxFilePath& out) {
  KxFilePath root;
  if (!GetTempFolder(root)) return 0;
  const std::string base = pkPathToKernel(root);
  for (int n = 0; n <= 9999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "/doc%04d", n);
    std::string candidate = base + name;
    // mkdir is both the test and the claim: a name that is taken gives EEXIST and the next number
    // is tried, from doc0000 up to doc9999. Any other error would recur for each number, so it
    // ends the search.
    if (mkdir(candidate.c_str(), 0700) == 0) {
      out = pkPathFromKernel(candidate.c_str()).c_str();
      return 1;
    }
    if (errno != EEXIST) return 0;
  }
  return 0;
}

void PKAppFolders::DeleteTempFolder() {
  if (m_tempRoot.IsEmpty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(pkPathToKernel(m_tempRoot), ignored);
  // Forgetting the path lets a later GetTempFolder make a fresh folder. Errors while removing are
  // dropped.
  m_tempRoot.Empty();
}

bool PKAppFolders::ResetFromFactory(const char* name) {
  KxFilePath factory, user;
  GetFactoryDataFolder(factory);
  factory += name;
  // Checked before anything is moved, so a name without factory data leaves the user's folder in
  // place.
  if (!existsAsFolder(factory)) return false;
  GetUserDataFolder(user);
  try {
    makeFolders(user);
  } catch (const KxException&) {
    return false;
  }
  user += name;
  // The copy starts only once the old folder is out of the way; if it cannot be backed up, the
  // reset stops here.
  if (user.IsExistence() && !MoveToBackup(user)) return false;
  try {
    KxFilePath::CopyFolder(user, factory, 1);
  } catch (const KxException&) {
    return false;
  }
  return true;
}

bool PKAppFolders::MoveToBackup(const KxFilePath& entry, KxFilePath* movedTo) {
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link counts as present even when its target is
  // gone.
  if (entry.IsEmpty() || lstat(pkPathToKernel(entry).c_str(), &st) != 0) return false;
  KxFilePath backup;
  entry.GetFolderPath(backup);
  // The backup folder sits beside the entry, normally on the same file system, where a plain
  // rename is enough.
  backup += m_backupStamp.GetStr();
  try {
    makeFolders(backup);
  } catch (const KxException&) {
    return false;
  }
  KxString name;
  entry.GetFileName(name);
  KxFilePath target(backup);
  target += name;
  // A second reset in the same second keeps both copies.
  for (int n = 1; target.IsExistence() && n < 1000; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%d", n);
    target = backup;
    target += (std::string(name.GetStr()) + suffix).c_str();
  }
  // Tested again because the loop also ends when all suffixes up to ".999" are taken, and rename
  // could then replace an earlier backup.
  if (target.IsExistence() || !moveEntry(entry, target)) return false;
  if (movedTo) *movedTo = target;
  return true;
}

}  // namespace PKTOOL
