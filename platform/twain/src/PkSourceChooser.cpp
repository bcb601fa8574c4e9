/*
 * Builds a dialog template in memory, runs it modally and turns the outcome into an index into the
 * caller's names. A Chooser on PkChooseSource's stack carries the names in and the picked index
 * out: its address is the dialog's start parameter, and ChooserProc keeps it in the window for
 * later messages. It stays valid because the modal call returns only once the dialog has ended.
 */
#include "PkSourceChooser.h"

#include "twain/PkTwainDriver.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pkTwain);
PK_DECLARE_RESOURCES(pkWin32);

namespace {

enum : UINT { kTextTitle = 100, kTextSources = 101, kTextSelect = 102 };
constexpr UINT kTextCancel = 801;  // the message boxes' "Cancel"

// The chooser's own texts, and the message boxes' "Cancel" of the window system.
std::string Text(UINT id) {
  char text[256] = "";
  LoadStringA(pkResourceModule(pk_resources_pkTwain()), id, text, sizeof text);
  return text;
}
std::string CancelText() {
  char text[64] = "";
  LoadStringA(pkResourceModule(pk_resources_pkWin32()), kTextCancel, text, sizeof text);
  return text;
}


struct Chooser {
  const std::vector<std::string>* names;
  size_t initial;
  int chosen = -1;
};

INT_PTR CALLBACK ChooserProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  // Null until WM_INITDIALOG has stored the pointer, so later cases must test it before use.
  auto* c = reinterpret_cast<Chooser*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (m) {
    case WM_INITDIALOG: {
      c = reinterpret_cast<Chooser*>(l);
      SetWindowLongPtrA(dlg, DWLP_USER, l);
      HWND list = GetDlgItem(dlg, PkTwainDriver::kChooserList);
      for (const std::string& name : *c->names) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name.c_str());
      SendMessageA(list, LB_SETCURSEL, (WPARAM)c->initial, 0);
      SetFocus(list);
      // FALSE keeps the focus set above; TRUE would have the dialog manager put it on its own
      // default control.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const bool picked = id == IDOK || (id == PkTwainDriver::kChooserList && HIWORD(w) == LBN_DBLCLK);
      if (picked && c) {
        const LRESULT sel = SendDlgItemMessageA(dlg, PkTwainDriver::kChooserList, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL answers LB_ERR (-1) when no row is selected.
        if (sel < 0 || (size_t)sel >= c->names->size()) return TRUE;  // nothing chosen: the dialog stays
        c->chosen = (int)sel;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int PkChooseSource(HWND owner, const std::vector<std::string>& names, size_t initial) {
  if (names.empty()) return -1;
  Chooser chooser{&names, initial < names.size() ? initial : 0};
  PkDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.caption = Text(kTextTitle);
  t.cx = 186;
  t.cy = 112;
  t.AddItem("STATIC", Text(kTextSources), SS_LEFT, 8, 7, 170, 9, 0xFFFF);
  // Without LBS_SORT the rows keep the order they were added in, so a row number is also an index
  // into names.
  t.AddItem("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 18, 170, 66,
          PkTwainDriver::kChooserList);
  t.AddItem("BUTTON", Text(kTextSelect), BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 92, 50, 14,
          IDOK);
  t.AddItem("BUTTON", CancelText(), BS_PUSHBUTTON | WS_TABSTOP, 128, 92, 50, 14,
          IDCANCEL);
  const INT_PTR r = pkDialogBoxIndirect(nullptr, &t, owner, ChooserProc, (LPARAM)&chooser);
  return r == IDOK ? chooser.chosen : -1;
}
