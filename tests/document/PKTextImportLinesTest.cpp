// Lines and layer names of an imported text file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PKTextImportLines.h"

using PKTOOL::PKTextImportLines;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (const KxString& s : PKTextImportLines::Split(text.data(), text.size())) out.emplace_back(s.GetStr());
  return out;
}

}  // namespace

TEST(PKTextImportLines, SplitsAtBothLineEndsAndSkipsEmptyLines) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("one\r\ntwo\nthree"), (V{"one", "two", "three"}));  // no final line break
  EXPECT_EQ(Lines("\n\r\n\n"), V{});
  EXPECT_EQ(Lines("a\n\n\r\nb\n"), (V{"a", "b"}));
  EXPECT_EQ(Lines("a\rb\n"), (V{"a\rb"}));  // a lone CR is text
  // Double-byte characters pass whole.
  EXPECT_EQ(Lines("\xD6\xD0\xCE\xC4\nx"), (V{"\xD6\xD0\xCE\xC4", "x"}));
}

TEST(PKTextImportLines, NameNeverEndsInHalfACharacter) {
  const std::string ascii(70, 'a');
  EXPECT_EQ(std::string(PKTextImportLines::MakeLayerName(KxString(ascii.c_str())).GetStr()), std::string(64, 'a'));
  EXPECT_STREQ(PKTextImportLines::MakeLayerName(KxString("short")).GetStr(), "short");
  // 63 single bytes then a double-byte character across the limit: cut at 63.
  std::string mixed = std::string(63, 'b') + "\xD6\xD0" + "tail";
  EXPECT_EQ(std::strlen(PKTextImportLines::MakeLayerName(KxString(mixed.c_str())).GetStr()), 63u);
  // All double-byte: 32 characters exactly fill 64 bytes.
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xCE\xC4";
  EXPECT_EQ(std::strlen(PKTextImportLines::MakeLayerName(KxString(wide.c_str())).GetStr()), 64u);
  // One byte shifted: 1 + 31 x 2 = 63 bytes, the 32nd character would straddle.
  const std::string shifted = "c" + wide;
  EXPECT_EQ(std::strlen(PKTextImportLines::MakeLayerName(KxString(shifted.c_str())).GetStr()), 63u);
}
