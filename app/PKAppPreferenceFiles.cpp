/*
 * Turns a kind of setting into a file path below the preference or user data folder, and opens,
 * deletes or sets aside that file. The openers that take a mode ask m_folders for the folder,
 * create it, append the file name and end in OpenFile, which makes a file private before it is
 * written. A KxException on that way becomes the result 0, so callers test the result. The two
 * resets move entries into a backup through m_folders, while the effect-line deletions unlink
 * their files for good.
 */
#include "PKAppPreferenceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "KxAlert.h"
#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKAppFolders.h"
#include "PKDataFolderGuard.h"
#include "PKPreferenceReader.h"
#include "kxErrorCodes.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

struct PaletteFile {
  uint32_t bit;
  const char* name;
};

const PaletteFile kPaletteFiles[] = {
    {0x10000, "Tool"},      {0x20000, "ToolOption"}, {0x40000, "Tone"},       {0x80000, "Navigator"},
    {0x100000, "Layer"},    {0x200000, "Material"},  {0x400000, "Color"},     {0x800000, "History"},
    {0x1000000, "CustomTool"}, {0x2000000, "Property"}, {0x4000000, "Transform"}, {0x8000000, "Action"},
};

struct EffectLineFiles {
  const char* settings;  // null: no settings file
  const char* setFolder;  // null: no set files
  const char* setBase;
};

// Kinds 1-4.
const EffectLineFiles kEffectLines[] = {
    {"CLine", "CL", "CLine"}, {"VPoint", nullptr, nullptr}, {"SLine", "SL", "SLine"}, {nullptr, "DT", "DivTone"}};

// Sub-folders of the user data folder that each reset choice 0-9 replaces.
const char* const kChoiceFolders[10][3] = {
    {"Tool", "BrushPattern", nullptr}, {"CustomData", nullptr, nullptr}, {"Action", nullptr, nullptr},
    {"Page", nullptr, nullptr},        {"Shortcut", nullptr, nullptr},   {"TextStyle", nullptr, nullptr},
    {"Filter", nullptr, nullptr},      {"ColorSet", nullptr, nullptr},   {"GraySet", nullptr, nullptr},
    {"ToneRecord", "Download", "AutoScan"},
};

// Makes the file private before it is written: a new file is made empty with
// mode 0600 and an existing one loses group and other permissions. The save
// then keeps these bits.
bool makePrivate(const KxFilePath& path) {
  // With O_EXCL the open succeeds only for a file that is not there yet, so an existing file is
  // neither opened nor emptied here and goes on to the stat below.
  std::string kernel = pkPathToKernel(path);
  int fd = open(kernel.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  struct stat st;
  // Anything but a regular file is refused. An existing mode of 0644 becomes 0600 and 0755 becomes
  // 0700; a file whose group and other bits are already clear is left as it is.
  if (stat(kernel.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 077) == 0) return true;
  return chmod(kernel.c_str(), st.st_mode & 0700) == 0;
}

}  // namespace

void PKAppPreferenceFiles::GetAppPreferenceFilePath(KxFilePath& out) const {
  m_folders.GetPreferenceFolder(out, PKAppFolders::kPrefRoot);
  out += kMainFileName;
}

bool PKAppPreferenceFiles::AppPreferenceFileExists() const {
  try {
    KxFilePath path;
    GetAppPreferenceFilePath(path);
    return path.IsExistence();
  } catch (const KxException&) {
    return false;
  }
}

int PKAppPreferenceFiles::OpenFile(KxPreferenceFile& file, const KxFilePath& path, int mode) {
  // A write is given up when the file cannot be made private. A new file exists, empty, from this
  // point on, even if the open that follows fails.
  if (mode == kModeWrite && !makePrivate(path)) return 0;
  try {
    return file.OpenPreferenceFile(mode, path);
  } catch (const KxException&) {
    return 0;
  }
}

int PKAppPreferenceFiles::OpenAppPreferenceFile(KxPreferenceFile& file, int mode) {
  KxFilePath path;
  try {
    m_folders.GetPreferenceFolder(path, PKAppFolders::kPrefRoot);
    path.CreateFolder2();
  } catch (const KxException&) {
    return 0;
  }
  path += kMainFileName;
  return OpenFile(file, path, mode);
}

// Unlike the overload with a mode, this one does not create the preference folder, so a look for
// stored settings before the first save makes no folder.
int PKAppPreferenceFiles::OpenAppPreferenceFile(PKPreferenceReader& reader) {
  KxFilePath path;
  try {
    GetAppPreferenceFilePath(path);
  } catch (const KxException&) {
    return 0;
  }
  return reader.Open(path);
}

int PKAppPreferenceFiles::OpenDocumentPreferenceFile(KxPreferenceFile& file, int kind, int mode) {
  if (kind != kDocumentStory && kind != kDocumentPage) return 0;
  KxFilePath path;
  try {
    m_folders.GetPreferenceFolder(path, PKAppFolders::kPrefDocument);
    path.CreateFolder2();
  } catch (const KxException&) {
    return 0;
  }
  path += kind == kDocumentStory ? "Story.pff" : "Page.pff";
  return OpenFile(file, path, mode);
}

const char* PKAppPreferenceFiles::PaletteFileName(uint32_t paletteKind) {
  for (const PaletteFile& p : kPaletteFiles) {
    // The whole value has to match, so a combination of bits such as 0x30000 has no file and gives
    // null.
    if (p.bit == paletteKind) return p.name;
  }
  return nullptr;
}

int PKAppPreferenceFiles::OpenPalettePreferenceFile(KxPreferenceFile& file, uint32_t paletteKind, int mode) {
  const char* name = PaletteFileName(paletteKind);
  if (!name) return 0;
  KxFilePath path;
  try {
    m_folders.GetPreferenceFolder(path, PKAppFolders::kPrefPalette);
    path.CreateFolder2();
  } catch (const KxException&) {
    return 0;
  }
  path += (std::string(name) + ".pff").c_str();
  return OpenFile(file, path, mode);
}

int PKAppPreferenceFiles::OpenEffectLineSettingsFile(KxPreferenceFile& file, int kind, int mode) {
  // Kinds count from 1 and the table from 0. Kinds 1 to 3 have a settings file; kind 4 has set
  // files only.
  if (kind < 1 || kind > 3 || !kEffectLines[kind - 1].settings) return 0;
  KxFilePath path;
  try {
    m_folders.GetUserDataFolder(path);
    path += "Filter";
    path.CreateFolder2();
  } catch (const KxException&) {
    return 0;
  }
  path += (std::string(kEffectLines[kind - 1].settings) + ".pff").c_str();
  return OpenFile(file, path, mode);
}

namespace {
// Kind 1 with index 7 gives Filter/CL/CLine007.pff. Kind 2 has no set files and is refused, as is
// an index outside 0 to 999, which keeps the number at three digits. The folder calls can throw,
// so both callers wrap this in a try block.
bool effectLineSetPath(const PKAppFolders& folders, KxFilePath& path, int kind, int index, bool create) {
  if (kind < 1 || kind > 4 || !kEffectLines[kind - 1].setFolder || index < 0 || index > 999) return false;
  folders.GetUserDataFolder(path);
  path += "Filter";
  path += kEffectLines[kind - 1].setFolder;
  if (create) path.CreateFolder2();
  char name[64];
  std::snprintf(name, sizeof name, "%s%03d.%s", kEffectLines[kind - 1].setBase, index, "pff");
  path += name;
  return true;
}
}  // namespace

int PKAppPreferenceFiles::OpenEffectLineSetFile(KxPreferenceFile& file, int kind, int index, int mode) {
  KxFilePath path;
  try {
    if (!effectLineSetPath(m_folders, path, kind, index, true)) return 0;
  } catch (const KxException&) {
    return 0;
  }
  return OpenFile(file, path, mode);
}

int PKAppPreferenceFiles::DeleteEffectLineSetFile(int kind, int index) {
  KxFilePath path;
  try {
    // The last argument is false so that a request to delete does not create the set folder.
    if (!effectLineSetPath(m_folders, path, kind, index, false)) return 0;
  } catch (const KxException&) {
    return 0;
  }
  if (!path.IsExistence()) return 0;
  return unlink(pkPathToKernel(path).c_str()) == 0 ? 1 : 0;
}

int PKAppPreferenceFiles::DeleteEffectLineSetFilesFrom(int kind, int index) {
  int removed = 0;
  // The run ends at the first number that has no file or cannot be removed. With files 0 to 6 and
  // index 4, files 4, 5 and 6 go and the answer is 3; files beyond a gap stay.
  while (index >= 0 && index <= 999 && DeleteEffectLineSetFile(kind, index)) {
    ++removed;
    ++index;
  }
  return removed;
}

void PKAppPreferenceFiles::DeletePreferenceFiles() {
  KxFilePath folder;
  try {
    m_folders.GetPreferenceFolder(folder, PKAppFolders::kPrefRoot);
  } catch (const KxException&) {
    return;
  }
  if (!folder.IsExistence()) return;
  for (const char* name : {kMainFileName, "Document", "Palette", "Other"}) {
    KxFilePath entry(folder);
    entry += name;
    m_folders.MoveToBackup(entry);
  }
}

// Nothing moves unless the data folder exists and PKDataFolderGuard accepts it against the install
// and home folders. A KxException from the folder lookups is not caught here, in contrast to
// DeletePreferenceFiles, so it reaches the caller.
void PKAppPreferenceFiles::DeleteDataFolders(const int32_t choices[10]) {
  KxFilePath data, install;
  m_folders.GetUserDataFolder(data);
  m_folders.GetInstallFolder(install);
  if (!data.IsExistence() || !PKDataFolderGuard::IsResettable(data, install, PKDataFolderGuard::GetHomeFolder()))
    return;
  for (int choice = 0; choice < 10; ++choice) {
    if (!choices[choice]) continue;
    for (const char* name : kChoiceFolders[choice]) {
      if (!name) continue;
      KxFilePath entry(data);
      entry += name;
      m_folders.MoveToBackup(entry);
    }
  }
}

bool PKAppPreferenceFiles::SetAsideDamagedFile(const KxFilePath& path, KxFilePath* backup) {
  char stamp[40];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, ".damaged-%Y%m%d-%H%M%S", &local);
  KxString name;
  path.GetFileName(name);
  KxFilePath target;
  path.GetFolderPath(target);
  target += (std::string(name.GetStr()) + stamp).c_str();
  // Two backups of one file within the same second would share a name, and rename would replace
  // the first. So the endings .1 to .999 are tried, with target rebuilt from the folder on each
  // pass because the last pass already appended a name.
  for (int n = 1; target.IsExistence() && n < 1000; ++n) {
    path.GetFolderPath(target);
    target += (std::string(name.GetStr()) + stamp + "." + std::to_string(n)).c_str();
  }
  // If the last name tried is taken too, nothing is renamed. The alert appears in either case, and
  // backup is written only after a successful rename.
  bool moved = !target.IsExistence() &&
               rename(pkPathToKernel(path).c_str(), pkPathToKernel(target).c_str()) == 0;
  if (moved && backup) *backup = target;
  KxAlert alert;
  alert.SetAlertID(KXALERT_FROM_CODE, KXERR_FILE_FORMAT, path);
  alert.doAlert(nullptr);
  return moved;
}

}  // namespace PKTOOL
