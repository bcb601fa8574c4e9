#include "PKPreferenceReader.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "KxException.h"
#include "KxString.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

constexpr off_t kMaxFileSize = 16 << 20;

uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }

// Indexes the entries (u16 label length, label, u16 value size, value); false
// when they do not fill the image exactly.
bool indexEntries(const std::vector<unsigned char>& image, std::map<std::string, uint32_t>& sizes) {
  size_t pos = 0;
  while (pos < image.size()) {
    if (image.size() - pos < 2) return false;
    size_t labelLength = be16(&image[pos]);
    if (labelLength == 0 || image.size() - pos - 2 < labelLength + 2) return false;
    std::string label(reinterpret_cast<const char*>(&image[pos + 2]), labelLength);
    size_t size = be16(&image[pos + 2 + labelLength]);
    size_t value = pos + 4 + labelLength;
    if (image.size() - value < size) return false;
    sizes.emplace(label, uint32_t(size));
    pos = value + size;
  }
  return true;
}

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
  m_sizes.clear();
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
  std::ifstream in(kernel, std::ios::binary);
  std::vector<unsigned char> image((size_t)st.st_size);
  if (in) in.read(reinterpret_cast<char*>(image.data()), (std::streamsize)image.size());
  image.resize(in ? image.size() : (size_t)in.gcount());  // a file cut short since: what it holds now
  if (!in.good() && !in.eof()) {
    m_damaged = true;  // a file that cannot be read
    return 0;
  }
  if (!indexEntries(image, m_sizes)) m_damaged = true;
  try {
    return OpenPreferenceFile(0, path);
  } catch (const KxException&) {
    m_damaged = true;
    return 0;
  }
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
