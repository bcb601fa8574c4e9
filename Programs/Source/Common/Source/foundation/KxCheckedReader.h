// Reads fields and length-prefixed sections of an archive while keeping track
// of where each open section ends, so that nothing is read past its section
// nor past the stream: a field, a skip or a section that would reach past
// either throws KxException (KXERR_FILE_FORMAT) instead. The readers of
// outside bytes (tiled image streams, tone files) read through it.
#pragma once

#include <cstdint>
#include <vector>

#include "KxArchive.h"
#include "KxString.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

class KxCheckedReader {
public:
  explicit KxCheckedReader(KxArchive& ar) : m_ar(ar) {}
  // A reader that also stays within the section the archive has open (when
  // it has one), for a record read by a caller that opened that section.
  static KxCheckedReader WithinOpenSection(KxArchive& ar) {
    KxCheckedReader in(ar);
    if (ar.GetSectionSize() > 0) in.m_ends.push_back(uint64_t{ar.GetPosition()} + ar.GetRemainingSectionSize());
    return in;
  }

  // Bytes left in the innermost open section (or the stream).
  uint64_t Remaining() const {
    const uint64_t at = m_ar.GetPosition();
    return at < Limit() ? Limit() - at : 0;
  }
  // Throws unless `bytes` more can be read.
  void Need(uint64_t bytes) const {
    if (bytes > Remaining()) Bad();
  }
  void Begin() {
    Need(4);
    m_ar.BeginSection();
    const uint64_t end = uint64_t{m_ar.GetPosition()} + m_ar.GetSectionSize();
    if (end > Limit()) Bad();
    m_ends.push_back(end);
  }
  void End() {
    m_ar.EndSection();
    m_ends.pop_back();
  }
  // Skips a whole section at the position; answers its body's start and length.
  void SkipSection(uint32_t& start, uint32_t& length) {
    length = Read<uint32_t>();
    start = m_ar.GetPosition();
    Skip(length);
  }
  void Skip(uint64_t bytes) {
    Need(bytes);
    m_ar.Seek(static_cast<int>(m_ar.GetPosition() + bytes), 0);
  }
  template <class T>
  T Read() {
    Need(sizeof(T));
    T value{};
    m_ar >> value;
    return value;
  }
  // A string of the archive's form: a 16-bit length and that many bytes.
  void ReadString(KxString& text) {
    Need(2);
    const uint32_t at = m_ar.GetPosition();
    unsigned short count = 0;
    m_ar >> count;
    Need(count);
    m_ar.Seek(static_cast<int>(at), 0);
    m_ar >> text;
  }
  KxArchive& Archive() { return m_ar; }

private:
  [[noreturn]] static void Bad() { kxThrowError(KXERR_FILE_FORMAT); }
  uint64_t Limit() const { return m_ends.empty() ? uint64_t{m_ar.GetLength()} : m_ends.back(); }

  KxArchive& m_ar;
  std::vector<uint64_t> m_ends;
};
