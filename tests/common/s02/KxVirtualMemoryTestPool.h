#pragma once
// A memory pool of its own for a test: a small budget (so that paging to the swap file
// really happens) and its swap file in a private folder that is removed afterwards.
#include <memory>
#include <string>

#include "KxVirtualMemory.h"
#include "PkScratchFolder.h"

class KxVirtualMemoryTestPool {
public:
  explicit KxVirtualMemoryTestPool(uint32_t budget) : m_pool(std::make_unique<KxVirtualMemory>()) {
    m_pool->Create(budget, m_folder.Path().c_str());
  }
  KxVirtualMemory* get() const { return m_pool.get(); }
  KxVirtualMemory* operator->() const { return m_pool.get(); }
  const std::string& folder() const { return m_folder.Path(); }

private:
  pktest::ScratchFolder m_folder{"pkswaptest"};
  std::unique_ptr<KxVirtualMemory> m_pool;  // goes before its folder
};
