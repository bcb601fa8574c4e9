#include "KxFilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KxFile.h"
#include "KxFindFile.h"
#include "KxPointer.h"
#include "KxTime.h"
#include "kxThrowError.h"
#include "qzw/qzFile.h"
#include "qzw/qzFileFault.h"
#include "qzw/qzLastError.h"
#include "qzw/qzPath.h"
#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/shell.h"

namespace {

bool isLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)); }

std::string dropTrailing(std::string p) {
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

std::string dropLeading(const std::string& p) {
  size_t i = p.find_first_not_of('/');
  return i == std::string::npos ? std::string() : p.substr(i);
}

std::string join(const std::string& path, const std::string& element) {
  if (element.empty()) return path;
  return dropTrailing(dropTrailing(path) + "/" + dropLeading(element));
}

// Replaces every single-byte `from` (not part of a double-byte character) by `to`.
void replaceSingle(char* p, char from, char to) {
  for (; p && *p; ++p) {
    if (isLead(*p) && p[1]) {
      ++p;
      continue;
    }
    if (*p == from) *p = to;
  }
}

std::string replaced(const char* text, char from, char to) {
  std::string s = text ? text : "";
  replaceSingle(s.data(), from, to);
  return s;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Compares the first n bytes ignoring ASCII case; a shorter text differs.
int compareNoCaseBytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!a[i] || !b[i]) return a[i] == b[i] ? 0 : 1;
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return 1;
  }
  return 0;
}

std::string nameOf(const char* path) {
  std::string p = dropTrailing(path ? path : "");
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string folderOf(const char* path) {
  char buf[4096];
  std::string p = path ? path : "";
  if (p.size() >= sizeof buf) p.resize(sizeof buf - 1);
  qzGetFolderfromFullPath(p.c_str(), buf, sizeof buf);
  return buf;
}

void splitName(const std::string& name, std::string& stem, std::string& extension) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    stem = name;
    extension.clear();
  } else {
    stem = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
}

bool put(const std::string& text, char* out, int size) {
  if (!out || size <= 0) return false;
  if (text.size() >= static_cast<size_t>(size)) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

[[noreturn]] void throwPlatform(DWORD code) { kxThrowError(code ? static_cast<int>(code) : 1117); }

// Error to throw after a failed platform call: the utility library's last
// error when it holds one, else the platform's.
int failureCode() {
  int code = qzGetLastError();
  if (!code) code = static_cast<int>(GetLastError());
  return code ? code : 1117;
}

}  // namespace

KxFilePath::KxFilePath() {}
KxFilePath::KxFilePath(const char* path) : m_strPath(path) {}
KxFilePath::KxFilePath(const KxString& path) : m_strPath(path) {}
KxFilePath::KxFilePath(const KxFilePath& other) : m_strPath(other.m_strPath) {}
KxFilePath::~KxFilePath() {}

KxFilePath& KxFilePath::operator=(const char* path) {
  m_strPath = path;
  return *this;
}
KxFilePath& KxFilePath::operator=(const KxString& path) {
  m_strPath = path;
  return *this;
}
KxFilePath& KxFilePath::operator=(const KxFilePath& other) {
  if (this != &other) m_strPath = other.m_strPath;
  return *this;
}
void KxFilePath::SetFullPath(const char* path) { m_strPath = path; }
void KxFilePath::SetFullPath(const KxString& path) { m_strPath = path; }
void KxFilePath::SetNativePath(const char* path) { m_strPath = path; }
void KxFilePath::Empty() { m_strPath.Empty(); }

bool KxFilePath::GetFullPath(char* buffer, int size) const { return put(m_strPath.GetStr(), buffer, size); }

bool KxFilePath::operator==(const KxFilePath& other) const {
  std::string a = m_strPath.GetStr(), b = other.m_strPath.GetStr();
  if (!a.empty() && a.back() == '/') a.pop_back();
  if (!b.empty() && b.back() == '/') b.pop_back();
  return KxString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}

// ---- Splitting ----

bool KxFilePath::GetFileName(char* name, int size) const { return put(nameOf(m_strPath), name, size); }

void KxFilePath::GetFileName(KxString& name) const { name = nameOf(m_strPath).c_str(); }

void KxFilePath::GetNameAndExtension(char* name, char* extension, int size) const {
  std::string stem, ext;
  splitName(nameOf(m_strPath), stem, ext);
  if (name) put(stem, name, size);
  if (extension) put(ext, extension, size);
}

void KxFilePath::GetNameAndExtension(KxString& name, KxString& extension) const {
  std::string stem, ext;
  splitName(nameOf(m_strPath), stem, ext);
  name = stem.c_str();
  extension = ext.c_str();
}

void KxFilePath::GetFolderPath(KxFilePath& folder) const { folder.m_strPath = folderOf(m_strPath).c_str(); }

void KxFilePath::GetRootPath(KxFilePath& root) const {
  root.m_strPath = m_strPath.GetStr()[0] == '/' ? "/" : "";
}

bool KxFilePath::IsExtensionFile(const char* extension) const {
  std::string stem, ext;
  splitName(nameOf(m_strPath), stem, ext);
  std::string wanted = extension ? extension : "";
  if (!wanted.empty() && wanted[0] == '.') wanted.erase(0, 1);
  return KxString(ext.c_str()).CompareNoCase(wanted.c_str()) == 0;
}

// ---- Building ----

KxFilePath& KxFilePath::operator+=(const char* element) {
  if (element && *element) m_strPath = join(m_strPath.GetStr(), element).c_str();
  return *this;
}

void KxFilePath::CatSubPathForWin(const char* element) { *this += replaced(element, '\\', '/').c_str(); }

void KxFilePath::CatSubPathForMac(const char* element) { *this += replaced(element, ':', '/').c_str(); }

void KxFilePath::SetFileName(const char* name) {
  KxFilePath folder;
  GetFolderPath(folder);
  folder += name;
  m_strPath = folder.m_strPath;
}

void KxFilePath::SetNameAndExtension(const char* name, const char* extension) {
  std::string full = name ? name : "";
  if (extension && *extension) {
    if (*extension != '.') full += '.';
    full += extension;
  }
  SetFileName(full.c_str());
}

void KxFilePath::ChangeName(const char* name) {
  std::string stem, ext;
  splitName(nameOf(m_strPath), stem, ext);
  SetNameAndExtension(name, ext.c_str());
}

void KxFilePath::ChangeExtension(const char* extension) {
  std::string stem, ext;
  splitName(nameOf(m_strPath), stem, ext);
  SetNameAndExtension(stem.c_str(), extension);
}

void KxFilePath::SetDefaultPath() {
  char path[MAX_PATH];
  if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK) m_strPath = path;
}

void KxFilePath::ConvertWinToMacSubPath(char* path) { replaceSingle(path, '/', ':'); }
void KxFilePath::ConvertMacToWinSubPath(char* path) { replaceSingle(path, ':', '/'); }
void KxFilePath::ConvertWinToMacSubPath(KxString& path) { path.Replace('/', ':'); }
void KxFilePath::ConvertMacToWinSubPath(KxString& path) { path.Replace(':', '/'); }
void KxFilePath::FromStoredSeparators(KxString& path) { path.Replace('\\', '/'); }
void KxFilePath::ToStoredSeparators(KxString& path) { path.Replace('/', '\\'); }

int KxFilePath::DeleteFrontDelimiter(char* path) {
  if (!path) return 0;
  size_t n = std::strspn(path, "/");
  if (n) std::memmove(path, path + n, std::strlen(path + n) + 1);
  return static_cast<int>(n);
}

int KxFilePath::DeleteBackDelimiter(char* path) {
  if (!path) return 0;
  size_t len = std::strlen(path), n = 0;
  while (len > 0 && path[len - 1] == '/') path[--len] = 0, ++n;
  return static_cast<int>(n);
}

int KxFilePath::DeleteFrontDelimiter(KxString& path) {
  std::string s = path.GetStr();
  int n = DeleteFrontDelimiter(s.data());
  path = s.c_str();
  return n;
}

int KxFilePath::DeleteBackDelimiter(KxString& path) {
  std::string s = path.GetStr();
  int n = DeleteBackDelimiter(s.data());
  path = s.c_str();
  return n;
}

bool KxFilePath::IsSingleComponent(const char* name) {
  if (!name || !*name) return false;
  size_t len = strnlen(name, 256);
  if (len > 255) return false;
  if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) return false;
  for (size_t i = 0; i < len; ++i) {
    if (isLead(name[i]) && name[i + 1]) {
      ++i;  // a trail byte equal to '\' is part of a character, not a separator
      continue;
    }
    if (name[i] == '/' || name[i] == '\\') return false;
  }
  return true;
}

// ---- Disk ----

bool KxFilePath::IsExistence() const { return !IsEmpty() && PathFileExistsA(m_strPath); }

namespace {
tagFindInfo lookUp(const KxString& path) {
  tagFindInfo info;
  std::string p = dropTrailing(path.GetStr());
  if (p.empty() && path.GetStr()[0] == '/') {
    // The root has no entry in a parent folder: its attributes are asked directly.
    KxFindFile::SetupFileInfo(info, "/");
    DWORD attributes = GetFileAttributesA("/");
    if (attributes == INVALID_FILE_ATTRIBUTES) throwPlatform(GetLastError());
    info.data.dwFileAttributes = attributes;
    KxFindFile::SetFindInfos(info);
    return info;
  }
  KxFindFile::SetupFileInfo(info, folderOf(p.c_str()).c_str());
  if (!put(nameOf(p.c_str()), info.szName, sizeof info.szName)) kxThrowError(ERROR_FILENAME_EXCED_RANGE);
  KxFindFile::GetFileInfo(info);
  return info;
}
}  // namespace

bool KxFilePath::IsFolder() const { return lookUp(m_strPath).bFolder != 0; }
bool KxFilePath::IsHidden() const { return lookUp(m_strPath).bHidden != 0; }
bool KxFilePath::GetReadOnly() const { return lookUp(m_strPath).bReadOnly != 0; }

void KxFilePath::SetReadOnly(int on) {
  DWORD attributes = GetFileAttributesA(m_strPath);
  if (attributes == INVALID_FILE_ATTRIBUTES) throwPlatform(GetLastError());
  bool isOn = attributes & FILE_ATTRIBUTE_READONLY;
  if (isOn == (on != 0)) return;
  DWORD wanted = on ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!SetFileAttributesA(m_strPath, wanted)) throwPlatform(GetLastError());
}

void KxFilePath::GetTime(KxTime& time) const {
  if (IsFolder()) {
    tagFindInfo info = lookUp(m_strPath);
    int64_t seconds = pkFileTimeToUnixTime(&info.data.ftLastWriteTime);
    if (seconds >= INT32_MIN && seconds <= INT32_MAX && seconds != -1) time.SetTimeValue(static_cast<int32_t>(seconds));
    return;
  }
  KxFile file;
  file.Open(m_strPath, KxFile::kRead, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  file.GetTime(time);
}

uint64_t KxFilePath::GetDiskFreeSpaceA(const char* path) {
  qzSetLastError(0);
  ULONGLONG free = 0;
  return ::GetDiskFreeSpaceExA(path, &free, nullptr, nullptr) ? free : 0;
}

uint64_t KxFilePath::GetDiskSpace(const char* path) {
  qzSetLastError(0);
  ULONGLONG total = 0;
  return ::GetDiskFreeSpaceExA(path, nullptr, &total, nullptr) ? total : 0;
}

uint32_t KxFilePath::GetDiskSectorSize(const char* path) {
  qzSetLastError(0);
  DWORD perCluster = 0, sector = 0, freeClusters = 0, total = 0;
  if (::GetDiskFreeSpaceA(path, &perCluster, &sector, &freeClusters, &total)) return sector;
  return GetLastError() == 50 ? 512 : 0;
}

uint32_t KxFilePath::GetDiskClusterSize(const char* path) {
  qzSetLastError(0);
  DWORD perCluster = 0, sector = 0, freeClusters = 0, total = 0;
  if (::GetDiskFreeSpaceA(path, &perCluster, &sector, &freeClusters, &total)) return perCluster * sector;
  return GetLastError() == 50 ? 0x8000 : 0;
}

// ---- File operations ----

void KxFilePath::CopyFileA(const char* destination, const char* source, int failIfExists) {
  qzSetLastError(0);
  if (source && KxString(source).CompareNoCase("Icon?") == 0) return;
  SetLastError(0);
  if (::CopyFileA(source, destination, failIfExists)) return;
  if (GetLastError() == ERROR_FILE_EXISTS) kxThrowError(KXERR_FILE_EXISTS);
  kxThrowError(failureCode());
}

void KxFilePath::MoveFileA(const char* destination, const char* source, int failIfExists) {
  qzSetLastError(0);
  SetLastError(0);
  if (destination && *destination && PathFileExistsA(destination) && failIfExists) kxThrowError(KXERR_FILE_EXISTS);
  // An existing target is replaced in one step, so a failed move never loses it.
  if (::MoveFileExA(source, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return;
  kxThrowError(failureCode());
}

namespace {
void folderOperation(UINT function, const char* destination, const char* source, int failIfExists) {
  std::string src = dropTrailing(source ? source : ""), dst = dropTrailing(destination ? destination : "");
  if (failIfExists) {
    std::string stem, ext;
    splitName(nameOf(src.c_str()), stem, ext);
    if (PathFileExistsA(join(dst, stem).c_str())) kxThrowError(KXERR_FILE_EXISTS);
  }
  src.push_back('\0');  // double-zero-terminated lists
  dst.push_back('\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = function;
  op.pFrom = src.c_str();
  op.pTo = dst.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
  if (int r = SHFileOperationA(&op)) kxThrowError(r);
}
}  // namespace

void KxFilePath::CopyFolder(const char* destination, const char* source, int failIfExists) {
  folderOperation(FO_COPY, destination, source, failIfExists);
}

void KxFilePath::MoveFolder(const char* destination, const char* source, int failIfExists) {
  folderOperation(FO_MOVE, destination, source, failIfExists);
}

void KxFilePath::CopyFolderContents(const char* destination, const char* source) {
  KxFilePath pattern(source);
  pattern += "*";
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  struct Closer {
    HANDLE h;
    ~Closer() { ::FindClose(h); }
  } closer{find};
  do {
    if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, "..")) continue;
    KxFilePath from(source), to(destination);
    from += found.cFileName;
    to += found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyFolder(to, from, 0);
    else
      CopyFileA(to, from, 0);
  } while (::FindNextFileA(find, &found));
}

KxFilePath KxFilePath::FreeNameIn(const KxFilePath& folder, const char* name, int firstNumber) {
  KxFilePath path = folder;
  path += name;
  for (int n = firstNumber; path.IsExistence(); ++n) {
    char numbered[MAX_PATH];
    std::snprintf(numbered, sizeof numbered, "%s(%d)", name, n);
    path = folder;
    path += numbered;
  }
  return path;
}

void KxFilePath::Delete(int toRecycleBin) {
  if (IsEmpty() || !IsExistence()) return;
  std::string path = dropTrailing(m_strPath.GetStr());
  if (path.empty()) return;  // never the root
  if (qzFileFault(kQzOpDelete, path.c_str())) return;
  path.push_back('\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = path.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | (toRecycleBin ? FOF_ALLOWUNDO : 0);
  SHFileOperationA(&op);
}

void KxFilePath::Rename(const char* newName) {
  if (KxString(nameOf(m_strPath).c_str()).CompareNoCase(newName) == 0) return;
  if (!IsSingleComponent(newName)) kxThrowError(ERROR_INVALID_NAME);
  KxFilePath target;
  GetFolderPath(target);
  target += newName;
  int err = 0;
  if (!qzChangeFileName(target, m_strPath, &err)) kxThrowError(err ? err : failureCode());
  m_strPath = target.m_strPath;
}

void KxFilePath::CreateFolder() {
  int err = 0;
  if (qzCreateFolder(m_strPath, &err)) return;
  if (err == ERROR_ALREADY_EXISTS) {
    if (PathIsDirectoryA(m_strPath)) return;
    kxThrowError(KXERR_FILE_EXISTS);
  }
  kxThrowError(err ? err : failureCode());
}

void KxFilePath::CreateFolder2() {
  int firstError = 0;
  try {
    CreateFolder();
    return;
  } catch (const KxException& e) {
    if (e.GetErrorCode() == KXERR_FILE_EXISTS) throw;
    firstError = e.GetErrorCode();
  }
  // Walk up to the first existing parent, remembering at most four missing ones.
  std::vector<KxFilePath> missing;
  KxFilePath level(*this);
  for (;;) {
    KxFilePath parent;
    level.GetFolderPath(parent);
    if (parent.IsEmpty() || parent == level || parent.IsExistence()) break;
    if (missing.size() == 4) kxThrowError(firstError);
    missing.push_back(parent);
    level = parent;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) it->CreateFolder();
  CreateFolder();
}

// ---- Temporary and numbered names ----

bool KxFilePath::MakeTempPath(const char* prefix, int inOwnFolder) {
  std::string folder;
  if (inOwnFolder) {
    folder = folderOf(m_strPath);
  } else {
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return false;
    folder = dropTrailing(temp);
    if (folder.empty()) folder = "/";
  }
  char name[MAX_PATH];
  if (!folder.empty() && qzFileFault(kQzOpCreate, folder.c_str())) {
    SetLastError(pkErrnoToWin32(errno));
    m_strPath = folder.c_str();
    return false;
  }
  if (folder.empty() || GetTempFileNameA(folder.c_str(), prefix ? prefix : "", 0, name) == 0) {
    m_strPath = folder.c_str();
    return false;
  }
  m_strPath = name;
  return true;
}

bool KxFilePath::GetSequencialFilePath(const char* folder, int digits, const char* extension, const char* prefix) {
  return NumberedPath(folder, digits, extension, prefix, false);
}

bool KxFilePath::GetSequencialFilePath2(const char* folder, int digits, const char* extension, const char* prefix) {
  return NumberedPath(folder, digits, extension, prefix, true);
}

bool KxFilePath::NumberedPath(const char* folder, int digits, const char* extension, const char* prefix,
                              bool afterPrefix) {
  // Numbers are 64-bit and a digit run saturates, so a long run cannot overflow.
  constexpr int64_t kMax = 999999999999999999LL;
  std::vector<int64_t> numbers;
  std::string pre = prefix ? prefix : "";
  bool hasExtension = extension && *extension;
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (find.IsHidden() || find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    if (hasExtension) {
      if (find.IsFolder()) continue;
      if (!KxFilePath(name).IsExtensionFile(extension)) continue;
    }
    if (!pre.empty() && compareNoCaseBytes(name.GetStr(), pre.c_str(), pre.size()) != 0) continue;
    const char* s = name.GetStr();
    size_t i = 0;
    if (afterPrefix && !pre.empty()) {
      if (static_cast<size_t>(name.GetLength()) <= pre.size()) continue;
      i = pre.size();
    }
    while (s[i] && !(s[i] >= '0' && s[i] <= '9')) i += (isLead(s[i]) && s[i + 1]) ? 2 : 1;
    if (!s[i]) continue;
    int64_t value = 0;
    for (; s[i] >= '0' && s[i] <= '9'; ++i) value = value > (kMax - 9) / 10 ? kMax : value * 10 + (s[i] - '0');
    numbers.push_back(value);
  }
  int64_t number = 1;
  if (!numbers.empty()) {
    std::sort(numbers.begin(), numbers.end());
    number = numbers.back() + 1;
    for (size_t k = 0; k + 1 < numbers.size(); ++k) {
      if (numbers[k + 1] > numbers[k] + 1) {
        number = numbers[k] + 1;
        break;
      }
    }
    if (number > kMax) number = kMax;
  }
  if (digits < 0) digits = 0;
  if (digits > 30) digits = 30;
  char text[64];
  snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(number));
  std::string name = pre + text;
  if (hasExtension) name += std::string(".") + extension;
  m_strPath = folder ? folder : "";
  *this += name.c_str();
  return true;
}

// ---- Relative paths ----

bool KxFilePath::MakeRelativePath(KxString& out, const KxFilePath& base, const KxFilePath& target) {
  std::string b = dropTrailing(base.m_strPath.GetStr()), t = dropTrailing(target.m_strPath.GetStr());
  if (b.empty() || t.empty() || b[0] != t[0] || b[0] != '/') {
    out = target.m_strPath;
    return false;
  }
  // Both absolute: walk while they agree, from after the root.
  size_t i = 1;
  size_t lastSep = 0;  // index of the last separator both share
  while (i < b.size() && i < t.size()) {
    if (isLead(b[i]) && i + 1 < b.size()) {
      if (!(isLead(t[i]) && i + 1 < t.size()) || b[i] != t[i] || b[i + 1] != t[i + 1]) break;
      i += 2;
      continue;
    }
    if (lowerAscii(b[i]) != lowerAscii(t[i])) break;
    if (b[i] == '/') lastSep = i;
    ++i;
  }
  auto levels = [](const std::string& rest) {
    int n = 0;
    for (char c : rest)
      if (c == '/') ++n;
    return n;
  };
  std::string result;
  if (i == b.size() && i == t.size()) {
    result.clear();
  } else if (i == b.size() && t[i] == '/') {
    result = t.substr(i + 1);  // the target lies below the base
  } else if (i == t.size() && b[i] == '/') {
    std::string rest = b.substr(i + 1);
    for (int n = levels(rest) + 1; n > 0; --n) result += "../";  // the target is an ancestor
  } else {
    // They differ inside an element: up from the rest of the base, then down
    // the target from the start of that element.
    std::string rest = b.substr(lastSep + 1);
    for (int n = levels(rest) + 1; n > 0; --n) result += "../";
    result += t.substr(lastSep + 1);
  }
  out = result.c_str();
  return true;
}

bool KxFilePath::RemakePath(const KxString& relative, const KxFilePath& base) {
  std::string r = relative.GetStr();
  if (!r.empty() && (r[0] == ':' || r[0] == '/' || (r.size() > 1 && r[0] == '\\' && r[1] == '\\'))) {
    m_strPath = relative;
    return false;
  }
  KxFilePath result(base);
  size_t i = 0;
  while (r.compare(i, 3, "../") == 0 || r.compare(i, 3, "..\\") == 0 || r.substr(i) == "..") {
    result.GetFolderPath(result);
    i += r.size() - i >= 3 ? 3 : 2;
  }
  std::string element;
  for (; i <= r.size(); ++i) {
    char c = i < r.size() ? r[i] : '/';
    if (i + 1 < r.size() && isLead(c)) {
      element += c;
      element += r[++i];
      continue;
    }
    if (c == '/' || c == '\\') {
      if (!element.empty()) result += element.c_str();
      element.clear();
    } else {
      element += c;
    }
  }
  m_strPath = result.m_strPath;
  return true;
}

bool KxFilePath::GetVersionInfo(KxString& out, const char* key) const {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(m_strPath, &handle);
  if (size == 0) {
    out.Empty();
    return false;
  }
  KxPointer block;
  try {
    block.Alloc(size, 0, 1);
  } catch (const KxException&) {
    return false;  // no buffer: out unchanged
  }
  if (!GetFileVersionInfoA(m_strPath, handle, size, block.GetPtr())) {
    out.Empty();
    return false;
  }
  // Only what the query handed back is read: the pair table must hold one pair,
  // the text is cut at its reported length.
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.GetPtr(), "\\VarFileInfo\\Translation", &value, &length) || !value || length < 4) {
    out.Empty();
    return false;
  }
  WORD language, codePage;
  std::memcpy(&language, value, sizeof language);
  std::memcpy(&codePage, static_cast<const char*>(value) + 2, sizeof codePage);
  char query[128];
  snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", language, codePage,
           key && *key ? key : "FileVersion");
  value = nullptr;
  length = 0;
  if (!VerQueryValueA(block.GetPtr(), query, &value, &length) || !value) {
    out.Empty();
    return false;
  }
  const char* text = static_cast<const char*>(value);
  out = std::string(text, strnlen(text, length)).c_str();
  return true;
}
