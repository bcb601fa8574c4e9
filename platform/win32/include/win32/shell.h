// Files, folders and shell services of the Windows stand-in, over POSIX.
//
// Paths are Linux paths with '/' in the ANSI code page; they are converted to
// UTF-8 only when handed to the kernel, and names coming back are converted
// to the ANSI code page. Failures set the last error (GetLastError) to the
// Windows code that matches the errno (2 not found, 3 path not found, 5 access
// denied, 80/183 exists, 112 disk full, ...).
//
// A file HANDLE of this layer holds a POSIX file descriptor; INVALID_HANDLE_VALUE
// (-1) means none.
#pragma once

#include <string>

#include "win32/base.h"

// ---- Times --------------------------------------------------------------------
// FILETIME: 100-nanosecond intervals since 1601-01-01 00:00 UTC.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;  // 1-12
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
// Helpers of this layer: seconds since 1970 (UTC) and FILETIME.
FILETIME pkUnixTimeToFileTime(int64_t seconds, int64_t nanoseconds);
int64_t pkFileTimeToUnixTime(const FILETIME* fileTime);

// ---- File attributes and find data -----------------------------------------
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// Attributes: directory; read-only when the owner may not write; hidden when
// the name begins with '.'; normal when none of these.
DWORD GetFileAttributesA(LPCSTR path);
// Only FILE_ATTRIBUTE_READONLY has an effect (clears or restores write permission).
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

// Pattern: a folder, '/', and a name that may hold '*' and '?' ("*.*" matches
// every name, as "*" does). Entries include "." and "..". Names longer than
// MAX_PATH - 1 bytes in the ANSI code page are skipped.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);  // FALSE with ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);

// ---- Files and folders --------------------------------------------------------
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
// File flags: a file opened with FILE_FLAG_DELETE_ON_CLOSE loses its name at
// once and vanishes when its last handle closes (also after a crash).
// FILE_ATTRIBUTE_TEMPORARY and FILE_FLAG_NO_BUFFERING are accepted and have no
// effect (the page cache is used).
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// Copies through a temporary file in the target's folder that is renamed over
// the target, so a failed copy never leaves a half-written target. Keeps the
// source's permissions and last-write time.
BOOL CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists);
// Fails with ERROR_ALREADY_EXISTS when the target exists; files move across
// file systems by copy and delete.
BOOL MoveFileA(LPCSTR existing, LPCSTR newName);
#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_COPY_ALLOWED 0x2
// With MOVEFILE_REPLACE_EXISTING an existing file of the new name is replaced
// in one step (never deleted first); with MOVEFILE_COPY_ALLOWED a move to
// another file system copies and deletes.
BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
BOOL DeleteFileA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, void* security);  // mode 0777 less the umask
BOOL RemoveDirectoryA(LPCSTR path);
BOOL PathFileExistsA(LPCSTR path);
BOOL PathIsDirectoryA(LPCSTR path);
// Cuts the path to its root: "/" for an absolute path; FALSE (and "") for a
// relative one.
BOOL PathStripToRootA(LPSTR path);

// The program's private temporary folder, with a trailing '/': a folder of
// this user only (mode 0700, never a link) named after the user id inside
// $TMPDIR or /tmp; created when missing. When that name is taken by what is
// not such a folder (another user's, a link), a fresh private folder
// (pkmax-XXXXXX) in $XDG_RUNTIME_DIR, else in the cache folder
// ($XDG_CACHE_HOME or ~/.cache), is used instead, the same one for the rest
// of the process. Returns the length, 0 on failure (pkTempPathRefused then
// says why).
DWORD GetTempPathA(DWORD size, LPSTR buffer);
// When the last GetTempPathA answered no folder at all: the folder it could
// not use (kernel path, UTF-8) and the reason (a Windows error code) in *why;
// otherwise "".
std::string pkTempPathRefused(DWORD* why);
// Creates an empty file (mode 0600) named folder/PPPXXXX.TMP: the first three
// bytes of the prefix and four hexadecimal digits, and writes its path (at most
// MAX_PATH bytes with the terminator). unique 0 picks a free number; another
// value only builds the name. Returns the number used, 0 on failure.
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// Volume of the path (the path itself or its nearest existing parent).
BOOL GetDiskFreeSpaceExA(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* totalBytes,
                         ULONGLONG* totalFree);
BOOL GetDiskFreeSpaceA(LPCSTR path, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD freeClusters, LPDWORD totalClusters);

// ---- Shell folders and file operations ----------------------------------------
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005)
#define E_INVALIDARG ((HRESULT)0x80070057)

// Special folders on the XDG directories: documents ($XDG_DOCUMENTS_DIR or
// ~/Documents, else the home folder), application data ($XDG_CONFIG_HOME or
// ~/.config), local data ($XDG_DATA_HOME or ~/.local/share), common data (the
// first of $XDG_DATA_DIRS), desktop, pictures, program files (the folder of the
// executable's parent). path receives at most MAX_PATH bytes, no trailing '/'.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004
#define FOF_MULTIDESTFILES 0x0001
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400

struct SHFILEOPSTRUCTA {
  HWND hwnd;
  UINT wFunc;
  LPCSTR pFrom;  // one or more paths, each terminated, the list ended by an empty one
  LPCSTR pTo;    // destination folder (FO_COPY, FO_MOVE) or new name (FO_RENAME)
  WORD fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCSTR lpszProgressTitle;
};
typedef SHFILEOPSTRUCTA* LPSHFILEOPSTRUCTA;

// Copy and move: each source goes into pTo when pTo is an existing folder,
// else becomes pTo; folders are copied whole, files in the destination are
// replaced, links are copied as links and never followed. With
// FOF_RENAMEONCOLLISION a source whose name is taken there goes under the first
// free name "name (2)", "name (3)", ... ("stem (2).ext" for files) instead, so
// nothing in the destination is merged into or replaced. Delete removes
// folders whole without following links; with FOF_ALLOWUNDO the entries go to
// the user's trash ($XDG_DATA_HOME/Trash) when it is on the same file system.
// Returns 0 on success, else the Windows error code (also the last error).
int SHFileOperationA(LPSHFILEOPSTRUCTA operation);

// ---- Helpers of this layer -------------------------------------------------------
// Windows error code for an errno value.
DWORD pkErrnoToWin32(int error);
// The same for a failed call on kernelPath: a missing entry is "path not
// found" (3) when its folder is missing too, else "file not found" (2).
DWORD pkPathErrnoToWin32(int error, const std::string& kernelPath);
// Path in the ANSI code page -> UTF-8 for the kernel, and back.
std::string pkPathToKernel(LPCSTR path);
std::string pkPathFromKernel(const char* path);

// ---- Opening documents -------------------------------------------------------------
// Opens a web address, file or folder with the desktop's handler (xdg-open,
// started directly with the target as its one argument, never through a
// shell). Only the verbs "open" and null are known. Answers a value above 32 on
// success, else 2 (nothing to open, or a target that would read as an option),
// 31 (unknown verb or no handler could be started). A sink, when set, receives
// every request instead (tests, or a display that opens things itself) and its
// answer is returned.
#define SE_ERR_NOASSOC 31
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
typedef INT_PTR (*PkShellExecuteSink)(HWND owner, LPCSTR verb, LPCSTR file, INT show);
PkShellExecuteSink pkSetShellExecuteSink(PkShellExecuteSink sink);
