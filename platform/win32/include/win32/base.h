// Fundamental types and constants of the program's Windows stand-in.
//
// The program's code is written against the Windows API names (HWND, DWORD,
// RECT, ...). This header declares them for a 64-bit Linux build: pointer-sized
// message parameters, fixed 32-bit DWORD/LONG (a Windows "long" is 4 bytes), and
// opaque handle types. Everything here is our own declaration.
#pragma once

#include <cstddef>
#include <cstdint>

// Gives the rest of the program its basic vocabulary: fixed-width integers, handle types, macros
// that pack and unpack words, small geometry records and error numbers. Message parameters are as
// wide as a pointer, so they can carry an address, a small number or two packed 16-bit halves,
// which the macros below take apart again. Apart from the two last-error functions at the end, it
// is all types and macros.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;
typedef WORD* LPWORD;
typedef void* PVOID;
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
// wchar_t takes 4 bytes on 64-bit Linux, not 2 as on Windows, so buffer sizes and stored data must
// not assume 16-bit units.
typedef wchar_t WCHAR;

// Gives each handle name its own struct, so passing an HDC where an HWND is expected does not
// compile. The struct only makes the pointer type distinct.
#define PK_DECLARE_HANDLE(name) \
  struct name##__ {             \
    int unused;                 \
  };                            \
  typedef struct name##__* name

PK_DECLARE_HANDLE(HWND);
PK_DECLARE_HANDLE(HINSTANCE);
PK_DECLARE_HANDLE(HDC);
PK_DECLARE_HANDLE(HBITMAP);
PK_DECLARE_HANDLE(HBRUSH);
PK_DECLARE_HANDLE(HPEN);
PK_DECLARE_HANDLE(HFONT);
PK_DECLARE_HANDLE(HRGN);
PK_DECLARE_HANDLE(HPALETTE);
PK_DECLARE_HANDLE(HMENU);
PK_DECLARE_HANDLE(HICON);
PK_DECLARE_HANDLE(HACCEL);
PK_DECLARE_HANDLE(HMONITOR);
PK_DECLARE_HANDLE(HKEY);
PK_DECLARE_HANDLE(HRSRC);
PK_DECLARE_HANDLE(HDROP);
// An alias, not a new type: overloads cannot tell HCURSOR from HICON.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef LONG HRESULT;

#ifndef TRUE
// A BOOL is a plain int, so a true result may be another non-zero value; test against FALSE rather
// than for equality with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif
// All bits set, so a null test does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define CALLBACK
#define WINAPI
#define APIENTRY
#define WINAPIV

#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
// The high half is widened to DWORD before the shift, so a value from 0x8000 up does not overflow
// int. MAKELONG(0x5678, 0x1234) gives 0x12345678.
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
// The WORD cast keeps bits 16 to 31 only, dropping the upper half of a 64-bit parameter.
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// True only when every bit above the low 16 is zero, which is how a number from MAKEINTRESOURCEA
// is told from a real string pointer. Null passes too.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// Red is the lowest byte: RGB(255, 128, 0) is 0x000080FF.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
// The cast through short restores the sign: a low word of 0xFFFF gives -1, where LOWORD alone
// would give 65535.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;
struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
struct POINTS {
  SHORT x;
  SHORT y;
};

// Common error codes (GetLastError values).
#define ERROR_SUCCESS 0L
// These literals are long, 64 bits wide here, while GetLastError returns a 32-bit DWORD;
// comparisons widen the DWORD without loss.
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

DWORD GetLastError();
void SetLastError(DWORD code);
