// The common dialogs: open and save (explorer style, with a hook procedure and
// a child template), colour, print and page set-up. They are modal dialogs
// built from the standard and common controls of this layer.
//
// Paths are Linux paths with '/' in the ANSI code page, as everywhere in the
// program; names from the disk are converted at the kernel edge, and a name
// that has no form in the ANSI code page is not listed (it could not be opened
// through the name the program would get).
//
// The size field of each record is checked: the values the program's records
// carry on the original platform (OPENFILENAME 76 or 88, PRINTDLG 66,
// PAGESETUPDLG 84, CHOOSECOLOR 36) and sizeof of this layer's record are
// accepted; anything else fails with CDERR_STRUCTSIZE.
#pragma once

#include "win32/user_dlg.h"

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPPAGESETUPHOOK)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPPAGEPAINTHOOK)(HWND, UINT, WPARAM, LPARAM);

// ---- Open and save ---------------------------------------------------------------
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;        // module of lpTemplateName
  LPCSTR lpstrFilter;         // "description\0pattern;pattern\0...\0\0"
  LPSTR lpstrCustomFilter;    // unused
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;         // 1-based type shown first; after OK the type chosen
  LPSTR lpstrFile;            // initial name in; chosen path (or folder\0names\0\0) out
  DWORD nMaxFile;             // size of lpstrFile in bytes
  LPSTR lpstrFileTitle;       // receives the chosen file's name, may be null
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;          // null or empty: "Open" / "Save As"
  DWORD Flags;                // OFN_*
  WORD nFileOffset;           // offset of the name in lpstrFile
  WORD nFileExtension;        // offset of the extension (after the '.'), 0 when none
  LPCSTR lpstrDefExt;         // appended to a typed name without extension
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;      // child template, by number (MAKEINTRESOURCEA)
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;
typedef OPENFILENAMEA OPENFILENAME;
#define OPENFILENAME_SIZE_VERSION_400A 76

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLEINCLUDENOTIFY 0x00400000
#define OFN_ENABLESIZING 0x00800000

// Notifications to the hook dialog (WM_NOTIFY with an OFNOTIFYA; hwndFrom is
// the file dialog itself, the hook dialog's parent). For CDN_FILEOK the hook
// answers non-zero (through DWLP_MSGRESULT) to refuse the name.
//
// Order: WM_INITDIALOG (lParam the OPENFILENAMEA), CDN_INITDONE, CDN_FOLDERCHANGE
// for the first folder; then CDN_FOLDERCHANGE whenever the folder changes,
// CDN_SELCHANGE when the selected item changes, CDN_TYPECHANGE when another type
// is chosen, and on OK: checks of the name, CDN_FILEOK, then the overwrite
// question. A refused OK leaves the dialog open.
#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0)
#define CDN_SELCHANGE (CDN_FIRST - 1)
#define CDN_FOLDERCHANGE (CDN_FIRST - 2)
#define CDN_SHAREVIOLATION (CDN_FIRST - 3)
#define CDN_HELP (CDN_FIRST - 4)
#define CDN_FILEOK (CDN_FIRST - 5)
#define CDN_TYPECHANGE (CDN_FIRST - 6)

struct OFNOTIFYA {
  NMHDR hdr;
  LPOPENFILENAMEA lpOFN;
  LPSTR pszFile;
};
typedef OFNOTIFYA* LPOFNOTIFYA;

// Messages to the file dialog (the hook dialog's parent). The text answers take
// the buffer size in wParam and the buffer in lParam and answer the size the
// text needs with its terminator; a buffer too small receives nothing. An
// unknown control answers -1 (CDM_SETCONTROLTEXT, CDM_HIDECONTROL: FALSE).
#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)         // the typed name
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)     // folder + typed or selected name
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)   // the current folder
#define CDM_SETCONTROLTEXT (CDM_FIRST + 0x0004)  // wParam control id, lParam text
#define CDM_HIDECONTROL (CDM_FIRST + 0x0005)     // wParam control id
#define CDM_SETDEFEXT (CDM_FIRST + 0x0006)       // lParam extension without '.'

// Control ids of the file dialog.
#define chx1 0x0410   // "read-only" check box
#define lst1 0x0460   // the list of folders and files
#define stc32 0x045F  // where a child template puts the standard controls
#define cmb1 0x0470   // file types
#define cmb2 0x0471   // current folder and its parents
#define edt1 0x0480   // file name
#define stc2 0x0441   // label of the types
#define stc3 0x0442   // label of the name
#define stc4 0x0443   // label of the folder
#define psh15 0x040E  // help (never shown)

// Shows the dialog; TRUE after OK with the results written, FALSE after Cancel
// (CommDlgExtendedError 0) or on failure (its code). A result that does not fit
// nMaxFile fails with FNERR_BUFFERTOOSMALL and the first two bytes of lpstrFile
// (when nMaxFile is at least 2) hold the size needed, little-endian.
// A start folder that does not exist gives the user's home folder. A typed name
// is taken relative to the shown folder, or as it stands when it begins with
// '/'; a name of a folder opens that folder.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
// The error of the last common dialog of this thread (0: none, or cancelled).
DWORD CommDlgExtendedError();

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_NOHOOK 0x000B
#define PDERR_SETUPFAILURE 0x1001
#define PDERR_NODEVICES 0x1007
#define PDERR_NODEFAULTPRN 0x1008
#define CCERR_CHOOSECOLORCODES 0x5000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// ---- Colour ----------------------------------------------------------------------
struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;      // start colour with CC_RGBINIT; the chosen colour out
  COLORREF* lpCustColors;  // 16 custom colours, read and written
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;   // gets WM_INITDIALOG (lParam the record) and every message
  LPCSTR lpTemplateName;
};
typedef CHOOSECOLORA* LPCHOOSECOLORA;
typedef CHOOSECOLORA CHOOSECOLOR;
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// Controls of the colour dialog: the 48 basic colours (PK_COLOR_BASIC + i),
// the 16 custom colours (PK_COLOR_CUSTOM + i), the red, green, blue edits, the
// swatch of the current colour and the button that adds it to the custom ones.
#define PK_COLOR_BASIC 0x1000
#define PK_COLOR_CUSTOM 0x1040
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_CURRENT 709
#define COLOR_ADD 712
#define COLOR_MIX 719

// TRUE with rgbResult set after OK; FALSE after Cancel or on failure.
BOOL ChooseColorA(LPCHOOSECOLORA cc);
#define ChooseColor ChooseColorA

// ---- Printing ----------------------------------------------------------------------
// The printer list holds one printer, "PDF file", until printing is built.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
struct DEVMODEA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;  // DMORIENT_*
  short dmPaperSize;    // DMPAPER_*
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};
typedef DEVMODEA* LPDEVMODEA;
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_COPIES 0x00000100L
#define DM_PRINTQUALITY 0x00000400L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_B4 12
#define DMPAPER_B5 13

// Offsets (in characters from the record's start) of three texts that follow it.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;  // DN_DEFAULTPRN when the default printer
};
#define DN_DEFAULTPRN 0x0001

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // DEVMODEA in a movable block; made when null
  HGLOBAL hDevNames;  // DEVNAMES in a movable block; made when null
  HDC hDC;            // with PD_RETURNDC
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
typedef PRINTDLGA* LPPRINTDLGA;
typedef PRINTDLGA PRINTDLG;
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLESETUPHOOK 0x00002000
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

// Controls of the print dialog.
#define cmb4 0x0473    // printer
#define rad1 0x0420    // all pages
#define rad2 0x0421    // selection
#define rad3 0x0422    // pages from .. to
#define edt1p 0x0480   // from page (the file dialog's edt1 id)
#define edt2 0x0481    // to page
#define edt3 0x0482    // copies
#define chx1p 0x0410   // print to file (the file dialog's chx1 id)

// TRUE after OK (or at once with PD_RETURNDEFAULT) with the printer's records
// and, with PD_RETURNDC, a device context of the page; FALSE after Cancel or on
// failure. With PD_PAGENUMS nFromPage..nToPage are checked against
// nMinPage..nMaxPage: a range outside them keeps the dialog open.
BOOL PrintDlgA(LPPRINTDLGA pd);
#define PrintDlg PrintDlgA

struct PAGESETUPDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;     // thousandths of an inch or hundredths of a millimetre
  RECT rtMinMargin;
  RECT rtMargin;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPAGESETUPHOOK lpfnPageSetupHook;
  LPPAGEPAINTHOOK lpfnPagePaintHook;
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
typedef PAGESETUPDLGA* LPPAGESETUPDLGA;
typedef PAGESETUPDLGA PAGESETUPDLG;
#define PSD_DEFAULTMINMARGINS 0x00000000
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008
#define PSD_MARGINS 0x00000002
#define PSD_RETURNDEFAULT 0x00000400
#define PSD_ENABLEPAGESETUPHOOK 0x00002000
#define PSD_DISABLEPRINTER 0x00000020

// Controls of the page set-up dialog.
#define cmb2p 0x0471   // paper size (the file dialog's cmb2 id)
#define rad1p 0x0420   // portrait
#define rad2p 0x0421   // landscape
#define edt4 0x0483    // left margin
#define edt5 0x0484    // top
#define edt6 0x0485    // right
#define edt7 0x0486    // bottom

BOOL PageSetupDlgA(LPPAGESETUPDLGA psd);
#define PageSetupDlg PageSetupDlgA
