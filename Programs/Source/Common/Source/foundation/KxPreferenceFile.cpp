#include "KxPreferenceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "KxRecords.h"
#include "KxString.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzMemory.h"
#include "win32/codepage.h"
#include "win32/shell.h"

namespace {

// Values are 1 to 32767 bytes: older readers take the size word as signed.
constexpr uint32_t kMaxValueSize = 32767;
constexpr const char* kDefaultDoubleFormat = "%4.1lf";

[[noreturn]] void throwCode(int code) { kxThrowError(code, KXALERT_FROM_CODE, "", "", "", "", ""); }

bool isLead(unsigned char c) { return IsDBCSLeadByte(c) != 0; }

// A text as an archive string stores it: the LF after a single-byte CR is
// dropped (the stored CR stands for CR LF).
std::string storedForm(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    out.push_back(char(c));
    if (isLead(c) && i + 1 < text.size()) {
      out.push_back(text[++i]);
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    }
  }
  return out;
}

// The reverse: an LF goes back after every single-byte CR.
std::string readForm(std::string_view stored) {
  std::string out;
  out.reserve(stored.size() + 8);
  for (size_t i = 0; i < stored.size(); ++i) {
    auto c = static_cast<unsigned char>(stored[i]);
    out.push_back(char(c));
    if (isLead(c) && i + 1 < stored.size()) {
      out.push_back(stored[++i]);
    } else if (c == '\r') {
      out.push_back('\n');
    }
  }
  return out;
}

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void putBe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }
void putBe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// One entry of a preference file image, as byte ranges inside it.
struct Entry {
  std::string_view label;
  const uint8_t* value;
  uint32_t size;
  const uint8_t* begin;
  const uint8_t* end;
};

// Walks the entries of an image. The walk ends at the end of the data, at an
// empty label or at an entry that runs past the end. The size word is taken as
// unsigned, so the walk only ever moves forward: a size of 0 or above 32767
// neither stops it nor sends it backwards.
class EntryWalker {
public:
  EntryWalker(const uint8_t* data, uint32_t size) : m_p(data), m_end(data + size) {}
  bool Next(Entry& e) {
    if (m_end - m_p < 2) return false;
    uint32_t labelLength = be16(m_p);
    if (labelLength == 0 || uint32_t(m_end - m_p) < 2 + labelLength + 2) return false;
    const uint8_t* sizeWord = m_p + 2 + labelLength;
    uint32_t size = be16(sizeWord);
    if (uint32_t(m_end - sizeWord - 2) < size) return false;
    e.begin = m_p;
    e.label = std::string_view(reinterpret_cast<const char*>(m_p + 2), labelLength);
    e.value = sizeWord + 2;
    e.size = size;
    e.end = e.value + size;
    m_p = e.end;
    return true;
  }
  // Whether the walk has taken every byte.
  bool AtEnd() const { return m_p == m_end; }

private:
  const uint8_t* m_p;
  const uint8_t* m_end;
};

// A printf format with exactly one conversion, for a double.
bool isDoubleFormat(const char* format) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == 'l') ++p;
    if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace

KxPreferenceFile::KxPreferenceFile() = default;

KxPreferenceFile::~KxPreferenceFile() {
  try {
    ClosePreferenceFile();
  } catch (...) {
    // Nothing can report a failure from here.
  }
}

void KxPreferenceFile::Reset() {
  m_newEntries.MemFree();
  m_entries.MemFree();
  m_index.clear();
  m_file.FileClose();
  m_path.Empty();
  m_loaded = 0;
  m_whole = true;
  m_mode = 0;
}

int KxPreferenceFile::OpenPreferenceFile(int mode, const KxFilePath& path) {
  if (IsValid()) ClosePreferenceFile();
  if (mode == 1) {
    m_newEntries.MemFree();
    m_newEntries.Init(KxArchive::kSaving, 0);  // saving, big-endian
    m_mode = path.IsExistence() ? 3 : 2;
    m_path = path;
    return 1;
  }
  kxRemoveStaleTempFiles(path);
  if (!path.IsExistence()) return 0;
  m_file.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  m_mode = 0;
  m_path = path;
  return 1;
}

void KxPreferenceFile::ClosePreferenceFile() {
  if (!IsValid()) {
    Reset();
    return;
  }
  struct ResetOnExit {
    KxPreferenceFile* self;
    ~ResetOnExit() { self->Reset(); }
  } resetOnExit{this};
  if (m_mode != 2 && m_mode != 3) return;

  std::string content;
  if (m_newEntries.GetImageEnd() > 0) {
    auto* p = static_cast<const char*>(m_newEntries.Lock());
    content.assign(p, m_newEntries.GetImageEnd());
    m_newEntries.Unlock();
  }
  if (m_mode == 3 && m_path.IsExistence()) {
    // Merge: the new entries first, then every old entry whose label was not set again.
    KxArchiveFile old(KxArchive::kLoading, 0);
    old.FileOpen(m_path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    std::string image(old.GetLength(), '\0');
    old.Read(image.data(), uint32_t(image.size()));
    old.FileClose();

    std::set<std::string_view> newLabels;
    Entry e;
    EntryWalker fresh(reinterpret_cast<const uint8_t*>(content.data()), uint32_t(content.size()));
    while (fresh.Next(e)) newLabels.insert(e.label);
    std::string kept;
    EntryWalker walk(reinterpret_cast<const uint8_t*>(image.data()), uint32_t(image.size()));
    while (walk.Next(e)) {
      if (!newLabels.count(e.label)) kept.append(reinterpret_cast<const char*>(e.begin), size_t(e.end - e.begin));
    }
    content += kept;
  }

  // A symbolic link stays; the file it names is replaced, in its own folder.
  kxSaveFile(m_path, "tmp", [&](const KxFilePath& temp) {
    KxArchiveFile out(KxArchive::kSaving, 0);
    out.FileCreate(temp, 0, kFileType, GENERIC_WRITE, FILE_SHARE_WRITE, CREATE_ALWAYS, 0);
    if (!content.empty()) out.Write(content.data(), uint32_t(content.size()));
    out.DoFlush();
    out.FileClose();
  });
}

// ---- setters -----------------------------------------------------------------

void KxPreferenceFile::AppendEntry(const char* label, const void* value, uint32_t size) {
  // Everything is checked before the first byte goes out, so a refused value
  // never leaves half an entry behind.
  if (!m_newEntries.IsSaving()) throwCode(KXERR_INVALID_PARAMETER);
  if (!label || !*label || size == 0 || size > kMaxValueSize || !value) throwCode(KXERR_INVALID_PARAMETER);
  std::string storedLabel = storedForm(label);
  if (storedLabel.size() > 0xFFFF) throwCode(KXERR_INVALID_PARAMETER);
  std::string entry(2 + storedLabel.size() + 2 + size, '\0');
  auto* p = reinterpret_cast<uint8_t*>(entry.data());
  putBe16(p, uint16_t(storedLabel.size()));
  std::memcpy(p + 2, storedLabel.data(), storedLabel.size());
  putBe16(p + 2 + storedLabel.size(), uint16_t(size));
  std::memcpy(p + 4 + storedLabel.size(), value, size);
  m_newEntries.Write(entry.data(), uint32_t(entry.size()));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, short value) {
  SetPreferenceFile(label, static_cast<unsigned short>(value));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, unsigned short value) {
  uint8_t b[2];
  putBe16(b, value);
  AppendEntry(label, b, 2);
}

void KxPreferenceFile::SetPreferenceFile(const char* label, int value) {
  SetPreferenceFile(label, static_cast<unsigned int>(value));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, unsigned int value) {
  uint8_t b[4];
  putBe32(b, value);
  AppendEntry(label, b, 4);
}

void KxPreferenceFile::SetPreferenceFile(const char* label, long value) {
  if (value < INT32_MIN || value > INT32_MAX) throwCode(KXERR_INVALID_PARAMETER);
  SetPreferenceFile(label, static_cast<int>(value));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, unsigned long value) {
  if (value > UINT32_MAX) throwCode(KXERR_INVALID_PARAMETER);
  SetPreferenceFile(label, static_cast<unsigned int>(value));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, const char* text) {
  // The value is exactly an archive string: its size word is the string count.
  std::string stored = storedForm(text && *text ? text : " ");
  if (stored.size() > kMaxValueSize) throwCode(KXERR_INVALID_PARAMETER);
  AppendEntry(label, stored.data(), uint32_t(stored.size()));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, int size, const void* data) {
  if (size <= 0) throwCode(KXERR_INVALID_PARAMETER);
  AppendEntry(label, data, uint32_t(size));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, const _QZNUMBER& value) {
  uint8_t b[8];
  putBe32(b, uint32_t(value.number));
  std::memcpy(b + 4, value.suffix, 4);
  AppendEntry(label, b, 8);
}

void KxPreferenceFile::SetPreferenceFile(const char* label, double value, const char* format) {
  if (!format) format = kDefaultDoubleFormat;
  if (!isDoubleFormat(format)) throwCode(KXERR_INVALID_PARAMETER);
  char text[32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
  if (n < 0) text[0] = 0;
  SetPreferenceFile(label, static_cast<const char*>(text));
}

void KxPreferenceFile::SetPreferenceFile(const char* label, const tagQZRGBCOLOR16& value) {
  if (!label || !*label) throwCode(KXERR_INVALID_PARAMETER);
  std::string base(label);
  SetPreferenceFile((base + "_A").c_str(), static_cast<unsigned short>(value.A));
  SetPreferenceFile((base + "_R").c_str(), static_cast<unsigned short>(value.R));
  SetPreferenceFile((base + "_G").c_str(), static_cast<unsigned short>(value.G));
  SetPreferenceFile((base + "_B").c_str(), static_cast<unsigned short>(value.B));
}

// ---- lookups -----------------------------------------------------------------

void KxPreferenceFile::LoadPref() {
  if (m_loaded) return;
  m_loaded = 1;
  // An empty file or one that cannot be read whole gives no entries.
  try {
    uint32_t length = m_file.GetLength();
    if (length == 0) return;
    int err = 0;
    QZHANDLE block = qzAlloc(length, QZ_ALLOC_COPY, &err);
    if (!block) {
      m_whole = false;
      return;
    }
    m_entries.Attach(block, length);
    m_file.Seek(0, 0);
    m_file.Read(qzLock(block), length);
  } catch (const KxException&) {
    m_entries.MemFree();
    m_whole = false;
    return;
  }
  const auto* data = static_cast<const uint8_t*>(m_entries.Lock());
  EntryWalker walk(data, m_entries.GetImageEnd());
  Entry e;
  while (walk.Next(e))
    m_index.try_emplace(std::string(e.label), uint32_t(e.value - data), e.size);
  m_whole = walk.AtEnd();
  m_entries.Unlock();
}

bool KxPreferenceFile::HasPreference(const char* label) {
  uint32_t size = 0;
  return SearchLabel(label, size, nullptr, 0);
}

bool KxPreferenceFile::IsWhole() {
  if (!IsValid() || m_mode != 0) return true;
  LoadPref();
  return m_whole;
}

bool KxPreferenceFile::SearchLabel(const char* label, uint32_t& size, void* value, uint32_t limit) {
  if (!label || !*label || !IsValid() || m_mode != 0) return false;
  LoadPref();
  if (m_entries.GetImageEnd() == 0) return false;
  auto it = m_index.find(storedForm(label));
  if (it == m_index.end()) return false;
  const auto* data = static_cast<const uint8_t*>(m_entries.Lock());
  size = it->second.second;
  if (limit) std::memcpy(value, data + it->second.first, std::min(limit, size));
  m_entries.Unlock();
  return true;
}

bool KxPreferenceFile::SearchText(const char* label, std::string& stored) {
  uint32_t size = 0;
  if (!SearchLabel(label, size, nullptr, 0)) return false;
  stored.assign(std::min<size_t>(size, kMaxValueSize + 1), '\0');
  return SearchLabel(label, size, stored.data(), uint32_t(stored.size()));
}

bool KxPreferenceFile::SearchSet(const char* label, void* value, uint32_t size) {
  uint8_t buf[8];
  uint32_t stored = 0;
  if (size > sizeof buf || !SearchLabel(label, stored, buf, sizeof buf) || stored != size) return false;
  std::memcpy(value, buf, size);
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, short& value) {
  unsigned short v;
  if (!GetPreferenceFile(label, v)) return false;
  value = static_cast<short>(v);
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, unsigned short& value) {
  uint8_t b[2];
  if (!SearchSet(label, b, 2)) return false;
  value = be16(b);
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, int& value) {
  unsigned int v;
  if (!GetPreferenceFile(label, v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, unsigned int& value) {
  uint8_t b[4];
  if (!SearchSet(label, b, 4)) return false;
  value = be32(b);
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, long& value) {
  int v;
  if (!GetPreferenceFile(label, v)) return false;
  value = v;
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, unsigned long& value) {
  unsigned int v;
  if (!GetPreferenceFile(label, v)) return false;
  value = v;
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, _QZNUMBER& value) {
  uint8_t b[8];
  if (!SearchSet(label, b, 8)) return false;
  value.number = static_cast<int32_t>(be32(b));
  std::memcpy(value.suffix, b + 4, 4);
  value.suffix[3] = 0;
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, KxString& text) {
  std::string stored;
  if (!SearchText(label, stored)) return false;
  if (stored == " ") stored.clear();
  text = readForm(stored).c_str();
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  std::string stored;
  if (!SearchText(label, stored)) return false;
  std::string text = readForm(stored);
  // Cut at size - 1 bytes, but never between the two bytes of one character.
  size_t n = 0;
  size_t limit = size_t(size) - 1;
  while (n < text.size()) {
    size_t step = (isLead(static_cast<unsigned char>(text[n])) && n + 1 < text.size()) ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, int size, void* data) {
  if (size <= 0 || !data) return false;
  std::string stored(size_t(std::min<uint32_t>(uint32_t(size), 0xFFFF)), '\0');
  uint32_t storedSize = 0;
  if (!SearchLabel(label, storedSize, stored.data(), uint32_t(stored.size()))) return false;
  if (storedSize != uint32_t(size)) return false;
  std::memcpy(data, stored.data(), size_t(size));
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, double& value) {
  KxString text;
  if (!GetPreferenceFile(label, text)) return false;
  value = text.IsEmpty() ? 0.0 : std::strtod(text.GetStr(), nullptr);
  return true;
}

bool KxPreferenceFile::GetPreferenceFile(const char* label, tagQZRGBCOLOR16& value) {
  if (!label || !*label) return false;
  std::string base(label);
  unsigned short a, r, g, b;
  if (!GetPreferenceFile((base + "_A").c_str(), a) || !GetPreferenceFile((base + "_R").c_str(), r) ||
      !GetPreferenceFile((base + "_G").c_str(), g) || !GetPreferenceFile((base + "_B").c_str(), b))
    return false;
  value.A = a, value.R = r, value.G = g, value.B = b;
  return true;
}
