/*
 * Turns the text of a combo box into a type size and back. The box's text is the only store of the
 * size: SetSize writes a number with the unit's name, and GetSize parses the leading number and
 * reads it in m_unit. Changing m_unit alone therefore changes what the shown number means until
 * SetSize runs again. Two reflected notifications do the rest: dropping the list selects the
 * matching entry, and choosing an entry adds the unit's name.
 */
#include "PKWFontSizeComboBox.h"

#include <cstdio>
#include <cstdlib>

#include "KxLength.h"
#include "KxWWindowProcThunk.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {
const char* const kUnitNames[] = {"pixel", "cm", "mm", "inch", "pica", "point", "Q"};

// Pixels of a type size are points (72 to the inch).
double Convert(double value, int from, int to) {
  // Pixel is replaced on both sides, so a conversion here needs no resolution and pixel to point
  // leaves the number unchanged.
  if (from == KxLength::kUnitPixel) from = KxLength::kUnitPoint;
  if (to == KxLength::kUnitPixel) to = KxLength::kUnitPoint;
  return KxLength(value, from).GetAs(to);
}

const int kSizes[25] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28, 36, 48, 64, 72};
}  // namespace

void PKWFontSizeComboBox::FillSizes() {
  for (int i = 0; i < 25; ++i) {
    char text[16];
    snprintf(text, sizeof text, "%d", kSizes[i]);
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT;
    item.iItem = i;
    item.pszText = text;
    SendMessageA(m_hWnd, CBEM_INSERTITEMA, 0, (LPARAM)&item);
  }
}

void PKWFontSizeComboBox::SelectTextSize() {
  char text[64] = "";
  GetWindowTextA(m_hWnd, text, sizeof text);
  // atoi stops at the first character that is no digit, so "12 Q" looks for 12 and "10.5" selects
  // 10. Text without a number gives 0, which matches no listed size and leaves the selection
  // alone.
  int wanted = atoi(text);
  for (int i = 0; i < 25; ++i) {
    char item[33] = "";
    // Up to 32 characters and the terminator fit the buffer. An error result of -1 passes this
    // test and is caught by the next one.
    if (SendMessageA(m_hWnd, CB_GETLBTEXTLEN, (WPARAM)i, 0) > 32) continue;
    if (SendMessageA(m_hWnd, CB_GETLBTEXT, (WPARAM)i, (LPARAM)item) < 0) continue;
    if (atoi(item) == wanted) {
      SendMessageA(m_hWnd, CB_SETCURSEL, (WPARAM)i, 0);
      return;
    }
  }
}

void PKWFontSizeComboBox::OnSelChange() {
  char text[64] = "";
  GetWindowTextA(m_hWnd, text, sizeof text);
  char shown[96];
  snprintf(shown, sizeof shown, "%s %s", text, m_unit >= 0 && m_unit <= 6 ? kUnitNames[m_unit] : "");
  SetWindowTextA(m_hWnd, shown);
}

void PKWFontSizeComboBox::SetSize(double value, int unit) {
  char shown[96];
  snprintf(shown, sizeof shown, "%g %s", Convert(value, unit, m_unit),
           m_unit >= 0 && m_unit <= 6 ? kUnitNames[m_unit] : "");
  SetWindowTextA(m_hWnd, shown);
}

int PKWFontSizeComboBox::GetSize(double* out, int unit, int correct) {
  char text[64] = "";
  GetWindowTextA(m_hWnd, text, sizeof text);
  char* end = nullptr;
  double points = strtod(text, &end);
  int ok = end != text;
  if (!ok) points = 9.0;
  else points = Convert(points, m_unit, KxLength::kUnitPoint);
  // The limits apply in points whatever the box's unit is: 4 Q are 1 mm, about 2.83 points, so 3
  // is used and the result is 0.
  if (points < 3.0 || points > 300.0) {
    points = points < 3.0 ? 3.0 : 300.0;
    ok = 0;
  }
  if (!ok && correct) SetSize(points, KxLength::kUnitPoint);
  if (out) *out = Convert(points, KxLength::kUnitPoint, unit);
  return ok;
}

int PKWFontSizeComboBox::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  // The list drops down: its notification comes back reflected from the parent.
  if (message == 0x2111 && HIWORD(wParam) == CBN_DROPDOWN && RunMapEntry(result, [this] { SelectTextSize(); }))
    return 1;
  if (message == 0x2111 && HIWORD(wParam) == CBN_SELCHANGE && RunMapEntry(result, [this] { OnSelChange(); }))
    return 1;
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}
