// Shared helpers of the layer model tests: the image pool, a private folder
// per test, the error code of a throwing call and raw archive bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PkImagePool.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"

namespace layertest {

using pktest::EnsurePool;

using pktest::CodeOf;

// A fresh folder under the build tree, removed at the end of the test.
class TempFolder : public pktest::ScratchFolder {
public:
  TempFolder() : ScratchFolder("test_layers_") {}
  KxFilePath FilePath(const char* name = nullptr) const {
    KxFilePath p(Path().c_str());
    if (name) p += name;
    return p;
  }
};

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return out;
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

using pktest::Bytes;
using pktest::MemIn;
using pktest::MemOut;

}  // namespace layertest
