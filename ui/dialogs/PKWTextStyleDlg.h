// The text style dialogs: the style dialog edits the whole style list of the
// text page one style at a time (faces and sizes per character class,
// spacings, decorations, ruby settings, options and half-width punctuation),
// makes new styles from an existing one and deletes styles; Cancel gives the
// list back as it was at opening. The new-style dialog asks for the new
// style's name and its base. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKTextStyle.h"
#include "PKWFontComboBox.h"
#include "PKWFontSizeComboBox.h"
#include "PKWLengthEdit.h"

class PKWFontList;

namespace PKTOOL {

class PKWNewStyleDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 115, kBaseCombo = 1107, kNameEdit = 1108 };
  static constexpr uint32_t kAlertSameName = 0x800000FCu;

  PKWNewStyleDlg(PKTextStyleList* styles, int baseIndex) : m_styles(styles), m_baseIndex(baseIndex) {}
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  // An empty name beeps, a name already in the list is refused with its
  // alert; both keep the dialog open.
  int OnOK() override;

  const KxString& GetName() const { return m_name; }
  int GetBaseIndex() const { return m_baseIndex; }

private:
  PKTextStyleList* m_styles;
  int m_baseIndex;
  KxString m_name;
};

class PKWTextStyleDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 114, kStyleList = 1076, kNewButton = 1101, kDeleteButton = 1045,
    kLineGapEdit = 1084, kRubyLineGapEdit = 1082, kWordGapEdit = 1083,
    kBoldCheck = 1085, kThinOutline = 1089, kThickOutline = 1090,
    kRubyFace = 1022, kRubySize = 1536, kRubyPosition = 1023, kRubyShiftEdit = 1091, kRubyDistanceEdit = 1092,
    kEven1 = 1093, kEven2 = 1094, kEven3 = 1095, kFree = 1096, kRubySpacingEdit = 1097, kOptionList = 1102,
    kFirstSliderButton = 1342,
  };
  static constexpr uint32_t kAlertStandardStyle = 0x800000FBu;
  static constexpr uint32_t kQuestionDeleteStyle = 0xD200007Du;
  // Face combos and size combos of the seven classes, in slot order.
  static const int kFaceIds[PKTextStyle::kSlotCount];
  static const int kSizeIds[PKTextStyle::kSlotCount];

  // The list stays the caller's; the style of the index is shown first.
  PKWTextStyleDlg(PKTextStyleList* styles, int shownIndex);
  ~PKWTextStyleDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  // Refused while a size or length holds no valid value; else the shown
  // style takes the controls' values.
  int OnOK() override;
  // The list as it was at opening.
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The controls from the shown style.
  void LoadStyle();
  // The controls into the style; 0 (the style unchanged) when a size or a
  // length holds no valid value.
  int StoreStyle(PKTextStyle& style);
  void SwitchStyle(int item);
  void NewStyle();
  void DeleteStyle();
  void RestoreStyles();
  int GetShownIndex() const { return m_shown; }

protected:
  virtual PKWFontList* GetFontList();
  // Runs the new-style dialog; IDOK with the name and base index.
  virtual int RunNewStyleDialog(KxString& name, int& baseIndex);
  // Shows an alert (the question: IDYES or IDNO).
  virtual int Alert(uint32_t alertId, const char* text);

private:
  void UpdateSpacingControls();
  int ReadLengths(double values[6]);

  PKTextStyleList* m_styles;
  int m_shown;
  PKTextStyleList m_backup;
  int32_t m_backupComplete = 0;
  PKWFontComboBox m_faces[PKTextStyle::kSlotCount];
  PKWFontSizeComboBox m_sizes[PKTextStyle::kSlotCount];
  PKWFontComboBox m_rubyFace;
  PKWFontSizeComboBox m_rubySize;
  // Line gap, ruby line gap, word gap, ruby shift, ruby distance, ruby spacing.
  PKWLengthEdit m_lengths[6];
  KxWPopupSlider m_sliders[6];
  KxWFlatButton m_sliderButtons[6] = {
      KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup),
      KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup)};
};

}  // namespace PKTOOL
