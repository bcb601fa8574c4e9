// Action set files: the input is one "qaf" file. A file that reads is
// written again and read back, which must give the same bytes.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKActionSet.h"

namespace {
int Silent(HWND, LPCSTR, LPCSTR, UINT) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxAlert::SetAlertSink(&Silent);
  pkfuzz::ClearScratch();
  const std::string in = pkfuzz::Scratch() + "/in.qaf";
  const std::string out = pkfuzz::Scratch() + "/out.qaf";
  const std::string again = pkfuzz::Scratch() + "/again.qaf";
  pkfuzz::WriteFile(in, data, size);
  PKTOOL::PKActionSet set;
  try {
    set.LoadOrThrow(KxFilePath(in.c_str()));
  } catch (const KxException&) {
    return 0;
  }
  set.SaveOrThrow(KxFilePath(out.c_str()));
  PKTOOL::PKActionSet reread;
  reread.LoadOrThrow(KxFilePath(out.c_str()));
  reread.SaveOrThrow(KxFilePath(again.c_str()));
  if (pkfuzz::ReadFile(out) != pkfuzz::ReadFile(again)) std::abort();
  return 0;
}
