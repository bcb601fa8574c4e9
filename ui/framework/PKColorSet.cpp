/*
 * Keeps a named list of colour words and moves it to and from an archive. Serialize picks Read or
 * Write, which walk the same order of sections: version information, name, count, then the entries
 * unless the count is 0. Read empties the set first and adds the entries one by one. The free
 * functions at the end work on lists of set pointers; copies are made with new, and
 * pkDeleteColorSets frees them.
 */
#include "PKColorSet.h"

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

const char kNewSetName[] = "ColorSet";
// An entry on disk: its section length and the colour word.
constexpr uint32_t kEntryBytes = 4 + 4;

[[noreturn]] void ThrowDamaged() { kxThrowError(KXERR_FILE_FORMAT); }

}  // namespace

PKColorSet::PKColorSet() : KxDocument(kCreator, kKind, kVersion), m_strName(kNewSetName) {}

PKColorSet::~PKColorSet() { Clear(); }

int PKColorSet::OnNewDocument() {
  Clear();
  return 1;
}

void PKColorSet::Serialize(KxArchive& ar) {
  if (ar.IsLoading())
    Read(ar);
  else
    Write(ar);
}

void PKColorSet::Read(KxArchive& ar) {
  Clear();
  ReadVersionInfo(ar);
  ar.BeginSection();
  ar >> m_strName;
  ar.EndSection();
  int32_t count = 0;
  ar.BeginSection();
  ar >> count;
  ar.EndSection();
  if (count == 0) return;
  ar.BeginSection();
  // The size check multiplies in 64 bits so that a large count cannot wrap: 0x20000000 entries of
  // 8 bytes are 0x100000000, which 32 bits would cut to 0.
  if (count > 0) {
    // A count its section cannot hold marks a damaged file before anything is allocated.
    if ((uint64_t)count * kEntryBytes > ar.GetRemainingSectionSize()) ThrowDamaged();
    m_items.SetSize(0);
    for (int32_t i = 0; i < count; ++i) {
      ar.BeginSection();
      // An entry too short for a colour word is refused; a longer one passes, and only its first
      // word is used.
      if (ar.GetSectionSize() < 4) ThrowDamaged();
      uint32_t color = 0;
      ar >> color;
      ar.EndSection();
      AddColor(color);
    }
  }
  ar.EndSection();
}

void PKColorSet::Write(KxArchive& ar) {
  WriteVersionInfo(ar);
  ar.BeginSection();
  ar << m_strName;
  ar.EndSection();
  const int32_t count = GetCount();
  ar.BeginSection();
  ar << count;
  ar.EndSection();
  if (count == 0) return;
  ar.BeginSection();
  for (int32_t i = 0; i < count; ++i) {
    ar.BeginSection();
    ar << m_items[i].color;
    ar.EndSection();
  }
  ar.EndSection();
}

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
  // Moves entries up from the end so that none is overwritten before it is copied: inserting at 1
  // of 3 copies 2 to 3, then 1 to 2.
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
  // Self-assignment must stop here, or RemoveAll would empty the source before its entries are
  // copied.
  if (this == &other) return *this;
  m_strName = other.m_strName;
  m_items.RemoveAll();
  for (int i = 0; i < other.GetCount(); ++i) m_items.Add(*other.GetItem(i));
  KxDocument::operator=(other);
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
  // An index outside the list is clamped: with 3 sets, -2 becomes 0 and 7 becomes 3.
  if (index < 0) index = 0;
  if (index > count) index = count;
  sets.SetSize(count + 1);
  for (int i = count; i > index; --i) sets[i] = sets[i - 1];
  sets[index] = set;
}

}  // namespace PKTOOL
