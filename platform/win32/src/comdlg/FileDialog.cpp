// The open and save dialogs: a folder list, a name box and a type list on one
// modal dialog, with an optional hook dialog (its child) that gets the CDN_
// notifications and may send the CDM_ messages back. A name typed into the
// name box counts as chosen as a picked one does: an open dialog's hook hears
// of a typed name of an existing file as of a selection (CDN_SELCHANGE), and
// Enter in the box opens a typed folder even while the hook keeps OK disabled.
#include <fnmatch.h>

#include <algorithm>
#include <utility>
#include <vector>
#include <cstring>
#include <map>
#include <strings.h>

#include "DialogCommon.h"
#include "win32/shell.h"

namespace pkcomdlg {
namespace {

struct Entry {
  std::string name;
  bool folder;
};

class FileDialog {
 public:
  FileDialog(OPENFILENAMEA* ofn, bool save) : m_ofn(ofn), m_save(save) {}
  BOOL Run();

 private:
  static INT_PTR CALLBACK MainProc(HWND dlg, UINT m, WPARAM w, LPARAM l);
  static INT_PTR CALLBACK ChildProc(HWND dlg, UINT m, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ListProc(HWND list, UINT m, WPARAM w, LPARAM l);
  static LRESULT CALLBACK NameProc(HWND name, UINT m, WPARAM w, LPARAM l);
  static inline WNDPROC s_listProc = nullptr;
  static inline WNDPROC s_nameProc = nullptr;
  static std::map<HWND, FileDialog*>& Children() {
    static auto* m = new std::map<HWND, FileDialog*>;
    return *m;
  }

  bool Multi() const { return (m_ofn->Flags & OFN_ALLOWMULTISELECT) != 0; }
  bool OkEnabled() const { return IsWindowEnabled(GetDlgItem(m_dlg, IDOK)) != 0; }
  void Activate(int item, bool click);
  INT_PTR OnInit(HWND dlg);
  bool CreateChild();
  bool PlaceAroundStandardArea();
  LRESULT Notify(UINT code);
  INT_PTR OnCommand(UINT id, UINT code);
  INT_PTR OnNotify(NMHDR* hdr);
  INT_PTR OnCdm(UINT m, WPARAM w, LPARAM l);
  void ChangeFolder(const std::string& folder, bool notify);
  void FillFolderCombo();
  void FillList();
  bool Matches(const std::string& name) const;
  int SelectedIndex() const;
  std::vector<int> SelectedFiles() const;
  void OnSelection();
  void OnOK();
  bool GoToTypedFolder();
  void NoteTypedName();
  void OnNameReturn();
  std::vector<std::string> TypedNames(bool* quoted) const;
  std::string CurrentPath() const;
  void Refuse(const std::string& text);
  void Finish(const std::vector<std::string>& names);
  bool Resizable() const;
  void NoteLayout();
  void Relayout();

  OPENFILENAMEA* m_ofn;
  bool m_save;
  HWND m_dlg = nullptr;
  HWND m_child = nullptr;
  bool m_ready = false;
  // The layout the dialog opened with: its client and window sizes and each
  // standard control's rect, from which a resized dialog places them again.
  SIZE m_baseClient{}, m_baseWindow{};
  std::vector<std::pair<HWND, RECT>> m_baseRects;
  std::string m_folder;
  std::string m_startName;
  std::string m_defExt;
  std::string m_typedPattern;  // a typed wildcard replaces the type's patterns
  std::vector<std::pair<std::string, std::string>> m_types;  // description, patterns
  std::vector<Entry> m_entries;
  DWORD m_error = 0;
  bool m_filling = false;
  bool m_settingName = false;  // the name box is being set from the list
  std::string m_typedNoted;     // the file the hook last heard of, typed or picked
};

// ---- Set-up -----------------------------------------------------------------------

BOOL FileDialog::Run() {
  // The filter list: pairs of description and patterns, ended by an empty text.
  if (const char* f = m_ofn->lpstrFilter) {
    while (*f) {
      std::string desc = f;
      f += desc.size() + 1;
      std::string pat = f;
      f += pat.size() + (pat.empty() ? 0 : 1);
      m_types.emplace_back(desc, pat);
      if (pat.empty()) break;
    }
  }
  m_defExt = m_ofn->lpstrDefExt ? m_ofn->lpstrDefExt : "";
  // The first folder: the folder part of the initial name, else the initial
  // folder, else the working folder; one that does not exist gives the home folder.
  std::string initial = m_ofn->lpstrFile && m_ofn->nMaxFile ? std::string(m_ofn->lpstrFile, strnlen(m_ofn->lpstrFile, m_ofn->nMaxFile)) : "";
  std::string base = m_ofn->lpstrInitialDir && *m_ofn->lpstrInitialDir
                         ? Normalize(m_ofn->lpstrInitialDir, WorkingFolder())
                         : WorkingFolder();
  if (initial.find('/') != std::string::npos) {
    base = Normalize(FolderOf(initial), base);
    m_startName = NameOf(initial);
  } else {
    m_startName = initial;
  }
  m_folder = IsFolder(base) ? base : HomeFolder();

  bool full = m_ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A;
  (void)full;  // the trailing fields (FlagsEx) change nothing here
  std::string title =
      m_ofn->lpstrTitle && *m_ofn->lpstrTitle ? m_ofn->lpstrTitle : DialogText(m_save ? kTextSaveTitle : kTextOpenTitle);
  PkDialogTemplate t = Frame(title, 280, 186);
  AddItem(t, "STATIC", DialogText(m_save ? kTextSaveIn : kTextLookIn), SS_LEFT, 6, 7, 52, 10, stc4);
  AddItem(t, WC_COMBOBOXEXA, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 60, 4, 214, 14, cmb2);
  DWORD listStyle = LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_GROUP;
  if (!Multi()) listStyle |= LVS_SINGLESEL;
  AddItem(t, WC_LISTVIEWA, "", listStyle, 6, 22, 268, 110, lst1);
  AddItem(t, "STATIC", DialogText(kTextFileName), SS_LEFT, 6, 141, 52, 10, stc3);
  AddItem(t, "EDIT", m_startName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 60, 138, 156, 13, edt1);
  AddItem(t, "STATIC", DialogText(m_save ? kTextSaveAsType : kTextFilesOfType), SS_LEFT, 6, 158, 52, 10, stc2);
  AddItem(t, WC_COMBOBOXEXA, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 60, 155, 156, 14, cmb1);
  AddItem(t, "BUTTON", DialogText(kTextReadOnly), BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 60, 172, 120, 10, chx1);
  AddItem(t, "BUTTON", DialogText(m_save ? kTextSaveButton : kTextOpenButton), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 222, 138, 52, 14, IDOK);
  AddItem(t, "BUTTON", DialogText(kTextCancel), BS_PUSHBUTTON | WS_TABSTOP, 222, 155, 52, 14, IDCANCEL);
  if (m_ofn->Flags & OFN_HIDEREADONLY) t.items[7].style &= ~WS_VISIBLE;
  if (Resizable()) t.style |= WS_THICKFRAME;

  SetError(0);
  INT_PTR r = pkDialogBoxIndirect(nullptr, &t, m_ofn->hwndOwner, MainProc, (LPARAM)this);
  if (r == -1 && !m_error) m_error = CDERR_DIALOGFAILURE;
  SetError(m_error);
  return r == IDOK && !m_error;
}

INT_PTR FileDialog::OnInit(HWND dlg) {
  m_dlg = dlg;
  SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)this);
  HWND list = GetDlgItem(dlg, lst1);
  // The list takes Enter itself (NM_RETURN): a folder opens even while the
  // caller's hook keeps the OK button disabled.
  WNDPROC old = (WNDPROC)SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)&FileDialog::ListProc);
  if (!s_listProc) s_listProc = old;
  // So does the name box: a typed folder opens while OK is disabled.
  old = (WNDPROC)SetWindowLongPtrA(GetDlgItem(dlg, edt1), GWLP_WNDPROC, (LONG_PTR)&FileDialog::NameProc);
  if (!s_nameProc) s_nameProc = old;
  RECT lr;
  GetClientRect(list, &lr);
  std::string column = DialogText(kTextNameColumn);
  LVCOLUMNA col{LVCF_WIDTH | LVCF_TEXT, 0, lr.right - 2, column.data(), 0, 0};
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  HWND types = GetDlgItem(dlg, cmb1);
  for (const auto& ty : m_types) SendMessageA(types, CB_ADDSTRING, 0, (LPARAM)ty.first.c_str());
  int index = (int)m_ofn->nFilterIndex;
  if (index < 1 || index > (int)m_types.size()) index = 1;
  if (!m_types.empty()) SendMessageA(types, CB_SETCURSEL, (WPARAM)(index - 1), 0);
  m_ofn->nFilterIndex = m_types.empty() ? 0 : (DWORD)index;
  CheckDlgButton(dlg, chx1, (m_ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  ChangeFolder(m_folder, false);
  if (!CreateChild()) {
    EndDialog(dlg, -1);
    return FALSE;
  }
  CenterOver(dlg, m_ofn->hwndOwner);
  NoteLayout();
  SetFocus(GetDlgItem(dlg, edt1));
  m_ready = true;
  Notify(CDN_INITDONE);
  Notify(CDN_FOLDERCHANGE);
  return FALSE;  // the focus is set
}

// The hook dialog: the caller's child template, or an empty one that only
// carries the hook; it sits below the standard controls and widens the dialog.
bool FileDialog::CreateChild() {
  DWORD f = m_ofn->Flags;
  if (!(f & OFN_EXPLORER) || !(f & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE))) return true;
  if ((f & OFN_ENABLEHOOK) && !m_ofn->lpfnHook) {
    m_error = CDERR_NOHOOK;
    return false;
  }
  PkDialogTemplate t;
  if (f & OFN_ENABLETEMPLATE) {
    if (!m_ofn->lpTemplateName || !IS_INTRESOURCE(m_ofn->lpTemplateName)) {
      m_error = CDERR_NOTEMPLATE;
      return false;
    }
    if (!pkLoadDialogTemplate(m_ofn->hInstance, (DWORD)(uintptr_t)m_ofn->lpTemplateName, t)) {
      m_error = CDERR_FINDRESFAILURE;
      return false;
    }
  }
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_CENTER | DS_MODALFRAME)) |
            WS_CHILD | DS_CONTROL;
  t.x = t.y = 0;
  t.menuOrdinal = 0;
  t.menuName.clear();
  HWND child = pkCreateDialogIndirect(m_ofn->hInstance, &t, m_dlg, ChildProc, (LPARAM)this);
  if (!child) {
    if (!m_error) m_error = CDERR_DIALOGFAILURE;
    return false;
  }
  m_child = child;
  if (PlaceAroundStandardArea()) {
    ShowWindow(child, SW_SHOWNA);
    return true;
  }
  RECT main, sub;
  GetClientRect(m_dlg, &main);
  GetWindowRect(child, &sub);
  int cw = sub.right - sub.left, ch = sub.bottom - sub.top;
  SetWindowPos(child, nullptr, 0, main.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (ch > 0 || cw > main.right) {
    RECT outer;
    GetWindowRect(m_dlg, &outer);
    int extraW = std::max(0, cw - (int)main.right);
    SetWindowPos(m_dlg, nullptr, 0, 0, outer.right - outer.left + extraW, outer.bottom - outer.top + ch,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(child, SW_SHOWNA);
  return true;
}

// A child template that holds a stc32 control says where the standard controls
// go: they move to that control's place, and the template's own controls to its
// right or below it move over by as much as the standard area is wider or
// taller than the placeholder. The child then spans the whole dialog behind the
// standard controls, and the dialog grows to hold it. Without stc32 the child
// sits below the standard controls (the caller of this answers false).
bool FileDialog::PlaceAroundStandardArea() {
  HWND holder = GetDlgItem(m_child, stc32);
  if (!holder) return false;
  RECT area;
  GetClientRect(m_dlg, &area);
  const int standardW = area.right, standardH = area.bottom;
  RECT s;
  GetWindowRect(holder, &s);
  MapWindowPoints(nullptr, m_child, (POINT*)&s, 2);
  const int growX = std::max(0, standardW - int(s.right - s.left));
  const int growY = std::max(0, standardH - int(s.bottom - s.top));
  std::vector<std::pair<HWND, RECT>> own;
  for (HWND h = GetWindow(m_child, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == holder) continue;
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, m_child, (POINT*)&r, 2);
    own.push_back({h, r});
  }
  for (const auto& [h, r] : own) {
    const int dx = r.left >= s.right ? growX : 0, dy = r.top >= s.bottom ? growY : 0;
    if (dx || dy)
      SetWindowPos(h, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowPos(holder, nullptr, s.left, s.top, std::max<int>(standardW, s.right - s.left),
               std::max<int>(standardH, s.bottom - s.top), SWP_NOZORDER | SWP_NOACTIVATE);
  std::vector<HWND> standard;
  for (HWND h = GetWindow(m_dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h != m_child) standard.push_back(h);
  for (HWND h : standard) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, m_dlg, (POINT*)&r, 2);
    SetWindowPos(h, nullptr, r.left + s.left, r.top + s.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT sub;
  GetClientRect(m_child, &sub);
  const int childW = std::max<int>(sub.right + growX, s.left + standardW);
  const int childH = std::max<int>(sub.bottom + growY, s.top + standardH);
  SetWindowPos(m_child, HWND_BOTTOM, 0, 0, childW, childH, SWP_NOACTIVATE);
  RECT outer;
  GetWindowRect(m_dlg, &outer);
  SetWindowPos(m_dlg, nullptr, 0, 0, outer.right - outer.left + (childW - standardW),
               outer.bottom - outer.top + (childH - standardH), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// Sizable when asked, and by default when no hook or template of the caller's
// would have to follow the new layout.
bool FileDialog::Resizable() const {
  DWORD f = m_ofn->Flags;
  return (f & OFN_ENABLESIZING) || ((f & OFN_EXPLORER) && !(f & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE)));
}

void FileDialog::NoteLayout() {
  RECT c, w;
  GetClientRect(m_dlg, &c);
  GetWindowRect(m_dlg, &w);
  m_baseClient = {c.right, c.bottom};
  m_baseWindow = {w.right - w.left, w.bottom - w.top};
  m_baseRects.clear();
  for (HWND h = GetWindow(m_dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, m_dlg, (POINT*)&r, 2);
    m_baseRects.push_back({h, r});
  }
}

// The file list takes the growth in both directions; what lies below it moves
// down with the bottom edge, the look-in box and the name and type boxes widen,
// and the buttons at the right move with the right edge. The hook dialog stays
// under the standard controls. Smaller than the opening size is refused.
void FileDialog::Relayout() {
  if (m_baseRects.empty()) return;
  RECT c;
  GetClientRect(m_dlg, &c);
  const int dx = std::max(0, (int)c.right - (int)m_baseClient.cx);
  const int dy = std::max(0, (int)c.bottom - (int)m_baseClient.cy);
  for (const auto& [h, r] : m_baseRects) {
    if (!IsWindow(h)) continue;
    RECT n = r;
    const int id = h == m_child ? -1 : GetDlgCtrlID(h);
    switch (id) {
      case lst1: n.right += dx; n.bottom += dy; break;
      case cmb2: n.right += dx; break;
      case edt1:
      case cmb1: n.right += dx; OffsetRect(&n, 0, dy); break;
      case IDOK:
      case IDCANCEL: OffsetRect(&n, dx, dy); break;
      case stc4: break;
      default: OffsetRect(&n, 0, dy); break;  // the labels, the read-only box, the hook dialog
    }
    SetWindowPos(h, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND list = GetDlgItem(m_dlg, lst1);
  RECT lr;
  GetClientRect(list, &lr);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, std::max(1, (int)lr.right - 2));
}

LRESULT FileDialog::Notify(UINT code) {
  if (!m_child || !IsWindow(m_child) || !m_ready) return 0;
  OFNOTIFYA n{};
  n.hdr.hwndFrom = m_dlg;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = m_ofn;
  n.pszFile = m_ofn->lpstrFile;
  return SendMessageA(m_child, WM_NOTIFY, 0, (LPARAM)&n);
}

// ---- Folder and list ------------------------------------------------------------------

bool FileDialog::Matches(const std::string& name) const {
  std::string patterns = m_typedPattern;
  if (patterns.empty()) {
    int cur = (int)SendDlgItemMessageA(m_dlg, cmb1, CB_GETCURSEL, 0, 0);
    if (cur < 0 || cur >= (int)m_types.size()) return true;
    patterns = m_types[(size_t)cur].second;
  }
  size_t i = 0;
  while (i <= patterns.size()) {
    size_t j = patterns.find(';', i);
    if (j == std::string::npos) j = patterns.size();
    std::string p = patterns.substr(i, j - i);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (p == "*.*") p = "*";  // every name, with or without a point
    if (!p.empty() && fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    i = j + 1;
  }
  return false;
}

void FileDialog::ChangeFolder(const std::string& folder, bool notify) {
  m_folder = folder;
  FillFolderCombo();
  FillList();
  if (notify) Notify(CDN_FOLDERCHANGE);
}

void FileDialog::FillFolderCombo() {
  HWND combo = GetDlgItem(m_dlg, cmb2);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> chain{"/"};
  for (size_t i = 1; i <= m_folder.size(); ++i)
    if (i == m_folder.size() || m_folder[i] == '/')
      if (i > 1) chain.push_back(m_folder.substr(0, i));
  for (const std::string& c : chain) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)c.c_str());
  SendMessageA(combo, CB_SETCURSEL, chain.size() - 1, 0);
}

void FileDialog::FillList() {
  m_entries.clear();
  WIN32_FIND_DATAA fd;
  std::string prefix = m_folder == "/" ? "/" : m_folder + "/";
  HANDLE find = FindFirstFileA((prefix + "*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == ".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      // A name without a form in the ANSI code page came back with '?' for its
      // missing characters and does not name the entry: it is left out.
      if (name.find('?') != std::string::npos && !Exists(prefix + name)) continue;
      bool folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (!folder && !Matches(name)) continue;
      m_entries.push_back({name, folder});
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  HWND list = GetDlgItem(m_dlg, lst1);
  m_filling = true;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    std::string shown = m_entries[i].folder ? m_entries[i].name + "/" : m_entries[i].name;
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = (int)i;
    it.pszText = (LPSTR)shown.c_str();
    it.lParam = (LPARAM)i;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  m_filling = false;
}

int FileDialog::SelectedIndex() const {
  HWND list = GetDlgItem(m_dlg, lst1);
  int i = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
  return i >= 0 && i < (int)m_entries.size() ? i : -1;
}

std::vector<int> FileDialog::SelectedFiles() const {
  std::vector<int> out;
  HWND list = GetDlgItem(m_dlg, lst1);
  for (int i = -1; (i = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;)
    if (i < (int)m_entries.size() && !m_entries[(size_t)i].folder) out.push_back(i);
  return out;
}

// A selected file puts its name (several: each in quotes) into the name box.
void FileDialog::OnSelection() {
  std::vector<int> files = SelectedFiles();
  m_settingName = true;
  if (files.size() == 1) {
    SetDlgItemTextA(m_dlg, edt1, m_entries[(size_t)files[0]].name.c_str());
  } else if (files.size() > 1) {
    std::string text;
    for (int i : files) text += (text.empty() ? "\"" : " \"") + m_entries[(size_t)i].name + "\"";
    SetDlgItemTextA(m_dlg, edt1, text.c_str());
  }
  m_settingName = false;
  // The hook hears of the selected file now: the same name typed again is no news.
  m_typedNoted = files.size() == 1 ? Normalize(m_entries[(size_t)files[0]].name, m_folder) : std::string();
  Notify(CDN_SELCHANGE);
}

// A typed name (one, unquoted, no pattern) that names an existing file of an
// open dialog is chosen as a picked one is: the hook hears of it once as of a
// selection, and may look at it (CDM_GETFILEPATH) and enable OK.
void FileDialog::NoteTypedName() {
  if (m_settingName || m_save || !m_ready) return;
  bool quoted;
  std::vector<std::string> names = TypedNames(&quoted);
  if (names.size() != 1 || quoted || NameOf(names[0]).find_first_of("*?") != std::string::npos) {
    m_typedNoted.clear();
    return;
  }
  const std::string path = Normalize(names[0], m_folder);
  if (!Exists(path) || IsFolder(path)) {
    m_typedNoted.clear();
    return;
  }
  if (path == m_typedNoted) return;
  m_typedNoted = path;
  Notify(CDN_SELCHANGE);
}

// Enter in the name box: OK while it is enabled; otherwise a typed folder or
// pattern still opens, and a typed file is chosen once the hook accepts it.
void FileDialog::OnNameReturn() {
  if (OkEnabled()) {
    OnOK();
    return;
  }
  if (GoToTypedFolder()) return;
  NoteTypedName();
  if (OkEnabled() && !m_typedNoted.empty()) {
    OnOK();
    return;
  }
  MessageBeep(0);
}

// ---- Names and OK -----------------------------------------------------------------------

// The names in the name box: one name, or with multiple selection several
// names each in double quotes.
std::vector<std::string> FileDialog::TypedNames(bool* quoted) const {
  std::string text = WindowText(GetDlgItem(m_dlg, edt1));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  std::vector<std::string> names;
  *quoted = false;
  if (Multi() && !text.empty() && text[0] == '"') {
    *quoted = true;
    size_t i = 0;
    while ((i = text.find('"', i)) != std::string::npos) {
      size_t j = text.find('"', i + 1);
      if (j == std::string::npos) {
        names.push_back(text.substr(i + 1));
        break;
      }
      names.push_back(text.substr(i + 1, j - i - 1));
      i = j + 1;
    }
  } else if (!text.empty()) {
    names.push_back(text);
  }
  return names;
}

// The path of the typed name, or of the selected item when nothing is typed.
std::string FileDialog::CurrentPath() const {
  bool quoted;
  std::vector<std::string> names = TypedNames(&quoted);
  if (!names.empty()) return Normalize(names[0], m_folder);
  int sel = SelectedIndex();
  return sel >= 0 ? Normalize(m_entries[(size_t)sel].name, m_folder) : m_folder;
}

void FileDialog::Refuse(const std::string& text) {
  MessageBoxA(m_dlg, text.c_str(), WindowText(m_dlg).c_str(), MB_OK | MB_ICONWARNING);
}

// A typed folder opens, a typed pattern lists the matching names of its
// folder; true when the name box held either.
bool FileDialog::GoToTypedFolder() {
  bool quoted;
  std::vector<std::string> names = TypedNames(&quoted);
  if (names.empty() || quoted) return false;
  std::string name = names[0];
  std::string last = NameOf(name);
  if (last.find_first_of("*?") != std::string::npos) {
    std::string where = Normalize(FolderOf(name) == "." ? "." : FolderOf(name), m_folder);
    if (IsFolder(where)) {
      m_typedPattern = last;
      ChangeFolder(where, where != m_folder);
      SetDlgItemTextA(m_dlg, edt1, "");
      return true;
    }
  }
  std::string path = Normalize(name, m_folder);
  if (IsFolder(path)) {
    m_typedPattern.clear();
    ChangeFolder(path, true);
    SetDlgItemTextA(m_dlg, edt1, "");
    return true;
  }
  return false;
}

void FileDialog::OnOK() {
  bool quoted;
  std::vector<std::string> names = TypedNames(&quoted);
  if (names.empty()) {
    int sel = SelectedIndex();
    if (sel >= 0 && m_entries[(size_t)sel].folder) ChangeFolder(Normalize(m_entries[(size_t)sel].name, m_folder), true);
    return;
  }
  if (GoToTypedFolder()) return;
  // Every name: its folder must exist, and the file too where that is asked.
  std::vector<std::string> paths;
  for (std::string n : names) {
    if (quoted && n.find('/') != std::string::npos) {
      Refuse(DialogText(kTextSeveralWithFolder, {n}));
      return;
    }
    std::string p = Normalize(n, m_folder);
    if (!m_defExt.empty() && NameOf(p).find('.') == std::string::npos && !Exists(p)) p += "." + m_defExt;
    if (NameOf(p).empty() || p == "/") {
      Refuse(DialogText(kTextBadName, {n}));
      return;
    }
    if (!IsFolder(FolderOf(p))) {
      Refuse(DialogText(kTextNoFolder, {FolderOf(p)}));
      return;
    }
    bool exists = Exists(p);
    // A save dialog is there to name new files: the existing-file rule is
    // the open dialog's alone.
    if (!m_save && (m_ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
      Refuse(DialogText(kTextNoFile, {p}));
      return;
    }
    if ((m_ofn->Flags & OFN_CREATEPROMPT) && !exists) {
      std::string q = DialogText(kTextCreatePrompt, {p});
      if (MessageBoxA(m_dlg, q.c_str(), WindowText(m_dlg).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    paths.push_back(p);
  }
  if (Notify(CDN_FILEOK)) return;  // the hook refused the name
  if (m_save && (m_ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(paths[0])) {
    std::string q = DialogText(kTextReplacePrompt, {paths[0]});
    if (MessageBoxA(m_dlg, q.c_str(), WindowText(m_dlg).c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
  }
  Finish(paths);
}

// Writes the results into the caller's record; a result that does not fit
// fails with "buffer too small" and the size needed in the first two bytes.
void FileDialog::Finish(const std::vector<std::string>& paths) {
  std::string out;
  WORD nameOffset;
  if (paths.size() > 1) {
    std::string folder = FolderOf(paths[0]);
    out = folder;
    out.push_back('\0');
    nameOffset = (WORD)std::min<size_t>(out.size(), 0xFFFF);
    for (const std::string& p : paths) {
      out += NameOf(p);
      out.push_back('\0');
    }
  } else {
    out = paths[0];
    out.push_back('\0');
    nameOffset = (WORD)std::min<size_t>(paths[0].size() - NameOf(paths[0]).size(), 0xFFFF);
  }
  if (Multi()) out.push_back('\0');  // the list ends with an empty name
  std::string title = NameOf(paths[0]);
  bool titleFits = !m_ofn->lpstrFileTitle || title.size() < m_ofn->nMaxFileTitle;
  if (!m_ofn->lpstrFile || out.size() > m_ofn->nMaxFile || !titleFits) {
    m_error = FNERR_BUFFERTOOSMALL;
    if (m_ofn->lpstrFile && m_ofn->nMaxFile >= 2) {
      size_t need = std::min<size_t>(out.size(), 0xFFFF);
      m_ofn->lpstrFile[0] = (char)(need & 0xFF);
      m_ofn->lpstrFile[1] = (char)(need >> 8);
    }
    EndDialog(m_dlg, IDCANCEL);
    return;
  }
  std::memcpy(m_ofn->lpstrFile, out.data(), out.size());
  if (m_ofn->lpstrFileTitle && m_ofn->nMaxFileTitle) std::memcpy(m_ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
  m_ofn->nFileOffset = nameOffset;
  size_t dot = title.rfind('.');
  if (paths.size() > 1) m_ofn->nFileExtension = 0;
  else m_ofn->nFileExtension = (WORD)std::min<size_t>(dot == std::string::npos ? paths[0].size() : nameOffset + dot + 1, 0xFFFF);
  std::string ext = dot == std::string::npos ? "" : title.substr(dot + 1);
  if (!m_defExt.empty() && strcasecmp(ext.c_str(), m_defExt.c_str()) != 0) m_ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  else m_ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
  if (IsDlgButtonChecked(m_dlg, chx1) == BST_CHECKED) m_ofn->Flags |= OFN_READONLY;
  else m_ofn->Flags &= ~OFN_READONLY;
  int cur = (int)SendDlgItemMessageA(m_dlg, cmb1, CB_GETCURSEL, 0, 0);
  if (cur >= 0) m_ofn->nFilterIndex = (DWORD)cur + 1;
  EndDialog(m_dlg, IDOK);
}

// ---- Messages -----------------------------------------------------------------------------

INT_PTR FileDialog::OnCommand(UINT id, UINT code) {
  if (id == IDOK && code == BN_CLICKED) {
    // Enter on a folder of the list opens it.
    if (GetFocus() == GetDlgItem(m_dlg, lst1)) {
      int sel = SelectedIndex();
      if (sel >= 0 && m_entries[(size_t)sel].folder) {
        ChangeFolder(Normalize(m_entries[(size_t)sel].name, m_folder), true);
        return TRUE;
      }
    }
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL && code == BN_CLICKED) {
    EndDialog(m_dlg, IDCANCEL);
    return TRUE;
  }
  if (id == edt1 && code == EN_CHANGE) {
    NoteTypedName();
    return TRUE;
  }
  if (id == cmb1 && code == CBN_SELCHANGE) {
    int cur = (int)SendDlgItemMessageA(m_dlg, cmb1, CB_GETCURSEL, 0, 0);
    m_ofn->nFilterIndex = cur >= 0 ? (DWORD)cur + 1 : m_ofn->nFilterIndex;
    m_typedPattern.clear();
    FillList();
    Notify(CDN_TYPECHANGE);
    return TRUE;
  }
  if (id == cmb2 && code == CBN_SELCHANGE) {
    HWND combo = GetDlgItem(m_dlg, cmb2);
    int cur = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (cur >= 0) {
      int n = (int)SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)cur, 0);
      std::string f((size_t)std::max(n, 0) + 1, '\0');
      SendMessageA(combo, CB_GETLBTEXT, (WPARAM)cur, (LPARAM)f.data());
      f.resize(strlen(f.c_str()));
      if (f != m_folder && IsFolder(f)) ChangeFolder(f, true);
    }
    return TRUE;
  }
  return FALSE;
}

INT_PTR FileDialog::OnNotify(NMHDR* hdr) {
  if (hdr->idFrom != lst1 || m_filling) return FALSE;
  if (hdr->code == LVN_ITEMCHANGED) {
    auto* nm = (NMLISTVIEW*)hdr;
    if ((nm->uChanged & LVIF_STATE) && ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) &&
        (nm->uNewState & LVIS_SELECTED))
      OnSelection();
    return TRUE;
  }
  if (hdr->code == NM_DBLCLK) {
    Activate(((NMITEMACTIVATE*)hdr)->iItem, true);
    return TRUE;
  }
  if (hdr->code == NM_RETURN) {
    Activate(SelectedIndex(), false);
    return TRUE;
  }
  if (hdr->code == LVN_KEYDOWN && ((NMLVKEYDOWN*)hdr)->wVKey == VK_BACK) {
    // Backspace goes up one folder.
    if (m_folder != "/") ChangeFolder(FolderOf(m_folder), true);
    return TRUE;
  }
  return FALSE;
}

// A double click or Enter on an item of the list: a folder opens; a file is
// chosen as the OK button would choose it, and only while that button is
// enabled (a hook that disables it has not accepted the file yet).
void FileDialog::Activate(int item, bool click) {
  const bool valid = item >= 0 && item < (int)m_entries.size();
  if (valid && m_entries[(size_t)item].folder) {
    ChangeFolder(Normalize(m_entries[(size_t)item].name, m_folder), true);
    return;
  }
  if (click && !valid) return;  // a double click beside the items
  if (!OkEnabled()) {
    MessageBeep(0);
    return;
  }
  OnOK();
}

LRESULT CALLBACK FileDialog::ListProc(HWND list, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = CallWindowProcA(s_listProc, list, m, w, l);
  if (m == WM_GETDLGCODE && w == VK_RETURN) r |= DLGC_WANTALLKEYS;
  return r;
}

LRESULT CALLBACK FileDialog::NameProc(HWND name, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN && w == VK_RETURN) {
    if (auto* self = (FileDialog*)GetWindowLongPtrA(GetParent(name), DWLP_USER)) {
      self->OnNameReturn();
      return 0;
    }
  }
  LRESULT r = CallWindowProcA(s_nameProc, name, m, w, l);
  if (m == WM_GETDLGCODE && w == VK_RETURN) r |= DLGC_WANTALLKEYS;
  return r;
}

INT_PTR FileDialog::OnCdm(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case CDM_GETSPEC: return Answer(m_dlg, CopyOut(WindowText(GetDlgItem(m_dlg, edt1)), w, l));
    case CDM_GETFILEPATH: return Answer(m_dlg, CopyOut(CurrentPath(), w, l));
    case CDM_GETFOLDERPATH: return Answer(m_dlg, CopyOut(m_folder, w, l));
    case CDM_SETCONTROLTEXT: {
      HWND c = GetDlgItem(m_dlg, (int)w);
      return Answer(m_dlg, c && SetWindowTextA(c, l ? (const char*)l : ""));
    }
    case CDM_HIDECONTROL: {
      HWND c = GetDlgItem(m_dlg, (int)w);
      if (c) ShowWindow(c, SW_HIDE);
      return Answer(m_dlg, c != nullptr);
    }
    case CDM_SETDEFEXT:
      m_defExt = l ? (const char*)l : "";
      return Answer(m_dlg, TRUE);
  }
  return Answer(m_dlg, -1);
}

INT_PTR CALLBACK FileDialog::MainProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) return ((FileDialog*)l)->OnInit(dlg);
  auto* self = (FileDialog*)GetWindowLongPtrA(dlg, DWLP_USER);
  if (!self) return FALSE;
  switch (m) {
    case WM_COMMAND: return self->OnCommand(LOWORD(w), HIWORD(w));
    case WM_NOTIFY: return self->OnNotify((NMHDR*)l);
    case WM_SIZE: self->Relayout(); return FALSE;
    case WM_GETMINMAXINFO:
      if (self->m_baseWindow.cx > 0) {
        auto* mmi = (MINMAXINFO*)l;
        mmi->ptMinTrackSize = {self->m_baseWindow.cx, self->m_baseWindow.cy};
      }
      return TRUE;
  }
  if (m >= CDM_GETSPEC && m <= CDM_SETDEFEXT) return self->OnCdm(m, w, l);
  return FALSE;
}

// The hook dialog's procedure calls the caller's hook; WM_INITDIALOG carries
// the caller's record.
INT_PTR CALLBACK FileDialog::ChildProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  FileDialog* self = nullptr;
  if (m == WM_INITDIALOG) {
    self = (FileDialog*)l;
    Children()[dlg] = self;
    l = (LPARAM)self->m_ofn;
  } else {
    auto it = Children().find(dlg);
    if (it != Children().end()) self = it->second;
  }
  INT_PTR r = 0;
  if (self && (self->m_ofn->Flags & OFN_ENABLEHOOK) && self->m_ofn->lpfnHook)
    r = (INT_PTR)self->m_ofn->lpfnHook(dlg, m, w, l);
  if (m == WM_NCDESTROY) Children().erase(dlg);
  return r;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
  if (!ofn) {
    SetError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A && ofn->lStructSize != 88 &&
      ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    SetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  FileDialog d(ofn, save);
  return d.Run();
}

}  // namespace
}  // namespace pkcomdlg

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return pkcomdlg::RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return pkcomdlg::RunFileDialog(ofn, true); }
