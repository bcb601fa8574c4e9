/*
 * Edits and queries a text block held as an array of owned, heap-allocated words in which line
 * breaks are words too. A line number is never stored: it is the count of break words before a
 * position, so queries walk the words from the start. Rubies refer to words by index and gaps to
 * lines by number, which is why inserting or deleting words must also renumber both. The text
 * setters all run through one routine that clears the block, cuts the string into words and hands
 * them to InsertWords. Words and rubies passed in are copied, so callers keep their own objects.
 */
#include "PKText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKAppHost.h"
#include "PKTextCharacters.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/codepage.h"

namespace PKTOOL {

PKTextWord::~PKTextWord() = default;
PKTextRubi::~PKTextRubi() = default;

// Needs the application host to exist already: its page resolution replaces the member's default
// of 600.
PKText::PKText() {
  LoadPunctuationStrings();
  m_resolution = pkGetAppHost()->GetPageResolutionStandard();
}

// Delegating to the default constructor first means the object counts as constructed, so its
// destructor still runs if CopyFrom throws.
PKText::PKText(const PKText& other) : PKText() { CopyFrom(other); }

PKText& PKText::operator=(const PKText& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

PKText::~PKText() { Clear(); }

void PKText::LoadPunctuationStrings() { LoadPunctuationCodes(); }

void PKText::CopyFrom(const PKText& other) {
  // Without this test, Clear would delete the very words about to be copied.
  if (this == &other) return;
  Clear();
  m_flags = other.m_flags;
  m_halfWidthMask = other.m_halfWidthMask;
  m_resolution = other.m_resolution;
  m_whiteEdgeWidth = other.m_whiteEdgeWidth;
  std::copy(std::begin(other.m_lineGaps), std::end(other.m_lineGaps), m_lineGaps);
  try {
    for (PKTextWord* word : other.m_words) {
      // The unique_ptr owns the copy until Add has returned; if Add throws, the copy is freed here
      // and the words already added are freed by the catch block.
      std::unique_ptr<PKTextWord> copy(new PKTextWord(*word));
      m_words.Add(copy.get());
      copy.release();
    }
    for (PKTextRubi* ruby : other.m_rubies) {
      std::unique_ptr<PKTextRubi> copy(new PKTextRubi(*ruby));
      m_rubies.Add(copy.get());
      copy.release();
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void PKText::Clear() {
  for (PKTextWord* word : m_words) delete word;
  m_words.RemoveAll();
  for (PKTextRubi* ruby : m_rubies) delete ruby;
  m_rubies.RemoveAll();
}

// ---- Editing ----

void PKText::InsertWords(const PKTextWord* words, int count, int at) {
  const int oldCount = m_words.GetCount();
  if (count <= 0 || !words) return;
  if (at < 0 || at > oldCount) at = oldCount;
  int breaks = 0;
  for (int i = 0; i < count; ++i) breaks += words[i].IsLineBreak();
  // Tested before anything changes. With 255 lines, one more break is accepted (256) and two are
  // refused.
  if (GetLineCount() + breaks > kMaxLines) kxThrowError(KXERR_INVALID_PARAMETER);

  // Copies first, so that a failure leaves the block as it was.
  std::vector<std::unique_ptr<PKTextWord>> copies;
  copies.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) copies.emplace_back(new PKTextWord(words[i]));
  const int before = CountLineBreaksBefore(at);
  m_words.SetSize(oldCount + count);
  // Fetched after SetSize, so that the pointer refers to the resized array.
  PKTextWord** data = m_words.GetData();
  std::memmove(data + at + count, data + at, sizeof(PKTextWord*) * static_cast<size_t>(oldCount - at));
  for (int i = 0; i < count; ++i) data[at + i] = copies[static_cast<size_t>(i)].release();

  if (breaks > 0) {
    // Lines after the insertion move down by the lines it opens, which start at 0.
    for (int i = kMaxLines - 1; i > before + breaks; --i) m_lineGaps[i] = m_lineGaps[i - breaks];
    for (int i = before + 1; i <= before + breaks && i < kMaxLines; ++i) m_lineGaps[i] = 0.0;
  }
  // Both ends are tested separately, so an insertion inside a ruby widens it: two words inserted
  // at 4 turn a ruby over 3..5 into 3..7, while at 3 they move it to 5..7.
  for (PKTextRubi* ruby : m_rubies) {
    if (ruby->m_firstWord >= at) ruby->m_firstWord += count;
    if (ruby->m_lastWord >= at) ruby->m_lastWord += count;
  }
}

void PKText::DeleteWords(int count, int at) {
  const int oldCount = m_words.GetCount();
  if (at < 0) at = oldCount - count;
  // Reached when more words are asked for than exist: with 5 words and count 8, at becomes -3, so
  // count drops to 5 and at to 0.
  if (at < 0) {
    count += at;
    at = 0;
  }
  count = std::min(count, oldCount - at);
  if (count <= 0) return;
  const int before = CountLineBreaksBefore(at);
  int breaks = 0;
  for (int i = at; i < at + count; ++i) {
    breaks += m_words[i]->IsLineBreak();
    delete m_words[i];
  }
  PKTextWord** data = m_words.GetData();
  std::memmove(data + at, data + at + count, sizeof(PKTextWord*) * static_cast<size_t>(oldCount - at - count));
  m_words.SetSize(oldCount - count);

  if (breaks > 0) {
    // A merged line takes the gap of the later line; a 0 there gives way to the
    // gap of the line before.
    for (int m = before; m < kMaxLines; ++m) {
      double moved = m + breaks < kMaxLines ? m_lineGaps[m + breaks] : 0.0;
      m_lineGaps[m] = moved == 0.0 && m >= 1 ? m_lineGaps[m - 1] : moved;
    }
  }
  // Runs backwards because RemoveAt shifts the later entries down. Deleting words 4 and 5 turns a
  // ruby over 3..7 into 3..5, one over 2..5 into 2..3 and one over 8..9 into 6..7.
  for (int i = m_rubies.GetCount() - 1; i >= 0; --i) {
    PKTextRubi* ruby = m_rubies[i];
    if (ruby->m_firstWord >= at && ruby->m_firstWord < at + count) {
      delete ruby;
      m_rubies.RemoveAt(i);
      continue;
    }
    if (ruby->m_firstWord >= at) ruby->m_firstWord -= count;
    // A ruby that ended inside the range now ends at the last word before it.
    if (ruby->m_lastWord >= at + count)
      ruby->m_lastWord -= count;
    else if (ruby->m_lastWord >= at)
      ruby->m_lastWord = at - 1;
  }
}

void PKText::AddRuby(const PKTextRubi& ruby) {
  // The ruby's word range is not checked against the block here; that is up to the caller.
  std::unique_ptr<PKTextRubi> copy(new PKTextRubi(ruby));
  m_rubies.Add(copy.get());
  copy.release();
}

void PKText::DeleteRuby(int index) {
  if (index == -1) index = m_rubies.GetCount() - 1;
  // Also catches -1 on a block without rubies, where the index is still -1.
  if (index < 0 || index >= m_rubies.GetCount()) return;
  delete m_rubies[index];
  m_rubies.RemoveAt(index);
}

void PKText::SortRubies() {
  if (m_rubies.GetCount() < 2) return;
  // Stable, so rubies with the same first word keep their order, on which FindRubyAt's choice
  // between overlapping rubies depends.
  std::stable_sort(m_rubies.begin(), m_rubies.end(),
                   [](const PKTextRubi* a, const PKTextRubi* b) { return a->m_firstWord < b->m_firstWord; });
}

// The block is emptied before the text is looked at, so null text, or text refused for too many
// lines, leaves it without words. A CR or LF that is not part of a pair becomes an ordinary
// character word.
void PKText::SetTextWith(const char* text, const char* face, double size, int32_t flags, bool breaks) {
  Clear();
  if (!text) return;
  std::vector<PKTextWord> words;
  int lineBreaks = 0;
  for (size_t i = 0; text[i];) {
    PKTextWord word;
    word.SetFontName(face);
    word.SetSize(size);
    word.SetFlags(flags);
    if (text[i] == '\r' && text[i + 1] == '\n') {
      if (breaks) {
        // 255 breaks make the full 256 lines; the next one is refused.
        if (++lineBreaks >= kMaxLines) kxThrowError(KXERR_INVALID_PARAMETER);
        word.SetFlags(PKTextWord::kLineBreak);
      }
      words.push_back(word);
      i += 2;
      continue;
    }
    // A lead byte at the very end counts as one byte; taking two would step over the terminator.
    size_t length = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    char character[3] = {text[i], length == 2 ? text[i + 1] : '\0', '\0'};
    word.SetText(character);
    words.push_back(word);
    i += length;
  }
  if (!words.empty()) InsertWords(words.data(), static_cast<int>(words.size()), -1);
}

void PKText::SetText(const char* text) { SetTextWith(text, kDefaultFace, kDefaultSize, 0, true); }

void PKText::SetTextWithFlags(const char* text, int32_t flags) {
  SetTextWith(text, kDefaultFace, kDefaultSize, flags, false);
}

void PKText::SetTextWithFont(const char* text, const char* face, double size) {
  SetTextWith(text, face, size, 0, true);
}

void PKText::SetTextWithFontAndFlags(const char* text, const char* face, double size, int32_t flags) {
  SetTextWith(text, face, size, flags, false);
}

// ---- Queries ----

int PKText::GetLineCount() const { return 1 + CountLineBreaksBefore(m_words.GetCount()); }

// The result is also the line number of the word at index, counted from 0; a break word belongs to
// the line it ends. An index past the end is clamped, and a negative one gives 0.
int PKText::CountLineBreaksBefore(int index) const {
  index = std::min(index, m_words.GetCount());
  int breaks = 0;
  for (int i = 0; i < index; ++i) breaks += m_words[i]->IsLineBreak();
  return breaks;
}

namespace {

int InputLength(const PKTextWord& word) { return word.IsLineBreak() ? 2 : word.GetText().GetLength(); }

}  // namespace

int PKText::GetCharacterLength() const {
  int length = 0;
  for (const PKTextWord* word : m_words) length += InputLength(*word);
  return length;
}

int PKText::LineOfOffset(int offset) const {
  int reached = 0, line = 0;
  for (const PKTextWord* word : m_words) {
    if (reached >= offset) break;
    reached += InputLength(*word);
    line += word->IsLineBreak();
  }
  return line;
}

// An offset in the middle of a two-byte character covers the whole word. Empty words have length
// 0, so those lying exactly at the offset are not counted.
int PKText::WordOfOffset(int offset) const {
  int reached = 0, words = 0;
  for (const PKTextWord* word : m_words) {
    if (reached >= offset) break;
    reached += InputLength(*word);
    ++words;
  }
  return words;
}

int PKText::GetText(KxString& out, int withoutLineBreaks) const {
  if (m_words.GetCount() == 0) return 0;
  std::string text;
  for (const PKTextWord* word : m_words) {
    if (word->IsLineBreak()) {
      if (!withoutLineBreaks) text += "\r\n";
    } else {
      text += word->GetText().GetStr();
    }
  }
  out = text.c_str();
  return 1;
}

void PKText::GetPlainText(KxString& out) const {
  // GetText leaves its output alone when there are no words, so old content has to be removed
  // first.
  out.Empty();
  GetText(out, 1);
}

// Both ends of a ruby's range are inclusive. Where rubies overlap, the lowest index wins;
// rubyIndex may be null and is not written when nothing is found.
PKTextRubi* PKText::FindRubyAt(int word, int* rubyIndex) const {
  for (int i = 0; i < m_rubies.GetCount(); ++i) {
    PKTextRubi* ruby = m_rubies[i];
    if (word >= ruby->m_firstWord && word <= ruby->m_lastWord) {
      if (rubyIndex) *rubyIndex = i;
      return ruby;
    }
  }
  return nullptr;
}

// A ruby counts only for the line of its first word, even if its range runs past a break.
bool PKText::HasRubyOnLine(int line) const {
  for (const PKTextRubi* ruby : m_rubies)
    if (CountLineBreaksBefore(ruby->m_firstWord) == line) return true;
  return false;
}

// ---- Punctuation of older files ----

void PKText::ClearHalfWidthOfUsedMarks() {
  // Closing marks, opening marks, then the rest; the first match decides.
  static const int kOrder[] = {50, 51, 52, 53, 55, 57, 59, 61, 63, 65, 67, 69,
                               58, 60, 62, 64, 66, 68, 54, 56, 72, 73, 74};
  for (const PKTextWord* word : m_words) {
    // Ids 70 and 71 are absent from the list, which keeps bit 0x8000 set. A result of 0 means no
    // match, also for a word whose text is not exactly one character.
    int id = FindPunctuation(TextCharacterCode(word->GetText()), kOrder, static_cast<int>(std::size(kOrder)));
    // Both marks of a pair share a bit: 56 and 57 each give 0x80 << 1 = 0x100, so either one
    // clears the class for the whole block.
    if (id) m_halfWidthMask &= ~PunctuationClassBit(id);
  }
}

int CountTextCharacters(const char* text) {
  if (!text) return 0;
  int count = 0;
  for (size_t i = 0; text[i]; ++count) {
    if (text[i] == '\r' && text[i + 1] == '\n')
      i += 2;
    else
      i += IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
  }
  return count;
}

}  // namespace PKTOOL
