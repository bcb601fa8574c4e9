// KxString: lengths, double-byte rules, search, resources and numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KxString.h"
#include "kxThrowError.h"
#include "win32/codepage.h"
#include "win32/resources.h"

namespace {

// "中文" in GBK; the trail byte of 0xD6D0 is 0xD0, of "亜"-like characters an
// ASCII letter: 0x8161 has the trail byte 'a'.
const char kDbcsA[] = "\x81\x61";  // one double-byte character whose trail byte is 'a'

TEST(KxStringTest, ConstructionAssignmentAndAliasing) {
  KxString a;
  EXPECT_TRUE(a.IsEmpty());
  // A null pointer is accepted and gives the empty string, so GetStr still returns readable text.
  KxString n(nullptr);
  EXPECT_STREQ(n.GetStr(), "");
  KxString s("hello");
  s += ' ';
  s += KxString("world");
  EXPECT_STREQ(s.GetStr(), "hello world");
  EXPECT_EQ(s.GetLength(), 11);
  // Offset 6 skips "hello ", so the source lies in the buffer being overwritten. The assignment
  // has to cope with that overlap to yield "world".
  s = s.GetStr() + 6;  // source inside the string itself
  EXPECT_STREQ(s.GetStr(), "world");
  // Both operands are one object: the append has to take the five characters of the old text
  // although its own buffer is growing, and ends with ten.
  s += s;
  EXPECT_STREQ(s.GetStr(), "worldworld");
  s = 'x';
  EXPECT_STREQ(s.GetStr(), "x");
  s.Empty();
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(KxStringTest, SetLengthCutsButNeverGrowsTheText) {
  KxString s("abcd");
  s.SetLength(2);
  EXPECT_STREQ(s.GetStr(), "ab");
  s.SetLength(10);
  EXPECT_STREQ(s.GetStr(), "ab");
  std::string t = std::string("a") + kDbcsA;
  KxString d(t.c_str());
  // The bytes are 'a', 0x81, 0x61. A cut at 2 would leave the lead byte 0x81 without its partner,
  // so the whole character goes and one byte remains.
  d.SetLength(2);  // would cut the double-byte character in half
  EXPECT_STREQ(d.GetStr(), "a");
}

TEST(KxStringTest, GetStrIntoBufferStopsAfterTheTerminator) {
  KxString s("abc");
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  // The result counts the bytes written with the terminator: three characters plus one zero byte
  // make 4. The rest of the buffer is not padded, as buf[4] shows.
  EXPECT_EQ(s.GetStr(buf, 8), 4);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(buf[4], '#');
  std::memset(buf, '#', sizeof buf);
  // A full buffer gets no terminator, so after a result equal to the size the buffer can't be
  // assumed to hold a C string.
  EXPECT_EQ(s.GetStr(buf, 3), 3);  // as long as the size: unterminated
  EXPECT_EQ(buf[3], '#');
  EXPECT_EQ(s.GetStr(nullptr, 8), 0);
}

TEST(KxStringTest, AtChecksBoundsButSubscriptDoesNot) {
  KxString s("abc");
  EXPECT_EQ(s.At(0), 'a');
  // The index equal to the length is still valid and reads the terminator; 4 is the first one
  // refused.
  EXPECT_EQ(s.At(3), '\0');
  try {
    s.At(4);
    FAIL();
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), KXERR_INVALID_PARAMETER);
  }
  EXPECT_THROW(s.At(-1), KxException);
  s[1] = 'B';
  EXPECT_STREQ(s.GetStr(), "aBc");
  // An unsigned index must compile against the subscript operator just as the int above does.
  size_t i = 2;
  EXPECT_EQ(s[i], 'c');
}

TEST(KxStringTest, FindAndReverseFind) {
  KxString s("xxab");
  // The second argument is the byte offset to start from, the third asks for exact case when 1 and
  // ignores case when 0. From offset 3 just "b" is left, so the next search fails.
  EXPECT_EQ(s.Find("ab", 0, 1), 2);
  EXPECT_EQ(s.Find("ab", 3, 1), -1);
  EXPECT_EQ(s.Find("AB", 0, 0), 2);
  EXPECT_EQ(s.Find("AB", 0, 1), -1);
  EXPECT_EQ(KxString().Find("a", 0, 1), -1);
  EXPECT_EQ(KxString("abca").ReverseFind("a", 1), 3);
  EXPECT_EQ(KxString("abca").ReverseFind("z", 1), -1);
  // A trail byte that equals the searched byte is not a match.
  std::string t = std::string(kDbcsA) + "a";
  // Results are byte indexes. The bytes are 0x81 0x61 0x61, so a plain forward byte search would
  // stop at 1, inside the double-byte character; the real letter is at 2.
  KxString d(t.c_str());
  EXPECT_EQ(d.Find("a", 0, 1), 2);
  EXPECT_EQ(d.ReverseFind("a", 1), 2);
}

TEST(KxStringTest, MidIsCutAtTheEnd) {
  KxString s("abc");
  // The count is clipped to the two characters left after index 1. A start past the end, or a
  // negative start or count, gives an empty string instead of an exception.
  EXPECT_STREQ(s.Mid(1, 100), "bc");
  EXPECT_STREQ(s.Mid(5, 2), "");
  EXPECT_STREQ(s.Mid(0, -1), "");
  EXPECT_STREQ(s.Mid(-1, 2), "");
  EXPECT_STREQ(s.Mid(0, 2), "ab");
}

TEST(KxStringTest, CaseAndReplaceSkipDoubleByteCharacters) {
  std::string t = std::string("ab") + kDbcsA + "c";
  KxString s(t.c_str());
  // Indexes are a=0, b=1, the double-byte character=2 and 3, c=4. Folding the trail byte 0x61 to
  // 0x41 would turn that character into a different one.
  s.MakeUpper();
  EXPECT_EQ(std::string(s.GetStr()), std::string("AB") + kDbcsA + "C");
  s.MakeLower();
  EXPECT_EQ(std::string(s.GetStr()), t);
  s.Replace('a', '_');
  EXPECT_EQ(std::string(s.GetStr()), std::string("_b") + kDbcsA + "c");
  // Both halves of the character answer true, the trail byte at 3 as well as the lead byte at 2.
  EXPECT_TRUE(s.IsDoubleByte(2));
  EXPECT_TRUE(s.IsDoubleByte(3));
  EXPECT_FALSE(s.IsDoubleByte(4));
}

TEST(KxStringTest, Comparisons) {
  KxString s("abc");
  EXPECT_EQ(s.Compare("abc"), 0);
  EXPECT_LT(s.Compare("abd"), 0);
  EXPECT_GT(s.Compare("ab"), 0);
  EXPECT_EQ(s.CompareNoCase("ABC"), 0);
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE(s != KxString("ABC"));
  EXPECT_TRUE(s < "abd");
  EXPECT_TRUE(s >= "abc");
  // Bytes compare unsigned: a double-byte character sorts after ASCII.
  EXPECT_LT(s.Compare(kDbcsA), 0);
  // The trail byte of a double-byte character is not case-folded.
  std::string upper = std::string("\x81") + "A";
  // The operands are 0x81 0x61 and 0x81 0x41. They would compare equal if the trail bytes were
  // folded like letters.
  EXPECT_NE(KxString(kDbcsA).CompareNoCase(upper.c_str()), 0);
}

TEST(KxStringTest, NumbersAndFormat) {
  KxString s;
  s.SetNumber(42, "%05d");
  EXPECT_STREQ(s.GetStr(), "00042");
  // SetNumber replaces the text, while AddNumber appends to what is there.
  s.AddNumber(1.5f, "/%.2f");
  EXPECT_STREQ(s.GetStr(), "00042/1.50");
  s.SetNumber(7u, "%x");
  EXPECT_STREQ(s.GetStr(), "7");
  std::string big(300, 'z');
  // The formatted text would be 301 characters, 300 times 'z' and the digit, and is cut to 255.
  s.SetNumber(1, (big + "%d").c_str());
  EXPECT_EQ(s.GetLength(), 255);  // the 256-byte buffer, terminated
  s.Format("%s-%d", big.c_str(), 12);
  EXPECT_EQ(s.GetLength(), 303);  // no limit
  // Parsing stops at the first character that is not part of the number, no digits give 0, and a
  // value too large is held at INT32_MAX.
  EXPECT_EQ(KxString("123abc").GetINT32(), 123);
  EXPECT_EQ(KxString("").GetINT32(), 0);
  EXPECT_EQ(KxString("-42").GetINT32(), -42);
  EXPECT_EQ(KxString("99999999999").GetINT32(), INT32_MAX);
  EXPECT_DOUBLE_EQ(KxString("2.5").GetDOUBLE(), 2.5);
  EXPECT_FLOAT_EQ(KxString("-0.25").GetFLOAT(), -0.25f);
}

TEST(KxStringTest, ByteToString) {
  // Below 1024 the count is printed whole; from there it is divided by powers of 1024 and shown
  // with one decimal, padded to four characters, hence the leading blank in " 1.5 KB" but none in
  // "20.0 TB". The LL suffix matters: 1073741824 * 3 does not fit in 32 bits.
  const struct {
    int64_t n;
    const char* text;
  } cases[] = {
      {0, "0 byte"},
      {1023, "1023 byte"},
      {1024, " 1.0 KB"},
      {1536, " 1.5 KB"},
      {1048576, " 1.0 MB"},
      {1073741824LL * 3 / 2, " 1.5 GB"},
      {1099511627776LL * 20, "20.0 TB"},
  };
  KxString s;
  for (const auto& c : cases) EXPECT_STREQ(s.ByteToString(c.n), c.text) << c.n;
}

TEST(KxStringTest, PascalForm) {
  KxString s("abc");
  const unsigned char* p = s.GetPascal();
  EXPECT_EQ(p[0], 3);
  // Comparing four bytes includes the zero after "abc", so the Pascal form is terminated too.
  EXPECT_EQ(std::memcmp(p + 1, "abc", 4), 0);
  unsigned char out[300];
  std::string big(300, 'q');
  KxString b(big.c_str());
  // The length is held in one byte, so 300 characters are cut to 255.
  b.GetPascal(out);
  EXPECT_EQ(out[0], 255);
  // The length byte 2 ends the text: 'X' must not be read, and no terminator follows "hi".
  const unsigned char in[] = {2, 'h', 'i', 'X'};
  s.SetPascal(in);
  EXPECT_STREQ(s.GetStr(), "hi");
}

TEST(KxStringTest, LoadStringFromAModule) {
  static const char kText[] = "Loaded text";
  static const PkResourceEntry kEntries[] = {{PK_RT_STRING, PK_LANG_EN_US, 300, kText, sizeof kText}};
  static const PkResourceModule kModule = {"test", kEntries, 1};
  // The tables are static, so the pointers handed over here stay valid after the test returns.
  pkRegisterResources(GetModuleHandleA(nullptr), &kModule);
  KxString s("old");
  // The entry's size is 12 with its terminator, while the result counts 11 characters.
  EXPECT_EQ(s.LoadStringA(300, 0, nullptr), 11);
  EXPECT_STREQ(s.GetStr(), "Loaded text");
  // An unknown id returns 0 and also empties the string, so the earlier text can't be mistaken for
  // the result.
  EXPECT_EQ(s.LoadStringA(301, 0, nullptr), 0);
  EXPECT_STREQ(s.GetStr(), "");
}

}  // namespace
