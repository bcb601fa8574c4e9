/*
 * Keeps the entries of a set in one array of plain records, and treats lists of sets as arrays of
 * owned pointers. Inserting, in a set or in a list, grows the array by one and shifts the tail up.
 * Copying goes through Assign, because the class has no copy constructor.
 */
#include "PKColorSet.h"

namespace PKTOOL {

namespace {
const char kNewSetName[] = "ColorSet";
}

PKColorSet::PKColorSet() : m_strName(kNewSetName) {}

PKColorSet::~PKColorSet() { Clear(); }

int PKColorSet::SetColorAt(int index, uint32_t color) {
  if (index >= 0 && index < GetCount()) m_items[index].color = color;
  return index;
}

void PKColorSet::AddColor(uint32_t color) {
  PKColorItem item;
  item.color = color;
  m_items.Add(item);
}

void PKColorSet::InsertItem(int index, const PKColorItem& item) {
  const int count = GetCount();
  m_items.SetSize(count + 1);
  // Works down from the end so that each entry is copied before it is overwritten: with 3 entries
  // and index 1, entry 2 moves to 3, then 1 to 2.
  for (int i = count; i > index; --i) m_items[i] = m_items[i - 1];
  m_items[index] = item;
}

void PKColorSet::InsertColor(int index, uint32_t color) {
  PKColorItem item;
  item.color = color;
  InsertItem(index, item);
}

void PKColorSet::Clear() {
  m_strName = kNewSetName;
  m_items.RemoveAll();
}

PKColorSet& PKColorSet::Assign(const PKColorSet& other) {
  // Without this test a set assigned to itself would be emptied before the copy loop.
  if (this == &other) return *this;
  m_strName = other.m_strName;
  m_items.RemoveAll();
  for (int i = 0; i < other.GetCount(); ++i) m_items.Add(*other.GetItem(i));
  return *this;
}

void pkAppendColorSetCopies(const KxTArray<PKColorSet*>& source, KxTArray<PKColorSet*>& target) {
  for (PKColorSet* set : source) {
    auto* copy = new PKColorSet;
    copy->Assign(*set);
    target.Add(copy);
  }
}

void pkDeleteColorSets(KxTArray<PKColorSet*>& sets) {
  for (PKColorSet* set : sets) delete set;
  sets.RemoveAll();
}

void pkInsertColorSet(KxTArray<PKColorSet*>& sets, int index, PKColorSet* set) {
  const int count = sets.GetCount();
  if (index < 0) index = 0;
  if (index > count) index = count;
  sets.SetSize(count + 1);
  for (int i = count; i > index; --i) sets[i] = sets[i - 1];
  sets[index] = set;
}

}  // namespace PKTOOL
