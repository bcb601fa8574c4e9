// Files of the utility library.
//
// A file handle is the platform's (win32/shell.h: a POSIX descriptor inside a
// HANDLE); INVALID_HANDLE_VALUE means none. access, share, creation and flags
// have the platform's meanings (GENERIC_READ 0x80000000, GENERIC_WRITE
// 0x40000000, CREATE_NEW 1 ... TRUNCATE_EXISTING 5); share is accepted and
// has no effect here; of the flags only FILE_FLAG_DELETE_ON_CLOSE acts (the
// name is removed as soon as the file is open). Sizes and offsets are 64-bit.
//
// Failing functions return FALSE, store the Windows error code in *err (err
// may be null) and set the utility library's last error; successful size and
// position queries set the last error to 0.
#pragma once

#include <cstdint>

#include "win32/base.h"

// Creator and type codes are accepted for the callers' sake; this platform
// keeps no such codes with a file.
BOOL qzOpenFile(const char* path, HANDLE* handle, DWORD access, DWORD share, DWORD creation,
                DWORD flags, DWORD creator, DWORD type, int* err);
BOOL qzCloseFile(HANDLE file);
// TRUE only when all count bytes moved; *done (may be null) tells how many
// did. Reading past the end answers FALSE with error 38.
BOOL qzReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, int* err);
BOOL qzWriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, int* err);
// origin: 0 start, 1 current position, 2 end. A position below 0 is refused (87).
BOOL qzSeekFile(HANDLE file, int64_t offset, DWORD origin, int* err);
uint64_t qzGetFileSize(HANDLE file);
int64_t qzGetFilePointer(HANDLE file);
BOOL qzSetEndOfFile(HANDLE file);  // cuts the file at the current position
BOOL qzFlushFile(HANDLE file);     // writes the file's data through to the disk

BOOL qzDeleteFile(const char* path, int* err);
BOOL qzChangeFileName(const char* newPath, const char* oldPath, int* err);
// Error 183 when the path exists already (file or folder).
BOOL qzCreateFolder(const char* path, int* err);
