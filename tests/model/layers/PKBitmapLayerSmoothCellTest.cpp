// Smoothed magnification cells: corner and side triangles from the 3 x 3 neighbourhood.
#include "PKBitmapLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using PKTOOL::PKBitmapLayer;

namespace {

// A len x len table from text rows ('#' = 1).
std::vector<uint8_t> table(const std::vector<std::string>& rows) {
  std::vector<uint8_t> out;
  for (const std::string& r : rows)
    for (char c : r) out.push_back(c == '#' ? 1 : 0);
  return out;
}

// The cell as text rows, each value as one digit.
std::vector<std::string> build(const std::array<uint8_t, 9>& p, int len, const std::vector<uint8_t>& a,
                               const std::vector<uint8_t>& b) {
  std::vector<uint8_t> cell(size_t(len) * len, 0xEE);
  PKBitmapLayer::BuildSmoothCell(p.data(), cell.data(), len, a.data(), b.data());
  std::vector<std::string> out;
  for (int i = 0; i < len; ++i) {
    std::string row;
    for (int j = 0; j < len; ++j) row += char('0' + cell[size_t(i) * len + j]);
    out.push_back(row);
  }
  return out;
}

using Rows = std::vector<std::string>;

}  // namespace

TEST(SmoothCell, UniformNeighbourhoodAndSingleEntry) {
  const auto ones = table({"####", "####", "####", "####"});
  EXPECT_EQ(build({1, 1, 1, 1, 1, 1, 1, 1, 1}, 4, ones, ones), (Rows{"1111", "1111", "1111", "1111"}));
  // len 1: the centre value whatever the masks and neighbours say.
  const auto one = table({"#"});
  EXPECT_EQ(build({0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, one, one), (Rows{"1"}));
}

TEST(SmoothCell, EachCornerReadsTheMasksInItsOwnOrientation) {
  // Asymmetric masks: the corner triangle is the top-right entry of A, the side triangle the
  // middle-left entry of B, so every mirrored or transposed reading lands somewhere else.
  const auto a = table({"..#", "...", "..."});
  const auto b = table({"...", "#..", "..."});
  struct Case {
    const char* corner;
    std::array<uint8_t, 9> p;
    Rows expected;
  };
  const Case cases[] = {
      {"top-left", {0, 0, 0, 0, 1, 1, 0, 1, 1}, {"100", "011", "111"}},
      {"top-right", {0, 0, 0, 1, 1, 0, 1, 1, 0}, {"001", "110", "111"}},
      {"bottom-left", {0, 1, 1, 0, 1, 1, 0, 0, 0}, {"111", "011", "100"}},
      {"bottom-right", {1, 1, 0, 1, 1, 0, 0, 0, 0}, {"111", "110", "001"}},
  };
  for (const Case& c : cases) EXPECT_EQ(build(c.p, 3, a, b), c.expected) << c.corner;
}

TEST(SmoothCell, SideTrianglesNeedTheFarNeighbour) {
  // Top-left corner cut, but the row above continues (p2 differs) and the left column does
  // not (p6 differs): only the corner triangle is cut.
  const auto a = table({"##..", "#...", "....", "...."});
  const auto b = table({"##..", "##..", "#...", "#..."});
  EXPECT_EQ(build({0, 0, 1, 0, 1, 1, 1, 1, 1}, 4, a, b), (Rows{"0011", "0111", "1111", "1111"}));
  // With p2 equal to p1 the row continuation cuts the transposed side triangle along the top.
  EXPECT_EQ(build({0, 0, 0, 0, 1, 1, 1, 1, 1}, 4, a, b), (Rows{"0000", "0011", "1111", "1111"}));
}

TEST(SmoothCell, IsolatedPixelAndCornerOrder) {
  // Size-5 triangles around an isolated pixel: the corners and sides leave a cross.
  const auto a = table({"##...", "#....", ".....", ".....", "....."});
  const auto b = table({"##...", "##...", "#....", "#....", "#...."});
  EXPECT_EQ(build({0, 0, 0, 0, 1, 0, 0, 0, 0}, 5, a, b), (Rows{"00000", "00100", "01110", "00100", "00000"}));
  // Values are compared for equality only; the bottom-right corner comes last and wins where
  // its triangle overlaps the top-left one.
  const auto full = table({"##", "##"});
  const auto none = table({"..", ".."});
  EXPECT_EQ(build({5, 5, 9, 5, 1, 6, 9, 6, 6}, 2, full, none), (Rows{"66", "66"}));
  EXPECT_EQ(build({5, 5, 9, 5, 1, 7, 9, 6, 6}, 2, full, none), (Rows{"55", "55"}));
}
