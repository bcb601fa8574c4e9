// System services of the window system: monitors, MDI, clipboard, dropped files
// and the single-instance hand-off.
#pragma once

#include "win32/user_msg.h"

// --- Monitors ----------------------------------------------------------------
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
typedef BOOL (*MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);
#define SPI_GETWORKAREA 0x0030
BOOL SystemParametersInfoA(UINT action, UINT param, PVOID value, UINT winIni);

// --- MDI -------------------------------------------------------------------------
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
};
struct MDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};
#define MDIS_ALLCHILDSTYLES 0x0001
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProcA(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TranslateMDISysAccel(HWND client, LPMSG msg);
HWND CreateMDIWindowA(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                      int height, HWND client, HINSTANCE instance, LPARAM lParam);

// --- Clipboard (CF_TEXT) ----------------------------------------------------------
// One clipboard for the process (a display back end may mirror it). The data is
// a movable global block; SetClipboardData takes it over.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DIB 8
#define CF_HDROP 15
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();

// --- Dropped files ------------------------------------------------------------------
// The block of WM_DROPFILES (DROPFILES with 8-bit paths). Blocks are read as
// untrusted: a list that runs past the block's end is cut there.
struct DROPFILES {
  DWORD pFiles;  // offset of the file list
  POINT pt;      // drop point in the target's client coordinates
  BOOL fNC;      // the point is in the non-client area
  BOOL fWide;    // wide characters (not used: 0)
};
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files; a null buffer: the length of path
// `index`; otherwise the characters copied (terminated, cut to size - 1).
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
// TRUE when the drop point is in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
void DragFinish(HDROP drop);
// Drops files from outside the program (the display back end, tests): the
// window under the screen point, or its nearest ancestor, that accepts files is
// posted WM_DROPFILES. FALSE when none accepts them.
BOOL pkDropFiles(POINT screenPoint, const char* const* paths, int count);
// Whether a drop at the screen point would be taken (by the window there or an
// ancestor that accepts files).
BOOL pkAcceptsFiles(POINT screenPoint);
