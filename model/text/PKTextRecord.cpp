// The text block record: four sections (header, line gaps, words, rubies) in
// the archive's byte order. The real-valued fields came later than the
// integers before them; a reader tells the older, shorter forms by the bytes
// left in each section.
#include "PKText.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "KxArchive.h"
#include "KxCheckedReader.h"
#include "KxString.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Truncated toward zero; values beyond the 32-bit range stop at its ends.
int32_t Truncated(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double ReadFinite(KxCheckedReader& in) {
  double value = in.Read<double>();
  if (!std::isfinite(value)) kxThrowError(KXERR_FILE_FORMAT);
  return value;
}

}  // namespace

KxArchive& PKTextWord::Write(KxArchive& ar, const PKTextWord& word) {
  ar.BeginSection();
  ar << static_cast<uint32_t>(word.GetFlags()) << word.GetText() << word.GetFontName();
  ar << Truncated(word.GetSize()) << Truncated(word.GetGap());
  ar << word.GetSize() << word.GetGap();
  ar.EndSection();
  return ar;
}

KxArchive& PKTextWord::Read(KxArchive& ar, PKTextWord& word) {
  // Kept within the section that holds the word (the text block's words).
  KxCheckedReader in = KxCheckedReader::WithinOpenSection(ar);
  KxString text, face;
  in.Begin();
  const int32_t flags = static_cast<int32_t>(in.Read<uint32_t>());
  in.ReadString(text);
  in.ReadString(face);
  double size = in.Read<int32_t>();
  double gap = in.Read<int32_t>();
  if (in.Remaining() > 0) {
    size = ReadFinite(in);
    gap = ReadFinite(in);
  }
  in.End();
  word.SetFlags(flags);
  word.SetText(text);
  word.SetFontName(face);
  word.SetSize(size);
  word.SetGap(gap);
  word.SetBounds(KxRect());
  return ar;
}

void PKText::WriteRecord(KxArchive& ar) const {
  const int lines = GetLineCount();
  ar.BeginSection();
  ar << m_flags << m_halfWidthMask << m_resolution;
  ar << int32_t(lines) << int32_t(m_words.GetCount()) << int32_t(m_rubies.GetCount());
  ar << m_whiteEdgeWidth;
  ar.EndSection();

  ar.BeginSection();
  for (int i = 0; i < lines; ++i) ar << Truncated(m_lineGaps[i]);
  for (int i = 0; i < lines; ++i) ar << m_lineGaps[i];
  ar.EndSection();

  ar.BeginSection();
  for (const PKTextWord* word : m_words) PKTextWord::Write(ar, *word);
  ar.EndSection();

  ar.BeginSection();
  for (const PKTextRubi* ruby : m_rubies) {
    ar.BeginSection();
    ar << ruby->m_flags << ruby->m_text << ruby->m_fontName;
    ar << Truncated(ruby->m_size) << Truncated(ruby->m_distance) << Truncated(ruby->m_shift)
       << Truncated(ruby->m_spacing);
    ar << ruby->m_firstWord << ruby->m_lastWord;
    ar << ruby->m_size << ruby->m_distance << ruby->m_shift << ruby->m_spacing;
    ar.EndSection();
  }
  ar.EndSection();
}

void PKText::ReadRecord(KxArchive& ar) {
  KxCheckedReader in(ar);
  // Everything is read aside and taken over only when the whole record is good.
  in.Begin();
  const uint32_t flags = in.Read<uint32_t>();
  const uint32_t mask = in.Read<uint32_t>();
  const double resolution = ReadFinite(in);
  if (resolution <= 0.0) kxThrowError(KXERR_FILE_FORMAT);
  const int32_t lines = in.Read<int32_t>();
  const int32_t wordCount = in.Read<int32_t>();
  const int32_t rubyCount = in.Read<int32_t>();
  if (lines < 1 || lines > kMaxLines || wordCount < 0 || rubyCount < 0) kxThrowError(KXERR_FILE_FORMAT);
  double whiteEdge = m_whiteEdgeWidth;
  if (in.Remaining() > 0) whiteEdge = ReadFinite(in);
  in.End();

  double gaps[kMaxLines] = {};
  in.Begin();
  in.Need(4ull * static_cast<uint32_t>(lines));
  for (int i = 0; i < lines; ++i) gaps[i] = in.Read<int32_t>();
  if (in.Remaining() > 0)
    for (int i = 0; i < lines; ++i) gaps[i] = ReadFinite(in);
  in.End();

  // A word record is at least its section length, flags, two empty strings
  // and two integers: 20 bytes; a ruby record 36.
  std::vector<std::unique_ptr<PKTextWord>> words;
  in.Begin();
  if (static_cast<uint64_t>(wordCount) * 20 > in.Remaining()) kxThrowError(KXERR_FILE_FORMAT);
  int breaks = CountLineBreaksBefore(m_words.GetCount());
  for (int32_t i = 0; i < wordCount; ++i) {
    auto word = std::make_unique<PKTextWord>();
    PKTextWord::Read(in.Archive(), *word);
    if (word->IsLineBreak() && ++breaks >= kMaxLines) kxThrowError(KXERR_FILE_FORMAT);
    words.push_back(std::move(word));
  }
  in.End();

  const int64_t totalWords = static_cast<int64_t>(m_words.GetCount()) + wordCount;
  std::vector<std::unique_ptr<PKTextRubi>> rubies;
  in.Begin();
  if (static_cast<uint64_t>(rubyCount) * 36 > in.Remaining()) kxThrowError(KXERR_FILE_FORMAT);
  for (int32_t i = 0; i < rubyCount; ++i) {
    auto ruby = std::make_unique<PKTextRubi>();
    in.Begin();
    ruby->m_flags = in.Read<uint32_t>();
    in.ReadString(ruby->m_text);
    in.ReadString(ruby->m_fontName);
    ruby->m_size = in.Read<int32_t>();
    ruby->m_distance = in.Read<int32_t>();
    ruby->m_shift = in.Read<int32_t>();
    ruby->m_spacing = in.Read<int32_t>();
    ruby->m_firstWord = in.Read<int32_t>();
    ruby->m_lastWord = in.Read<int32_t>();
    if (in.Remaining() > 0) {
      ruby->m_size = ReadFinite(in);
      ruby->m_distance = ReadFinite(in);
      ruby->m_shift = ReadFinite(in);
      ruby->m_spacing = ReadFinite(in);
    }
    in.End();
    // Layout and drawing reach the base words through these indexes.
    if (ruby->m_firstWord < 0 || ruby->m_firstWord > ruby->m_lastWord || ruby->m_lastWord >= totalWords)
      kxThrowError(KXERR_FILE_FORMAT);
    rubies.push_back(std::move(ruby));
  }
  in.End();

  m_flags = flags;
  m_halfWidthMask = mask;
  m_resolution = resolution;
  m_whiteEdgeWidth = whiteEdge;
  for (int i = 0; i < lines; ++i) m_lineGaps[i] = gaps[i];
  for (auto& word : words) {
    m_words.Add(word.get());
    word.release();
  }
  for (auto& ruby : rubies) {
    m_rubies.Add(ruby.get());
    ruby.release();
  }
}

}  // namespace PKTOOL
