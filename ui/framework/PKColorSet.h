// A named, ordered list of colour words (0x00BBGGRR) kept in a colour set file
// of its own (".qls"). The colour palette keeps its grey sets and the colour
// settings dialogs' colour sets as lists of these. A set never interprets its
// words. Capacity grows in steps of 256 entries and never shrinks.
//
// File form, little-endian: the version information ('QCLS', u16 0x0100),
// then a section with the name, a section with the i32 count N and, when N is
// not 0, a section of N entry sections each holding one u32 colour word.
// Reading checks the count against the bytes its section holds before any
// entry is read. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxDocument.h"
#include "KxString.h"
#include "KxTArray.h"

class KxArchive;

namespace PKTOOL {

// Plain data: the array that holds the items copies them as bytes.
struct PKColorItem {
  uint32_t color = 0;
};

class PKColorSet : public KxDocument {
public:
  static constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
  static constexpr uint32_t kKind = 0x51434C53;     // 'QCLS'
  static constexpr uint16_t kVersion = 0x0100;

  PKColorSet();
  ~PKColorSet() override;
  PKColorSet(const PKColorSet&) = delete;
  PKColorSet& operator=(const PKColorSet&) = delete;

  // Name "ColorSet", no entries; the base's new-document step is not run.
  int OnNewDocument() override;
  void Serialize(KxArchive& ar) override;

  KxString GetNameCopy() const { return m_strName; }
  int GetCount() const { return m_items.GetCount(); }
  // No range check: callers keep 0 <= index < count.
  PKColorItem* GetItem(int index) const { return &m_items[index]; }
  // Outside the entries nothing is stored; returns index.
  int SetColorAt(int index, uint32_t color);
  void AddItem(const PKColorItem& item) { m_items.Add(item); }
  void AddColor(uint32_t color);
  // Before position index (0 <= index <= count).
  void InsertItem(int index, const PKColorItem& item);
  void InsertColor(int index, uint32_t color);
  // Outside the entries nothing happens.
  void RemoveAt(int index) { m_items.RemoveAt(index); }
  // Name "ColorSet" and no entries; the capacity stays.
  void Clear();
  // This set becomes a copy of other: its name, its entries in order, then
  // its document identity and path.
  PKColorSet& Assign(const PKColorSet& other);

  KxString m_strName;

private:
  void Read(KxArchive& ar);
  void Write(KxArchive& ar);

  KxTArray<PKColorItem> m_items;
};

// A copy of every set of source appended to target, in order.
void pkAppendColorSetCopies(const KxTArray<PKColorSet*>& source, KxTArray<PKColorSet*>& target);
// Deletes every set of the list and empties it.
void pkDeleteColorSets(KxTArray<PKColorSet*>& sets);
// Inserts set before position index of the list (appended past the end).
void pkInsertColorSet(KxTArray<PKColorSet*>& sets, int index, PKColorSet* set);

}  // namespace PKTOOL
