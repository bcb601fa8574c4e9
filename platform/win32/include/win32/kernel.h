// Base services of the Windows stand-in: memory blocks, modules, system
// information and time.
//
// Modules: a name given to LoadLibraryA is first matched (without folder, case
// and ".dll") against the stand-in system modules that the layer itself
// provides ("kernel32", "user32", "gdi32", "comctl32" (version 6), "msimg32",
// "shell32", "shlwapi", "version"; "uxtheme" and "shfolder" are absent);
// other names are loaded with dlopen from the program's folder or the system's
// library path (never from the current folder). A module handle is the load
// address of the module, as GetModuleHandleA and pkModuleFromAddress give it.
#pragma once

#include "win32/base.h"

// ---- Global and local memory ----------------------------------------------
// A fixed block's handle is its address; a movable block has a handle of its
// own that GlobalLock turns into the address. Blocks never move while they
// exist, except through GlobalReAlloc.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_LOCKCOUNT 0x00FFu
#define GMEM_INVALID_HANDLE 0x8000u
#define LMEM_FIXED GMEM_FIXED
#define LMEM_MOVEABLE GMEM_MOVEABLE
#define LMEM_ZEROINIT GMEM_ZEROINIT
#define LHND GHND
#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif
#define LPTR GPTR

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);  // FALSE when the lock count reached 0 (last error 0)
HGLOBAL GlobalFree(HGLOBAL mem);  // null on success, the handle on failure
SIZE_T GlobalSize(HGLOBAL mem);   // 0 for an unknown handle
UINT GlobalFlags(HGLOBAL mem);    // lock count in the low byte; GMEM_INVALID_HANDLE when unknown
HGLOBAL GlobalHandle(LPCVOID address);
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
LPVOID LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);
SIZE_T LocalSize(HLOCAL mem);

// ---- Virtual memory ------------------------------------------------------
#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_DECOMMIT 0x00004000u
#define MEM_RELEASE 0x00008000u
#define MEM_FREE 0x00010000u
#define MEM_PRIVATE 0x00020000u
#define MEM_MAPPED 0x00040000u
#define MEM_TOP_DOWN 0x00100000u
#define MEM_IMAGE 0x01000000u
#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u
#define PAGE_EXECUTE 0x10u
#define PAGE_EXECUTE_READ 0x20u
#define PAGE_EXECUTE_READWRITE 0x40u

struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;  // a module's handle for the regions of a loaded module
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;  // MEM_COMMIT, MEM_RESERVE or MEM_FREE
  DWORD Protect;
  DWORD Type;   // MEM_IMAGE, MEM_MAPPED or MEM_PRIVATE; 0 when free
};
typedef MEMORY_BASIC_INFORMATION* PMEMORY_BASIC_INFORMATION;

LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect);
BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD type);
// Describes the region of like pages that holds `address`; 0 beyond the user
// address space.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);

// ---- Modules -------------------------------------------------------------
// The generic function pointer: callers cast it to the function's real type.
typedef void(WINAPI* FARPROC)();

// A stand-in module provided outside the layer (a device driver's library):
// LoadLibraryA finds it by name and GetProcAddress answers its exports. FALSE
// when the name is taken. The export names must live as long as the process.
struct PkModuleExport {
  const char* name;
  WORD ordinal;
  FARPROC proc;
};
BOOL pkRegisterSystemModule(LPCSTR name, const PkModuleExport* exports, int count);
// Text for a debugger: written to the sink set by pkSetDebugOutput (none by
// default, as when no debugger listens).
void OutputDebugStringA(LPCSTR text);
void pkSetDebugOutput(void (*sink)(const char* text));
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// Whether a module file may be loaded, judged by who can change it: the file
// and every folder from its own up to top (one of its folders; its own folder
// when top is null) belong to root or to the program's user and can be written
// by no one else (no group or world write bit), and so does every folder above
// top up to the root, where a sticky folder of root's such as /tmp passes as
// well (no one can replace what is another's in it). When a link lies on the
// way, the folders above the file the link leads to are judged as well, up to
// the root. Kernel paths (UTF-8). FALSE names the first file or folder that
// fails in offending (size bytes, may be null).
BOOL pkIsModuleFileTrusted(LPCSTR path, LPCSTR top, LPSTR offending, size_t size);
// By name, or by ordinal (MAKEINTRESOURCEA(n)): a real module exports ordinal n
// as the symbol "pk_ordinal_<n>".
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The folder that holds the stand-in system modules (it has no files).
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);

// Lets another area of the layer add an export to a stand-in system module.
void pkRegisterSystemExport(LPCSTR module, LPCSTR name, WORD ordinal, FARPROC proc);

// ---- Global atoms ------------------------------------------------------------
// Shared by every process of the user (a private 0700 folder in the runtime
// folder holds them), so that one instance of the program can hand a text to
// another. Names are up to 255 bytes, compared without letter case; an atom
// counts its additions and disappears with the last deletion. "#n" and
// MAKEINTATOM(n) for n below 0xC000 are integer atoms that need no storage.
#define MAXINTATOM 0xC000
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
ATOM GlobalAddAtomA(LPCSTR name);  // 0 on failure
ATOM GlobalFindAtomA(LPCSTR name);
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);  // bytes copied without the terminator
ATOM GlobalDeleteAtom(ATOM atom);  // 0 on success, the atom on failure
#define GlobalAddAtom GlobalAddAtomA
#define GlobalFindAtom GlobalFindAtomA
#define GlobalGetAtomName GlobalGetAtomNameA

// ---- Memory status and system information ----------------------------------
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
struct MEMORYSTATUSEX {  // 64 bytes
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of physical memory in use
  DWORDLONG ullTotalPhys;
  DWORDLONG ullAvailPhys;
  DWORDLONG ullTotalPageFile;
  DWORDLONG ullAvailPageFile;
  DWORDLONG ullTotalVirtual;
  DWORDLONG ullAvailVirtual;
  DWORDLONG ullAvailExtendedVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;
typedef MEMORYSTATUSEX* LPMEMORYSTATUSEX;

void GlobalMemoryStatus(LPMEMORYSTATUS status);
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);  // FALSE unless dwLength is 64

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;
void GetSystemInfo(LPSYSTEM_INFO info);

// ---- Version of the system -------------------------------------------------
// The stand-in reports Windows NT 5.1 (build 2600, "Service Pack 2", workstation).
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1
#define VER_NT_SERVER 3
#define VER_SUITE_PERSONAL 0x0200

struct OSVERSIONINFOA {  // 148 bytes
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA {  // 156 bytes
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef OSVERSIONINFOEXA OSVERSIONINFOEX;
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
// Fills the record whose size field says 148 or 156; FALSE with
// ERROR_INSUFFICIENT_BUFFER for any other size.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
DWORD GetVersion();

// ---- Version resources of module files ------------------------------------
// The version block of a module file is its compiled version resource (number 1),
// read from the file's ".pkversion" section without loading it; the stand-in
// system modules have built-in ones. Queries: "\\" gives the VS_FIXEDFILEINFO,
// "\\VarFileInfo\\Translation" the (language, code page) WORD pairs, and
// "\\StringFileInfo\\080404b0\\FileVersion" a text of the ANSI code page.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

// The buffer size GetFileVersionInfoA needs; 0 with the last error when the file
// has no version block (ERROR_RESOURCE_TYPE_NOT_FOUND) or cannot be read.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
// A pointer into `block` and the length (characters with the terminator for
// texts, bytes otherwise); FALSE when there is no such value.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

// ---- Time ------------------------------------------------------------------
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

DWORD GetTickCount();  // milliseconds since the system started, wrapping
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// number * numerator / denominator with a 64-bit intermediate, rounded half away
// from zero; -1 when the denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);
