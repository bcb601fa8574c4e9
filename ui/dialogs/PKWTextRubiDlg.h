// The ruby dialog of the text page: up to ten rows, each a run of base
// characters of the selection with its reading, edited in a temporary text
// whose ruby i belongs to row i. Enter in a row's base text splits the row at
// the caret, Delete at its end joins the next row into it; the face, size,
// position, spacing, adjustment and gap go to the current row's ruby or to
// all of them; a preview shows the rows set vertically with their rubies.
// Nothing reaches the text block before OK. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWContainedWindowT.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWStatic.h"
#include "KxWindow.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKWFontComboBox.h"
#include "PKWFontSizeComboBox.h"
#include "PKWLengthEdit.h"

class PKWFontList;

namespace PKTOOL {

class PKWTextRubiDlg;

// What the ruby command hands the dialog: the temporary text (copies of the
// base words and ten rubies), the ruby a fresh row starts with, and the rows'
// base texts (at most kRowBytes bytes each).
class PKTextRubiDlgData {
public:
  enum : int { kRows = 10, kRowBytes = 255 };
  PKText text;
  PKTextRubi freshRuby;
  KxString rows[kRows];
  int rowCount = 0;
  // Every ruby from row on covers its row's characters in the temporary text.
  void AssignWordRanges(int fromRow);
  // Characters of a row (a CR LF pair and a double-byte character count once).
  int RowCharacters(int row) const;
};

class PKWRubiRowField : public KxWEdit {
public:
  PKWRubiRowField() = default;
  void SetRow(PKWTextRubiDlg* dialog, int row, int subject) {
    m_dialog = dialog;
    m_row = row;
    m_subject = subject;
  }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

protected:
  PKWTextRubiDlg* m_dialog = nullptr;
  int m_row = 0;
  int m_subject = 0;
};

// The base text of a row: read-only; its keys split and join rows.
class PKWRubiSubjectField : public PKWRubiRowField {};
// The reading of a row.
class PKWRubiInputField : public PKWRubiRowField {};

class PKWTextRubiDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 106, kFirstSubject = 10000, kFirstInput = 11000, kFace = 1015, kSize = 1530, kPosition = 1019,
    kShiftEdit = 1063, kDistanceEdit = 1048, kSpacingEdit = 1071, kFirstSliderButton = 1341, kEven1 = 1064,
    kEven2 = 1065, kEven3 = 1066, kFree = 1067, kApplyToAll = 1054, kPreviewSize = 1074, kPreview = 1053,
    kDecide = 1009,
  };

  explicit PKWTextRubiDlg(PKTextRubiDlgData* data);
  ~PKWTextRubiDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- Rows ----
  int GetCurrentRow() const { return m_current; }
  void SetCurrentRow(int row);
  // Enter at the caret of the row's base text; 1 when the row was split.
  int SplitRow(int row, int caretByte);
  // Delete at the end of the row's base text; 1 when the next row was joined.
  int JoinNextRow(int row);
  void OnRubyTextChanged(int row);
  void OnRowKey(int row, int subject, int key);
  void OnDecide();

  // ---- Preview ----
  void DrawPreview();
  double GetPreviewResolution() const { return m_data->text.GetResolution(); }
  POINT GetScrollOffset() const { return m_scroll; }
  SIZE GetPreviewSize() const { return m_previewSize; }

protected:
  virtual PKWFontList* GetFontList();

private:
  // The rubies the settings change: the current row's, or all ten.
  template <class F>
  void ForTargets(F f);
  void LoadRowSettings();
  void ShowRows();
  void PaintPreview(const DRAWITEMSTRUCT& item);
  void DragPreview();
  void OnLengthChanged(int index);

  PKTextRubiDlgData* m_data;
  int m_current = 0;
  POINT m_scroll{0, 0};
  HBITMAP m_preview = nullptr;
  SIZE m_previewSize{0, 0};
  PKWRubiSubjectField m_subjects[PKTextRubiDlgData::kRows];
  PKWRubiInputField m_inputs[PKTextRubiDlgData::kRows];
  PKWFontComboBox m_face;
  PKWFontSizeComboBox m_size;
  // Adjustment, gap, free spacing.
  PKWLengthEdit m_lengths[3];
  KxWPopupSlider m_sliders[3];
  // The preview control; its clicks and cursor are answered by the dialog (map 1).
  KxWContainedWindowT<KxWStatic> m_previewWindow{this, 1};
  KxWFlatButton m_sliderButtons[3] = {KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup),
                                      KxWFlatButton(KxWFlatButton::kPopup)};
};

}  // namespace PKTOOL
