/*
 * Lets the user choose how an image being placed is aligned, and passes each choice to a
 * PKAdjustImageTarget. OnInitDialog sets the controls from m_flags; after that the controls lead,
 * and OnPlacementChanged rebuilds m_flags from all of them. ProcessWindowMessage routes the
 * control notifications to the three action methods and leaves other commands to the framework.
 * The target is a plain pointer that is used without a null check, so it must be given and must
 * outlive the popup.
 */
#include "PKWAdjustImagePopup.h"

#include <cmath>
#include <memory>

#include "FitWindowToMonitor.h"
#include "KxLength.h"
#include "PKAdjustImageTarget.h"
#include "PKApp.h"
#include "PKDialogReflect.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr unsigned kReferenceTexts[5] = {11500, 11501, 11502, 11503, 11504};  // paper ... the opened frame
constexpr unsigned kPageTexts[2] = {11505, 11506};                           // left, right
constexpr unsigned kRatioTexts[4] = {10108, 10105, 10106, 10107};             // 100% ... 800%
// Indexed by the combo box position, so the order must match kReferenceTexts. The fifth text has
// no entry here because the code handles kOpenedFrame separately.
constexpr uint16_t kReferenceBits[4] = {PKWAdjustImagePopup::kPaper, PKWAdjustImagePopup::kOuterCropFrame,
                                        PKWAdjustImagePopup::kInnerCropFrame, PKWAdjustImagePopup::kBasicFrame};
constexpr int kSideRadios[4] = {PKWAdjustImagePopup::kTopId, PKWAdjustImagePopup::kLeftId,
                                PKWAdjustImagePopup::kRightId, PKWAdjustImagePopup::kBottomId};
// Runs parallel to kSideRadios: the same index names the radio button and its flag.
constexpr uint16_t kSideBits[4] = {PKWAdjustImagePopup::kTop, PKWAdjustImagePopup::kLeft,
                                   PKWAdjustImagePopup::kRight, PKWAdjustImagePopup::kBottom};

void AddStrings(HWND combo, const unsigned* ids, int count) {
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    LoadStringA(pkAppModule(), ids[i], text, sizeof text);
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
  }
}

// The radio of a direction label, or 0.
int RadioOfLabel(int id) {
  // The labels are numbered top, right, left, bottom but the radios top, left, right, bottom, so
  // subtracting a fixed offset would swap left and right: 1402 - 4 is 1398, the left radio.
  switch (id) {
    case PKWAdjustImagePopup::kTopLabelId: return PKWAdjustImagePopup::kTopId;
    case PKWAdjustImagePopup::kLeftLabelId: return PKWAdjustImagePopup::kLeftId;
    case PKWAdjustImagePopup::kRightLabelId: return PKWAdjustImagePopup::kRightId;
    case PKWAdjustImagePopup::kBottomLabelId: return PKWAdjustImagePopup::kBottomId;
  }
  return 0;
}

}  // namespace

PKWAdjustImagePopup::PKWAdjustImagePopup(PKAdjustImageTarget* target) : m_target(target) {}

PKWAdjustImagePopup::~PKWAdjustImagePopup() = default;

const PkDialogTemplate* PKWAdjustImagePopup::GetTemplate() {
  static std::unique_ptr<PkDialogTemplate> tpl;
  if (!tpl) {
    tpl = std::make_unique<PkDialogTemplate>();
    // A failed load clears the pointer, so this call returns null and the next one tries again.
    if (!pkLoadDialogTemplate(pkAppModule(), kTemplateId, *tpl)) tpl.reset();
  }
  return tpl.get();
}

// Only the distance between neighbours counts, not the position: four corners at (50, 50) are as
// empty as four at (0, 0). The negated comparisons make a NaN coordinate count as not empty.
bool PKWAdjustImagePopup::IsEmptyPlacement(const KxPointD c[4]) {
  // Neighbouring corners coincide when they differ by less than 1e-8 mm.
  for (int i = 1; i < 4; ++i)
    if (!(std::fabs(c[i].x - c[i - 1].x) < 1e-8) || !(std::fabs(c[i].y - c[i - 1].y) < 1e-8)) return false;
  return true;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so filling the combo boxes here does not place the image;
// the target hears of a placement only once the user picks something.
int PKWAdjustImagePopup::OnInitDialog() {
  HWND h = m_hWnd;
  const int frameOpened = m_target->HasOpenedFrame();
  const int single = m_target->IsSinglePage();
  // 1. The reference frames; the opened frame only while one is open.
  HWND reference = ::GetDlgItem(h, kReferenceId);
  AddStrings(reference, kReferenceTexts, frameOpened ? 5 : 4);
  // Without an opened frame the list has four entries and index 4 could not be selected, so that
  // choice falls back to the paper.
  if (!frameOpened && (m_flags & kOpenedFrame)) m_flags = (uint16_t)((m_flags & ~kOpenedFrame) | kPaper);
  // 2. The reference and the side.
  int index = 4;
  // The first matching bit wins, and index stays 4, the opened frame, when none of the four is
  // set. With kBasicFrame (0x0008) it becomes 3.
  for (int i = 0; i < 4; ++i)
    if (m_flags & kReferenceBits[i]) {
      index = i;
      break;
    }
  ::SendMessageA(reference, CB_SETCURSEL, (WPARAM)index, 0);
  int side = 3;
  // Only three sides are tested; the bottom is what remains when none of them is set.
  for (int i = 0; i < 3; ++i)
    if (m_flags & kSideBits[i]) {
      side = i;
      break;
    }
  ::CheckRadioButton(h, kTopId, kBottomId, kSideRadios[side]);
  // 3. The page of a spread.
  HWND page = ::GetDlgItem(h, kPageId);
  AddStrings(page, kPageTexts, 2);
  ::SendMessageA(page, CB_SETCURSEL, (m_flags & kRightPage) ? 1 : 0, 0);
  ::EnableWindow(page, single ? FALSE : TRUE);
  // 4. The pixel ratio.
  HWND ratio = ::GetDlgItem(h, kPixelRatioId);
  AddStrings(ratio, kRatioTexts, 4);
  ::SendMessageA(ratio, CB_SETCURSEL, 0, 0);
  // 5. Back to the last import only when one is stored.
  KxPointD first[4], second[4];
  // One stored placement out of the two is enough to enable the button, matching the fallback in
  // AlignToLastPlacement.
  m_target->GetStoredPlacement(0, first);
  m_target->GetStoredPlacement(1, second);
  ::EnableWindow(::GetDlgItem(h, kLastPositionId), IsEmptyPlacement(first) && IsEmptyPlacement(second) ? FALSE : TRUE);
  // 6. Top edge at the cursor, centred on it, on the cursor's monitor.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT r{};
  ::GetWindowRect(h, &r);
  const int w = r.right - r.left, ht = r.bottom - r.top;
  // The right edge is computed from the left one so that halving an odd width loses nothing: with
  // w = 301 and the cursor at 500 the edges are 350 and 651.
  RECT placed{cursor.x - w / 2, cursor.y, cursor.x - w / 2 + w, cursor.y + ht};
  FitWindowToMonitor(h, &placed);
  ::ShowWindow(h, SW_SHOW);
  return 1;
}

void PKWAdjustImagePopup::OnPlacementChanged() {
  HWND h = m_hWnd;
  uint16_t flags = 0;
  const int index = (int)::SendDlgItemMessageA(h, kReferenceId, CB_GETCURSEL, 0, 0);
  // Any index outside 0 to 3 gives kOpenedFrame, including the -1 that CB_GETCURSEL answers
  // without a selection. Inner crop frame, right side and right page together give 0x0004 | 0x0040
  // | 0x0200 = 0x0244.
  flags |= index >= 0 && index < 4 ? kReferenceBits[index] : uint16_t(kOpenedFrame);
  for (int i = 0; i < 4; ++i)
    if (::IsDlgButtonChecked(h, kSideRadios[i]) == BST_CHECKED) {
      flags |= kSideBits[i];
      break;
    }
  const int right = (int)::SendDlgItemMessageA(h, kPageId, CB_GETCURSEL, 0, 0) == 1;
  // On a single page the page combo box is disabled and its selection ignored, so the flag is
  // kLeftPage.
  flags |= !m_target->IsSinglePage() && right ? kRightPage : kLeftPage;
  m_flags = flags;
  m_target->PlaceByReference(flags);
}

void PKWAdjustImagePopup::OnPixelRatio() {
  const int index = (int)::SendDlgItemMessageA(m_hWnd, kPixelRatioId, CB_GETCURSEL, 0, 0);
  if (index < 0 || index > 3) return;
  // The four entries are powers of two: index 0 to 3 gives a ratio of 1, 2, 4 or 8. The check
  // above keeps -1, no selection, out of the shift.
  m_target->SetPixelRatio(1 << index);
}

void PKWAdjustImagePopup::AlignToLastPlacement() {
  KxPointD corners[4];
  m_target->GetStoredPlacement(0, corners);
  if (IsEmptyPlacement(corners)) {
    m_target->GetStoredPlacement(1, corners);
    if (IsEmptyPlacement(corners)) return;
  }
  // Stored corners are in millimetres and PlaceOnQuad takes pixels, so they are converted at the
  // target's present base resolution.
  const double resolution = m_target->GetBaseResolution();
  POINT quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].x = KxLength(corners[i].x, KxLength::kUnitMillimeter).GetAsPixel(resolution);
    quad[i].y = KxLength(corners[i].y, KxLength::kUnitMillimeter).GetAsPixel(resolution);
  }
  m_target->PlaceOnQuad(quad, 1);
}

int PKWAdjustImagePopup::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_WINDOWPOSCHANGING) {
    // A missing SWP_NOZORDER means the stacking order is changing, and SWP_NOACTIVATE that no
    // activation goes with it. Both are needed: a plain move or an ordinary activation leaves the
    // popup open.
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    // Another window came over it without being activated: it goes away.
    if (pos && !(pos->flags & SWP_NOZORDER) && (pos->flags & SWP_NOACTIVATE)) {
      // The window to focus is fetched before DestroyWindow, and no member is touched after it.
      HWND back = m_target->GetTargetWindow();
      ::DestroyWindow(hwnd);
      if (back) ::SetFocus(back);
      *result = 0;
      return 1;
    }
    return 0;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kReferenceId || id == kPageId) && code == CBN_SELCHANGE) {
      OnPlacementChanged();
      return 1;
    }
    if (id == kPixelRatioId && code == CBN_SELCHANGE) {
      OnPixelRatio();
      return 1;
    }
    // The range test relies on the four radio ids being consecutive, 1397 to 1400, as
    // CheckRadioButton does too.
    if (id >= kTopId && id <= kBottomId && code == BN_CLICKED) {
      OnPlacementChanged();
      return 1;
    }
    // Clicking a label does not check its radio button, so that is done first; OnPlacementChanged
    // reads the side from the buttons.
    if (const int radio = RadioOfLabel(id); radio && code == STN_CLICKED) {
      ::CheckRadioButton(hwnd, kTopId, kBottomId, radio);
      OnPlacementChanged();
      return 1;
    }
    if (id == kLastPositionId && code == BN_CLICKED) {
      AlignToLastPlacement();
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
