// The text page of the layer property palette: edits the text block of one
// text layer in place. Everything typed goes through the text input edit into
// the block, one word per character with its own face, size, spacing and
// decoration; the page also sets line spacing, direction, alignment, colours,
// the white edge, ruby and text styles. Every change is laid out on the page
// at once. Closing applies the change as one undo step or puts the text and
// position back as they were at opening. On destruction the page writes its
// settings back into the application's text settings and saves the style
// list. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "KxPoint.h"
#include "KxString.h"
#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKTextStyle.h"
#include "PKWExtCharList.h"
#include "PKWFontComboBox.h"
#include "PKWFontSizeComboBox.h"
#include "PKWLengthEdit.h"
#include "PKWPropertyChildDlg.h"
#include "PKWTextInputEdit.h"
#include "win32/commctrl.h"

class PKWFontList;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKText;
class PKTextFrameControl;
class PKTextGroupLayer;
class PKTextLayer;
class PKTextRubiDlgData;
class PKTextWord;
struct PKTextSettings;

// The character class of the first character of a text (code page of the
// program, compared by code point): 1 kana and full-width Latin letters, 2
// kanji, 8 user-defined characters, 4 other double-byte characters; 0x1010
// half-width digits, 0x1020 half-width letters, 0x1004 other single-byte
// characters. 0 for an empty text.
int GetCharClass(const char* text);
// The font slot of a style for a class (the class bits tested in the order 1,
// 2, 4, 8, 0x10, 0x20); the symbol slot when none matches.
int StyleSlotOfClass(int charClass);

class PKWTextDlg : public PKWPropertyChildDlg {
public:
  enum : UINT { kTemplateId = 413 };
  enum : int {
    kInputEdit = 1000,
    kBold = 1001, kItalic = 1002, kUnderline = 1003, kStrikeOut = 1004,
    kVerticalCheck = 1005, kUseStyleCheck = 1006, kRubyButton = 1007, kDeleteRubyButton = 1008,
    kAlignCombo = 1012, kLineGapEdit = 1024, kWordGapEdit = 1025, kThinOutline = 1026, kThickOutline = 1027,
    kInputModeCombo = 1028, kWhiteEdgeCheck = 1029, kWhiteEdgeWidthEdit = 1030, kWhiteEdgePreview = 1031,
    kStyleCombo = 1043, kStyleButton = 1044, kUprightCheck = 1052, kWordGapButton = 1053,
    kLineGapButton = 1116, kColourCombo = 1117, kWhiteEdgeButton = 1118, kSizeCombo = 1119,
    kFaceCombo = 36150,
  };
  // The text's limit as plain text (a line break counts 2 bytes).
  enum : int { kMaxTextBytes = 2047 };
  // Layer names made from the text keep at most this many bytes.
  enum : int { kMaxNameBytes = 64 };

  PKWTextDlg();
  ~PKWTextDlg() override;

  // ---- Set up by the layer page before Create ----
  // Takes the layer and its block, keeps a copy of the block and the layer's
  // origin to discard with, and puts the layer into its edit state (a
  // balloon's text, SetBalloon before, stays centred while it grows).
  void SetTextLayer(PKTextLayer* layer);
  // A layer made just now and not yet in the page's history: applying makes it
  // permanent (one undo step, with the creation option), discarding removes it.
  void SetPendingPage(PKPageDocument* page, int creationOption);
  // The document that holds the layer (by default the top page window's).
  void SetPageDocument(PKPageDocument* page) { m_page = page; }
  // The text edited is the balloon's: applying fits the balloon's frame to it
  // (with the fitting mode) and finishes the balloon's edit, discarding cancels
  // that edit. created: the balloon made the text layer for this page, giving
  // creationValue, which goes back to the balloon when the edit is discarded.
  void SetBalloon(PKTextGroupLayer* balloon, int fitMode, int created, int creationValue);
  PKTextGroupLayer* GetBalloon() const { return m_balloon; }
  // The balloon a text edited on its own belongs to (null for a free text).
  void SetBalloonLink(PKTextGroupLayer* balloon) { m_balloonLink = balloon; }
  PKTextGroupLayer* GetBalloonLink() const { return m_balloonLink; }

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnFinalMessage(HWND hwnd) override;

  // 1 when a change was made or the layer moved since opening.
  int IsModified() override;
  // 1 applies (one undo step), anything else discards; only the first call acts. Answers 1.
  int OnClose(int mode) override;
  int CloseChild(int mode) { return OnClose(mode); }

  // ---- Used by the input edit and the ruby command ----
  // Sets the controls from the character at the selection.
  void RefreshFromSelection();
  // Lays the layer out again; with push records the undo snapshot; marks modified.
  void OnTextChanged(int push);
  void PushUndoSnapshot();
  // One level of undo inside the page; a second call redoes.
  void UndoLastChange();
  // The line-spacing edit in points; 0 without a valid value.
  double LineGapValue();

  // ---- Character formatting ----
  // The style at the settings' style index; null for an empty list.
  PKTextStyle* CurrentStyle();
  // A new word's face, size, spacing and flags for its character.
  void FormatNewCharacter(PKTextWord& word, const char* text);
  // The current style on the selected characters, their rubies and lines
  // (only with the use-style flag on).
  void ApplyStyleToSelection();
  // The decoration checks, face, size and spacings from the current style.
  void RefreshFromStyle();

  // ---- Ruby (button 1007) and styles (button 1044) ----
  void EditRuby();
  void DeleteRubies();
  void EditStyles();

  // ---- State ----
  PKTextLayer* GetTextLayer() const { return m_layer; }
  // The block edited; null before SetTextLayer.
  PKText* GetTextBlock() const { return m_text; }
  PKTextStyleList& GetStyles() { return m_styles; }
  PKWTextInputEdit& GetInputEdit() { return m_input; }
  PKWExtCharList& GetExtCharList() { return m_extChars; }
  int IsUseStyleChecked() const;
  int IsVerticalChecked() const;
  int GetInputMode() const { return m_inputMode; }
  void SetInputMode(int mode);
  // The application's text settings (a record of the page's own without one).
  PKTextSettings& Settings();
  // The names made from the text: without line breaks, cut to kMaxNameBytes
  // on a character boundary.
  static KxString NameFromText(const PKText& text);

protected:
  // The application's font list; null leaves the face combos empty.
  virtual PKWFontList* GetFontList();
  // The document that holds the layer, null when no page window shows one.
  virtual PKPageDocument* GetActivePageDocument();
  // Runs the ruby or style dialog modally; IDOK or IDCANCEL.
  virtual int RunRubyDialog(PKTextRubiDlgData& data);
  virtual int RunStyleDialog(int* styleIndex);

private:
  void OnCommand(int id, int code, HWND control);
  void SetSelectedFlags(int32_t clear, int32_t set, int allWords);
  void OnFaceChosen();
  void OnSizeChanged();
  void OnLineGapChanged();
  void OnWordGapChanged();
  void OnWhiteEdgeWidthChanged();
  void OnVerticalClicked();
  void OnColourChosen();
  void OnAlignChosen();
  void OnStyleChosen();
  void UpdateWhiteEdgeControls();
  void FillStyleCombo();
  void FillColourCombo();
  void LayoutInputArea();
  void SaveTextSettings();
  void RecordApply();
  // The page's text frame control, null without a page.
  PKTextFrameControl* FrameControl();
  void SetCheck(int id, int on);
  int IsChecked(int id) const;
  void EnableItem(int id, int on);
  // The selection of the input edit as words that are not all line breaks.
  bool SelectedWords(int& first, int& last, int lineBreaksAllowed);

  PKTextLayer* m_layer = nullptr;
  PKText* m_text = nullptr;
  std::unique_ptr<PKText> m_savedText;
  KxPoint m_savedOrigin;
  KxPoint m_originAtStart;
  std::unique_ptr<PKText> m_before, m_after;
  PKTextStyleList m_styles;
  int32_t m_inputMode = 0;
  PKPageDocument* m_pendingPage = nullptr;
  PKPageDocument* m_page = nullptr;
  int32_t m_creationOption = 0;
  PKTextGroupLayer* m_balloon = nullptr;
  PKTextGroupLayer* m_balloonLink = nullptr;
  int32_t m_balloonFitMode = 1;
  int32_t m_balloonCreated = 0;
  int32_t m_balloonValue = 0;
  int32_t m_modified = 0;
  int32_t m_settingsSaved = 0;
  int32_t m_extCharListId = 0;
  RECT m_inputRect{0, 0, 0, 0};
  HIMAGELIST m_colourIcons = nullptr;

  PKWTextInputEdit m_input;
  PKWFontComboBox m_face;
  PKWFontSizeComboBox m_size;
  PKWLengthEdit m_lineGap, m_wordGap;
  KxWEdit m_whiteEdgeWidth;
  KxWPopupSlider m_lineGapSlider, m_wordGapSlider, m_whiteEdgeSlider;
  KxWFlatButton m_lineGapButton, m_wordGapButton, m_whiteEdgeButton;
  PKWExtCharList m_extChars;
};

}  // namespace PKTOOL
