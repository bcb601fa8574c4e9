#pragma once
// A memory pool of its own for a test: a small budget (so that paging to the swap file
// really happens) and its swap file in a private folder that is removed afterwards.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "KxVirtualMemory.h"

class KxVirtualMemoryTestPool {
public:
  explicit KxVirtualMemoryTestPool(uint32_t budget) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/pkswaptestXXXXXX";
    if (mkdtemp(pattern.data())) m_folder = pattern;
    m_pool = std::make_unique<KxVirtualMemory>();
    m_pool->Create(budget, m_folder.c_str());
  }
  ~KxVirtualMemoryTestPool() {
    m_pool.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  KxVirtualMemory* get() const { return m_pool.get(); }
  KxVirtualMemory* operator->() const { return m_pool.get(); }
  const std::string& folder() const { return m_folder; }

private:
  std::string m_folder;
  std::unique_ptr<KxVirtualMemory> m_pool;
};
