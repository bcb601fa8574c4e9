// The text records of the program's earlier generation, read into a text block.
//
// Two forms, told apart by the leading u32 version: from 1000 on a list of
// tagged chunks (the text with its words, the rubies, and chunks of other
// tags that are skipped), below 1000 a flat list of runs that share a face,
// a size and style bits. Every count, length and field is checked against the
// chunk or stream that holds it; a record that does not fit is refused with
// KXERR_FILE_FORMAT and the block is left as it was.
#include <cstring>
#include <vector>

#include "KxArchive.h"
#include "KxCheckedReader.h"
#include "KxString.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"
#include "win32/codepage.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTaggedVersion = 1000;
constexpr uint32_t kGapVersion = 901;  // the one flat version that stores the gaps
constexpr uint32_t kTextChunk = 1;
constexpr uint32_t kRubyChunk = 2;
// Field limits of the earlier program's reading buffers.
constexpr int32_t kMaxNameBytes = 255;
constexpr int32_t kMaxWordBytes = 2;
constexpr int kRunFieldBytes = 256;

// Run flags of the flat form that are the block's, not the characters'.
constexpr uint32_t kRunBlockBits = PKText::kVertical | PKText::kCentred | PKText::kAlignEnd | PKText::kSubColour |
                                   PKText::kReversed;
constexpr uint32_t kRunOldReversed = 0x800 | 0x1000;
constexpr uint32_t kBlockOldReversed = 0x1000;

[[noreturn]] void Refuse() { kxThrowError(KXERR_FILE_FORMAT); }

// A length-prefixed byte string of at most `limit` bytes.
KxString ReadBytes(KxCheckedReader& in, int32_t limit) {
  const int32_t n = in.Read<int32_t>();
  if (n < 0 || n > limit) Refuse();
  in.Need(uint64_t(n));
  char buffer[kMaxNameBytes + 1] = {};
  if (n > 0) in.Archive().Read(buffer, uint32_t(n));
  buffer[n] = '\0';
  return KxString(buffer);
}

// The body of a chunk: its u32 length and where it ends. Reading goes on at
// the end whatever the body held.
class Chunk {
public:
  // A chunk inside `outer` must end within it.
  explicit Chunk(KxCheckedReader& in, const Chunk* outer = nullptr) : m_in(in) {
    if (outer) outer->Need(4);
    const uint32_t length = in.Read<uint32_t>();
    in.Need(length);
    if (outer) outer->Need(length);
    m_end = uint64_t(in.Archive().GetPosition()) + length;
  }
  uint64_t Left() const {
    const uint64_t at = m_in.Archive().GetPosition();
    return at < m_end ? m_end - at : 0;
  }
  // Throws unless `bytes` more lie inside the chunk.
  void Need(uint64_t bytes) const {
    if (bytes > Left()) Refuse();
  }
  void Finish() {
    if (m_in.Archive().GetPosition() > m_end) Refuse();
    m_in.Archive().Seek(static_cast<int>(m_end), 0);
  }

private:
  KxCheckedReader& m_in;
  uint64_t m_end = 0;
};

// The reader's checks stop at the stream; a chunk's fields must also stay in
// the chunk, which each read below tests first.
template <class T>
T ReadIn(KxCheckedReader& in, const Chunk& chunk) {
  chunk.Need(sizeof(T));
  return in.Read<T>();
}

KxString ReadBytesIn(KxCheckedReader& in, const Chunk& chunk, int32_t limit) {
  chunk.Need(4);
  const uint32_t at = in.Archive().GetPosition();
  const int32_t n = in.Read<int32_t>();
  in.Archive().Seek(static_cast<int>(at), 0);
  if (n >= 0) chunk.Need(4 + uint64_t(n));
  return ReadBytes(in, limit);
}

// The text of a fixed 256-byte field, up to its first NUL.
KxString ReadFixed(KxCheckedReader& in) {
  char field[kRunFieldBytes + 1] = {};
  in.Need(kRunFieldBytes);
  in.Archive().Read(field, kRunFieldBytes);
  return KxString(field);
}

void AppendWord(PKText& text, const char* face, double size, double gap, int32_t flags, const char* character) {
  if ((flags & PKTextWord::kLineBreak) && text.GetLineCount() >= PKText::kMaxLines) Refuse();
  PKTextWord word;
  word.SetFlags(flags);
  word.SetFontName(face);
  word.SetSize(size);
  word.SetGap(gap);
  word.SetText(character);
  text.InsertWords(&word, 1, -1);
}

void ReadTextChunk(KxCheckedReader& in, PKText& text, std::vector<double>& gaps) {
  Chunk chunk(in);
  text.SetFlags(ReadIn<uint32_t>(in, chunk));
  const uint32_t lines = ReadIn<uint32_t>(in, chunk);
  if (lines > uint32_t(PKText::kMaxLines)) Refuse();
  chunk.Need(uint64_t(lines) * 8);
  gaps.assign(lines, 0.0);
  for (uint32_t i = 0; i < lines; ++i) {
    gaps[i] = in.Read<int32_t>();
    in.Read<int32_t>();
  }
  const int32_t words = ReadIn<int32_t>(in, chunk);
  if (words < 0) Refuse();
  for (int32_t i = 0; i < words; ++i) {
    Chunk sub(in, &chunk);
    const int32_t flags = ReadIn<int32_t>(in, sub);
    const KxString face = ReadBytesIn(in, sub, kMaxNameBytes);
    const int32_t size = ReadIn<int32_t>(in, sub);
    const int32_t gap = ReadIn<int32_t>(in, sub);
    const KxString character = ReadBytesIn(in, sub, kMaxWordBytes);
    sub.Finish();
    AppendWord(text, face.GetStr(), size, gap, flags, character.GetStr());
  }
  if (chunk.Left() >= 4) text.SetHalfWidthMask(in.Read<uint32_t>());
  chunk.Finish();
}

void ReadRubyChunk(KxCheckedReader& in, PKText& text) {
  Chunk chunk(in);
  const int32_t rubies = ReadIn<int32_t>(in, chunk);
  if (rubies < 0) Refuse();
  for (int32_t i = 0; i < rubies; ++i) {
    Chunk sub(in, &chunk);
    PKTextRubi ruby;
    ruby.SetText(ReadBytesIn(in, sub, kMaxNameBytes).GetStr());
    ruby.SetFlags(ReadIn<uint32_t>(in, sub));
    ruby.SetFace(ReadBytesIn(in, sub, kMaxNameBytes).GetStr());
    ruby.SetSize(ReadIn<int32_t>(in, sub));
    ruby.SetDistance(ReadIn<int32_t>(in, sub));
    ruby.SetShift(ReadIn<int32_t>(in, sub));
    ruby.SetSpacing(ReadIn<int32_t>(in, sub));
    const int32_t first = ReadIn<int32_t>(in, sub);
    const int32_t last = ReadIn<int32_t>(in, sub);
    ruby.SetWords(first, last);
    sub.Finish();
    text.AddRuby(ruby);
  }
  chunk.Finish();
}

void ReadTagged(KxCheckedReader& in, PKText& text) {
  const uint32_t chunks = in.Read<uint32_t>();
  std::vector<double> gaps;
  for (uint32_t i = 0; i < chunks; ++i) {
    const uint32_t tag = in.Read<uint32_t>();
    if (tag == kTextChunk) {
      ReadTextChunk(in, text, gaps);
    } else if (tag == kRubyChunk) {
      ReadRubyChunk(in, text);
    } else {
      Chunk(in).Finish();
    }
  }
  // The words' line breaks open their lines with no gap; the stored gaps go in
  // once every word is there.
  for (size_t i = 0; i < gaps.size(); ++i) text.SetLineGap(int(i), gaps[i]);
}

// Points from pixels at 600 dpi, one point less when not 0.
double GapFromPixels(int32_t pixels) {
  const int points = qzMulDiv(pixels, 72, 600);
  return points != 0 ? points - 1 : 0;
}

bool IsUprightCharacter(const char* c) {
  return c[1] == '\0' && (c[0] == '!' || c[0] == '?' || (c[0] >= '0' && c[0] <= '9'));
}

void ReadFlat(KxCheckedReader& in, uint32_t version, PKText& text) {
  const int32_t skip = in.Read<int32_t>();
  if (skip < 0) Refuse();
  in.Skip(uint64_t(skip));
  const int32_t runs = in.Read<int32_t>();
  if (runs < 0) Refuse();
  uint32_t blockFlags = 0;
  double characterGap = 0.0, lineGap = 0.0;
  int lineBreaks = 0;
  bool afterBreak = false;
  for (int32_t r = 0; r < runs; ++r) {
    const KxString face = ReadFixed(in);
    in.Read<int32_t>();
    KxString runText = ReadFixed(in);
    const double size = in.Read<int32_t>() / 2;  // half points, truncated
    uint32_t flags = in.Read<uint32_t>();
    if (version == kGapVersion) {
      if (r == 0) {
        characterGap = GapFromPixels(in.Read<int32_t>());
        lineGap = GapFromPixels(in.Read<int32_t>());
      } else {
        in.Skip(8);
      }
    }
    blockFlags |= flags & kRunBlockBits;
    if (flags & kRunOldReversed) blockFlags |= kBlockOldReversed;
    flags &= ~(kRunBlockBits | kRunOldReversed);
    const bool endsLine = (flags & PKTextWord::kLineBreak) != 0;
    flags &= ~uint32_t(PKTextWord::kLineBreak);
    if (endsLine && afterBreak && runText.IsEmpty()) {
      runText = " ";
      flags = 0;
    }
    const char* s = runText.GetStr();
    for (size_t i = 0; s[i];) {
      const size_t length = IsDBCSLeadByte(static_cast<unsigned char>(s[i])) && s[i + 1] ? 2 : 1;
      char character[3] = {};
      std::memcpy(character, s + i, length);
      const int32_t upright = IsUprightCharacter(character) ? PKTextWord::kUpright : 0;
      AppendWord(text, face.GetStr(), size, characterGap, int32_t(flags) | upright, character);
      i += length;
    }
    if (endsLine) {
      AppendWord(text, face.GetStr(), size, characterGap, PKTextWord::kLineBreak, "");
      ++lineBreaks;
    }
    afterBreak = endsLine;
  }
  text.SetFlags(blockFlags);
  for (int i = 0; i < lineBreaks; ++i) text.SetLineGap(i, lineGap);
  text.SetHalfWidthMask(0xFFFF);
}

}  // namespace

void PKText::ReadOlderRecord(KxArchive& ar) {
  // Converted aside, so that a record refused part way leaves this block as it was.
  PKText read(*this);
  KxCheckedReader in(ar);
  const uint32_t version = in.Read<uint32_t>();
  if (version >= kTaggedVersion)
    ReadTagged(in, read);
  else
    ReadFlat(in, version, read);
  for (int i = 0; i < read.GetRubyCount(); ++i) {
    const PKTextRubi* ruby = read.GetRuby(i);
    if (ruby->GetFirstWord() < 0 || ruby->GetLastWord() < ruby->GetFirstWord() ||
        ruby->GetLastWord() >= read.GetWordCount())
      Refuse();
  }
  CopyFrom(read);
}

}  // namespace PKTOOL
