// Recorded pen streams, as the pen replay channel reads them: parsed, then
// replayed at once into the tablet stand-in.
#include <string>

#include "FuzzSupport.h"
#include "wintab/PkPenStream.h"
#include "wintab/PkWintabDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    PkWintabDriver::Install();
    PkWintabDriver::Instance().AttachTablet(PkTabletInfo());
    return true;
  }();
  (void)installed;
  PkPenStream stream;
  std::string error;
  if (!stream.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) return 0;
  stream.Replay(PkWintabDriver::Instance(), 10, 20, false);
  return 0;
}
