// Text style files (".qxs"), the current form and the earlier one without
// version information: opened, and a style that opened is saved and read
// back, which must give the same record.
#include <string>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKTextStyle.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/style.qxs";
  pkfuzz::WriteFile(path, data, size);
  PKTextStyle style;
  try {
    KxFilePath p(path.c_str());
    style.OnOpenDocument(p);
  } catch (const KxException&) {
    return 0;
  }
  const std::string again = pkfuzz::Scratch() + "/again.qxs";
  KxFilePath a(again.c_str());
  style.OnSaveDocument(&a);
  const std::vector<uint8_t> first = pkfuzz::ReadFile(again);
  PKTextStyle reread;
  reread.OnOpenDocument(a);
  reread.OnSaveDocument(&a);
  if (pkfuzz::ReadFile(again) != first) __builtin_trap();
  return 0;
}
