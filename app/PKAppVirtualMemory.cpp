#include "PKAppVirtualMemory.h"

#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxVirtualMemory.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"
#include "kxThrowError.h"
#include "win32/base.h"

namespace PKTOOL {

void PKAppVirtualMemory::CreateVirtualMemory(PKAppPreferences& record, PKAppPreferenceFiles& files,
                                             PKMemoryPoolPrompt* prompt) {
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
    if (e.GetErrorCode() != KxVirtualMemory::kErrorSwapFile && e.GetErrorCode() != KxVirtualMemory::kErrorSwapName)
      throw;
  }
  if (prompt) {
    prompt->ShowSwapFailure();
    if (prompt->EditMemorySettings(record)) {
      KxPreferenceFile file;
      if (!files.OpenAppPreferenceFile(file, PKAppPreferenceFiles::kModeWrite)) kxThrowError(ERROR_ACCESS_DENIED);
      record.Write(file);
      file.ClosePreferenceFile();
      prompt->ShowRestartNotice();
    }
  }
  throw KxException(0, 0);
}

}  // namespace PKTOOL
