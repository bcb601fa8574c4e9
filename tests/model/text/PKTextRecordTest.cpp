// The text block record: its bytes, a round trip of every field, the shorter
// forms of older files, and records that do not fit refused with the format
// error and no change to the block.
#include <gtest/gtest.h>

#include <vector>

#include "KxString.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "PkMemArchive.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using pktest::Bytes;

namespace {

// Compares hand-built bytes with what PKText and PKTextWord write to a memory archive, then feeds
// such bytes back through their readers. Written and ReadInto carry the two directions, while
// Header, WordRecord and RubyRecord build the pieces of a record. A block is four sections in a
// fixed order: header, line gaps, words and rubies, the last two holding one nested section per
// entry. The refusal tests read damaged bytes into an object that already has content, so that a
// partly applied read would show.
std::vector<uint8_t> Written(const PKText& text) {
  pktest::MemOut out;
  text.WriteRecord(out.ar);
  return out.Bytes();
}

void ReadInto(PKText& text, const std::vector<uint8_t>& bytes) {
  pktest::MemIn in(bytes);
  text.ReadRecord(in.ar);
}

// The header body is 36 bytes with the white edge width (4 + 4 + 8 + 3 * 4 + 8) and 28 without it,
// which is the shorter form. The three counts are free so that they can contradict the sections
// that follow.
Bytes Header(uint32_t flags, int32_t lines, int32_t words, int32_t rubies, bool withWhiteEdge = true) {
  Bytes b;
  b.u32(flags).u32(0xFFFF).f64(600).i32(lines).i32(words).i32(rubies);
  if (withWhiteEdge) b.f64(0.25);
  return Bytes().section(b);
}

// Without reals the record stops after the whole-number size and gap. With them, reals[0] is the
// size and reals[1] the gap, and they should win over the integers.
Bytes WordRecord(uint32_t flags, const char* text, int32_t size, int32_t gap, const double* reals = nullptr) {
  Bytes b;
  b.u32(flags).str(text).str("Face").i32(size).i32(gap);
  if (reals) b.f64(reals[0]).f64(reals[1]);
  return Bytes().section(b);
}

// The integers 4, 1, 2, 3 and the reals 4.5, 1.5, 2.5, 3.5 stand for size, distance, shift and
// spacing. They differ in each place, so a value read back tells which form it came from.
Bytes RubyRecord(int32_t first, int32_t last, bool withReals) {
  Bytes b;
  b.u32(0x22).str("ru").str("RubyFace").i32(4).i32(1).i32(2).i32(3).i32(first).i32(last);
  if (withReals) b.f64(4.5).f64(1.5).f64(2.5).f64(3.5);
  return Bytes().section(b);
}

}  // namespace

// Even with no text there is one line, so one gap is stored. The word and ruby sections are still
// written, each with an empty body, because a reader expects all four.
TEST(PKTextRecord, AnEmptyBlockWritesOneLineAndNoWords) {
  PKText text;
  Bytes expected;
  expected.section(Bytes().u32(0x10).u32(0xFFFF).f64(600).i32(1).i32(0).i32(0).f64(0.1));
  expected.section(Bytes().i32(0).f64(0.0));
  expected.section(Bytes());
  expected.section(Bytes());
  EXPECT_EQ(Written(text), expected.data);
}

TEST(PKTextRecord, WordsAndRubiesWriteTheirIntegersThenTheirReals) {
  PKText text;
  // The line end becomes a word of its own with empty text, so this gives two words and two lines.
  text.SetTextWithFont("a\r\n", "F", 10.75);
  text.SetLineGap(0, 2.5);
  text.SetLineGap(1, -3.5);
  text.GetWord(0)->SetGap(1.5);
  PKTextRubi ruby;
  ruby.SetText("r");
  ruby.SetFace("G");
  ruby.SetSize(5.5);
  ruby.SetDistance(0.5);
  ruby.SetShift(-1.5);
  ruby.SetSpacing(2.0);
  ruby.SetWords(0, 0);
  text.AddRuby(ruby);

  Bytes expected;
  expected.section(Bytes().u32(0x10).u32(0xFFFF).f64(600).i32(2).i32(2).i32(1).f64(0.1));
  // The integers of all lines come first, then the reals of all lines. The integer copy is cut
  // toward zero, not rounded down: -3.5 is stored as -3.
  expected.section(Bytes().i32(2).i32(-3).f64(2.5).f64(-3.5));
  Bytes words;
  words.section(Bytes().u32(0).str("a").str("F").i32(10).i32(1).f64(10.75).f64(1.5));
  words.section(Bytes().u32(0x20).str("").str("F").i32(10).i32(0).f64(10.75).f64(0));
  expected.section(words);
  Bytes rubies;
  // Size, distance, shift and spacing as integers (5.5 to 5, 0.5 to 0, -1.5 to -1), then the first
  // and last word, then the same four values as reals.
  rubies.section(Bytes().u32(0x11).str("r").str("G").i32(5).i32(0).i32(-1).i32(2).i32(0).i32(0)
                     .f64(5.5).f64(0.5).f64(-1.5).f64(2.0));
  expected.section(rubies);
  EXPECT_EQ(Written(text), expected.data);

  PKText back;
  ReadInto(back, Written(text));
  // Writing the block again compares every stored byte, including fields that the checks below do
  // not ask for.
  EXPECT_EQ(Written(back), expected.data);
  EXPECT_EQ(back.GetLineCount(), 2);
  EXPECT_EQ(back.GetLineGap(1), -3.5);
  EXPECT_EQ(back.GetWord(0)->GetGap(), 1.5);
  EXPECT_STREQ(back.GetRuby(0)->GetFace().GetStr(), "G");
}

TEST(PKTextRecord, ReadsTheShorterFormsOfOlderFiles) {
  const double wordReals[] = {9.5, 0.5};
  Bytes record;
  record.raw(Header(0x80, 2, 3, 2, false).data);
  // Two lines take 8 bytes here, against 24 when the reals follow.
  record.section(Bytes().i32(4).i32(6));  // integer gaps only
  Bytes words;
  words.raw(WordRecord(0, "a", 12, 1).data);  // integers only
  words.raw(WordRecord(0x20, "", 12, 0).data);
  // Short and long words stand side by side in one section, so the form has to be told for each
  // word, not once for the file.
  words.raw(WordRecord(0x1, "b", 12, 2, wordReals).data);
  record.section(words);
  Bytes rubies;
  rubies.raw(RubyRecord(0, 0, false).data);
  rubies.raw(RubyRecord(1, 2, true).data);
  record.section(rubies);

  PKText text;
  // A width other than the 0.1 of a new block, so that keeping the old value can be told from
  // resetting it.
  text.SetWhiteEdgeWidth(0.3);
  ReadInto(text, record.data);
  EXPECT_EQ(text.GetFlags(), 0x80u);
  EXPECT_EQ(text.GetWhiteEdgeWidth(), 0.3);  // not in the header: kept
  EXPECT_EQ(text.GetLineGap(0), 4.0);
  EXPECT_EQ(text.GetLineGap(1), 6.0);
  ASSERT_EQ(text.GetWordCount(), 3);
  EXPECT_EQ(text.GetWord(0)->GetSize(), 12.0);
  EXPECT_EQ(text.GetWord(0)->GetGap(), 1.0);
  EXPECT_TRUE(text.GetWord(1)->IsLineBreak());
  // The reals win where both forms are present: 9.5 and not 12 for the size, 0.5 and not 2 for the
  // gap.
  EXPECT_EQ(text.GetWord(2)->GetSize(), 9.5);
  EXPECT_EQ(text.GetWord(2)->GetGap(), 0.5);
  EXPECT_STREQ(text.GetWord(2)->GetFontName().GetStr(), "Face");
  ASSERT_EQ(text.GetRubyCount(), 2);
  const PKTextRubi& old = *text.GetRuby(0);
  EXPECT_EQ(old.GetFlags(), 0x22u);
  EXPECT_EQ(old.GetSize(), 4.0);
  EXPECT_EQ(old.GetDistance(), 1.0);
  EXPECT_EQ(old.GetShift(), 2.0);
  EXPECT_EQ(old.GetSpacing(), 3.0);
  const PKTextRubi& later = *text.GetRuby(1);
  EXPECT_EQ(later.GetSize(), 4.5);
  EXPECT_EQ(later.GetSpacing(), 3.5);
  EXPECT_EQ(later.GetFirstWord(), 1);
  EXPECT_EQ(later.GetLastWord(), 2);
  EXPECT_STREQ(later.GetText().GetStr(), "ru");
}

TEST(PKTextRecord, RefusesRecordsThatDoNotFitAndLeavesTheBlockAlone) {
  const Bytes gaps = Bytes().section(Bytes().i32(0));
  const Bytes oneWord = Bytes().section(WordRecord(0, "a", 9, 0));
  const Bytes noRubies = Bytes().section(Bytes());
  // Joins four finished sections, so that each case below can replace one part and leave the
  // others good.
  auto record = [&](const Bytes& header, const Bytes& g, const Bytes& w, const Bytes& r) {
    return Bytes().raw(header.data).raw(g.data).raw(w.data).raw(r.data);
  };
  // Each case breaks one rule of the record. For example, the word past its section claims 8 bytes
  // where only 6 follow, three lines meet a section with a single gap, and a ruby names word 9 in
  // a block of one word.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"cut in the header", Bytes().u32(36).u32(0x10)},
      {"300 lines", record(Header(0, 300, 1, 0), gaps, oneWord, noRubies)},
      {"no line", record(Header(0, 0, 1, 0), gaps, oneWord, noRubies)},
      {"gaps short of the line count", record(Header(0, 3, 1, 0), gaps, oneWord, noRubies)},
      {"more words than bytes", record(Header(0, 1, 5000, 0), gaps, oneWord, noRubies)},
      {"negative ruby count", record(Header(0, 1, 1, -1), gaps, oneWord, noRubies)},
      {"word past its section", record(Header(0, 1, 1, 0), gaps,
                                       Bytes().section(Bytes().u32(8).u32(0).u16(50)), noRubies)},
      {"ruby beyond the words", record(Header(0, 1, 1, 1), gaps, oneWord,
                                       Bytes().section(RubyRecord(0, 9, true)))},
      {"ruby ending before it starts", record(Header(0, 1, 1, 1), gaps, oneWord,
                                              Bytes().section(RubyRecord(1, 0, true)))},
      {"section longer than the stream", Bytes().u32(4000).u32(0)},
  };
  for (const Case& c : cases) {
    // A fresh block for each case, holding four words (one for each character), a flag and no
    // ruby. Counts or flags taken from the header before the failure would change these.
    PKText text;
    text.SetText("kept");
    text.SetFlags(0x80);
    EXPECT_EQ(pktest::CodeOf([&] { ReadInto(text, c.bytes.data); }), KXERR_FILE_FORMAT) << c.what;
    EXPECT_EQ(text.GetWordCount(), 4) << c.what;
    EXPECT_EQ(text.GetFlags(), 0x80u) << c.what;
    EXPECT_EQ(text.GetRubyCount(), 0) << c.what;
  }
  // The same frame with a good ruby reads.
  PKText text;
  // This guards the cases above: if the shared parts were bad themselves, every case would be
  // refused for the wrong reason.
  ReadInto(text, record(Header(0, 1, 1, 1), gaps, oneWord, Bytes().section(RubyRecord(0, 0, true))).data);
  EXPECT_EQ(text.GetRubyCount(), 1);
}

// One word on its own: the seven fields written, the shorter form and a longer
// one read, and the box (never stored) left empty by reading.
TEST(PKTextWordRecord, WritesSevenFieldsAndReadsEachForm) {
  PKTextWord word;
  word.SetFlags(PKTextWord::kLineBreak | PKTextWord::kBold);
  word.SetFontName("Face");
  word.SetSize(10.5);
  word.SetGap(-1.5);
  pktest::MemOut out;
  EXPECT_EQ(&PKTextWord::Write(out.ar, word), static_cast<KxArchive*>(&out.ar));
  // The two flags together are 0x21. The integers lose their fractions (10.5 to 10, -1.5 to -1),
  // and the reals after them keep the exact values.
  EXPECT_EQ(out.Bytes(), Bytes().section(Bytes().u32(0x21).str("").str("Face").i32(10).i32(-1).f64(10.5).f64(-1.5)).data);

  struct Case {
    const char* what;
    Bytes body;
    double size, gap;
  } cases[] = {
      {"the whole numbers only", Bytes().u32(0).str("x").str("F").i32(12).i32(0), 12.0, 0.0},
      {"both forms", Bytes().u32(0).str("x").str("F").i32(10).i32(-1).f64(10.5).f64(-1.5), 10.5, -1.5},
      {"more after the doubles", Bytes().u32(0).str("x").str("F").i32(1).i32(1).f64(7.25).f64(0.5).u32(99), 7.25, 0.5},
  };
  for (const Case& c : cases) {
    // The number after the section is a marker. A reader that stopped after the fields it knows
    // would pick up the 99 of the last case instead of 0xABCD.
    const Bytes bytes = Bytes().section(c.body).u32(0xABCD);
    pktest::MemIn in(bytes.data);
    PKTextWord back;
    // A filled box beforehand, so that an empty one afterwards must be the work of the read.
    back.SetBounds(KxRect(1, 2, 3, 4));
    PKTextWord::Read(in.ar, back);
    EXPECT_EQ(back.GetSize(), c.size) << c.what;
    EXPECT_EQ(back.GetGap(), c.gap) << c.what;
    EXPECT_STREQ(back.GetText().GetStr(), "x") << c.what;
    EXPECT_STREQ(back.GetFontName().GetStr(), "F") << c.what;
    EXPECT_TRUE(back.GetBounds().IsRectEmpty()) << c.what;
    uint32_t next = 0;
    in.ar >> next;  // the section's end is where the next record starts
    EXPECT_EQ(next, 0xABCDu) << c.what;
  }
  // The body ends where the font name should follow: its length is there, but none of its
  // characters.
  const Bytes cut = Bytes().section(Bytes().u32(0).str("x").u16(9));
  pktest::MemIn in(cut.data);
  PKTextWord kept;
  kept.SetSize(3.0);
  EXPECT_EQ(pktest::CodeOf([&] { PKTextWord::Read(in.ar, kept); }), KXERR_FILE_FORMAT);
  EXPECT_EQ(kept.GetSize(), 3.0);
}
