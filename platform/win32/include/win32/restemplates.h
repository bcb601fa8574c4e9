// Dialog, menu and accelerator templates as the window system consumes them.
//
// scripts/rescomp.py compiles resources/<module>/*.dlg, *.menu and *.acc into
// compact little-endian records (their layouts are described there); the
// loaders below find a record by number in a module, check it as untrusted
// input and hand back these plain structures. Texts are converted to the ANSI
// code page when loaded. Coordinates of dialogs are in dialog units.
#pragma once

#include <string>
#include <vector>

#include "win32/base.h"
#include "win32/user_wnd.h"

// Menu item flags, with the values of the Windows MF_* flags so that they can be
// handed to AppendMenuA/InsertMenuA unchanged.
#define PK_MF_GRAYED 0x0001u
#define PK_MF_DISABLED 0x0002u
#define PK_MF_CHECKED 0x0008u
#define PK_MF_POPUP 0x0010u
#define PK_MF_MENUBARBREAK 0x0020u
#define PK_MF_MENUBREAK 0x0040u
#define PK_MF_SEPARATOR 0x0800u
#define PK_MF_HELP 0x4000u

// Accelerator flags, with the values of the Windows ACCEL fVirt bits.
#define PK_FVIRTKEY 0x01u
#define PK_FNOINVERT 0x02u
#define PK_FSHIFT 0x04u
#define PK_FCONTROL 0x08u
#define PK_FALT 0x10u

struct PkDialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD id = 0;
  std::string className;  // "BUTTON", "EDIT", "STATIC", ..., or a registered class name
  std::string text;       // window text (ANSI); empty when textOrdinal is used
  WORD textOrdinal = 0;   // resource number given as text (icon and bitmap statics), 0 = none
  std::vector<BYTE> creationData;
};

struct PkDialogTemplate {
  DWORD style = 0;  // includes DS_SETFONT (0x40) when a font is given
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD menuOrdinal = 0;                // menu resource number, 0 = none unless menuName is set
  std::string menuName;
  std::string className;  // empty: the standard dialog class
  std::string caption;    // ANSI
  WORD pointSize = 0;     // 0 when no font is given: the system font is used
  WORD weight = 0;        // 0 = normal, 700 bold
  BYTE italic = 0;
  BYTE charset = 0;
  std::string faceName;   // ANSI, e.g. the GBK bytes of "宋体"
  std::vector<PkDialogItemTemplate> items;

  // A visible child control of the class, with its text, style (WS_CHILD and
  // WS_VISIBLE added), place and size in dialog units, and id.
  void AddItem(const char* cls, const std::string& text, DWORD style, int x, int y, int cx, int cy, DWORD id) {
    PkDialogItemTemplate it;
    it.className = cls;
    it.text = text;
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.x = (SHORT)x;
    it.y = (SHORT)y;
    it.cx = (SHORT)cx;
    it.cy = (SHORT)cy;
    it.id = id;
    items.push_back(std::move(it));
  }
};

struct PkMenuItemTemplate {
  UINT flags = 0;  // PK_MF_*
  UINT id = 0;     // command id; 0 for popups and separators
  std::string text;  // ANSI, '&' marks the mnemonic, '\t' starts the shortcut text
  std::vector<PkMenuItemTemplate> children;  // items of a popup
};

struct PkMenuTemplate {
  std::vector<PkMenuItemTemplate> items;  // the bar (or the top popup list)
};

struct PkAccelTemplate {
  BYTE fVirt = 0;  // PK_F* flags
  WORD key = 0;    // virtual-key code with PK_FVIRTKEY, else a character code
  WORD cmd = 0;
};

// Loaders: module 0 means the executable. They return false with the last error
// set (ERROR_RESOURCE_NAME_NOT_FOUND, or ERROR_INVALID_DATA for a damaged record)
// and leave `out` cleared on failure.
bool pkLoadDialogTemplate(HMODULE module, DWORD id, PkDialogTemplate& out);
// The module's dialog template, read once and kept for the process's life;
// null when the module has none of that id (also kept). User-interface
// thread only, like every dialog.
const PkDialogTemplate* pkCachedDialogTemplate(HMODULE module, DWORD id);
bool pkLoadMenuTemplate(HMODULE module, DWORD id, PkMenuTemplate& out);
bool pkLoadAcceleratorTemplate(HMODULE module, DWORD id, std::vector<PkAccelTemplate>& out);

// The same from a compiled record in memory (for tests and indirect templates).
bool pkParseDialogTemplate(const void* data, size_t size, PkDialogTemplate& out);
bool pkParseMenuTemplate(const void* data, size_t size, PkMenuTemplate& out);
bool pkParseAcceleratorTemplate(const void* data, size_t size, std::vector<PkAccelTemplate>& out);
