// Parameter blocks: the tagged, big-endian byte format in which every framework filter
// keeps its settings ("param.fpf", "dialog.fpf" and the settings records of actions).
//
//   block: u32 format word (always 100), u32 filter id, then items back to back
//   item:  u16 header length (8), s16 tag, s16 type, u32 data length n, n data bytes
//
// Readers check the filter id before using any item, stop at the first item whose
// header or data does not fit, and compare an item's type before using its data.
#pragma once

#include <cstdint>

#include "PKFPMemory.h"

// Item types.
enum : int16_t {
  kPKFPInteger = 257,     // s32
  kPKFPFixed = 258,       // s32, 16.16
  kPKFPByte = 259,        // one byte
  kPKFPPair = 260,        // two s32
  kPKFPIntRange = 4353,   // s32 min, max, default, u16 page step, u16 unit
  kPKFPRealRange = 4354,  // the same with hundredths
};

constexpr uint32_t kPKFPFormatWord = 100;
constexpr uint32_t kPKFPDialogStateId = 123456789;

// A growable byte buffer holding one parameter block.
class PKFPParam {
 public:
  virtual ~PKFPParam() = default;
  // Grows the capacity to n without keeping the content; the length becomes n.
  // Resize(0) keeps the capacity.
  uint8_t* Resize(long n);
  // Keeps the content; doubles on growth. Answers the n new bytes.
  uint8_t* Append(long n);

  uint8_t* GetData() const { return m_memory.GetData(); }
  long GetLength() const { return m_length; }
  size_t GetCapacity() const { return m_memory.GetCapacity(); }
  void CopyFrom(const PKFPParam& other);

 private:
  PKFPMemory m_memory;
  long m_length = 0;
};

class PKFPSetParam {
 public:
  // Empties the block and writes the header.
  PKFPSetParam(PKFPParam* block, uint32_t filterId);
  virtual ~PKFPSetParam() = default;

  // The 10-byte item header; the caller appends exactly `length` bytes after it.
  void AddItemHeader(int16_t tag, int16_t type, uint32_t length);
  void AddInt(int16_t tag, int32_t value);
  void AddFixed(int16_t tag, int32_t value);
  void AddByte(int16_t tag, uint8_t value);
  void AddPair(int16_t tag, int32_t first, int32_t second);
  void AddIntRange(int16_t tag, int32_t minimum, int32_t maximum, int32_t fallback, uint16_t pageStep,
                   uint16_t unit);
  // Minimum, maximum and fallback are stored as hundredths, cut toward zero.
  void AddRealRange(int16_t tag, double minimum, double maximum, double fallback, uint16_t pageStep, uint16_t unit);

 private:
  void Put32(uint32_t value);
  void Put16(uint16_t value);
  PKFPParam* m_block;
};

struct PKFPIntRange {
  int32_t minimum = 0, maximum = 0, fallback = 0;
  uint16_t pageStep = 0, unit = 0;
};
struct PKFPRealRange {
  double minimum = 0, maximum = 0, fallback = 0;
  uint16_t pageStep = 0, unit = 0;
};

// A cursor over a block it does not own; it never reads outside the used length.
class PKFPParamReader {
 public:
  PKFPParamReader() = default;
  PKFPParamReader(const uint8_t* data, long length) { Begin(data, length); }
  explicit PKFPParamReader(const PKFPParam& block) { Begin(block.GetData(), block.GetLength()); }

  void Begin(const uint8_t* data, long length);
  // Reads the item at the cursor: 1, or 0 at the end (or at an item that does not fit).
  int Next();
  // From the first item to the first with the tag: 1 when its type is the type.
  int Find(int16_t tag, int16_t type);

  uint32_t GetFormatWord() const { return m_format; }
  uint32_t GetFilterId() const { return m_filterId; }
  int16_t GetTag() const { return m_tag; }
  int16_t GetType() const { return m_type; }
  int32_t GetDataLength() const { return m_dataLength; }
  const uint8_t* GetItemData() const { return m_itemData; }

  // The current item's first s32 (an integer or fixed item).
  int32_t GetInt() const;
  uint8_t GetByte() const;
  void GetPair(int32_t& first, int32_t& second) const;
  double GetReal() const;
  void GetIntRange(PKFPIntRange& out) const;
  void GetRealRange(PKFPRealRange& out) const;

  static uint32_t ReadU32(const uint8_t* p);
  static uint16_t ReadU16(const uint8_t* p);

 private:
  int32_t DataS32(int index) const;

  const uint8_t* m_data = nullptr;
  long m_length = 0;
  uint32_t m_format = 0;
  uint32_t m_filterId = 0;
  long m_first = 0;
  long m_offset = 0;
  const uint8_t* m_itemStart = nullptr;
  const uint8_t* m_itemEnd = nullptr;
  int16_t m_tag = 0;
  int16_t m_type = 0;
  int32_t m_dataLength = 0;
  const uint8_t* m_itemData = nullptr;
};
