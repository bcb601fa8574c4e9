// Binary serialisation of every file and record of the program's own kinds.
//
// Fixed-width values in either byte order, strings with a 16-bit length and
// nested sections whose u32 length is written ahead of the body (patched when
// the section closes), so readers can skip what they do not know and accept
// the shorter sections of older versions. Concrete archives supply the byte
// transport (WriteSelf/ReadSelf/SeekSelf): KxArchiveFile over a file with a
// read and write cache, KxArchiveMem over a growable memory block.
//
// Wire forms: 1 byte for unsigned char; 2 for short; 4 for int and for the
// program's "long" (also C++ long, range-checked); 4 for float and 8 for
// double, all bytes in the byte order; colours as four u16 (second, third,
// fourth field, then the first); strings as u16 count plus bytes, no
// terminator, with a stored CR standing for CR LF.
//
// Reading never goes past the stream: a read that would cross the end throws
// 0x20010008 before any byte of the value is taken. An archive belongs to one
// thread; after a throw only the archive's own data is consistent, and the
// caller discards it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class KxString;
class KxTime;
struct tagQZRGBCOLOR16;
struct tagQZHSVCOLOR16;

class KxArchive {
public:
  // Mode bits.
  enum : uint32_t { kSaving = 1, kLoading = 2, kLittleEndian = 4, kBigEndian = 8 };

  KxArchive();
  virtual ~KxArchive();
  KxArchive(const KxArchive&) = delete;
  KxArchive& operator=(const KxArchive&) = delete;

  // flags bit 1: saving (else loading); bit 4: little-endian (else big-endian).
  void Init(uint32_t flags, uint32_t cacheSize);

  bool ModeChk(uint32_t mask) const { return (m_mode & mask) != 0; }
  bool IsSaving() const { return ModeChk(kSaving); }
  bool IsLoading() const { return ModeChk(kLoading); }
  uint32_t GetEndianMode() const { return ModeChk(kBigEndian) ? kBigEndian : kLittleEndian; }
  // Switches to the order (4 or 8) and returns the previous one; returns the
  // order unchanged when it is already set.
  uint32_t SetEndianMode(uint32_t order);

  // Logical stream position and the bytes known to be in the stream.
  uint32_t GetPosition() const;
  uint32_t GetLength() const;

  void Write(const void* data, uint32_t count);
  void Read(void* data, uint32_t count);
  // origin 0: from the start, 1: from the current position (others: start).
  // Loading clamps the target to the length.
  uint32_t Seek(int offset, uint32_t origin);

  void DoFlush();
  void ClearCache();
  void LoadCache();

  void BeginSection();
  void EndSection();
  void SeekSection();
  // Loading inside a section: its stored length and the bytes of it not yet
  // read (0 once read past its end); 0 outside any section. Saving: the body
  // bytes written so far, and 0.
  uint32_t GetSectionSize() const;
  uint32_t GetRemainingSectionSize() const;

  KxArchive& operator<<(unsigned char v) { return PutValue(v); }
  KxArchive& operator<<(short v) { return PutValue(v); }
  KxArchive& operator<<(unsigned short v) { return PutValue(v); }
  KxArchive& operator<<(int v) { return PutValue(v); }
  KxArchive& operator<<(unsigned int v) { return PutValue(v); }
  KxArchive& operator<<(long v);           // 4 bytes; out of range throws 0x20010008
  KxArchive& operator<<(unsigned long v);  // 4 bytes; out of range throws 0x20010008
  KxArchive& operator<<(float v) { return PutValue(v); }
  KxArchive& operator<<(double v) { return PutValue(v); }
  KxArchive& operator<<(const tagQZRGBCOLOR16& v);
  KxArchive& operator<<(const tagQZHSVCOLOR16& v);
  KxArchive& operator<<(const char* text);
  KxArchive& operator<<(const KxString& text);
  // A plain char or bool has no wire form: cast to the intended width.
  KxArchive& operator<<(char) = delete;
  KxArchive& operator<<(bool) = delete;

  KxArchive& operator>>(unsigned char& v) { return GetValue(v); }
  KxArchive& operator>>(short& v) { return GetValue(v); }
  KxArchive& operator>>(unsigned short& v) { return GetValue(v); }
  KxArchive& operator>>(int& v) { return GetValue(v); }
  KxArchive& operator>>(unsigned int& v) { return GetValue(v); }
  KxArchive& operator>>(long& v);
  KxArchive& operator>>(unsigned long& v);
  KxArchive& operator>>(float& v) { return GetValue(v); }
  KxArchive& operator>>(double& v) { return GetValue(v); }
  KxArchive& operator>>(tagQZRGBCOLOR16& v);
  KxArchive& operator>>(tagQZHSVCOLOR16& v);
  KxArchive& operator>>(KxString& text);

  // The previous generation's string form (1-, 2- or 4-byte count).
  void ReadJMString(KxString& text);

protected:
  // The transport of a concrete archive. WriteSelf and ReadSelf move bytes at
  // the transport's own position and return how many moved (ReadSelf fewer at
  // the end). The base only calls SeekSelf with origin 0 and the target's u32
  // bits in offset; it returns the new stream position.
  virtual uint32_t WriteSelf(const void* data, uint32_t count) = 0;
  virtual uint32_t ReadSelf(void* data, uint32_t count) = 0;
  virtual uint32_t SeekSelf(int offset, uint32_t origin) = 0;

  void Initialize();
  void Cleanup();
  void WriteCache(const void* data, uint32_t count);
  void ReadCache(void* data, uint32_t count);
  void WriteString(const char* text);
  void ReadString(KxString& text);
  uint32_t ReadJMStringLength();

  // Mode and stream state; see the member comments in KxArchive.cpp.
  uint32_t m_mode = kLoading | kBigEndian;
  uint32_t m_position = 0;
  uint32_t m_length = 0;
  uint8_t* m_cache = nullptr;  // fixed block of m_cacheSize bytes, owned
  int m_cacheOn = 1;
  uint32_t m_cacheState = 0;  // 0 empty, 1 read-ahead, 2 written
  uint32_t m_cacheCursor = 0;
  uint32_t m_cacheSize = 0;
  uint32_t m_cacheFill = 0;
  int32_t m_sectionDepth = 0;
  std::vector<uint32_t> m_sectionLengths;  // loading only
  std::vector<uint32_t> m_sectionStarts;   // first body byte of each open section

  // An archive without a cache whose whole stream lies in one memory block lends that block
  // to the value operators: m_window is the stream's first byte, m_windowEnd the bytes of
  // content and m_windowSize the block's size. Values are written and read there in place
  // while they fit; everything else goes through the transport. Null and 0 for every other
  // archive.
  uint8_t* m_window = nullptr;
  uint32_t m_windowEnd = 0;
  uint32_t m_windowSize = 0;

private:
  // Values in the byte order: inline while they fit the cache (written behind the cached
  // bytes, or read from the bytes read ahead) or, without a cache, the memory window (written
  // at or before the content's end, or read from inside the content); otherwise through
  // Write and Read.
  template <class T>
  static T Swapped(T v) {
    if constexpr (sizeof(T) == 1) {
      return v;
    } else {
      using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
      U u;
      std::memcpy(&u, &v, sizeof u);
      if constexpr (sizeof(T) == 2)
        u = __builtin_bswap16(u);
      else if constexpr (sizeof(T) == 4)
        u = __builtin_bswap32(u);
      else
        u = __builtin_bswap64(u);
      std::memcpy(&v, &u, sizeof v);
      return v;
    }
  }
  bool NeedsSwap() const { return ModeChk(kBigEndian) != (std::endian::native == std::endian::big); }
  template <class T>
  KxArchive& PutValue(T v) {
    if (IsSaving()) {
      if (m_cacheOn) {
        if (m_cacheState != 1 && m_cacheSize - m_cacheCursor >= sizeof(T)) {
          if (NeedsSwap()) v = Swapped(v);
          std::memcpy(m_cache + m_cacheCursor, &v, sizeof(T));
          m_cacheCursor += sizeof(T);
          if (m_cacheFill < m_cacheCursor) m_cacheFill = m_cacheCursor;
          m_cacheState = 2;
          return *this;
        }
      } else if (m_position <= m_windowEnd && m_windowSize - m_position >= sizeof(T)) {
        // A write past the content's end leaves a gap to clear: the transport does that.
        if (NeedsSwap()) v = Swapped(v);
        std::memcpy(m_window + m_position, &v, sizeof(T));
        m_position += sizeof(T);
        if (m_windowEnd < m_position) m_windowEnd = m_position;
        if (m_length < m_position) m_length = m_position;
        return *this;
      }
    }
    WriteValue(&v, sizeof(T));
    return *this;
  }
  template <class T>
  KxArchive& GetValue(T& v) {
    if (!IsSaving() && m_length > m_position && m_length - m_position >= sizeof(T)) {
      if (m_cacheOn) {
        if (m_cacheState == 1 && m_cacheFill - m_cacheCursor >= sizeof(T)) {
          std::memcpy(&v, m_cache + m_cacheCursor, sizeof(T));
          m_cacheCursor += sizeof(T);
          m_position += sizeof(T);
          if (NeedsSwap()) v = Swapped(v);
          return *this;
        }
      } else if (m_windowEnd > m_position && m_windowEnd - m_position >= sizeof(T)) {
        std::memcpy(&v, m_window + m_position, sizeof(T));
        m_position += sizeof(T);
        if (NeedsSwap()) v = Swapped(v);
        return *this;
      }
    }
    ReadValue(&v, sizeof(T));
    return *this;
  }

  void WriteValue(const void* nativeBytes, uint32_t size);
  void ReadValue(void* nativeBytes, uint32_t size);
  void SeekTo(uint64_t target);
  void FreeCache();
};

KxArchive& operator<<(KxArchive& ar, const KxTime& time);
KxArchive& operator>>(KxArchive& ar, KxTime& time);
