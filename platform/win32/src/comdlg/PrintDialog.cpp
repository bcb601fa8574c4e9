// The print and page set-up dialogs over the printers there are: the "PDF
// file" printer (A4 portrait at 300 dots per inch unless the device mode says
// otherwise) and, where CUPS runs, its queues.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DialogCommon.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/print.h"

namespace pkcomdlg {
namespace {

const char kPrinter[] = "PDF file";
const char kDriver[] = "pdf";
const char kPort[] = "file:";

struct Paper {
  short code;
  const char* name;
  int width, height;  // hundredths of a millimetre, portrait
};
const Paper kPapers[] = {
    {DMPAPER_A4, "A4", 21000, 29700},       {DMPAPER_A3, "A3", 29700, 42000},
    {DMPAPER_B4, "B4 (JIS)", 25700, 36400}, {DMPAPER_B5, "B5 (JIS)", 18200, 25700},
    {DMPAPER_LETTER, "Letter", 21590, 27940},
};

const Paper& PaperOf(short code) {
  for (const Paper& p : kPapers)
    if (p.code == code) return p;
  return kPapers[0];
}

// The device mode in a movable block: the caller's when it is one of ours,
// else a new default one.
HGLOBAL EnsureDevMode(HGLOBAL h) {
  if (h && GlobalSize(h) >= sizeof(DEVMODEA)) return h;
  h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  if (!h) return nullptr;
  auto* dm = (DEVMODEA*)GlobalLock(h);
  std::memcpy(dm->dmDeviceName, kPrinter, sizeof kPrinter);
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmSpecVersion = 0x401;
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmPrintQuality = 300;
  dm->dmYResolution = 300;
  GlobalUnlock(h);
  return h;
}

HGLOBAL EnsureDevNames(HGLOBAL h) {
  if (h && GlobalSize(h) >= sizeof(DEVNAMES)) return h;
  size_t size = sizeof(DEVNAMES) + sizeof kDriver + sizeof kPrinter + sizeof kPort;
  h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return nullptr;
  auto* dn = (DEVNAMES*)GlobalLock(h);
  char* base = (char*)dn;
  WORD at = sizeof(DEVNAMES);
  dn->wDriverOffset = at;
  std::memcpy(base + at, kDriver, sizeof kDriver);
  at += sizeof kDriver;
  dn->wDeviceOffset = at;
  std::memcpy(base + at, kPrinter, sizeof kPrinter);
  at += sizeof kPrinter;
  dn->wOutputOffset = at;
  std::memcpy(base + at, kPort, sizeof kPort);
  dn->wDefault = DN_DEFAULTPRN;
  GlobalUnlock(h);
  return h;
}

// Runs a hook before the dialog's own handling: WM_INITDIALOG after the
// dialog's set-up with the caller's record, every other message first, a
// non-zero answer meaning handled.
template <class Dialog>
INT_PTR CALLBACK HookedProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  Dialog* self;
  if (m == WM_INITDIALOG) {
    self = (Dialog*)l;
    self->dlg = dlg;
    SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)self);
    self->Init();
    CenterOver(dlg, self->Owner());
    self->hooked = true;
    if (auto hook = self->Hook()) return (INT_PTR)hook(dlg, m, w, self->Record());
    return TRUE;
  }
  self = (Dialog*)GetWindowLongPtrA(dlg, DWLP_USER);
  if (!self) return FALSE;
  if (auto hook = self->hooked ? self->Hook() : nullptr)
    if (INT_PTR r = (INT_PTR)hook(dlg, m, w, l)) return r;
  return self->Own(m, w, l);
}

bool ReadInt(HWND dlg, int id, int lo, int hi, int* out) {
  BOOL ok = FALSE;
  UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
  if (!ok || (int)v < lo || (int)v > hi) return false;
  *out = (int)v;
  return true;
}

// ---- Print -------------------------------------------------------------------------

struct PrintDialog {
  PRINTDLGA* pd;
  HWND dlg = nullptr;
  std::string chosen;  // the printer picked, when OK was pressed
  bool hooked = false;  // the hook hears messages from its WM_INITDIALOG on

  HWND Owner() const { return pd->hwndOwner; }
  LPPRINTHOOKPROC Hook() const { return (pd->Flags & PD_ENABLEPRINTHOOK) ? pd->lpfnPrintHook : nullptr; }
  LPARAM Record() const { return (LPARAM)pd; }

  void Init() {
    std::string current = kPrinter;
    if (auto* dm = pd->hDevMode ? (DEVMODEA*)GlobalLock(pd->hDevMode) : nullptr) {
      if (GlobalSize(pd->hDevMode) >= sizeof(DEVMODEA) && dm->dmDeviceName[0])
        current.assign((const char*)dm->dmDeviceName, strnlen((const char*)dm->dmDeviceName, CCHDEVICENAME));
      GlobalUnlock(pd->hDevMode);
    }
    int selected = 0, n = 0;
    for (const std::string& name : pkListPrinters()) {
      SendDlgItemMessageA(dlg, cmb4, CB_ADDSTRING, 0, (LPARAM)name.c_str());
      if (name == current) selected = n;
      ++n;
    }
    SendDlgItemMessageA(dlg, cmb4, CB_SETCURSEL, (WPARAM)selected, 0);
    int range = (pd->Flags & PD_PAGENUMS) ? rad3 : (pd->Flags & PD_SELECTION) ? rad2 : rad1;
    CheckRadioButton(dlg, rad1, rad3, range);
    EnableWindow(GetDlgItem(dlg, rad2), !(pd->Flags & PD_NOSELECTION));
    EnableWindow(GetDlgItem(dlg, rad3), !(pd->Flags & PD_NOPAGENUMS));
    SetDlgItemInt(dlg, edt1p, pd->nFromPage, FALSE);
    SetDlgItemInt(dlg, edt2, pd->nToPage, FALSE);
    SetDlgItemInt(dlg, edt3, std::max<int>(1, pd->nCopies), FALSE);
    if (pd->Flags & PD_HIDEPRINTTOFILE) ShowWindow(GetDlgItem(dlg, chx1p), SW_HIDE);
    EnableWindow(GetDlgItem(dlg, chx1p), !(pd->Flags & PD_DISABLEPRINTTOFILE));
    CheckDlgButton(dlg, chx1p, (pd->Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
  }

  INT_PTR Own(UINT m, WPARAM w, LPARAM) {
    if (m != WM_COMMAND) return FALSE;
    if (LOWORD(w) == IDCANCEL) return EndDialog(dlg, IDCANCEL), TRUE;
    if (LOWORD(w) != IDOK) return FALSE;
    int copies, from = pd->nFromPage, to = pd->nToPage;
    if (!ReadInt(dlg, edt3, 1, 9999, &copies)) {
      MessageBoxA(dlg, DialogText(kTextBadCopies).c_str(), DialogText(kTextPrintTitle).c_str(), MB_OK | MB_ICONWARNING);
      return TRUE;
    }
    bool pages = IsDlgButtonChecked(dlg, rad3) == BST_CHECKED;
    if (pages && (!ReadInt(dlg, edt1p, pd->nMinPage, pd->nMaxPage, &from) ||
                  !ReadInt(dlg, edt2, pd->nMinPage, pd->nMaxPage, &to) || from > to)) {
      const std::string text =
          DialogText(kTextBadPages, {std::to_string(pd->nMinPage), std::to_string(pd->nMaxPage)});
      MessageBoxA(dlg, text.c_str(), DialogText(kTextPrintTitle).c_str(), MB_OK | MB_ICONWARNING);
      return TRUE;
    }
    pd->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE);
    if (pages) pd->Flags |= PD_PAGENUMS;
    else if (IsDlgButtonChecked(dlg, rad2) == BST_CHECKED) pd->Flags |= PD_SELECTION;
    if (IsDlgButtonChecked(dlg, chx1p) == BST_CHECKED) pd->Flags |= PD_PRINTTOFILE;
    pd->nFromPage = (WORD)from;
    pd->nToPage = (WORD)to;
    pd->nCopies = (WORD)copies;
    char name[CCHDEVICENAME] = {};
    GetDlgItemTextA(dlg, cmb4, name, sizeof name);
    chosen = name;
    EndDialog(dlg, IDOK);
    return TRUE;
  }
};

// Fills the printer's records (and the printer's device context) after OK or
// at once; `chosen` names the printer picked in the dialog (empty: keep).
BOOL FinishPrint(PRINTDLGA* pd, const std::string& chosen = std::string()) {
  pd->hDevMode = EnsureDevMode(pd->hDevMode);
  pd->hDevNames = EnsureDevNames(pd->hDevNames);
  if (!pd->hDevMode || !pd->hDevNames) {
    SetError(PDERR_SETUPFAILURE);
    return FALSE;
  }
  DEVMODEA mode{};
  if (auto* dm = (DEVMODEA*)GlobalLock(pd->hDevMode)) {
    dm->dmCopies = (short)std::max<int>(1, pd->nCopies);
    if (!chosen.empty() && chosen.size() < CCHDEVICENAME) {
      std::memset(dm->dmDeviceName, 0, CCHDEVICENAME);
      std::memcpy(dm->dmDeviceName, chosen.data(), chosen.size());
    }
    mode = *dm;
    GlobalUnlock(pd->hDevMode);
  }
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    std::string device((const char*)mode.dmDeviceName, strnlen((const char*)mode.dmDeviceName, CCHDEVICENAME));
    pd->hDC = CreateDCA(kDriver, device.empty() ? kPrinter : device.c_str(), nullptr, &mode);
    if (!pd->hDC) {
      SetError(PDERR_PRINTERNOTFOUND);
      return FALSE;
    }
  }
  return TRUE;
}

// ---- Page set-up ----------------------------------------------------------------------

struct PageSetupDialog {
  PAGESETUPDLGA* psd;
  HWND dlg = nullptr;
  bool inches = false;
  bool hooked = false;

  HWND Owner() const { return psd->hwndOwner; }
  LPPAGESETUPHOOK Hook() const {
    return (psd->Flags & PSD_ENABLEPAGESETUPHOOK) ? psd->lpfnPageSetupHook : nullptr;
  }
  LPARAM Record() const { return (LPARAM)psd; }

  void Init() {
    SendDlgItemMessageA(dlg, cmb4, CB_ADDSTRING, 0, (LPARAM)kPrinter);
    SendDlgItemMessageA(dlg, cmb4, CB_SETCURSEL, 0, 0);
    short paper = DMPAPER_A4, orient = DMORIENT_PORTRAIT;
    if (auto* dm = psd->hDevMode ? (DEVMODEA*)GlobalLock(psd->hDevMode) : nullptr) {
      paper = dm->dmPaperSize;
      orient = dm->dmOrientation;
      GlobalUnlock(psd->hDevMode);
    }
    int sel = 0;
    for (size_t i = 0; i < sizeof kPapers / sizeof kPapers[0]; ++i) {
      const std::string name = kPapers[i].code == DMPAPER_LETTER ? DialogText(kTextLetterPaper) : kPapers[i].name;
      SendDlgItemMessageA(dlg, cmb2p, CB_ADDSTRING, 0, (LPARAM)name.c_str());
      if (kPapers[i].code == paper) sel = (int)i;
    }
    SendDlgItemMessageA(dlg, cmb2p, CB_SETCURSEL, (WPARAM)sel, 0);
    CheckRadioButton(dlg, rad1p, rad2p, orient == DMORIENT_LANDSCAPE ? rad2p : rad1p);
    // Margins show in whole millimetres: 10 each unless the caller gives them.
    RECT m{1000, 1000, 1000, 1000};
    if (psd->Flags & PSD_MARGINS) {
      m = psd->rtMargin;
      if (inches) m = RECT{m.left * 254 / 100, m.top * 254 / 100, m.right * 254 / 100, m.bottom * 254 / 100};
    }
    const LONG v[4] = {m.left, m.top, m.right, m.bottom};
    for (int i = 0; i < 4; ++i) SetDlgItemInt(dlg, edt4 + i, (UINT)(v[i] / 100), FALSE);
  }

  INT_PTR Own(UINT m, WPARAM w, LPARAM) {
    if (m != WM_COMMAND) return FALSE;
    if (LOWORD(w) == IDCANCEL) return EndDialog(dlg, IDCANCEL), TRUE;
    if (LOWORD(w) != IDOK) return FALSE;
    int sel = (int)SendDlgItemMessageA(dlg, cmb2p, CB_GETCURSEL, 0, 0);
    const Paper& paper = kPapers[sel >= 0 && sel < (int)(sizeof kPapers / sizeof kPapers[0]) ? sel : 0];
    bool landscape = IsDlgButtonChecked(dlg, rad2p) == BST_CHECKED;
    int width = landscape ? paper.height : paper.width, height = landscape ? paper.width : paper.height;
    int mm[4];
    for (int i = 0; i < 4; ++i)
      if (!ReadInt(dlg, edt4 + i, 0, 1000, &mm[i])) {
        MessageBoxA(dlg, DialogText(kTextBadMargins).c_str(), DialogText(kTextPageSetupTitle).c_str(), MB_OK | MB_ICONWARNING);
        return TRUE;
      }
    if ((mm[0] + mm[2]) * 100 >= width || (mm[1] + mm[3]) * 100 >= height) {
      MessageBoxA(dlg, DialogText(kTextNoRoom).c_str(), DialogText(kTextPageSetupTitle).c_str(), MB_OK | MB_ICONWARNING);
      return TRUE;
    }
    psd->hDevMode = EnsureDevMode(psd->hDevMode);
    if (auto* dm = psd->hDevMode ? (DEVMODEA*)GlobalLock(psd->hDevMode) : nullptr) {
      dm->dmPaperSize = paper.code;
      dm->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      // A named paper was chosen: a size of its own that the mode held gives way.
      dm->dmFields = (dm->dmFields & ~(DM_PAPERWIDTH | DM_PAPERLENGTH)) | DM_PAPERSIZE | DM_ORIENTATION;
      GlobalUnlock(psd->hDevMode);
    }
    auto unit = [&](int hmm) { return inches ? (LONG)((hmm * 1000 + 1270) / 2540) : (LONG)hmm; };
    psd->ptPaperSize = POINT{unit(width), unit(height)};
    psd->rtMargin = RECT{unit(mm[0] * 100), unit(mm[1] * 100), unit(mm[2] * 100), unit(mm[3] * 100)};
    EndDialog(dlg, IDOK);
    return TRUE;
  }
};

BOOL FinishPageSetup(PAGESETUPDLGA* psd, bool inches) {
  psd->hDevMode = EnsureDevMode(psd->hDevMode);
  psd->hDevNames = EnsureDevNames(psd->hDevNames);
  if (!psd->hDevMode || !psd->hDevNames) {
    SetError(PDERR_SETUPFAILURE);
    return FALSE;
  }
  if (!(psd->Flags & PSD_INTHOUSANDTHSOFINCHES)) psd->Flags |= PSD_INHUNDREDTHSOFMILLIMETERS;
  psd->rtMinMargin = RECT{0, 0, 0, 0};
  if (psd->Flags & PSD_RETURNDEFAULT) {
    const Paper& a4 = PaperOf(DMPAPER_A4);
    psd->ptPaperSize = inches ? POINT{(a4.width * 1000 + 1270) / 2540, (a4.height * 1000 + 1270) / 2540}
                              : POINT{a4.width, a4.height};
  }
  return TRUE;
}

}  // namespace
}  // namespace pkcomdlg

BOOL PrintDlgA(LPPRINTDLGA pd) {
  using namespace pkcomdlg;
  SetError(0);
  if (!pd) return SetError(CDERR_INITIALIZATION), FALSE;
  if (pd->lStructSize != 66 && pd->lStructSize != sizeof(PRINTDLGA)) return SetError(CDERR_STRUCTSIZE), FALSE;
  if ((pd->Flags & PD_ENABLEPRINTHOOK) && !pd->lpfnPrintHook) return SetError(CDERR_NOHOOK), FALSE;
  if (pd->Flags & PD_RETURNDEFAULT) {
    // The default printer's records without a dialog; the caller's must be empty.
    if (pd->hDevMode || pd->hDevNames) return SetError(PDERR_SETUPFAILURE), FALSE;
    return FinishPrint(pd);
  }
  PkDialogTemplate t = Frame(DialogText(kTextPrintTitle), 236, 150);
  AddItem(t, "STATIC", DialogText(kTextPrinterName), SS_LEFT, 8, 9, 36, 10, 0xFFFF);
  AddItem(t, WC_COMBOBOXEXA, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 46, 6, 182, 14, cmb4);
  AddItem(t, "BUTTON", DialogText(kTextPrintRange), BS_GROUPBOX, 8, 26, 130, 66, 0xFFFF);
  AddItem(t, "BUTTON", DialogText(kTextAll), BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 38, 100, 10, rad1);
  AddItem(t, "BUTTON", DialogText(kTextSelection), BS_AUTORADIOBUTTON, 14, 50, 100, 10, rad2);
  AddItem(t, "BUTTON", DialogText(kTextPages), BS_AUTORADIOBUTTON, 14, 62, 40, 10, rad3);
  AddItem(t, "STATIC", DialogText(kTextFrom), SS_LEFT, 14, 76, 22, 10, 0xFFFF);
  AddItem(t, "EDIT", "", ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 38, 74, 30, 13, edt1p);
  AddItem(t, "STATIC", DialogText(kTextTo), SS_LEFT, 70, 76, 26, 10, 0xFFFF);
  AddItem(t, "EDIT", "", ES_NUMBER | WS_BORDER | WS_TABSTOP, 98, 74, 30, 13, edt2);
  AddItem(t, "STATIC", DialogText(kTextCopies), SS_LEFT, 146, 38, 82, 10, 0xFFFF);
  AddItem(t, "EDIT", "", ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 146, 50, 40, 13, edt3);
  AddItem(t, "BUTTON", DialogText(kTextPrintToFile), BS_AUTOCHECKBOX | WS_TABSTOP, 146, 70, 82, 10, chx1p);
  AddItem(t, "BUTTON", DialogText(kTextOK), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 122, 128, 50, 14, IDOK);
  AddItem(t, "BUTTON", DialogText(kTextCancel), BS_PUSHBUTTON | WS_TABSTOP, 178, 128, 50, 14, IDCANCEL);
  PrintDialog d{pd};
  INT_PTR r = pkDialogBoxIndirect(nullptr, &t, pd->hwndOwner, HookedProc<PrintDialog>, (LPARAM)&d);
  if (r == -1) SetError(CDERR_DIALOGFAILURE);
  if (r != IDOK) return FALSE;
  return FinishPrint(pd, d.chosen);
}

BOOL PageSetupDlgA(LPPAGESETUPDLGA psd) {
  using namespace pkcomdlg;
  SetError(0);
  if (!psd) return SetError(CDERR_INITIALIZATION), FALSE;
  if (psd->lStructSize != 84 && psd->lStructSize != sizeof(PAGESETUPDLGA)) return SetError(CDERR_STRUCTSIZE), FALSE;
  if ((psd->Flags & PSD_ENABLEPAGESETUPHOOK) && !psd->lpfnPageSetupHook) return SetError(CDERR_NOHOOK), FALSE;
  bool inches = (psd->Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
  if (psd->Flags & PSD_RETURNDEFAULT) {
    if (psd->hDevMode || psd->hDevNames) return SetError(PDERR_SETUPFAILURE), FALSE;
    return FinishPageSetup(psd, inches);
  }
  PkDialogTemplate t = Frame(DialogText(kTextPageSetupTitle), 236, 150);
  AddItem(t, "STATIC", DialogText(kTextPrinter), SS_LEFT, 8, 9, 44, 10, 0xFFFF);
  AddItem(t, WC_COMBOBOXEXA, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 54, 6, 174, 14, cmb4);
  AddItem(t, "STATIC", DialogText(kTextPaperSize), SS_LEFT, 8, 27, 44, 10, 0xFFFF);
  AddItem(t, WC_COMBOBOXEXA, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 54, 24, 174, 14, cmb2p);
  AddItem(t, "BUTTON", DialogText(kTextOrientation), BS_GROUPBOX, 8, 44, 80, 40, 0xFFFF);
  AddItem(t, "BUTTON", DialogText(kTextPortrait), BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 56, 70, 10, rad1p);
  AddItem(t, "BUTTON", DialogText(kTextLandscape), BS_AUTORADIOBUTTON, 14, 68, 70, 10, rad2p);
  AddItem(t, "BUTTON", DialogText(kTextMargins), BS_GROUPBOX, 96, 44, 132, 60, 0xFFFF);
  const std::string labels[4] = {DialogText(kTextLeft), DialogText(kTextTop), DialogText(kTextRight),
                                 DialogText(kTextBottom)};
  for (int i = 0; i < 4; ++i) {
    int x = 102 + (i % 2) * 64, y = 58 + (i / 2) * 20;
    AddItem(t, "STATIC", labels[i], SS_LEFT, x, y + 2, 26, 10, 0xFFFF);
    AddItem(t, "EDIT", "", ES_NUMBER | WS_BORDER | WS_TABSTOP | (i == 0 ? WS_GROUP : 0), x + 28, y, 28, 13, edt4 + i);
  }
  AddItem(t, "BUTTON", DialogText(kTextOK), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 122, 128, 50, 14, IDOK);
  AddItem(t, "BUTTON", DialogText(kTextCancel), BS_PUSHBUTTON | WS_TABSTOP, 178, 128, 50, 14, IDCANCEL);
  PageSetupDialog d{psd, nullptr, inches, false};
  INT_PTR r = pkDialogBoxIndirect(nullptr, &t, psd->hwndOwner, HookedProc<PageSetupDialog>, (LPARAM)&d);
  if (r == -1) SetError(CDERR_DIALOGFAILURE);
  if (r != IDOK) return FALSE;
  return FinishPageSetup(psd, inches);
}
