/*
 * Resolves a filter's small files to paths in its own data folder and reads, writes, tests or
 * deletes them there. GetDataFolder asks the current filter record for the host's folder and makes
 * the filter's sub-folder, PathOf joins a checked name to it, and the file methods go through
 * PathOf on each call, so they need a current record. ReadProgramFile skips that folder and reads
 * beside the running executable, sharing ReadPath with ReadFile. Reads, writes and the folder
 * lookup turn exceptions into a 0 result.
 */
#include "PKWFPFilterProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "KxFile.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "kxCommitTempFile.h"
#include "PKFiltersModule.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace {

constexpr int kTruncateExisting = 5;

}  // namespace

PKWFPFilterProcess::PKWFPFilterProcess(const char* shortName, uint32_t filterId, int kind, int iconId,
                                       int descriptionId, int titleId)
    : PKFPFilterProcess("pkw", shortName, filterId, kind),
      m_iconId(iconId) {
  KxString text;
  if (descriptionId) LoadFiltersString(text, static_cast<uint32_t>(descriptionId));
  PKFPCopyName(m_description, text.GetStr());
  // One string serves both texts, so it is emptied here; otherwise a titleId of 0 would leave the
  // description in the title.
  text.Empty();
  if (titleId) LoadFiltersString(text, static_cast<uint32_t>(titleId));
  PKFPCopyName(m_title, text.GetStr());
}

int PKWFPFilterProcess::GetDataFolder(char* buffer, int size) {
  try {
    PKFPFilterRecord* record = PKFPFilterRecord::GetCurrent();
    // Zeroed so that a missing record, or a host that writes nothing, leaves an empty root and the
    // lookup answers 0.
    char root[4096] = {};
    if (record) record->GetHostDataFolder(root, sizeof root);
    if (!root[0] || !buffer || size <= 0) return 0;
    // The host names the folder in the program's code page; the folder answered
    // here is the kernel's name of it (UTF-8), as the calls below take it.
    std::string folder = pkPathToKernel(root);
    if (folder.empty()) return 0;
    if (folder.back() != '/') folder += '/';
    folder += pkPathToKernel(GetName());
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
      // Makes the last level only, so the host's folder must exist already. EEXIST counts as
      // success because another process may create the folder between the stat and this call.
      if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return 0;
    } else if (!S_ISDIR(st.st_mode)) {
      return 0;
    }
    // The 1 is for the terminator: a folder name of 20 bytes needs a size of at least 21. A short
    // buffer is refused and left unwritten.
    if (folder.size() + 1 > static_cast<size_t>(size)) return 0;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", folder.c_str());
    return 1;
  } catch (...) {
    return 0;
  }
}

// Takes a bare file name; null, empty or slashed names are refused. Since GetDataFolder runs
// first, even a mere existence test can create the folder.
int PKWFPFilterProcess::PathOf(const char* name, char* out, int size) {
  if (!name || !*name || std::strchr(name, '/')) return 0;
  char folder[4096];
  if (!GetDataFolder(folder, sizeof folder)) return 0;
  const int n = std::snprintf(out, static_cast<size_t>(size), "%s/%s", folder, name);
  // snprintf returns the length it needed, so n equal to size already means a cut path. With 4200
  // bytes the longest path accepted is 4199.
  return n > 0 && n < size;
}

int PKWFPFilterProcess::FileExists(const char* name) {
  char path[4200];
  struct stat st {};
  return PathOf(name, path, sizeof path) && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

void PKWFPFilterProcess::DeleteFile(const char* name) {
  char path[4200];
  if (PathOf(name, path, sizeof path)) ::unlink(path);
}

int PKWFPFilterProcess::WriteFile(const PKFPParam& block, const char* name) {
  try {
    char path[4200];
    if (!PathOf(name, path, sizeof path) || block.GetLength() < 0) return 0;
    // PathOf yields the kernel's form of the name, so it is turned back before it becomes a
    // KxFilePath. An empty block skips Write and is saved as an empty file.
    kxSaveFile(KxFilePath(pkPathFromKernel(path).c_str()), "kxd", [&](const KxFilePath& temp) {
      KxFile file;
      file.Open(temp, KxFile::kWrite, 0, kTruncateExisting, 0x80);
      if (block.GetLength() > 0) file.Write(block.GetData(), static_cast<uint32_t>(block.GetLength()));
      file.Close();
    });
    return 1;
  } catch (...) {
    return 0;
  }
}

int PKWFPFilterProcess::ReadPath(PKFPParam& block, const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return 0;
  struct stat st {};
  // Regular files only, up to and including 16777216 bytes (1 << 24). A refusal here comes before
  // Resize, so the block keeps its old contents.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 24)) {
    ::close(fd);
    return 0;
  }
  const long length = static_cast<long>(st.st_size);
  uint8_t* data = block.Resize(length);
  long done = 0;
  while (done < length) {
    const ssize_t r = ::read(fd, data + done, static_cast<size_t>(length - done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += r;
  }
  ::close(fd);
  // The file ended early or a read failed: the block keeps the bytes that arrived, yet the result
  // is 0, so callers must check it before using the block.
  if (done != length) block.Resize(done);
  return done == length ? 1 : 0;
}

int PKWFPFilterProcess::ReadFile(PKFPParam& block, const char* name) {
  try {
    char path[4200];
    if (!PathOf(name, path, sizeof path)) return 0;
    return ReadPath(block, path);
  } catch (...) {
    return 0;
  }
}

int PKWFPFilterProcess::ReadProgramFile(PKFPParam& block, const char* extension) {
  try {
    char program[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return 0;
    // readlink adds no terminator, so the string is built from the returned length. Erasing after
    // the last slash turns /opt/app/main into /opt/app/.
    std::string path(program, static_cast<size_t>(n));
    path.erase(path.rfind('/') + 1);
    char file[200];
    std::snprintf(file, sizeof file, "%s.%s", GetName(), extension ? extension : "");
    path += file;
    return ReadPath(block, path.c_str());
  } catch (...) {
    return 0;
  }
}

HBITMAP PKWFPFilterProcess::LoadIcon() {
  return m_iconId ? ::LoadBitmapA(pkFiltersModule(), MAKEINTRESOURCEA(m_iconId)) : nullptr;
}

uint32_t PKWFPFilterProcess::GetTime() { return ::GetTickCount(); }

int PKWFPFilterProcess::ShowMessage(const char* text, const char* caption) {
  PKFPFilterRecord* record = PKFPFilterRecord::GetCurrent();
  return ::MessageBoxA(record ? record->GetMainWindow() : nullptr, text, caption, MB_OK);
}
