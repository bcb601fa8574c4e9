// Checks of an output folder before anything is written into it. Each answers
// 1 when the folder may be used, else 0 after an alert owned by the window.
// The write test uses a temporary file of its own (never a name a user's file
// may have), removed before the check returns.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

constexpr uint32_t kAlertNoOutputFolder = 0x80002720u;
constexpr uint32_t kAlertOutputFolderMissing = 0x80002721u;
constexpr uint32_t kAlertOutputFolderUnusable = 0x80002722u;
constexpr uint32_t kAlertOutputFolderNotEmpty = 0x80002723u;
constexpr uint32_t kAlertOutputFolderNotWritable = 0x80002724u;
constexpr uint32_t kAlertOutputFileExists = 0x8000272Bu;
// Yes/No question: little free space on the drive.
constexpr uint32_t kQuestionLowFreeSpace = 0xD0002725u;  // string 10021
constexpr uint64_t kLowFreeSpaceBytes = 104857600u;

// The name of page n of a numbered export: <base><nnnn>.<extension>.
void NumberedFileName(char* out, int size, const char* baseName, int page, const char* extension);

// Story export and print-shop data: no visible file of the folder may have the
// name of a page first..last.
int CheckOutputFolderForNumberedFiles(const char* folder, const char* baseName, int firstPage, int lastPage,
                                      const char* extension, int checkFreeSpace, HWND owner);
// A folder that must hold no visible file.
int CheckOutputFolder(const char* folder, int checkFreeSpace, HWND owner);

}  // namespace PKTOOL
