/*
 * Copies a caller-owned record into the dialog's controls when it opens and back into the record
 * in OnOK, so leaving without OK changes nothing there. Choices kept as small integers are spread
 * over radio buttons on the way in and gathered by the same mapping on the way out, so
 * OnInitDialog and OnOK must change together. In between, the numbering check box enables or greys
 * the number controls, and a change of the start number refreshes the sample field. Other messages
 * go to the framework's reflection.
 */
#include "PKWStoryInfoDlg.h"

#include <cstdio>

#include "KxControl.h"
#include "KxLength.h"
#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKNewStoryInfo.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// These follow the numbering check box in OnNumberingClicked. The sample field and the renumber
// box are not among them and keep their state when numbering is off.
constexpr int kNumberControls[] = {PKWStoryInfoDlg::kFontId,       PKWStoryInfoDlg::kFontSizeId,
                                   PKWStoryInfoDlg::kInsideId,     PKWStoryInfoDlg::kCentreId,
                                   PKWStoryInfoDlg::kOutsideId,    PKWStoryInfoDlg::kHiddenId,
                                   PKWStoryInfoDlg::kLeftTextId,   PKWStoryInfoDlg::kRightTextId,
                                   PKWStoryInfoDlg::kStartNumberId, PKWStoryInfoDlg::kStartSliderId};

KxString TextOf(HWND item) {
  KxString text;
  KxControl(item).GetText(text);
  return text;
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Sets one button and clears none: CheckDlgButton does not touch the other radio buttons of a
// group. Callers therefore check exactly one button per group, starting from a fresh dialog.
void Check(HWND dialog, int id) { ::CheckDlgButton(dialog, id, BST_CHECKED); }

}  // namespace

// The record is borrowed, not owned, and must outlive the dialog because OnOK still writes through
// the pointer.
PKWStoryInfoDlg::PKWStoryInfoDlg(PKNewStoryInfo* settings, int mode) : m_pSettings(settings), m_nMode(mode) {}

PKWStoryInfoDlg::~PKWStoryInfoDlg() = default;

const PkDialogTemplate* PKWStoryInfoDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWStoryInfoDlg::BindControls() {
  struct Bind {
    KxWEdit* edit;
    int id;
  };
  const Bind edits[] = {{&m_title, kTitleId},         {&m_episode, kEpisodeId},   {&m_subtitle, kSubtitleId},
                        {&m_author, kAuthorId},       {&m_leftText, kLeftTextId}, {&m_rightText, kRightTextId},
                        {&m_sample, kSampleId},       {&m_startNumber, kStartNumberId}};
  // Every field may be empty, and OK takes the numbers as they are, without
  // correcting or refusing them.
  for (const Bind& b : edits) {
    RegisterControl(b.edit, b.id);
    b.edit->m_bValidateEnabled = 0;
  }
  RegisterControl(&m_font, kFontId);
  RegisterControl(&m_fontSize, kFontSizeId);
  // The slider's button is a control of the template; the popup slider itself is not registered
  // here but tied to the button in OnInitDialog.
  RegisterControl(&m_startButton, kStartSliderId);
}

int PKWStoryInfoDlg::OnInitDialog() {
  const PKNewStoryInfo& s = *m_pSettings;
  HWND h = m_hWnd;
  // 1.
  ::SetWindowTextA(m_title.GetHandle(), s.title.GetStr());
  m_episode.SetRealFormat(0.0, 9999.0, 0.0, 0.0, 0, nullptr);
  // A number below 1 means no episode and leaves the field empty; OnOK turns an empty field back
  // into 0.
  if (s.storyNumber >= 1) m_episode.SetInt(s.storyNumber);
  ::SetWindowTextA(m_author.GetHandle(), s.author.GetStr());
  ::SetWindowTextA(m_subtitle.GetHandle(), s.subtitle.GetStr());
  // 2.
  m_startNumber.SetRealFormat(0.0, 1000.0, 0.0, 1.0, 0, nullptr);
  m_startNumber.SetInt(s.startNumber);
  m_startSlider.BindEdit(&m_startNumber, 0);
  m_startButton.SetPopup(&m_startSlider);
  // 3.
  Check(h, s.titlePosition == 0 ? kTitleLeftId : kTitleRightId);
  Check(h, s.authorPosition == 0 ? kAuthorLeftId : kAuthorRightId);
  // Mapped by value, not by id order: 0 is left, 1 centre and any other value right, while the
  // centre id is the highest of the three.
  Check(h, s.sequencePosition == 0 ? kSequenceLeftId : s.sequencePosition == 1 ? kSequenceCentreId
                                                                                : kSequenceRightId);
  // 4, 5, 6.
  ::CheckDlgButton(h, kNumberingId, s.nombreOn ? BST_CHECKED : BST_UNCHECKED);
  // CheckDlgButton sends no BN_CLICKED, so the number controls are brought in line with the box by
  // hand.
  OnNumberingClicked();
  Check(h, s.nombrePosition == 0 ? kInsideId : s.nombrePosition == 1 ? kCentreId
                                         : s.nombrePosition == 2 ? kOutsideId : kHiddenId);
  ::SetWindowTextA(m_leftText.GetHandle(), s.nombrePrefix.GetStr());
  ::SetWindowTextA(m_rightText.GetHandle(), s.nombreSuffix.GetStr());
  // 7.
  if (m_pFontList) m_font.Fill(m_pFontList);
  m_font.SelectFace(s.nombreFont.GetStr());
  m_fontSize.FillSizes();
  m_fontSize.SetUnit(m_nTextUnit);
  // The size is handed over in points whatever unit the box shows; OnOK reads it back in points
  // too.
  m_fontSize.SetSize(s.nombreFontSize, KxLength::kUnitPoint);
  // 8.
  ::CheckDlgButton(h, kRenumberId, s.renumberOnChange ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kApplyAllId, s.applyToAllPages ? BST_CHECKED : BST_UNCHECKED);
  Check(h, s.applyScope == 0 ? kApplyBothId : s.applyScope == 1 ? kApplyContentId : kApplyPlaceId);
  // 9. A new story has no pages to apply anything to.
  if (m_nMode == kNewStory)
    for (int id : {kApplyAllId, kApplyBothId, kApplyContentId, kApplyPlaceId}) ::EnableWindow(::GetDlgItem(h, id), FALSE);
  // 10.
  OnStartNumberChange();
  CenterWindow(nullptr);
  return 1;
}

void PKWStoryInfoDlg::OnNumberingClicked() {
  const BOOL on = Checked(m_hWnd, kNumberingId);
  for (int id : kNumberControls) ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
}

// With the range 0 to 1000, typing 1200 shows 1000 in the sample field, and clearing the text
// shows 1.
void PKWStoryInfoDlg::OnStartNumberChange() {
  // The value is used whether or not the text was valid: the number typed,
  // the nearer bound outside the range, the fallback when empty. The start
  // edit keeps its text and no beep sounds.
  int number = 1;
  m_startNumber.GetInt(&number, 0);
  KxString text;
  text.AddNumber(number, "%d");
  m_sample.SetTextWithUnit(text.GetStr());
}

int PKWStoryInfoDlg::OnOK() {
  PKNewStoryInfo& s = *m_pSettings;
  HWND h = m_hWnd;
  // 1. An episode outside 0 to 9999 or unreadable is none.
  s.title = TextOf(m_title.GetHandle());
  int episode = 0;
  // Here the result of GetInt decides: a refused value such as 12000 becomes 0 and is not clamped,
  // unlike the start number below.
  s.storyNumber = m_episode.GetInt(&episode, 0) ? episode : 0;
  s.author = TextOf(m_author.GetHandle());
  s.subtitle = TextOf(m_subtitle.GetHandle());
  // 2, 3, 4.
  s.titlePosition = Checked(h, kTitleLeftId) ? 0 : 1;
  s.authorPosition = Checked(h, kAuthorLeftId) ? 0 : 1;
  s.sequencePosition = Checked(h, kSequenceLeftId) ? 0 : Checked(h, kSequenceCentreId) ? 1 : 2;
  s.nombreOn = Checked(h, kNumberingId) ? 1 : 0;
  // The last choice is the fallback of the chain: hidden (3) is stored when none of the three
  // tested buttons is checked.
  s.nombrePosition = Checked(h, kInsideId) ? 0 : Checked(h, kCentreId) ? 1 : Checked(h, kOutsideId) ? 2 : 3;
  // 5, 6.
  s.nombrePrefix = TextOf(m_leftText.GetHandle());
  s.nombreSuffix = TextOf(m_rightText.GetHandle());
  m_font.GetSelectedFace(s.nombreFont);
  m_fontSize.GetSize(&s.nombreFontSize, KxLength::kUnitPoint, 0);
  // 7. Clamped into 0 to 1000; an empty or unreadable field gives 1.
  int start = 1;
  m_startNumber.GetInt(&start, 0);
  s.startNumber = start;
  // 8.
  s.renumberOnChange = Checked(h, kRenumberId) ? 1 : 0;
  s.applyToAllPages = Checked(h, kApplyAllId) ? 1 : 0;
  // Disabled buttons keep their check state, so for a new story the apply values shown at the
  // start go back into the record.
  s.applyScope = Checked(h, kApplyBothId) ? 0 : Checked(h, kApplyContentId) ? 1 : 2;
  return 1;
}

int PKWStoryInfoDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  // Message maps other than the main one are left unhandled.
  if (mapId) return 0;
  if (message != WM_COMMAND) return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
  if (LOWORD(wParam) == kNumberingId && HIWORD(wParam) == BN_CLICKED) {
    OnNumberingClicked();
    return 1;
  }
  if (LOWORD(wParam) == kStartNumberId && HIWORD(wParam) == EN_CHANGE) {
    OnStartNumberChange();
    return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
