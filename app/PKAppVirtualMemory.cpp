/*
 * Creates the image memory pool from the preference record and, if its swap file fails, lets the
 * user correct the settings for the next start. CreateVirtualMemory returns normally only when the
 * pool was created; the other paths end in an exception.
 */
#include "PKAppVirtualMemory.h"

#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxVirtualMemory.h"
#include "PKApp.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"
#include "KxString.h"
#include "kxThrowError.h"
#include "qzw/qzSystemError.h"
#include "win32/base.h"
#include "win32/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace PKTOOL {

namespace {

constexpr uint32_t kOtherUsersFolder = 317, kLinkNotFolder = 318, kNotAFolder = 319;

// Why the temporary folder could not be used, as the user can act on it: the
// name taken by another user's folder, a link or a file; else the system's
// text of the reason.
std::string TempFolderReason(const std::string& kernelPath, DWORD why) {
  uint32_t id = 0;
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and hide it. The link test comes
  // first because a link is not a directory either and would be reported as a file. If lstat
  // fails, id stays 0 and the system's text is used.
  if (lstat(kernelPath.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) id = kLinkNotFolder;
    else if (!S_ISDIR(st.st_mode)) id = kNotAFolder;
    else if (st.st_uid != geteuid()) id = kOtherUsersFolder;
  }
  if (id) {
    KxString text;
    text.LoadStringA(id, 0, pkAppModule());
    return text.GetStr();
  }
  char text[512] = "";
  qzGetSystemErrorText(static_cast<int>(why), text, sizeof text);
  return text;
}

}  // namespace

void PKAppVirtualMemory::CreateVirtualMemory(PKAppPreferences& record, PKAppPreferenceFiles& files,
                                             PKMemoryPoolPrompt* prompt) {
  // Declared outside the try block because param holds its address during the call.
  KxFilePath swapFolder;
  _CREATEVMPARAM param{};
  param.dwSize = sizeof param;
  param.pSwapFolder = record.GetSwapFolder(swapFolder) ? &swapFolder : nullptr;
  param.nMode = record.MemoryAllocateProcess;
  param.nPercentage = int32_t(record.MemoryAllocatePercent);
  try {
    kxCreateVirtualMemory(&param);
    return;
  } catch (const KxException& e) {
    // Only the two swap-file errors go on to the prompt.
    if (e.GetErrorCode() != KxVirtualMemory::kErrorSwapFile && e.GetErrorCode() != KxVirtualMemory::kErrorSwapName)
      throw;
  }
  if (prompt) {
    DWORD why = 0;
    // Asked only when no swap folder was set; with one, the text stays empty and the general alert
    // is shown.
    const std::string refused = param.pSwapFolder ? std::string() : pkTempPathRefused(&why);
    if (refused.empty()) prompt->ShowSwapFailure();
    else prompt->ShowTempFolderFailure(pkPathFromKernel(refused.c_str()).c_str(), TempFolderReason(refused, why).c_str());
    if (prompt->EditMemorySettings(record)) {
      KxPreferenceFile file;
      // If the file cannot be opened, this error replaces the silent one and no restart notice
      // appears.
      if (!files.OpenAppPreferenceFile(file, PKAppPreferenceFiles::kModeWrite)) kxThrowError(ERROR_ACCESS_DENIED);
      record.Write(file);
      file.ClosePreferenceFile();
      prompt->ShowRestartNotice();
    }
  }
  // Reached after OK, after Cancel and without a prompt: corrected settings are not tried again in
  // this run.
  throw KxException(0, 0);
}

}  // namespace PKTOOL
