#include "KxArchive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KxRecords.h"
#include "KxString.h"
#include "KxTime.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/codepage.h"

// State of the cache (when m_cacheOn):
// - loading: m_position is the logical read position; the cache holds m_cacheFill
//   bytes read ahead starting at m_position - m_cacheCursor, and the transport
//   stands at m_position - m_cacheCursor + m_cacheFill.
// - saving: m_position is the stream offset where the first cached byte goes;
//   the logical position is m_position + m_cacheCursor, and the transport stands
//   at m_position.
// Without a cache, the transport always stands at m_position.

namespace {

[[noreturn]] void throwCode(int code) { kxThrowError(code, KXALERT_FROM_CODE, "", "", "", "", ""); }

constexpr bool kHostBigEndian = std::endian::native == std::endian::big;

void reverseBytes(uint8_t* p, uint32_t n) { std::reverse(p, p + n); }

constexpr uint32_t kMaxStringBytes = 0xFFFF;

}  // namespace

KxArchive::KxArchive() = default;

KxArchive::~KxArchive() { FreeCache(); }

void KxArchive::Initialize() {
  m_mode = kLoading | kBigEndian;
  m_position = 0;
  m_length = 0;
  m_cacheOn = 1;
  m_cacheState = 0;
  m_cacheCursor = 0;
  m_cacheFill = 0;
  m_sectionDepth = 0;
  m_sectionLengths.clear();
  m_sectionStarts.clear();
}

void KxArchive::Cleanup() {
  FreeCache();
  Initialize();
}

void KxArchive::FreeCache() {
  std::free(m_cache);
  m_cache = nullptr;
  m_cacheSize = 0;
}

void KxArchive::Init(uint32_t flags, uint32_t cacheSize) {
  m_mode = ((flags & kSaving) ? kSaving : kLoading) | ((flags & kLittleEndian) ? kLittleEndian : kBigEndian);
  m_cacheState = 0;
  m_cacheCursor = 0;
  m_cacheFill = 0;
  FreeCache();
  if (m_cacheOn && cacheSize > 0) {
    // Left uncleared: only bytes the stream wrote or read into it are read back,
    // so an archive of a few kilobytes touches a few of the cache's pages (a
    // cleared cache costs its whole size in page faults, ten archives a start).
    m_cache = static_cast<uint8_t*>(std::malloc(cacheSize));
    if (!m_cache) throwCode(KXERR_OUT_OF_MEMORY);
    m_cacheSize = cacheSize;
  } else {
    m_cacheOn = 0;
  }
}

uint32_t KxArchive::SetEndianMode(uint32_t order) {
  uint32_t current = GetEndianMode();
  if (order != kLittleEndian && order != kBigEndian) throwCode(KXERR_INVALID_PARAMETER);
  if (order == current) return current;
  m_mode = (m_mode & ~(kLittleEndian | kBigEndian)) | order;
  return current;
}

uint32_t KxArchive::GetPosition() const {
  if (IsSaving() && m_cacheOn) return m_position + m_cacheCursor;
  return m_position;
}

uint32_t KxArchive::GetLength() const {
  if (IsSaving() && m_cacheOn) return std::max(m_length, m_position + m_cacheFill);
  return m_length;
}

// ---- raw bytes ---------------------------------------------------------------

void KxArchive::Write(const void* data, uint32_t count) {
  if (!IsSaving()) throwCode(KXERR_INVALID_PARAMETER);
  if (count == 0) return;
  if (m_cacheOn) {
    // Fast path: the bytes fit behind the cached ones.
    if (m_cacheState != 1 && m_cacheSize - m_cacheCursor >= count) {
      std::memcpy(m_cache + m_cacheCursor, data, count);
      m_cacheCursor += count;
      m_cacheFill = std::max(m_cacheFill, m_cacheCursor);
      m_cacheState = 2;
      return;
    }
    WriteCache(data, count);
    return;
  }
  if (uint64_t(m_position) + count > UINT32_MAX) throwCode(KXERR_INVALID_PARAMETER);
  uint32_t n = WriteSelf(data, count);
  m_position += n;
  m_length = std::max(m_length, m_position);
  if (n != count) throwCode(KXERR_INVALID_PARAMETER);
}

void KxArchive::WriteCache(const void* data, uint32_t count) {
  if (m_cacheState == 1) ClearCache();
  if (uint64_t(GetPosition()) + count > UINT32_MAX) throwCode(KXERR_INVALID_PARAMETER);
  const auto* src = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (m_cacheCursor == m_cacheSize) DoFlush();
    if (m_cacheCursor == 0 && count >= m_cacheSize) {
      // Larger than the whole cache: no point in copying it through.
      uint32_t n = WriteSelf(src, count);
      m_position += n;
      m_length = std::max(m_length, m_position);
      if (n != count) throwCode(KXERR_INVALID_PARAMETER);
      return;
    }
    uint32_t n = std::min(count, m_cacheSize - m_cacheCursor);
    std::memcpy(m_cache + m_cacheCursor, src, n);
    m_cacheCursor += n;
    m_cacheFill = std::max(m_cacheFill, m_cacheCursor);
    m_cacheState = 2;
    src += n;
    count -= n;
  }
}

void KxArchive::Read(void* data, uint32_t count) {
  if (count == 0) return;
  if (IsSaving()) {
    // Reading back what a saving archive holds: written bytes go out first.
    DoFlush();
  } else if (m_cacheOn) {
    ReadCache(data, count);
    return;
  }
  if (count > m_length - std::min(m_length, m_position)) throwCode(KXERR_INVALID_PARAMETER);
  uint32_t n = ReadSelf(data, count);
  m_position += n;
  if (n != count) throwCode(KXERR_INVALID_PARAMETER);
}

void KxArchive::ReadCache(void* data, uint32_t count) {
  if (m_cacheState == 2) DoFlush();
  if (count > m_length - std::min(m_length, m_position)) throwCode(KXERR_INVALID_PARAMETER);
  auto* dst = static_cast<uint8_t*>(data);
  while (count > 0) {
    uint32_t avail = m_cacheState == 1 ? m_cacheFill - m_cacheCursor : 0;
    if (avail == 0) {
      if (count >= m_cacheSize) {
        // The cache is used up and the rest is at least a cache full: read it
        // straight into place. The transport stands at m_position here.
        m_cacheState = 0;
        m_cacheCursor = m_cacheFill = 0;
        uint32_t n = ReadSelf(dst, count);
        m_position += n;
        if (n != count) throwCode(KXERR_INVALID_PARAMETER);
        return;
      }
      LoadCache();
      avail = m_cacheFill;
    }
    uint32_t n = std::min(avail, count);
    std::memcpy(dst, m_cache + m_cacheCursor, n);
    m_cacheCursor += n;
    m_position += n;
    dst += n;
    count -= n;
  }
}

void KxArchive::LoadCache() {
  if (!m_cacheOn) return;
  if (m_cacheState == 2) DoFlush();
  ClearCache();
  uint32_t want = std::min(m_cacheSize, m_length - std::min(m_length, m_position));
  uint32_t got = want ? ReadSelf(m_cache, want) : 0;
  if (got == 0) throwCode(KXERR_INVALID_PARAMETER);
  m_cacheFill = got;
  m_cacheCursor = 0;
  m_cacheState = 1;
}

void KxArchive::DoFlush() {
  if (m_cacheOn && m_cacheState == 2 && m_cacheFill > 0) {
    uint32_t fill = m_cacheFill;
    if (uint64_t(m_position) + fill > UINT32_MAX) throwCode(KXERR_INVALID_PARAMETER);  // 4 GiB stream limit
    // Empty the cache first, so that a failing transport does not leave the
    // same bytes to be written twice.
    m_cacheState = 0;
    m_cacheCursor = m_cacheFill = 0;
    uint32_t n = WriteSelf(m_cache, fill);
    m_position += n;
    m_length = std::max(m_length, m_position);
    if (n != fill) throwCode(KXERR_INVALID_PARAMETER);
    return;
  }
  ClearCache();
}

void KxArchive::ClearCache() {
  if (m_cacheState == 1 && m_cacheCursor < m_cacheFill) {
    // Unread read-ahead is dropped: bring the transport back to the logical position.
    m_cacheState = 0;
    m_cacheCursor = m_cacheFill = 0;
    SeekSelf(int(m_position), 0);  // u32 bits, as in SeekTo
    return;
  }
  m_cacheState = 0;
  m_cacheCursor = m_cacheFill = 0;
}

uint32_t KxArchive::Seek(int offset, uint32_t origin) {
  int64_t target = origin == 1 ? int64_t(GetPosition()) + offset : origin == 0 ? offset : 0;
  if (target < 0) throwCode(KXERR_INVALID_PARAMETER);
  SeekTo(uint64_t(target));
  return GetPosition();
}

void KxArchive::SeekTo(uint64_t target) {
  if (IsLoading()) {
    target = std::min<uint64_t>(target, m_length);
    if (m_cacheOn && m_cacheState == 1) {
      // Inside the read-ahead: move the cursor only.
      uint64_t cacheStart = m_position - m_cacheCursor;
      if (target >= cacheStart && target <= cacheStart + m_cacheFill) {
        m_cacheCursor = uint32_t(target - cacheStart);
        m_position = uint32_t(target);
        return;
      }
    }
    m_cacheState = 0;
    m_cacheCursor = m_cacheFill = 0;
    m_position = SeekSelf(int(uint32_t(target)), 0);
    return;
  }
  if (target > UINT32_MAX) throwCode(KXERR_INVALID_PARAMETER);
  DoFlush();
  // SeekSelf takes an offset from the start as the bits of a u32.
  m_position = SeekSelf(int(uint32_t(target)), 0);
  m_length = std::max(m_length, m_position);
}

// ---- sections ----------------------------------------------------------------

void KxArchive::BeginSection() {
  if (IsSaving()) {
    // The length word is a placeholder until EndSection knows the body's size.
    *this << uint32_t(0);
    m_sectionStarts.push_back(GetPosition());
  } else {
    uint32_t length = 0;
    *this >> length;
    m_sectionLengths.push_back(length);
    m_sectionStarts.push_back(GetPosition());
  }
  ++m_sectionDepth;
}

void KxArchive::EndSection() {
  if (m_sectionDepth <= 0 || m_sectionStarts.empty()) return;
  --m_sectionDepth;
  uint32_t start = m_sectionStarts.back();
  m_sectionStarts.pop_back();
  if (IsSaving()) {
    uint32_t end = GetPosition();
    uint32_t length = end - start;
    uint8_t word[4];
    uint32_t native = GetEndianMode() == kBigEndian ? (kHostBigEndian ? length : __builtin_bswap32(length))
                                                    : (kHostBigEndian ? __builtin_bswap32(length) : length);
    std::memcpy(word, &native, 4);
    if (m_cacheOn && m_cacheState == 2 && start - 4 >= m_position) {
      // The length word is still in the cache: patch it there.
      std::memcpy(m_cache + (start - 4 - m_position), word, 4);
      return;
    }
    if (!m_cacheOn && start >= 4 && start <= m_windowEnd) {
      // The length word lies in the memory window: patch it in place.
      std::memcpy(m_window + (start - 4), word, 4);
      return;
    }
    SeekTo(start - 4);
    Write(word, 4);
    SeekTo(end);
    return;
  }
  uint32_t length = m_sectionLengths.back();
  m_sectionLengths.pop_back();
  uint32_t consumed = m_position - start;
  if (m_position >= start && consumed < length) SeekTo(std::min<uint64_t>(uint64_t(start) + length, m_length));
}

void KxArchive::SeekSection() {
  uint32_t length = 0;
  *this >> length;
  SeekTo(uint64_t(GetPosition()) + length);
}

uint32_t KxArchive::GetSectionSize() const {
  if (m_sectionDepth <= 0 || m_sectionStarts.empty()) return 0;
  if (IsSaving()) return GetPosition() - m_sectionStarts.back();
  return m_sectionLengths.back();
}

uint32_t KxArchive::GetRemainingSectionSize() const {
  if (IsSaving() || m_sectionDepth <= 0 || m_sectionStarts.empty()) return 0;
  uint64_t end = std::min<uint64_t>(uint64_t(m_sectionStarts.back()) + m_sectionLengths.back(), m_length);
  return m_position < end ? uint32_t(end - m_position) : 0;
}

// ---- values ------------------------------------------------------------------

void KxArchive::WriteValue(const void* nativeBytes, uint32_t size) {
  uint8_t buf[8];
  std::memcpy(buf, nativeBytes, size);
  if ((GetEndianMode() == kBigEndian) != kHostBigEndian) reverseBytes(buf, size);
  Write(buf, size);
}

void KxArchive::ReadValue(void* nativeBytes, uint32_t size) {
  uint8_t buf[8];
  Read(buf, size);
  if ((GetEndianMode() == kBigEndian) != kHostBigEndian) reverseBytes(buf, size);
  std::memcpy(nativeBytes, buf, size);
}

KxArchive& KxArchive::operator<<(long v) {
  if (v < INT32_MIN || v > INT32_MAX) throwCode(KXERR_INVALID_PARAMETER);
  return *this << int32_t(v);
}
KxArchive& KxArchive::operator<<(unsigned long v) {
  if (v > UINT32_MAX) throwCode(KXERR_INVALID_PARAMETER);
  return *this << uint32_t(v);
}

KxArchive& KxArchive::operator>>(long& v) {
  int32_t x = 0;
  ReadValue(&x, 4);
  v = x;
  return *this;
}
KxArchive& KxArchive::operator>>(unsigned long& v) {
  uint32_t x = 0;
  ReadValue(&x, 4);
  v = x;
  return *this;
}

// Colour records go out as their second, third and fourth field, then the
// first (alpha last).
KxArchive& KxArchive::operator<<(const tagQZRGBCOLOR16& v) {
  return *this << v.R << v.G << v.B << v.A;
}
KxArchive& KxArchive::operator<<(const tagQZHSVCOLOR16& v) {
  return *this << v.H << v.S << v.V << v.A;
}
KxArchive& KxArchive::operator>>(tagQZRGBCOLOR16& v) {
  uint16_t f[4];
  *this >> f[0] >> f[1] >> f[2] >> f[3];
  v.R = f[0], v.G = f[1], v.B = f[2], v.A = f[3];
  return *this;
}
KxArchive& KxArchive::operator>>(tagQZHSVCOLOR16& v) {
  uint16_t f[4];
  *this >> f[0] >> f[1] >> f[2] >> f[3];
  v.H = f[0], v.S = f[1], v.V = f[2], v.A = f[3];
  return *this;
}

// ---- strings -----------------------------------------------------------------

// Line-break rule: a stored single-byte CR stands for CR LF. Writing drops the
// LF that follows such a CR (any other byte after a CR is kept); reading puts
// an LF back after every single-byte CR. Lead bytes of the ANSI code page start
// a two-byte character whose trail byte is never taken for a CR.
void KxArchive::WriteString(const char* text) {
  if (!text || !*text) {
    *this << uint16_t(0);
    return;
  }
  size_t len = std::strlen(text);
  std::string stored;
  stored.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (IsDBCSLeadByte(c) && i + 1 < len) {
      stored.push_back(char(c));
      stored.push_back(text[++i]);
      continue;
    }
    stored.push_back(char(c));
    if (c == '\r' && i + 1 < len && text[i + 1] == '\n') ++i;
  }
  if (stored.size() > kMaxStringBytes) throwCode(KXERR_INVALID_PARAMETER);
  *this << uint16_t(stored.size());
  Write(stored.data(), uint32_t(stored.size()));
}

void KxArchive::ReadString(KxString& text) {
  uint16_t count = 0;
  *this >> count;
  if (count == 0) {
    text = "";
    return;
  }
  std::string stored(count, '\0');
  Read(stored.data(), count);
  std::string out;
  out.reserve(count + 16);
  for (size_t i = 0; i < stored.size(); ++i) {
    auto c = static_cast<unsigned char>(stored[i]);
    if (IsDBCSLeadByte(c) && i + 1 < stored.size()) {
      out.push_back(char(c));
      out.push_back(stored[++i]);
      continue;
    }
    out.push_back(char(c));
    if (c == '\r') out.push_back('\n');
  }
  text = out.c_str();
}

KxArchive& KxArchive::operator<<(const char* text) {
  WriteString(text);
  return *this;
}

KxArchive& KxArchive::operator<<(const KxString& text) {
  WriteString(text.GetStr());
  return *this;
}

KxArchive& KxArchive::operator>>(KxString& text) {
  ReadString(text);
  return *this;
}

uint32_t KxArchive::ReadJMStringLength() {
  unsigned char shortCount = 0;
  *this >> shortCount;
  if (shortCount != 0xFF) return shortCount;
  uint16_t count = 0;
  *this >> count;
  if (count == 0xFFFE) return 0;
  if (count != 0xFFFF) return count;
  uint32_t longCount = 0;
  *this >> longCount;
  return longCount;
}

void KxArchive::ReadJMString(KxString& text) {
  uint32_t count = ReadJMStringLength();
  // The count comes from the file: check it before allocating for it.
  if (count > GetLength() - std::min(GetLength(), GetPosition())) throwCode(KXERR_INVALID_PARAMETER);
  std::string bytes(count, '\0');
  Read(bytes.data(), count);
  text = bytes.c_str();
}

// ---- times -------------------------------------------------------------------

// A time is stored as its i32 seconds value alone (-1: unset). Reading never
// throws for the value itself: a value whose breakdowns cannot be made keeps
// the previous breakdowns.
KxArchive& operator<<(KxArchive& ar, const KxTime& time) { return ar << int32_t(time.GetTimeValue()); }

KxArchive& operator>>(KxArchive& ar, KxTime& time) {
  int32_t value = -1;
  ar >> value;
  time.SetTimeValue(value);
  return ar;
}
