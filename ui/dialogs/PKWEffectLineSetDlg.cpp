/*
 * Edits a private copy of a list of saved settings in a modal dialog and writes it back only when
 * OK is pressed. The record, rename and delete buttons each change the working vector first and
 * then repeat the change in the list box, so one index addresses both. The entry to act on comes
 * from the list box while the window exists and from the stored start index otherwise, which lets
 * the operations run without a window. Names come from a second small dialog and are cut to its
 * limit before they are stored.
 */
#include "PKWEffectLineSetDlg.h"

#include <cstring>

#include "PKDialogsModule.h"
#include "PKFilterConcentrateLine.h"
#include "PKFilterStreamLine.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

void AddString(HWND list, UINT message, const char* text) {
  ::SendMessageA(list, message, 0, reinterpret_cast<LPARAM>(text));
}

// A set's name, cut to what the name dialog takes.
template <typename Data>
void CopyName(char (&to)[Data::kNameSize], const char* from) {
  std::strncpy(to, from ? from : "", PKWFilterSetRenameDlg::kMaxName);
  // strncpy writes no terminator when the source fills the limit, so a 300-byte name keeps its
  // first 259 bytes and gets its zero here, at index 259.
  to[PKWFilterSetRenameDlg::kMaxName] = 0;
}

}  // namespace


// The list and the current settings are held by reference, so both must outlive the dialog; only
// the working list is a copy.
template <typename Data, UINT DefaultName>
PKWEffectLineSetDlg<Data, DefaultName>::PKWEffectLineSetDlg(std::vector<Data>& sets, const Data& current, int start)
    : m_sets(sets), m_current(current), m_start(start < 0 ? 0 : start), m_working(sets) {}

template <typename Data, UINT DefaultName>
int& PKWEffectLineSetDlg<Data, DefaultName>::NameCounter() {
  // Each instantiation has its own counter, so the two kinds of lines are numbered independently
  // while the program runs.
  static int counter = 1;
  return counter;
}

template <typename Data, UINT DefaultName>
const PkDialogTemplate* PKWEffectLineSetDlg<Data, DefaultName>::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

template <typename Data, UINT DefaultName>
int PKWEffectLineSetDlg<Data, DefaultName>::OnInitDialog() {
  HWND list = ::GetDlgItem(m_hWnd, kList);
  for (const Data& set : m_working) AddString(list, LB_ADDSTRING, set.Name);
  ::SendMessageA(list, LB_SETCURSEL, m_start, 0);
  return 1;
}

template <typename Data, UINT DefaultName>
int PKWEffectLineSetDlg<Data, DefaultName>::FocusedEntry() const {
  const int n = static_cast<int>(m_working.size());
  if (n == 0) return -1;
  HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr;
  // A single-choice list: the focused entry is the chosen one.
  int focused = list ? static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0)) : m_start;
  // No selection reads as -1 and becomes entry 0; an index past the end becomes the last one, so 7
  // with three sets gives 2.
  if (focused < 0) focused = 0;
  return focused < n ? focused : n - 1;
}

template <typename Data, UINT DefaultName>
int PKWEffectLineSetDlg<Data, DefaultName>::AskName(KxString& name) {
  PKWFilterSetRenameDlg dialog(name);
  if (dialog.DoModal(m_hWnd) != IDOK) return 0;
  name = dialog.GetName();
  return 1;
}

template <typename Data, UINT DefaultName>
void PKWEffectLineSetDlg<Data, DefaultName>::RecordCurrent() {
  KxString format, name;
  LoadDialogsString(format, DefaultName);
  // The number is used up before the name is asked for: cancelling at 1 makes the next request
  // offer 2.
  name.Format(format.GetStr(), NameCounter()++);
  if (!AskName(name)) return;
  Data set = m_current;
  CopyName<Data>(set.Name, name.GetStr());
  const int focused = FocusedEntry();
  // The new set goes in front of the focused one: with entry 1 focused it becomes entry 1 and the
  // old one moves to 2. An empty list gives position 0.
  const int at = focused < 0 ? static_cast<int>(m_working.size()) : focused;
  m_working.insert(m_working.begin() + at, set);
  m_start = at;
  if (HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr) {
    ::SendMessageA(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(set.Name));
    ::SendMessageA(list, LB_SETCURSEL, at, 0);
  }
}

template <typename Data, UINT DefaultName>
void PKWEffectLineSetDlg<Data, DefaultName>::RenameFocused() {
  const int focused = FocusedEntry();
  if (focused < 0) return;
  KxString name(m_working[size_t(focused)].Name);
  if (!AskName(name)) return;
  CopyName<Data>(m_working[size_t(focused)].Name, name.GetStr());
  // A list box cannot change an entry's text in place, so the entry is replaced at the same index
  // and selected again.
  if (HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr) {
    ::SendMessageA(list, LB_DELETESTRING, focused, 0);
    ::SendMessageA(list, LB_INSERTSTRING, focused, reinterpret_cast<LPARAM>(m_working[size_t(focused)].Name));
    ::SendMessageA(list, LB_SETCURSEL, focused, 0);
  }
}

template <typename Data, UINT DefaultName>
void PKWEffectLineSetDlg<Data, DefaultName>::DeleteFocused() {
  const int focused = FocusedEntry();
  if (focused < 0) return;
  m_working.erase(m_working.begin() + focused);
  const int n = static_cast<int>(m_working.size());
  // The following set takes the focus; after deleting entry 2 of three, the new last entry, 1,
  // does. Deleting the only set gives -1, and nothing is selected.
  const int next = focused < n ? focused : n - 1;
  m_start = next < 0 ? 0 : next;
  if (HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr) {
    ::SendMessageA(list, LB_DELETESTRING, focused, 0);
    if (next >= 0) {
      ::SendMessageA(list, LB_SETCURSEL, next, 0);
    }
  }
}

template <typename Data, UINT DefaultName>
int PKWEffectLineSetDlg<Data, DefaultName>::OnOK() {
  m_sets = m_working;
  // The index refers to the edited list just stored, not to the list the dialog was opened with.
  m_chosen = FocusedEntry();
  return 1;
}

template <typename Data, UINT DefaultName>
int PKWEffectLineSetDlg<Data, DefaultName>::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                                   DWORD mapId) {
  if (mapId != 0 || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case kRecordButton: return RunMapEntry(result, [this] { RecordCurrent(); });
    case kRenameButton: return RunMapEntry(result, [this] { RenameFocused(); });
    case kDeleteButton: return RunMapEntry(result, [this] { DeleteFocused(); });
    default: return 0;
  }
}

// ---- PKWFilterSetRenameDlg ----

const PkDialogTemplate* PKWFilterSetRenameDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWFilterSetRenameDlg::OnInitDialog() {
  HWND edit = ::GetDlgItem(m_hWnd, kNameEdit);
  ::SendMessageA(edit, EM_LIMITTEXT, kMaxName, 0);
  ::SetWindowTextA(edit, m_name.GetStr());
  return 1;
}

int PKWFilterSetRenameDlg::OnOK() {
  // The extra byte holds the terminator, so the full 259 bytes of a name fit.
  char text[kMaxName + 1] = {};
  ::GetDlgItemTextA(m_hWnd, kNameEdit, text, kMaxName + 1);
  m_name = text;
  return 1;
}

// The two effect lines with saved sets, and their default names ("设置%d").
template class PKWEffectLineSetDlg<_CONCENTRATELINE_DATA, 15552>;
// The member definitions are in this source file, so another settings type needs its own
// instantiation here to link.
template class PKWEffectLineSetDlg<_STREAMLINE_DATA, 15550>;

}  // namespace PKTOOL
