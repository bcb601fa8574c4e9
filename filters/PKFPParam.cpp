/*
 * Writes and reads tagged parameter blocks. PKFPSetParam clears a PKFPParam, puts the 8-byte
 * header in it and appends items through Put16 and Put32, which fix the byte order whatever the
 * host's. PKFPParamReader walks such bytes without copying them, so the block must outlive it and
 * must not grow meanwhile. Begin comes first, then Next or Find makes an item current, and the
 * typed getters decode that item, answering zeros when it is absent or too short.
 */
#include "PKFPParam.h"

#include <cstring>

uint8_t* PKFPParam::Resize(long n) {
  if (n < 0) n = 0;
  if (m_memory.GetCapacity() < static_cast<size_t>(n)) m_memory.Allocate(static_cast<size_t>(n));
  m_length = n;
  return m_memory.GetData();
}

uint8_t* PKFPParam::Append(long n) {
  if (n < 0) n = 0;
  const size_t needed = static_cast<size_t>(m_length + n);
  if (needed > m_memory.GetCapacity()) {
    // Growth takes twice the needed size: with 8 bytes used and 8 of capacity, appending 2 needs
    // 10 and gets 20. After the swap the old block belongs to grown and is freed at the closing
    // brace, so pointers from earlier calls are dead.
    PKFPMemory grown(2 * needed);
    PKFPMemory::CopyBytes(grown.GetData(), m_memory.GetData(), m_length);
    m_memory.Swap(grown);
  }
  uint8_t* at = m_memory.GetData() + m_length;
  m_length += n;
  return at;
}

void PKFPParam::CopyFrom(const PKFPParam& other) {
  if (&other == this) return;
  uint8_t* to = Resize(other.GetLength());
  PKFPMemory::CopyBytes(to, other.GetData(), other.GetLength());
}

PKFPSetParam::PKFPSetParam(PKFPParam* block, uint32_t filterId) : m_block(block) {
  m_block->Resize(0);
  Put32(kPKFPFormatWord);
  Put32(filterId);
}

void PKFPSetParam::Put32(uint32_t v) {
  uint8_t* p = m_block->Append(4);
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void PKFPSetParam::Put16(uint16_t v) {
  uint8_t* p = m_block->Append(2);
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

void PKFPSetParam::AddItemHeader(int16_t tag, int16_t type, uint32_t length) {
  // The 8 counts tag, type and length (2 + 2 + 4) but not this word itself, which is why the whole
  // header takes 10 bytes.
  Put16(8);
  Put16(static_cast<uint16_t>(tag));
  Put16(static_cast<uint16_t>(type));
  Put32(length);
}

void PKFPSetParam::AddInt(int16_t tag, int32_t value) {
  AddItemHeader(tag, kPKFPInteger, 4);
  Put32(static_cast<uint32_t>(value));
}

void PKFPSetParam::AddFixed(int16_t tag, int32_t value) {
  AddItemHeader(tag, kPKFPFixed, 4);
  Put32(static_cast<uint32_t>(value));
}

void PKFPSetParam::AddByte(int16_t tag, uint8_t value) {
  AddItemHeader(tag, kPKFPByte, 1);
  *m_block->Append(1) = value;
}

void PKFPSetParam::AddPair(int16_t tag, int32_t first, int32_t second) {
  AddItemHeader(tag, kPKFPPair, 8);
  Put32(static_cast<uint32_t>(first));
  Put32(static_cast<uint32_t>(second));
}

void PKFPSetParam::AddIntRange(int16_t tag, int32_t minimum, int32_t maximum, int32_t fallback, uint16_t pageStep,
                               uint16_t unit) {
  AddItemHeader(tag, kPKFPIntRange, 16);
  Put32(static_cast<uint32_t>(minimum));
  Put32(static_cast<uint32_t>(maximum));
  Put32(static_cast<uint32_t>(fallback));
  Put16(pageStep);
  Put16(unit);
}

void PKFPSetParam::AddRealRange(int16_t tag, double minimum, double maximum, double fallback, uint16_t pageStep,
                                uint16_t unit) {
  // 0.1 x 100 is 10.000000000000002 or 9.999999999999998 depending on rounding of the
  // product; a hair of slack keeps a tenth a whole number of hundredths.
  auto hundredths = [](double v) {
    // The cast cuts toward zero, so the slack must push away from zero on either side. For
    // instance 0.29 x 100 comes out just below 29 and would be stored as 28 without it.
    const double h = v * 100.0;
    return static_cast<int32_t>(h + (h >= 0 ? 1e-9 : -1e-9));
  };
  AddItemHeader(tag, kPKFPRealRange, 16);
  Put32(static_cast<uint32_t>(hundredths(minimum)));
  Put32(static_cast<uint32_t>(hundredths(maximum)));
  Put32(static_cast<uint32_t>(hundredths(fallback)));
  Put16(pageStep);
  Put16(unit);
}

uint32_t PKFPParamReader::ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint16_t PKFPParamReader::ReadU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

void PKFPParamReader::Begin(const uint8_t* data, long length) {
  m_data = data;
  m_length = data ? length : 0;
  // Data shorter than the header leaves filter id 0 and the first item at the end, so Next answers
  // 0 at once.
  if (m_length >= 8) {
    m_format = ReadU32(data);
    m_filterId = ReadU32(data + 4);
    m_first = 8;
  } else {
    m_format = 0;
    m_filterId = 0;
    m_first = m_length;  // no items
  }
  m_offset = m_first;
  m_itemStart = m_itemEnd = nullptr;
}

int PKFPParamReader::Next() {
  const long left = m_length - m_offset;
  if (left >= 10) {
    const uint8_t* p = m_data + m_offset;
    const uint32_t n = ReadU32(p + 6);
    // left is at least 10 here, so the subtraction cannot go negative, and the unsigned comparison
    // rejects huge lengths. With 14 bytes left, n = 4 fits and n = 5 ends the walk.
    if (n <= static_cast<uint32_t>(left - 10)) {
      m_tag = static_cast<int16_t>(ReadU16(p + 2));
      m_type = static_cast<int16_t>(ReadU16(p + 4));
      m_dataLength = static_cast<int32_t>(n);
      m_itemData = p + 10;
      m_itemStart = p;
      m_itemEnd = p + 10 + n;
      m_offset += 10 + static_cast<long>(n);
      return 1;
    }
  }
  // The offset stays put, so further calls fail too. Tag and type keep the last item's values;
  // only the data pointer and length are cleared.
  m_itemStart = m_itemEnd = nullptr;
  m_itemData = nullptr;
  m_dataLength = 0;
  return 0;
}

int PKFPParamReader::Find(int16_t tag, int16_t type) {
  m_offset = m_first;
  while (Next()) {
    // The first item with the tag decides, even if a later duplicate has the wanted type. A
    // mismatched item stays current, so test the result before using a getter.
    if (m_tag == tag) return m_type == type ? 1 : 0;
  }
  return 0;
}

int32_t PKFPParamReader::DataS32(int index) const {
  // Index 1 needs 8 data bytes, so GetPair on a 4-byte item gives the first value and 0.
  if (!m_itemData || m_dataLength < 4 * (index + 1)) return 0;
  return static_cast<int32_t>(ReadU32(m_itemData + 4 * index));
}

int32_t PKFPParamReader::GetInt() const { return DataS32(0); }

uint8_t PKFPParamReader::GetByte() const { return m_itemData && m_dataLength >= 1 ? m_itemData[0] : 0; }

void PKFPParamReader::GetPair(int32_t& first, int32_t& second) const {
  first = DataS32(0);
  second = DataS32(1);
}

double PKFPParamReader::GetReal() const { return DataS32(0) / 65536.0; }

void PKFPParamReader::GetIntRange(PKFPIntRange& out) const {
  // Resetting first means a short item yields zeros instead of the caller's earlier values.
  out = PKFPIntRange{};
  if (!m_itemData || m_dataLength < 16) return;
  out.minimum = DataS32(0);
  out.maximum = DataS32(1);
  out.fallback = DataS32(2);
  out.pageStep = ReadU16(m_itemData + 12);
  out.unit = ReadU16(m_itemData + 14);
}

void PKFPParamReader::GetRealRange(PKFPRealRange& out) const {
  out = PKFPRealRange{};
  if (!m_itemData || m_dataLength < 16) return;
  out.minimum = DataS32(0) * 0.01;
  out.maximum = DataS32(1) * 0.01;
  out.fallback = DataS32(2) * 0.01;
  out.pageStep = ReadU16(m_itemData + 12);
  out.unit = ReadU16(m_itemData + 14);
}
