#include "PKWTextRubiDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "KxLength.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKTextWord.h"
#include "PKToolAppHost.h"
#include "win32/codepage.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kPreviewResolutions[5] = {1200.0, 600.0, 300.0, 150.0, 75.0};
constexpr int kPreviewStrings = 13150, kPositionStrings = 13100;
constexpr int kCursorPreview = 143;

std::string WindowText(HWND hwnd) {
  const int n = ::GetWindowTextLengthA(hwnd);
  std::string text((size_t)n + 1, '\0');
  ::GetWindowTextA(hwnd, text.data(), n + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------

int PKTextRubiDlgData::RowCharacters(int row) const {
  return row >= 0 && row < kRows ? CountTextCharacters(rows[row].GetStr()) : 0;
}

void PKTextRubiDlgData::AssignWordRanges(int fromRow) {
  int first = 0;
  for (int row = 0; row < kRows && row < text.GetRubyCount(); ++row) {
    const int count = RowCharacters(row);
    if (row >= fromRow) text.GetRuby(row)->SetWords(first, count > 0 ? first + count - 1 : first);
    first += count;
  }
}

// ---------------------------------------------------------------------------
// Row fields

int PKWRubiRowField::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0 && m_dialog) {
    switch (message) {
      case WM_SETFOCUS:
        m_dialog->SetCurrentRow(m_row);
        break;
      case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_DELETE || wParam == VK_UP || wParam == VK_DOWN ||
            wParam == VK_LEFT || wParam == VK_RIGHT) {
          m_dialog->OnRowKey(m_row, m_subject, (int)wParam);
          *result = 0;
          return 1;
        }
        break;
      case WM_CHAR:
        // The base text is read-only; Enter was taken at its key.
        if (m_subject || wParam == '\r') {
          *result = 0;
          return 1;
        }
        break;
      default: break;
    }
  }
  return KxWEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---------------------------------------------------------------------------

PKWTextRubiDlg::PKWTextRubiDlg(PKTextRubiDlgData* data) : m_data(data) {}

PKWTextRubiDlg::~PKWTextRubiDlg() {
  if (m_preview) ::DeleteObject(m_preview);
}

const PkDialogTemplate* PKWTextRubiDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }
PKWFontList* PKWTextRubiDlg::GetFontList() { return pkGetToolAppHost()->GetFontList(); }

void PKWTextRubiDlg::BindControls() {
  for (int i = 0; i < PKTextRubiDlgData::kRows; ++i) {
    m_subjects[i].SetRow(this, i, 1);
    m_inputs[i].SetRow(this, i, 0);
    RegisterControl(&m_subjects[i], kFirstSubject + i);
    RegisterControl(&m_inputs[i], kFirstInput + i);
  }
  RegisterControls({{&m_face, kFace}, {&m_size, kSize}, {&m_lengths[0], kShiftEdit}, {&m_lengths[1], kDistanceEdit},
                    {&m_lengths[2], kSpacingEdit}, {&m_previewWindow, kPreview}});
}

int PKWTextRubiDlg::OnInitDialog() {
  HWND h = m_hWnd;
  m_current = 0;
  // 1. Preview sizes.
  HWND sizes = ::GetDlgItem(h, kPreviewSize);
  for (int i = 0; i < 5; ++i) {
    KxString text;
    LoadDialogsString(text, (uint32_t)(kPreviewStrings + i));
    ::SendMessageA(sizes, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  ::SendMessageA(sizes, CB_SETCURSEL, 2, 0);
  // 2., 3. Rows.
  for (int i = 0; i < PKTextRubiDlgData::kRows; ++i) {
    ::SendMessageA(m_subjects[i].GetHandle(), EM_LIMITTEXT, PKTextRubiDlgData::kRowBytes, 0);
    ::SendMessageA(m_inputs[i].GetHandle(), EM_LIMITTEXT, PKTextRubiDlgData::kRowBytes, 0);
  }
  ShowRows();
  // 4. Face, size, position.
  if (PKWFontList* fonts = GetFontList()) m_face.Fill(fonts);
  m_size.FillSizes();
  m_size.SetUnit(pkGetToolAppHost()->GetTextUnit());
  HWND position = ::GetDlgItem(h, kPosition);
  for (int id = kPositionStrings; id <= kPositionStrings + 2; ++id) {
    KxString text;
    LoadDialogsString(text, (uint32_t)id);
    ::SendMessageA(position, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  ::SendMessageA(position, CB_SETCURSEL, 0, 0);
  // 5. Lengths.
  const int unit = pkGetToolAppHost()->GetTextUnit();
  const double ranges[3][2] = {{99, -99}, {99, 0}, {99, 0}};
  for (int i = 0; i < 3; ++i) {
    m_lengths[i].SetRange(unit, KxLength(ranges[i][0], KxLength::kUnitPoint), KxLength(ranges[i][1], KxLength::kUnitPoint),
                          KxLength(0.0, KxLength::kUnitPoint), &m_sliders[i], 600.0, 1);
    const RECT r = pkRectInDialog(h, m_lengths[i].GetHandle());
    m_sliderButtons[i].Create(h, WS_CHILD | WS_VISIBLE, 0, kFirstSliderButton + i, "", r.right, r.top,
                              r.bottom - r.top, r.bottom - r.top);
    m_sliderButtons[i].SetPopup(&m_sliders[i]);
  }
  // 6.
  ::CheckDlgButton(h, kApplyToAll, BST_CHECKED);
  // 7.
  LoadRowSettings();
  m_data->text.SetResolution(300.0);
  m_scroll = POINT{0, 0};
  m_previewSize = SIZE{10, 10};
  DrawPreview();
  ::SetFocus(m_inputs[0].GetHandle());
  return 0;
}

void PKWTextRubiDlg::ShowRows() {
  for (int i = 0; i < PKTextRubiDlgData::kRows; ++i) {
    const bool used = !m_data->rows[i].IsEmpty();
    ::SetWindowTextA(m_subjects[i].GetHandle(), used ? m_data->rows[i].GetStr() : "");
    const char* reading = i < m_data->text.GetRubyCount() ? m_data->text.GetRuby(i)->GetText().GetStr() : "";
    ::SetWindowTextA(m_inputs[i].GetHandle(), used ? reading : "");
    ::EnableWindow(m_subjects[i].GetHandle(), used);
    ::EnableWindow(m_inputs[i].GetHandle(), used);
  }
}

void PKWTextRubiDlg::LoadRowSettings() {
  if (m_current >= m_data->text.GetRubyCount()) return;
  const PKTextRubi& r = *m_data->text.GetRuby(m_current);
  HWND h = m_hWnd;
  m_face.SelectFace(r.GetFace().GetStr());
  m_size.SetSize(r.GetSize(), KxLength::kUnitPoint);
  const uint32_t f = r.GetFlags();
  ::SendDlgItemMessageA(h, kPosition, CB_SETCURSEL, (f & PKTextRubi::kAtEnd) ? 2 : (f & PKTextRubi::kCentred) ? 1 : 0, 0);
  m_lengths[0].SetValueIn(KxLength::kUnitPoint, r.GetShift());
  m_lengths[1].SetValueIn(KxLength::kUnitPoint, r.GetDistance());
  m_lengths[2].SetValueIn(KxLength::kUnitPoint, r.GetSpacing());
  const int radio = (f & 1) ? kEven1 : (f & 2) ? kEven2 : (f & 4) ? kEven3 : kFree;
  ::CheckRadioButton(h, kEven1, kFree, radio);
  const int free = (f & PKTextRubi::kFixedSpacing) ? 1 : 0;
  ::EnableWindow(::GetDlgItem(h, kSpacingEdit), free);
  ::EnableWindow(::GetDlgItem(h, kFirstSliderButton + 2), free);
}

void PKWTextRubiDlg::SetCurrentRow(int row) {
  if (row < 0 || row >= PKTextRubiDlgData::kRows) return;
  const int old = m_current;
  m_current = row;
  // The current row's fields are framed in red, two pixels wide, on the
  // dialog around them.
  for (int r : {old, row})
    for (HWND field : {m_subjects[r].GetHandle(), m_inputs[r].GetHandle()}) {
      RECT around = pkRectInDialog(m_hWnd, field);
      ::InflateRect(&around, 3, 3);
      ::InvalidateRect(m_hWnd, &around, TRUE);
    }
  ::UpdateWindow(m_hWnd);
  for (int r : {old, row})
    for (HWND field : {m_subjects[r].GetHandle(), m_inputs[r].GetHandle()})
      ::RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  LoadRowSettings();
}

template <class F>
void PKWTextRubiDlg::ForTargets(F f) {
  const bool all = ::IsDlgButtonChecked(m_hWnd, kApplyToAll) == BST_CHECKED;
  for (int i = 0; i < m_data->text.GetRubyCount() && i < PKTextRubiDlgData::kRows; ++i)
    if (all || i == m_current) f(*m_data->text.GetRuby(i));
}

int PKWTextRubiDlg::SplitRow(int row, int caretByte) {
  constexpr int last = PKTextRubiDlgData::kRows - 1;
  std::string text = m_data->rows[row].GetStr();
  if (row >= last || text.empty() || !m_data->rows[last].IsEmpty() || caretByte <= 0 || caretByte >= (int)text.size())
    return 0;
  // The caret must stand between two characters.
  int at = 0;
  while (at < caretByte) at += ::IsDBCSLeadByte((BYTE)text[(size_t)at]) ? 2 : 1;
  if (at != caretByte) return 0;
  // The rows below move down by one.
  for (int i = last; i > row + 1; --i) {
    m_data->rows[i] = m_data->rows[i - 1];
    *m_data->text.GetRuby(i) = *m_data->text.GetRuby(i - 1);
  }
  m_data->rows[row] = text.substr(0, (size_t)caretByte).c_str();
  m_data->rows[row + 1] = text.substr((size_t)caretByte).c_str();
  *m_data->text.GetRuby(row + 1) = m_data->freshRuby;
  m_data->text.GetRuby(row + 1)->SetText("");
  m_data->AssignWordRanges(row);
  ShowRows();
  DrawPreview();
  return 1;
}

int PKWTextRubiDlg::JoinNextRow(int row) {
  constexpr int last = PKTextRubiDlgData::kRows - 1;
  if (row >= last || m_data->rows[row].IsEmpty()) return 0;
  const std::string joined = std::string(m_data->rows[row].GetStr()) + m_data->rows[row + 1].GetStr();
  const std::string reading =
      std::string(m_data->text.GetRuby(row)->GetText().GetStr()) + m_data->text.GetRuby(row + 1)->GetText().GetStr();
  // A row never grows past its buffer: such a join is refused.
  if ((int)joined.size() > PKTextRubiDlgData::kRowBytes || (int)reading.size() > PKTextRubiDlgData::kRowBytes) {
    ::MessageBeep(MB_OK);
    return 0;
  }
  m_data->rows[row] = joined.c_str();
  m_data->text.GetRuby(row)->SetText(reading.c_str());
  for (int i = row + 1; i < last; ++i) {
    m_data->rows[i] = m_data->rows[i + 1];
    *m_data->text.GetRuby(i) = *m_data->text.GetRuby(i + 1);
  }
  m_data->rows[last] = "";
  *m_data->text.GetRuby(last) = m_data->freshRuby;
  m_data->text.GetRuby(last)->SetText("");
  m_data->AssignWordRanges(row);
  ShowRows();
  DrawPreview();
  return 1;
}

void PKWTextRubiDlg::OnRowKey(int row, int subject, int key) {
  HWND field = subject ? m_subjects[row].GetHandle() : m_inputs[row].GetHandle();
  DWORD start = 0, end = 0;
  ::SendMessageA(field, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  const int length = ::GetWindowTextLengthA(field);
  constexpr int last = PKTextRubiDlgData::kRows - 1;
  switch (key) {
    case VK_RETURN:
      if (subject) SplitRow(row, (int)end);
      return;
    case VK_DELETE:
      if (subject && (int)end == length) JoinNextRow(row);
      else if (!subject) ::DefWindowProcA(field, WM_KEYDOWN, VK_DELETE, 0);
      return;
    case VK_UP:
      if (row > 0) ::SetFocus(subject ? m_subjects[row - 1].GetHandle() : m_inputs[row - 1].GetHandle());
      return;
    case VK_DOWN:
      if (row < last) ::SetFocus(subject ? m_subjects[row + 1].GetHandle() : m_inputs[row + 1].GetHandle());
      return;
    case VK_RIGHT:
      if (subject && (int)end == length) {
        ::SetFocus(m_inputs[row].GetHandle());
        ::SendMessageA(m_inputs[row].GetHandle(), EM_SETSEL, 0, 0);
      } else {
        const int at = std::min<int>((int)end + 1, length);
        ::SendMessageA(field, EM_SETSEL, (WPARAM)at, (LPARAM)at);
      }
      return;
    case VK_LEFT:
      if (!subject && start == 0 && end == 0) {
        ::SetFocus(m_subjects[row].GetHandle());
        const int n = ::GetWindowTextLengthA(m_subjects[row].GetHandle());
        ::SendMessageA(m_subjects[row].GetHandle(), EM_SETSEL, (WPARAM)n, (LPARAM)n);
      } else {
        const int at = std::max<int>((int)start - 1, 0);
        ::SendMessageA(field, EM_SETSEL, (WPARAM)at, (LPARAM)at);
      }
      return;
    default: return;
  }
}

void PKWTextRubiDlg::OnRubyTextChanged(int row) {
  if (row < 0 || row >= m_data->text.GetRubyCount()) return;
  PKTextRubi& ruby = *m_data->text.GetRuby(row);
  ruby.SetText(WindowText(m_inputs[row].GetHandle()).c_str());
  m_data->AssignWordRanges(row);
  DrawPreview();
}

void PKWTextRubiDlg::OnDecide() {
  int count = 0;
  while (count < PKTextRubiDlgData::kRows && !m_data->rows[count].IsEmpty()) ++count;
  m_data->rowCount = count;
  EndDialog(IDOK);
}

void PKWTextRubiDlg::OnLengthChanged(int index) {
  double value = 0.0;
  if (!m_lengths[index].GetValueIn(KxLength::kUnitPoint, &value, 0)) return;
  ForTargets([&](PKTextRubi& r) {
    if (index == 0) r.SetShift(value);
    else if (index == 1) r.SetDistance(value);
    else r.SetSpacing(value);
  });
  DrawPreview();
}

// ---------------------------------------------------------------------------
// Preview

void PKWTextRubiDlg::DrawPreview() {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  if (!m_preview) m_preview = ::CreateCompatibleBitmap(screen, 10, 10);
  HGDIOBJ old = ::SelectObject(dc, m_preview);
  KxRect extent;
  m_data->text.Layout(dc, extent);
  const int width = std::max(10, (int)extent.Width()), height = std::max(10, (int)extent.Height());
  ::SelectObject(dc, old);
  ::DeleteObject(m_preview);
  m_preview = ::CreateCompatibleBitmap(screen, width, height);
  m_previewSize = SIZE{width, height};
  old = ::SelectObject(dc, m_preview);
  RECT all{0, 0, width, height};
  ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  m_data->text.Layout(dc, extent);
  m_data->text.Draw(dc);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  if (m_hWnd) ::InvalidateRect(::GetDlgItem(m_hWnd, kPreview), nullptr, FALSE);
}

void PKWTextRubiDlg::PaintPreview(const DRAWITEMSTRUCT& item) {
  const RECT r = item.rcItem;
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC memory = ::CreateCompatibleDC(item.hDC);
  HBITMAP image = ::CreateCompatibleBitmap(item.hDC, w, h);
  HGDIOBJ oldImage = ::SelectObject(memory, image);
  RECT all{0, 0, w, h};
  ::FillRect(memory, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  if (m_preview) {
    HDC source = ::CreateCompatibleDC(item.hDC);
    HGDIOBJ oldSource = ::SelectObject(source, m_preview);
    ::BitBlt(memory, 0, 0, w, h, source, m_scroll.x, m_scroll.y, SRCCOPY);
    ::SelectObject(source, oldSource);
    ::DeleteDC(source);
  }
  ::FrameRect(memory, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  ::BitBlt(item.hDC, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldImage);
  ::DeleteObject(image);
  ::DeleteDC(memory);
}

void PKWTextRubiDlg::DragPreview() {
  const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  POINT last{};
  ::GetCursorPos(&last);
  HWND preview = ::GetDlgItem(m_hWnd, kPreview);
  while (::GetAsyncKeyState(button) & 0x8000) {
    POINT now{};
    ::GetCursorPos(&now);
    if (now.x != last.x || now.y != last.y) {
      m_scroll.x -= now.x - last.x;
      m_scroll.y -= now.y - last.y;
      last = now;
      ::InvalidateRect(preview, nullptr, FALSE);
      ::UpdateWindow(preview);
    }
    ::Sleep(10);
  }
}

// ---------------------------------------------------------------------------

int PKWTextRubiDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId == 1) {
    // The preview's own messages: a click drags the picture, the cursor is the hand.
    if (message == WM_LBUTTONDOWN) {
      DragPreview();
      *result = 0;
      return 1;
    }
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
      if (HCURSOR cursor = ::LoadCursorA(pkDialogsModule(), MAKEINTRESOURCEA(kCursorPreview))) {
        ::SetCursor(cursor);
        *result = TRUE;
        return 1;
      }
    }
    return 0;
  }
  if (mapId) return 0;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      HWND control = (HWND)lParam;
      if (id == kDecide && code == BN_CLICKED) {
        OnDecide();
        return 1;
      }
      if (id >= kFirstInput && id < kFirstInput + (int)PKTextRubiDlgData::kRows && code == EN_CHANGE &&
          ::GetFocus() == control) {
        OnRubyTextChanged(id - kFirstInput);
        return 1;
      }
      if (id == kFace && code == CBN_SELCHANGE) {
        KxString face;
        m_face.GetSelectedFace(face);
        ForTargets([&](PKTextRubi& r) { r.SetFace(face.GetStr()); });
        DrawPreview();
        return 1;
      }
      if (id == kPosition && code == CBN_SELCHANGE) {
        const int entry = (int)::SendDlgItemMessageA(hwnd, kPosition, CB_GETCURSEL, 0, 0);
        const uint32_t bits = entry == 2 ? PKTextRubi::kAtEnd : entry == 1 ? PKTextRubi::kCentred : PKTextRubi::kAtStart;
        ForTargets([&](PKTextRubi& r) { r.SetFlags((r.GetFlags() & ~0x70u) | bits); });
        DrawPreview();
        return 1;
      }
      if (id == kSize && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        double size = 0.0;
        if (m_size.GetSize(&size, KxLength::kUnitPoint, 0)) {
          ForTargets([&](PKTextRubi& r) { r.SetSize(size); });
          DrawPreview();
        }
        return 1;
      }
      if (code == EN_CHANGE && (id == kShiftEdit || id == kDistanceEdit || id == kSpacingEdit) && ::GetFocus() == control) {
        OnLengthChanged(id == kShiftEdit ? 0 : id == kDistanceEdit ? 1 : 2);
        return 1;
      }
      if (id >= kEven1 && id <= kFree && code == BN_CLICKED) {
        const uint32_t bits = id == kEven1 ? 1u : id == kEven2 ? 2u : id == kEven3 ? 4u : 8u;
        ForTargets([&](PKTextRubi& r) { r.SetFlags((r.GetFlags() & ~0xFu) | bits); });
        ::EnableWindow(::GetDlgItem(hwnd, kSpacingEdit), id == kFree);
        ::EnableWindow(::GetDlgItem(hwnd, kFirstSliderButton + 2), id == kFree);
        DrawPreview();
        return 1;
      }
      if (id == kPreviewSize && code == CBN_SELCHANGE) {
        const int entry = (int)::SendDlgItemMessageA(hwnd, kPreviewSize, CB_GETCURSEL, 0, 0);
        if (entry >= 0 && entry < 5 && kPreviewResolutions[entry] != m_data->text.GetResolution()) {
          m_data->text.SetResolution(kPreviewResolutions[entry]);
          m_scroll = POINT{0, 0};
          DrawPreview();
        }
        return 1;
      }
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      // The ground around the row fields, which keep their own borders.
      const int saved = ::SaveDC(dc);
      for (int i = 0; i < PKTextRubiDlgData::kRows; ++i)
        for (HWND field : {m_subjects[i].GetHandle(), m_inputs[i].GetHandle()}) {
          const RECT r = pkRectInDialog(hwnd, field);
          ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        }
      ::FillRect(dc, &ps.rcPaint, ::GetSysColorBrush(COLOR_BTNFACE));
      ::RestoreDC(dc, saved);
      HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
      for (HWND field : {m_subjects[m_current].GetHandle(), m_inputs[m_current].GetHandle()}) {
        RECT r = pkRectInDialog(hwnd, field);
        for (int i = 1; i <= 2; ++i) {
          ::InflateRect(&r, 1, 1);
          ::FrameRect(dc, &r, red);
        }
      }
      ::DeleteObject(red);
      ::EndPaint(hwnd, &ps);
      *result = 0;
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == (UINT)kPreview) {
        PaintPreview(*item);
        *result = TRUE;
        return 1;
      }
      break;
    }
    default:
      if (message == KxWPopupSlider::kNotify && wParam == 2) {
        for (int i = 0; i < 3; ++i)
          if ((HWND)lParam == m_sliders[i].GetHandle()) OnLengthChanged(i);
        return 1;
      }
      break;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
