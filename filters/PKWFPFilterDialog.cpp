/*
 * Runs the modeless filter dialogs: their remembered placement, a preview computed in timer
 * slices, and the controls that feed parameters to the filtering. Each concrete dialog only
 * registers its radio buttons and value rows in its constructor; OnInitDialog then binds them to
 * the window's controls and fills them from the current parameters. An edit or a click changes a
 * parameter by its tag and sets the preview timer, whose ticks step the filtering until its done
 * count reaches its listed count. OK and Cancel both save the placement, and Cancel restores the
 * image first.
 */
#include "PKWFPFilterDialog.h"

#include <algorithm>

#include "KxWWindowProcThunk.h"
#include "PKFPFiltering.h"
#include "PKFPParam.h"
#include "PKFiltersModule.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/user.h"

// ---- PKFPFilterDialog ----

void PKFPFilterDialog::LoadState() {
  // Defaults come first, so a missing process, file or single tag leaves usable values.
  m_rect = KxRect(0, 0, 0, 0);
  m_real = 5.0;
  m_byte = 0;
  m_int = -1;
  PKFPFilterProcess* process = PKFPFilterProcess::GetCurrent();
  if (!process) return;
  try {
    PKFPParam block;
    if (!process->ReadFile(block, "dialog.fpf")) return;
    PKFPParamReader r(block);
    if (r.GetFilterId() != kPKFPDialogStateId) return;
    while (r.Next()) {
      const int16_t tag = r.GetTag();
      // The tags and types must match those SaveState writes; a tag stored with another type is
      // ignored.
      if (r.GetType() == kPKFPInteger) {
        if (tag == 17) m_rect.left = r.GetInt();
        if (tag == 18) m_rect.top = r.GetInt();
        if (tag == 19) m_rect.right = r.GetInt();
        if (tag == 20) m_rect.bottom = r.GetInt();
        if (tag == 65) m_int = r.GetInt();
      } else if (r.GetType() == kPKFPFixed && tag == 33) {
        // Stored as 16.16 fixed point: 5.0 is written as 327680 and divided back here.
        m_real = r.GetInt() / 65536.0;
      } else if (r.GetType() == kPKFPByte && tag == 49) {
        m_byte = r.GetByte();
      }
    }
  } catch (...) {
    // Reading may have failed halfway, so the defaults are set again rather than keeping a mix of
    // old and new values.
    m_rect = KxRect(0, 0, 0, 0);
    m_real = 5.0;
    m_byte = 0;
    m_int = -1;
  }
}

void PKFPFilterDialog::SaveState(const KxRect& window) {
  // Kept in the object even when there is no process to write the file.
  m_rect = window;
  PKFPFilterProcess* process = PKFPFilterProcess::GetCurrent();
  if (!process) return;
  try {
    PKFPParam block;
    PKFPSetParam w(&block, kPKFPDialogStateId);
    w.AddInt(17, m_rect.left);
    w.AddInt(18, m_rect.top);
    w.AddInt(19, m_rect.right);
    w.AddInt(20, m_rect.bottom);
    w.AddFixed(33, static_cast<int32_t>(m_real * 65536));
    w.AddByte(49, m_byte);
    w.AddInt(65, m_int);
    process->WriteFile(block, "dialog.fpf");
  } catch (...) {
    // The place is a convenience only.
  }
}

// ---- PKWFPFilterDialog ----

PKWFPFilterDialog::PKWFPFilterDialog(int templateId, int iconId, PKFPFiltering* filtering)
    : PKFPFilterDialog(filtering), m_templateId(templateId), m_iconId(iconId) {}

const PkDialogTemplate* PKWFPFilterDialog::GetTemplate() {
  return LoadFiltersTemplate(static_cast<uint32_t>(m_templateId));
}

int PKWFPFilterDialog::BeginLoop() {
  // Loaded here because PlaceAndShow later needs the remembered rectangle.
  LoadState();
  if (m_iconId) {
    HANDLE icon = ::LoadImageA(pkFiltersModule(), MAKEINTRESOURCEA(m_iconId), IMAGE_ICON,
                               ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0);
    if (icon) ::SendMessageA(m_hWnd, WM_SETICON, 0 /* the small icon */, reinterpret_cast<LPARAM>(icon));
  }
  return PKWModelessDlg::BeginLoop();
}

int PKWFPFilterDialog::EndOk() {
  if (PKFPFilterRecord* record = PKFPFilterRecord::GetCurrent()) record->SetResult(1);
  // Saved before the base ends the dialog, while the window can still be measured.
  SaveState();
  return PKWModelessDlg::EndOk();
}

int PKWFPFilterDialog::EndCancel() {
  // The image is restored before UpdateView below, so the view shows it without the preview.
  if (m_filtering) m_filtering->RestoreImage();
  if (PKFPFilterRecord* record = PKFPFilterRecord::GetCurrent()) {
    record->SetResult(2);
    record->UpdateView();
  }
  SaveState();
  return PKWModelessDlg::EndCancel();
}

void PKWFPFilterDialog::SaveState() {
  if (m_timer && m_hWnd) ::KillTimer(m_hWnd, m_timer);
  m_timer = 0;
  // Without a window the rectangle stays all zero; its size then matches no real dialog, and the
  // next PlaceAndShow centres.
  RECT r{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &r);
  // Qualified because this class's own SaveState hides the base overload that takes a rectangle.
  PKFPFilterDialog::SaveState(KxRect(r.left, r.top, r.right, r.bottom));
}

void PKWFPFilterDialog::StartPreview(int slice, int) {
  if (m_timer && m_hWnd) ::KillTimer(m_hWnd, m_timer);
  // The longest time in milliseconds that one tick goes on starting new steps; the first tick
  // comes after about 10 ms.
  m_slice = slice;
  m_timer = ::SetTimer(m_hWnd, kPreviewTimer, 10, nullptr);
}

// The preview goes on in slices, one a tick, while blocks are left: each slice
// sets the timer again, a finished preview stops it (the program is idle with
// the dialog open) and a parameter change starts it again.
void PKWFPFilterDialog::ResumePreview() {
  if (m_hWnd) m_timer = ::SetTimer(m_hWnd, kPreviewTimer, 1, nullptr);
}

void PKWFPFilterDialog::OnPreviewTimer() {
  // A preview that finished during the previous tick ends here: its timer is still running and is
  // stopped now.
  if (!m_filtering || m_filtering->GetDoneCount() >= m_filtering->GetListedCount()) {
    if (m_timer && m_hWnd) ::KillTimer(m_hWnd, m_timer);
    m_timer = 0;
    return;
  }
  const DWORD start = ::GetTickCount();
  for (;;) {
    // The limits are tested after the step, so every tick with work left makes progress, however
    // short the slice.
    m_filtering->PreviewStep();
    if (m_filtering->GetDoneCount() >= m_filtering->GetListedCount()) break;
    MSG msg;
    if (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // Any waiting message other than a timer's ends the slice, so that the dialog stays
      // responsive. A timer message is taken off the queue instead, or the next peek would find it
      // again.
      if (msg.message != WM_TIMER) break;
      ::PeekMessageA(&msg, msg.hwnd, WM_TIMER, WM_TIMER, PM_REMOVE);
    }
    // The unsigned difference stays right when the tick counter wraps round to 0.
    if (::GetTickCount() - start >= static_cast<DWORD>(m_slice)) break;
  }
  // The view is refreshed once a slice, not after every step.
  if (PKFPFilterRecord* record = PKFPFilterRecord::GetCurrent()) record->UpdateView();
  if (m_filtering->GetDoneCount() < m_filtering->GetListedCount()) ResumePreview();
}

void PKWFPFilterDialog::PlaceAndShow() {
  RECT w{}, d{};
  ::GetWindowRect(m_hWnd, &w);
  ::GetWindowRect(::GetDesktopWindow(), &d);
  const int width = w.right - w.left, height = w.bottom - w.top;
  auto place = [](int dLow, int dHigh, int size, int remembered, int rememberedSize) {
    // A desktop smaller than the dialog puts it at 0, since the clamp below would have no room.
    if (dHigh - dLow < size) return 0;
    // The old position counts only if the size is unchanged, else the dialog is centred. On a
    // desktop of 0..1920 a width of 400 centres at 760, and a remembered 1800 is pulled back to
    // 1520.
    int at = rememberedSize == size ? remembered : dLow + ((dHigh - dLow - size) >> 1);
    return std::min(std::max(at, dLow), dHigh - size);
  };
  const int left = place(d.left, d.right, width, m_rect.left, m_rect.Width());
  const int top = place(d.top, d.bottom, height, m_rect.top, m_rect.Height());
  ::SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
  m_rect = KxRect(left, top, left + width, top + height);
  // The modeless base places the window again after creation: at this rectangle.
  m_rcLast = m_rect;
  ::ShowWindow(m_hWnd, SW_SHOW);
}

int PKWFPFilterDialog::OnValueEdit(PKWFPValueControl& control, int id, int code) {
  // Returns 0 for a notification that is not this control's; tag 0 marks a control without a
  // parameter.
  if (id != control.GetEditId() || code != EN_CHANGE || control.GetTag() == 0 || !m_filtering) return 0;
  double value = 0;
  // Text that does not read as a number, as may happen while typing, counts as handled but leaves
  // the parameter as it was.
  if (!control.m_edit.GetReal(&value, 0)) return 1;
  // Parameters take 16.16 fixed point: 2.5 becomes 163840.
  m_filtering->SetValue(control.GetTag(), static_cast<int32_t>(value * 65536));
  ResumePreview();
  return 1;
}

// ---- PKWFPDistortionDialog ----

void PKWFPDistortionDialog::AddValue(int labelId, int editId, int buttonId, int tag) {
  // Held by pointer so that a control keeps its address when the vector grows.
  m_values.push_back(std::make_unique<PKWFPValueControl>(labelId, editId, buttonId, tag));
}

void PKWFPDistortionDialog::AddRadio(int id, int tag, int first, int value, bool firstOfGroup) {
  m_radios.push_back(Radio{id, tag, first, value, firstOfGroup});
}

PKWFPValueControl* PKWFPDistortionDialog::FindControl(int editId) {
  for (auto& c : m_values)
    if (c->GetEditId() == editId) return c.get();
  return nullptr;
}

int PKWFPDistortionDialog::OnInitDialog() {
  // Must come before PlaceAndShow, which would otherwise use a rectangle not yet loaded.
  BeginLoop();
  PKFPParam values, ranges;
  if (m_filtering) {
    m_filtering->SaveParams(values);
    m_filtering->DescribeParams(ranges);
  }
  for (auto& c : m_values) {
    // Both windows are attached before InitFromParams fills the row.
    c->m_edit.SubclassWindow(::GetDlgItem(m_hWnd, c->GetEditId()));
    c->m_button.SubclassWindow(::GetDlgItem(m_hWnd, c->GetButtonId()));
    c->InitFromParams(values, ranges);
  }
  PKFPParamReader r(values);
  // Each group starts with its first button checked, which stays so when the parameters hold no
  // matching pair.
  for (const Radio& radio : m_radios)
    if (radio.firstOfGroup) ::CheckRadioButton(m_hWnd, radio.id, radio.id, radio.id);
  for (const Radio& radio : m_radios) {
    int32_t first = 0, second = 0;
    if (!r.Find(static_cast<int16_t>(radio.tag), kPKFPPair)) continue;
    r.GetPair(first, second);
    if (first == radio.first && second == radio.value) {
      // A group is the set of buttons sharing a tag, so clearing goes by tag and does not need
      // consecutive ids.
      for (const Radio& other : m_radios)
        if (other.tag == radio.tag) ::CheckDlgButton(m_hWnd, other.id, BST_UNCHECKED);
      ::CheckDlgButton(m_hWnd, radio.id, BST_CHECKED);
    }
  }
  StartPreview(100, 0);
  PlaceAndShow();
  return 1;
}

void PKWFPDistortionDialog::OnButton(int id) {
  // A click stores the button's number pair under its tag, the same pair OnInitDialog compares to
  // find the checked button.
  for (const Radio& radio : m_radios)
    if (radio.id == id && m_filtering) m_filtering->SetPair(radio.tag, radio.first, radio.value);
  ResumePreview();
}

int PKWFPDistortionDialog::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (mapId == 0) {
    if (message == WM_TIMER && wParam == kPreviewTimer) {
      OnPreviewTimer();
      *result = 0;
      return 1;
    }
    // The value rows' slider buttons draw themselves and pop up their sliders when
    // their notifications come back to them.
    if (message == WM_DRAWITEM || message == WM_CTLCOLORBTN || message == WM_COMMAND) {
      // WM_DRAWITEM names its control inside the structure, the other two in lParam. A null child
      // is never reflected, since GetDlgItem also gives null for an id it cannot find.
      HWND child = message == WM_DRAWITEM ? (lParam ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr)
                                          : reinterpret_cast<HWND>(lParam);
      for (auto& c : m_values)
        if (child && ::GetDlgItem(hwnd, c->GetButtonId()) == child)
          return ReflectToChildControl(hwnd, child, message, wParam, lParam, result);
    }
    if (message == WM_COMMAND) {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // Code 0 is a button click. OK and Cancel are left to the base class, and slider buttons
      // have already been reflected above.
      if (code == 0 && id != IDOK && id != IDCANCEL && !FindControl(id)) {
        // This id belongs to no radio button; it is let through for the OnButton override that
        // makes a new seed.
        bool mine = id == 1563;
        for (const Radio& radio : m_radios) mine = mine || radio.id == id;
        if (mine) {
          OnButton(id);
          *result = 0;
          return 1;
        }
      }
      if (code == EN_CHANGE) {
        if (PKWFPValueControl* control = FindControl(id)) {
          OnValueEdit(*control, id, code);
          *result = 0;
          return 1;
        }
      }
    }
  }
  // Whatever was not handled above, OK and Cancel included, goes on to the base.
  return PKWFPFilterDialog::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- The five dialogs ----

PKWFPPolarCdFilterDialog::PKWFPPolarCdFilterDialog(PKFPFiltering* f) : PKWFPDistortionDialog(958, f) {
  // The three buttons share tag 1 and differ in the pair's second number, which runs from 0 here.
  AddRadio(1025, 1, 1, 0, true);
  AddRadio(1026, 1, 1, 1, false);
  AddRadio(1027, 1, 1, 2, false);
}

PKWFPSimpleWaveFilterDialog::PKWFPSimpleWaveFilterDialog(PKFPFiltering* f) : PKWFPDistortionDialog(959, f) {
  // The last argument ties a row to its parameter: typing in edit 1008 sets tag 1.
  AddValue(1021, 1008, 1009, 1);
  AddValue(1019, 1004, 1393, 2);
  AddValue(1020, 1005, 1007, 3);
}

PKWFPSpiralFilterDialog::PKWFPSpiralFilterDialog(PKFPFiltering* f) : PKWFPDistortionDialog(946, f) {
  // These ids and tags are the same as the zigzag dialog's; only the template differs.
  AddValue(1019, 1004, 1393, 1);
  AddValue(1020, 1005, 1007, 2);
}

PKWFPZigzagFilterDialog::PKWFPZigzagFilterDialog(PKFPFiltering* f) : PKWFPDistortionDialog(960, f) {
  AddValue(1019, 1004, 1393, 1);
  AddValue(1020, 1005, 1007, 2);
}

PKWFPWaveformFilterDialog::PKWFPWaveformFilterDialog(PKFPFiltering* f) : PKWFPDistortionDialog(981, f) {
  // Two independent groups, tags 1 and 2. Their second numbers start at 1, unlike the polar
  // dialog's.
  AddRadio(1025, 1, 1, 1, true);
  AddRadio(1026, 1, 1, 2, false);
  AddRadio(1027, 1, 1, 3, false);
  AddRadio(1571, 2, 2, 1, true);
  AddRadio(1572, 2, 2, 2, false);
  // Ids hold only within one template: 1008 is a button here but an edit field in the simple wave
  // dialog.
  AddValue(1528, 1004, 1393, 3);
  AddValue(1526, 1005, 1007, 4);
  AddValue(1527, 1566, 1570, 5);
  AddValue(1019, 1530, 1531, 6);
  AddValue(1020, 1006, 1008, 7);
  AddValue(1021, 1009, 1010, 8);
  AddValue(1529, 1013, 1012, 9);
}

void PKWFPWaveformFilterDialog::OnButton(int id) {
  if (id == 1563) {
    // A new seed from the clock, within the seed's range 0..10000.
    const int32_t seed = static_cast<int32_t>(::GetTickCount() % 10001);
    // Tag 10 has no value row, so in this dialog only this button sets it. The largest seed, 10000
    // << 16 = 655360000, still fits 32 bits.
    if (m_filtering) m_filtering->SetValue(10, seed << 16);
    ResumePreview();
    return;
  }
  PKWFPDistortionDialog::OnButton(id);
}
