// The multi-line edit of the text page: shows the text block as plain text
// (lines ending in CR LF) and mirrors every change into the block first, one
// word per character with its own format, so that edit and block stay in
// step. Typed characters, input-method text, pasted text and user-defined
// characters take their format from the text page; runs of half-width digits
// may be set at one-third width; every change is laid out on the page.
//
// Input-method text arrives as character messages without a scan code (one
// per byte, a double-byte character as its lead and trail bytes) or as
// WM_IME_CHAR messages holding a whole character: both reach the block as
// composed text. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWEdit.h"

#ifndef WM_IME_CHAR
#define WM_IME_CHAR 0x0286
#endif
#ifndef WM_UNDO
#define WM_UNDO 0x0304
#endif

namespace PKTOOL {

class PKText;
class PKTextWord;
class PKWTextDlg;

class PKWTextInputEdit : public KxWEdit {
public:
  explicit PKWTextInputEdit(PKWTextDlg* owner = nullptr) : m_owner(owner) {}
  ~PKWTextInputEdit() override;

  void SetOwner(PKWTextDlg* owner) { m_owner = owner; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The selection as word indexes of the block: false without words, for a
  // selection past the words, or (unless lineBreaksAllowed) for one holding
  // only line breaks. With backspace a caret selects the word before it.
  bool GetSelectedWords(int& first, int& last, int lineBreaksAllowed, int backspace = 0);
  // The selection as line indexes.
  bool GetSelectedLines(int& first, int& last, int lineBreaksAllowed);
  bool HasSelection();
  // One user-defined character (face "Quillpage-EXP") at the selection; the
  // caret goes after it, or it is selected with selectIt.
  void InsertExternalChar(const char* text, int selectIt);
  // Text of the program's code page (CR LF line ends) at the selection, cut
  // before the first character past the limit (the paste path).
  void InsertPlainText(const char* text);
  // The input method's result text at the selection (no undo step of its
  // own: the step is recorded when the composition ends).
  void OnImeResult(const char* text);
  // The input method's composition ended: the undo step is recorded.
  void EndComposition();
  // The one-third-width digit rule around the word.
  void ApplyDigitRun(int index, int length);
  // Mirrors Backspace, Delete and Enter; 1 for those three keys.
  int HandleEditKey(int key);
  // The edit's text again from the block, the selection at the byte offsets.
  void SyncFromBlock(int start, int end);

  // The selection in byte offsets of the edit's text.
  static void GetEditSelectionBytes(HWND edit, int& start, int& end);
  static void SetEditSelectionBytes(HWND edit, int start, int end, int noScroll);

private:
  PKText* Block() const;
  void OnCharTyped(unsigned ch, LPARAM keyData);
  void OnComposedByte(unsigned byte);
  void DeleteSelectedWords(int backspace, int lineBreaksAllowed);
  // Deletes a selection and answers where new words go (-1: at the end).
  int PrepareInsert(int& caretByte);
  // Inserts words made from text (counted and cut as the input method's
  // text is); answers how many were inserted.
  int InsertTextWords(const char* text, int quoteSubstitution, int useLinePage, int push);
  void SubstituteQuotes(PKTextWord& word, KxString& character);
  void PasteFromClipboard();
  void UndoEdit();
  void SetLineGaps(int firstLine, int lastLine, double gap);

  PKWTextDlg* m_owner = nullptr;
  int32_t m_keyHandled = 0;
  int32_t m_composing = 0;
  uint8_t m_leadByte = 0;
};

}  // namespace PKTOOL
