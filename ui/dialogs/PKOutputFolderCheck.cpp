#include "PKOutputFolderCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "KxAlert.h"
#include "win32/codepage.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

int Refuse(uint32_t alertId, HWND owner) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  alert.doAlert(owner);
  return 0;
}

// File names compare without regard to ASCII case, as the program's paths do.
std::string Folded(std::string text) {
  for (char& c : text) c = char(std::tolower((unsigned char)c));
  return text;
}

// The folder (UTF-8, no trailing slash) when steps 1 to 3 pass; else the alert and false.
bool CheckFolderItself(const char* folderText, HWND owner, std::string& folder) {
  if (!folderText || !*folderText) return Refuse(kAlertNoOutputFolder, owner), false;
  folder = pkAnsiToUtf8(folderText);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0) return Refuse(kAlertOutputFolderMissing, owner), false;
  if (!S_ISDIR(st.st_mode) || folder == "/") return Refuse(kAlertOutputFolderUnusable, owner), false;
  return true;
}

// Calls visit(name) for each visible entry of the folder that is not a folder;
// stops and answers false when visit does.
template <class F>
bool ForEachVisibleFile(const std::string& folder, F visit) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return true;
  bool go = true;
  while (go) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    if (entry->d_name[0] == '.') continue;  // hidden entries, "." and ".."
    struct stat st{};
    const std::string path = folder + "/" + entry->d_name;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    go = visit(std::string(entry->d_name));
  }
  ::closedir(dir);
  return go;
}

// Steps 5 and 6: a file of our own can be made in the folder, and enough space is free.
int CheckWritableAndSpace(const std::string& folder, int checkFreeSpace, HWND owner) {
  std::string name = folder + "/.pkoutput-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return Refuse(kAlertOutputFolderNotWritable, owner);
  ::close(fd);
  ::unlink(name.c_str());
  if (checkFreeSpace) {
    struct statvfs vfs{};
    if (::statvfs(folder.c_str(), &vfs) == 0 &&
        uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize) < kLowFreeSpaceBytes) {
      KxAlert question;
      question.SetAlertID(kQuestionLowFreeSpace, 0);
      if (question.doAlert(owner) != IDYES) return 0;
    }
  }
  return 1;
}

}  // namespace

void NumberedFileName(char* out, int size, const char* baseName, int page, const char* extension) {
  std::snprintf(out, size_t(size), "%s%04d.%s", baseName ? baseName : "", page, extension ? extension : "");
}

int CheckOutputFolderForNumberedFiles(const char* folderText, const char* baseName, int firstPage, int lastPage,
                                      const char* extension, int checkFreeSpace, HWND owner) {
  std::string folder;
  if (!CheckFolderItself(folderText, owner, folder)) return 0;
  // 4. No visible file may have the name of a page of the range.
  std::unordered_set<std::string> names;
  for (int n = firstPage; n <= lastPage; ++n) {
    char name[1024];
    NumberedFileName(name, sizeof name, baseName, n, extension);
    names.insert(Folded(pkAnsiToUtf8(name)));
  }
  if (!names.empty() &&
      !ForEachVisibleFile(folder, [&](const std::string& entry) { return names.count(Folded(entry)) == 0; }))
    return Refuse(kAlertOutputFileExists, owner);
  return CheckWritableAndSpace(folder, checkFreeSpace, owner);
}

int CheckOutputFolder(const char* folderText, int checkFreeSpace, HWND owner) {
  std::string folder;
  if (!CheckFolderItself(folderText, owner, folder)) return 0;
  if (!ForEachVisibleFile(folder, [](const std::string&) { return false; }))
    return Refuse(kAlertOutputFolderNotEmpty, owner);
  return CheckWritableAndSpace(folder, checkFreeSpace, owner);
}

}  // namespace PKTOOL
