// Modules and their compiled-in resources.
//
// Every library of the program (and each plug-in and test) carries its resources
// as a table generated at build time from resources/<name>/ by scripts/rescomp.py.
// The table registers itself when the object holding it is loaded, under a handle
// of its own: a library finds its resources through pkResourceModule of its table,
// whichever object it was linked into (its own shared library, or the program
// with the libraries built into it). An object's handle (its load address, the
// value dladdr reports for any address inside it) finds the table only when the
// object holds exactly one.
#pragma once

#include "win32/base.h"

typedef WORD LANGID;
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define LANG_CHINESE 0x04
#define PK_LANG_EN_US 1033
#define PK_LANG_JA_JP 1041
#define PK_LANG_ZH_CN 2052

// Resource kinds, numbered as the Windows resource types.
#define PK_RT_CURSOR 1
#define PK_RT_BITMAP 2
#define PK_RT_ICON 3
#define PK_RT_MENU 4
#define PK_RT_DIALOG 5
#define PK_RT_STRING 6
#define PK_RT_ACCELERATOR 9
#define PK_RT_RCDATA 10
#define PK_RT_GROUP_CURSOR 12
#define PK_RT_GROUP_ICON 14
#define PK_RT_VERSION 16

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L  // a damaged resource record
#endif
#define RT_CURSOR MAKEINTRESOURCEA(PK_RT_CURSOR)
#define RT_BITMAP MAKEINTRESOURCEA(PK_RT_BITMAP)
#define RT_ICON MAKEINTRESOURCEA(PK_RT_ICON)
#define RT_MENU MAKEINTRESOURCEA(PK_RT_MENU)
#define RT_DIALOG MAKEINTRESOURCEA(PK_RT_DIALOG)
#define RT_STRING MAKEINTRESOURCEA(PK_RT_STRING)
#define RT_ACCELERATOR MAKEINTRESOURCEA(PK_RT_ACCELERATOR)
#define RT_RCDATA MAKEINTRESOURCEA(PK_RT_RCDATA)
#define RT_VERSION MAKEINTRESOURCEA(PK_RT_VERSION)

// One resource. Strings are stored as UTF-8 with their terminator; other kinds
// as the bytes rescomp.py produced for them.
struct PkResourceEntry {
  WORD type;
  WORD lang;
  DWORD id;
  const void* data;
  DWORD size;
};

struct PkResourceModule {
  const char* name;  // module name, e.g. "pkwCmn"
  const PkResourceEntry* entries;
  size_t count;
};

// The handle of the module that contains the given address (0 when none).
HMODULE pkModuleFromAddress(const void* address);
// Registers a table under a handle the caller chooses (tests, resources made at
// run time); replaces what that handle had.
void pkRegisterResources(HMODULE module, const PkResourceModule* resources);
// Called by a library's generated table at load time.
void pkRegisterLibraryResources(const PkResourceModule* resources);
void pkUnregisterResources(HMODULE module);

// The handle of a library's generated table, given by its accessor
// (`pk_resources_<name>()`, which the generated source defines). Valid as an
// instance handle everywhere; GetModuleFileNameA gives the object holding it.
inline HMODULE pkResourceModule(const PkResourceModule* resources) {
  return reinterpret_cast<HMODULE>(const_cast<PkResourceModule*>(resources));
}
// Declares that accessor for a library's table: PK_DECLARE_RESOURCES(pkView);
#define PK_DECLARE_RESOURCES(name) extern "C" const PkResourceModule* pk_resources_##name()

// The object (load address) holding a library's table, for its handle; any
// other handle unchanged.
HMODULE pkResourceObject(HMODULE module);

// The language preferred when a resource exists in several (English by default).
LANGID pkGetUILanguage();
void pkSetUILanguage(LANGID lang);

// Finds a resource: in the requested language (0 means the preferred one), else in
// English, else in any language. Null when the module has no such resource.
const PkResourceEntry* pkFindResource(HMODULE module, WORD type, DWORD id, LANGID lang = 0);

// The executable's handle for a null name; a loaded module's handle for its file
// name (with or without folder and extension); null with ERROR_MOD_NOT_FOUND else.
HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// Loads string `id` of `module` in the ANSI code page. Returns the length copied
// (always terminated, truncated to size - 1), 0 when there is no such string.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);

// ---- Bitmaps, cursors and icons ------------------------------------------------
// Bitmaps come from *.bits text pictures or PNG files (scripts/rescomp.py). A
// 1-bit bitmap loads as a monochrome device bitmap (bit 1 = the lighter colour,
// drawn in the background colour); others as DIB sections of their depth. Icons
// and cursors of a module, and the system's (module 0 with IDC_* / IDI_*), are
// shared: every load of one answers the same handle, which DestroyIcon keeps.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
#define LR_CREATEDIBSECTION 0x2000
#define LR_SHARED 0x8000

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// Null with ERROR_RESOURCE_NAME_NOT_FOUND when the module has no such resource,
// ERROR_INVALID_DATA when the record is damaged. Names must be numbers.
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
HICON LoadIconA(HINSTANCE module, LPCSTR name);
// Resources only (LR_LOADFROMFILE is refused); cx/cy are ignored: images keep their size.
HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
