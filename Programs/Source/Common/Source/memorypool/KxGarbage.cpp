/*
 * Hands out and takes back byte ranges of the swap file. Request shrinks or removes an extent in
 * the list, Add and Enlarge put space back, and the extent objects circulate between the list and
 * a spare stack. The pages own the objects, so the list and the stack hold plain pointers.
 */
#include "KxGarbage.h"

KxGarbage::KxGarbage(const KxGarbage& other) { CopyFrom(other); }

KxGarbage& KxGarbage::operator=(const KxGarbage& other) {
  if (this != &other) {
    Destroy();
    CopyFrom(other);
  }
  return *this;
}

KxGarbage::~KxGarbage() { Destroy(); }

// Appends to the list, so assignment calls Destroy first.
void KxGarbage::CopyFrom(const KxGarbage& other) {
  // Extent objects belong to their own pages, so a copy rebuilds the list from values.
  for (const KxGarbageBlock* block : other.m_list) {
    KxGarbageBlock* copy = CreateBlock();
    *copy = *block;
    m_list.Add(copy);
  }
}

void KxGarbage::Create(uint32_t size) {
  Destroy();
  KxGarbageBlock* block = CreateBlock();
  *block = KxGarbageBlock(0, size, size);
  m_list.Add(block);
}

KxGarbageBlock* KxGarbage::CreateBlock() {
  if (m_spare.empty()) {
    auto* page = new KxGarbageBlock[kPageEntries];
    m_pages.push_back(page);
    // Entry 0 is returned at once, so 255 entries go on the stack.
    for (int i = kPageEntries - 1; i >= 1; --i) m_spare.push_back(&page[i]);
    return &page[0];
  }
  KxGarbageBlock* block = m_spare.back();
  m_spare.pop_back();
  return block;
}

void KxGarbage::ReleaseBlock(KxGarbageBlock* block) {
  *block = KxGarbageBlock();
  m_spare.push_back(block);
}

void KxGarbage::RemoveAt(int index) {
  // The pointer is read from the list, so the object is released before its entry goes.
  ReleaseBlock(m_list[index]);
  m_list.RemoveAt(index);
}

int KxGarbage::Request(uint64_t* position, uint64_t size) {
  for (int i = 0; i < m_list.GetSize(); ++i) {
    switch (m_list[i]->Request(position, size)) {
      case KxGarbageBlock::kTooSmall:
        continue;
      case KxGarbageBlock::kExact:
        RemoveAt(i);
        return 1;
      case KxGarbageBlock::kTaken:
        return 1;
    }
  }
  return 0;
}

// With [0, 100) and [200, 300) free, adding [100, 200) removes both and appends [0, 300) with size
// 300. At most one neighbour can touch each side, hence the two flags.
void KxGarbage::Add(uint64_t begin, uint64_t end, uint64_t size) {
  bool mergedBelow = false;
  bool mergedAbove = false;
  for (int i = 0; i < m_list.GetSize() && !(mergedBelow && mergedAbove);) {
    KxGarbageBlock* block = m_list[i];
    if (!mergedBelow && block->GetEndPos() == begin) {
      begin = block->GetBeginPos();
      size += block->GetSize();
      mergedBelow = true;
      // i stays put, because the next extent moves into this place.
      RemoveAt(i);
    } else if (!mergedAbove && block->GetBeginPos() == end) {
      end = block->GetEndPos();
      size += block->GetSize();
      mergedAbove = true;
      RemoveAt(i);
    } else {
      ++i;
    }
  }
  KxGarbageBlock* block = CreateBlock();
  *block = KxGarbageBlock(begin, end, size);
  m_list.Add(block);
}

// If [900, 1000) is free and the file grows from 1000 by 1000, that extent becomes [900, 2000);
// with no extent ending at 1000, [1000, 2000) is appended.
void KxGarbage::Enlarge(uint32_t bytes, uint64_t oldEnd) {
  for (KxGarbageBlock* block : m_list) {
    if (block->GetEndPos() == oldEnd) {
      block->Resize(bytes);
      return;
    }
  }
  KxGarbageBlock* block = CreateBlock();
  *block = KxGarbageBlock(oldEnd, oldEnd + bytes, bytes);
  m_list.Add(block);
}

void KxGarbage::Destroy() {
  for (KxGarbageBlock* page : m_pages) delete[] page;
  m_pages.clear();
  m_spare.clear();
  m_list.RemoveAll();
}
