#include "KxVMCache.h"

#include "KxSwap.h"
#include "KxSwapBlock.h"
#include "KxVMChunk.h"
#include "KxVMHandle.h"
#include "KxVirtualMemory.h"

KxVMCache::~KxVMCache() { Destroy(); }

void KxVMCache::Create(uint32_t budget) {
  m_budget = budget;
  m_margin = budget;
}

bool KxVMCache::HasRoom(uint32_t size) const {
  // A free room above the budget is a wrapped count: the resident blocks exceed the budget
  // (an unconditional lock brought one in), so there is no room until blocks leave.
  const uint32_t room = m_margin > m_budget ? 0 : m_margin;
  return room >= size;
}

void KxVMCache::Unlink(KxVMCacheListItem* item) {
  if (item->block) item->block->SetVMCacheListItem(nullptr);
  m_resident.Remove(item);
}

void KxVMCache::Add(KxSwapBlock* block, const KxVMHandle& memory) {
  KxVMCacheListItem* item = m_resident.Append(block);
  block->SetMemory(memory);
  block->SetVMCacheListItem(item);
  if (memory.chunk) memory.chunk->SetSlotBlock(memory.slot, block);
  m_margin -= static_cast<uint32_t>(block->GetSize());
}

void KxVMCache::Remove(KxSwapBlock* block) {
  if (!block) return;
  m_margin += static_cast<uint32_t>(block->GetSize());
  block->FreeOnMemory(m_owner);
  if (KxVMCacheListItem* item = block->GetVMCacheListItem()) Unlink(item);
}

int KxVMCache::PurgeListed(KxSwap* swap, KxSwapBlock* block) {
  if (!block->Purge(swap, m_owner)) return 0;
  m_margin += static_cast<uint32_t>(block->GetSize());
  if (KxVMCacheListItem* item = block->GetVMCacheListItem()) Unlink(item);
  return 1;
}

int KxVMCache::Purge(KxSwap* swap, KxSwapBlock* block) {
  if (!block) return 1;
  if (block->IsLocked()) return 0;
  return PurgeListed(swap, block);
}

bool KxVMCache::IsPinned(const KxSwapBlock* block, bool firstPass) const {
  return block->IsLocked() || block->IsAbsoluteProtect() || (firstPass && !block->IsTemporary());
}

int KxVMCache::Request(KxSwap* swap, uint32_t size) {
  if (HasRoom(size)) return 1;
  for (int pass = 0; pass < 2; ++pass) {
    const bool firstPass = pass == 0;
    for (KxVMCacheListItem* item = m_resident.Head(); item;) {
      KxSwapBlock* block = item->block;
      KxVMChunk* chunk = block->GetMemory().chunk;
      if (!chunk) {
        if (IsPinned(block, firstPass)) {
          item = item->next;
          continue;
        }
        KxVMCacheListItem* next = item->next;
        if (!PurgeListed(swap, block)) return 0;
        item = next;
      } else {
        // A chunk leaves memory only as a whole: one pinned slot keeps all its blocks.
        bool pinned = false;
        for (int s = 0; s < chunk->GetSlotCount() && !pinned; ++s) {
          const KxSwapBlock* other = chunk->GetSlotBlock(s);
          pinned = other && IsPinned(other, firstPass);
        }
        if (pinned) {
          item = item->next;
          continue;
        }
        // Slots are purged in slot order up to and including the item's own block; blocks
        // in later slots stay. Purging frees slots and may free the chunk itself with its
        // last slot, so the slots are read first and the chunk is not touched afterwards.
        const int slots = chunk->GetSlotCount();
        KxSwapBlock* victims[KxVMChunk::kMaxSlots];
        int victimCount = 0;
        for (int s = 0; s < slots; ++s) {
          KxSwapBlock* other = chunk->GetSlotBlock(s);
          if (!other) continue;
          victims[victimCount++] = other;
          if (other == block) break;
        }
        // The walk goes on at the first later item that this visit does not unlink.
        KxVMCacheListItem* next = item->next;
        auto isVictim = [&](const KxSwapBlock* b) {
          for (int v = 0; v < victimCount; ++v) {
            if (victims[v] == b) return true;
          }
          return false;
        };
        while (next && isVictim(next->block)) next = next->next;
        for (int v = 0; v < victimCount; ++v) {
          if (!PurgeListed(swap, victims[v])) return 0;
        }
        item = next;
      }
      if (HasRoom(size)) return 1;
    }
  }
  return 0;
}

void KxVMCache::Destroy() {
  try {
    while (m_resident.Head()) Remove(m_resident.Head()->block);
  } catch (...) {
  }
  m_resident.Release();
}
