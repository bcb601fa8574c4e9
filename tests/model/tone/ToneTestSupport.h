// Shared helpers of the tone tests: images, a scratch folder and file bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PkImagePool.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"

namespace tonetest {

using pktest::Bytes;
using pktest::CodeOf;

// Makes sure the pool exists before creating the image. The raw pointer is the caller's to pass on
// or delete.
inline KxVOffscreen* NewImage(int depth, int w, int h, double resolution = 600) {
  pktest::EnsurePool();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  image->Create(kxGetVirtualMemory(), w, h, resolution);
  return image;
}

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty vector, just as an empty file does.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream closes on return, so the bytes can be read back
// straight afterwards.
inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Folder : public pktest::ScratchFolder {
public:
  Folder() : ScratchFolder("test_tone_") {}
  KxFilePath PathOf(const char* name) const { return KxFilePath(File(name).c_str()); }
};

}  // namespace tonetest
