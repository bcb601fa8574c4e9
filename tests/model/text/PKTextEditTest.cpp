// A text block's editing and queries: words made from text, the line gap
// table kept in step when lines open and merge, rubies kept on their
// characters, offsets as the input edit counts them, copies and the line limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxString.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// The words as text: '|' for a line break.
std::string Letters(const PKText& text) {
  std::string s;
  for (int i = 0; i < text.GetWordCount(); ++i)
    s += text.GetWord(i)->IsLineBreak() ? std::string("|") : std::string(text.GetWord(i)->GetText().GetStr());
  return s;
}

std::vector<double> Gaps(const PKText& text) {
  std::vector<double> gaps;
  for (int i = 0; i < text.GetLineCount(); ++i) gaps.push_back(text.GetLineGap(i));
  return gaps;
}

// A block from letters ('|' a line break) with the given line gaps.
void Make(PKText& text, const char* letters, std::vector<double> gaps = {}) {
  std::string crlf;
  for (const char* p = letters; *p; ++p) crlf += *p == '|' ? std::string("\r\n") : std::string(1, *p);
  text.SetText(crlf.c_str());
  for (size_t i = 0; i < gaps.size(); ++i) text.SetLineGap(static_cast<int>(i), gaps[i]);
}

PKTextWord Word(const char* character, int32_t flags = 0) {
  PKTextWord w;
  w.SetText(character);
  w.SetFlags(flags);
  return w;
}

PKTextRubi Ruby(int first, int last, const char* text = "ab") {
  PKTextRubi r;
  r.SetText(text);
  r.SetWords(first, last);
  return r;
}

}  // namespace

TEST(PKTextBlock, StartsVerticalWithEveryMarkAtHalfWidthAndThePageResolution) {
  PKText text;
  EXPECT_EQ(text.GetFlags(), 0x10u);
  EXPECT_EQ(text.GetHalfWidthMask(), 0xFFFFu);
  EXPECT_EQ(text.GetResolution(), 600.0);
  EXPECT_EQ(text.GetWhiteEdgeWidth(), 0.1);
  EXPECT_EQ(text.GetLineCount(), 1);
  EXPECT_EQ(text.GetLineGap(0), 0.0);
  PKTextRubi ruby;
  EXPECT_EQ(ruby.GetFlags(), 0x11u);
}

TEST(PKTextBlock, SetTextMakesOneWordPerCharacterAndBreaksAtCrLf) {
  PKText text;
  const std::string kanji = pkUtf8ToAnsi("文字");
  text.SetText(("a\r\nb" + kanji).c_str());
  ASSERT_EQ(text.GetWordCount(), 5);
  EXPECT_EQ(Letters(text), "a|b" + kanji);
  EXPECT_EQ(text.GetWord(3)->GetText().GetLength(), 2);  // a double-byte character is one word
  EXPECT_EQ(text.GetWord(1)->GetFlags(), PKTextWord::kLineBreak);
  EXPECT_EQ(text.GetWord(1)->GetText().GetLength(), 0);
  EXPECT_STREQ(text.GetWord(0)->GetFontName().GetStr(), "Quillpage-GA");
  EXPECT_EQ(text.GetWord(0)->GetSize(), 9.0);
  EXPECT_EQ(text.GetLineCount(), 2);

  text.SetTextWithFlags("a\r\nb", PKTextWord::kBold);
  ASSERT_EQ(text.GetWordCount(), 3);
  EXPECT_EQ(text.GetLineCount(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(text.GetWord(i)->GetFlags(), PKTextWord::kBold);
  EXPECT_EQ(text.GetWord(1)->GetText().GetLength(), 0);

  text.SetTextWithFont("x\r\ny", "Face", 12.5);
  EXPECT_EQ(text.GetLineCount(), 2);
  EXPECT_STREQ(text.GetWord(2)->GetFontName().GetStr(), "Face");
  EXPECT_EQ(text.GetWord(2)->GetSize(), 12.5);
  text.SetTextWithFontAndFlags("x\r\ny", "Face", 7.0, PKTextWord::kItalic);
  EXPECT_EQ(text.GetLineCount(), 1);
  EXPECT_EQ(text.GetWord(2)->GetFlags(), PKTextWord::kItalic);
  EXPECT_EQ(text.GetWord(2)->GetSize(), 7.0);
}

TEST(PKTextBlock, InsertedLinesStartWithoutGapAndLaterLinesKeepTheirs) {
  PKText text;
  Make(text, "x|y", {3, 5});
  const PKTextWord words[] = {Word("A"), Word("", PKTextWord::kLineBreak), Word("B")};
  text.InsertWords(words, 3, 0);
  EXPECT_EQ(Letters(text), "A|Bx|y");
  EXPECT_EQ(Gaps(text), (std::vector<double>{3, 0, 5}));

  // Appending (-1) after the last line.
  text.InsertWords(words, 3, -1);
  EXPECT_EQ(Letters(text), "A|Bx|yA|B");
  EXPECT_EQ(Gaps(text), (std::vector<double>{3, 0, 5, 0}));
}

TEST(PKTextBlock, MergedLinesTakeTheLaterGapAndAZeroGivesWayToTheEarlier) {
  struct Case {
    const char* letters;
    std::vector<double> gaps;
    int breakToDelete;  // word index
    const char* after;
    std::vector<double> expected;
  } cases[] = {
      {"a|b|c", {3, 0, 7}, 3, "a|bc", {3, 7}},        // lines 1 and 2
      {"a|b|c", {3, 0, 7}, 1, "ab|c", {0, 7}},        // lines 0 and 1: line 0 has no earlier line
      {"a|b|c|d", {3, 5, 0, 9}, 3, "a|bc|d", {3, 3, 9}},  // the moved zero takes the previous gap
      {"a|b|c|d", {1, 2, 3, 4}, 1, "ab|c|d", {2, 3, 4}},
  };
  for (const Case& c : cases) {
    PKText text;
    Make(text, c.letters, c.gaps);
    text.DeleteWords(1, c.breakToDelete);
    EXPECT_EQ(Letters(text), c.after) << c.letters << " at " << c.breakToDelete;
    EXPECT_EQ(Gaps(text), c.expected) << c.letters << " at " << c.breakToDelete;
  }
  // Two breaks at once: lines 1 to 3 of a|b|c|d become one.
  PKText text;
  Make(text, "a|b|c|d", {1, 2, 3, 4});
  text.DeleteWords(3, 3);  // "|c|"
  EXPECT_EQ(Letters(text), "a|bd");
  EXPECT_EQ(Gaps(text), (std::vector<double>{1, 4}));
  // -1 deletes the last words.
  text.DeleteWords(2, -1);
  EXPECT_EQ(Letters(text), "a|");
  text.DeleteWords(9, -1);
  EXPECT_EQ(text.GetWordCount(), 0);
}

TEST(PKTextBlock, RubiesStayOnTheirCharactersThroughEdits) {
  PKText text;
  Make(text, "abcdefgh");
  text.AddRuby(Ruby(2, 3, "r1"));  // c d
  text.AddRuby(Ruby(6, 7, "r2"));  // g h
  text.AddRuby(Ruby(0, 5, "r3"));  // a .. f
  const PKTextWord xy[] = {Word("X"), Word("Y")};
  text.InsertWords(xy, 2, 2);  // abXYcdefgh
  EXPECT_EQ(text.GetRuby(0)->GetFirstWord(), 4);
  EXPECT_EQ(text.GetRuby(0)->GetLastWord(), 5);
  EXPECT_EQ(text.GetRuby(1)->GetFirstWord(), 8);
  EXPECT_EQ(text.GetRuby(2)->GetFirstWord(), 0);
  EXPECT_EQ(text.GetRuby(2)->GetLastWord(), 7);

  // Deleting "XYcd" deletes r1 (its first word is gone); r2 keeps g h and r3
  // still ends at f.
  text.DeleteWords(4, 2);  // abefgh
  ASSERT_EQ(text.GetRubyCount(), 2);
  EXPECT_STREQ(text.GetRuby(0)->GetText().GetStr(), "r2");
  EXPECT_EQ(Letters(text).substr(text.GetRuby(0)->GetFirstWord(), 2), "gh");
  EXPECT_EQ(text.GetRuby(1)->GetFirstWord(), 0);
  EXPECT_EQ(Letters(text)[text.GetRuby(1)->GetLastWord()], 'f');

  // A ruby whose last words are deleted ends at the last word before them,
  // never before its first word.
  text.DeleteWords(3, 2);  // ab h: r3 (a .. f) now a .. b, r2 (g h) deleted
  ASSERT_EQ(text.GetRubyCount(), 1);
  EXPECT_EQ(text.GetRuby(0)->GetFirstWord(), 0);
  EXPECT_EQ(text.GetRuby(0)->GetLastWord(), 1);
}

TEST(PKTextBlock, RubyQueriesSortingAndDeletion) {
  PKText text;
  Make(text, "ab|cd|ef");
  text.AddRuby(Ruby(6, 7, "late"));
  text.AddRuby(Ruby(0, 1, "early"));
  int index = -1;
  EXPECT_EQ(text.FindRubyAt(1, &index), text.GetRuby(1));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(text.FindRubyAt(3, &index), nullptr);
  EXPECT_TRUE(text.HasRubyOnLine(0));
  EXPECT_FALSE(text.HasRubyOnLine(1));
  EXPECT_TRUE(text.HasRubyOnLine(2));
  text.SortRubies();
  EXPECT_STREQ(text.GetRuby(0)->GetText().GetStr(), "early");
  text.DeleteRuby(-1);
  ASSERT_EQ(text.GetRubyCount(), 1);
  EXPECT_STREQ(text.GetRuby(0)->GetText().GetStr(), "early");
  text.DeleteRuby(5);  // no such ruby
  EXPECT_EQ(text.GetRubyCount(), 1);
}

TEST(PKTextBlock, OffsetsCountLineBreaksAsCrLf) {
  PKText text;
  const std::string kanji = pkUtf8ToAnsi("字");
  text.SetText(("a" + kanji + "\r\nbc").c_str());  // a 字 | b c: lengths 1 2 2 1 1
  EXPECT_EQ(text.GetCharacterLength(), 7);
  struct {
    int offset, line, words;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {3, 0, 2}, {4, 1, 3}, {5, 1, 3}, {6, 1, 4}, {7, 1, 5}, {50, 1, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(text.LineOfOffset(c.offset), c.line) << c.offset;
    EXPECT_EQ(text.WordOfOffset(c.offset), c.words) << c.offset;
  }
  KxString out;
  EXPECT_EQ(text.GetText(out, 0), 1);
  EXPECT_EQ(std::string(out.GetStr()), "a" + kanji + "\r\nbc");
  EXPECT_EQ(text.GetText(out, 1), 1);
  EXPECT_EQ(std::string(out.GetStr()), "a" + kanji + "bc");
  text.GetPlainText(out);
  EXPECT_EQ(std::string(out.GetStr()), "a" + kanji + "bc");
  EXPECT_EQ(text.CountLineBreaksBefore(3), 1);
  EXPECT_EQ(text.CountLineBreaksBefore(2), 0);

  PKText empty;
  out = "kept";
  EXPECT_EQ(empty.GetText(out, 0), 0);
  EXPECT_STREQ(out.GetStr(), "kept");
  EXPECT_EQ(CountTextCharacters(("a\r\n" + kanji + "b").c_str()), 4);
}

TEST(PKTextBlock, CopiesAreDeepAndCarryEverySetting) {
  PKText text;
  Make(text, "ab|c", {2.5, 4});
  text.SetFlags(0x100 | 0x200);
  text.SetHalfWidthMask(0x3);
  text.SetResolution(350);
  text.SetWhiteEdgeWidth(0.4);
  text.AddRuby(Ruby(0, 1));
  PKText copy(text);
  EXPECT_EQ(Letters(copy), "ab|c");
  EXPECT_EQ(Gaps(copy), (std::vector<double>{2.5, 4}));
  EXPECT_EQ(copy.GetFlags(), 0x300u);
  EXPECT_EQ(copy.GetHalfWidthMask(), 0x3u);
  EXPECT_EQ(copy.GetResolution(), 350.0);
  EXPECT_EQ(copy.GetWhiteEdgeWidth(), 0.4);
  ASSERT_EQ(copy.GetRubyCount(), 1);
  EXPECT_NE(copy.GetWord(0), text.GetWord(0));
  EXPECT_NE(copy.GetRuby(0), text.GetRuby(0));
  copy.GetWord(0)->SetText("z");
  EXPECT_EQ(Letters(text), "ab|c");

  PKText other;
  Make(other, "qqq");
  other.CopyFrom(text);  // replaces, not appends
  EXPECT_EQ(Letters(other), "ab|c");
  PKText& same = other;
  other = same;  // assigning a block to itself keeps it
  EXPECT_EQ(Letters(other), "ab|c");
}

TEST(PKTextBlock, RefusesAnEditBeyond256Lines) {
  PKText text;
  std::string many;
  for (int i = 0; i < 255; ++i) many += "a\r\n";
  text.SetText(many.c_str());
  EXPECT_EQ(text.GetLineCount(), 256);
  const PKTextWord lineBreak = Word("", PKTextWord::kLineBreak);
  EXPECT_EQ(pktest::CodeOf([&] { text.InsertWords(&lineBreak, 1, 0); }), KXERR_INVALID_PARAMETER);
  EXPECT_EQ(text.GetWordCount(), 510);
  const PKTextWord letter = Word("b");
  text.InsertWords(&letter, 1, 0);  // letters still fit
  EXPECT_EQ(text.GetWordCount(), 511);
  EXPECT_EQ(pktest::CodeOf([&] { text.SetText((many + "a\r\n").c_str()); }), KXERR_INVALID_PARAMETER);
}

TEST(PKTextBlock, OlderFilesKeepTheMarksTheirTextUsesAtFullWidth) {
  PKText text;
  text.SetText(pkUtf8ToAnsi("a，b「c」").c_str());
  text.ClearHalfWidthOfUsedMarks();
  EXPECT_EQ(text.GetHalfWidthMask(), 0xFFFFu & ~0x4u & ~0x400u);

  PKText quotes;
  quotes.SetText(pkUtf8ToAnsi("〝x").c_str());  // the 0x8000 class is never cleared
  ASSERT_EQ(quotes.GetWord(0)->GetText().GetLength(), 2);
  quotes.ClearHalfWidthOfUsedMarks();
  EXPECT_EQ(quotes.GetHalfWidthMask(), 0xFFFFu);
}
