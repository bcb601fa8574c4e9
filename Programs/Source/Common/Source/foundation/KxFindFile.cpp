/*
 * Walks the entries of one folder through the Win32 find calls and turns each raw result into a
 * name and flags. First starts the search and fills the record, Next refills it in place, and the
 * getters report whichever entry it last held. The static functions do the same work on a caller's
 * record and leave no search open.
 */
#include "KxFindFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace {

void clear(tagFindInfo& info) {
  std::memset(&info, 0, sizeof info);
  info.hFind = INVALID_HANDLE_VALUE;
}

// Copies the text whole or not at all. The terminator needs a byte, so 259 characters fit a
// 260-byte field, while 260 give an empty string and false.
bool put(const char* text, char* out, size_t size) {
  size_t n = strnlen(text, size);
  if (n >= size) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, text, n + 1);
  return true;
}

}  // namespace

KxFindFile::KxFindFile() { clear(m_info); }

KxFindFile::KxFindFile(const KxFindFile& other) : m_info(other.m_info), m_path(other.m_path), m_search(other.m_search) {}

KxFindFile& KxFindFile::operator=(const KxFindFile& other) {
  // Close would wipe the record before it could be copied onto itself.
  if (this == &other) return *this;
  Close();
  m_info = other.m_info;
  m_path = other.m_path;
  m_search = other.m_search;
  return *this;
}

KxFindFile::~KxFindFile() { Close(); }

void KxFindFile::Close() {
  // Gives up this object's share; the last one closes the search.
  m_search.reset();
  clear(m_info);
}

bool KxFindFile::First(const char* folder) {
  Close();
  qzSetLastError(0);
  if (!folder || !put(folder, m_info.szFolder, sizeof m_info.szFolder)) {
    qzSetLastError(folder ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string pattern = m_info.szFolder;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += "*.*";
  HANDLE h = FindFirstFileA(pattern.c_str(), &m_info.data);
  if (h == INVALID_HANDLE_VALUE) {
    qzSetLastError(static_cast<int>(GetLastError()));
    // Drops the folder stored above too, so a failed First leaves an empty record.
    clear(m_info);
    return false;
  }
  m_info.hFind = h;
  // m_info.hFind is only a plain copy of the handle; this shared pointer decides when FindClose
  // runs.
  m_search.reset(h, [](void* search) { FindClose(search); });
  SetFindInfos(m_info);
  return true;
}

bool KxFindFile::Next() {
  if (m_info.hFind == INVALID_HANDLE_VALUE) return false;
  // At the end of the search SetFindInfos is skipped, so the last entry's name and flags stay
  // readable.
  if (!FindNextFileA(m_info.hFind, &m_info.data)) return false;
  SetFindInfos(m_info);
  return true;
}

bool KxFindFile::GetName(char* name, int size) const {
  if (!name || size <= 0) return false;
  return put(m_info.szName, name, static_cast<size_t>(size));
}

void KxFindFile::GetName(KxString& name) const { name = m_info.szName; }

bool KxFindFile::IsParentFolder() const {
  return !std::strcmp(m_info.szName, ".") || !std::strcmp(m_info.szName, "..");
}

const KxFilePath& KxFindFile::GetFilePath() {
  m_path = m_info.szFolder;
  m_path += m_info.szName;
  return m_path;
}

void KxFindFile::SetupFileInfo(tagFindInfo& info, const char* folder) {
  clear(info);
  if (!put(folder ? folder : "", info.szFolder, sizeof info.szFolder)) kxThrowError(ERROR_FILENAME_EXCED_RANGE);
}

void KxFindFile::GetFileInfo(tagFindInfo& info) {
  std::string path = info.szFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += info.szName;
  HANDLE h = FindFirstFileA(path.c_str(), &info.data);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    kxThrowError(code ? static_cast<int>(code) : ERROR_FILE_NOT_FOUND);
  }
  // The result is already in info.data, so the search can end here; info.hFind is not touched.
  FindClose(h);
  SetFindInfos(info);
}

void KxFindFile::SetFindInfos(tagFindInfo& info) {
  put(info.data.cFileName, info.szName, sizeof info.szName);
  DWORD a = info.data.dwFileAttributes;
  info.bFolder = (a & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  info.bReadOnly = (a & FILE_ATTRIBUTE_READONLY) ? 1 : 0;
  info.bHidden = (a & FILE_ATTRIBUTE_HIDDEN) ? 1 : 0;
}
