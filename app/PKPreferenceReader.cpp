#include "PKPreferenceReader.h"

#include <sys/stat.h>

#include <cstdlib>

#include "KxException.h"
#include "KxString.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

constexpr off_t kMaxFileSize = 16 << 20;

// A number text as the preference file writes one: optional blanks, then a
// number that uses the rest of the text.
bool isNumberText(const char* text) {
  char* end = nullptr;
  std::strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ') ++end;
  return *end == 0;
}

}  // namespace

PKPreferenceReader::PKPreferenceReader() = default;
PKPreferenceReader::~PKPreferenceReader() = default;

int PKPreferenceReader::Open(const KxFilePath& path) {
  m_damaged = false;
  m_openedPath = path;
  if (!path.IsExistence()) return 0;
  const std::string kernel = pkPathToKernel(path);
  struct stat st;
  // A folder or something else in the file's place, or far more than any
  // preference file holds, is not read.
  if (stat(kernel.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
    m_damaged = true;
    return 0;
  }
  try {
    if (!OpenPreferenceFile(0, path)) {
      m_damaged = true;
      return 0;
    }
  } catch (const KxException&) {
    m_damaged = true;
    return 0;
  }
  // The file is read and indexed once, here; a file that cannot be read whole
  // or is not entries end to end is damaged.
  if (!IsWhole()) m_damaged = true;
  return 1;
}

bool PKPreferenceReader::Get(const char* label, int32_t& value) {
  int v = 0;
  if (GetPreferenceFile(label, v)) {
    value = v;
    return true;
  }
  if (Present(label)) m_damaged = true;
  return false;
}

bool PKPreferenceReader::Get(const char* label, uint32_t& value) {
  unsigned int v = 0;
  if (GetPreferenceFile(label, v)) {
    value = v;
    return true;
  }
  if (Present(label)) m_damaged = true;
  return false;
}

bool PKPreferenceReader::Get(const char* label, double& value) {
  KxString text;
  if (!GetPreferenceFile(label, text)) return false;
  if (text.IsEmpty() || !isNumberText(text.GetStr())) {
    m_damaged = true;
    return false;
  }
  value = std::strtod(text.GetStr(), nullptr);
  return true;
}

bool PKPreferenceReader::Get(const char* label, KxString& text) { return GetPreferenceFile(label, text); }

bool PKPreferenceReader::Get(const char* label, KxFilePath& path) {
  KxString text;
  if (!GetPreferenceFile(label, text)) return false;
  path = text;
  return true;
}

bool PKPreferenceReader::GetBlock(const char* label, int size, void* data) {
  if (GetPreferenceFile(label, size, data)) return true;
  if (Present(label)) m_damaged = true;
  return false;
}

bool PKPreferenceReader::GetCount(const char* label, int32_t& value, int32_t limit) {
  int32_t v = 0;
  if (!Get(label, v)) return false;
  if (v < 0 || v > limit) {
    m_damaged = true;
    return false;
  }
  value = v;
  return true;
}

}  // namespace PKTOOL
