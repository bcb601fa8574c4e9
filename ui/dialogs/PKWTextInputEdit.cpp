/*
 * Keeps a Windows edit control in step with the dialog's block of formatted words, where the block
 * is the master and the control shows its plain text. Keys, input method text and clipboard
 * messages are caught before the control acts on them, and the control's byte selection is turned
 * into word indexes. The block is then changed, the whole text is written back with a new caret,
 * and the owner is told through OnTextChanged. Input method text is added without an undo snapshot
 * of its own; EndComposition takes one for the run, so the other editing paths call it first.
 */
#include "PKWTextInputEdit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PKText.h"
#include "PKTextCharacters.h"
#include "PKTextSettings.h"
#include "PKTextStyle.h"
#include "PKTextWord.h"
#include "PKToolAppHost.h"
#include "PKWFontList.h"
#include "PKWTextDlg.h"
#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/user.h"

#ifndef WM_IME_ENDCOMPOSITION
#define WM_IME_ENDCOMPOSITION 0x010E
#endif

namespace PKTOOL {

namespace {

constexpr const char* kExternalFace = "Quillpage-EXP";
// Counted in bytes, so a double-byte character and a line break use up 2 each.
constexpr int kMaxBytes = PKWTextDlg::kMaxTextBytes;

// Bytes a word takes in the edit's text.
int WordBytes(const PKTextWord& w) { return w.IsLineBreak() ? 2 : (int)std::strlen(w.GetText().GetStr()); }

// Gives the edit control's byte offset at which a word starts. For "A", a double-byte character
// and a line break, index 3 gives 1 + 2 + 2 = 5. An index past the end gives the length of the
// whole text.
int ByteOfWord(const PKText& text, int index) {
  int bytes = 0;
  for (int i = 0; i < index && i < text.GetWordCount(); ++i) bytes += WordBytes(*text.GetWord(i));
  return bytes;
}

std::string EditText(HWND edit) {
  const int n = ::GetWindowTextLengthA(edit);
  std::string text((size_t)n + 1, '\0');
  ::GetWindowTextA(edit, text.data(), n + 1);
  // The reported length can be larger than the text really copied, so the string is cut at its
  // terminator.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The characters of a text as the input method's and the clipboard's text
// is taken: CR LF (or a lone LF) one line break of 2 bytes, a double-byte
// character 2 bytes, any other byte 1; stops before the character that
// would bring the block past the limit.
std::vector<std::string> TakeCharacters(const char* text, int room) {
  std::vector<std::string> out;
  int used = 0;
  for (const char* p = text; p && *p;) {
    std::string c;
    if (p[0] == '\r' && p[1] == '\n') {
      c = "\r\n";
      p += 2;
    } else if (p[0] == '\n' || p[0] == '\r') {
      // A lone CR or LF grows from 1 byte to 2 here, so the limit is checked against the converted
      // size and not the source size.
      c = "\r\n";
      p += 1;
    } else if (::IsDBCSLeadByte((BYTE)p[0]) && p[1]) {
      c.assign(p, 2);
      p += 2;
    } else {
      // A lead byte at the very end of the text also lands here and is taken as a single byte.
      c.assign(p, 1);
      p += 1;
    }
    const int bytes = (int)c.size();
    // With room 3, "ab" followed by a double-byte character stops after "ab", since 2 + 2 > 3.
    // Later characters are not tried even if they would fit, so the result is an unbroken start of
    // the text.
    if (used + bytes > room) break;
    used += bytes;
    out.push_back(c);
  }
  return out;
}

}  // namespace

PKWTextInputEdit::~PKWTextInputEdit() = default;

// May be null when there is no owner or the owner has no text block, so callers test the result
// before using it.
PKText* PKWTextInputEdit::Block() const { return m_owner ? m_owner->GetTextBlock() : nullptr; }

// ---------------------------------------------------------------------------
// Positions

// The edit control of the platform counts its positions in bytes of its
// text (double-byte characters two), whatever version of the common
// controls it reports: positions go to and from it unchanged.
void PKWTextInputEdit::GetEditSelectionBytes(HWND edit, int& start, int& end) {
  // The positions are fetched through pointers because the message's return value packs them into
  // 16 bits each.
  DWORD a = 0, b = 0;
  ::SendMessageA(edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  const int length = ::GetWindowTextLengthA(edit);
  start = std::min((int)a, length);
  end = std::min((int)b, length);
}

void PKWTextInputEdit::SetEditSelectionBytes(HWND edit, int start, int end, int noScroll) {
  ::SendMessageA(edit, EM_SETSEL, (WPARAM)start, (LPARAM)end);
  if (!noScroll) ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

bool PKWTextInputEdit::HasSelection() {
  if (!m_hWnd) return false;
  int start = 0, end = 0;
  GetEditSelectionBytes(m_hWnd, start, end);
  return start < end;
}

// Gives the first and last word of the selection, both included. With a bare caret both are the
// word behind it, or the word before it when backspace is set. Returns false for an empty text,
// for a caret at the end without backspace, and for backspace at the very start. The outputs may
// have been written even when the result is false.
bool PKWTextInputEdit::GetSelectedWords(int& first, int& last, int lineBreaksAllowed, int backspace) {
  PKText* text = Block();
  if (!text || !m_hWnd || text->GetWordCount() == 0) return false;
  int start = 0, end = 0;
  GetEditSelectionBytes(m_hWnd, start, end);
  if (start < end) {
    // The end moves back onto the last selected character.
    const std::string s = EditText(m_hWnd);
    int lastStart = -1;
    // Walks from the start of the text because a byte alone does not tell whether it is the second
    // half of a character. For "A", a double-byte character and "B" with bytes 0 to 3 selected,
    // the characters start at 0 and 1, so end becomes 1 and the last word is 1.
    for (int i = 0; i < end && i < (int)s.size();) {
      const int step = (s[i] == '\r' && i + 1 < (int)s.size() && s[i + 1] == '\n') ? 2
                       : (::IsDBCSLeadByte((BYTE)s[i]) && i + 1 < (int)s.size()) ? 2 : 1;
      // A character that the selection covers in part does not count as selected.
      if (i + step <= end) lastStart = i;
      i += step;
    }
    end = lastStart >= 0 ? lastStart : end - 1;
    // A real selection is taken as it stands; stepping one word back applies to a bare caret.
    backspace = 0;
  }
  first = text->WordOfOffset(start);
  last = text->WordOfOffset(end);
  if (backspace && first == last) {
    --first;
    --last;
    if (first < 0) return false;
  }
  const int count = text->GetWordCount();
  if (first >= count || last >= count) return false;
  if (!lineBreaksAllowed) {
    if (first > last) return false;
    bool character = false;
    // Without lineBreaksAllowed, a range made up of nothing but line breaks is refused.
    for (int i = first; i <= last && !character; ++i) character = !text->GetWord(i)->IsLineBreak();
    if (!character) return false;
  }
  return true;
}

bool PKWTextInputEdit::GetSelectedLines(int& first, int& last, int lineBreaksAllowed) {
  PKText* text = Block();
  int firstWord = 0, lastWord = 0;
  if (!text || !GetSelectedWords(firstWord, lastWord, lineBreaksAllowed, 0)) return false;
  first = text->CountLineBreaksBefore(firstWord);
  last = text->CountLineBreaksBefore(lastWord);
  const int lines = text->GetLineCount();
  return first < lines && last < lines;
}

// ---------------------------------------------------------------------------
// Editing the block

void PKWTextInputEdit::SyncFromBlock(int start, int end) {
  PKText* text = Block();
  if (!m_hWnd || !text) return;
  KxString plain;
  text->GetText(plain, 0);
  ::SetWindowTextA(m_hWnd, plain.GetStr());
  // Replacing the text loses the control's selection, so it is set again, in bytes of the new
  // text.
  SetEditSelectionBytes(m_hWnd, start, end, 0);
}

// Changes the block and the control but does not notify the owner; callers follow it with
// OnTextChanged.
void PKWTextInputEdit::DeleteSelectedWords(int backspace, int lineBreaksAllowed) {
  PKText* text = Block();
  int first = 0, last = 0;
  if (!text || !GetSelectedWords(first, last, lineBreaksAllowed, backspace)) return;
  // Words before the deleted range stay put, so this offset is still right after the deletion.
  const int caret = ByteOfWord(*text, first);
  text->DeleteWords(last - first + 1, first);
  SyncFromBlock(caret, caret);
}

// Removes the selected words and returns the index to insert at, or -1 to append. caretByte
// receives the byte offset of that place. The control still shows the old text afterwards, so a
// caller must insert its words and then call SyncFromBlock.
int PKWTextInputEdit::PrepareInsert(int& caretByte) {
  PKText* text = Block();
  int start = 0, end = 0;
  GetEditSelectionBytes(m_hWnd, start, end);
  int first = 0, last = 0;
  if (start < end && GetSelectedWords(first, last, 1, 0)) {
    text->DeleteWords(last - first + 1, first);
    caretByte = ByteOfWord(*text, first);
    // Deleting up to the end leaves no word at first, and the insertion becomes an append.
    return first < text->GetWordCount() ? first : -1;
  }
  const int at = text->WordOfOffset(start);
  caretByte = ByteOfWord(*text, at);
  return at < text->GetWordCount() ? at : -1;
}

void PKWTextInputEdit::SetLineGaps(int firstLine, int lastLine, double gap) {
  PKText* text = Block();
  if (!text) return;
  lastLine = std::min(lastLine, PKText::kMaxLines - 1);
  for (int line = std::max(firstLine, 0); line <= lastLine; ++line) text->SetLineGap(line, gap);
}

// Swaps the character and the word's font together, since the replacement codes belong to that
// font. Nothing changes unless a style is current and an installed face name begins with
// kExternalFace. The caller stores the resulting character in the word.
void PKWTextInputEdit::SubstituteQuotes(PKTextWord& word, KxString& character) {
  PKWFontList* fonts = pkGetToolAppHost()->GetFontList();
  PKTextStyle* style = m_owner ? m_owner->CurrentStyle() : nullptr;
  if (!fonts || !style) return;
  bool expInstalled = false;
  for (int i = 0; i < fonts->GetCount() && !expInstalled; ++i)
    expInstalled = std::strncmp(fonts->m_fonts[i].faceName, kExternalFace, std::strlen(kExternalFace)) == 0;
  if (!expInstalled) return;
  // The user-defined characters stand as their codes, high byte first, as
  // the character list gives them.
  const uint32_t code = TextCharacterCode(character.GetStr());
  uint16_t replacement = 0;
  if (style->autoQuotes && code == 0x201C) replacement = 0xF06C;
  else if (style->autoQuotes && code == 0x201D) replacement = 0xF06D;
  else if (style->autoDoubleQuotes && code == 0x301D) replacement = 0xF074;
  else if (style->autoDoubleQuotes && code == 0x301F) replacement = 0xF075;
  if (!replacement) return;
  // 0xF06C becomes the bytes F0 and 6C.
  const char bytes[3] = {(char)(replacement >> 8), (char)(replacement & 0xFF), 0};
  character = bytes;
  word.SetFontName(kExternalFace);
}

// Replaces the selection with as many characters of text as fit and returns the number of words
// inserted, 0 if none. The words are fully built before the block is touched.
int PKWTextInputEdit::InsertTextWords(const char* text, int quoteSubstitution, int useLinePage, int push) {
  PKText* block = Block();
  if (!block || !m_owner || !text) return 0;
  const std::vector<std::string> chars = TakeCharacters(text, kMaxBytes - block->GetCharacterLength());
  // Returning before PrepareInsert keeps the selected words when there is nothing to put in their
  // place.
  if (chars.empty()) return 0;
  std::vector<PKTextWord> words(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    PKTextWord& w = words[i];
    if (chars[i] == "\r\n") {
      m_owner->FormatNewCharacter(w, "\r\n");
      w.SetFlags(PKTextWord::kLineBreak);
      continue;
    }
    m_owner->FormatNewCharacter(w, chars[i].c_str());
    KxString character(chars[i].c_str());
    if (quoteSubstitution && chars[i].size() == 2) SubstituteQuotes(w, character);
    w.SetText(character.GetStr());
  }
  int caret = 0;
  const int at = PrepareInsert(caret);
  block->InsertWords(words.data(), (int)words.size(), at);
  // After an append the new words are the last ones: 3 words added to 10 make 13, so they run from
  // 13 - 3 = 10 to 12.
  const int firstWord = at < 0 ? block->GetWordCount() - (int)words.size() : at;
  const int lastWord = firstWord + (int)words.size() - 1;
  // The lines of the new words take the line spacing.
  PKTextStyle* style = m_owner->CurrentStyle();
  const bool byStyle = m_owner->Settings().useTextStyle && style;
  // The style's gap wins when text styles are in use, then the dialog's own value if useLinePage
  // is set. In the remaining case the line gaps are left alone.
  const double gap = byStyle ? style->lineGap : (useLinePage ? m_owner->LineGapValue() : block->GetLineGap(0));
  if (byStyle || useLinePage)
    SetLineGaps(block->CountLineBreaksBefore(firstWord), block->CountLineBreaksBefore(lastWord), gap);
  int bytes = 0;
  for (const std::string& c : chars) bytes += (int)c.size();
  SyncFromBlock(caret + bytes, caret + bytes);
  m_owner->OnTextChanged(push);
  return (int)words.size();
}

void PKWTextInputEdit::InsertPlainText(const char* text) { InsertTextWords(text, 1, 1, 1); }

void PKWTextInputEdit::OnImeResult(const char* text) {
  // Push is 0 here, and m_composing notes that a snapshot is still owed. Text that did not fit
  // inserts nothing and owes none.
  if (InsertTextWords(text, 1, 1, 0) > 0) m_composing = 1;
}

// Settles the snapshot owed by input method text. A second call does nothing, so it can be called
// ahead of any edit.
void PKWTextInputEdit::EndComposition() {
  if (!m_composing) return;
  m_composing = 0;
  if (m_owner) m_owner->PushUndoSnapshot();
}

// Restyles the run of digits around index once it is at least length long. With length 3, typing
// "3" after "12" finds before = 2 and after = 0, so all three words change. Each side is searched
// for at most length - 1 words, so an insertion in the middle of a longer run changes up to 5.
void PKWTextInputEdit::ApplyDigitRun(int index, int length) {
  PKText* text = Block();
  PKTextStyle* style = m_owner ? m_owner->CurrentStyle() : nullptr;
  if (!text || !style || !style->thirdWidthDigits || index < 0 || index >= text->GetWordCount()) return;
  auto isDigit = [&](int i) {
    const PKTextWord& w = *text->GetWord(i);
    const int cls = GetCharClass(w.GetText().GetStr());
    // Both class bits must be set, and a line break ends the run.
    return !w.IsLineBreak() && (cls & 0x1000) && (cls & 0x10);
  };
  if (!isDigit(index)) return;
  int after = 0, before = 0;
  while (after < length - 1 && index + after + 1 < text->GetWordCount() && isDigit(index + after + 1)) ++after;
  while (before < length - 1 && index - before - 1 >= 0 && isDigit(index - before - 1)) ++before;
  if (before + 1 + after < length) return;
  for (int i = index - before; i <= index + after; ++i) {
    PKTextWord& w = *text->GetWord(i);
    w.SetFontName(style->fontNames[PKTextStyle::kSlotThirdDigit].GetStr());
    w.SetSize(style->fontSizes[PKTextStyle::kSlotThirdDigit]);
    w.SetFlags(w.GetFlags() | PKTextWord::kUpright);
  }
}

// Returns 1 when the key has been dealt with, even if there was nothing to delete or no room for a
// break, so that the control does not edit its text on its own. 0 leaves the key to the control.
int PKWTextInputEdit::HandleEditKey(int key) {
  PKText* text = Block();
  if (key != VK_BACK && key != VK_DELETE && key != VK_RETURN) return 0;
  if (!text || !m_owner) return 1;
  EndComposition();
  if (key == VK_BACK || key == VK_DELETE) {
    int first = 0, last = 0;
    if (GetSelectedWords(first, last, 1, key == VK_BACK)) {
      DeleteSelectedWords(key == VK_BACK, 1);
      m_owner->RefreshFromSelection();
      m_owner->OnTextChanged(1);
    }
    return 1;
  }
  // Enter: a line break word, when the text has room for it.
  if (text->GetCharacterLength() + 2 > kMaxBytes || text->GetLineCount() >= PKText::kMaxLines) return 1;
  int caret = 0;
  const int at = PrepareInsert(caret);
  PKTextWord lineBreak;
  lineBreak.SetFlags(PKTextWord::kLineBreak);
  text->InsertWords(&lineBreak, 1, at);
  const int index = at < 0 ? text->GetWordCount() - 1 : at;
  PKTextStyle* style = m_owner->CurrentStyle();
  // Counts the breaks before the new one, so the gap goes to the line that the break ends.
  const int line = text->CountLineBreaksBefore(index);
  if (line < PKText::kMaxLines)
    text->SetLineGap(line, m_owner->Settings().useTextStyle && style ? style->lineGap : m_owner->LineGapValue());
  SyncFromBlock(caret + 2, caret + 2);
  m_owner->OnTextChanged(1);
  return 1;
}

void PKWTextInputEdit::OnCharTyped(unsigned ch, LPARAM keyData) {
  PKText* text = Block();
  if (!text || !m_owner) return;
  EndComposition();
  if (ch >= 32 && ch <= 126 && text->GetCharacterLength() < kMaxBytes) {
    const char character[2] = {(char)ch, 0};
    PKTextWord word;
    m_owner->FormatNewCharacter(word, character);
    // Mirrors one typed printable ASCII character, which is why the caret moves by exactly 1 byte
    // below.
    word.SetText(character);
    int caret = 0;
    const int at = PrepareInsert(caret);
    text->InsertWords(&word, 1, at);
    const int index = at < 0 ? text->GetWordCount() - 1 : at;
    PKTextStyle* style = m_owner->CurrentStyle();
    if (m_owner->Settings().useTextStyle && style) SetLineGaps(text->CountLineBreaksBefore(index),
                                                              text->CountLineBreaksBefore(index), style->lineGap);
    ApplyDigitRun(index, 3);
    SyncFromBlock(caret + 1, caret + 1);
    m_owner->OnTextChanged(1);
  }
  (void)keyData;
}

// Joins input method text that arrives byte by byte. In code page 932 the byte 0x82 is held in
// m_leadByte, and a following 0xA0 completes the pair, which is inserted as one character.
void PKWTextInputEdit::OnComposedByte(unsigned byte) {
  byte &= 0xFF;
  // Tested first, because a second byte may itself have a value that looks like a lead byte or a
  // plain character.
  if (m_leadByte) {
    const char pair[3] = {(char)m_leadByte, (char)byte, 0};
    m_leadByte = 0;
    OnImeResult(pair);
    return;
  }
  if (::IsDBCSLeadByte((BYTE)byte)) {
    m_leadByte = (uint8_t)byte;
    return;
  }
  if (byte == '\r') {
    OnImeResult("\r\n");
    return;
  }
  // Drops the remaining control bytes. An LF after a CR ends here, so CR LF makes one line break
  // and not two.
  if (byte < 32 || byte == 127) return;
  const char single[2] = {(char)byte, 0};
  OnImeResult(single);
}

void PKWTextInputEdit::PasteFromClipboard() {
  EndComposition();
  if (!::OpenClipboard(m_hWnd)) return;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char* text = (const char*)::GlobalLock(data)) {
      // The locked memory belongs to the clipboard, so the text is copied before it is unlocked
      // and closed.
      const std::string copy(text);
      ::GlobalUnlock(data);
      ::CloseClipboard();
      InsertPlainText(copy.c_str());
      return;
    }
  }
  ::CloseClipboard();
}

void PKWTextInputEdit::UndoEdit() {
  if (!m_owner || !Block()) return;
  // Composed text gets its snapshot before the undo, so it counts as a change of its own.
  EndComposition();
  int start = 0, end = 0;
  GetEditSelectionBytes(m_hWnd, start, end);
  m_owner->UndoLastChange();
  const int length = Block()->GetCharacterLength();
  // The restored text may be shorter than the old caret position, so the caret is held to its
  // length.
  SyncFromBlock(std::min(start, length), std::min(start, length));
  // The 0 keeps the undo itself from being recorded as a new change.
  m_owner->OnTextChanged(0);
}

void PKWTextInputEdit::InsertExternalChar(const char* character, int selectIt) {
  PKText* text = Block();
  if (!text || !m_owner || !character || !*character) return;
  EndComposition();
  const int bytes = (int)std::strlen(character);
  // The same as length + bytes > kMaxBytes: a 2-byte character still fits when exactly 2 bytes are
  // left.
  if (text->GetCharacterLength() + bytes >= kMaxBytes + 1) return;
  PKTextWord word;
  m_owner->FormatNewCharacter(word, character);
  word.SetText(character);
  // Set after FormatNewCharacter so that this font replaces the one chosen there.
  word.SetFontName(kExternalFace);
  int caret = 0;
  const int at = PrepareInsert(caret);
  text->InsertWords(&word, 1, at);
  ApplyDigitRun(at < 0 ? text->GetWordCount() - 1 : at, 3);
  if (selectIt) SyncFromBlock(caret, caret + bytes);
  else SyncFromBlock(caret + bytes, caret + bytes);
  ::SetFocus(m_hWnd);
  m_owner->OnTextChanged(1);
}

// ---------------------------------------------------------------------------
// Messages

int PKWTextInputEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  // Messages handled below set *result and return 1; those that break out of the switch go on to
  // the base class.
  if (mapId != 0 || !m_owner) return KxWEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (message) {
    case WM_SETFOCUS:
      m_owner->RefreshFromSelection();
      break;
    case WM_KILLFOCUS:
      EndComposition();
      break;
    case WM_KEYDOWN:
      // Shift+Enter inserts no line break. Its key messages are swallowed here and at WM_KEYUP,
      // and WM_CHAR turns it into a click on the OK button.
      if (wParam == VK_RETURN && shift) {
        *result = 0;
        return 1;
      }
      // Windows still sends a WM_CHAR for Backspace and Enter, and m_keyHandled makes that message
      // get dropped instead of editing twice. The next key down sets the flag afresh, so it does
      // not linger after Delete, which sends no WM_CHAR.
      m_keyHandled = HandleEditKey((int)wParam);
      if (m_keyHandled) {
        *result = 0;
        return 1;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_RETURN && shift) {
        *result = 0;
        return 1;
      }
      switch (wParam) {
        case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
          // Done on key up because by then the control has moved the caret.
          m_owner->RefreshFromSelection();
          break;
      }
      break;
    case WM_CHAR: {
      const unsigned ch = (unsigned)wParam & 0xFF;
      // Bits 16 to 23 of lParam hold the scan code, which is 0 when no physical key produced the
      // character.
      const bool typed = (((DWORD)lParam >> 16) & 0xFF) != 0;
      if (!typed) {
        // Text of the input method (no key, no scan code).
        OnComposedByte(ch);
        *result = 0;
        return 1;
      }
      if (ch == '\r' && shift) {
        // The property page's OK button is pressed.
        m_keyHandled = 0;
        // Climbs until a window holding the button is found. The click is posted, so it runs after
        // this message has returned.
        for (HWND w = ::GetParent(hwnd); w; w = ::GetParent(w)) {
          if (HWND ok = ::GetDlgItem(w, PKWPropertyChildDlg::kDecideButton)) {
            ::SetFocus(ok);
            ::PostMessageA(w, WM_COMMAND, (WPARAM)MAKELONG(PKWPropertyChildDlg::kDecideButton, BN_CLICKED), (LPARAM)ok);
            break;
          }
        }
        *result = 0;
        return 1;
      }
      if (m_keyHandled || ch == 8 || ch == '\r' || ch == '\n') {
        // Backspace and Enter were mirrored at their key; without a key
        // message before them they are mirrored now.
        if (!m_keyHandled && ch != '\n') HandleEditKey(ch == 8 ? VK_BACK : VK_RETURN);
        m_keyHandled = 0;
        *result = 0;
        return 1;
      }
      if (ch == 22) {  // Ctrl+V
        PasteFromClipboard();
        *result = 0;
        return 1;
      }
      if (ch == 24) {  // Ctrl+X
        ::SendMessageA(hwnd, WM_CUT, 0, 0);
        *result = 0;
        return 1;
      }
      if (ch == 26) {  // Ctrl+Z
        UndoEdit();
        *result = 0;
        return 1;
      }
      if (ch >= 32 && ch <= 126) {
        OnCharTyped(ch, lParam);
        *result = 0;
        return 1;
      }
      break;
    }
    case WM_IME_CHAR: {
      // The first byte is the high one: 0x82A0 gives 0x82, then 0xA0. Returning 1 keeps default
      // processing from turning the same character into WM_CHAR messages, which would insert it
      // again.
      const unsigned code = (unsigned)wParam & 0xFFFF;
      char text[3] = {0, 0, 0};
      if (code > 0xFF) {
        text[0] = (char)(code >> 8);
        text[1] = (char)(code & 0xFF);
      } else {
        text[0] = (char)code;
      }
      if (code == '\r') OnImeResult("\r\n");
      else if (code >= 32) OnImeResult(text);
      *result = 0;
      return 1;
    }
    case WM_IME_ENDCOMPOSITION:
      EndComposition();
      break;
    case WM_LBUTTONUP:
      // The base class runs first so that the selection is final when the owner reads it.
      KxWEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
      m_owner->RefreshFromSelection();
      return 0;
    case WM_CUT: {
      int first = 0, last = 0;
      EndComposition();
      if (HasSelection() && GetSelectedWords(first, last, 1, 0)) {
        ::SendMessageA(hwnd, WM_COPY, 0, 0);
        // Follows WM_COPY because the copy takes its text from the control's selection, which this
        // call removes.
        DeleteSelectedWords(0, 1);
        m_owner->RefreshFromSelection();
        m_owner->OnTextChanged(1);
      }
      *result = 0;
      return 1;
    }
    case WM_PASTE:
      PasteFromClipboard();
      *result = 0;
      return 1;
    case WM_CLEAR:
      HandleEditKey(VK_DELETE);
      *result = 0;
      return 1;
    case WM_UNDO:
      UndoEdit();
      *result = 1;
      return 1;
    default: break;
  }
  return KxWEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
