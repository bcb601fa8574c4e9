#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../platform/win32/src/text/AnsiText.h"
#include "win32/codepage.h"
#include "win32/resources.h"

namespace {

TEST(CodePage, DefaultsToGbkAndRoundTripsThroughUtf8) {
  EXPECT_EQ(GetACP(), 936u);
  std::string gbk = pkUtf8ToAnsi("宋体");
  ASSERT_EQ(gbk.size(), 4u);
  EXPECT_EQ((unsigned char)gbk[0], 0xCB);
  EXPECT_EQ((unsigned char)gbk[1], 0xCE);
  EXPECT_TRUE(IsDBCSLeadByte((BYTE)gbk[0]));
  EXPECT_FALSE(IsDBCSLeadByte('A'));
  EXPECT_EQ(pkAnsiToUtf8(gbk), "宋体");
  // Japanese kana are representable in GBK.
  EXPECT_EQ(pkAnsiToUtf8(pkUtf8ToAnsi("フルカラー")), "フルカラー");
}

TEST(CodePage, UnrepresentableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(pkUtf8ToAnsi("a\xF0\x9F\x98\x80" "b"), "a?b");
  // A lone lead byte at the end of GBK text.
  EXPECT_EQ(pkAnsiToUtf8(std::string("x\xCB", 2)), "x?");
}

TEST(CodePage, Cp932CanBeChosenAndOthersAreRefused) {
  ASSERT_TRUE(pkSetACP(932));
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_FALSE(IsDBCSLeadByte(0xA1));  // half-width katakana: single byte in 932
  EXPECT_EQ(pkAnsiToUtf8(pkUtf8ToAnsi("こんにちは")), "こんにちは");
  EXPECT_FALSE(pkSetACP(1252));
  EXPECT_EQ(GetACP(), 932u);
  pkSetACP(936);
}

// The user-defined characters (the ends and the turn past 0x7F of each block,
// and pairs just outside) decode to their Private Use Area code points and
// back, in every conversion the program makes.
TEST(CodePage, UserDefinedCharactersHaveTheirPrivateUseCodePoints) {
  struct Case {
    UINT codePage;
    const char* bytes;
    uint32_t code;  // 0: not a user-defined character
  } cases[] = {
      {936, "\xAA\xA1", 0xE000}, {936, "\xAA\xFE", 0xE05D}, {936, "\xAB\xA1", 0xE05E}, {936, "\xAF\xFE", 0xE233},
      {936, "\xF8\xA1", 0xE234}, {936, "\xFE\xFE", 0xE4C5}, {936, "\xA1\x40", 0xE4C6}, {936, "\xA1\x7E", 0xE504},
      {936, "\xA1\x80", 0xE505}, {936, "\xA1\xA0", 0xE525}, {936, "\xA2\x40", 0xE526}, {936, "\xA7\xA0", 0xE765},
      {936, "\xA9\xFE", 0},      {936, "\xB0\xA0", 0},      {936, "\xF7\xFF", 0},      {936, "\xA8\x40", 0},
      {936, "\xA2\xAB", 0},      {932, "\xF0\x40", 0xE000}, {932, "\xF0\x80", 0xE03F}, {932, "\xF9\xFC", 0xE757},
      {932, "\xFA\x40", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << std::hex << " " << (unsigned)(unsigned char)c.bytes[0] << " "
                                    << (unsigned)(unsigned char)c.bytes[1]);
    ASSERT_TRUE(pkSetACP(c.codePage));
    const BYTE lead = (BYTE)c.bytes[0], trail = (BYTE)c.bytes[1];
    EXPECT_EQ(pkUserDefinedCodePoint(c.codePage, lead, trail), c.code);
    if (!c.code) continue;
    EXPECT_EQ(pkUserDefinedPair(c.codePage, c.code), unsigned(lead) << 8 | trail);
    EXPECT_EQ(pk::text::ansiCodeToUnicode(unsigned(lead) << 8 | trail), c.code);
    std::vector<pk::text::AnsiChar> chars;
    const std::string text = std::string("a") + c.bytes + "b";
    pk::text::decodeAnsi(text.data(), text.size(), chars);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[1].cp, c.code);
    // UTF-8 of the code point, each way.
    const std::string utf8 = {char(0xE0 | c.code >> 12), char(0x80 | (c.code >> 6 & 0x3F)),
                              char(0x80 | (c.code & 0x3F))};
    EXPECT_EQ(pkAnsiToUtf8(text), "a" + utf8 + "b");
    EXPECT_EQ(pkUtf8ToAnsi("a" + utf8 + "b"), text);
  }
  pkSetACP(936);
  // Between the two code pages the character keeps its code point.
  EXPECT_EQ(pkConvert("\xAA\xA1", 936, 932), "\xF0\x40");
  EXPECT_EQ(pkConvert("\xF0\x40", 932, 936), "\xAA\xA1");
  EXPECT_EQ(pkConvert("\xFE\xFE", 936, 932), "\xF6\x9E");  // U+E4C5
  // Code points of the area that a code page does not hold stay '?'.
  EXPECT_EQ(pkConvert("\xA7\xA0", 936, 932), "?");  // U+E765, past 932's area
  EXPECT_EQ(pkUtf8ToAnsi("\xEE\x9D\xA6"), "?");     // U+E766, past 936's

  // The blocks agree with iconv where it knows the area (932) and take no
  // pair it gives another character (936).
  for (UINT codePage : {936u, 932u}) {
    iconv_t cd = iconv_open("UTF-32LE", codePage == 932 ? "CP932" : "GBK");
    ASSERT_NE(cd, (iconv_t)-1);
    int user = 0, disagreeing = 0;
    for (unsigned lead = 0x81; lead < 0x100; ++lead)
      for (unsigned trail = 0x40; trail < 0x100; ++trail) {
        const uint32_t mine = pkUserDefinedCodePoint(codePage, (BYTE)lead, (BYTE)trail);
        if (!mine) continue;
        ++user;
        char two[2] = {(char)lead, (char)trail}, buf[8];
        char *src = two, *dst = buf;
        size_t inLeft = 2, outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        uint32_t known = 0;
        if (iconv(cd, &src, &inLeft, &dst, &outLeft) != (size_t)-1 && outLeft == 4) memcpy(&known, buf, 4);
        if (codePage == 932 ? known != mine : known != 0) ++disagreeing;
      }
    iconv_close(cd);
    EXPECT_EQ(user, codePage == 936 ? 0xE766 - 0xE000 : 0xE758 - 0xE000) << codePage;
    EXPECT_EQ(disagreeing, 0) << codePage;
  }
}

// The glyph code of every lead/trail pair of both code pages (converted a
// lead byte's row at a time) against iconv asked about the pair alone: a row
// that lost its place after a pair without a character would shift the rest.
TEST(CodePage, EveryPairDecodesAsItDoesAlone) {
  for (UINT codePage : {936u, 932u}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(pkSetACP(codePage));
    iconv_t cd = iconv_open("UTF-32LE", codePage == 932 ? "CP932" : "GBK");
    ASSERT_NE(cd, (iconv_t)-1);
    int mismatches = 0, characters = 0, empty = 0;
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
      if (!IsDBCSLeadByteEx(codePage, (BYTE)lead)) continue;
      for (unsigned trail = 0x40; trail < 0x100; ++trail) {
        char two[2] = {(char)lead, (char)trail}, buf[8];
        char *src = two, *dst = buf;
        size_t inLeft = 2, outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        uint32_t alone = 0;
        if (iconv(cd, &src, &inLeft, &dst, &outLeft) != (size_t)-1 && inLeft == 0 && outLeft == 4)
          memcpy(&alone, buf, 4);
        alone ? ++characters : ++empty;
        // A user-defined character iconv does not know has its code point.
        const uint32_t expected = alone ? alone : pkUserDefinedCodePoint(codePage, (BYTE)lead, (BYTE)trail);
        const uint32_t decoded = pk::text::ansiCodeToUnicode(lead * 256 + trail);
        if (decoded != expected && ++mismatches <= 5)
          ADD_FAILURE() << std::hex << "pair " << lead << " " << trail << ": " << decoded << " != " << expected;
      }
    }
    iconv_close(cd);
    EXPECT_EQ(mismatches, 0);
    // Both kinds occur, so the rows were resumed after pairs without a character.
    EXPECT_GT(characters, 7000);
    EXPECT_GT(empty, 100);
  }
  pkSetACP(936);
}

TEST(Resources, LoadStringFindsThisModulesStringsInTheUiLanguage) {
  HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(pkModuleFromAddress(reinterpret_cast<const void*>(&GetACP)) == self, false);
  char buf[64];
  EXPECT_EQ(LoadStringA(self, 1, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Hello");
  EXPECT_GT(LoadStringA(nullptr, 2, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "Line one\nLine two");
  EXPECT_EQ(LoadStringA(self, 99, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");

  pkSetUILanguage(PK_LANG_JA_JP);
  LoadStringA(self, 1, buf, sizeof buf);
  EXPECT_EQ(pkAnsiToUtf8(buf), "こんにちは");
  LoadStringA(self, 2, buf, sizeof buf);  // no Japanese text: English is used
  EXPECT_STREQ(buf, "Line one\nLine two");
  pkSetUILanguage(PK_LANG_EN_US);
}

TEST(Resources, LoadStringTruncatesWithoutSplittingADoubleByteCharacter) {
  char buf[6];
  memset(buf, 'x', sizeof buf);
  // "中文字符串" is 10 bytes in GBK; 5 fit, which would cut the third character.
  int n = LoadStringA(nullptr, 3, buf, sizeof buf);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(pkAnsiToUtf8(buf), "中文");
}

TEST(Resources, ModuleFileNameOfTheExecutable) {
  char path[4096];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_NE(std::string(path).find("test_platform_win32"), std::string::npos);
  EXPECT_EQ(GetModuleHandleA("no_such_module"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_NE(GetModuleHandleA("libpkWin32.so"), nullptr);
  EXPECT_EQ(GetModuleHandleA("pkWin32"), pkModuleFromAddress(reinterpret_cast<const void*>(&GetACP)));
}

// Two libraries built into one object (the program links its libraries in) keep
// their tables apart: each finds its own text under the same number, the object's
// own handle finds neither (it no longer names one table), and a library's
// handle still names the object's file.
TEST(Resources, LibrariesInOneObjectKeepTheirOwnTables) {
  static const char first[] = "First library", second[] = "Second library";
  static const PkResourceEntry firstEntries[] = {{PK_RT_STRING, PK_LANG_EN_US, 7, first, sizeof first}};
  static const PkResourceEntry secondEntries[] = {{PK_RT_STRING, PK_LANG_EN_US, 7, second, sizeof second}};
  static const PkResourceModule firstTable = {"first", firstEntries, 1}, secondTable = {"second", secondEntries, 1};
  HMODULE self = GetModuleHandleA(nullptr);
  char buf[64];
  ASSERT_EQ(LoadStringA(self, 1, buf, sizeof buf), 5) << "alone, the test's table is the object's";

  pkRegisterLibraryResources(&firstTable);
  pkRegisterLibraryResources(&secondTable);
  EXPECT_EQ(LoadStringA(pkResourceModule(&firstTable), 7, buf, sizeof buf), 13);
  EXPECT_STREQ(buf, first);
  EXPECT_EQ(LoadStringA(pkResourceModule(&secondTable), 7, buf, sizeof buf), 14);
  EXPECT_STREQ(buf, second);
  EXPECT_EQ(LoadStringA(self, 7, buf, sizeof buf), 0);
  EXPECT_EQ(LoadStringA(self, 1, buf, sizeof buf), 0);
  EXPECT_EQ(pkResourceObject(pkResourceModule(&firstTable)), self);
  char path[4096], exe[4096];
  ASSERT_GT(GetModuleFileNameA(pkResourceModule(&secondTable), path, sizeof path), 0u);
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, sizeof exe), 0u);
  EXPECT_STREQ(path, exe);

  pkUnregisterResources(pkResourceModule(&firstTable));
  pkUnregisterResources(pkResourceModule(&secondTable));
  EXPECT_EQ(LoadStringA(pkResourceModule(&firstTable), 7, buf, sizeof buf), 0);
  EXPECT_EQ(LoadStringA(self, 1, buf, sizeof buf), 5);
}

}  // namespace
