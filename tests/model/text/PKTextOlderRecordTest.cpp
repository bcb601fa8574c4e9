// Older text records read into a text block: the tagged form (text, ruby and
// unknown chunks) and the flat form (runs, line-break runs, the gaps of
// version 901, block bits moved off the runs), and records that are cut or
// break the earlier program's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxException.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "PkMemArchive.h"

using namespace PKTOOL;
using pktest::Bytes;
using pktest::MemIn;

namespace {

// Lets a KxException from the reader pass through, because the tests of damaged records check for
// it around this call.
void Read(PKText& text, const std::vector<uint8_t>& bytes) {
  MemIn in(bytes);
  text.ReadOlderRecord(in.ar);
}

// Strings in the tagged form are a four-byte length and then the bytes, with no terminator, so an
// empty string is just a zero length. A double-byte character counts as two.
Bytes Chars(const std::string& s) {
  Bytes b;
  b.i32(int32_t(s.size()));
  for (char c : s) b.u8(uint8_t(c));
  return b;
}

// ---- the tagged form ----

Bytes Word(int32_t flags, const std::string& face, int32_t size, int32_t gap, const std::string& text,
           int extra = 0) {
  Bytes body;
  // The order here is the order the reader expects: flags, face, size, gap, text. The section's
  // length goes in front of it.
  body.u32(uint32_t(flags)).raw(Chars(face).data).i32(size).i32(gap).raw(Chars(text).data);
  // Filler after the known fields. A reader has to go on from the section's length and not from
  // where the text ended, or it would take these bytes for the next word.
  for (int i = 0; i < extra; ++i) body.u8(0xEE);
  return Bytes().section(body);
}

Bytes TextChunk(uint32_t flags, const std::vector<int32_t>& gaps, const std::vector<Bytes>& words,
                const uint32_t* mask = nullptr) {
  Bytes body;
  body.u32(flags).u32(uint32_t(gaps.size()));
  // Each line has a pair of numbers. The first is the gap that GetLineGap returns later; 777 is a
  // marker that must not turn up in any result.
  for (int32_t g : gaps) body.i32(g).i32(777);
  body.i32(int32_t(words.size()));
  for (const Bytes& w : words) body.raw(w.data);
  // Without a mask the chunk simply ends after its words, and the block is then expected to hold
  // 0xFFFF.
  if (mask) body.u32(*mask);
  return Bytes().u32(1).section(body);
}

Bytes Ruby(const std::string& text, uint32_t flags, const std::string& face, int32_t first, int32_t last) {
  Bytes body;
  // The four numbers after the face are size, distance, shift and spacing. They all differ, so
  // that two fields read in the wrong order show up in the test.
  body.raw(Chars(text).data).u32(flags).raw(Chars(face).data).i32(5).i32(1).i32(-2).i32(3).i32(first).i32(last);
  return Bytes().section(body);
}

Bytes RubyChunk(const std::vector<Bytes>& rubies) {
  Bytes body;
  body.i32(int32_t(rubies.size()));
  for (const Bytes& r : rubies) body.raw(r.data);
  return Bytes().u32(2).section(body);
}

Bytes Tagged(const std::vector<Bytes>& chunks) {
  Bytes b;
  b.u32(1003).u32(uint32_t(chunks.size()));
  for (const Bytes& c : chunks) b.raw(c.data);
  return b;
}

// Two lines, "A" | "あ", a ruby over the second word, and a chunk of another tag between them.
Bytes SampleTagged() {
  const std::string kana = "\xa4\xa2";  // a double-byte character
  Bytes unknown;
  unknown.u32(7).section(Bytes().u32(1).u32(2).u32(3));
  // Word indices count the line break too: "A" is 0, the break 1 and the double-byte character 2,
  // which is why the ruby's range is 2 to 2.
  return Tagged({TextChunk(0x10 | 0x80, {3, 5},
                           {Word(0x1, "FaceA", 10, 2, "A", 6), Word(0x20, "FaceA", 10, 0, ""),
                            Word(0x2000, "FaceB", 12, -1, kana)}),
                 unknown, RubyChunk({Ruby("ab", 0x22, "RubyFace", 2, 2)})});
}

TEST(OlderTextRecord, TheTaggedFormGivesWordsGapsRubyAndFlags) {
  PKText text;
  Read(text, SampleTagged().data);
  EXPECT_EQ(text.GetFlags(), 0x90u);
  EXPECT_EQ(text.GetHalfWidthMask(), 0xFFFFu) << "a text chunk without the mask keeps the default";
  ASSERT_EQ(text.GetWordCount(), 3);
  const PKTextWord* a = text.GetWord(0);
  EXPECT_EQ(a->GetFlags(), 0x1);
  EXPECT_STREQ(a->GetFontName().GetStr(), "FaceA");
  // Sizes in the tagged form are whole points and arrive unchanged, unlike the half points of the
  // flat form.
  EXPECT_EQ(a->GetSize(), 10.0);
  EXPECT_EQ(a->GetGap(), 2.0);
  EXPECT_STREQ(a->GetText().GetStr(), "A");
  EXPECT_TRUE(text.GetWord(1)->IsLineBreak());
  EXPECT_STREQ(text.GetWord(2)->GetText().GetStr(), "\xa4\xa2");
  EXPECT_EQ(text.GetWord(2)->GetGap(), -1.0);
  EXPECT_EQ(text.GetWord(2)->GetFlags(), 0x2000);
  // One break word makes two lines, matching the two gap pairs in the record.
  EXPECT_EQ(text.GetLineCount(), 2);
  EXPECT_EQ(text.GetLineGap(0), 3.0);
  EXPECT_EQ(text.GetLineGap(1), 5.0);
  ASSERT_EQ(text.GetRubyCount(), 1);
  const PKTextRubi* r = text.GetRuby(0);
  EXPECT_STREQ(r->GetText().GetStr(), "ab");
  EXPECT_EQ(r->GetFlags(), 0x22u);
  EXPECT_STREQ(r->GetFace().GetStr(), "RubyFace");
  EXPECT_EQ(r->GetSize(), 5.0);
  EXPECT_EQ(r->GetDistance(), 1.0);
  EXPECT_EQ(r->GetShift(), -2.0);
  EXPECT_EQ(r->GetSpacing(), 3.0);
  EXPECT_EQ(r->GetFirstWord(), 2);
  EXPECT_EQ(r->GetLastWord(), 2);

  const uint32_t mask = 0x0F0F;
  PKText masked;
  Read(masked, Tagged({TextChunk(0, {0}, {Word(0, "F", 9, 0, "x")}, &mask)}).data);
  EXPECT_EQ(masked.GetHalfWidthMask(), 0x0F0Fu);
  EXPECT_EQ(masked.GetFlags(), 0u);
}

// ---- the flat form ----

struct FlatRun {
  std::string face, text;
  int32_t halfPoints;
  uint32_t flags;
};

Bytes Flat(uint32_t version, const std::vector<FlatRun>& runs, int32_t charGapPixels = 0, int32_t lineGapPixels = 0) {
  Bytes b;
  // The 5 is the number of bytes to skip, and the bytes 1 to 5 are what is skipped. The number of
  // runs follows.
  b.u32(version).i32(5).u8(1).u8(2).u8(3).u8(4).u8(5).i32(int32_t(runs.size()));
  for (size_t i = 0; i < runs.size(); ++i) {
    auto fixed = [&](const std::string& s) {
      // Face and text each fill exactly 256 bytes, padded with zeros; anything longer is cut here
      // and then has no terminator.
      for (int k = 0; k < 256; ++k) b.u8(k < int(s.size()) ? uint8_t(s[k]) : 0);
    };
    fixed(runs[i].face);
    b.i32(12345);
    fixed(runs[i].text);
    b.i32(runs[i].halfPoints).u32(runs[i].flags);
    // Every run of version 901 is eight bytes longer, but only the first run's pair holds the
    // gaps. The later runs carry marker values that must be read past without changing any gap.
    if (version == 901) {
      if (i == 0)
        b.i32(charGapPixels).i32(lineGapPixels);
      else
        b.u32(0xDEAD).u32(0xBEEF);
    }
  }
  return b;
}

std::string Texts(const PKText& text) {
  std::string s;
  for (int i = 0; i < text.GetWordCount(); ++i)
    s += text.GetWord(i)->IsLineBreak() ? std::string("|") : "[" + std::string(text.GetWord(i)->GetText().GetStr()) + "]";
  return s;
}

TEST(OlderTextRecord, AFlatRunBecomesOneWordPerCharacterWithDigitsUpright) {
  PKText text;
  // Set to something other than the default, so that the check for 0xFFFF at the end proves that
  // reading resets the mask.
  text.SetHalfWidthMask(0x1);
  Read(text, Flat(900, {{"Mincho", "AB12", 21, 0x10 | 0x1}, {"Gothic", "!\xa4\xa2?", 18, 0x2}}).data);
  EXPECT_EQ(Texts(text), "[A][B][1][2][!][\xa4\xa2][?]");
  EXPECT_EQ(text.GetFlags(), 0x10u) << "the vertical bit moves to the block";
  // The run's own style bits stay on each of its words, and digits, "!" and "?" gain 0x4000: the
  // "1" of the first run has 0x1 | 0x4000 = 0x4001. The double-byte pair stays one word and gains
  // nothing.
  const int32_t flags[] = {0x1, 0x1, 0x4001, 0x4001, 0x4002, 0x2, 0x4002};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(text.GetWord(i)->GetFlags(), flags[i]) << i;
  EXPECT_EQ(text.GetWord(0)->GetSize(), 10.0) << "21 half points, truncated";
  EXPECT_STREQ(text.GetWord(4)->GetFontName().GetStr(), "Gothic");
  EXPECT_EQ(text.GetWord(4)->GetSize(), 9.0);
  EXPECT_EQ(text.GetWord(0)->GetGap(), 0.0);
  EXPECT_EQ(text.GetHalfWidthMask(), 0xFFFFu);
}

TEST(OlderTextRecord, LineBreakRunsAndTheGapsOfVersion901) {
  PKText text;
  // 100 pixels at 600 dpi are 12 points, stored one less; 50 are 6, stored 5.
  Read(text, Flat(901, {{"F", "X", 18, 0}, {"F", "", 18, 0x20}, {"F", "", 18, 0x20 | 0x1}, {"F", "", 18, 0x20},
                        {"F", "Y", 18, 0x20}},
                  100, 50)
                 .data);
  // Four break runs give four bars. The second and third empty ones get a space before their bar,
  // so the words are X, bar, space, bar, space, bar, Y, bar, and index 2 is the first space.
  EXPECT_EQ(Texts(text), "[X]|[ ]|[ ]|[Y]|") << "the first of the empty break runs stays empty";
  EXPECT_EQ(text.GetWord(0)->GetGap(), 11.0);
  EXPECT_EQ(text.GetWord(2)->GetFlags(), 0) << "a filled-in space has no flags";
  // The last run ends in a break as well, so a fifth line without words follows. It is the one
  // line that gets no gap.
  EXPECT_EQ(text.GetLineCount(), 5);
  for (int line = 0; line < 4; ++line) EXPECT_EQ(text.GetLineGap(line), 5.0) << line;
  EXPECT_EQ(text.GetLineGap(4), 0.0);

  PKText other;
  Read(other, Flat(900, {{"F", "X", 18, 0}}).data);
  EXPECT_EQ(other.GetWord(0)->GetGap(), 0.0) << "other flat versions have no gaps";
}

TEST(OlderTextRecord, RunFlagsOfTheBlockMoveThere) {
  const struct {
    uint32_t run, block;
    int32_t word;
  } cases[] = {
      {0x80 | 0x4, 0x80, 0x4},        {0x100, 0x100, 0},           {0x200 | 0x1000 | 0x8, 0x1200, 0x8},
      {0x400, 0x400, 0},              {0x800 | 0x2000, 0x1000, 0x2000},
  };
  for (const auto& c : cases) {
    PKText text;
    // Bits that no case expects, so that the comparison fails if reading adds to the old flags
    // instead of replacing them.
    text.SetFlags(0xFFFF0000u);
    Read(text, Flat(900, {{"F", "A", 18, c.run}}).data);
    EXPECT_EQ(text.GetFlags(), c.block) << std::hex << c.run;
    EXPECT_EQ(text.GetWord(0)->GetFlags(), c.word) << std::hex << c.run;
  }
}

// ---- damaged and oversized records ----

TEST(OlderTextRecord, ACutRecordIsRefusedAndTheBlockStaysAsItWas) {
  for (const std::vector<uint8_t>& whole :
       {SampleTagged().data, Flat(901, {{"F", "AB", 18, 0x20}, {"F", "C", 18, 0}}, 100, 50).data}) {
    // Tries every shorter length, from an empty stream to one byte missing. Even the unused last
    // pair of the 901 record has to be there, and a reader may change the block only once the
    // whole record has been read.
    for (size_t n = 0; n < whole.size(); ++n) {
      PKText text;
      text.SetText("keep");
      text.SetFlags(0x100);
      EXPECT_THROW(Read(text, std::vector<uint8_t>(whole.begin(), whole.begin() + n)), KxException) << n;
      EXPECT_EQ(Texts(text), "[k][e][e][p]") << n;
      EXPECT_EQ(text.GetFlags(), 0x100u) << n;
    }
  }
}

TEST(OlderTextRecord, FieldsBeyondTheEarlierProgramsLimitsAreRefused) {
  const std::string longFace(256, 'f');
  Bytes wordInChunk;  // a word sub-chunk that claims more than its chunk holds
  {
    Bytes body;
    // The word claims 400 bytes while only 26 are left in its chunk.
    body.u32(0).u32(0).i32(1).u32(400).raw(Word(0, "F", 9, 0, "a").data);
    // A long chunk of another tag follows, so the stream holds what the word claims.
    Bytes padding;
    for (int i = 0; i < 600; ++i) padding.u8(0);
    wordInChunk = Tagged({Bytes().u32(1).section(body), Bytes().u32(9).section(padding)});
  }
  Bytes manyLines;
  // The length is exact: 8 bytes for flags and line count, 257 pairs of 8, and 4 for a word count
  // of zero. Only the number of lines is left as a reason to refuse it.
  manyLines.u32(1000).u32(1).u32(1).u32(8 + 257 * 8 + 4);
  manyLines.u32(0).u32(257);
  for (int i = 0; i < 257; ++i) manyLines.i32(0).i32(0);
  manyLines.i32(0);
  // Each run ends its line, so 256 of them make 257 lines, counting the empty one after the last
  // break.
  std::vector<FlatRun> breaks(256, FlatRun{"F", "a", 18, 0x20});
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"face of 256 bytes", Tagged({TextChunk(0, {0}, {Word(0, longFace, 9, 0, "a")})}).data},
      {"word of three bytes", Tagged({TextChunk(0, {0}, {Word(0, "F", 9, 0, "abc")})}).data},
      {"negative length", Tagged({TextChunk(0, {0}, {Word(0, "F", 9, 0, "a")})}).data},
      {"ruby past the words", Tagged({TextChunk(0, {0}, {Word(0, "F", 9, 0, "a")}), RubyChunk({Ruby("r", 0, "R", 0, 1)})}).data},
      {"ruby face of 256 bytes", Tagged({TextChunk(0, {0}, {Word(0, "F", 9, 0, "a")}), RubyChunk({Ruby("r", 0, longFace, 0, 0)})}).data},
      {"sub-chunk past its chunk", wordInChunk.data},
      {"257 line gaps", manyLines.data},
      {"257 lines of runs", Flat(900, breaks).data},
      {"negative skip", Bytes().u32(5).i32(-4).i32(0).data},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    if (std::string(c.what) == "negative length") {
      // The word's face length (after the version, chunk count, tag, chunk length,
      // flags, line count, one gap pair, word count, sub-chunk length and word flags).
      const size_t at = 4 + 4 + 4 + 4 + 4 + 4 + 8 + 4 + 4 + 4;
      // Four bytes of 0xFF read as the signed length -1.
      bytes[at] = bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0xFF;
    }
    PKText text;
    EXPECT_THROW(Read(text, bytes), KxException) << c.what;
    // In the ruby cases the text chunk before them is sound, so its word must not stay behind when
    // the ruby is refused.
    EXPECT_EQ(text.GetWordCount(), 0) << c.what;
    EXPECT_EQ(text.GetRubyCount(), 0) << c.what;
  }
  // 255 breaks (256 lines) are the most a block holds.
  breaks.pop_back();
  PKText full;
  Read(full, Flat(900, breaks).data);
  EXPECT_EQ(full.GetLineCount(), 256);
}

}  // namespace
