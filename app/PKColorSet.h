// A named, ordered list of colour words (0x00BBGGRR) as the colour settings
// dialogs and the colour palette share them. A set never interprets its
// words. Capacity grows in steps of 256 entries and never shrinks.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxTArray.h"

namespace PKTOOL {

// Plain data: the array that holds the items copies them as bytes.
struct PKColorItem {
  uint32_t color = 0;
};

class PKColorSet {
public:
  PKColorSet();
  virtual ~PKColorSet();
  PKColorSet(const PKColorSet&) = delete;
  PKColorSet& operator=(const PKColorSet&) = delete;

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
  void RemoveAt(int index) { m_items.RemoveAt(index); }
  // Name "ColorSet" and no entries; the capacity stays.
  void Clear();
  // This set becomes a copy of other: its name and its entries in order.
  PKColorSet& Assign(const PKColorSet& other);

  KxString m_strName;

private:
  KxTArray<PKColorItem> m_items;
};

// A copy of every set of source appended to target, in order.
void pkAppendColorSetCopies(const KxTArray<PKColorSet*>& source, KxTArray<PKColorSet*>& target);
// Deletes every set of the list and empties it.
void pkDeleteColorSets(KxTArray<PKColorSet*>& sets);
// Inserts set before position index of the list (appended past the end).
void pkInsertColorSet(KxTArray<PKColorSet*>& sets, int index, PKColorSet* set);

}  // namespace PKTOOL
