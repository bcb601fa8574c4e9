// The inline row fills and copies of the tiled image against plain byte loops,
// over every start alignment and the sizes around each change of method.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kxRowMemory.h"

namespace {

constexpr size_t kSizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 20, 31, 32, 33, 47, 48, 63, 64, 65, 100, 251, 256, 1004, 1024};

// Source bytes: varied, and never 0, the value of the bytes a copy must keep.
uint8_t Byte(size_t i) { return static_cast<uint8_t>(i * 37 + 11) | 1; }

TEST(RowMemoryTest, PatternFillWritesTheRepeatedWordAndNothingElse) {
  for (uint32_t word : {0x44332211u, 0x7F7F7F7Fu}) {
    for (size_t offset = 0; offset < 20; ++offset) {
      for (size_t size : kSizes) {
        // The destination starts `offset` bytes past a 16-byte boundary; 32
        // bytes on each side must stay zero.
        std::vector<uint8_t> buffer(size + 128, 0);
        uint8_t* base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(buffer.data()) + 15) & ~uintptr_t{15});
        kxFillPattern(base + 32 + offset, size, word);
        std::vector<uint8_t> got(base + offset, base + offset + size + 64), want(size + 64, 0);
        for (size_t i = 0; i < size; ++i) want[32 + i] = static_cast<uint8_t>(word >> (i % 4 * 8));
        ASSERT_EQ(got, want) << "word " << std::hex << word << std::dec << " offset " << offset << " size " << size;
      }
    }
  }
}

// Rows `stride` apart, copied with kxCopyRows (and row by row with kxCopyBytes),
// must equal a byte loop, with the bytes between and around the rows kept.
TEST(RowMemoryTest, RowCopiesEqualAByteLoop) {
  for (ptrdiff_t stride : {256, 1040, 300}) {
    for (size_t toOffset = 0; toOffset < 18; ++toOffset) {
      for (size_t fromOffset : {size_t{0}, size_t{5}, size_t{13}}) {
        for (size_t size : kSizes) {
          if (static_cast<ptrdiff_t>(size + toOffset) > stride || static_cast<ptrdiff_t>(size + fromOffset) > stride) continue;
          for (int rows : {1, 3}) {
            const size_t span = static_cast<size_t>(stride) * rows + 64;
            std::vector<uint8_t> source(span + 16), target(span + 16, 0), want(span + 16, 0);
            for (size_t i = 0; i < source.size(); ++i) source[i] = Byte(i);
            uint8_t* to = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(target.data()) + 15) & ~uintptr_t{15});
            const size_t lead = static_cast<size_t>(to - target.data());
            for (int r = 0; r < rows; ++r)
              for (size_t i = 0; i < size; ++i) want[lead + toOffset + r * stride + i] = source[fromOffset + r * stride + i];
            SCOPED_TRACE(::testing::Message() << "stride " << stride << " to +" << toOffset << " from +" << fromOffset
                                              << " size " << size << " rows " << rows);
            kxCopyRows(to + toOffset, source.data() + fromOffset, size, rows, stride);
            ASSERT_EQ(target, want);
            std::vector<uint8_t> single(span + 16, 0);
            uint8_t* one = single.data() + lead;
            for (int r = 0; r < rows; ++r) kxCopyBytes(one + toOffset + r * stride, source.data() + fromOffset + r * stride, size);
            ASSERT_EQ(single, want);
          }
        }
      }
    }
  }
}

}  // namespace
